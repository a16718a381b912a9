// Timers owned by windows: each TTimer starts a system timer on its owner
// window, and the WM_TIMER of that window and id evaluates its action.
#pragma once
#include "runtime/object.h"

namespace xb {

class TTimer : public HBObject {
  XB_OBJECT(TTimer)
public:
  Value bAction, lActive{false}, nId, nInterval, hWndOwner, Cargo;

  Value New(const Value& interval, const Value& action, const Value& oWnd);
  Value Activate();
  Value DeActivate();
  Value End();
};

// The answer to a WM_TIMER of window hWnd with that id: the live timer of
// that window and id evaluates its action and 0 is answered; nil for a
// timer that is not the library's, so the message goes on to the window's
// own procedure. A nil hWnd matches the id alone.
Value timerEvent(const Value& nId, const Value& hWnd);

}  // namespace xb
