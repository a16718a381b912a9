// Owner-drawn menu entries: accessors of the measure and draw records, the
// measuring answer, and the painter of the classic look (system colours, a
// bitmap column at the left, the check mark, the accelerator text at the
// right and the embossed look of grayed entries).
#include "native/menudraw.h"

#include <string>

#include "native/native.h"
#include "native/painters.h"
#include "runtime/functions.h"

using namespace xb;
using namespace xb::native;

namespace xb::native {

UINT MenuEntryType(HMENU menu, UINT id) noexcept {
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE;
  return GetMenuItemInfoA(menu, id, FALSE, &info) ? info.fType : 0;
}

void FillSolid(HDC dc, const RECT& rect, COLORREF colour) noexcept {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

void SolidLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour) noexcept {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  SelectObject(dc, old);
  DeleteObject(pen);
}

void PaintEntryBitmap(HDC dc, HBITMAP bitmap, int x, int y, bool masked) {
  if (masked)
    fn::DRAWMASKED(handleValue(dc), handleValue(bitmap), y, x);
  else
    fn::DRAWGRAY(handleValue(dc), handleValue(bitmap), y, x);
}

void DrawPrompt(HDC dc, RECT rect, const std::string& prompt, UINT align) noexcept {
  const size_t tab = prompt.find('\t');
  if (tab == std::string::npos) {
    DrawTextA(dc, prompt.c_str(), static_cast<int>(prompt.size()), &rect, align);
    return;
  }
  rect.right -= 21;
  const std::string before = prompt.substr(0, tab);
  const size_t next = prompt.find('\t', tab + 1);
  const std::string after = prompt.substr(tab + 1, next == std::string::npos ? std::string::npos : next - tab - 1);
  RECT left = rect;
  DrawTextA(dc, before.c_str(), static_cast<int>(before.size()), &left, 0);
  DrawTextA(dc, after.c_str(), static_cast<int>(after.size()), &rect, DT_RIGHT);
}

}  // namespace xb::native

// The embossed look of a grayed entry: every pixel that is not background
// (button face, button highlight or menu colour) is painted with a
// button-highlight brush one pixel right and down, then with a
// button-shadow brush in place.
void xb::native::EmbossGrayed(HDC dc, const RECT& r) noexcept {
  const int width = r.right - r.left, height = r.bottom - r.top;
  if (width <= 0 || height <= 0) return;
  HDC colourDc = CreateCompatibleDC(dc);
  HBITMAP colour = CreateCompatibleBitmap(dc, width, height);
  HGDIOBJ oldColour = SelectObject(colourDc, colour);
  BitBlt(colourDc, 0, 0, width, height, dc, r.left, r.top, SRCCOPY);

  // The mask: 1 for background pixels, 0 for the pixels to emboss.
  HDC maskDc = CreateCompatibleDC(dc);
  HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
  HGDIOBJ oldMask = SelectObject(maskDc, mask);
  SetBkColor(colourDc, GetSysColor(COLOR_BTNFACE));
  BitBlt(maskDc, 0, 0, width, height, colourDc, 0, 0, SRCCOPY);
  for (int background : {COLOR_BTNHIGHLIGHT, COLOR_MENU}) {
    SetBkColor(colourDc, GetSysColor(background));
    BitBlt(maskDc, 0, 0, width, height, colourDc, 0, 0, SRCPAINT);
  }

  // Through the mask (0 bits become white, 1 bits black) the pattern
  // reaches the foreground pixels only (DSPDxax).
  const COLORREF oldText = SetTextColor(dc, RGB(255, 255, 255));
  const COLORREF oldBk = SetBkColor(dc, RGB(0, 0, 0));
  constexpr DWORD kDSPDxax = 0xE20746;
  HBRUSH light = CreateSolidBrush(GetSysColor(COLOR_BTNHIGHLIGHT));
  HGDIOBJ oldBrush = SelectObject(dc, light);
  BitBlt(dc, r.left + 1, r.top + 1, width, height, maskDc, 0, 0, kDSPDxax);
  HBRUSH shadow = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
  SelectObject(dc, shadow);
  BitBlt(dc, r.left, r.top, width, height, maskDc, 0, 0, kDSPDxax);
  SelectObject(dc, oldBrush);
  DeleteObject(light);
  DeleteObject(shadow);
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBk);

  SelectObject(maskDc, oldMask);
  DeleteObject(mask);
  DeleteDC(maskDc);
  SelectObject(colourDc, oldColour);
  DeleteObject(colour);
  DeleteDC(colourDc);
}

namespace {

constexpr WORD kSystemCheckMark = 32760;  // the OEM bitmap OBM_CHECK

// A raised 1-pixel frame: light left and top edges, shadow right and
// bottom edges.
void raisedFrame(HDC dc, const RECT& r) noexcept {
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
  SolidLine(dc, r.left, r.bottom - 1, r.left, r.top, light);
  SolidLine(dc, r.left, r.top, r.right, r.top, light);
  SolidLine(dc, r.right - 1, r.top + 1, r.right - 1, r.bottom, dark);
  SolidLine(dc, r.left, r.bottom - 1, r.right - 1, r.bottom - 1, dark);
}

}  // namespace

// GETMEAITEM(pMeasure), GETDRAWITEM(pDraw): the record's itemID.
XB_FUNC(GETMEAITEM) {
  const MEASUREITEMSTRUCT* m = MeasureRecord(args, 1);
  return m ? Value(static_cast<int64_t>(m->itemID)) : Value(0);
}

XB_FUNC(GETDRAWITEM) {
  const DRAWITEMSTRUCT* d = DrawRecord(args, 1);
  return d ? Value(static_cast<int64_t>(d->itemID)) : Value(0);
}

// GETDRAWMENU(pDraw): the menu handle of a menu entry's draw record.
XB_FUNC(GETDRAWMENU) {
  const DRAWITEMSTRUCT* d = DrawRecord(args, 1);
  return d ? handleValue(d->hwndItem) : Value(0);
}

// ISMENUITEM(pRecord): a measure or draw record of a menu entry (both
// records start with CtlType).
XB_FUNC(ISMENUITEM) {
  const auto* type = reinterpret_cast<const UINT*>(static_cast<intptr_t>(args.ni(1)));
  return Value(type && *type == ODT_MENU);
}

// ISSEPARATOR(pDraw): the drawn entry is a separator.
XB_FUNC(ISSEPARATOR) {
  const DRAWITEMSTRUCT* d = DrawRecord(args, 1);
  return Value(d && (MenuEntryType(reinterpret_cast<HMENU>(d->hwndItem), d->itemID) & MFT_SEPARATOR) != 0);
}

// MISTEXT(pDraw): the text of the drawn entry, at most 100 characters.
XB_FUNC(MISTEXT) {
  const DRAWITEMSTRUCT* d = DrawRecord(args, 1);
  if (!d) return Value("");
  char text[101] = {};
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STRING;
  info.dwTypeData = text;
  info.cch = 100;
  if (!GetMenuItemInfoA(reinterpret_cast<HMENU>(d->hwndItem), d->itemID, FALSE, &info)) return Value("");
  return Value(std::string(text));
}

// ISMISEPARATOR(pMeasure): the measured entry is a separator of the menu
// whose handle is the record's item data (false without one).
XB_FUNC(ISMISEPARATOR) {
  const MEASUREITEMSTRUCT* m = MeasureRecord(args, 1);
  if (!m || !m->itemData) return Value(false);
  return Value((MenuEntryType(reinterpret_cast<HMENU>(m->itemData), m->itemID) & MFT_SEPARATOR) != 0);
}

// MENUMEASUREITEM(pMeasure, nWidth, lSeparator): separators are 10 pixels
// high, other entries the height of a menu bar line.
XB_FUNC(MENUMEASUREITEM) {
  MEASUREITEMSTRUCT* m = MeasureRecord(args, 1);
  if (!m) return Value();
  m->itemWidth = static_cast<UINT>(args.ni(2));
  m->itemHeight = args.lg(3) ? 10u : static_cast<UINT>(GetSystemMetrics(SM_CYMENU));
  return Value();
}

// MENUDRAWITEM(pDraw, cPrompt, lUnused, hBitmap): the classic look.
XB_FUNC(MENUDRAWITEM) {
  const DRAWITEMSTRUCT* d = DrawRecord(args, 1);
  if (!d) return Value();
  if (d->itemAction != ODA_DRAWENTIRE && d->itemAction != ODA_SELECT)
    return d->itemAction == ODA_FOCUS ? Value(false) : Value();
  HDC dc = d->hDC;
  const RECT& item = d->rcItem;
  const bool selected = (d->itemState & ODS_SELECTED) != 0;
  const bool grayed = (d->itemState & ODS_GRAYED) != 0;
  const bool checked = (d->itemState & ODS_CHECKED) != 0;
  HBITMAP bitmap = handleArg<HBITMAP>(args, 4);

  if (selected && !grayed) {
    FillSolid(dc, item, GetSysColor(COLOR_MENU));
    SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    FillSolid(dc, RECT{item.left + 19, item.top, item.right, item.bottom}, GetSysColor(COLOR_HIGHLIGHT));
  } else {
    FillSolid(dc, item, GetSysColor(COLOR_MENU));
  }

  // The bitmap column ends at x = 17 (x = 19 for its highlight); an entry
  // that starts right of it (on a menu bar) has none.
  if (selected && !grayed && !checked) {
    const RECT frame{item.left, item.top, 17, item.bottom - 1};
    const RECT fill{item.left, item.top, 19, item.bottom};
    if (bitmap) {
      if (frame.right > frame.left) raisedFrame(dc, frame);
    } else if (fill.right > fill.left) {
      FillSolid(dc, fill, GetSysColor(COLOR_HIGHLIGHT));
    }
  }
  if (checked) {
    HBITMAP mark = LoadBitmapA(nullptr, MAKEINTRESOURCEA(kSystemCheckMark));
    if (mark) {
      PaintEntryBitmap(dc, mark, item.left + 1, item.top + 1, selected);
      DeleteObject(mark);
    }
  }
  if (bitmap) PaintEntryBitmap(dc, bitmap, item.left + 1, item.top + 1, selected || !checked);

  DrawPrompt(dc, RECT{item.left + 21, item.top + 2, item.right, item.bottom + 2}, args.cs(2), 0);
  if (grayed) xb::native::EmbossGrayed(dc, item);
  return Value(true);
}
