// The row browse's painting: the header and data lines through WBRWLINE,
// the current row in the focus colours, the screen composed from the
// navigation blocks, and the icon view.
#include <windows.h>

#include <algorithm>
#include <string>

#include "native/brwpaint.h"
#include "native/icons.h"
#include "runtime/block.h"
#include "runtime/fn_db.h"
#include "source/classes/brwscope.h"
#include "source/classes/brush.h"
#include "source/classes/icon.h"
#include "source/classes/members.h"
#include "source/classes/scrollbar.h"
#include "source/classes/wbrowse.h"

namespace xb {
namespace {

// The background of the selected row while the browse does not have the focus; DrawSelect uses
// nClrBackFocus when it does.
constexpr int64_t kGrey = RGB(128, 128, 128);

}  // namespace

// Draws one data row through WBRWLINE: the screen row nRow when it is a number, else the current
// screen row nRowPos. The row's values come from evaluating bLine with the browse, in the normal
// text and pane colours. When hDC is not a number, 0 is passed as the device context.
Value TWBrowse::DrawLine(const Value& nRow) {
  const int64_t row = nRow.isNumber() ? nRow.asInt() : nRowPos.asInt();
  fn::WBRWLINE(hWnd, hDC.isNumber() ? hDC : Value(0), row, eval(bLine, Value(this)), widths(), nColPos, nClrText,
               nClrPane, fontHandle(), treeMode(), aJustify, Value(), nLineStyle, Value(), Value(), oVScroll,
               bLogicLen);
  return Value();
}

Value TWBrowse::DrawSelect() {
  // With no window or no rows there is no current row to highlight.
  if (!hWnd.asInt() || nLen.asInt() < 1) return Value();
  const bool focused = GetFocus() == hwndOf(hWnd);
  const Value back = focused ? nClrBackFocus : Value(kGrey);
  const Value dc = hDC.isNumber() ? hDC : Value(0);
  // In cell style the row is first redrawn in the normal colours by DrawLine, clearing an earlier
  // highlight. The focus drawing then passes the active column nColAct and the normal colours as
  // well.
  if (lCellStyle.asLogical()) {
    DrawLine(Value());
    fn::WBRWLINE(hWnd, dc, nRowPos, eval(bLine, Value(this)), widths(), nColPos, nClrForeFocus, back,
                 fontHandle(), treeMode(), aJustify, Value(), nLineStyle, nColAct, focused, oVScroll, bLogicLen,
                 nClrText, nClrPane);
  } else {
    fn::WBRWLINE(hWnd, dc, nRowPos, eval(bLine, Value(this)), widths(), nColPos, nClrForeFocus, back,
                 fontHandle(), treeMode(), aJustify, Value(), nLineStyle, Value(), focused, oVScroll, bLogicLen);
  }
  return Value();
}

// Refreshes the scroll bars from the data length and repaints inside BeginPaint/EndPaint. The
// vertical range is reset when the length changed, or when the bar's maximum is not min(10000,
// len). For example, 25000 rows expect a maximum of 10000, so a bar still at 25000 is reset. The
// page is at most len - 1.
Value TWBrowse::Display() {
  BeginPaint();
  const int64_t before = nLen.asInt();
  const int64_t len = readLength();
  auto* bar = as<TScrollBar>(oVScroll);
  if (bar && (len != before || VGetMax().asInt() != std::min<int64_t>(10000, len))) {
    VSetRange();
    bar->SetPage(std::min(rowCount(), len - 1), true);
  }
  // The horizontal range is one step per column, and never less than 1..1.
  if (auto* hbar = as<TScrollBar>(oHScroll)) hbar->SetRange(1, std::max<int64_t>(1, columnCount()));
  keepOwnBars();
  Paint();
  EndPaint();
  return 0;
}

// Fills the client area with the brush and then draws either the icon grid or the header and the
// visible rows. It finishes by moving the data back to the current row and redrawing it as
// selected.
Value TWBrowse::Paint() {
  HWND h = hwndOf(hWnd);
  if (!h) return Value();
  const Value disp = DispBegin();
  HDC dc = handleOf<HDC>(hDC);
  RECT client{};
  GetClientRect(h, &client);
  if (const TBrush* brush = as<TBrush>(oBrush))
    FillRect(dc, &client, handleOf<HBRUSH>(brush->hBrush));
  if (lIconView.asLogical()) {
    DrawIcons();
    DispEnd(disp);
    return 0;
  }
  const bool area = browsesArea();
  // Skipping back and, unless BOF, forward again leaves the record where it was. When that record
  // is the first, BOF is left set, which lHitTop reads below.
  if (area && nRowPos.asInt() == 1) {
    InWorkArea in(cAlias);
    if (!fn::Eof().asLogical()) {
      fn::DBSKIP(-1);
      if (!fn::BOF().asLogical()) fn::DBSKIP(1);
    }
  }
  paintHeader();
  if (readLength() > 0) {
    const int64_t rows = std::max<int64_t>(1, rowCount());
    // When the data changed under the browse, fewer rows may precede the
    // current one than its screen row says: it moves up to where it is.
    const int64_t back = Skip(1 - nRowPos.asInt()).asInt();
    // Skip answers the rows it moved, as a negative number. With nRowPos 5 and only two rows
    // above, Skip(-4) answers -2 and nRowPos becomes 3; the data now stands on the top screen row.
    nRowPos = 1 - back;
    int64_t at = 1;
    // Draws downward from the top row until the screen is full or Skip(1) can move no further.
    // `at` ends as the screen row of the last row drawn, where the data now stands.
    for (;;) {
      DrawLine(at);
      if (at >= rows || Skip(1).asInt() != 1) break;
      ++at;
    }
    // Returns to the current row. With nRowPos 3 and ten rows drawn, row is 3 and Skip(-7) moves
    // back. Clamping to `at` and nLen keeps the selection on a row that was drawn.
    const int64_t row = std::min<int64_t>({nRowPos.asInt(), at, nLen.asInt()});
    Skip(row - at);
    nRowPos = std::max<int64_t>(1, row);
    DrawSelect();
  }
  // The hit flags are read in the alias's work area, after the data is back on the current row.
  if (area) {
    InWorkArea in(cAlias);
    lHitTop = fn::BOF();
    lHitBottom = fn::Eof();
  }
  DispEnd(disp);
  return 0;
}

// The header is row 0, with aHeaders as its values, drawn in the header colours.
void TWBrowse::paintHeader() {
  fn::WBRWLINE(hWnd, hDC, 0, aHeaders, widths(), nColPos, nClrForeHead, nClrBackHead, fontHandle(), treeMode(),
               aJustify, Value(), nLineStyle, Value(), Value(), oVScroll, bLogicLen);
}

// Keeps nRowPos within the rows that now fit, and nColAct within the columns that start inside the
// new width. With widths {100, 100, 100}, nColPos 1 and nWidth 150: column 2 starts at 100 and is
// kept, column 3 starts at 200 and stops the loop, so last is 2.
Value TWBrowse::ReSize(const Value& nType, const Value& nWidth, const Value& nHeight) {
  nRowPos = std::min<int64_t>(nRowPos.asInt(), std::max<int64_t>(rowCount(), 1));
  if (const ArrayData* w = widths().asArray()) {
    int64_t left = 0, last = 1;
    for (size_t col = static_cast<size_t>(std::max<int64_t>(1, nColPos.asInt())); col <= w->items.size(); ++col) {
      if (left > nWidth.asInt()) break;
      last = static_cast<int64_t>(col);
      left += w->items[col - 1].asInt();
    }
    nColAct = std::min(nColAct.asInt(), last);
  }
  hThumb();
  return TControl::ReSize(nType, nWidth, nHeight);
}

Value TWBrowse::GotFocus(const Value& hWndOld) {
  TControl::GotFocus(hWndOld);
  // Redraws the current row so its colours follow the focus: the focus background when focused,
  // grey when not.
  if (nLen.asInt() > 0 && !cAlias.asString().empty() && !lIconView.asLogical()) DrawSelect();
  return Value();
}

Value TWBrowse::LostFocus(const Value& hWndNew) {
  TControl::LostFocus(hWndNew);
  if (nLen.asInt() > 0 && !cAlias.asString().empty() && !lIconView.asLogical()) DrawSelect();
  return Value();
}

// ---- icon view --------------------------------------------------------

namespace {

// The side in pixels of one square of the icon grid.
constexpr int kCell = 50;

// The icon columns that fit the browse's width, at least 1.
int columnsOf(TWBrowse& b) { return std::max<int>(1, static_cast<int>(widthOf(Value(&b)) / kCell)); }

// bIconDraw answers a 1-based index into aIcons, whose entry is either a TIcon or a raw icon
// handle. Otherwise the icon from EXTRACTICON("user.exe", 0) is used; it is fetched on the first
// call and kept in a static.
HICON iconFor(TWBrowse& b) {
  if (b.aIcons.isArray() && b.bIconDraw.isBlock()) {
    const int64_t n = eval(b.bIconDraw, Value(&b)).asInt();
    const ArrayData* icons = b.aIcons.asArray();
    if (n >= 1 && n <= static_cast<int64_t>(icons->items.size())) {
      const Value& icon = icons->items[static_cast<size_t>(n) - 1];
      if (const TIcon* object = as<TIcon>(icon)) return handleOf<HICON>(object->hIcon);
      return handleOf<HICON>(icon);
    }
  }
  static HICON standard = handleOf<HICON>(fn::EXTRACTICON("user.exe", 0));
  return standard;
}

// The icon and its text at (x, y) of the grid.
void iconAt(TWBrowse& b, HDC dc, int x, int y) {
  ::DrawIcon(dc, x, y, iconFor(b));
  // The caption is bIconText's result, or the record number in the browse's alias when there is no
  // block.
  Value text;
  if (b.bIconText.isBlock()) {
    text = eval(b.bIconText, Value(&b));
  } else {
    InWorkArea area(b.cAlias);
    text = fn::RECNO();
  }
  const std::string caption = text.isString() ? text.asString() : std::to_string(text.asInt());
  // The caption font is created and deleted on every call.
  HFONT font = CreateFontA(-8, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "System");
  HGDIOBJ old = SelectObject(dc, font);
  SetTextColor(dc, RGB(255, 255, 255));
  SetBkColor(dc, RGB(0, 0, 128));
  // The caption is centred in a strip below the icon, 5 pixels wider on the left.
  RECT r{x - 5, y + 35, x + 40, y + 48};
  DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &r, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  DeleteObject(font);
}

}  // namespace

// Draws icons from the current row onward, row by row. A line wraps once x reaches 32 pixels short
// of the width, and drawing stops when the grid is full or the data ends. A device context is
// fetched and released here when hDC is not given.
Value TWBrowse::DrawIcons() {
  HWND h = hwndOf(hWnd);
  if (!h) return Value();
  const bool own = !hDC.isNumber() || hDC.asInt() == 0;
  HDC dc = own ? ::GetDC(h) : handleOf<HDC>(hDC);
  const int width = static_cast<int>(widthOf(Value(this)));
  const int most = columnsOf(*this) * std::max<int>(1, static_cast<int>(heightOf(Value(this)) / kCell));
  int x = 10, y = 10, drawn = 0;
  for (; drawn < most;) {
    iconAt(*this, dc, x, y);
    ++drawn;
    if (drawn == most || Skip(1).asInt() != 1) break;
    x += kCell;
    if (x >= width - 32) {
      x = 10;
      y += kCell;
    }
  }
  // Moves back to the row drawing began at: after five icons the data moved four rows, so
  // Skip(-4).
  Skip(-(drawn - 1));
  if (own) ::ReleaseDC(h, dc);
  return Value();
}

// Redraws the icon at 1-based grid position nIcon. With 4 columns and nIcon 6, n is 5, giving x =
// 10 + 1*50 = 60 and y = 60.
Value TWBrowse::DrawIcon(const Value& nIcon, const Value& lFocused) {
  HWND h = hwndOf(hWnd);
  if (!h || nIcon.asInt() < 1) return Value();
  const int columns = columnsOf(*this), n = static_cast<int>(nIcon.asInt()) - 1;
  const int x = 10 + (n % columns) * kCell, y = 10 + (n / columns) * kCell;
  HDC dc = ::GetDC(h);
  iconAt(*this, dc, x, y);
  // DRAWICONFOCUS receives y before x.
  if (lFocused.asLogical()) fn::DRAWICONFOCUS(native::handleValue(dc), y, x, native::handleValue(iconFor(*this)));
  ::ReleaseDC(h, dc);
  return Value();
}

// The grid position under a point, or 0 outside an icon. x must lie 9..41 pixels into its cell.
// For example nY 70, nX 61 with 4 columns: y 61, x 60, within 10, giving 4*1 + 1 + 1 = 6.
Value TWBrowse::nAtIcon(const Value& nY, const Value& nX) {
  const int64_t columns = columnsOf(*this);
  const int64_t y = nY.asInt() - 9, x = nX.asInt() - 1;
  const int64_t within = x % kCell;
  if (y < 0 || x < 0 || within < 9 || within > 41) return 0;
  return columns * (y / kCell) + x / kCell + 1;
}

}  // namespace xb
