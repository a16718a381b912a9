// Scroll bars through their native functions: the range and the thumb
// position of a window's own bar (SB_HORZ, SB_VERT) or of a scroll-bar
// control (SB_CTL).
#include "native/scrollbars.h"

#include <windows.h>

#include "native/native.h"
#include "runtime/functions.h"

namespace xb::native {

// SETSCROLLRANGE(hWnd, nBar, nMin, nMax, lRedraw)
XB_FUNC(SETSCROLLRANGE) {
  SetScrollRange(handleArg<HWND>(args, 1), intArg(args, 2), intArg(args, 3), intArg(args, 4), args.lg(5));
  return Value();
}

// SETSCROLLPOS(hWnd, nBar, nPos, lRedraw): the previous position.
XB_FUNC(SETSCROLLPOS) {
  const int previous = SetScrollPos(handleArg<HWND>(args, 1), intArg(args, 2), intArg(args, 3), args.lg(4));
  return Value(static_cast<int64_t>(previous));
}

// GETSCROLLRANGE(hWnd, nBar): {nMin, nMax}.
XB_FUNC(GETSCROLLRANGE) {
  int low = 0, high = 0;
  GetScrollRange(handleArg<HWND>(args, 1), intArg(args, 2), &low, &high);
  return Value::array({Value(static_cast<int64_t>(low)), Value(static_cast<int64_t>(high))});
}

XB_FUNC(GETSCROLLPOS) {
  return Value(static_cast<int64_t>(GetScrollPos(handleArg<HWND>(args, 1), intArg(args, 2))));
}

}  // namespace xb::native
