// Thin wrappers over the Windows window manager: creation and classes,
// text, state and relations, messages and timers, points and the MDI
// helpers.
#include "native/wndfuncs.h"

#include <cstdint>
#include <string>

#include "native/loop.h"
#include "native/native.h"
#include "runtime/functions.h"

namespace xb::native {

// The buffer is the reported length plus one for the terminator. It is then cut to the count
// actually copied, which can be shorter. An invalid window or empty text gives "".
std::string windowText(HWND hWnd) {
  if (!IsWindow(hWnd)) return {};
  const int length = GetWindowTextLengthA(hWnd);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const int got = GetWindowTextA(hWnd, text.data(), length + 1);
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text;
}

// A string passes as the address of its own characters, which stay owned by the value. Anything
// else passes as its integer.
LPARAM messageParam(const Value& v) noexcept {
  if (v.isString()) return reinterpret_cast<LPARAM>(v.asString().c_str());
  return static_cast<LPARAM>(v.asInt());
}

namespace {

// The menu or class name of a class record: "" for a number or none.
Value resourceName(LPCSTR name) { return Value(name && !IS_INTRESOURCE(name) ? std::string(name) : std::string()); }

// The window procedure that GETFRAMEPROC hands out: an MDI frame's previous
// procedure, passing every message to DefFrameProc with the frame's first
// child window as the MDI client.
LRESULT CALLBACK FrameProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefFrameProcA(hWnd, GetWindow(hWnd, GW_CHILD), msg, wParam, lParam);
}

// Converts a {nRow, nCol} point in place and answers a copy of it.
template <class Convert>
Value convertPoint(const Args& args, Convert convert) {
  // The point is {row, column}, that is {y, x}: item 2 is x and item 1 is y, and a missing array
  // or item reads 0. For example, {10, 20} becomes POINT{20, 10}.
  ArrayData* pt = args[2].asArray();
  POINT p{pt && pt->items.size() > 1 ? static_cast<LONG>(pt->items[1].asInt()) : 0,
          pt && !pt->items.empty() ? static_cast<LONG>(pt->items[0].asInt()) : 0};
  convert(handleArg<HWND>(args, 1), &p);
  // Only an array with both items is written back. The answer holds the converted pair either way.
  if (pt && pt->items.size() > 1) {
    pt->items[0] = Value(p.y);
    pt->items[1] = Value(p.x);
  }
  return Value::array({Value(p.y), Value(p.x)});
}

const NMHDR* nmhdrArg(const Args& args) noexcept { return handleArg<const NMHDR*>(args, 1); }

}  // namespace

}  // namespace xb::native

using namespace xb;
using namespace xb::native;

// Creation and classes.

XB_FUNC(CREATEWINDOW) {
  // The tenth argument, when given, passes as the creation parameter through textArg; otherwise
  // the parameter is null. The instance is always the application's.
  const void* createParam = args.count() >= 10 ? static_cast<const void*>(textArg(args, 10)) : nullptr;
  HWND h = CreateWindowExA(0, textArg(args, 1), textArg(args, 2), static_cast<DWORD>(args.ni(3)),
                           static_cast<int>(args.ni(4)), static_cast<int>(args.ni(5)), static_cast<int>(args.ni(6)),
                           static_cast<int>(args.ni(7)), handleArg<HWND>(args, 8), handleArg<HMENU>(args, 9),
                           AppInstance(), const_cast<void*>(createParam));
  return handleValue(h);
}

// A zero instance, brush or procedure picks a default: the application instance, the system window
// colour (COLOR_WINDOW + 1) and DefWindowProcA. The answer is whether RegisterClassA succeeded.
XB_FUNC(REGISTERCLASS) {
  WNDCLASSA wc{};
  wc.lpszClassName = textArg(args, 1);
  wc.style = static_cast<UINT>(args.ni(2));
  wc.cbClsExtra = static_cast<int>(args.ni(3));
  wc.cbWndExtra = static_cast<int>(args.ni(4));
  wc.hInstance = args.ni(5) ? handleArg<HINSTANCE>(args, 5) : AppInstance();
  wc.hCursor = handleArg<HCURSOR>(args, 6);
  wc.hbrBackground = args.ni(7) ? handleArg<HBRUSH>(args, 7) : reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszMenuName = textArg(args, 8);
  wc.lpfnWndProc = args.ni(9) ? handleArg<WNDPROC>(args, 9) : &DefWindowProcA;
  wc.hIcon = handleArg<HICON>(args, 10);
  return Value(RegisterClassA(&wc) != 0);
}

// An unknown class answers nil. Otherwise ten items come back: style, procedure, class and window
// extra bytes, instance, icon, cursor, brush, menu name and class name.
XB_FUNC(GETCLASSINFO) {
  WNDCLASSA wc{};
  if (!GetClassInfoA(handleArg<HINSTANCE>(args, 1), textArg(args, 2), &wc)) return Value();
  return Value::array({Value(static_cast<int64_t>(wc.style)), handleValue(wc.lpfnWndProc), Value(wc.cbClsExtra),
                       Value(wc.cbWndExtra), handleValue(wc.hInstance), handleValue(wc.hIcon),
                       handleValue(wc.hCursor), handleValue(wc.hbrBackground), resourceName(wc.lpszMenuName),
                       resourceName(wc.lpszClassName)});
}

XB_FUNC(GETCLASSNAME) {
  // The copied length comes back without the terminator. A failure returns 0 and gives empty text.
  char name[49] = {};
  const int n = GetClassNameA(handleArg<HWND>(args, 1), name, sizeof name);
  return Value(std::string(name, n > 0 ? static_cast<size_t>(n) : 0));
}

XB_FUNC(SETCLASSWORD) {
  return Value(SetClassWord(handleArg<HWND>(args, 1), static_cast<int>(args.ni(2)), static_cast<WORD>(args.ni(3))));
}

XB_FUNC(GETMODULEHANDLE) { return handleValue(GetModuleHandleA(textArg(args, 1))); }

// Text.

XB_FUNC(GETWINDOWTEXT) { return Value(windowText(handleArg<HWND>(args, 1))); }

XB_FUNC(SETWINDOWTEXT) {
  // A handle that is not a window is skipped. The answer is always nil.
  HWND h = handleArg<HWND>(args, 1);
  if (IsWindow(h)) SetWindowTextA(h, args.cs(2).c_str());
  return Value();
}

XB_FUNC(GETWINTXTLENGHT) { return Value(GetWindowTextLengthA(handleArg<HWND>(args, 1))); }

XB_FUNC(MGETLINE) {
  // EM_GETLINE reads the buffer's capacity from the buffer's first WORD, so 255 is stored there
  // before the call.
  char line[256] = {};
  *reinterpret_cast<WORD*>(line) = 255;
  const LRESULT n = SendMessageA(handleArg<HWND>(args, 1), EM_GETLINE, static_cast<WPARAM>(args.ni(2) - 1),
                                 reinterpret_cast<LPARAM>(line));
  // EM_GETLINE does not terminate the text, so the length comes from the answer. A count outside 1
  // to 255 gives empty text.
  return Value(std::string(line, n > 0 && n <= 255 ? static_cast<size_t>(n) : 0));
}

XB_FUNC(MGETREPLACE) {
  // The second argument is the replacement text; as a string, it passes as the address of its
  // characters.
  return Value(static_cast<int64_t>(SendMessageA(handleArg<HWND>(args, 1), EM_REPLACESEL, 0, messageParam(args[2]))));
}

// State and relations.

XB_FUNC(SHOWWINDOW) {
  HWND h = handleArg<HWND>(args, 1);
  if (!IsWindow(h)) return Value(false);
  // With no second argument, SW_SHOWNORMAL is used. An invalid window answers false without the
  // call.
  return Value(ShowWindow(h, args.count() >= 2 ? static_cast<int>(args.ni(2)) : SW_SHOWNORMAL) != 0);
}

XB_FUNC(SETFOCUS) {
  HWND h = handleArg<HWND>(args, 1);
  if (IsWindow(h)) SetFocus(h);
  return Value();
}

XB_FUNC(GETFOCUS) { return handleValue(GetFocus()); }

XB_FUNC(SETFOREGROUND) {
  HWND h = handleArg<HWND>(args, 1);
  return Value(IsWindow(h) && SetForegroundWindow(h));
}

XB_FUNC(ENABLEWINDOW) {
  HWND h = handleArg<HWND>(args, 1);
  return Value(IsWindow(h) && EnableWindow(h, args.lg(2)));
}

XB_FUNC(ISWINDOW) { return Value(IsWindow(handleArg<HWND>(args, 1)) != 0); }
XB_FUNC(ISWINDOWVISIBLE) { return Value(IsWindowVisible(handleArg<HWND>(args, 1)) != 0); }
XB_FUNC(ISWINDOWENABLED) { return Value(IsWindowEnabled(handleArg<HWND>(args, 1)) != 0); }
XB_FUNC(ISICONIC) { return Value(IsIconic(handleArg<HWND>(args, 1)) != 0); }
XB_FUNC(ISZOOMED) { return Value(IsZoomed(handleArg<HWND>(args, 1)) != 0); }
XB_FUNC(ISCHILD) { return Value(IsChild(handleArg<HWND>(args, 1), handleArg<HWND>(args, 2)) != 0); }

XB_FUNC(WNDHASSCROLLS) {
  // True when either the horizontal or the vertical scroll-bar style bit is set.
  const LONG_PTR style = GetWindowLongPtrA(handleArg<HWND>(args, 1), GWL_STYLE);
  return Value((style & (WS_HSCROLL | WS_VSCROLL)) != 0);
}

// Tests only bit 0 of the window style.
XB_FUNC(LSTYLELOWBIT) { return Value((GetWindowLongPtrA(handleArg<HWND>(args, 1), GWL_STYLE) & 1) != 0); }

XB_FUNC(DESTROYWINDOW) {
  HWND h = handleArg<HWND>(args, 1);
  return Value(IsWindow(h) && DestroyWindow(h));
}

XB_FUNC(CLOSEWINDOW) {
  // CloseWindow minimizes the window rather than destroying it. The answer is always nil.
  CloseWindow(handleArg<HWND>(args, 1));
  return Value();
}

XB_FUNC(BRINGWINDOWTOTOP) { return Value(BringWindowToTop(handleArg<HWND>(args, 1)) != 0); }

XB_FUNC(UPDATEWINDOW) {
  UpdateWindow(handleArg<HWND>(args, 1));
  return Value();
}

XB_FUNC(GETACTIVEWINDOW) { return handleValue(GetActiveWindow()); }
XB_FUNC(SETACTIVEWINDOW) { return handleValue(SetActiveWindow(handleArg<HWND>(args, 1))); }
XB_FUNC(GETDESKTOPWINDOW) { return handleValue(GetDesktopWindow()); }
XB_FUNC(GETPARENT) { return handleValue(GetParent(handleArg<HWND>(args, 1))); }
XB_FUNC(SETPARENT) { return handleValue(SetParent(handleArg<HWND>(args, 1), handleArg<HWND>(args, 2))); }
XB_FUNC(GETWINDOW) { return handleValue(GetWindow(handleArg<HWND>(args, 1), static_cast<UINT>(args.ni(2)))); }
XB_FUNC(FINDWINDOW) { return handleValue(FindWindowA(textArg(args, 1), textArg(args, 2))); }

XB_FUNC(WINDOWFROMPOINT) {
  // Coordinates are x then y here, unlike the {row, column} arrays of CHILDWINDOWFROMPOINT and the
  // conversions.
  return handleValue(WindowFromPoint(POINT{static_cast<LONG>(args.ni(1)), static_cast<LONG>(args.ni(2))}));
}

XB_FUNC(CHILDWINDOWFROMPOINT) {
  ArrayData* pt = args[2].asArray();
  // The point array is {y, x}, as in convertPoint, and missing items read 0.
  POINT p{pt && pt->items.size() > 1 ? static_cast<LONG>(pt->items[1].asInt()) : 0,
          pt && !pt->items.empty() ? static_cast<LONG>(pt->items[0].asInt()) : 0};
  return handleValue(ChildWindowFromPoint(handleArg<HWND>(args, 1), p));
}

XB_FUNC(GETWINDOWTHREADPROCESSID) {
  // Only the thread id is answered; the process id is not asked for.
  return Value(static_cast<int64_t>(GetWindowThreadProcessId(handleArg<HWND>(args, 1), nullptr)));
}

// Window longs are pointer-sized: GWLP_WNDPROC and GWLP_USERDATA hold
// addresses and slot numbers exactly in the 64-bit build.
XB_FUNC(GETWINDOWLONG) {
  return Value(static_cast<int64_t>(GetWindowLongPtrA(handleArg<HWND>(args, 1), static_cast<int>(args.ni(2)))));
}

XB_FUNC(SETWINDOWLONG) {
  return Value(static_cast<int64_t>(SetWindowLongPtrA(handleArg<HWND>(args, 1), static_cast<int>(args.ni(2)),
                                                      static_cast<LONG_PTR>(args.ni(3)))));
}

XB_FUNC(GETWINDOWWORD) { return Value(GetWindowWord(handleArg<HWND>(args, 1), static_cast<int>(args.ni(2)))); }

XB_FUNC(SETWINDOWWORD) {
  return Value(SetWindowWord(handleArg<HWND>(args, 1), static_cast<int>(args.ni(2)), static_cast<WORD>(args.ni(3))));
}

XB_FUNC(NLASTCHAR) { return Value(loopState().lastChar); }

// Messages and timers.

XB_FUNC(SENDMESSAGE) {
  HWND h = handleArg<HWND>(args, 1);
  // A handle argument of -1 skips the IsWindow test and is sent as it is. Any other handle that is
  // not a window answers 0 without sending.
  if (args.ni(1) != -1 && !IsWindow(h)) return Value(0);
  return Value(static_cast<int64_t>(SendMessageA(h, static_cast<UINT>(args.ni(2)),
                                                 static_cast<WPARAM>(args.ni(3)), messageParam(args[4]))));
}

XB_FUNC(POSTMESSAGE) {
  HWND h = handleArg<HWND>(args, 1);
  // Answers 0 for a handle that is not a window; otherwise it answers what PostMessageA returns.
  if (!IsWindow(h)) return Value(0);
  return Value(PostMessageA(h, static_cast<UINT>(args.ni(2)), static_cast<WPARAM>(args.ni(3)), messageParam(args[4])));
}

// wParam goes at full width: it carries handles in the 64-bit build.
XB_FUNC(DEFWINDOWPROC) {
  // Only the message number is cut to its low 16 bits, so 0x10010 goes as 0x0010. lParam also goes
  // at full width.
  return Value(static_cast<int64_t>(DefWindowProcA(handleArg<HWND>(args, 1), static_cast<UINT>(args.ni(2) & 0xFFFF),
                                                   static_cast<WPARAM>(args.ni(3)), static_cast<LPARAM>(args.ni(4)))));
}

XB_FUNC(CALLWINDOWPROC) {
  // Unlike DEFWINDOWPROC, this passes the message number unmasked.
  return Value(static_cast<int64_t>(CallWindowProcA(handleArg<WNDPROC>(args, 1), handleArg<HWND>(args, 2),
                                                    static_cast<UINT>(args.ni(3)), static_cast<WPARAM>(args.ni(4)),
                                                    static_cast<LPARAM>(args.ni(5)))));
}

XB_FUNC(POSTQUITMESSAGE) {
  PostQuitMessage(static_cast<int>(args.ni(1)));
  return Value();
}

XB_FUNC(WAITMESSAGE) {
  WaitMessage();
  return Value();
}

XB_FUNC(PEEKMESSAGE) {
  // The first argument is an output that receives the message record even when nothing was found;
  // it is then all zeros. The answer says whether a message was taken. Arguments 3 to 5 are the
  // filter range and the removal flags.
  MSG msg{};
  const bool got = PeekMessageA(&msg, handleArg<HWND>(args, 2), static_cast<UINT>(args.ni(3)),
                                static_cast<UINT>(args.ni(4)), static_cast<UINT>(args.ni(5)));
  args.out(1, recordValue(msg));
  return Value(got);
}

XB_FUNC(SETTIMER) {
  // Answers the identifier SetTimer returns, or 0 on failure. With a null procedure, WM_TIMER
  // messages go to the window.
  return Value(static_cast<int64_t>(SetTimer(handleArg<HWND>(args, 1), static_cast<UINT_PTR>(args.ni(2)),
                                             static_cast<UINT>(args.ni(3)), handleArg<TIMERPROC>(args, 4))));
}

XB_FUNC(KILLTIMER) { return Value(KillTimer(handleArg<HWND>(args, 1), static_cast<UINT_PTR>(args.ni(2))) != 0); }

XB_FUNC(GETNMHDRCODE) {
  const NMHDR* h = nmhdrArg(args);
  // A null header address answers 0. The code goes through int so that negative notification codes
  // keep their sign: 0xFFFFFFFE reads as -2.
  return Value(h ? static_cast<int64_t>(static_cast<int>(h->code)) : 0);
}

XB_FUNC(GETNMHDRHWNDFROM) {
  const NMHDR* h = nmhdrArg(args);
  // A null header address answers 0 instead of a handle.
  return h ? handleValue(h->hwndFrom) : Value(0);
}

XB_FUNC(GETNMHDRIDFROM) {
  const NMHDR* h = nmhdrArg(args);
  return Value(h ? static_cast<int64_t>(h->idFrom) : 0);
}

// Points.

XB_FUNC(CLIENTTOSCREEN) { return convertPoint(args, [](HWND h, POINT* p) { ClientToScreen(h, p); }); }
XB_FUNC(SCREENTOCLIENT) { return convertPoint(args, [](HWND h, POINT* p) { ScreenToClient(h, p); }); }

// MDI.

XB_FUNC(GETFRAMEPROC) { return handleValue(&FrameProc); }

XB_FUNC(GETMDICHLPROC) { return handleValue(&DefMDIChildProcA); }

XB_FUNC(CMDISTRUCT) {
  // The record points into these buffers, shared by all calls: it is valid
  // until the next call.
  static char className[20];
  static char title[100];
  // lstrcpynA copies at most size minus one characters and always terminates. A longer class name
  // is cut to 19 characters, and a title to 99.
  lstrcpynA(className, args.cs(1).c_str(), sizeof className);
  lstrcpynA(title, args.cs(2).c_str(), sizeof title);
  MDICREATESTRUCTA mdi{};
  mdi.szClass = className;
  mdi.szTitle = title;
  mdi.hOwner = AppInstance();
  // Arguments 3 and 4 are top and left; 5 and 6 are bottom and right, both inclusive. For example,
  // top 10, left 20, bottom 109 and right 219 give cx 200 and cy 100.
  mdi.x = static_cast<int>(args.ni(4));
  mdi.y = static_cast<int>(args.ni(3));
  // When the right argument is 0x8000, it is passed on as the width unchanged, and the bottom
  // argument is taken as the height with no subtraction.
  if (args.ni(6) == 0x8000) {
    mdi.cx = 0x8000;
    mdi.cy = static_cast<int>(args.ni(5));
  } else {
    mdi.cx = static_cast<int>(args.ni(6) - args.ni(4) + 1);
    mdi.cy = static_cast<int>(args.ni(5) - args.ni(3) + 1);
  }
  mdi.style = static_cast<DWORD>(args.ni(7));
  mdi.lParam = static_cast<LPARAM>(args.ni(8));
  // The record holds pointers into the static buffers, along with the application instance.
  return recordValue(mdi);
}

XB_FUNC(WNDFILLCLIENT) {
  // Moves the second window over the first window's client area, one pixel beyond each side: left
  // -1 and width client width + 2.
  RECT c{};
  GetClientRect(handleArg<HWND>(args, 1), &c);
  const int top = static_cast<int>(args.ni(3));
  // With top 0, the window starts at -1 and is client height + 2 tall. Otherwise it starts at top
  // and ends one pixel below the client area: a client height of 300 with top 40 gives height 261.
  const int height = top == 0 ? c.bottom + 2 : c.bottom + 1 - top;
  // FALSE asks MoveWindow not to repaint.
  MoveWindow(handleArg<HWND>(args, 2), -1, top == 0 ? -1 : top, c.right + 2, height, FALSE);
  return Value();
}
