// Bitmap painters for the class code that have no name of their own: the
// pressed look, the unstretched palette painter, the two shades and the
// 32-bit test. The named painters (DRAWBITMAP, DRAWMASKED, ...) are called
// by name.
#pragma once
#include <windows.h>
#include "runtime/functions.h"

namespace xb::native {

// The bitmap at (col, row), its pixel-(0, 0) colour transparent, over a
// checkerboard of the button-highlight and button-face colours.
void DrawPressedBitmap(HDC dc, HBITMAP bitmap, int row, int col) noexcept;

// PALBMPDRAW without stretching: width by height (0 = the bitmap's own) of
// the bitmap copied to (col, row) with `rop`; with `transparent`, the
// bitmap's pixel-(0, 0) colour is first recoloured to `pane` in the bitmap
// itself.
void PalBmpDrawPart(HDC dc, int row, int col, HBITMAP bitmap, HPALETTE palette, int width, int height, DWORD rop,
                    bool transparent, COLORREF pane) noexcept;

// Darkens the rectangle to 50% at its left edge, lighter by 50 / width
// percent per column; answers the last colour set.
COLORREF ShadeHorizontal(HDC dc, int top, int left, int bottom, int right) noexcept;

// Fills each row of the rectangle with its leftmost pixel's colour at 50%,
// lighter by 50 / height percent per row.
void ShadeVertical(HDC dc, int top, int left, int bottom, int right) noexcept;

// True when the bitmap has 32 bits per pixel.
bool IsBitmap32(HBITMAP bitmap) noexcept;

}  // namespace xb::native

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(DRAWBITMAP)
XB_FUNC_DECL(DRAWGRAY)
XB_FUNC_DECL(DRAWMASKED)
XB_FUNC_DECL(PALBMPDRAW)
XB_FUNC_DECL(TRANSBMP)
