// The column browse's moves, keys and mouse: moves reset the seek text; a
// header edge dragged resizes its column, a header dragged onto another
// exchanges the two, a header clicked runs its action or takes its
// column's order; a double click on the current row edits its cell.
#include <windows.h>

#include <algorithm>

#include "native/cellpaint.h"
#include "native/cursors.h"
#include "runtime/block.h"
#include "runtime/fn_string.h"
#include "source/classes/cbrowse.h"
#include "source/classes/ccolumn.h"
#include "source/classes/members.h"

namespace xb {
namespace {

// A captured mouse reports points left of the window as negative numbers.
int64_t signedX(const Value& x) { return static_cast<int16_t>(x.asInt() & 0xFFFF); }

}  // namespace

// Each vertical move clears the seek text. Line moves also report this through seekChanged; page
// moves do not.
Value TCBrowse::GoUp() {
  ResetSeek();
  seekChanged();
  return TWBrowse::GoUp();
}

Value TCBrowse::GoDown() {
  ResetSeek();
  seekChanged();
  return TWBrowse::GoDown();
}

Value TCBrowse::PageUp(const Value& n) {
  ResetSeek();
  return TWBrowse::PageUp(n);
}

Value TCBrowse::PageDown(const Value& n) {
  ResetSeek();
  return TWBrowse::PageDown(n);
}

// Maps an x pixel to the column whose span holds it, using the same layout as painting. The last
// column, with width -1, takes every x to its right. Returns 0 when no column is there. With
// lIgnoreFrozen, a frozen column (number up to nFreeze) also answers 0, so a dragged header cannot
// be dropped onto one.
Value TCBrowse::nAtCol(const Value& nX, const Value& lIgnoreFrozen) {
  const int64_t x = nX.asInt();
  for (const Placed& p : layout()) {
    if (x < p.left || (p.width >= 0 && x >= p.left + p.width)) continue;
    if (lIgnoreFrozen.asLogical() && p.column <= nFreeze.asInt()) return 0;
    return p.column;
  }
  return 0;
}

// A column's right border can be grabbed within 2 pixels on either side. For example, a column at
// left 100 with width 80 is grabbed for x from 178 to 182. The stretching last column has no edge.
int64_t TCBrowse::headerEdge(int64_t x) {
  for (const Placed& p : layout()) {
    if (p.width < 0) break;
    const int64_t right = p.left + p.width;
    if (x >= right - 2 && x <= right + 2) return p.column;
  }
  return 0;
}

// A header clicked: its action when it has one, else its column's order.
void TCBrowse::headerAction(int64_t col, const Value& nRow, const Value& nCol) {
  // Column 0 (no column under the click) does nothing. The action is looked up in aActions by
  // column number, and only when that array reaches so far.
  if (col < 1) return;
  const ArrayData* actions = aActions.asArray();
  const Value action =
      actions && col <= static_cast<int64_t>(actions->items.size()) ? actions->items[static_cast<size_t>(col) - 1] : Value();
  if (action.isBlock()) {
    eval(action, Value(this), nRow, nCol);
    refresh();
  } else if (TCColumn* c = column(col); c && !fn::EMPTY(c->cOrder).asLogical()) {
    SetOrder(col);
  }
}

Value TCBrowse::LButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) {
  // While lDrag is set, the click goes only to the control's own handling, not to the browse.
  if (lDrag.asLogical()) return TControl::LButtonDown(nRow, nCol, nFlags);
  const int64_t line = fn::NTCWROW(hWnd, 0, nRow, fontHandle()).asInt();
  const int64_t x = nCol.asInt();
  SetFocus();
  if (line == 0) {
    // Row 0 is the header. Without lMChange, a header click acts at once. With lMChange, the mouse
    // is captured and the click starts either an edge resize or a column drag; both are settled
    // when the button comes up.
    if (!lMChange.asLogical()) {
      headerAction(nAtCol(nCol, false).asInt(), nRow, nCol);
    } else {
      Capture();
      if (const int64_t edge = headerEdge(x)) {
        lLineDrag = true;
        invoke<&TCBrowse::VertLineTc>(*this, nCol, edge);
      } else {
        lColDrag = true;
        nDragCol = nAtCol(nCol, false);
      }
    }
    return 0;
  }
  const int64_t len = readLength();
  // A click below the data, or below the visible rows, is ignored.
  if (len < 1 || line > std::min(len, rowCount())) return 0;
  // A click on a new row selects it and reports the change; in cell style, the clicked column (at
  // least 1) becomes active. A click on the current row only moves the active cell.
  if (line != nRowPos.asInt()) {
    selectRow(line);
    if (lCellStyle.asLogical()) nColAct = std::max<int64_t>(1, nAtCol(nCol, false).asInt());
    DrawSelect();
    lHitTop = lHitBottom = false;
    changed();
  } else if (lCellStyle.asLogical()) {
    nColAct = std::max<int64_t>(1, nAtCol(nCol, false).asInt());
    DrawSelect();
  }
  TControl::LButtonDown(nRow, nCol, nFlags);
  return 0;
}

Value TCBrowse::LButtonUp(const Value& nRow, const Value& nCol, const Value& nFlags) {
  if (lDrag.asLogical()) return TControl::LButtonUp(nRow, nCol, nFlags);
  if (lLineDrag.asLogical()) {
    lLineDrag = false;
    ReleaseCapture();
    // Ends the line drag by calling VertLineTc with no arguments, which applies the width change.
    Args none;
    VertLineTc(none);
  } else if (lColDrag.asLogical()) {
    lColDrag = false;
    ReleaseCapture();
    RECT client{};
    GetClientRect(hwndOf(hWnd), &client);
    // Both coordinates are read as signed 16-bit values, because a captured mouse can be outside
    // the window. A drop outside the client area gives column 0.
    const POINT at{static_cast<LONG>(signedX(nCol)), static_cast<LONG>(static_cast<int16_t>(nRow.asInt() & 0xFFFF))};
    const int64_t from = nDragCol.asInt();
    const int64_t to = PtInRect(&client, at) ? nAtCol(at.x, true).asInt() : 0;
    nDragCol = 0;
    // Dropping on a different column exchanges the two. Releasing on the header where the drag
    // began counts as a click on it. When both are 0, headerAction does nothing.
    if (to != 0 && from != 0 && to != from) {
      Exchange(from, to);
    } else if (to == from) {
      headerAction(from, nRow, nCol);
    }
  }
  return TControl::LButtonUp(nRow, nCol, nFlags);
}

Value TCBrowse::MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) {
  if (lDrag.asLogical()) return TControl::MouseMove(nRow, nCol, nFlags);
  // In icon view, the icon under the mouse is drawn highlighted and the previous one is drawn
  // plain again.
  if (lIconView.asLogical()) {
    const int64_t icon = nAtIcon(nRow, nCol).asInt();
    if (icon != nIconPos.asInt()) {
      if (nIconPos.asInt() > 0) DrawIcon(nIconPos, false);
      if (icon > 0) DrawIcon(icon, true);
      nIconPos = icon;
    }
    return TControl::MouseMove(nRow, nCol, nFlags);
  }
  if (lLineDrag.asLogical()) {
    SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
    invoke<&TCBrowse::VertLineTc>(*this, nCol);
    return 0;
  }
  if (lColDrag.asLogical()) {
    SetCursor(native::builtinCursor(native::BuiltinCursor::Catch));
    return 0;
  }
  const int64_t line = fn::NTCWROW(hWnd, 0, nRow, fontHandle()).asInt();
  // Over the header, the cursor is a resize cursor at an edge when columns can be changed,
  // otherwise a hand. Over the rows, it is an arrow.
  if (line == 0 && lMChange.asLogical() && headerEdge(nCol.asInt()) != 0)
    SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
  else if (line == 0)
    SetCursor(native::handCursor());
  else
    native::SetArrowCursor();
  TControl::MouseMove(nRow, nCol, nFlags);
  return 0;
}

// On the header, a double click sets that column's order. On the current row, with lAutoEdit set
// and data present, it edits the clicked cell if that column allows editing.
Value TCBrowse::LDblClick(const Value& nRow, const Value& nCol, const Value& nFlags) {
  const int64_t line = fn::NTCWROW(hWnd, 0, nRow, fontHandle()).asInt();
  if (line == 0) {
    if (const int64_t col = nAtCol(nCol, false).asInt()) SetOrder(col);
  } else if (line == nRowPos.asInt() && readLength() > 0 && lAutoEdit.asLogical()) {
    const int64_t col = nAtCol(nCol, false).asInt();
    if (TCColumn* c = column(col); c && c->lEdit.asLogical()) editCurrent(col);
  }
  return TControl::LDblClick(nRow, nCol, nFlags);
}

// The callback gives a column's left pixel to dragEdge. On a drop, the width changes by the
// distance moved but never falls below 5 pixels; for example, a width of 60 dragged by -70 gives
// 5. aColSizes is kept in step when it reaches that column.
Value TCBrowse::VertLineTc(Args& a) {
  const EdgeDrop drop = dragEdge(a, 2, [this](int64_t column) {
    int64_t left = 0;
    for (const Placed& p : layout())
      if (p.column == column) left = p.left;
    return left;
  });
  if (drop.column == 0) return Value();
  if (TCColumn* col = column(drop.column)) {
    col->nWidth = std::max<int64_t>(5, col->nWidth.asInt() + drop.moved);
    if (ArrayData* sizes = aColSizes.asArray(); sizes && drop.column <= static_cast<int64_t>(sizes->items.size()))
      sizes->items[static_cast<size_t>(drop.column) - 1] = col->nWidth;
  }
  refresh();
  return Value();
}

}  // namespace xb
