/*
 * Builds, places and paints one cell of the message bar. New takes its colours and font from its
 * arguments or from the owning TMsgBar, counts one more use of the font, loads up to two bitmaps,
 * picks a width, and can append itself to the bar. nLeft works out the cell's position from the
 * bar's right edge and the cells after it in the bar's aItem, and IsOver and Paint both rest on
 * it. Refresh re-evaluates bMsg and repaints only when the text or the active state changed; Paint
 * records lWasActive for that comparison. Paint draws nothing until the bar has its window.
 */
#include "source/classes/msgitem.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "native/colors.h"
#include "native/frames.h"
#include "native/msgpaint.h"
#include "native/native.h"
#include "native/painters.h"
#include "native/themes.h"
#include "runtime/block.h"
#include "runtime/fn_string.h"
#include "runtime/functions.h"
#include "source/classes/font.h"
#include "source/classes/members.h"
#include "source/classes/msgbar.h"
#include "source/function/valtext.h"

namespace xb {

// Registers each field and method under its own name, so the bar and other code reach them by
// these names.
XB_CLASS(TMsgItem, HBObject) {
  c.data("oMsgBar", &TMsgItem::oMsgBar)
      .data("cMsg", &TMsgItem::cMsg)
      .data("nWidth", &TMsgItem::nWidth)
      .data("nClrText", &TMsgItem::nClrText)
      .data("nClrPane", &TMsgItem::nClrPane)
      .data("nClrDisabled", &TMsgItem::nClrDisabled)
      .data("bMsg", &TMsgItem::bMsg)
      .data("bAction", &TMsgItem::bAction)
      .data("oFont", &TMsgItem::oFont)
      .data("lActive", &TMsgItem::lActive)
      .data("lTimer", &TMsgItem::lTimer)
      .data("lWasActive", &TMsgItem::lWasActive)
      .data("hBitmap1", &TMsgItem::hBitmap1)
      .data("hPalette1", &TMsgItem::hPalette1)
      .data("hBitmap2", &TMsgItem::hBitmap2)
      .data("hPalette2", &TMsgItem::hPalette2)
      .data("cToolTip", &TMsgItem::cToolTip)
      .method<&TMsgItem::New>("New")
      .method<&TMsgItem::nLeft>("nLeft")
      .method<&TMsgItem::IsOver>("IsOver")
      .method<&TMsgItem::Refresh>("Refresh")
      .method<&TMsgItem::Paint>("Paint")
      .method<&TMsgItem::SetText>("SetText")
      .method<&TMsgItem::Click>("Click")
      .method<&TMsgItem::SetFont>("SetFont");
}

namespace {

// A bitmap by name: the file of that name when there is one, else the
// resource of that name; nil when neither can be had.
Value bitmapNamed(const Value& name) {
  // A non-string or empty name gives nil at once; a zero handle from bitmapByName also counts as
  // no bitmap.
  if (!name.isString() || name.asString().empty()) return Value();
  Value bitmap = bitmapByName(name);
  return bitmap.asInt() ? bitmap : Value();
}

// Only a TFont is counted; any other value, nil included, is ignored. SetFont balances this by
// ending the old font before counting the new one.
void addUser(const Value& font) {
  if (auto* f = as<TFont>(font)) f->nCount = f->nCount.asInt() + 1;
}

TMsgBar* barOf(const Value& bar) { return as<TMsgBar>(bar); }

}  // namespace

// Argument positions follow the header: 1 bar, 2 text, 3 width, 4 font, 5 and 6 colours, 7 add, 8
// action, 9 and 10 bitmap names, 11 tooltip.
Value TMsgItem::New(Args& a) {
  Value self(this);
  oMsgBar = a[1];
  cMsg = argOr(a, 2, "");
  bAction = a[8];
  cToolTip = argOr(a, 11, "");
  lActive = true;
  lTimer = false;
  lWasActive = true;
  const TMsgBar* bar = barOf(oMsgBar);
  const Value fore = a[5];
  // A string colour spec gives both colours at once; otherwise a nil text colour falls back to the
  // bar's, and so does the pane colour.
  if (fore.isString()) {
    nClrText = fn::NGETFORERGB(fore);
    nClrPane = fn::NGETBACKRGB(fore);
  } else {
    nClrText = fore.isNil() && bar ? bar->nClrText : fore;
    nClrPane = argOr(a, 6, bar ? bar->nClrPane : Value());
  }
  // The cell is one more user of its font: the bar ends it with the cell.
  oFont = argOr(a, 4, bar ? bar->oFont : Value());
  addUser(oFont);
  hBitmap1 = bitmapNamed(a[9]);
  hBitmap2 = bitmapNamed(a[10]);
  // Width is explicit, else 40, or the first bitmap's width plus 7 (a 16-pixel bitmap gives 23).
  if (!a.isNil(3))
    nWidth = a[3];
  else
    nWidth = hBitmap1.isNil() ? Value(40) : Value(bitmapSize(hBitmap1).cx + 7);
  if (TMsgBar* owner = barOf(oMsgBar)) {
    // Any tooltip other than the empty string clears the bar's own cToolTip.
    if (!(cToolTip.isString() && cToolTip.asString().empty())) owner->cToolTip = "";
    if (flagOr(a, 7, false)) owner->AddItem(self);
  }
  return self;
}

// Starts 13 pixels in from the bar's right edge (3 under the classic theme with the window
// maximised). It then walks aItem from the end back to this cell, taking off each later cell's
// width plus 4. Example: nRight 600, themed, one later cell 60 wide, this cell 40 wide gives
// 600-13-64-38 = 485. If this cell is not in aItem, every cell is subtracted.
Value TMsgItem::nLeft() {
  TMsgBar* bar = barOf(oMsgBar);
  if (!bar) return Value(0);
  const bool classic = native::ManifestThemed() == 0;
  const bool maximised = IsZoomed(windowOf(bar->oWnd)) != 0;
  int64_t x = bar->nRight.asInt() - (classic && maximised ? 3 : 13);
  const std::vector<Value> items = bar->aItem.isArray() ? bar->aItem.asArray()->items : std::vector<Value>();
  for (size_t i = items.size(); i-- > 0;) {
    if (items[i].asObject() == this) break;
    if (const TMsgItem* other = as<TMsgItem>(items[i])) x -= other->nWidth.asInt() + 4;
  }
  return Value(x - (nWidth.asInt() - 2));
}

// The hit box runs from left-1 to left+nWidth-7 and excludes rows up to 5. For left 485 and width
// 40 that is columns 484 to 518.
Value TMsgItem::IsOver(const Value& nRow, const Value& nCol) {
  const int64_t left = nLeft().asInt(), col = nCol.asInt();
  return Value(col >= left - 1 && col <= left + nWidth.asInt() - 7 && nRow.asInt() > 5);
}

// A cell without a bMsg block never changes here. It repaints when cMsg is not a string, when the
// text differs, or when lActive changed since the last Paint.
Value TMsgItem::Refresh() {
  if (!bMsg.isBlock()) return Value();
  const std::string text = cValToChar(eval(bMsg));
  if (!cMsg.isString() || text != cMsg.asString() || lActive.asLogical() != lWasActive.asLogical()) {
    cMsg = text;
    Paint();
  }
  return Value();
}

// With the 2007 look, the bar's background strip under the cell is painted first, and the text is
// centred over it. The classic look draws the text, pane and frames through DRAWMSGITEM.
Value TMsgItem::Paint() {
  TMsgBar* bar = barOf(oMsgBar);
  if (!bar || !bar->painted()) return Value();
  const bool look2007 = bar->l2007.asLogical();
  const int left = intOf(nLeft());
  const int height = intOf(bar->nHeight);
  const bool active = lActive.asLogical();
  lWasActive = active;
  if (look2007) bar->PaintBar(Value(left), nWidth);
  const Value dcValue = bar->GetDC();
  HDC dc = handleOf<HDC>(dcValue);
  // An inactive cell shows its second bitmap when it has one, otherwise the first.
  const Value bitmap = active || hBitmap2.isNil() ? hBitmap1 : hBitmap2;
  if (!bitmap.isNil()) fn::DRAWMASKED(dcValue, bitmap, 4, left + 1);
  const Value colour = active ? nClrText : nClrDisabled;
  const TFont* font = as<TFont>(oFont);
  const Value hFont = font ? font->hFont : Value(0);
  if (look2007) {
    const std::string text = fn::ALLTRIM(cMsg).asString();
    HGDIOBJ oldFont = hFont.asInt() ? SelectObject(dc, handleOf<HFONT>(hFont)) : nullptr;
    SIZE size{};
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, static_cast<COLORREF>(colour.asInt()));
    // The text is centred horizontally: for a width of 40 and text 20 wide it starts at left+10,
    // at a quarter of the bar's height less 2.
    TextOutA(dc, left + (intOf(nWidth) - size.cx) / 2, height / 4 - 2, text.data(), static_cast<int>(text.size()));
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    // The font, background mode and text colour are all put back before the separator is drawn.
    if (oldFont) SelectObject(dc, oldFont);
    fn::WNDBOXIN(dcValue, 2, left - 4, height - 2, left - 3);
  } else {
    const int bitmapLeft = bitmapSize(bitmap).cx;
    fn::DRAWMSGITEM(dcValue, cMsg, Value::array({5, left + bitmapLeft, height - 6, left + intOf(nWidth) - 4}), colour,
                    nClrPane, hFont);
    fn::WNDBOXIN(dcValue, 0, left - 4, height - 1, left - 3);
    // With lInset, an extra sunken frame surrounds the text area.
    if (bar->lInset.asLogical()) fn::WNDBOXIN(dcValue, 3, left + 1, height - 5, left + intOf(nWidth) - 4);
  }
  // Pairs with the GetDC above; every path after GetDC reaches it.
  bar->ReleaseDC();
  return Value();
}

// Any value is turned into text and painted at once, without Refresh's comparison.
Value TMsgItem::SetText(const Value& xText) {
  cMsg = cValToChar(xText);
  return Paint();
}

Value TMsgItem::Click(const Value& nRow, const Value& nCol) { return eval(bAction, nRow, nCol); }

// Ends one use of the old font, then counts one use of the new one.
Value TMsgItem::SetFont(const Value& font) {
  if (auto* old = as<TFont>(oFont)) old->End();
  oFont = font;
  addUser(font);
  return Value();
}

}  // namespace xb
