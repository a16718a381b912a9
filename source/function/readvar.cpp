// The edit field being read: the TGet that has the focus.
#include <windows.h>

#include "native/winproc.h"
#include "runtime/functions.h"
#include "runtime/object.h"

using namespace xb;

// READVAR(): the TGet among the live windows and controls whose window has
// the focus, or nil.
XB_FUNC(READVAR) {
  HWND focus = GetFocus();
  if (!focus) return Value();
  const Value registry = native::windowRegistry();
  const ArrayData* windows = registry.asArray();
  if (!windows) return Value();
  for (const Value& w : windows->items) {
    HBObject* o = w.asObject();
    if (o && o->xbClass().isKindOf("TGET") &&
        reinterpret_cast<HWND>(static_cast<intptr_t>(send(w, "hWnd").asInt())) == focus)
      return w;
  }
  return Value();
}
