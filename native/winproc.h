// The window-object registry, subclassing and the dispatcher that turns
// every Windows message of a subclassed window into a method call on its
// object.
#pragma once
#include <windows.h>

#include "runtime/functions.h"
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
// The object of a subclassed window (by the slot in its GWLP_USERDATA);
// nil for a window without one.
Value windowObjectOf(HWND hWnd);

// Delivers a message to the object of a registry slot: the object answers
// through HandleEvent; a nil answer passes the message to the previous
// window procedure (DefWindowProc when there is none).
LRESULT dispatchToObject(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, unsigned slot);

// An object that takes the messages of its window: every window, dialog
// and control object of the library. The window and dialog procedures reach
// it through this interface; the class layer implements it.
class MessageTarget {
public:
  virtual ~MessageTarget() = default;
  // Answers a message of the object's window (Part of the event vocabulary
  // or nil for the previous procedure).
  virtual Value HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam) = 0;
  // The window procedure the window had before it was subclassed (nOldProc).
  virtual Value previousProc() const = 0;
};

// The message target a value holds, or null.
inline MessageTarget* messageTarget(const Value& v) noexcept { return dynamic_cast<MessageTarget*>(v.asObject()); }

}  // namespace xb::native

// _QXH(nFirst, nMsg, wParam, lParam, nSlot): the dispatcher's entry.
XB_FUNC_DECL(_QXH)
