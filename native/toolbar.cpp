// Wrappers around the common-controls toolbar ("ToolbarWindow32"): making
// one, adding buttons, drop-down buttons and separators, changing a
// button's text, enabling a button and placing a drop-down menu under its
// button.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "native/native.h"
#include "runtime/functions.h"

using namespace xb;
using namespace xb::native;

namespace {

// One enabled button of the image number (1-based) and the command id;
// a given text is added to the toolbar's strings and shown on the button.
void addButton(Args& args, BYTE style) {
  HWND bar = handleArg<HWND>(args, 1);
  TBBUTTON button{};
  button.iBitmap = static_cast<int>(args.ni(3)) - 1;
  button.idCommand = static_cast<int>(args.ni(2));
  button.fsState = TBSTATE_ENABLED;
  button.fsStyle = style;
  // Without a text the button has no string (index -1), never another
  // button's first string.
  button.iString = -1;
  if (args[4].isString()) {
    // The strings of TB_ADDSTRING end with an empty one.
    const std::string strings = args.cs(4) + '\0';
    button.iString = SendMessageA(bar, TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>(strings.c_str()));
  }
  SendMessageA(bar, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&button));
}

}  // namespace

// CREATETOOLBAR(hWndParent, nId, nBmpWidth, nBmpHeight): a visible toolbar
// child that draws drop-down arrows; answers its handle (0 on failure).
XB_FUNC(CREATETOOLBAR) {
  HWND bar = CreateWindowExA(0, TOOLBARCLASSNAMEA, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                             handleArg<HWND>(args, 1), reinterpret_cast<HMENU>(static_cast<intptr_t>(args.ni(2))),
                             AppInstance(), nullptr);
  if (!bar) return handleValue(bar);
  SendMessageA(bar, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
  SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  SendMessageA(bar, TB_SETBITMAPSIZE, 0, MAKELPARAM(args.ni(3), args.ni(4)));
  return handleValue(bar);
}

// TBADDBUTTON(hWndBar, nCommand, nImage, cText)
XB_FUNC(TBADDBUTTON) {
  addButton(args, BTNS_BUTTON);
  SendMessageA(handleArg<HWND>(args, 1), TB_AUTOSIZE, 0, 0);
  return {};
}

// TBADDDROPDOWN(hWndBar, nCommand, nImage, cText): a button with a
// drop-down arrow; the toolbar is not sized again.
XB_FUNC(TBADDDROPDOWN) {
  addButton(args, BTNS_DROPDOWN);
  return {};
}

// TBADDSEPARATOR(hWndBar)
XB_FUNC(TBADDSEPARATOR) {
  HWND bar = handleArg<HWND>(args, 1);
  TBBUTTON button{};
  button.fsStyle = BTNS_SEP;
  SendMessageA(bar, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&button));
  SendMessageA(bar, TB_AUTOSIZE, 0, 0);
  return {};
}

// TBSETTEXT(hWndBar, nButton, cText): the text of the button at that
// position (1-based).
XB_FUNC(TBSETTEXT) {
  std::string text = args.cs(3);
  TBBUTTONINFOA info{};
  info.cbSize = sizeof info;
  info.dwMask = TBIF_BYINDEX | TBIF_TEXT;
  info.pszText = text.data();
  return Value(static_cast<int64_t>(SendMessageA(handleArg<HWND>(args, 1), TB_SETBUTTONINFOA,
                                                 static_cast<WPARAM>(args.ni(2) - 1), reinterpret_cast<LPARAM>(&info))));
}

// TBENABLEBUTTON(hWndBar, nCommand, lOnOff)
XB_FUNC(TBENABLEBUTTON) {
  return SendMessageA(handleArg<HWND>(args, 1), TB_ENABLEBUTTON, static_cast<WPARAM>(args.ni(2)),
                      MAKELPARAM(args.lg(3) ? TRUE : FALSE, 0)) != 0;
}

// TBDROPDOWNPOS(hWndBar, pNMToolBar, hWnd): where the menu of a notified
// drop-down button opens, in hWnd's coordinates: {left, bottom, id} of
// the button's rectangle; nil without a notification.
XB_FUNC(TBDROPDOWNPOS) {
  const auto* notify = reinterpret_cast<const NMTOOLBARA*>(static_cast<intptr_t>(args.ni(2)));
  if (!notify) return {};
  HWND bar = handleArg<HWND>(args, 1);
  RECT r{};
  SendMessageA(bar, TB_GETRECT, static_cast<WPARAM>(notify->iItem), reinterpret_cast<LPARAM>(&r));
  MapWindowPoints(bar, handleArg<HWND>(args, 3), reinterpret_cast<POINT*>(&r), 2);
  return Value::array({Value(static_cast<int64_t>(r.left)), Value(static_cast<int64_t>(r.bottom)),
                       Value(static_cast<int64_t>(notify->iItem))});
}
