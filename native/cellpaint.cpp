#include "native/cellpaint.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "native/brwpaint.h"
#include "native/frames.h"
#include "native/gdi.h"
#include "native/menudraw.h"
#include "native/native.h"
#include "native/paint.h"
#include "native/painters.h"

namespace xb::native {
namespace {

constexpr COLORREF kDarkGrey = RGB(128, 128, 128);

void fill(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void frame(HDC dc, const RECT& r, COLORREF colour) {
  SolidLine(dc, r.left, r.top, r.right, r.top, colour);
  SolidLine(dc, r.right, r.top, r.right, r.bottom + 1, colour);
  SolidLine(dc, r.left, r.bottom, r.right, r.bottom, colour);
  SolidLine(dc, r.left, r.top, r.left, r.bottom, colour);
}

}  // namespace
}  // namespace xb::native

using namespace xb;
using namespace xb::native;

// TCDRAWCELL(hWnd, hDC, nRow, nLeft, nWidth, uData, nAlign, nClrFore,
//            nClrBack, hFont, nBitmap, , nLineStyle): one cell of line nRow
// (0 is the header) from x nLeft, nWidth wide (-1: to the right edge).
XB_FUNC(TCDRAWCELL) {
  HWND hWnd = handleArg<HWND>(args, 1);
  if (!hWnd) return Value();
  HDC given = handleArg<HDC>(args, 2);
  HDC dc = given ? given : GetDC(hWnd);
  HFONT font = handleArg<HFONT>(args, 10);
  if (!font) font = reinterpret_cast<HFONT>(SendMessageA(hWnd, WM_GETFONT, 0, 0));
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  const int height = tm.tmHeight + 1, row = intArg(args, 3);
  RECT client{};
  GetClientRect(hWnd, &client);
  const int left = intArg(args, 4), width = intArg(args, 5);
  const int top = row * height, bottom = top + height - 1;
  const int right = width < 0 ? client.right - 1 : left + width - 1;
  const COLORREF fore = args.isNil(8) ? RGB(0, 0, 0) : static_cast<COLORREF>(args.ni(8));
  const COLORREF back = args.isNil(9) ? RGB(255, 255, 255) : static_cast<COLORREF>(args.ni(9));

  fill(dc, RECT{left, top, right + 2, bottom + 1}, back);
  HBITMAP bitmap = handleArg<HBITMAP>(args, 11);
  if (bitmap) {
    fill(dc, RECT{left, top, right + 1, bottom + 1}, back);
    fn::DRAWMASKED(handleValue(dc), handleValue(bitmap), top, left);
  } else {
    const std::string text = args[6].isString() ? args.cs(6) : std::string();
    const int align = std::clamp(intArg(args, 7), 0, 2);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldText = SetTextColor(dc, fore);
    RECT r{left + 2, top + (row > 0 ? 1 : 0), right - 1, bottom + (row > 0 ? 1 : 0)};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r,
              static_cast<UINT>(align) | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SetTextColor(dc, oldText);
    SetBkMode(dc, oldMode);
  }
  const RECT cell{left, top, right, bottom};
  switch (intArg(args, 13)) {
    case 1: frame(dc, cell, RGB(0, 0, 0)); break;
    case 2: frame(dc, cell, kDarkGrey); break;
    case 3: fn::WNDBOXRAISED(handleValue(dc), top, left, bottom, right); break;
    case 4: {
      const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
      fn::FRAMEDOT(handleValue(dc), top, left, bottom, right);
      SetTextColor(dc, oldText);
      break;
    }
    default: break;
  }
  if (row == 0) {
    SolidLine(dc, left, bottom, right + 1, bottom, kDarkGrey);
    SolidLine(dc, right, top, right, bottom + 1, kDarkGrey);
  }
  if (oldFont) SelectObject(dc, oldFont);
  if (!given) ReleaseDC(hWnd, dc);
  return Value();
}

// TCBRWSCROLL(hWnd, nRows, hFont): the data lines below the header, whole
// lines only, scrolled up by nRows lines (down when negative).
XB_FUNC(TCBRWSCROLL) { return fn::WBRWSCROLL(args[1], args[2], args[3]); }

// NTCWROW(hWnd, hDC, nY, hFont): the line under client y; 0 is the header.
XB_FUNC(NTCWROW) { return fn::NWROW(args[1], args[2], args[3], args[4]); }

// ATCBRWPOSRECT(hWnd, nRow, nLeft, nWidth, hFont): the screen rectangle
// {top, left, bottom, right} of a cell; a right edge that reaches the
// window's is pulled back to leave the scroll bar free.
XB_FUNC(ATCBRWPOSRECT) {
  HWND hWnd = handleArg<HWND>(args, 1);
  if (!hWnd) return Value();
  const int height = BrowseLineHeight(hWnd, handleArg<HFONT>(args, 5));
  RECT window{};
  GetWindowRect(hWnd, &window);
  const int top = intArg(args, 2) * height + window.top + 1;
  const int left = window.left + intArg(args, 3);
  int right = left + intArg(args, 4);
  if (right >= window.right) right = window.right - 18;
  return Value::array({int64_t{top}, int64_t{left}, int64_t{top + height}, int64_t{right}});
}
