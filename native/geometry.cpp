// Reading and changing window positions and sizes, centring, and docking
// bars and panels to the edges of their parent's client area.
#include "native/geometry.h"

#include <cstdint>
#include <cstring>

#include "native/native.h"
#include "runtime/functions.h"

namespace xb::native {

namespace {

// The difference is cast to 16 bits unsigned, so a width of 70000 reads as 4464 and a width of -5
// reads as 65531. Every size helper below goes through these two functions.
int width16(const RECT& r) noexcept { return static_cast<uint16_t>(r.right - r.left); }
int height16(const RECT& r) noexcept { return static_cast<uint16_t>(r.bottom - r.top); }

// The rectangle is in screen coordinates, and it stays all zeros when GetWindowRect fails.
RECT windowRect(HWND hWnd) noexcept {
  RECT r{};
  GetWindowRect(hWnd, &r);
  return r;
}

// Height and width of a docked neighbour (0 when none).
int heightOf(HWND hWnd) noexcept { return hWnd ? height16(windowRect(hWnd)) : 0; }
// A null handle gives 0 without asking the system, so a missing neighbour takes no room.
int widthOf(HWND hWnd) noexcept { return hWnd ? width16(windowRect(hWnd)) : 0; }

// The buffer holds 18 characters and the NUL. The names tested in this file are shorter than that,
// so they must match in full.
bool classIs(HWND hWnd, const char* name) noexcept {
  char cls[19] = {};  // the first 18 characters
  GetClassNameA(hWnd, cls, sizeof cls);
  return std::strcmp(cls, name) == 0;
}

// What the docking functions measure: the parent's client rectangle and
// whether the parent is itself a child (g).
struct Dock {
  // This comes from GetClientRect, so left and top are 0 and client.right equals cw.
  RECT client{};
  int cw = 0, ch = 0, g = 0;
  explicit Dock(HWND hWnd) noexcept {
    HWND parent = GetParent(hWnd);
    GetClientRect(parent, &client);
    cw = client.right - client.left;
    ch = client.bottom - client.top;
    // The docking offsets below subtract g to shift or shorten a window by one pixel when its
    // parent is nested.
    g = GetParent(parent) ? 1 : 0;
  }
};

}  // namespace

// Without a parent the rectangle stays in screen coordinates. MapWindowPoints converts both
// corners because a RECT is two POINTs.
RECT parentRect(HWND hWnd) noexcept {
  RECT r = windowRect(hWnd);
  if (HWND parent = GetParent(hWnd)) MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

int wndWidth(HWND hWnd) noexcept { return width16(windowRect(hWnd)); }
int wndHeight(HWND hWnd) noexcept { return height16(windowRect(hWnd)); }

// Top comes before left here, but MoveWindow takes left (x) first. A width of 0 keeps both the
// current width and the current height, and the height passed in is ignored.
bool moveWindow(HWND hWnd, int top, int left, int width, int height, bool repaint) noexcept {
  if (!IsWindow(hWnd)) return false;
  if (width == 0) {
    width = wndWidth(hWnd);
    height = wndHeight(hWnd);
  }
  return MoveWindow(hWnd, left, top, width, height, repaint) != 0;
}

// Example: a width of 0 and a height of 50 keep the current width and the position in the parent,
// and set the height to 50.
bool wndSetSize(HWND hWnd, int width, int height, bool repaint) noexcept {
  const RECT r = parentRect(hWnd);
  return MoveWindow(hWnd, r.left, r.top, width ? width : width16(r), height ? height : height16(r), repaint) != 0;
}

void setWndWidth(HWND hWnd, int width) noexcept {
  const RECT r = parentRect(hWnd);
  MoveWindow(hWnd, r.left, r.top, width, height16(r), TRUE);
}

void setWndHeight(HWND hWnd, int height) noexcept {
  const RECT r = parentRect(hWnd);
  MoveWindow(hWnd, r.left, r.top, width16(r), height, TRUE);
}

// Example: a reference 1024 wide at left 0 and a window 301 wide give x = 0 + 512 - 150 = 362,
// with both halves rounded down. Both rectangles are in screen coordinates.
void wndCenter(HWND hWnd, HWND hWndRef) noexcept {
  const RECT ref = windowRect(hWndRef && IsWindow(hWndRef) ? hWndRef : GetDesktopWindow());
  const RECT own = windowRect(hWnd);
  const int w = width16(own), h = height16(own);
  const int x = ref.left + width16(ref) / 2 - w / 2;
  const int y = ref.top + height16(ref) / 2 - h / 2;
  MoveWindow(hWnd, x, y, w, h, TRUE);
}

}  // namespace xb::native

using namespace xb;
using namespace xb::native;

XB_FUNC(MOVEWINDOW) {
  return Value(moveWindow(handleArg<HWND>(args, 1), intArg(args, 2), intArg(args, 3), intArg(args, 4), intArg(args, 5), args.lg(6)));
}

// The third argument becomes Y and the fourth X, so callers give the row before the column. The
// second argument is the window to place this one after.
XB_FUNC(SETWINDOWPOS) {
  return Value(SetWindowPos(handleArg<HWND>(args, 1), handleArg<HWND>(args, 2), intArg(args, 4), intArg(args, 3),
                            intArg(args, 5), intArg(args, 6), static_cast<UINT>(args.ni(7))) != 0);
}

XB_FUNC(WNDSETSIZE) { return Value(wndSetSize(handleArg<HWND>(args, 1), intArg(args, 2), intArg(args, 3), args.lg(4))); }

// One argument reads the width. A second argument sets it, keeping the position and height, and
// returns NIL.
XB_FUNC(WNDWIDTH) {
  HWND h = handleArg<HWND>(args, 1);
  if (args.count() < 2) return Value(wndWidth(h));
  setWndWidth(h, intArg(args, 2));
  return Value();
}

XB_FUNC(WNDHEIGHT) {
  HWND h = handleArg<HWND>(args, 1);
  if (args.count() < 2) return Value(wndHeight(h));
  setWndHeight(h, intArg(args, 2));
  return Value();
}

// Unlike the size helpers, the width and height passed back to MoveWindow here are not cut to 16
// bits.
XB_FUNC(WNDTOP) {
  HWND h = handleArg<HWND>(args, 1);
  if (!h) return Value();
  const RECT r = parentRect(h);
  if (args.count() < 2) return Value(r.top);
  MoveWindow(h, r.left, intArg(args, 2), r.right - r.left, r.bottom - r.top, TRUE);
  return Value();
}

XB_FUNC(WNDLEFT) {
  HWND h = handleArg<HWND>(args, 1);
  if (!h) return Value();
  const RECT r = parentRect(h);
  if (args.count() < 2) return Value(r.left);
  MoveWindow(h, intArg(args, 2), r.top, r.right - r.left, r.bottom - r.top, TRUE);
  return Value();
}

// Reading gives the bottom in screen coordinates, not the parent's. Setting also takes the new
// bottom in screen terms: with a screen top of 100, an argument of 300 makes the height 200, and
// the position in the parent stays.
XB_FUNC(WNDBOTTOM) {
  HWND h = handleArg<HWND>(args, 1);
  RECT screen{};
  GetWindowRect(h, &screen);
  if (args.count() < 2) return Value(screen.bottom);
  const RECT r = parentRect(h);
  MoveWindow(h, r.left, r.top, r.right - r.left, intArg(args, 2) - screen.top, TRUE);
  return Value();
}

XB_FUNC(WNDCENTER) {
  wndCenter(handleArg<HWND>(args, 1), handleArg<HWND>(args, 2));
  return Value();
}

// The second argument is the row and the third the column, both in client coordinates. PtInRect
// leaves out the right and bottom edges.
XB_FUNC(ISOVERWND) {
  RECT c{};
  GetClientRect(handleArg<HWND>(args, 1), &c);
  return Value(PtInRect(&c, POINT{intArg(args, 3), intArg(args, 2)}) != 0);
}

// SETMINMAX(pMinMaxInfo, aValues): the lParam of WM_GETMINMAXINFO.
XB_FUNC(SETMINMAX) {
  auto* info = handleArg<MINMAXINFO*>(args, 1);
  ArrayData* v = args[2].asArray();
  if (info && v) {
    POINT* fields[] = {&info->ptMaxSize, &info->ptMaxPosition, &info->ptMinTrackSize, &info->ptMaxTrackSize};
    for (size_t i = 0; i < 8 && i < v->items.size(); ++i) {
      LONG& field = (i % 2 == 0) ? fields[i / 2]->x : fields[i / 2]->y;
      field = static_cast<LONG>(v->items[i].asInt());
    }
  }
  return Value(0);
}

XB_FUNC(WNDADJTOP) {
  HWND h = handleArg<HWND>(args, 1);
  Dock d(h);
  // Rebars and toolbars go to the client corner. Any other window starts one pixel up and left,
  // and the width cw + 2 carries it one pixel past both side edges.
  const bool bar = classIs(h, "ReBarWindow32") || classIs(h, "ToolbarWindow32");
  MoveWindow(h, bar ? 0 : -1, bar ? 0 : -1, d.cw + 2, wndHeight(h), TRUE);
  return Value();
}

XB_FUNC(WNDADJBOTTOM) {
  HWND h = handleArg<HWND>(args, 1);
  Dock d(h);
  const int hh = wndHeight(h);
  // Example: ch 400, height 20 and g 0 give y 381, so the bar ends one pixel below the client
  // area. With g 1 the result is 380, and the bar ends flush.
  MoveWindow(h, -1, d.client.bottom - hh + 1 - d.g, d.cw + 2, hh, TRUE);
  return Value();
}

XB_FUNC(WNDADJLEFT) {
  HWND h = handleArg<HWND>(args, 1);
  Dock d(h);
  const int t = heightOf(handleArg<HWND>(args, 2)), b = heightOf(handleArg<HWND>(args, 3));
  // Arguments 2 and 3 are the top and bottom neighbours. Example: ch 400, bars of 30 and 20 and g
  // 0 give y 28 and a height of 400 + 1 + 1 - 30 - 20 = 352. With g 1 they give y 27 and a height
  // of 351.
  MoveWindow(h, 0, t - d.g - 2, wndWidth(h), d.ch + 1 + (1 - d.g) - t - b, TRUE);
  return Value();
}

XB_FUNC(WNDADJRIGHT) {
  HWND h = handleArg<HWND>(args, 1);
  Dock d(h);
  const int t = heightOf(handleArg<HWND>(args, 2)), b = heightOf(handleArg<HWND>(args, 3));
  const int w = wndWidth(h);
  // The height matches WNDADJLEFT, but y is t - g rather than t - g - 2. With the same numbers
  // this gives y 30 and a height of 352, with the window flush to the right edge.
  MoveWindow(h, d.client.right - w, t - d.g, w, d.ch + 1 + (1 - d.g) - t - b, TRUE);
  return Value();
}

XB_FUNC(WNDADJCLIENT) {
  HWND h = handleArg<HWND>(args, 1);
  Dock d(h);
  HWND top = handleArg<HWND>(args, 2), left = handleArg<HWND>(args, 4);
  // A toolbar on top counts two pixels taller. A left neighbour counts one pixel narrower.
  int t = heightOf(top) + (top && classIs(top, "ToolbarWindow32") ? 2 : 0);
  int b = heightOf(handleArg<HWND>(args, 3));
  int l = left ? widthOf(left) - 1 : 0;
  int r = widthOf(handleArg<HWND>(args, 5));
  const int m = args.lg(6) ? 1 : 0;
  const int margin = intArg(args, 7);
  // With a margin, each side moves in by it with no one-pixel overlaps. Example: cw 600, ch 400, t
  // 30, b 20, l 99 and a margin of 5 give x 104, y 35, width 491 and height 340.
  if (margin > 0) {
    t += margin;
    b += margin;
    l += margin;
    r += margin;
    MoveWindow(h, l, t, d.cw - l - r, d.ch - t - b, TRUE);
  } else if (d.g == 0) {
    const int y = t != 0 ? t - (2 - m) : t - 1;
    const int height = d.ch - t + (t != 0 ? 1 : 0) - b + (t == 0 && m == 0 ? 1 : 0) + 3 - (m == 1 ? 2 : 1);
    MoveWindow(h, l - 1, y, d.cw - l - r + 2, height, TRUE);
  } else {
    MoveWindow(h, l, t != 0 ? t - 2 : 0, d.cw - l - r, d.ch - t + (t != 0 ? 1 : 0) - b + 1, TRUE);
  }
  return Value();
}
