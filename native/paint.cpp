// Painting wrappers: BeginPaint/EndPaint with the paint structure as a
// string, text output at text cells or pixels, scrolling by text rows, and
// copies of a window's image.
#include "native/paint.h"

#include <cstdint>
#include <string>

#include "native/native.h"
#include "runtime/functions.h"

namespace xb::native {

namespace {

// A device context to draw on: the given one, or the window's own, which
// is released at the end.
class DrawingDC {
public:
  DrawingDC(HWND hWnd, HDC given) : hWnd_(hWnd), dc_(given ? given : GetDC(hWnd)), own_(!given) {}
  ~DrawingDC() {
    if (own_ && dc_) ReleaseDC(hWnd_, dc_);
  }
  DrawingDC(const DrawingDC&) = delete;
  DrawingDC& operator=(const DrawingDC&) = delete;
  HDC get() const noexcept { return dc_; }

private:
  HWND hWnd_;
  HDC dc_;
  bool own_;
};

TEXTMETRICA metricsOf(HDC dc) noexcept {
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  return tm;
}

// tmHeight of hFont in the window's device context (of the context's own
// font when hFont is 0).
int fontHeight(HWND hWnd, HFONT hFont) noexcept {
  DrawingDC dc(hWnd, nullptr);
  HGDIOBJ old = hFont ? SelectObject(dc.get(), hFont) : nullptr;
  const int height = metricsOf(dc.get()).tmHeight;
  if (old) SelectObject(dc.get(), old);
  return height;
}

// A library rectangle {top, left, bottom, right}.
RECT rectOf(const Value& v) noexcept {
  RECT r{};
  if (ArrayData* a = v.asArray(); a && a->items.size() >= 4) {
    r.top = static_cast<LONG>(a->items[0].asInt());
    r.left = static_cast<LONG>(a->items[1].asInt());
    r.bottom = static_cast<LONG>(a->items[2].asInt());
    r.right = static_cast<LONG>(a->items[3].asInt());
  }
  return r;
}

// Scrolls a horizontal band of the client area vertically by dy pixels;
// the uncovered part is not invalidated. The uncovered rectangle is asked
// for although nothing reads it: Wine moves no bits for a scroll that
// neither invalidates nor reports what it uncovered.
void scrollBand(HWND hWnd, int dy, const RECT& band) noexcept {
  RECT uncovered;
  ScrollWindowEx(hWnd, 0, dy, &band, &band, nullptr, &uncovered, 0);
}

RECT clientRect(HWND hWnd) noexcept {
  RECT c{};
  GetClientRect(hWnd, &c);
  return c;
}

// Scrolls the client area by whole rows of rowHeight, clipped to the rows
// that fit below `top`.
void scrollRows(HWND hWnd, int rows, int rowHeight, int top) noexcept {
  if (rowHeight <= 0) return;
  RECT band = clientRect(hWnd);
  band.top += top;
  band.bottom = band.top + (band.bottom - band.top) / rowHeight * rowHeight;
  scrollBand(hWnd, -rows * rowHeight, band);
}

// A bitmap of size w x h holding what `source` shows from its origin.
HBITMAP copyOf(HDC source, int w, int h, bool mono) noexcept {
  HDC mem = CreateCompatibleDC(source);
  HBITMAP bmp = mono ? CreateBitmap(w, h, 1, 1, nullptr) : CreateCompatibleBitmap(source, w, h);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, w, h, source, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
  return bmp;
}

// WSAY and WSAYRECT colours: black on white unless given.
void setColours(HDC dc, const Args& args) noexcept {
  SetTextColor(dc, args.count() < 6 ? 0 : static_cast<COLORREF>(args.ni(6)));
  SetBkColor(dc, args.count() < 7 ? 0xFFFFFF : static_cast<COLORREF>(args.ni(7)));
}

}  // namespace

}  // namespace xb::native

using namespace xb;
using namespace xb::native;

XB_FUNC(BEGINPAINT) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(handleArg<HWND>(args, 1), &ps);
  args.out(2, recordValue(ps));
  return handleValue(dc);
}

XB_FUNC(ENDPAINT) {
  const PAINTSTRUCT ps = recordArg<PAINTSTRUCT>(args, 2);
  EndPaint(handleArg<HWND>(args, 1), &ps);
  return Value();
}

XB_FUNC(WSAY) {
  DrawingDC dc(handleArg<HWND>(args, 1), handleArg<HDC>(args, 2));
  const TEXTMETRICA tm = metricsOf(dc.get());
  setColours(dc.get(), args);
  SetBkMode(dc.get(), args.lg(10) ? TRANSPARENT : OPAQUE);
  HFONT font = handleArg<HFONT>(args, 8);
  HGDIOBJ oldFont = font ? SelectObject(dc.get(), font) : nullptr;
  const UINT align = static_cast<UINT>(args.ni(11));
  const UINT oldAlign = align ? SetTextAlign(dc.get(), align) : 0;
  const bool pixel = args.lg(9);
  const int x = pixel ? intArg(args, 4) : intArg(args, 4) * tm.tmAveCharWidth;
  const int y = pixel ? intArg(args, 3) : intArg(args, 3) * tm.tmHeight;
  const std::string& text = args.cs(5);
  TextOutA(dc.get(), x, y, text.data(), static_cast<int>(text.size()));
  if (align) SetTextAlign(dc.get(), oldAlign);
  if (oldFont) SelectObject(dc.get(), oldFont);
  return Value();
}

XB_FUNC(WSAYRECT) {
  DrawingDC dc(handleArg<HWND>(args, 1), handleArg<HDC>(args, 2));
  const TEXTMETRICA tm = metricsOf(dc.get());
  setColours(dc.get(), args);
  RECT r;
  r.top = intArg(args, 3) * tm.tmHeight;
  r.bottom = (intArg(args, 3) + 1) * tm.tmHeight;
  r.left = intArg(args, 4) * tm.tmAveCharWidth;
  r.right = r.left + intArg(args, 8);
  const std::string& text = args.cs(5);
  ExtTextOutA(dc.get(), r.left, r.top, ETO_OPAQUE, &r, text.data(), static_cast<UINT>(text.size()), nullptr);
  return Value();
}

XB_FUNC(NWNDCHRHEIGHT) { return Value(fontHeight(handleArg<HWND>(args, 1), handleArg<HFONT>(args, 2))); }

XB_FUNC(SCROLLWINDOW) {
  HWND h = handleArg<HWND>(args, 1);
  if (args[4].isArray()) {
    const RECT r = rectOf(args[4]);
    ScrollWindow(h, intArg(args, 2), intArg(args, 3), &r, nullptr);
  } else {
    const RECT clip = rectOf(args[5]);
    ScrollWindow(h, intArg(args, 2), intArg(args, 3), nullptr, args[5].isArray() ? &clip : nullptr);
  }
  return Value();
}

XB_FUNC(WSCROLL) {
  HWND h = handleArg<HWND>(args, 1);
  scrollRows(h, intArg(args, 2), fontHeight(h, handleArg<HFONT>(args, 3)), 0);
  return Value();
}

// A browse: rows are tmHeight + 1 high and the first row (the headers) stays.
XB_FUNC(WBRWSCROLL) {
  HWND h = handleArg<HWND>(args, 1);
  const int rowHeight = fontHeight(h, handleArg<HFONT>(args, 3)) + 1;
  scrollRows(h, intArg(args, 2), rowHeight, rowHeight);
  return Value();
}

XB_FUNC(WSCROLLROWS) {
  HWND h = handleArg<HWND>(args, 1);
  RECT band = clientRect(h);
  band.top += intArg(args, 4);
  band.bottom = band.top + intArg(args, 5) * intArg(args, 3);
  scrollBand(h, -(intArg(args, 2) * intArg(args, 3)), band);
  return Value();
}

XB_FUNC(WSCROLLPIXELS) {
  HWND h = handleArg<HWND>(args, 1);
  RECT band = clientRect(h);
  band.top += intArg(args, 3);
  band.bottom = band.top + intArg(args, 4);
  scrollBand(h, -intArg(args, 2), band);
  return Value();
}

XB_FUNC(WNDPRINT) {
  HWND h = handleArg<HWND>(args, 1);
  HDC target = handleArg<HDC>(args, 2);
  const int scale = args.ni(5) ? intArg(args, 5) : 1;
  const RECT c = clientRect(h);
  const int w = c.right, hh = c.bottom;
  DrawingDC source(h, nullptr);
  HBITMAP bmp = copyOf(source.get(), w, hh, false);
  HDC mem = CreateCompatibleDC(source.get());
  HGDIOBJ old = SelectObject(mem, bmp);
  StretchBlt(target, intArg(args, 3), intArg(args, 4), w * scale, hh * scale, mem, 0, 0, w, hh, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bmp);
  return Value();
}

XB_FUNC(WNDBITMAP) {
  HWND h = handleArg<HWND>(args, 1);
  RECT r{};
  GetWindowRect(h, &r);
  HDC dc = GetWindowDC(h);
  HBITMAP bmp = copyOf(dc, r.right - r.left, r.bottom - r.top, false);
  ReleaseDC(h, dc);
  return handleValue(bmp);
}

XB_FUNC(WNDCOPYTOCLIP) {
  HWND h = handleArg<HWND>(args, 1);
  SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(32514)));  // IDC_WAIT
  RECT size = clientRect(h);
  if (args.lg(2)) {
    RECT w{};
    GetWindowRect(h, &w);
    size = RECT{0, 0, w.right - w.left, w.bottom - w.top};
  }
  DrawingDC dc(h, nullptr);
  HBITMAP bmp = copyOf(dc.get(), size.right, size.bottom, args.lg(3));
  if (OpenClipboard(h)) {
    EmptyClipboard();
    if (!SetClipboardData(CF_BITMAP, bmp)) DeleteObject(bmp);
    CloseClipboard();
  } else {
    DeleteObject(bmp);
  }
  SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)));  // IDC_ARROW
  return Value();
}
