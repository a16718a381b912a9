// Owner-drawn menu entries: the records Windows passes with WM_MEASUREITEM
// and WM_DRAWITEM (addresses in numbers), the entry facts read from the
// menu, and the drawing steps the classic and the 2007 painters share.
#pragma once
#include <windows.h>

#include <string>

#include "runtime/args.h"
#include "runtime/functions.h"

namespace xb::native {

// The record at the address in an argument; null for 0.
inline DRAWITEMSTRUCT* DrawRecord(const Args& a, size_t pos) noexcept {
  return reinterpret_cast<DRAWITEMSTRUCT*>(static_cast<intptr_t>(a.ni(pos)));
}
inline MEASUREITEMSTRUCT* MeasureRecord(const Args& a, size_t pos) noexcept {
  return reinterpret_cast<MEASUREITEMSTRUCT*>(static_cast<intptr_t>(a.ni(pos)));
}

// The type bits (MFT_...) of the entry with command id `id`; 0 when the
// menu has no such entry.
UINT MenuEntryType(HMENU menu, UINT id) noexcept;

// Fills a rectangle with a solid brush of the colour.
void FillSolid(HDC dc, const RECT& rect, COLORREF colour) noexcept;

// A 1-pixel line from (x1, y1) to (x2, y2), the end point left out.
void SolidLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour) noexcept;

// An item bitmap or check mark at (x, y): masked (its pixel-(0, 0) colour
// transparent) or in the embossed grey look.
void PaintEntryBitmap(HDC dc, HBITMAP bitmap, int x, int y, bool masked);

// The embossed grey look of whatever is drawn in `r` over the button-face,
// button-highlight or menu colour.
void EmbossGrayed(HDC dc, const RECT& r) noexcept;

// A prompt in `rect`: with a TAB, the right edge moves in by 21, the part
// before it is drawn left-aligned and the part after it (the accelerator
// text) right-aligned; without one, the whole prompt with `align`.
void DrawPrompt(HDC dc, RECT rect, const std::string& prompt, UINT align) noexcept;

}  // namespace xb::native

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(GETDRAWITEM)
XB_FUNC_DECL(GETDRAWMENU)
XB_FUNC_DECL(GETMEAITEM)
XB_FUNC_DECL(ISMENUITEM)
XB_FUNC_DECL(ISMISEPARATOR)
XB_FUNC_DECL(ISSEPARATOR)
XB_FUNC_DECL(MENUDRAWITEM)
XB_FUNC_DECL(MENUMEASUREITEM)
XB_FUNC_DECL(MISTEXT)
