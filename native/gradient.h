// The band filler shared by the gradient painters: a rectangle filled from
// one colour to another in at most 100 solid bands.
#pragma once
#include <windows.h>
#include "runtime/functions.h"

namespace xb::native {

// Fills the rectangle (inclusive bounds) from `from` to `to`, top to bottom
// (`vertical`) or left to right, in one band per pixel of the extent up to
// 100 bands; the last band reaches the far edge. An extent of 0 paints
// nothing.
void FillGradient(HDC dc, int top, int left, int bottom, int right, COLORREF from, COLORREF to,
                  bool vertical) noexcept;

}  // namespace xb::native

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(GRADIENT)
