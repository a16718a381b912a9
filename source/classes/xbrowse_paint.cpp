// The extended browse's painting: the full paint into the memory bitmap of
// the window's double-buffered paint (bands, record selector, rows,
// dividers), one row with its marquee, the empty area below the rows, and
// the native scroll of the data band by whole rows.
#include <windows.h>

#include <algorithm>

#include "native/frames.h"
#include "native/gdi.h"
#include "native/painters.h"
#include "runtime/block.h"
#include "source/classes/brush.h"
#include "source/classes/members.h"
#include "source/classes/xbrowse.h"
#include "source/classes/xbrwcolumn.h"

namespace xb {

namespace {

void line(HDC dc, HGDIOBJ pen, int x1, int y1, int x2, int y2) {
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  SelectObject(dc, old);
}

void fillRect(HDC dc, int left, int top, int right, int bottom, HBRUSH brush) {
  const RECT r{left, top, right, bottom};
  FillRect(dc, &r, brush);
}

void fillColour(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  fillRect(dc, left, top, right, bottom, brush);
  DeleteObject(brush);
}

COLORREF backOf(const Value& blk) { return static_cast<COLORREF>(elementAt(eval(blk), 1).asInt()); }

HGDIOBJ penOf(const Value& h) { return handleOf<HGDIOBJ>(h); }

}  // namespace

COLORREF TXBrowse::rowColour() {
  if (lFocused.asLogical()) return backOf(bClrRowFocus.isNil() ? bClrSelFocus : bClrRowFocus);
  return backOf(bClrSel);
}

bool TXBrowse::sameBookmark(const Value& a, const Value& b) {
  if (a.type() != b.type()) return false;
  return a.isNumber() ? a.asDouble() == b.asDouble() : fn::EQ(a, b).asLogical();
}

bool TXBrowse::rowSelected(const Value& mark) const {
  if (nMarqueeStyle.asInt() != 6) return false;
  for (const Value& v : aSelected.asArray()->items)
    if (sameBookmark(v, mark)) return true;
  return false;
}

// Draws the header and footer bands and the record selector strip; edges holds the left edge of
// each shown column plus one more entry, the right edge of the last, so shown is the count of
// columns drawn.
void TXBrowse::paintBands(HDC dc, const std::vector<int>& edges) {
  const int width = brwWidth();
  HGDIOBJ shadow = penOf(hBtnShadowPen), white = penOf(hWhitePen);
  const int shown = static_cast<int>(edges.size()) - 1;
  // The selector strip is 24 pixels wide over the full height; the white and shadow lines at x 22
  // and 23 edge it only between header and footer.
  if (lRecordSelector.asLogical()) {
    fillRect(dc, 0, 0, 24, brwHeight() + 3, handleOf<HBRUSH>(hBrushRecSel));
    line(dc, white, 22, headerHeight(), 22, brwHeight() - footerHeight() + 3);
    line(dc, shadow, 23, headerHeight(), 23, brwHeight() - footerHeight() + 3);
    line(dc, shadow, 0, 0, 0, brwHeight() + 3);
    line(dc, white, 1, 0, 1, brwHeight() + 3);
  }
  // Draws one band whose inner height is h: shadow at y, white at y + 1, shadow at y + 2 + h. For
  // example, headerHeight() 20 gives h 17, lines at 0, 1 and 19, and a fill over 2..19.
  const auto paintBand = [&](bool header, int y, int h, int fromX) {
    line(dc, shadow, fromX, y, width, y);
    line(dc, white, fromX, y + 1, width, y + 1);
    line(dc, shadow, fromX, y + 2 + h, width, y + 2 + h);
    fillRect(dc, 2, y + 2, width, y + 2 + h, handleOf<HBRUSH>(hBrushRecSel));
    for (int i = 1; i <= shown; ++i) {
      TXBrwColumn* col = columnAt(i);
      const int left = edges[i - 1];
      if (left >= width) break;
      line(dc, shadow, left - 2, y + 3, left - 2, y + h);
      line(dc, white, left - 1, y + 3, left - 1, y + h);
      if (header)
        col->paintHeader(y + 2, left, h, false);
      else
        col->paintFooter(y + 2, left, h, false);
    }
    // The closing divider sits at the right edge of the last shown column.
    line(dc, shadow, edges[shown] - 2, y + 3, edges[shown] - 2, y + h);
    line(dc, white, edges[shown] - 1, y + 3, edges[shown] - 1, y + h);
  };
  if (lHeader.asLogical()) paintBand(true, 0, headerHeight() - 3, 2);
  if (lFooter.asLogical()) paintBand(false, brwHeight() - footerHeight(), footerHeight() - 3, 0);
}

// Returns 0 at once if the window is not created; everything between DispBegin and DispEnd goes to
// the same buffered paint.
Value TXBrowse::Paint() {
  if (!lCreated.asLogical()) return Value(0);
  Value disp = DispBegin();
  HDC dc = handleOf<HDC>(hDC);
  HWND h = hwndOf(hWnd);
  RECT client{};
  GetClientRect(h, &client);
  if (const auto* brush = as<TBrush>(oBrush)) FillRect(dc, &client, handleOf<HBRUSH>(brush->hBrush));
  // The selected column is brought back into view.
  while (!IsDisplayPosVisible(nColSel, Value(false)).asLogical() && nColSel.asInt() > 1) {
    // Each step trades one display position for one more column of offset, and GetDisplayCols
    // recomputes the visible set before the test runs again.
    nColSel = nColSel.asInt() - 1;
    nColOffset = nColOffset.asInt() + 1;
    GetDisplayCols();
  }
  // Stretching runs before leftEdges so the edges reflect the stretched widths.
  ColStretch(Value());
  std::vector<int> edges = leftEdges();
  const int last = static_cast<int>(LastDisplayPos(Value(false)).asInt());
  // Keeps at most last + 1 edges. For example, 6 edges and LastDisplayPos 3 leave 4 edges, so 3
  // columns are shown.
  edges.resize(std::min<size_t>(edges.size(), static_cast<size_t>(last) + 1));
  const int shown = static_cast<int>(edges.size()) - 1;
  const int width = brwWidth();
  // lRefreshOnlyData skips the bands for this paint only, since it is cleared right after.
  if (!lRefreshOnlyData.asLogical()) paintBands(dc, edges);
  lRefreshOnlyData = false;
  const int top = headerHeight();
  const int rows = rowCount();
  const int rh = rowHeight(), dh = dataHeight();
  const int64_t marquee = nMarqueeStyle.asInt();
  int painted = 0;
  if (len() > 0 && shown > 0) {
    const Value mark = bookMark();
    // The current row keeps its screen row as far as rows precede it.
    const int back = -skip(1 - static_cast<int>(std::min<int64_t>(nRowSel.asInt(), rows)));
    // skip returns the signed number of rows actually moved. For example, with nRowSel 5 but only
    // two earlier records, skip(-4) returns -2, so back is 2 and nRowSel becomes 3.
    nRowSel = back + 1;
    // Only marquee styles above 3 fill the area to the right of the last column with the row
    // colour.
    HBRUSH rowBrush = marquee > 3 ? CreateSolidBrush(rowColour()) : nullptr;
    // With divider styles below 5, that area starts one pixel further left.
    const int lastEdge = edges[shown] - (nColDividerStyle.asInt() < 5 ? 1 : 0);
    int y = top;
    for (int row = 1; row <= rows; ++row) {
      // The test uses the bookmark of the record under the cursor, which advances once per painted
      // row.
      const bool selected = rowSelected(bookMark());
      if (rowBrush && lastEdge < width) {
        if (selected)
          fillRect(dc, lastEdge, y, width, y + dh, rowBrush);
        else if (!transparent())
          fillColour(dc, lastEdge, y, width, y + dh, backOf(bClrStd));
      }
      for (int i = 1; i <= shown; ++i)
        if (edges[i - 1] < width) columnAt(i)->paintData(y, edges[i - 1], dh, selected, false, i, row);
      ++painted;
      y += rh;
      // The loop stops at the last screen row, or when skip cannot move one record because the
      // data has ended; painted counts the rows drawn.
      if (row == rows || skip(1) != 1) break;
    }
    if (rowBrush) DeleteObject(rowBrush);
    // Marquee styles up to 3 fill the right remainder with nClrPane over the full row area,
    // whether or not rows exist there.
    if (marquee <= 3 && edges[shown] < width && !transparent())
      fillColour(dc, edges[shown], top, width, top + rows * rh, static_cast<COLORREF>(nClrPane.asInt()));
    nDataRows = painted;
    // For example, painted 3 with nRowSel 5 gives 3; an empty paint still clamps to 1.
    nRowSel = std::clamp<int64_t>(nRowSel.asInt(), 1, std::max(painted, 1));
    EraseData(Value(static_cast<int64_t>(top + painted * rh)));
    // The record position is restored before DrawLine, which redraws the current row as selected
    // at nRowSel.
    goBookMark(mark);
    DrawLine(Value(true), Value());
  } else {
    // With no records or no shown columns, the whole data area is erased from the header down.
    nDataRows = 0;
    EraseData(Value(static_cast<int64_t>(top)));
  }
  // Dividers come after the cells so they lie on top of them.
  paintDividers(dc, edges, painted, top + painted * rh);
  DispEnd(disp);
  for (TXBrwColumn* c : columns()) c->updateButtons();
  return Value(0);
}

// Column dividers run to the footer when lColDividerComplete is set, else only to the bottom of
// the painted rows.
void TXBrowse::paintDividers(HDC dc, const std::vector<int>& edges, int rows, int dataBottom) {
  const int shown = static_cast<int>(edges.size()) - 1;
  const int64_t colStyle = nColDividerStyle.asInt(), rowStyle = nRowDividerStyle.asInt();
  HGDIOBJ white = penOf(hWhitePen), shadow = penOf(hBtnShadowPen);
  const int top = headerHeight();
  const int bottom = lColDividerComplete.asLogical() ? brwHeight() - footerHeight() : dataBottom;
  if (colStyle > 0)
    for (int i = 1; i <= shown; ++i) {
      const int edge = edges[i];
      // Style 6 puts white left of the column pen. Other styles put the column pen first, and
      // style 5 adds white to its right.
      if (colStyle == 6) {
        line(dc, white, edge - 2, top, edge - 2, bottom);
        line(dc, penOf(hColPen), edge - 1, top, edge - 1, bottom);
      } else {
        line(dc, penOf(hColPen), edge - 2, top, edge - 2, bottom);
        if (colStyle == 5) line(dc, white, edge - 1, top, edge - 1, bottom);
      }
    }
  if (rowStyle > 0) {
    // d lengthens row lines across the divider gap: 2 with no column dividers, 1 for styles 1 to
    // 4, and 0 otherwise.
    const int d = colStyle == 0 ? 2 : colStyle <= 4 ? 1 : 0;
    const int rh = rowHeight();
    for (int k = 1; k <= rows; ++k) {
      // y is the last pixel row of row k. For example, top 20 and rh 18 give 37 for k 1.
      const int y = top - 1 + k * rh;
      if (lRecordSelector.asLogical()) {
        line(dc, shadow, 2, y, 22, y);
        line(dc, white, 2, y + 1, 22, y + 1);
      }
      for (int i = 1; i <= shown; ++i) {
        const int left = edges[i - 1] - (i > 1 ? d : 0);
        const int right = edges[i - 1] + static_cast<int>(columnAt(i)->nWidth.asInt()) + d;
        if (rowStyle == 6) {
          line(dc, white, left, y, right, y);
          line(dc, penOf(hColPen), left, y - 1, right, y - 1);
        } else {
          line(dc, penOf(hRowPen), left, y, right, y);
          if (rowStyle == 5) line(dc, white, left, y - 1, right, y - 1);
        }
      }
      // This reaches past the last column only when every display column is shown and the marquee
      // style is 4 or more.
      if (nMarqueeStyle.asInt() >= 4 && shown == displayCount())
        line(dc, penOf(hRowPen), edges[shown] - d, y, brwWidth() - 4, y);
    }
  }
}

// Repaints one screen row, nRowSel when nRow is nil, straight to a window DC. For example, row 3
// with rh 18 and header 20 starts at y 56.
Value TXBrowse::DrawLine(const Value& lSelected, const Value& nRow) {
  const bool selected = lSelected.asLogical();
  const int row = nRow.isNil() ? static_cast<int>(nRowSel.asInt()) : static_cast<int>(nRow.asInt());
  const int rh = rowHeight();
  const int top = (row - 1) * rh + headerHeight();
  // Nothing is drawn with no records, for a row below LastRow, or before creation.
  if (len() == 0 || top > LastRow().asInt() || !lCreated.asLogical()) return Value();
  HDC dc = handleOf<HDC>(GetDC());
  const int64_t marquee = nMarqueeStyle.asInt();
  const Value mark = bookMark();
  // Style 6 highlights by membership in aSelected whatever lSelected says; styles 4 and 5 follow
  // lSelected; lower styles never fill the whole row.
  const bool highlight = marquee == 6 ? rowSelected(mark) : marquee >= 4 && selected;
  const std::vector<int> edges = leftEdges();
  const int last = static_cast<int>(LastDisplayPos(Value(false)).asInt());
  const int shown = std::min(last, displayCount());
  const int width = brwWidth(), dh = dataHeight();
  for (int i = 1; i <= shown; ++i)
    if (edges[i - 1] < width) columnAt(i)->paintData(top, edges[i - 1], dh, highlight, selected, i, row);
  if (marquee >= 4 && shown > 0) {
    const bool narrowDivider = nColDividerStyle.asInt() < 5;
    // The fill runs from 2 pixels past the last column's right edge to width - 2. A narrow divider
    // moves both ends by one pixel.
    const int from = edges[shown - 1] + static_cast<int>(columnAt(shown)->nWidth.asInt()) + 2 - (narrowDivider ? 1 : 0);
    const int to = width - 2 + (narrowDivider ? 1 : 0);
    if (from < to && (highlight || !transparent()))
      fillColour(dc, from, top, to, top + dh, highlight ? rowColour() : backOf(bClrStd));
    if (marquee == 6 && selected)
      fn::FRAMEDOT(native::handleValue(dc), top, lRecordSelector.asLogical() ? 24 : 0, top + dh - 1, to - 1);
  }
  // The cells cover the column dividers of their row: they are drawn again
  // as the full paint draws them (every style; the dotted frame of style 6
  // stays whole).
  if (nColDividerStyle.asInt() > 0 && !(marquee == 6 && selected)) {
    const int64_t style = nColDividerStyle.asInt();
    for (int i = 1; i <= shown; ++i) {
      const int edge = edges[i - 1] + static_cast<int>(columnAt(i)->nWidth.asInt());
      if (style == 6) {
        line(dc, penOf(hWhitePen), edge, top, edge, top + dh);
        line(dc, penOf(hColPen), edge + 1, top, edge + 1, top + dh);
      } else {
        line(dc, penOf(hColPen), edge, top, edge, top + dh);
        if (style == 5) line(dc, penOf(hWhitePen), edge + 1, top, edge + 1, top + dh);
      }
    }
  }
  if (lRecordSelector.asLogical()) {
    if (selected) {
      // The marker bitmap is centred on the row: top + rh / 2 - 8.
      fn::PALBMPDRAW(native::handleValue(dc), top + rh / 2 - 8, 10, hBmpRecSel, 0, 9, 14, Value(), true, nRecSelColor);
    } else {
      // An unselected row has its marker area at x 10..22 painted over with the selector brush.
      fillRect(dc, 10, top + 1, 22, top + dh - 1, handleOf<HBRUSH>(hBrushRecSel));
    }
  }
  if (selected && shown > 0) {
    // nColSel is clamped so the marker never targets a column that is not shown.
    const int sel = static_cast<int>(std::min<int64_t>(nColSel.asInt(), shown));
    TXBrwColumn* col = columnAt(sel);
    // Styles 1, 2 and 4 box the selected cell, style 3 repaints it as selected, and styles 5 and 6
    // draw no cell marker.
    switch (marquee) {
      case 1: col->box(top, edges[sel - 1], dh, 1); break;
      case 2: col->box(top, edges[sel - 1], dh, 2); break;
      case 3: col->paintData(top, edges[sel - 1], dh, true, true, sel, row); break;
      case 4: col->box(top, edges[sel - 1], dh, 3); break;
      default: break;
    }
  }
  // Releases the DC taken by GetDC above.
  ReleaseDC();
  return Value();
}

Value TXBrowse::DrawSelect() { return DrawLine(Value(true), Value()); }
Value TXBrowse::RefreshCurrent() { return DrawLine(Value(true), Value()); }

// Clears the data area from nTopValue down to the top of the footer; it does nothing if that span
// is empty.
Value TXBrowse::EraseData(const Value& nTopValue) {
  const int top = static_cast<int>(nTopValue.asInt());
  const int bottom = brwHeight() - footerHeight();
  if (top >= bottom) return Value();
  HDC dc = handleOf<HDC>(GetDC());
  const auto* brush = as<TBrush>(oBrush);
  HBRUSH hb = brush ? handleOf<HBRUSH>(brush->hBrush) : nullptr;
  const int width = brwWidth();
  if (!lColDividerComplete.asLogical()) {
    // Without complete dividers, one fill with the window's brush covers everything right of the
    // record selector.
    if (hb) fillRect(dc, recSelWidth(), top, width, bottom, hb);
  } else {
    const std::vector<int> edges = leftEdges();
    const int shown = displayCount();
    // With complete dividers, each column erases its own strip so its divider continues down;
    // erasing stops at the first column starting past the width.
    for (int i = 1; i <= shown && edges[i - 1] < width; ++i) columnAt(i)->eraseData(top, edges[i - 1], bottom - top, hb, true);
    if (nMarqueeStyle.asInt() > 3 && shown > 0 && edges[shown] < width && hb) fillRect(dc, edges[shown], top, width, bottom, hb);
  }
  // When row dividers exist, the selector strip is refilled so no selector row lines remain below
  // the data.
  if (lRecordSelector.asLogical() && nRowDividerStyle.asInt() > 0)
    fillRect(dc, 2, top, 22, bottom, handleOf<HBRUSH>(hBrushRecSel));
  ReleaseDC();
  return Value();
}

// Shifts the data band by whole rows. For example, rows 2 and rowHeight 18 give a delta of 36,
// moving the content up 36 pixels; a negative count moves it down.
void TXBrowse::scrollRows(int rows) {
  fn::XBRWSCROLLROW(hWnd, Value(static_cast<int64_t>(rows * rowHeight())), Value(static_cast<int64_t>(headerHeight())),
                    Value(static_cast<int64_t>(rowCount() * rowHeight())));
}

}  // namespace xb

using namespace xb;

// XBRWSCROLLROW(hWnd, nDelta, nTop, nHeight): scrolls the client area by
// -nDelta pixels inside the band nTop .. nTop + nHeight; the strip
// uncovered is left to the caller.
XB_FUNC(XBRWSCROLLROW) {
  // Arguments are numbered from 1.
  HWND h = handleOf<HWND>(args[1]);
  RECT client{};
  GetClientRect(h, &client);
  const int top = static_cast<int>(args.ni(3));
  const RECT band{client.left, top, client.right, top + static_cast<int>(args.ni(4))};
  // The band is both scroll and clip rectangle, so header and footer stay in place; no update
  // region or rectangle is requested.
  ScrollWindowEx(h, 0, -static_cast<int>(args.ni(2)), &band, &band, nullptr, nullptr, 0);
  return Value();
}
