// The edit field being read: the TGet that has the focus.
#include <windows.h>

#include "native/winproc.h"
#include "runtime/functions.h"
#include "runtime/object.h"
#include "source/classes/get.h"
#include "source/classes/members.h"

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
    const TGet* get = as<TGet>(w);
    if (get && hwndOf(get->hWnd) == focus) return w;
  }
  return Value();
}
