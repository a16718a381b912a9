// The tooltip control that windows and controls show for their tip text.
#include "native/tooltips.h"

#include <windows.h>
#include <commctrl.h>
#include <versionhelpers.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "native/native.h"
#include "runtime/functions.h"

using namespace xb;
using namespace xb::native;

// CREATETOOLTIP(hWndOwner, cText, lBalloon): a tooltip for the owner's
// whole client area, shown while the mouse rests there; texts wider than
// 120 pixels wrap. Answers the tooltip's handle (0 when it cannot be made);
// the caller destroys it.
XB_FUNC(CREATETOOLTIP) {
  static const bool classesReady = [] {
    INITCOMMONCONTROLSEX icc{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    return InitCommonControlsEx(&icc) != FALSE;
  }();
  (void)classesReady;
  HWND owner = handleArg<HWND>(args, 1);
  DWORD style = WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX;
  if (args.lg(3)) style |= TTS_BALLOON;
  HWND tip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, owner, nullptr, AppInstance(), nullptr);
  if (!tip) return handleValue(tip);
  if (IsWindowsXPOrGreater())
    SetClassLongPtrA(tip, GCL_STYLE, GetClassLongPtrA(tip, GCL_STYLE) | CS_DROPSHADOW);
  // The record size that every version of the control accepts.
  TOOLINFOA tool{};
  tool.cbSize = TTTOOLINFOA_V2_SIZE;
  tool.uFlags = TTF_SUBCLASS | TTF_TRANSPARENT;
  tool.hwnd = owner;
  tool.uId = 0;
  GetClientRect(owner, &tool.rect);
  tool.hinst = AppInstance();
  std::string text = args.cs(2);
  tool.lpszText = text.data();
  SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  SendMessageA(tip, TTM_ACTIVATE, TRUE, 0);
  SendMessageA(tip, TTM_SETMAXTIPWIDTH, 0, 120);
  return handleValue(tip);
}

// SETTOOLTIPTEXT(pNMTTDispInfo, cText): answers a tooltip's text request
// (TTN_GETDISPINFOW) with the text in the notification's own buffer, cut to
// what the buffer holds; the text pointer, instance and flags are cleared.
XB_FUNC(SETTOOLTIPTEXT) {
  auto* info = reinterpret_cast<NMTTDISPINFOW*>(static_cast<intptr_t>(args.ni(1)));
  if (!info) return {};
  const std::string& text = args.cs(2);
  std::wstring wide(text.size(), L'\0');
  const int n = text.empty() ? 0
                             : MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                                   static_cast<int>(wide.size()));
  wide.resize(static_cast<size_t>(n > 0 ? n : 0));
  const size_t kept = std::min(wide.size(), std::size(info->szText) - 1);
  std::copy_n(wide.data(), kept, info->szText);
  info->szText[kept] = L'\0';
  info->lpszText = nullptr;
  info->hinst = nullptr;
  info->uFlags = 0;
  return {};
}
