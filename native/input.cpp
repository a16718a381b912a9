// Keyboard state, the text caret, mouse capture and mouse tracking.
#include "native/input.h"

#include <windows.h>

#include "native/native.h"
#include "runtime/functions.h"

using namespace xb;
using namespace xb::native;

namespace {

int virtualKey(const Args& args) noexcept { return static_cast<int>(args.ni(1)); }

}  // namespace

XB_FUNC(GETKEYSTATE) { return Value((GetKeyState(virtualKey(args)) & 0x8000) != 0); }

XB_FUNC(GETKEYTOGGLE) { return Value(GetKeyState(virtualKey(args)) != 0); }

XB_FUNC(KEYTOGGLE) {
  const int key = virtualKey(args);
  BYTE state[256];
  if (key >= 0 && key < 256 && GetKeyboardState(state)) {
    state[key] ^= 1;
    SetKeyboardState(state);
  }
  return Value();
}

XB_FUNC(CREATECARET) {
  CreateCaret(handleArg<HWND>(args, 1), handleArg<HBITMAP>(args, 2), static_cast<int>(args.ni(3)),
              static_cast<int>(args.ni(4)));
  return Value();
}

XB_FUNC(DESTROYCARET) {
  DestroyCaret();
  return Value();
}

XB_FUNC(SHOWCARET) {
  ShowCaret(handleArg<HWND>(args, 1));
  return Value();
}

XB_FUNC(HIDECARET) {
  HideCaret(handleArg<HWND>(args, 1));
  return Value();
}

XB_FUNC(SETCARETPOS) {
  SetCaretPos(static_cast<int>(args.ni(1)), static_cast<int>(args.ni(2)));
  return Value();
}

XB_FUNC(SETCAPTURE) { return handleValue(SetCapture(handleArg<HWND>(args, 1))); }

XB_FUNC(GETCAPTURE) { return handleValue(GetCapture()); }

XB_FUNC(RELEASECAPTURE) {
  ReleaseCapture();
  return Value();
}

// TRACKMOUSEEVENT(hWnd, nFlags): asks for WM_MOUSELEAVE or WM_MOUSEHOVER,
// through the function looked up in user32 on each call. The record goes
// with its real size, which the system checks.
XB_FUNC(TRACKMOUSEEVENT) {
  using Track = BOOL(WINAPI*)(LPTRACKMOUSEEVENT);
  HMODULE user32 = LoadLibraryExA("user32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!user32) return Value(false);
  bool done = false;
  if (auto track = reinterpret_cast<Track>(reinterpret_cast<void*>(GetProcAddress(user32, "TrackMouseEvent")))) {
    TRACKMOUSEEVENT t{sizeof(TRACKMOUSEEVENT), static_cast<DWORD>(args.ni(2)), handleArg<HWND>(args, 1), 0};
    done = track(&t) != 0;
  }
  FreeLibrary(user32);
  return Value(done);
}
