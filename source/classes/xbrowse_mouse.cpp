// The extended browse and the mouse: hit tests of rows, columns, bands and
// edges, clicks on cells, headers and footers, column and row resizing, the
// wheel and the column menu.
#include <windows.h>

#include <algorithm>

#include "native/loop.h"
#include "runtime/block.h"
#include "source/classes/members.h"
#include "source/classes/menu.h"
#include "source/classes/scrollbar.h"
#include "source/classes/xbrowse.h"
#include "source/classes/xbrwcolumn.h"

namespace xb {

namespace {
// Row resizing: the screen row being resized and the y of the rubber line.
int gResizeRow = 0, gResizeLineY = 0;

// InvertRect flips the pixels of a 2-pixel band, so inverting the same band twice restores it.
// This is how the rubber line is drawn and then erased.
void invertBand(HWND h, int y, int width) {
  HDC dc = GetDC(h);
  const RECT r{0, y, width, y + 2};
  InvertRect(dc, &r);
  ReleaseDC(h, dc);
}
}  // namespace

// Gives the 1-based screen row under y, or 0 on the header or below the last painted row. Example:
// header 20 and rows 18 high, y = 60 gives 40 / 18 + 1 = 3.
Value TXBrowse::MouseRowPos(const Value& nY) {
  const int y = static_cast<int>(nY.asInt());
  if (y <= headerHeight()) return Value(0);
  const int64_t row = (y - headerHeight()) / rowHeight() + 1;
  return Value(row > nDataRows.asInt() ? 0 : row);
}

// Returns -1 inside the record selector and 0 on its right edge or to the right of the last
// column. Otherwise it returns the first display position whose left edge plus width passes x.
Value TXBrowse::MouseColPos(const Value& nX) {
  const int x = static_cast<int>(nX.asInt());
  const int sel = recSelWidth();
  if (x < sel) return Value(-1);
  if (x == sel && sel > 0) return Value(0);
  const std::vector<int> edges = leftEdges();
  const int last = static_cast<int>(LastDisplayPos(Value(false)).asInt());
  for (int i = 1; i <= std::min(last, displayCount()); ++i)
    if (edges[i - 1] + columnAt(i)->nWidth.asInt() > x) return Value(static_cast<int64_t>(i));
  return Value(0);
}

Value TXBrowse::MouseAtHeader(const Value& nY, const Value& nX) {
  return Value(MouseColPos(nX).asInt() > 0 && nY.asInt() < headerHeight());
}

Value TXBrowse::MouseAtFooter(const Value& nY, const Value& nX) {
  return Value(MouseColPos(nX).asInt() > 0 && nY.asInt() > brwHeight() - footerHeight());
}

namespace {
// The shown column whose right edge is within a pixel of x, if it may be
// sized.
TXBrwColumn* edgeColumn(TXBrowse& b, int x, int y) {
  // With no column dividers painted, only edges inside the header can be dragged.
  if (b.nColDividerStyle.asInt() == 0 && y >= b.headerHeight()) return nullptr;
  const std::vector<int> edges = b.leftEdges();
  for (int i = 1; i <= b.displayCount(); ++i) {
    TXBrwColumn* c = b.columnAt(i);
    const int right = edges[i - 1] + static_cast<int>(c->nWidth.asInt());
    if (std::abs(x - right) <= 1 && c->lAllowSizing.asLogical()) return c;
  }
  return nullptr;
}

// The painted row whose bottom edge is within a pixel of y, or 0.
int edgeRow(TXBrowse& b, int x, int y) {
  // Row edges count only when row sizing is allowed and row dividers are painted.
  if (!b.lAllowRowSizing.asLogical() || b.nRowDividerStyle.asInt() == 0) return 0;
  // With a marquee style below 4, a point that is not over a column gives no row edge.
  if (b.MouseColPos(Value(static_cast<int64_t>(x))).asInt() <= 0 && b.nMarqueeStyle.asInt() < 4) return 0;
  for (int k = 1; k <= b.nDataRows.asInt(); ++k)
    if (std::abs(y - (k * b.rowHeight() + b.headerHeight())) <= 1) return k;
  return 0;
}
}  // namespace

Value TXBrowse::LButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) {
  // Each click first closes any open editor and clears the typed seek text.
  CancelEdit();
  cSeek = "";
  SetFocus();
  // In design mode the browse does no hit testing.
  if (lDesign.asLogical()) return TControl::LButtonDown(nRow, nCol, nFlags);
  const int y = static_cast<int>(nRow.asInt()), x = static_cast<int>(nCol.asInt());
  // Edges are tested before headers and cells, so a press on a divider starts a resize and not a
  // click.
  if (TXBrwColumn* c = edgeColumn(*this, x, y)) {
    c->ResizeBeg(nRow, nCol, nFlags);
    return Value(0);
  }
  if (const int k = edgeRow(*this, x, y)) {
    // Action 1 captures the mouse, stores k as the row being sized and draws the rubber line at y.
    HorzLine(nRow, Value(1), Value(static_cast<int64_t>(k)));
    return Value(0);
  }
  const int64_t colPos = MouseColPos(nCol).asInt();
  // A press right of the last column, outside the record selector, goes to the control when the
  // marquee style is below 4.
  if (colPos == 0 && x > recSelWidth() && nMarqueeStyle.asInt() < 4) return TControl::LButtonDown(nRow, nCol, nFlags);
  if (colPos > 0 && MouseAtHeader(nRow, nCol).asLogical()) {
    columnAt(static_cast<int>(colPos))->HeaderLButtonDown(nRow, nCol, nFlags);
    return Value(0);
  }
  if (colPos > 0 && lFooter.asLogical() && MouseAtFooter(nRow, nCol).asLogical()) {
    columnAt(static_cast<int>(colPos))->FooterLButtonDown(nRow, nCol, nFlags);
    return Value(0);
  }
  const int64_t row = MouseRowPos(nRow).asInt();
  if (row == 0) return TControl::LButtonDown(nRow, nCol, nFlags);
  const int64_t keys = nFlags.asInt();
  // Shift+click in style 3 switches to style 6 and keeps 3 in nSaveMarq, which Select(0) later
  // restores. The row before the move becomes the start of the range.
  if (nMarqueeStyle.asInt() == 3 && (keys & MK_SHIFT)) {
    nSaveMarq = 3;
    nMarqueeStyle = 6;
    aSelected = Value::array({bookMark()});
  } else if (nMarqueeStyle.asInt() == 6 && !(keys & (MK_CONTROL | MK_SHIFT))) {
    // A plain click in style 6 empties the selection; the Select(1) below then marks only the
    // clicked row.
    aSelected = Value::array(size_t{0});
  }
  native::sysRefresh();
  DrawLine(Value(false), Value());
  // Moves the record by the difference in screen rows, e.g. from row 2 to row 5 by skip(3).
  // nRowSel changes only when the whole distance was moved.
  const int delta = static_cast<int>(row - nRowSel.asInt());
  if (delta != 0 && skip(delta) == delta) {
    nRowSel = row;
    changed(Value(true));
  }
  if (colPos > 0) nColSel = colPos;
  // In style 6, Ctrl toggles the row (2), Shift extends the range (3) and a plain click adds the
  // row (1).
  if (nMarqueeStyle.asInt() == 6) Select(Value((keys & MK_CONTROL) ? 2 : (keys & MK_SHIFT) ? 3 : 1));
  if (transparent())
    repaint();
  else
    DrawLine(Value(true), Value());
  VUpdatePos();
  // The horizontal scroll bar follows the selected column.
  if (auto* h = as<TScrollBar>(oHScroll)) h->SetPos(nColSel);
  if (colPos > 0) TControl::LButtonDown(nRow, nCol, nFlags);
  return Value(0);
}

Value TXBrowse::LButtonUp(const Value& nRow, const Value& nCol, const Value& nFlags) {
  if (lDesign.asLogical()) return TControl::LButtonUp(nRow, nCol, nFlags);
  if (auto* c = as<TXBrwColumn>(oCapCol)) {
    // nCaptured tells which drag the column started: 1 is a header press, 2 a footer press and 3 a
    // column resize. 4 is a row resize, which belongs to the browse itself.
    switch (nCaptured.asInt()) {
      case 1: c->HeaderLButtonUp(nRow, nCol, nFlags); break;
      case 2: c->FooterLButtonUp(nRow, nCol, nFlags); break;
      case 3: c->ResizeEnd(nRow, nCol, nFlags); break;
      default: break;
    }
  } else if (nCaptured.asInt() == 4) {
    HorzLine(nRow, Value(2), Value());
  }
  return TControl::LButtonUp(nRow, nCol, nFlags);
}

Value TXBrowse::MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) {
  // While a cell is being edited, the browse does not handle mouse moves.
  if (lDesign.asLogical() || lEditMode.asLogical()) return TControl::MouseMove(nRow, nCol, nFlags);
  // While a column holds the capture, every move goes to that column.
  if (auto* c = as<TXBrwColumn>(oCapCol)) {
    c->MouseMove(nRow, nCol, nFlags);
    return Value(0);
  }
  if (nCaptured.asInt() == 4) {
    HorzLine(nRow, Value(3), Value());
    return Value(0);
  }
  const int y = static_cast<int>(nRow.asInt()), x = static_cast<int>(nCol.asInt());
  // The cursor shape is chosen in this order: column edge, header, row edge.
  if (edgeColumn(*this, x, y)) {
    SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
    return Value(0);
  }
  if (MouseAtHeader(nRow, nCol).asLogical()) {
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    TXBrwColumn* c = columnAt(static_cast<int>(MouseColPos(nCol).asInt()));
    // The header's tooltip is the column's own: another column's goes.
    if (c && c->cToolTip.isString() && !c->cToolTip.asString().empty()) {
      // The tooltip is rebuilt only when the mouse enters another column's header, not on every
      // move.
      if (as<TXBrwColumn>(oColToolTip) != c) {
        DestroyToolTip();
        ShowToolTip(nRow, nCol, c->cToolTip);
        oColToolTip = Value(c);
      }
    } else if (oColToolTip.isObject()) {
      DestroyToolTip();
    }
    return Value(0);
  }
  // Leaving the header removes any header tooltip.
  if (oColToolTip.isObject()) DestroyToolTip();
  if (edgeRow(*this, x, y)) {
    SetCursor(LoadCursorA(nullptr, IDC_SIZENS));
    return Value(0);
  }
  return TControl::MouseMove(nRow, nCol, nFlags);
}

Value TXBrowse::LDblClick(const Value& nRow, const Value& nCol, const Value& nFlags) {
  CancelEdit();
  cSeek = "";
  const int64_t row = MouseRowPos(nRow).asInt(), col = MouseColPos(nCol).asInt();
  // A double click acts only on the cell that is already selected; the first click of the pair
  // selected it.
  if (row > 0 && row == nRowSel.asInt() && col == nColSel.asInt()) {
    TXBrwColumn* c = selectedColumn();
    if (c && c->hEditType.asInt() > 0 && c->hChecked.asLogical() && c->bOnPostEdit.isBlock() &&
        (c->bEditWhen.isNil() || eval(c->bEditWhen).asLogical())) {
      // A check-box column flips its value.
      Args none;
      // bOnPostEdit gets the column, the negated current value and 13, and the row is then
      // redrawn.
      eval(c->bOnPostEdit, Value(c), Value(!c->ValueAccess(none).asLogical()), Value(13));
      DrawLine(Value(true), Value());
      return Value(0);
    }
    // Other editable columns open their editor on a double click.
    if (c && c->hEditType.asInt() > 0 && !c->hChecked.asLogical()) {
      editSelected(Value());
      return Value(0);
    }
    // A column that is not edited returns whatever its double-click block returns.
    if (c && c->hEditType.asInt() == 0 && c->bLDClickData.isBlock())
      return eval(c->bLDClickData, nRow, nCol, nFlags, Value(c));
  }
  if (row > 0 && col > 0) TControl::LDblClick(nRow, nCol, nFlags);
  return Value(0);
}

Value TXBrowse::RButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) {
  CancelEdit();
  cSeek = "";
  const int64_t col = MouseColPos(nCol).asInt();
  if (col <= 0) {
    // A right click left of the columns, inside the header, opens the column menu when column
    // hiding is allowed.
    if (nRow.asInt() < headerHeight() && lAllowColHiding.asLogical()) return SetColumns(nRow, nCol, nFlags);
    return TControl::RButtonDown(nRow, nCol, nFlags);
  }
  TXBrwColumn* c = columnAt(static_cast<int>(col));
  if (MouseAtHeader(nRow, nCol).asLogical()) {
    // A column's own header block takes priority over the column menu.
    if (c->bRClickHeader.isBlock()) return eval(c->bRClickHeader, nRow, nCol, nFlags, Value(c));
    if (lAllowColHiding.asLogical()) SetColumns(nRow, nCol, nFlags);
    return Value(0);
  }
  if (lFooter.asLogical() && MouseAtFooter(nRow, nCol).asLogical()) {
    if (c->bRClickFooter.isBlock()) eval(c->bRClickFooter, nRow, nCol, nFlags, Value(c));
    return Value(0);
  }
  const int64_t row = MouseRowPos(nRow).asInt();
  if (row == 0) return TControl::RButtonDown(nRow, nCol, nFlags);
  // A right click on another cell first selects it like a plain left click. In style 6 the
  // selection is emptied first, so only this row ends up marked.
  if (row != nRowSel.asInt() || col != nColSel.asInt()) {
    if (nMarqueeStyle.asInt() == 6) aSelected = Value::array(size_t{0});
    LButtonDown(nRow, nCol, Value(0));
  }
  if (c->bPopUp.isBlock()) {
    const Value menu = eval(c->bPopUp, Value(c));
    // The menu opens at the bottom edge of the selected row, e.g. row 3 with rows 18 high and a
    // 20-pixel header gives 74, at the column's nDisplayCol.
    if (auto* popup = as<TMenu>(menu))
      popup->Activate(Value(nRowSel.asInt() * rowHeight() + headerHeight()), c->nDisplayCol, Value(this), Value());
  } else if (c->bRClickData.isBlock()) {
    eval(c->bRClickData, nRow, nCol, nFlags, Value(c));
  } else {
    TControl::RButtonDown(nRow, nCol, nFlags);
  }
  return Value(0);
}

Value TXBrowse::MouseWheel(const Value& nKeys, const Value& nDelta, const Value& nX, const Value& nY) {
  POINT p{static_cast<LONG>(nX.asInt()), static_cast<LONG>(nY.asInt())};
  HWND h = hwndOf(hWnd);
  // Wheel coordinates arrive in screen units; the wheel is handled only when the point lies over
  // this browse's own window.
  if (WindowFromPoint(p) != h) return Value();
  ScreenToClient(h, &p);
  // Turning the wheel over the header, the footer or the empty area below the rows does nothing.
  if (MouseRowPos(Value(static_cast<int64_t>(p.y))).asInt() == 0) return Value();
  const bool up = nDelta.asInt() > 0;
  // With the middle button held the browse pages; otherwise it moves one row per message, whatever
  // the size of the delta.
  if (nKeys.asInt() & MK_MBUTTON) {
    up ? PageUp(Value()) : PageDown(Value());
  } else {
    const Value step(int64_t{1});
    up ? GoUp(step) : GoDown(step);
  }
  return Value(0);
}

Value TXBrowse::HorzLine(const Value& nY, const Value& nAction, const Value& nRowNo) {
  HWND h = hwndOf(hWnd);
  // Only action 1 passes the row; actions 2 and 3 reuse gResizeRow.
  if (!nRowNo.isNil()) gResizeRow = static_cast<int>(nRowNo.asInt());
  const int y = static_cast<int>(nY.asInt());
  // Top of the row being sized, e.g. row 3 with rows 18 high and a 20-pixel header gives 56.
  const int rowTop = (gResizeRow - 1) * rowHeight() + headerHeight();
  switch (nAction.asInt()) {
    case 1:
      nCaptured = 4;
      SetCapture(h);
      gResizeLineY = y;
      invertBand(h, y, brwWidth());
      break;
    case 3:
      SetCursor(LoadCursorA(nullptr, IDC_SIZENS));
      // The line follows the mouse only while it stays more than 20 pixels below the row top and
      // 20 pixels above the browse bottom.
      if (y > rowTop + 20 && y < brwHeight() - 20) {
        invertBand(h, gResizeLineY, brwWidth());
        gResizeLineY = y;
        invertBand(h, y, brwWidth());
      }
      break;
    case 2: {
      invertBand(h, gResizeLineY, brwWidth());
      ReleaseCapture();
      nCaptured = 0;
      const int bottom = rowTop + rowHeight();
      // A release within 2 pixels of the old bottom keeps the height. Otherwise nRowHeight is set
      // for the whole browse, clamped between 20 and the space left above a 20-pixel margin; e.g.
      // a top of 56 and a release at 100 give 44.
      if (std::abs(y - bottom) > 2) {
        nRowHeight = std::min(std::max(y - rowTop, 20), brwHeight() - rowTop - 20);
        Refresh(Value());
      }
      break;
    }
    default: break;
  }
  return Value();
}

Value TXBrowse::SetColumns(const Value& nY, const Value& nX, const Value&) {
  const std::vector<TXBrwColumn*> cols = columns();
  // The number of visible columns, used to keep the last visible one from being disabled wrongly.
  const size_t shown = GetVisibleCols().asArray()->items.size();
  fn::MENUBEGIN(true);
  for (size_t i = 0; i < cols.size(); ++i) {
    const bool visible = !cols[i]->lHide.asLogical();
    // Each item gets its column's visibility as the third argument. The fourth argument is false
    // only for a visible column when it is the only one shown.
    fn::MENUADDITEM(cols[i]->cHeader, Value(), visible, !(visible && shown == 1),
                    fn::GENMENUBLOCK(aCols, static_cast<int64_t>(i + 1)));
  }
  const Value popup = fn::MENUEND();
  if (auto* menu = as<TMenu>(popup)) menu->Activate(nY, nX, Value(this), Value());
  return Value();
}

}  // namespace xb

// GENMENUBLOCK(aCols, n): the action of the column menu's item n: column n
// of aCols is shown when hidden and hidden when shown.
XB_FUNC(GENMENUBLOCK) {
  // n is copied into the block; the column array is read when the item runs.
  return xb::block(xb::holding(args[1]), [n = args.ni(2)](xb::Args&, const xb::Value& cols) -> xb::Value {
    const xb::ArrayData* items = cols.asArray();
    // An n outside 1 to the number of columns does nothing.
    if (!items || n < 1 || n > static_cast<int64_t>(items->items.size())) return xb::Value();
    if (auto* c = xb::as<xb::TXBrwColumn>(items->items[static_cast<size_t>(n) - 1]))
      c->lHide.asLogical() ? c->Show() : c->Hide();
    return xb::Value();
  });
}
