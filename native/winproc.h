// The window-object registry, subclassing and the dispatcher that turns
// every Windows message of a subclassed window into a method call on its
// object.
#pragma once
#include <windows.h>

#include "runtime/object.h"
#include "runtime/value.h"

namespace xb::native {

// The registry: the array of live window objects, one per slot (slot n is
// element n, counted from 1); a freed slot holds the number 0. It never
// shrinks. The slot travels as an unsigned 16-bit number, so at most
// kMaxWindowSlots slots can be used.
constexpr size_t kMaxWindowSlots = 65535;
Value& windowRegistry();

// Writes the slot into GWLP_USERDATA and installs the library's window
// procedure; answers the procedure it replaced.
WNDPROC xchangeProc(HWND hWnd, unsigned slot) noexcept;
// Installs `proc` as the window procedure; answers the one it replaced.
WNDPROC restProc(HWND hWnd, WNDPROC proc) noexcept;

// Delivers a message to the object of a registry slot: the object answers
// through HandleEvent; a nil answer passes the message to the previous
// window procedure (DefWindowProc when there is none).
LRESULT dispatchToObject(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, unsigned slot);

// The root HandleEvent of windows: each message of the event table becomes
// the event method of the same name sent to `self`; answers that method's
// answer, or nil for another message or when the class has no such method.
Value rootHandleEvent(HBObject& self, const Value& nMsg, const Value& wParam, const Value& lParam);

}  // namespace xb::native
