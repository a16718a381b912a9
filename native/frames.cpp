// One-pixel 3-D frames and line pairs in the system colours, the progress
// bar painter, the copy of a parent's pixels behind a control, and statics
// that paint their text transparently.
#include "native/frames.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "native/native.h"
#include "runtime/functions.h"

namespace xb::native {
namespace {

// A pen for one frame call: a solid pen of a colour, deleted afterwards,
// or the stock black pen.
class FramePen {
public:
  static FramePen black() { return FramePen(); }
  explicit FramePen(COLORREF colour) : pen_(CreatePen(PS_SOLID, 1, colour)), own_(true) {}
  static FramePen system(int index) { return FramePen(GetSysColor(index)); }
  FramePen(FramePen&& o) noexcept : pen_(o.pen_), own_(o.own_) { o.own_ = false; }
  FramePen(const FramePen&) = delete;
  FramePen& operator=(const FramePen&) = delete;
  ~FramePen() {
    if (own_) DeleteObject(pen_);
  }
  HPEN get() const { return pen_; }

private:
  FramePen() : pen_(static_cast<HPEN>(GetStockObject(BLACK_PEN))) {}
  HPEN pen_;
  bool own_ = false;
};

// The first pen draws the left edge from the bottom-left corner up and the
// top edge on to the right; the second the bottom edge and the right edge
// up to the top.
void frame(HDC dc, const RECT& r, const FramePen& first, const FramePen& second) {
  HGDIOBJ old = SelectObject(dc, first.get());
  MoveToEx(dc, r.left, r.bottom, nullptr);
  LineTo(dc, r.left, r.top);
  LineTo(dc, r.right, r.top);
  SelectObject(dc, second.get());
  MoveToEx(dc, r.left, r.bottom, nullptr);
  LineTo(dc, r.right, r.bottom);
  LineTo(dc, r.right, r.top - 1);
  SelectObject(dc, old);
}

void raised(HDC dc, const RECT& r) {
  frame(dc, r, FramePen::system(COLOR_BTNHIGHLIGHT), FramePen::system(COLOR_BTNSHADOW));
}
void sunken(HDC dc, const RECT& r) {
  frame(dc, r, FramePen::system(COLOR_BTNSHADOW), FramePen::system(COLOR_BTNHIGHLIGHT));
}

// Left and right edges of r, from top to bottom.
void verticalPair(HDC dc, const RECT& r) {
  const FramePen first = FramePen::system(COLOR_BTNHIGHLIGHT), second = FramePen::system(COLOR_BTNSHADOW);
  HGDIOBJ old = SelectObject(dc, first.get());
  MoveToEx(dc, r.left, r.top, nullptr);
  LineTo(dc, r.left, r.bottom);
  SelectObject(dc, second.get());
  MoveToEx(dc, r.right, r.top, nullptr);
  LineTo(dc, r.right, r.bottom);
  SelectObject(dc, old);
}

// Top and bottom edges of r, from left to right.
void horizontalPair(HDC dc, const RECT& r) {
  const FramePen first = FramePen::system(COLOR_BTNHIGHLIGHT), second = FramePen::system(COLOR_BTNSHADOW);
  HGDIOBJ old = SelectObject(dc, first.get());
  MoveToEx(dc, r.left, r.top, nullptr);
  LineTo(dc, r.right, r.top);
  SelectObject(dc, second.get());
  MoveToEx(dc, r.left, r.bottom, nullptr);
  LineTo(dc, r.right, r.bottom);
  SelectObject(dc, old);
}

// The frame of (hDC, nTop, nLeft, nBottom, nRight) as {left, top, right, bottom}.
RECT frameRect(const Args& a) {
  return {static_cast<LONG>(a.ni(3)), static_cast<LONG>(a.ni(2)), static_cast<LONG>(a.ni(5)),
          static_cast<LONG>(a.ni(4))};
}

// The DC of a window-wide painter: the one given, or the window's own,
// released at the end.
class WindowPainter {
public:
  WindowPainter(HWND wnd, HDC dc) : wnd_(wnd), dc_(dc ? dc : GetDC(wnd)), own_(!dc) { GetClientRect(wnd, &client_); }
  ~WindowPainter() {
    if (own_) ReleaseDC(wnd_, dc_);
  }
  WindowPainter(const WindowPainter&) = delete;
  WindowPainter& operator=(const WindowPainter&) = delete;
  HDC dc() const { return dc_; }
  const RECT& client() const { return client_; }

private:
  HWND wnd_;
  HDC dc_;
  bool own_;
  RECT client_{};
};

// The meter's caption: the text, a blank after a non-empty text, and with
// lPercentage the percentage in four characters; at most 83 characters.
std::string meterCaption(const std::string& text, bool percentage, int percent) {
  std::string caption = text.c_str();
  if (!caption.empty()) caption += ' ';
  if (percentage) {
    if (percent == 100) {
      caption += "100%";
    } else {
      caption += ' ';
      caption += percent >= 10 ? static_cast<char>('0' + percent / 10 % 10) : ' ';
      caption += static_cast<char>('0' + percent % 10);
      caption += '%';
    }
  }
  if (caption.size() > 83) caption.resize(83);
  return caption;
}

constexpr char kTransparentProp[] = "__QXTRANS";

// Static text painted without a background, so that the parent's
// background shows through.
LRESULT CALLBACK transparentStaticProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  const auto previous = reinterpret_cast<WNDPROC>(GetPropA(wnd, kTransparentProp));
  switch (msg) {
    case WM_ERASEBKGND: return 1;
    case WM_UPDATEUISTATE: {
      const LRESULT result = CallWindowProcA(previous, wnd, msg, wp, lp);
      InvalidateRect(wnd, nullptr, TRUE);
      return result;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(wnd, &ps);
      RECT client;
      GetClientRect(wnd, &client);
      char text[255] = {};
      GetWindowTextA(wnd, text, sizeof text);
      HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
      SendMessageA(GetParent(wnd), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(wnd));
      if (auto font = reinterpret_cast<HFONT>(SendMessageA(wnd, WM_GETFONT, 0, 0))) SelectObject(dc, font);
      SetBkMode(dc, TRANSPARENT);
      const LONG type = GetWindowLongA(wnd, GWL_STYLE) & SS_TYPEMASK;
      const UINT align = type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT : DT_LEFT;
      DrawTextA(dc, text, -1, &client, align);
      SelectObject(dc, oldFont);
      EndPaint(wnd, &ps);
      return 0;
    }
    default: return CallWindowProcA(previous, wnd, msg, wp, lp);
  }
}

// Statics that show text; pictures, rectangles, frames, etched lines and
// owner-drawn statics paint themselves.
bool isTextStatic(HWND wnd) {
  switch (GetWindowLongA(wnd, GWL_STYLE) & SS_TYPEMASK) {
    case SS_LEFT:
    case SS_CENTER:
    case SS_RIGHT:
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP: return true;
    default: return false;
  }
}

BOOL CALLBACK fixSay(HWND wnd, LPARAM) {
  char cls[16] = {};
  GetClassNameA(wnd, cls, sizeof cls);
  if (std::string(cls) == "Static" && isTextStatic(wnd) && !GetPropA(wnd, kTransparentProp)) {
    const LONG_PTR previous =
        SetWindowLongPtrA(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&transparentStaticProc));
    SetPropA(wnd, kTransparentProp, reinterpret_cast<HANDLE>(previous));
  }
  return TRUE;
}

}  // namespace
}  // namespace xb::native

using namespace xb;
using namespace xb::native;

XB_FUNC(WNDBOX) {
  frame(handleArg<HDC>(args, 1), frameRect(args), FramePen::black(), FramePen::black());
  return {};
}

XB_FUNC(WNDBOXIN) {
  sunken(handleArg<HDC>(args, 1), frameRect(args));
  return {};
}

XB_FUNC(WNDBOXRAISED) {
  raised(handleArg<HDC>(args, 1), frameRect(args));
  return {};
}

XB_FUNC(WNDBOX2007) {
  const auto colour = static_cast<COLORREF>(args.ni(6));
  frame(handleArg<HDC>(args, 1), frameRect(args), FramePen(colour), FramePen(colour));
  return {};
}

XB_FUNC(WNDRAISED) {
  const WindowPainter p(handleArg<HWND>(args, 1), handleArg<HDC>(args, 2));
  const RECT& c = p.client();
  raised(p.dc(), {c.left, c.top, c.right - 1, c.bottom - 1});
  return {};
}

XB_FUNC(WNDVRAISED) {
  const WindowPainter p(handleArg<HWND>(args, 1), handleArg<HDC>(args, 2));
  const RECT& c = p.client();
  verticalPair(p.dc(), {c.left, c.top, c.right - 1, c.bottom});
  return {};
}

XB_FUNC(WNDHRAISED) {
  const WindowPainter p(handleArg<HWND>(args, 1), handleArg<HDC>(args, 2));
  const RECT& c = p.client();
  horizontalPair(p.dc(), {c.left, c.top, c.right, c.bottom - 1});
  return {};
}

// METERPAINT(hWnd, hDC, nActual, nTotal, nPercent, cText, lPercentage,
//            nClrPane, nClrText, nClrBar, nClrBText, hFont)
XB_FUNC(METERPAINT) {
  HWND wnd = handleArg<HWND>(args, 1);
  HDC dc = handleArg<HDC>(args, 2);
  // A value outside 0-100 paints and reads as the nearest end.
  const int percent = static_cast<int>(std::clamp<int64_t>(args.ni(5), 0, 100));
  const std::string caption = meterCaption(args.cs(6), args.lg(7), percent);
  HFONT font = handleArg<HFONT>(args, 12);
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  RECT client;
  GetClientRect(wnd, &client);
  SIZE extent{};
  GetTextExtentPoint32A(dc, caption.data(), static_cast<int>(caption.size()), &extent);
  const int x = (client.right - client.left) / 2 - extent.cx / 2;
  const int y = (client.bottom - client.top) / 2 - extent.cy / 2;
  const auto part = [&](const RECT& r, COLORREF back, COLORREF fore) {
    SetBkColor(dc, back);
    SetTextColor(dc, fore);
    ExtTextOutA(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &r, caption.data(), static_cast<UINT>(caption.size()), nullptr);
  };
  const RECT bar{client.left + 1, client.top + 1, percent * (client.right - 1) / 100, client.bottom - 1};
  part(bar, static_cast<COLORREF>(args.ni(10)), static_cast<COLORREF>(args.ni(11)));
  sunken(dc, {client.left, client.top, client.right - 1, client.bottom - 1});
  if (percent < 100)
    part({bar.right + 1, client.top + 1, client.right - 1, client.bottom - 1}, static_cast<COLORREF>(args.ni(8)),
         static_cast<COLORREF>(args.ni(9)));
  if (font) SelectObject(dc, oldFont);
  return 0;
}

// Copies the parent's pixels under hWnd into hDC at (0, 0).
XB_FUNC(PARENTIMAGE) {
  HWND wnd = handleArg<HWND>(args, 1);
  HWND parent = GetParent(wnd);
  RECT r;
  GetWindowRect(wnd, &r);
  MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
  HDC parentDc = GetDCEx(parent, nullptr, DCX_PARENTCLIP);
  BitBlt(handleArg<HDC>(args, 2), 0, 0, r.right - r.left, r.bottom - r.top, parentDc, r.left, r.top, SRCCOPY);
  ReleaseDC(parent, parentDc);
  return {};
}

// Makes every text static of the dialog paint transparently.
XB_FUNC(FIXSAYS) {
  EnumChildWindows(handleArg<HWND>(args, 1), fixSay, 0);
  return {};
}
