// The native side of help: the application's help file and topic, the
// message-filter hook that turns F1 pressed in an open menu into the
// library's menu-help message, and the calls into WinHelp and HTML Help
// ("hhctrl.ocx", loaded from the system folder on first use).
#include "native/help.h"

#include <windows.h>

#include <cstdint>
#include <string>

#include "native/libmessages.h"
#include "native/native.h"
#include "runtime/functions.h"

namespace xb::native {

namespace {

struct HelpState {
  std::string file;   // at most 49 characters
  std::string topic;  // at most 99 characters
  HHOOK hook = nullptr;
  HMODULE hhctrl = nullptr;
  bool hhctrlTried = false;
  using HtmlHelpFn = HWND(WINAPI*)(HWND, LPCSTR, UINT, DWORD_PTR);
  HtmlHelpFn htmlHelp = nullptr;
};

HelpState& help() {
  static HelpState s;
  return s;
}

// F1 in a menu: Windows keeps it from the window, so the active window is
// told with the menu-help message. The key still goes on to the menu.
LRESULT CALLBACK menuF1Hook(int code, WPARAM wParam, LPARAM lParam) {
  const auto* msg = reinterpret_cast<const MSG*>(lParam);
  if (code == MSGF_MENU && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_F1)
    PostMessageA(GetActiveWindow(), WM_QX_MENUHELP, 0, 0);
  return CallNextHookEx(help().hook, code, wParam, lParam);
}

// HtmlHelpA of the system's "hhctrl.ocx"; null when either is missing.
HelpState::HtmlHelpFn htmlHelp() {
  HelpState& s = help();
  if (!s.hhctrlTried) {
    s.hhctrlTried = true;
    char folder[MAX_PATH] = {};
    const UINT n = GetSystemDirectoryA(folder, MAX_PATH);
    if (n > 0 && n < MAX_PATH) {
      s.hhctrl = LoadLibraryA((std::string(folder) + "\\hhctrl.ocx").c_str());
      if (s.hhctrl)
        s.htmlHelp = reinterpret_cast<HelpState::HtmlHelpFn>(
            reinterpret_cast<void*>(GetProcAddress(s.hhctrl, "HtmlHelpA")));
    }
  }
  return s.htmlHelp;
}

// The HTML Help records, with ANSI texts.
struct HhPopup {
  int cbStruct;
  HINSTANCE hinst;
  UINT idString;
  const char* pszText;
  POINT pt;
  COLORREF clrForeground;
  COLORREF clrBackground;
  RECT rcMargins;
  const char* pszFont;
};
struct HhFtsQuery {
  int cbStruct;
  BOOL fUniCodeStrings;
  const char* pszSearchQuery;
  LONG iProximity;
  BOOL fStemmedSearch;
  BOOL fTitleOnly;
  BOOL fExecute;
  const char* pszWindow;
};
constexpr UINT kHhDisplaySearch = 3;
constexpr UINT kHhDisplayTextPopup = 14;

}  // namespace

// SETHELPFILE(cFile): names the help file; the first call installs the
// menu F1 hook.
XB_FUNC(SETHELPFILE) {
  if (args.count() == 0 || args.isNil(1)) return Value();
  HelpState& s = help();
  s.file = args.cs(1).substr(0, 49);
  if (!s.hook) s.hook = SetWindowsHookExA(WH_MSGFILTER, &menuF1Hook, AppInstance(), GetCurrentThreadId());
  return Value();
}

XB_FUNC(GETHELPFILE) { return Value(help().file); }
XB_FUNC(GETHELPTOPIC) { return Value(help().topic); }

XB_FUNC(SETHELPTOPIC) {
  help().topic = args[1].isString() ? args.cs(1).substr(0, 99) : std::string();
  return Value();
}

// HELPCTRLHWND(pHelpInfo): the control of a WM_HELP's HELPINFO record.
XB_FUNC(HELPCTRLHWND) {
  const auto* info = reinterpret_cast<const HELPINFO*>(static_cast<intptr_t>(args.ni(1)));
  return info ? handleValue(info->hItemHandle) : Value(0);
}

// HELPSETPOS(nX, nY, nWidth, nHeight, lMaximized): WinHelp's main window.
XB_FUNC(HELPSETPOS) {
  const HelpState& s = help();
  if (s.file.empty()) return Value();
  HELPWININFOA info{};
  info.wStructSize = 28;
  info.x = intArg(args, 1);
  info.y = intArg(args, 2);
  info.dx = intArg(args, 3);
  info.dy = intArg(args, 4);
  info.wMax = args.lg(5) ? 1 : 0;
  WinHelpA(GetActiveWindow(), s.file.c_str(), HELP_SETWINPOS, reinterpret_cast<ULONG_PTR>(&info));
  return Value();
}

XB_FUNC(HELPHOOKOFF) {
  HelpState& s = help();
  if (s.hook) UnhookWindowsHookEx(s.hook);
  s.hook = nullptr;
  return Value();
}

// SPWINHELP(hWnd, cFile, nCmd, nData), SPWINHELPC(hWnd, cFile, nCmd, cData).
XB_FUNC(SPWINHELP) {
  return Value(WinHelpA(handleArg<HWND>(args, 1), textArg(args, 2), static_cast<UINT>(args.ni(3)),
                        static_cast<ULONG_PTR>(args.ni(4))) != FALSE);
}
XB_FUNC(SPWINHELPC) {
  return Value(WinHelpA(handleArg<HWND>(args, 1), textArg(args, 2), static_cast<UINT>(args.ni(3)),
                        reinterpret_cast<ULONG_PTR>(args.cs(4).c_str())) != FALSE);
}

// HTML_HELP(hWnd, cFile, nCmd, xData): data a text, a number or 0.
XB_FUNC(HTML_HELP) {
  if (auto fn = htmlHelp()) {
    const Value& data = args[4];
    const DWORD_PTR d = data.isString()   ? reinterpret_cast<DWORD_PTR>(data.asString().c_str())
                        : data.isNumber() ? static_cast<DWORD_PTR>(data.asInt())
                                          : 0;
    fn(handleArg<HWND>(args, 1), textArg(args, 2), static_cast<UINT>(args.ni(3)), d);
  }
  return Value();
}

// HTMLPOP(hWnd, cFile, nCmd, xTopic, nRow, nCol, nBack, nFore): a text
// pop-up; a numeric topic is a string id of cFile, a text the pop-up text.
XB_FUNC(HTMLPOP) {
  auto fn = htmlHelp();
  if (!fn) return Value();
  HhPopup popup{};
  popup.cbStruct = sizeof popup;
  const Value& topic = args[4];
  const char* file = nullptr;
  if (topic.isNumber()) {
    popup.idString = static_cast<UINT>(topic.asInt());
    file = textArg(args, 2);
  } else if (topic.isString()) {
    popup.pszText = topic.asString().c_str();
  }
  if (args.count() >= 6) {
    popup.pt = {intArg(args, 6), intArg(args, 5)};
  } else {
    GetCursorPos(&popup.pt);
    popup.pt.y -= 20;
  }
  popup.clrBackground = args[7].isNumber() ? static_cast<COLORREF>(args.ni(7)) : static_cast<COLORREF>(-1);
  popup.clrForeground = args[8].isNumber() ? static_cast<COLORREF>(args.ni(8)) : static_cast<COLORREF>(-1);
  popup.rcMargins = {-1, -1, -1, -1};
  popup.pszFont = "Tahoma, 8, , ";
  fn(handleArg<HWND>(args, 1), file, kHhDisplayTextPopup, reinterpret_cast<DWORD_PTR>(&popup));
  return Value();
}

// HTMLSEARCH(hWnd, cFile, nCmd, cQuery): the full-text search with a query.
XB_FUNC(HTMLSEARCH) {
  auto fn = htmlHelp();
  if (!fn) return Value();
  const std::string query = args.cs(4);
  HhFtsQuery q{};
  q.cbStruct = sizeof q;
  q.pszSearchQuery = query.c_str();
  q.fExecute = TRUE;
  q.pszWindow = "";
  fn(handleArg<HWND>(args, 1), textArg(args, 2), kHhDisplaySearch, reinterpret_cast<DWORD_PTR>(&q));
  return Value();
}

XB_FUNC(FREEHTMLDLL) {
  HelpState& s = help();
  if (s.hhctrl) FreeLibrary(s.hhctrl);
  s.hhctrl = nullptr;
  s.htmlHelp = nullptr;
  s.hhctrlTried = false;
  return Value();
}

}  // namespace xb::native
