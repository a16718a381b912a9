// The column browse's painting: the header cells, the data cells of a row
// in the column's colours or the browse's, the current row in the focus
// colours (the whole row, or its active cell in cell style), and the
// screen composed as the row browse composes it.
#include <windows.h>

#include <string>

#include "native/cellpaint.h"
#include "runtime/block.h"
#include "runtime/fn_string.h"
#include "runtime/transform.h"
#include "source/classes/cbrowse.h"
#include "source/classes/ccolumn.h"
#include "source/classes/members.h"
#include "source/function/valtext.h"

namespace xb {
namespace {

constexpr int64_t kGrey = RGB(128, 128, 128);

// A colour: a number, or a block called with the row and the column.
Value colourOf(const Value& v, int64_t row, int64_t col) {
  return v.isBlock() ? eval(v, row, col) : v;
}

}  // namespace

std::vector<TCBrowse::Placed> TCBrowse::layout() {
  std::vector<Placed> out;
  RECT client{};
  GetClientRect(hwndOf(hWnd), &client);
  const int64_t limit = client.right, count = columnTotal();
  const int64_t frozen = std::clamp<int64_t>(nFreeze.asInt(), 0, count);
  int64_t x = 0;
  auto place = [&](int64_t c) {
    if (x >= limit) return false;
    const int64_t w = column(c)->nWidth.asInt();
    out.push_back({c, x, w});
    x += w;
    return true;
  };
  for (int64_t c = 1; c <= frozen && place(c); ++c) {
  }
  for (int64_t c = std::max(nColPos.asInt(), frozen + 1); c <= count && place(c); ++c) {
  }
  if (!out.empty()) out.back().width = -1;
  return out;
}

Value TCBrowse::cellText(TCColumn& col) {
  const Value v = col.value();
  if (!fn::EMPTY(col.cPicture).asLogical()) return fn::TRANSFORM(v, col.cPicture);
  return Value(cValToChar(v));
}

Value TCBrowse::cellBitmap(TCColumn& col) {
  const Value v = col.value();
  if (const ArrayData* bitmaps = aBitmaps.asArray(); bitmaps && !bitmaps->items.empty()) {
    const int64_t n = v.asInt();
    return n >= 1 && n <= static_cast<int64_t>(bitmaps->items.size()) ? bitmaps->items[static_cast<size_t>(n) - 1]
                                                                         : Value(0);
  }
  return v.isNumber() ? v : Value(0);
}

void TCBrowse::drawCell(int64_t row, const Placed& p, Value fore, Value back, int64_t style, bool cursor) {
  TCColumn* col = column(p.column);
  const Value dc = hDC.isNumber() ? hDC : Value(0);
  Value bitmap = 0, text = "";
  if (cursor)
    bitmap = hBmpCursor;
  else if (col->lBitMap.asLogical())
    bitmap = cellBitmap(*col);
  else
    text = cellText(*col);
  fn::TCDRAWCELL(hWnd, dc, row, p.left, p.width, text, col->nAlign, fore, back, fontHandle(), bitmap, Value(),
                 style);
}

Value TCBrowse::DrawHeaders() {
  if (!hWnd.asInt()) return Value();
  const Value dc = hDC.isNumber() ? hDC : Value(0);
  for (const Placed& p : layout()) {
    TCColumn* col = column(p.column);
    const bool ordered = !fn::EMPTY(col->cOrder).asLogical();
    const Value fore = ordered ? nOClrForeHead : nClrForeHead;
    const Value back = ordered && nColOrder.asInt() == p.column ? nOClrBackHead : nClrBackHead;
    fn::TCDRAWCELL(hWnd, dc, 0, p.left, p.width, col->cHeading, col->nAlign, fore, back, fontHandle(), 0,
                   Value(), 3);
  }
  return Value();
}

void TCBrowse::paintHeader() { DrawHeaders(); }

Value TCBrowse::DrawLine(const Value& nRow) {
  if (!hWnd.asInt()) return Value();
  const int64_t row = nRow.isNumber() ? nRow.asInt() : nRowPos.asInt();
  for (const Placed& p : layout()) {
    TCColumn* col = column(p.column);
    const Value fore = colourOf(col->bClrFore.isNil() ? nClrText : col->bClrFore, row, p.column);
    const Value back = colourOf(col->bClrBack.isNil() ? nClrPane : col->bClrBack, row, p.column);
    drawCell(row, p, fore, back, nLineStyle.asInt(), false);
  }
  return Value();
}

Value TCBrowse::DrawSelect() {
  if (!hWnd.asInt() || nLen.asInt() < 1) return Value();
  const bool focused = GetFocus() == hwndOf(hWnd);
  if (lNoLiteBar.asLogical() || (lNoGrayBar.asLogical() && !focused)) return DrawLine(Value());
  const int64_t row = nRowPos.asInt();
  const std::vector<Placed> placed = layout();
  const bool cursor = hBmpCursor.isNumber() && hBmpCursor.asInt() != 0;
  for (const Placed& p : placed) {
    TCColumn* col = column(p.column);
    const bool lit = (!lCellStyle.asLogical() || p.column == nColAct.asInt()) && !col->lNoLite.asLogical();
    const Value fore = lit ? nClrForeFocus : colourOf(col->bClrFore.isNil() ? nClrText : col->bClrFore, row, p.column);
    const Value back = lit ? (focused ? nClrBackFocus : Value(kGrey))
                           : colourOf(col->bClrBack.isNil() ? nClrPane : col->bClrBack, row, p.column);
    drawCell(row, p, fore, back, nLineStyle.asInt(), cursor && &p == &placed.front());
  }
  return Value();
}

// A paint switched off once (lRePaint false) is skipped and switches
// painting on again. Nothing the browse does switches it off by itself: a
// one-line scroll invalidates nothing, so skipping the next paint would
// lose one that the screen needs.
Value TCBrowse::Paint() {
  if (!lRePaint.asLogical()) {
    lRePaint = true;
    return 0;
  }
  const bool focused = GetFocus() == hwndOf(hWnd);
  if (!focused && lAutoCtx.asLogical() && oCtx.isObject()) send(oCtx, "Restore");
  const Value result = TWBrowse::Paint();
  if (!focused && lAutoCtx.asLogical() && oCtx.isObject()) send(oCtx, "Save");
  return result;
}

}  // namespace xb
