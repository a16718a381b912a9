// Small utilities around controls: the creation of a control window with
// a creation text, the formatting rectangle of an edit control, the
// drawing position, text justification and the once-only common-controls
// initialisation.
#include "native/ctlutils.h"

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "native/native.h"
#include "runtime/functions.h"

using namespace xb;
using namespace xb::native;

// MGETCREATE(cClass, cText, nStyle, nLeft, nTop, nWidth, nHeight,
//            hWndParent, nId, cCreation, nExStyle): the new window's handle
// (0 on failure); a given creation text is the creation parameter.
XB_FUNC(MGETCREATE) {
  const std::string creation = args.cs(10);
  const void* param = args[10].isString() ? creation.c_str() : nullptr;
  const auto i = [&](size_t pos) { return static_cast<int>(args.ni(pos)); };
  HWND wnd = CreateWindowExA(static_cast<DWORD>(args.ni(11)), textArg(args, 1), textArg(args, 2),
                             static_cast<DWORD>(args.ni(3)), i(4), i(5), i(6), i(7), handleArg<HWND>(args, 8),
                             reinterpret_cast<HMENU>(static_cast<intptr_t>(args.ni(9))), AppInstance(),
                             const_cast<void*>(param));
  return handleValue(wnd);
}

// MOVEGET(hWndEdit): the edit control formats its text in its whole client
// area, without repainting.
XB_FUNC(MOVEGET) {
  HWND edit = handleArg<HWND>(args, 1);
  RECT r{};
  GetClientRect(edit, &r);
  SendMessageA(edit, EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
  return {};
}

// MOVETO(hDC, nX, nY)
XB_FUNC(MOVETO) {
  return MoveToEx(handleArg<HDC>(args, 1), static_cast<int>(args.ni(2)), static_cast<int>(args.ni(3)), nullptr) != 0;
}

// SETTEXTJUSTIFICATION(hDC, nExtra, nBreaks)
XB_FUNC(SETTEXTJUSTIFICATION) {
  return SetTextJustification(handleArg<HDC>(args, 1), static_cast<int>(args.ni(2)), static_cast<int>(args.ni(3))) !=
         0;
}

// INITCOMMONCONTROLS(): registers the common-control classes on the first
// call only.
XB_FUNC(INITCOMMONCONTROLS) {
  static const bool done = [] {
    InitCommonControls();
    return true;
  }();
  (void)done;
  return {};
}
