// Drawing for designers: the drag frame and the sizing dots of a control
// in design mode, the snap grid and dotted rectangles.
#include "native/ctrldraw.h"

#include <cstdint>

#include "native/native.h"
#include "runtime/functions.h"

namespace xb::native {

void ctrlDrawFocus(HWND hWnd, int dRow, int dCol, int row, int col, int mode) noexcept {
  HWND parent = GetParent(hWnd);
  RECT r{}, frame{};
  if (!parent || !GetWindowRect(hWnd, &r) || !GetWindowRect(parent, &frame)) return;
  if (mode != 0 && (dRow != 0 || dCol != 0)) {
    POINT p{col, row};
    ClientToScreen(hWnd, &p);
    switch (mode) {
      case 1: r.top = p.y, r.left = p.x; break;
      case 2: r.top = p.y; break;
      case 3: r.top = p.y, r.right = p.x; break;
      case 4: r.right = p.x; break;
      case 5: r.bottom = p.y, r.right = p.x; break;
      case 6: r.bottom = p.y; break;
      case 7: r.bottom = p.y, r.left = p.x; break;
      case 8: r.left = p.x; break;
      default: break;
    }
  } else {
    OffsetRect(&r, dCol, dRow);
  }
  // The parent's window device context counts from the window's own
  // corner, caption and frame included.
  OffsetRect(&r, -frame.left, -frame.top);
  InflateRect(&r, 2, 2);
  HDC dc = GetWindowDC(parent);
  if (!dc) return;
  HBRUSH grey = CreateSolidBrush(RGB(0x7F, 0x7F, 0x7F));
  HGDIOBJ old = SelectObject(dc, grey);
  const int w = r.right - r.left, h = r.bottom - r.top;
  // Pattern XOR destination: what R2_XORPEN does with a brush, so drawing
  // the frame a second time erases it.
  PatBlt(dc, r.left, r.top, w, 2, PATINVERT);
  PatBlt(dc, r.left, r.bottom - 2, w, 2, PATINVERT);
  PatBlt(dc, r.left, r.top + 2, 2, h - 4, PATINVERT);
  PatBlt(dc, r.right - 2, r.top + 2, 2, h - 4, PATINVERT);
  SelectObject(dc, old);
  DeleteObject(grey);
  ReleaseDC(parent, dc);
}

void dotsAdjust(HWND hWnd, const std::array<HWND, 8>& dots) noexcept {
  RECT r{};
  if (!GetWindowRect(hWnd, &r)) return;
  const int w = r.right - r.left, h = r.bottom - r.top;
  const POINT at[8] = {{-3, -2},        {w / 2 - 2, -2},    {w - 3, -2}, {w - 3, h / 2 - 2},
                       {w - 3, h - 3}, {w / 2 - 2, h - 3}, {-3, h - 3}, {-3, h / 2 - 2}};
  for (size_t i = 0; i < dots.size(); ++i) {
    if (!dots[i]) continue;
    POINT p = at[i];
    ClientToScreen(hWnd, &p);
    ScreenToClient(GetParent(dots[i]), &p);
    SetWindowPos(dots[i], HWND_TOP, p.x, p.y, 5, 5, SWP_NOACTIVATE);
    InvalidateRect(dots[i], nullptr, TRUE);
  }
}

}  // namespace xb::native

using namespace xb;
using namespace xb::native;

// CTRLDRAWFOCUS(hWnd, nDRow, nDCol, nRow, nCol, nMode)
XB_FUNC(CTRLDRAWFOCUS) {
  ctrlDrawFocus(handleArg<HWND>(args, 1), intArg(args, 2), intArg(args, 3), intArg(args, 4), intArg(args, 5), intArg(args, 6));
  return Value();
}

// DOTSADJUST(hWnd, hDot1, ..., hDot8)
XB_FUNC(DOTSADJUST) {
  std::array<HWND, 8> dots{};
  for (size_t i = 0; i < dots.size(); ++i) dots[i] = handleArg<HWND>(args, i + 2);
  dotsAdjust(handleArg<HWND>(args, 1), dots);
  return Value();
}

// DRAWGRID(hWnd, hDC, cUnused, nRowStep, nColStep): a black pixel at every
// grid point of the window's extent, edges included. A step below 1 draws
// nothing (it would never reach the edge).
XB_FUNC(DRAWGRID) {
  RECT r{};
  GetWindowRect(handleArg<HWND>(args, 1), &r);
  HDC dc = handleArg<HDC>(args, 2);
  const int rowStep = intArg(args, 4), colStep = intArg(args, 5);
  if (rowStep < 1 || colStep < 1) return Value();
  const int width = static_cast<uint16_t>(r.right - r.left), height = static_cast<uint16_t>(r.bottom - r.top);
  for (int y = 0; y <= height; y += rowStep)
    for (int x = 0; x <= width; x += colStep) SetPixel(dc, x, y, 0);
  return Value();
}

// RECTDOTTED(hWnd, nTop, nLeft, nBottom, nRight): a dotted rectangle drawn
// with XOR in the window, so that drawing it twice erases it.
XB_FUNC(RECTDOTTED) {
  HWND h = handleArg<HWND>(args, 1);
  const int top = intArg(args, 2), left = intArg(args, 3), bottom = intArg(args, 4), right = intArg(args, 5);
  HDC dc = GetDC(h);
  if (!dc) return Value();
  HPEN pen = CreatePen(PS_DOT, 1, 0);
  const int saved = SaveDC(dc);
  SelectObject(dc, pen);
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  SetROP2(dc, R2_XORPEN);
  IntersectClipRect(dc, left, top, right, bottom);
  Rectangle(dc, left, top, right, bottom);
  RestoreDC(dc, saved);
  DeleteObject(pen);
  ReleaseDC(h, dc);
  return Value();
}
