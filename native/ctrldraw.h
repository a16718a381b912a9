// Drawing for the design mode of controls: the drag frame a control shows
// in its parent while it is moved or sized, and the placing of its eight
// sizing dots.
#pragma once
#include <windows.h>

#include <array>

#include "runtime/functions.h"

namespace xb::native {

// Draws the drag frame of a control in its parent, or erases it when drawn
// again (XOR). With mode 0 (or no offset) the control's rectangle moved by
// (dRow, dCol); with a sizing mode 1 to 8 the rectangle whose edges of
// that mode go through the point (row, col) of the control's client area.
void ctrlDrawFocus(HWND hWnd, int dRow, int dCol, int row, int col, int mode) noexcept;

// Places the eight 5 x 5 sizing dots around the control, in the control's
// parent: 1 top-left, 2 top, 3 top-right, 4 right, 5 bottom-right,
// 6 bottom, 7 bottom-left, 8 left.
void dotsAdjust(HWND hWnd, const std::array<HWND, 8>& dots) noexcept;

}  // namespace xb::native

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(DRAWGRID)
XB_FUNC_DECL(RECTDOTTED)
