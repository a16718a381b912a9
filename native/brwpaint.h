// The row browse's painting helpers: one line of cells (the header line is
// row 0) drawn from an array of values, and the geometry of its text lines:
// how many fit, which is under a point, where a cell lies on the screen. A
// line is the font's height plus one pixel. Without a font the functions
// take the window's own (WM_GETFONT).
#pragma once
#include <windows.h>

#include "runtime/functions.h"

namespace xb::native {

// The height of one browse line in the font (the window's when 0),
// measured on the window's device context.
int BrowseLineHeight(HWND hWnd, HFONT font) noexcept;

}  // namespace xb::native

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(ABRWPOSRECT)
XB_FUNC_DECL(NWROW)
XB_FUNC_DECL(NWROWS)
XB_FUNC_DECL(WBRWLINE)
