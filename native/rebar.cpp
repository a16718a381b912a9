// The common-controls rebar ("ReBarWindow32"): its bar information, bands
// holding child windows, and the registration of common-control classes.
#include "native/rebar.h"

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "native/native.h"
#include "runtime/functions.h"

using namespace xb;
using namespace xb::native;

// SETREBARINFO(hWnd): bar information without an image list.
XB_FUNC(SETREBARINFO) {
  REBARINFO info{};
  info.cbSize = sizeof info;
  SendMessageA(handleArg<HWND>(args, 1), RB_SETBARINFO, 0, reinterpret_cast<LPARAM>(&info));
  return Value();
}

// RBINSERTBAND(hWnd, hChild, cText): a band at the end holding the child
// window, at least the child's current size, as wide as the child.
XB_FUNC(RBINSERTBAND) {
  HWND child = handleArg<HWND>(args, 2);
  std::string text = args.cs(3);
  RECT r{};
  GetWindowRect(child, &r);
  REBARBANDINFOA band{};
  band.cbSize = sizeof band;
  band.fMask = RBBIM_STYLE | RBBIM_TEXT | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE;
  band.fStyle = RBBS_CHILDEDGE;
  band.lpText = text.data();
  band.hwndChild = child;
  band.cxMinChild = static_cast<UINT>(r.right - r.left);
  band.cyMinChild = static_cast<UINT>(r.bottom - r.top);
  band.cx = static_cast<UINT>(r.right - r.left);
  SendMessageA(handleArg<HWND>(args, 1), RB_INSERTBANDA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&band));
  return Value();
}

// INITCOMMONCONTROLSEX(nClasses): registers those common-control classes.
XB_FUNC(INITCOMMONCONTROLSEX) {
  INITCOMMONCONTROLSEX icc{};
  icc.dwSize = sizeof icc;
  icc.dwICC = static_cast<DWORD>(args.ni(1));
  return Value(InitCommonControlsEx(&icc) != FALSE);
}
