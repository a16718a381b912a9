// The button bar's native pieces: placing a bar along its parent's edge
// and painting its frame line and gripper.
#include "native/barpaint.h"

#include <windows.h>

#include "native/native.h"
#include "native/themes.h"
#include "runtime/functions.h"

namespace {

// A 1-pixel line from (x1, y1) to (x2, y2), the end point left out.
void line(HDC dc, int x1, int y1, int x2, int y2, int sysColour) {
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(sysColour));
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  SelectObject(dc, old);
  DeleteObject(pen);
}

// A raised 1-pixel frame on the inclusive bounds.
void raised(HDC dc, int left, int top, int right, int bottom) {
  line(dc, left, bottom, left, top, COLOR_BTNHIGHLIGHT);
  line(dc, left, top, right + 1, top, COLOR_BTNHIGHLIGHT);
  line(dc, right, top + 1, right, bottom + 1, COLOR_BTNSHADOW);
  line(dc, left + 1, bottom, right, bottom, COLOR_BTNSHADOW);
}

}  // namespace

using namespace xb;
using namespace xb::native;

// BARADJUST(hWnd, nMode, lMsgBar, nMsgBarHeight): the bar along the top
// (1), left (2), right (3) or bottom (4) edge of its parent, above a
// message bar; other modes leave it where it is.
XB_FUNC(BARADJUST) {
  HWND h = handleArg<HWND>(args, 1);
  HWND parent = h ? GetParent(h) : nullptr;
  if (!parent) return {};
  RECT bar{}, client{};
  GetClientRect(h, &bar);
  GetClientRect(parent, &client);
  const int b = args.lg(3) ? static_cast<int>(args.ni(4)) - 1 : 0;
  const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  switch (args.ni(2)) {
    case 1: SetWindowPos(h, nullptr, -1, -1, client.right + 2, bar.bottom + 2, flags); break;
    case 2: SetWindowPos(h, nullptr, -1, -1, bar.right + 2, client.bottom - b + 1, flags); break;
    case 3:
      SetWindowPos(h, nullptr, client.right - bar.right - 1, -1, bar.right + 2, client.bottom - b + 1, flags);
      break;
    case 4:
      SetWindowPos(h, nullptr, -1, client.bottom - b - bar.bottom - 2, client.right + 2, bar.bottom + 2, flags);
      break;
    default: break;
  }
  return {};
}

// BARPAINT(hWnd, hDC): the shadow line along the top (a raised frame in a
// maximised child window) and the gripper. Without a DC (hDC 0) the bar's
// window DC is taken and released, its origin moved to the client area's
// corner (inside the bar's border), so the drawing lands where it does on a
// client DC.
XB_FUNC(BARPAINT) {
  HWND h = handleArg<HWND>(args, 1);
  if (!h) return {};
  HDC dc = handleArg<HDC>(args, 2);
  const bool own = dc == nullptr;
  POINT previous{};
  if (own) {
    dc = GetWindowDC(h);
    RECT frame{};
    POINT corner{0, 0};
    GetWindowRect(h, &frame);
    ClientToScreen(h, &corner);
    SetViewportOrgEx(dc, corner.x - frame.left, corner.y - frame.top, &previous);
  }
  RECT r{};
  GetClientRect(h, &r);
  HWND parent = GetParent(h);
  if (parent && GetParent(parent) && IsZoomed(parent))
    raised(dc, 0, 0, r.right - 2, r.bottom - 2);
  else
    line(dc, 0, 0, r.right, 0, COLOR_BTNSHADOW);
  const bool horizontal = r.right > r.bottom;
  if (ManifestThemed()) {
    DrawThemedRebarGripper(h, horizontal, dc);
  } else if (horizontal) {
    raised(dc, 4, 2, 6, r.bottom - 3);
    raised(dc, 7, 2, 9, r.bottom - 3);
  } else {
    raised(dc, 2, 2, r.right - 3, 4);
    raised(dc, 2, 5, r.right - 3, 7);
  }
  if (own) {
    SetViewportOrgEx(dc, previous.x, previous.y, nullptr);
    ReleaseDC(h, dc);
  }
  return {};
}
