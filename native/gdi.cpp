// Device contexts and their mapping, double-buffered painting, saved screen
// areas, lines and shapes, rectangles and frames, invalidation and text
// output.
//
// Argument orders are each function's own: TEXTOUT, EXTTEXTOUT, RECTANGLE,
// PIE, DRAWFOCUSRECT and FRAMEDOT take the row (y) before the column (x);
// LINETO, ARC, CHORD, ELLIPSE, ROUNDRECT, SETPIXEL, GETPIXEL and FLOODFILL
// take x before y. Rectangles travel as {nTop, nLeft, nBottom, nRight}.
#include "native/gdi.h"

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include "native/arrays.h"
#include "native/memdc.h"
#include "native/native.h"
#include "runtime/functions.h"

namespace xb::native {
namespace {

RECT rectFrom(const Value& a) {
  return {static_cast<LONG>(itemInt(a, 2)), static_cast<LONG>(itemInt(a, 1)), static_cast<LONG>(itemInt(a, 4)),
          static_cast<LONG>(itemInt(a, 3))};
}

Value rectValue(const RECT& r) { return Value::array({r.top, r.left, r.bottom, r.right}); }

// The rectangle of four arguments from `pos` on, in the order top, left,
// bottom, right.
RECT rectFromArgs(const Args& a, size_t pos) { return {intArg(a, pos + 1), intArg(a, pos), intArg(a, pos + 3), intArg(a, pos + 2)}; }

const char* textOrNull(const Value& v) { return v.isString() ? v.asString().c_str() : nullptr; }

// A DEVMODE record passed as a string, when the string holds the whole
// record it describes; otherwise none.
const DEVMODEA* devModeFrom(const Value& v) {
  if (!v.isString()) return nullptr;
  const std::string& s = v.asString();
  if (s.size() < offsetof(DEVMODEA, dmFields)) return nullptr;
  const auto* dm = reinterpret_cast<const DEVMODEA*>(s.data());
  if (size_t(dm->dmSize) + dm->dmDriverExtra > s.size()) return nullptr;
  return dm;
}

SIZE clientSize(HWND wnd) {
  RECT r{};
  GetClientRect(wnd, &r);
  return {r.right - r.left, r.bottom - r.top};
}

// The device context and area of QXSAVESCREEN and QXRESTSCREEN: a window's
// own window DC (its area defaults to the whole window) or the DC given,
// and the area of four numbers from `pos` when they are given.
struct ScreenArea {
  HWND wnd = nullptr;
  HDC dc = nullptr;
  RECT area{};  // inclusive corners
  ScreenArea(const Args& a, size_t pos) {
    HANDLE h = handleArg(a, 1);
    if (IsWindow(static_cast<HWND>(h))) {
      wnd = static_cast<HWND>(h);
      dc = GetWindowDC(wnd);
    } else {
      dc = static_cast<HDC>(h);
    }
    if (a[pos].isNumber()) {
      area = rectFromArgs(a, pos);
    } else {
      RECT w{};
      GetWindowRect(static_cast<HWND>(h), &w);
      // The window DC starts at the window's own top-left corner.
      area = {0, 0, w.right - w.left, w.bottom - w.top};
    }
  }
  ~ScreenArea() {
    if (wnd) ReleaseDC(wnd, dc);
  }
  int width() const { return area.right - area.left + 1; }
  int height() const { return area.bottom - area.top + 1; }
};

}  // namespace
}  // namespace xb::native

using namespace xb;
using namespace xb::native;

// Device contexts and mapping.

XB_FUNC(GETDC) { return handleValue(GetDC(handleArg<HWND>(args, 1))); }
XB_FUNC(RELEASEDC) { return ReleaseDC(handleArg<HWND>(args, 1), handleArg<HDC>(args, 2)) != 0; }
XB_FUNC(GETWINDOWDC) { return handleValue(GetWindowDC(handleArg<HWND>(args, 1))); }

XB_FUNC(CREATEDC) {
  return handleValue(CreateDCA(textOrNull(args[1]), textOrNull(args[2]), textOrNull(args[3]), devModeFrom(args[4])));
}

XB_FUNC(CREATECOMPATIBLEDC) { return handleValue(CreateCompatibleDC(handleArg<HDC>(args, 1))); }
XB_FUNC(DELETEDC) { return DeleteDC(handleArg<HDC>(args, 1)) != 0; }
XB_FUNC(SAVEDC) { return SaveDC(handleArg<HDC>(args, 1)); }
XB_FUNC(RESTOREDC) { return RestoreDC(handleArg<HDC>(args, 1), -1) != 0; }
XB_FUNC(SELECTOBJECT) { return handleValue(SelectObject(handleArg<HDC>(args, 1), handleArg<HGDIOBJ>(args, 2))); }
XB_FUNC(SETMAPMODE) { return SetMapMode(handleArg<HDC>(args, 1), intArg(args, 2)); }

XB_FUNC(SETWINDOWEXT) {
  SIZE old{};
  SetWindowExtEx(handleArg<HDC>(args, 1), intArg(args, 2), intArg(args, 3), &old);
  return Value::array({old.cx, old.cy});
}

XB_FUNC(SETVIEWPORTEXT) {
  SIZE old{};
  SetViewportExtEx(handleArg<HDC>(args, 1), intArg(args, 2), intArg(args, 3), &old);
  return Value::array({old.cx, old.cy});
}

XB_FUNC(SETVIEWORG) {
  POINT old{};
  SetViewportOrgEx(handleArg<HDC>(args, 1), intArg(args, 2), intArg(args, 3), &old);
  return Value::array({old.x, old.y});
}

// Double-buffered painting: the window paints into a memory DC of its
// client size, and QXDISPEND copies it onto the real DC.
XB_FUNC(QXDISPBEGIN) {
  HWND wnd = handleArg<HWND>(args, 1);
  HDC dc = handleArg<HDC>(args, 2);
  const SIZE size = clientSize(wnd);
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bmp = CreateCompatibleBitmap(dc, size.cx, size.cy);
  HGDIOBJ old = SelectObject(mem, bmp);
  return Value::array({handleValue(wnd), handleValue(dc), handleValue(mem), handleValue(bmp), handleValue(old)});
}

XB_FUNC(QXDISPEND) {
  const Value& disp = args[1];
  const auto at = [&](size_t i) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(itemInt(disp, i))); };
  HDC dc = static_cast<HDC>(at(2));
  HDC mem = static_cast<HDC>(at(3));
  const SIZE size = clientSize(static_cast<HWND>(at(1)));
  BitBlt(dc, 0, 0, size.cx, size.cy, mem, 0, 0, SRCCOPY);
  SelectObject(mem, at(5));
  DeleteObject(at(4));
  DeleteDC(mem);
  return handleValue(dc);
}

// A copy of a screen area, both corners included; the caller deletes it.
XB_FUNC(QXSAVESCREEN) {
  const ScreenArea s(args, 2);
  HBITMAP bmp = CreateCompatibleBitmap(s.dc, s.width(), s.height());
  HDC mem = CreateCompatibleDC(s.dc);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, s.width(), s.height(), s.dc, s.area.left, s.area.top, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
  return handleValue(bmp);
}

XB_FUNC(QXRESTSCREEN) {
  const ScreenArea s(args, 3);
  HDC mem = CreateCompatibleDC(s.dc);
  HGDIOBJ old = SelectObject(mem, handleArg<HBITMAP>(args, 2));
  BitBlt(s.dc, s.area.left, s.area.top, s.width(), s.height(), mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
  return {};
}

// Lines and shapes.

XB_FUNC(LINETO) {
  HDC dc = handleArg<HDC>(args, 1);
  SelectedObject pen(dc, handleArg<HPEN>(args, 4));
  return LineTo(dc, intArg(args, 2), intArg(args, 3)) != 0;
}

XB_FUNC(ARC) {
  HDC dc = handleArg<HDC>(args, 1);
  SelectedObject pen(dc, handleArg<HPEN>(args, 10));
  return Arc(dc, intArg(args, 2), intArg(args, 3), intArg(args, 4), intArg(args, 5), intArg(args, 6), intArg(args, 7), intArg(args, 8),
             intArg(args, 9)) != 0;
}

XB_FUNC(CHORD) {
  HDC dc = handleArg<HDC>(args, 1);
  SelectedObject pen(dc, handleArg<HPEN>(args, 10));
  return Chord(dc, intArg(args, 2), intArg(args, 3), intArg(args, 4), intArg(args, 5), intArg(args, 6), intArg(args, 7), intArg(args, 8),
               intArg(args, 9)) != 0;
}

XB_FUNC(ELLIPSE) {
  HDC dc = handleArg<HDC>(args, 1);
  SelectedObject pen(dc, handleArg<HPEN>(args, 6));
  return Ellipse(dc, intArg(args, 2), intArg(args, 3), intArg(args, 4), intArg(args, 5)) != 0;
}

XB_FUNC(ROUNDRECT) {
  HDC dc = handleArg<HDC>(args, 1);
  SelectedObject pen(dc, handleArg<HPEN>(args, 8));
  return RoundRect(dc, intArg(args, 2), intArg(args, 3), intArg(args, 4), intArg(args, 5), intArg(args, 6), intArg(args, 7)) != 0;
}

XB_FUNC(RECTANGLE) {
  HDC dc = handleArg<HDC>(args, 1);
  SelectedObject pen(dc, handleArg<HPEN>(args, 6));
  return Rectangle(dc, intArg(args, 3), intArg(args, 2), intArg(args, 5), intArg(args, 4)) != 0;
}

XB_FUNC(PIE) {
  HDC dc = handleArg<HDC>(args, 1);
  SelectedObject pen(dc, handleArg<HPEN>(args, 10));
  return Pie(dc, intArg(args, 3), intArg(args, 2), intArg(args, 5), intArg(args, 4), intArg(args, 7), intArg(args, 6), intArg(args, 9),
             intArg(args, 8)) != 0;
}

// Any number of polygons, each an array of points {nX, nY}.
XB_FUNC(POLYPOLYGON) {
  std::vector<POINT> points;
  std::vector<INT> counts;
  for (size_t i = 2; i <= args.count(); ++i) {
    const ArrayData* polygon = args[i].asArray();
    const size_t n = polygon ? polygon->items.size() : 0;
    for (size_t p = 1; p <= n; ++p) {
      const Value& point = polygon->items[p - 1];
      points.push_back({static_cast<LONG>(itemInt(point, 1)), static_cast<LONG>(itemInt(point, 2))});
    }
    counts.push_back(static_cast<INT>(n));
  }
  return PolyPolygon(handleArg<HDC>(args, 1), points.data(), counts.data(), static_cast<int>(counts.size())) != 0;
}

// Fills up to the border colour with the DC's brush, or with a solid brush
// of the fifth argument's colour when exactly five arguments are given.
XB_FUNC(FLOODFILL) {
  HDC dc = handleArg<HDC>(args, 1);
  HBRUSH fill = args.count() == 5 ? CreateSolidBrush(static_cast<COLORREF>(args.ni(5))) : nullptr;
  HGDIOBJ old = fill ? SelectObject(dc, fill) : nullptr;
  const bool done = FloodFill(dc, intArg(args, 2), intArg(args, 3), static_cast<COLORREF>(args.ni(4))) != 0;
  if (fill) {
    SelectObject(dc, old);
    DeleteObject(fill);
  }
  return done;
}

XB_FUNC(SETPIXEL) {
  return static_cast<int64_t>(
      SetPixel(handleArg<HDC>(args, 1), intArg(args, 2), intArg(args, 3), static_cast<COLORREF>(args.ni(4))));
}

XB_FUNC(GETPIXEL) { return static_cast<int64_t>(GetPixel(handleArg<HDC>(args, 1), intArg(args, 2), intArg(args, 3))); }

// Rectangles, frames and invalidation.

XB_FUNC(FILLRECT) {
  if (HBRUSH brush = handleArg<HBRUSH>(args, 3)) {
    const RECT r = rectFrom(args[2]);
    FillRect(handleArg<HDC>(args, 1), &r, brush);
  }
  return {};
}

XB_FUNC(INVERTRECT) {
  const RECT r = rectFrom(args[2]);
  InvertRect(handleArg<HDC>(args, 1), &r);
  return {};
}

XB_FUNC(DRAWFOCUSRECT) {
  const RECT r = rectFromArgs(args, 2);
  DrawFocusRect(handleArg<HDC>(args, 1), &r);
  return {};
}

// A one-pixel dotted frame around the rectangle, both corners included,
// drawn with an 8 x 8 checkerboard brush aligned to the DC's origin.
XB_FUNC(FRAMEDOT) {
  static const WORD checkerboard[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
  HDC dc = handleArg<HDC>(args, 1);
  HBITMAP bmp = CreateBitmap(8, 8, 1, 1, checkerboard);
  HBRUSH brush = CreatePatternBrush(bmp);
  UnrealizeObject(brush);
  RECT r = rectFromArgs(args, 2);
  ++r.right;
  ++r.bottom;
  FrameRect(dc, &r, brush);
  DeleteObject(brush);
  DeleteObject(bmp);
  return {};
}

XB_FUNC(GETCLIENTRECT) {
  RECT r{};
  if (HWND wnd = handleArg<HWND>(args, 1)) GetClientRect(wnd, &r);
  return rectValue(r);
}

XB_FUNC(GETWNDRECT) {
  RECT r{};
  GetWindowRect(handleArg<HWND>(args, 1), &r);
  return rectValue(r);
}

// The window rectangle in its parent's client coordinates.
XB_FUNC(GETCOORS) {
  RECT r{};
  if (HWND wnd = handleArg<HWND>(args, 1)) {
    GetWindowRect(wnd, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(wnd), reinterpret_cast<POINT*>(&r), 2);
  }
  return rectValue(r);
}

XB_FUNC(INVALIDATERECT) {
  HWND wnd = handleArg<HWND>(args, 1);
  if (!wnd) return {};
  bool erase = true;
  if (args[2].isLogical()) erase = args[2].asLogical();
  if (args[3].isLogical()) erase = args[3].asLogical();
  if (args[2].isArray()) {
    const RECT r = rectFrom(args[2]);
    InvalidateRect(wnd, &r, erase);
  } else {
    InvalidateRect(wnd, nullptr, erase);
  }
  return {};
}

// Text.

XB_FUNC(TEXTOUT) {
  const std::string& text = args.cs(4);
  return TextOutA(handleArg<HDC>(args, 1), intArg(args, 3), intArg(args, 2), text.data(), static_cast<int>(text.size())) != 0;
}

XB_FUNC(EXTTEXTOUT) {
  const RECT r = rectFrom(args[4]);
  const std::string& text = args.cs(5);
  const UINT options = args.count() < 6 ? ETO_OPAQUE | ETO_CLIPPED : static_cast<UINT>(args.ni(6));
  return ExtTextOutA(handleArg<HDC>(args, 1), intArg(args, 3), intArg(args, 2), options, &r, text.data(),
                     static_cast<UINT>(text.size()), nullptr) != 0;
}

namespace {
constexpr UINT kDefaultTextFormat = DT_SINGLELINE | DT_NOCLIP;

RECT textRect(const Args& a) { return a.count() < 3 ? RECT{0, 0, 0, 14} : rectFrom(a[3]); }
UINT textFormat(const Args& a) { return a.count() < 4 ? kDefaultTextFormat : static_cast<UINT>(a.ni(4)); }
}  // namespace

XB_FUNC(DRAWTEXT) {
  if (args.count() < 2) return 0;
  RECT r = textRect(args);
  return DrawTextA(handleArg<HDC>(args, 1), args.cs(2).c_str(), -1, &r, textFormat(args));
}

// Works on a copy with room to spare, so that a format which shortens the
// text with an ellipsis can write into it.
XB_FUNC(DRAWTEXTEX) {
  if (args.count() < 2) return 0;
  RECT r = textRect(args);
  std::string copy = args.cs(2).c_str();
  copy.append(5, '\0');
  return DrawTextExA(handleArg<HDC>(args, 1), copy.data(), -1, &r, textFormat(args), nullptr);
}

XB_FUNC(SETTEXTALIGN) {
  return static_cast<int64_t>(SetTextAlign(handleArg<HDC>(args, 1), static_cast<UINT>(args.ni(2))));
}
XB_FUNC(GETTEXTALIGN) { return static_cast<int64_t>(GetTextAlign(handleArg<HDC>(args, 1))); }
XB_FUNC(SETTEXTCOLOR) {
  return static_cast<int64_t>(SetTextColor(handleArg<HDC>(args, 1), static_cast<COLORREF>(args.ni(2))));
}
XB_FUNC(SETBKCOLOR) {
  return static_cast<int64_t>(SetBkColor(handleArg<HDC>(args, 1), static_cast<COLORREF>(args.ni(2))));
}
XB_FUNC(SETBKMODE) { return SetBkMode(handleArg<HDC>(args, 1), intArg(args, 2)); }
XB_FUNC(GETTEXTCOLOR) { return static_cast<int64_t>(GetTextColor(handleArg<HDC>(args, 1))); }
XB_FUNC(GETBKCOLOR) { return static_cast<int64_t>(GetBkColor(handleArg<HDC>(args, 1))); }
