// The extended browse column's painting: its header and footer (classic or
// 2007 gradient, sort arrow or band bitmap, text in the band's font), its
// cells (text, bitmaps, progress bar, rich-text mark), the erasing of its
// cell area, the marquee boxes around a cell, the floating header of a
// column drag and the rubber line of a column resize.
#include <windows.h>

#include <algorithm>
#include <string>

#include "native/frames.h"
#include "native/gdi.h"
#include "native/painters.h"
#include "runtime/block.h"
#include "source/classes/brush.h"
#include "source/classes/font.h"
#include "source/classes/members.h"
#include "source/classes/xbrowse.h"
#include "source/classes/xbrwcolumn.h"
#include "source/function/gradientfill.h"
#include "source/function/richtext.h"
#include "source/function/valtext.h"

namespace xb {

namespace {

// The browse's device context for the length of a paint step: the one it
// holds (the memory bitmap of a full paint) or its window's.
class BrowseDC {
public:
  // Takes the browse's current device context when the step begins; the destructor hands it back
  // through ReleaseDC on every return path, and copying is disabled so that release happens only
  // once.
  explicit BrowseDC(TXBrowse& b) : b_(b), dc_(handleOf<HDC>(b.GetDC())) {}
  ~BrowseDC() { b_.ReleaseDC(); }
  BrowseDC(const BrowseDC&) = delete;
  BrowseDC& operator=(const BrowseDC&) = delete;
  HDC get() const { return dc_; }

private:
  TXBrowse& b_;
  HDC dc_;
};

// Creates a solid brush for a single fill and deletes it right away, so no GDI brush outlives the
// call.
void fill(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
  const RECT r{left, top, right, bottom};
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// Strips spaces from both ends only, not tabs. For example, "  ab  " becomes "ab", and a string of
// nothing but spaces becomes empty.
std::string trimmedText(const std::string& s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

// The colour setting is either a block, evaluated with arg, or a pair used as it is. Element 0
// gives the text colour and element 1 the background colour.
void TXBrwColumn::colours(const Value& blk, COLORREF& text, COLORREF& back, const Value& arg) {
  const Value pair = blk.isBlock() ? eval(blk, arg) : blk;
  text = static_cast<COLORREF>(elementAt(pair, 0).asInt());
  back = static_cast<COLORREF>(elementAt(pair, 1).asInt());
}

// Draws bitmap entry n at (x, y). Entry items 2 and 3 hold the width and height, and item 4 caches
// the transparent colour. A number with no entry draws nothing.
void TXBrwColumn::drawBitmap(HDC dc, int n, int x, int y, COLORREF back, bool stretched, int cellWidth,
                             int cellHeight) {
  ArrayData* e = bitmapEntry(n);
  if (!e) return;
  const Value& hBmp = e->items[0];
  const int w = static_cast<int>(e->items[2].asInt()), h = static_cast<int>(e->items[3].asInt());
  TXBrowse* b = browse();
  // Stretching or 2007 style draws the bitmap transparently, sized to the cell when stretched.
  // Otherwise PALBMPDRAW paints it over the cell's background colour, taking y before x.
  if (stretched || (b && b->l2007.asLogical())) {
    // The top-left pixel is the transparent colour, measured once.
    if (e->items[4].isNil()) e->items[4] = fn::GETZEROZEROCLR(native::handleValue(dc), hBmp);
    // The white background and black text colours apply only for the TRANSBMP call and are
    // restored afterwards, so the caller's DC colours are left unchanged.
    const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
    const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    fn::TRANSBMP(hBmp, w, h, e->items[4], native::handleValue(dc), x, y, stretched ? cellWidth : w,
                 stretched ? cellHeight : h);
    SetBkColor(dc, oldBack);
    SetTextColor(dc, oldText);
  } else {
    fn::PALBMPDRAW(native::handleValue(dc), y, x, hBmp, e->items[1], w, h, Value(), true,
                   static_cast<int64_t>(back));
  }
}

// Paints the header (header true) or the footer. A given DC, such as the drag window's memory DC,
// takes precedence over the browse's own.
void TXBrwColumn::paintBand(bool header, int top, int left, int height, bool pressed, HDC given) {
  TXBrowse* b = browse();
  if (!b) return;
  // A band whose colour setting is still nil gets it from Adjust before it is read.
  if ((header ? bClrHeader : bClrFooter).isNil()) Adjust();
  BrowseDC own(*b);
  HDC dc = given ? given : own.get();
  // Records where the column was painted. The Paint* wrappers and RefreshFooter use this as their
  // default left, and showDragWindow restores it after painting at 0.
  nDisplayCol = left;
  const int width = static_cast<int>(nWidth.asInt());
  COLORREF text, back;
  // A pressed band ignores the column's colours and draws white text on navy.
  if (pressed) {
    text = RGB(255, 255, 255);
    back = RGB(0, 0, 128);
  } else {
    colours(header ? bClrHeader : bClrFooter, text, back);
  }
  if (b->l2007.asLogical()) {
    // The column's gradient block is tried first, then the browse's; either one is evaluated with
    // the pressed flag. With neither, GRADIENTFILL receives nil.
    const Value grad = bClrGrad.isBlock() ? eval(bClrGrad, Value(pressed)) : b->bClrGrad.isBlock() ? eval(b->bClrGrad, Value(pressed)) : Value();
    fn::GRADIENTFILL(native::handleValue(dc), top - 1, left, top + height - 1, left + width, grad);
  } else {
    fill(dc, left, top, left + width, top + height, back);
  }
  // Text and bitmap space is inset by 3 px at the sides and 2 px at the top and bottom.
  RECT inner{left + 3, top + 2, left + width - 3, top + height - 2};
  const std::string txt = header ? cHeader.asString() : footerStr().asString();
  // The band's bitmap: a sort arrow in the header of a sorted column, else
  // the band's own.
  const std::string order = cOrder.asString();
  ArrayData* entry = nullptr;
  bool rightAligned;
  // A header sorted "A" shows the browse's first sort bitmap and one sorted "D" shows the second,
  // always right-aligned. Any other order falls back to the band's own bitmap and alignment.
  if (header && (order == "A" || order == "D")) {
    entry = elementAt(b->aSortBmp, order == "A" ? 0 : 1).asArray();
    rightAligned = true;
  } else {
    entry = bitmapEntry(static_cast<int>((header ? nHeadBmpNo : nFootBmpNo).asInt()));
    rightAligned = (header ? nHeadBmpAlign : nFootBmpAlign).asInt() != 0;
  }
  // An entry is drawn only if it has at least four items and a nonzero bitmap handle.
  if (entry && entry->items.size() >= 4 && entry->items[0].asInt() != 0) {
    const int bw = static_cast<int>(entry->items[2].asInt()), bh = static_cast<int>(entry->items[3].asInt());
    int x;
    // With no text the bitmap is centred. For example, inner left 10, inner width 100 and bitmap
    // width 16 give x = 10 + 42 = 52. With text, the bitmap takes its side and the text loses the
    // bitmap width plus 5 px.
    if (txt.empty()) {
      x = inner.left + (inner.right - inner.left - bw) / 2;
    } else if (!rightAligned) {
      x = inner.left;
      inner.left += bw + 5;
    } else {
      x = inner.right - bw;
      inner.right -= bw + 5;
    }
    // A header centres the bitmap within the inner height, while a footer centres it within the
    // full band height; both add 2 px.
    const int y = header ? top + (inner.bottom - inner.top - bh) / 2 + 2 : top + (height - bh) / 2 + 2;
    if (b->l2007.asLogical()) {
      // Grows the entry to five items so that slot 4 can cache the transparent colour.
      if (entry->items.size() < 5) entry->items.resize(5);
      if (entry->items[4].isNil()) entry->items[4] = fn::GETZEROZEROCLR(native::handleValue(dc), entry->items[0]);
      const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
      const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
      fn::TRANSBMP(entry->items[0], bw, bh, entry->items[4], native::handleValue(dc), x, y, bw, bh);
      SetBkColor(dc, oldBack);
      SetTextColor(dc, oldText);
    } else {
      fn::PALBMPDRAW(native::handleValue(dc), y, x, entry->items[0], entry->items[1], bw, bh, Value(), true,
                     static_cast<int64_t>(back));
    }
  }
  if (!txt.empty()) {
    const Value& font = header ? oHeaderFont : oFooterFont;
    HFONT hf = fontOf(font);
    HGDIOBJ old = hf ? SelectObject(dc, hf) : nullptr;
    const COLORREF oldText = SetTextColor(dc, text);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const TFont* tf = as<TFont>(font);
    // Escapement is reduced modulo 3600 before testing, so 4500 becomes 900.
    const int64_t esc = tf ? tf->nEscapement.asInt() % 3600 : 0;
    std::string work = txt;
    // Rotated text (±90° or ±270°) is always centred on a single line, ignoring the band's own
    // style.
    if (esc == 900 || esc == 2700 || esc == -900 || esc == -2700) {
      DrawTextA(dc, work.data(), static_cast<int>(work.size()), &inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    } else {
      // Adds four spare characters in case the style includes DT_MODIFYSTRING, which can lengthen
      // the string by up to four characters; the count passed still uses the original length.
      work.resize(work.size() + 4);
      DrawTextA(dc, work.data(), static_cast<int>(txt.size()), &inner,
                static_cast<UINT>((header ? nHeadStyle : nFootStyle).asInt()));
    }
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldText);
    if (old) SelectObject(dc, old);
  }
}

void TXBrwColumn::paintHeader(int top, int left, int height, bool pressed, HDC dc) {
  paintBand(true, top, left, height, pressed, dc);
}

void TXBrwColumn::paintFooter(int top, int left, int height, bool pressed) {
  paintBand(false, top, left, height, pressed, nullptr);
}

Value TXBrwColumn::PaintHeader(Args& a) {
  // Arguments are top, left, height, pressed and DC. A nil or zero left falls back to the last
  // painted position.
  const int left = a.isNil(2) || a.ni(2) == 0 ? static_cast<int>(nDisplayCol.asInt()) : static_cast<int>(a.ni(2));
  paintHeader(static_cast<int>(a.ni(1)), left, static_cast<int>(a.ni(3)), a.lg(4), handleOf<HDC>(a[5]));
  return Value();
}

Value TXBrwColumn::PaintFooter(Args& a) {
  // Unlike PaintHeader, only a nil left falls back here; a zero left is used as given.
  const int left = a.isNil(2) ? static_cast<int>(nDisplayCol.asInt()) : static_cast<int>(a.ni(2));
  paintFooter(static_cast<int>(a.ni(1)), left, static_cast<int>(a.ni(3)), a.lg(4));
  return Value();
}

Value TXBrwColumn::RefreshFooter() {
  TXBrowse* b = browse();
  // Repaints only when the browse shows a footer and this column is visible. The footer starts one
  // pixel below FooterRow and is 4 px shorter than footerHeight.
  if (b && b->lFooter.asLogical() && IsVisible(Value(false)).asLogical())
    paintFooter(static_cast<int>(b->FooterRow().asInt()) + 1, static_cast<int>(nDisplayCol.asInt()),
                b->footerHeight() - 4, false);
  return Value();
}

// Paints one data cell. The last parameter is accepted but unused.
void TXBrwColumn::paintData(int top, int left, int height, bool highlight, bool currentRow, int displayPos,
                            int) {
  TXBrowse* b = browse();
  // An empty browse paints nothing. An open list editor suppresses painting entirely, and an open
  // get editor suppresses it only on the current row.
  if (!b || b->len() == 0) return;
  if (windowOf(oEditLbx)) return;
  if (windowOf(oEditGet) && currentRow) return;
  nDisplayCol = left;
  BrowseDC own(*b);
  HDC dc = own.get();
  std::string text;
  // Text exists only when bStrData is a block. A nonzero data alignment trims it, and rich text is
  // shown only as the "<RichText>" mark.
  if (bStrData.isBlock()) {
    text = cellText();
    if (nDataStrAlign.asInt() != 0) text = trimmedText(text);
    if (fn::ISRTF(Value(text)).asLogical()) text = "<RichText>";
  }
  const int bmpNo = bBmpData.isBlock() ? static_cast<int>(eval(bBmpData).asInt()) : 0;
  COLORREF fore, back;
  // The focused cell of a focused browse, meaning the current row at nColSel, uses bClrSelFocus.
  // Other highlighted rows use the row-focus colours (falling back to bClrSelFocus), an unfocused
  // browse uses bClrSel, and unhighlighted cells use bClrStd.
  if (highlight) {
    if (b->lFocused.asLogical()) {
      if (currentRow && displayPos == b->nColSel.asInt())
        colours(bClrSelFocus, fore, back);
      else
        colours(b->bClrRowFocus.isNil() ? bClrSelFocus : b->bClrRowFocus, fore, back);
    } else {
      colours(bClrSel, fore, back);
    }
  } else {
    colours(bClrStd, fore, back);
  }
  const Value brushValue = oBrush.isBlock() ? eval(oBrush, Value(this)) : oBrush;
  const TBrush* cellBrush = as<TBrush>(brushValue);
  int width = static_cast<int>(nWidth.asInt());
  const int divider = static_cast<int>(b->nColDividerStyle.asInt());
  int cellLeft = left, cellRight = left + width;
  // Divider styles 1–4 widen every column after the first by one pixel on each side to cover the
  // divider. For example, left 100 and width 50 give 99..151. Style 0 extends the right edge by 2
  // px.
  if (divider >= 1 && divider <= 4 && displayPos > 1) {
    cellLeft = left - 1;
    cellRight = left + width + 1;
  } else if (divider == 0) {
    cellRight = left + width + 2;
  }
  // Background and progress fills stop 4 px short of the browse's width.
  const int clip = b->brwWidth() - 4;
  // A transparent browse keeps its background behind cells, except on highlighted rows.
  const bool paintBack = !b->transparent() || highlight;
  if (paintBack) {
    const RECT r{cellLeft, top, std::min(cellRight, clip), top + height};
    if (cellBrush) {
      FillRect(dc, &r, handleOf<HBRUSH>(cellBrush->hBrush));
    } else {
      HBRUSH brush = CreateSolidBrush(back);
      FillRect(dc, &r, brush);
      DeleteObject(brush);
    }
  }
  // The indent block, evaluated with the column, shifts the content right and narrows it by the
  // same amount.
  if (bIndent.isBlock()) {
    const int indent = static_cast<int>(eval(bIndent, Value(this)).asInt());
    left += indent;
    width -= indent;
  }
  RECT inner{left + 3, top + 2, left + width - 3, top + height - 2};
  // The un-narrowed rectangle is kept for the edit button, while edit types above 1 reserve 15 px
  // on the right of the content.
  const RECT box = inner;
  if (hEditType.asInt() > 1) inner.right -= 15;
  if (lProgBar.asLogical()) {
    // A zero total counts as 1. For example, value 30, total 120 and an 80 px bar give 20 px
    // filled; the result is clamped to 0..80.
    const double total = nProgTot.asDouble() == 0 ? 1 : nProgTot.asDouble();
    const Value v = bEditValue.isBlock() ? eval(bEditValue) : Value(0);
    const int full = inner.right - inner.left;
    const int filled = std::clamp(static_cast<int>(v.asDouble() * full / total), 0, full);
    COLORREF bar, rest;
    colours(bClrProg, bar, rest);
    fill(dc, inner.left, inner.top, std::min<int>(inner.left + filled, clip), inner.bottom, bar);
    fill(dc, inner.left + filled, inner.top, std::min<int>(inner.right, clip), inner.bottom, rest);
  }
  if (ArrayData* e = bitmapEntry(bmpNo)) {
    const int bw = static_cast<int>(e->items[2].asInt()), bh = static_cast<int>(e->items[3].asInt());
    const int y = inner.top + (inner.bottom - inner.top - bh) / 2;
    // A cell with only a bitmap either stretches it over the whole cell, including the divider
    // widening, or centres it. With text, the bitmap sits left or right and the text gives up its
    // width plus 5 px.
    if (text.empty()) {
      if (lBmpStretch.asLogical())
        drawBitmap(dc, bmpNo, cellLeft, top, back, true, cellRight - cellLeft, height);
      else
        drawBitmap(dc, bmpNo, inner.left + (inner.right - inner.left - bw) / 2, y, back, false, 0, 0);
    } else if (nDataBmpAlign.asInt() == 0) {
      drawBitmap(dc, bmpNo, inner.left, y, back, false, 0, 0);
      inner.left += bw + 5;
    } else {
      drawBitmap(dc, bmpNo, inner.right - bw, y, back, false, 0, 0);
      inner.right -= bw + 5;
    }
  }
  if (!text.empty()) {
    // Text is clipped 5 px short of the browse's width.
    inner.right = std::min<LONG>(inner.right, b->brwWidth() - 5);
    if (bPaintText.isBlock()) {
      // The custom painter receives the column, the DC, the text and the inner rectangle as {top,
      // left, bottom, right}.
      eval(bPaintText, Value(this), native::handleValue(dc), Value(text),
           Value::array({Value(static_cast<int64_t>(inner.top)), Value(static_cast<int64_t>(inner.left)),
                         Value(static_cast<int64_t>(inner.bottom)), Value(static_cast<int64_t>(inner.right))}));
    } else {
      HFONT hf = fontOf(oDataFont);
      HGDIOBJ old = hf ? SelectObject(dc, hf) : nullptr;
      const COLORREF oldText = SetTextColor(dc, fore);
      // With a brush, a transparent browse or a progress bar, text is drawn transparently so it
      // does not cover what lies beneath it; otherwise the background colour sits behind the
      // glyphs.
      const bool clear = cellBrush || b->transparent() || lProgBar.asLogical();
      const int oldMode = SetBkMode(dc, clear ? TRANSPARENT : OPAQUE);
      const COLORREF oldBack = SetBkColor(dc, back);
      std::string work = text;
      work.resize(text.size() + 4);
      DrawTextA(dc, work.data(), static_cast<int>(text.size()), &inner, static_cast<UINT>(nDataStyle.asInt()));
      SetBkColor(dc, oldBack);
      SetBkMode(dc, oldMode);
      SetTextColor(dc, oldText);
      if (old) SelectObject(dc, old);
    }
  }
  // The edit button appears only on the current row and is placed against the full inner box.
  if (currentRow && hEditType.asInt() > 1) showButton(dc, box);
}

// Edit types 2 and 4 use the list button and the rest use the ellipsis button. The other button is
// hidden so only one shows.
void TXBrwColumn::showButton(HDC dc, const RECT& inner) {
  const int64_t type = hEditType.asInt();
  const bool list = type == 2 || type == 4;
  const Value& shown = list ? oBtnList : oBtnElip;
  if (HWND other = windowOf(list ? oBtnElip : oBtnList)) ShowWindow(other, SW_HIDE);
  HWND h = windowOf(shown);
  if (!h) return;
  // The button is 11 px wide and starts 10 px left of the inner right edge, inside a raised box
  // drawn one pixel larger.
  const int x = static_cast<int>(inner.right) - 10;
  fn::WNDBOXRAISED(native::handleValue(dc), inner.top - 1, x - 1, inner.bottom, x + 11);
  MoveWindow(h, x, inner.top, 11, inner.bottom - inner.top, FALSE);
  ShowWindow(h, SW_SHOWNA);
  InvalidateRect(h, nullptr, TRUE);
  // Into the browse's off-screen picture the button is painted once that
  // picture is on screen (the browse does not clip its children, so the
  // copy would cover it): the browse's Paint updates it then.
  if (GetObjectType(dc) != OBJ_MEMDC) UpdateWindow(h);
}

// Forces an immediate repaint of whichever edit buttons are visible.
void TXBrwColumn::updateButtons() const {
  for (const Value* btn : {&oBtnList, &oBtnElip})
    if (HWND h = windowOf(*btn); h && IsWindowVisible(h)) UpdateWindow(h);
}

Value TXBrwColumn::PaintData(Args& a) {
  const int left = a.isNil(2) ? static_cast<int>(nDisplayCol.asInt()) : static_cast<int>(a.ni(2));
  paintData(static_cast<int>(a.ni(1)), left, static_cast<int>(a.ni(3)), a.lg(4), a.lg(5), static_cast<int>(a.ni(6)),
            static_cast<int>(a.ni(7)));
  return Value();
}

// Fills the column's cell area with the given brush, or with bClrStd's background when no brush is
// given. The area is widened the same way paintData widens it.
void TXBrwColumn::eraseData(int top, int left, int height, HBRUSH brush, bool whole) {
  TXBrowse* b = browse();
  if (!b) return;
  BrowseDC own(*b);
  const int divider = static_cast<int>(b->nColDividerStyle.asInt());
  int width = static_cast<int>(nWidth.asInt());
  // Styles below 5 move left by 1 and add 1 to the width, and style 0 adds 2 more. Unless whole is
  // set, a row divider takes one pixel off the height and styles 5 and above add one back.
  if (divider < 5) {
    --left;
    ++width;
  }
  if (divider == 0) width += 2;
  if (!whole) {
    if (b->nRowDividerStyle.asInt() > 0) --height;
    if (divider >= 5) ++height;
  }
  const RECT r{left, top, left + width, top + height};
  if (brush) {
    FillRect(own.get(), &r, brush);
  } else {
    COLORREF fore, back;
    colours(bClrStd, fore, back);
    fill(own.get(), r.left, r.top, r.right, r.bottom, back);
  }
}

Value TXBrwColumn::EraseData(Args& a) {
  const int left = a.isNil(2) ? static_cast<int>(nDisplayCol.asInt()) : static_cast<int>(a.ni(2));
  eraseData(static_cast<int>(a.ni(1)), left, static_cast<int>(a.ni(3)), handleOf<HBRUSH>(a[4]), a.lg(5));
  return Value();
}

// Kind 2 draws a sunken box and kind 3 a raised one. Any other kind, including Box's default of 1,
// draws a focus rectangle, which uses XOR so a second call at the same place removes it.
void TXBrwColumn::box(int top, int left, int height, int kind) {
  TXBrowse* b = browse();
  if (!b) return;
  BrowseDC own(*b);
  const Value dc = native::handleValue(own.get());
  int width = static_cast<int>(nWidth.asInt());
  // Columns after the first, with divider styles below 5, extend one pixel left to cover the
  // divider.
  if (nPos.asInt() > 1 && b->nColDividerStyle.asInt() < 5) {
    --left;
    ++width;
  }
  const int bottom = top + height - 1, right = left + width - 1;
  switch (kind) {
    case 2: fn::WNDBOX(dc, top, left, bottom, right); break;
    case 3: fn::WNDBOXRAISED(dc, top, left, bottom, right); break;
    default: {
      const RECT r{left, top, right + 1, bottom + 1};
      DrawFocusRect(own.get(), &r);
    }
  }
}

Value TXBrwColumn::Box(Args& a) {
  const int left = a.isNil(2) ? static_cast<int>(nDisplayCol.asInt()) : static_cast<int>(a.ni(2));
  box(static_cast<int>(a.ni(1)), left, static_cast<int>(a.ni(3)), a.isNil(4) ? 1 : static_cast<int>(a.ni(4)));
  return Value();
}

void TXBrwColumn::showDragWindow() {
  TXBrowse* b = browse();
  if (!b) return;
  HWND parent = hwndOf(b->hWnd);
  const int width = static_cast<int>(nWidth.asInt()), height = b->headerHeight();
  // The pressed header is painted once into a bitmap that a static child
  // shows while it follows the pointer.
  HDC screen = ::GetDC(parent);
  // The bitmap matches the screen DC because a memory DC starts with only a 1×1 monochrome bitmap.
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(mem, bmp);
  const Value left = nDisplayCol;
  // Paints the pressed header at x 0, starting one pixel down and 2 px shorter than the header.
  // This overwrites nDisplayCol, which is why it is restored on the next line.
  paintHeader(1, 0, height - 2, true, mem);
  nDisplayCol = left;
  RECT r{0, 0, width, height};
  DrawEdge(mem, &r, BDR_RAISEDINNER, BF_RECT);
  // The bitmap is deselected before the static control is given it, since a bitmap selected into a
  // DC cannot be shown elsewhere.
  SelectObject(mem, old);
  DeleteDC(mem);
  ::ReleaseDC(parent, screen);
  // The static child starts at the column's recorded left, on the browse's top edge.
  HWND h = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_BITMAP, static_cast<int>(left.asInt()), 0,
                           width, height, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
  // STM_SETIMAGE returns the image the control held before, which is deleted here; the new bitmap
  // is kept in dragBitmap_.
  const HBITMAP previous = reinterpret_cast<HBITMAP>(SendMessageA(h, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bmp)));
  if (previous) DeleteObject(previous);
  oDragWnd = native::handleValue(h);
  dragBitmap_ = bmp;
}

// Inverts a full-height strip at x. Inverting the same x again restores the pixels, which is what
// lets the resize line be moved without repainting.
void TXBrwColumn::invertLine(int x) {
  TXBrowse* b = browse();
  if (!b) return;
  HWND h = hwndOf(b->hWnd);
  HDC dc = ::GetDC(h);
  // The strip is 3 px wide for divider styles 5 and above, otherwise 1 px, plus a pixel on each
  // side. For example, x 200 with a 1 px line covers 199..202.
  const int w = b->nColDividerStyle.asInt() >= 5 ? 3 : 1;
  const RECT r{x - 1, 0, x + w + 1, b->brwHeight()};
  InvertRect(dc, &r);
  ::ReleaseDC(h, dc);
}

}  // namespace xb
