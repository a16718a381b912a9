// The row browse's keyboard, mouse and wheel: moves, header clicks that
// run column actions, clicks that move the current row, and column
// resizing by dragging a column's right edge.
#include <windows.h>

#include <algorithm>
#include <string>

#include "native/brwpaint.h"
#include "native/cursors.h"
#include "native/msgbox.h"
#include "runtime/block.h"
#include "runtime/fn_number.h"
#include "source/classes/members.h"
#include "source/classes/scrollbar.h"
#include "source/classes/wbrowse.h"

namespace xb {
namespace {

// Gives the width of 1-based column `col` from `sizes`, or 0 when `sizes` is no array or `col` is
// outside it; for {40, 60}, column 3 gives 0.
int64_t widthAt(const Value& sizes, int64_t col) {
  const ArrayData* a = sizes.asArray();
  return a && col >= 1 && col <= static_cast<int64_t>(a->items.size()) ? a->items[static_cast<size_t>(col) - 1].asInt()
                                                                         : 0;
}

// The column being resized while the mouse is captured (a row or a column
// browse: the mouse drags one edge at a time).
struct Resizing {
  // `column` is 0 while no drag is under way, `startX` is where the drag began, `minX` is the
  // leftmost x the edge may reach, and `lineX` is where the inverted guide line is drawn, 0 for
  // none.
  int64_t column = 0, startX = 0, minX = 0, lineX = 0;
};
// One function-level static serves every browse in the process, so a drag's state lives between
// the mouse calls that start, move and end it.
Resizing& resizing() {
  static Resizing r;
  return r;
}

bool ctrlDown() { return (GetKeyState(VK_CONTROL) & 0x8000) != 0; }

}  // namespace

// Esc with an edit control open sets nLastKey before handing focus back, so the control's
// lost-focus block reads VK_ESCAPE and ends the edit without keeping the value; keys not handled
// here go on to TControl::KeyDown.
Value TWBrowse::KeyDown(const Value& nKey, const Value& nFlags) {
  // Esc in the open edit control ends it.
  if (nKey.asInt() == VK_ESCAPE && oGet.isObject()) {
    nLastKey = VK_ESCAPE;
    ::SetFocus(hwndOf(hWnd));
    return 0;
  }
  switch (nKey.asInt()) {
    case VK_UP: GoUp(); return 0;
    case VK_DOWN: GoDown(); return 0;
    case VK_LEFT: GoLeft(); return 0;
    case VK_RIGHT: GoRight(); return 0;
    case VK_HOME: GoTop(); return 0;
    case VK_END: GoBottom(); return 0;
    case VK_PRIOR:
      if (ctrlDown())
        GoTop();
      else
        PageUp(Value());
      return 0;
    case VK_NEXT:
      if (ctrlDown())
        GoBottom();
      else
        PageDown(Value());
      return 0;
    default: return TControl::KeyDown(nKey, nFlags);
  }
}

// Unless the parent is validating, it is told the last key when that key is Up, Down, Enter or
// Tab, and 0 for any other; an enabled browse asks the dialog manager for every key, arrows and
// Tab included.
Value TWBrowse::GetDlgCode(const Value& nKey) {
  if (auto* parent = as<TWindow>(oWnd); parent && !parent->lValidating.asLogical()) {
    const int64_t key = nKey.asInt();
    parent->nLastKey = key == VK_UP || key == VK_DOWN || key == VK_RETURN || key == VK_TAB ? key : 0;
  }
  return IsWindowEnabled(hwndOf(hWnd)) ? Value(DLGC_WANTALLKEYS) : Value(0);
}

// Adds column widths from the first visible column until they reach x; with nColPos 1, widths {40,
// 60, 50} and x 70, the sums are 40 then 100, giving column 2. x 0 gives nColPos - 1, which
// callers raise to at least 1, and an x past every column gives the column count.
Value TWBrowse::nAtCol(const Value& nX) {
  const Value sizes = widths();
  int64_t col = nColPos.asInt() - 1, sum = 0;
  const int64_t count = static_cast<int64_t>(sizes.asArray() ? sizes.asArray()->items.size() : 0);
  while (col < count && sum < nX.asInt()) {
    ++col;
    sum += widthAt(sizes, col);
  }
  return col;
}

// A column is visible when the widths from the first visible column through it fit the window,
// less 16 pixels when a vertical scrollbar object is present.
Value TWBrowse::IsColVisible(const Value& nCol) {
  const int64_t col = nCol.asInt();
  if (col < nColPos.asInt()) return false;
  const Value sizes = widths();
  int64_t right = 0;
  for (int64_t c = nColPos.asInt(); c <= col; ++c) right += widthAt(sizes, c);
  const int64_t limit = widthOf(Value(this)) - (oVScroll.isObject() ? 16 : 0);
  return right <= limit;
}

// Returns the visible column whose right edge lies within one pixel of x, or 0; with widths {40,
// 60}, x 39 to 41 gives 1, x 70 gives 0, and the loop stops once an edge lies past x + 1.
int64_t TWBrowse::edgeColumn(int64_t x) {
  const Value sizes = widths();
  const int64_t count = static_cast<int64_t>(sizes.asArray() ? sizes.asArray()->items.size() : 0);
  int64_t right = 0;
  for (int64_t c = std::max<int64_t>(1, nColPos.asInt()); c <= count; ++c) {
    right += widthAt(sizes, c);
    if (x >= right - 1 && x <= right + 1) return c;
    if (right > x + 1) break;
  }
  return 0;
}

void TWBrowse::selectRow(int64_t row) {
  DrawLine(Value());
  // Skip can move fewer rows than asked, so the row position and the scrollbar advance by what it
  // reports.
  const int64_t moved = Skip(row - nRowPos.asInt()).asInt();
  nRowPos = nRowPos.asInt() + moved;
  if (oVScroll.isObject()) VSetPos(nVScrollPos.asInt() + moved);
}

Value TWBrowse::LButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) {
  if (lDrag.asLogical()) return TControl::LButtonDown(nRow, nCol, nFlags);
  const int64_t line = fn::NWROW(hWnd, 0, nRow, fontHandle()).asInt();
  const int64_t len = readLength();
  if (line > 0 && len < 1) return Value();
  // Grabbing a column's edge starts a resize and takes precedence over selecting.
  if (lMChange.asLogical()) {
    if (const int64_t col = edgeColumn(nCol.asInt())) {
      Capture();
      invoke<&TWBrowse::VertLine>(*this, nCol, col);
      return 0;
    }
  }
  SetFocus();
  // A header click runs that column's action with the browse and the click point, repainting
  // around it, or beeps when the column has none.
  if (line == 0 && nFlags.isNumber()) {
    const int64_t col = nAtCol(nCol).asInt();
    const ArrayData* actions = aActions.asArray();
    const Value action =
        actions && col >= 1 && col <= static_cast<int64_t>(actions->items.size()) ? actions->items[static_cast<size_t>(col) - 1]
                                                                                   : Value();
    if (action.isBlock()) {
      Refresh(false);
      UpdateWindow(hwndOf(hWnd));
      eval(action, Value(this), nRow, nCol);
      Refresh(false);
    } else {
      fn::MSGBEEP();
    }
  }
  // A click below the last filled line moves nothing.
  if (line > std::min(len, rowCount())) return 0;
  if (line > 0 && line != nRowPos.asInt()) {
    selectRow(line);
    if (lCellStyle.asLogical()) nColAct = std::max<int64_t>(1, nAtCol(nCol).asInt());
    DrawSelect();
    lHitTop = lHitBottom = false;
    changed();
  } else if (lCellStyle.asLogical()) {
    nColAct = std::max<int64_t>(1, nAtCol(nCol).asInt());
    Refresh(false);
  }
  TControl::LButtonDown(nRow, nCol, nFlags);
  return 0;
}

Value TWBrowse::LButtonUp(const Value& nRow, const Value& nCol, const Value& nFlags) {
  if (lDrag.asLogical()) return TControl::LButtonUp(nRow, nCol, nFlags);
  // Releasing during a resize ends the drag: VertLine without arguments applies the width change.
  if (resizing().column != 0) {
    ReleaseCapture();
    Args none;
    VertLine(none);
  }
  return TControl::LButtonUp(nRow, nCol, nFlags);
}

Value TWBrowse::MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) {
  if (lDrag.asLogical()) return TControl::MouseMove(nRow, nCol, nFlags);
  if (resizing().column != 0) {
    SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
    invoke<&TWBrowse::VertLine>(*this, nCol);
    return 0;
  }
  if (lMChange.asLogical() && edgeColumn(nCol.asInt()) != 0) {
    SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
    return 0;
  }
  TControl::MouseMove(nRow, nCol, nFlags);
  return 0;
}

// Only a double click on the current row, with data to read, edits or reaches the base handler.
Value TWBrowse::LDblClick(const Value& nRow, const Value& nCol, const Value& nFlags) {
  const int64_t line = fn::NWROW(hWnd, 0, nRow, fontHandle()).asInt();
  if (line == nRowPos.asInt() && readLength() > 0) {
    if (lAutoEdit.asLogical()) {
      Edit(std::max<int64_t>(1, nAtCol(nCol).asInt()), Value());
      return 0;
    }
    return TControl::LDblClick(nRow, nCol, nFlags);
  }
  return Value();
}

Value TWBrowse::MouseWheel(const Value& nKeys, const Value& nDelta, const Value& nX, const Value& nY) {
  POINT p{static_cast<LONG>(nX.asInt()), static_cast<LONG>(nY.asInt())};
  ScreenToClient(hwndOf(hWnd), &p);
  const bool up = nDelta.asInt() > 0;
  // Wheel turns over the bottom fifth of the browse move between columns, with the middle button
  // held they page, otherwise they move one row.
  if (p.y > 0.8 * static_cast<double>(heightOf(Value(this)))) {
    up ? GoLeft() : GoRight();
  } else if (nKeys.asInt() & MK_MBUTTON) {
    up ? PageUp(Value()) : PageDown(Value());
  } else {
    up ? GoUp() : GoDown();
  }
  return 0;
}

// Called with a column, the drag starts; with an x only, the guide line moves; with neither, the
// drag ends, returning the column and how far the edge moved. Inverting the same rectangle twice
// restores it, so the old line is undone before the new one is drawn.
TWBrowse::EdgeDrop TWBrowse::dragEdge(Args& a, int lineWidth, const std::function<int64_t(int64_t)>& leftOf) {
  Resizing& r = resizing();
  // Captured, the mouse reports points left of the window as negative.
  const auto signedX = [&] { return static_cast<int64_t>(static_cast<int16_t>(a.ni(1) & 0xFFFF)); };
  if (a.given(2) && !a.isNil(2)) {
    r = Resizing{};
    r.column = a.ni(2);
    r.startX = signedX();
    // Keeping the edge at least 5 pixels right of the column's left edge stops a drag from closing
    // the column entirely.
    r.minX = leftOf(r.column) + 5;
    return {};
  }
  HWND h = hwndOf(hWnd);
  RECT client{};
  GetClientRect(h, &client);
  const auto invert = [&](int64_t x) {
    HDC dc = ::GetDC(h);
    RECT line{static_cast<LONG>(x), 0, static_cast<LONG>(x + lineWidth), client.bottom};
    InvertRect(dc, &line);
    ::ReleaseDC(h, dc);
  };
  if (!a.given(1) || a.isNil(1)) {
    if (r.column == 0) return {};
    if (r.lineX != 0) invert(r.lineX);
    // Begun at 100 and last drawn at 130, the edge moved 30; with no line drawn it moved 0.
    const EdgeDrop drop{r.column, (r.lineX != 0 ? r.lineX : r.startX) - r.startX};
    r = Resizing{};
    return drop;
  }
  const int64_t x = std::max<int64_t>(signedX(), r.minX);
  if (r.lineX != 0) invert(r.lineX);
  invert(x);
  r.lineX = x;
  return {};
}

Value TWBrowse::VertLine(Args& a) {
  // The left edge is the sum of the visible columns' widths before the dragged one.
  const EdgeDrop drop = dragEdge(a, 4, [this](int64_t column) {
    const Value sizes = widths();
    int64_t left = 0;
    for (int64_t c = std::max<int64_t>(1, nColPos.asInt()); c < column; ++c) left += widthAt(sizes, c);
    return left;
  });
  if (drop.column == 0) return Value();
  // The drag's distance is added to that column's entry in aColSizes, and the browse repaints.
  if (ArrayData* sizes = aColSizes.asArray(); sizes && drop.column <= static_cast<int64_t>(sizes->items.size())) {
    Value& w = sizes->items[static_cast<size_t>(drop.column) - 1];
    w = w.asInt() + drop.moved;
  }
  Refresh(false);
  return Value();
}

Value TWBrowse::ShowSizes() {
  std::string text;
  const Value sizes = widths();
  const ArrayData* w = sizes.asArray();
  for (size_t i = 0; w && i < w->items.size(); ++i) {
    const ArrayData* h = aHeaders.asArray();
    const Value header = h && i < h->items.size() ? h->items[i] : Value("");
    // Each column gives a line of its header, blank when none, and its width as STR renders it at
    // 3 characters.
    text += (header.isString() ? header.asString() : std::string()) + ": " + fn::STR(w->items[i], 3).asString() + "\r\n";
  }
  fn::MSGINFO(text);
  return Value();
}

}  // namespace xb
