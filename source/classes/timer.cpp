#include "source/classes/timer.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "native/native.h"
#include "runtime/block.h"
#include "runtime/functions.h"
#include "source/classes/window.h"

namespace xb {

XB_CLASS(TTimer, HBObject) {
  c.data("bAction", &TTimer::bAction)
      .data("lActive", &TTimer::lActive)
      .data("nId", &TTimer::nId)
      .data("nInterval", &TTimer::nInterval)
      .data("hWndOwner", &TTimer::hWndOwner)
      .data("Cargo", &TTimer::Cargo)
      .method<&TTimer::New>("New")
      .method<&TTimer::Activate>("Activate")
      .inlineMethod("DeActivate", [](TTimer& self, Args&) { return self.DeActivate(); })
      .method<&TTimer::End>("End");
}

namespace {

// The timers made by New and not yet ended, and the next id: ids only rise,
// so no two timers of the process share one.
struct TimerState {
  std::vector<Ref<TTimer>> timers;
  int64_t nextId = 1;
};

// Never destroyed, so that a timer ended while the program's statics are
// torn down (by an object that holds it) finds its list.
TimerState& timerState() {
  static TimerState* state = new TimerState;
  return *state;
}

HWND ownerOf(const TTimer& t) noexcept { return reinterpret_cast<HWND>(static_cast<intptr_t>(t.hWndOwner.asInt())); }

}  // namespace

Value TTimer::New(const Value& interval, const Value& action, const Value& oWnd) {
  nInterval = interval.isNil() ? Value(18) : interval;
  bAction = action.isNil() ? block([](Args&) { return Value(); }) : action;
  nId = timerState().nextId++;
  lActive = false;
  const TWindow* owner = as<TWindow>(oWnd);
  hWndOwner = owner ? owner->hWnd : native::handleValue(GetActiveWindow());
  timerState().timers.emplace_back(this);
  return Value(this);
}

Value TTimer::Activate() {
  const UINT_PTR started =
      SetTimer(ownerOf(*this), static_cast<UINT_PTR>(nId.asInt()), static_cast<UINT>(nInterval.asInt()), nullptr);
  // A timer that did not start stays inactive and keeps its id. Without an
  // owner window the system chooses the id.
  if (!started) return Value();
  if (!ownerOf(*this)) nId = static_cast<int64_t>(started);
  lActive = true;
  return Value();
}

Value TTimer::DeActivate() {
  lActive = false;
  KillTimer(ownerOf(*this), static_cast<UINT_PTR>(nId.asInt()));
  return Value();
}

Value TTimer::End() {
  Ref<TTimer> self(this);  // the list may hold the last reference
  DeActivate();
  auto& timers = timerState().timers;
  timers.erase(std::remove(timers.begin(), timers.end(), self), timers.end());
  return Value();
}

Value timerEvent(const Value& nId, const Value& hWnd) {
  const int64_t id = nId.asInt();
  for (const Ref<TTimer>& t : timerState().timers) {
    if (!t->lActive.asLogical() || t->nId.asInt() != id) continue;
    if (!hWnd.isNil() && t->hWndOwner.asInt() != hWnd.asInt()) continue;
    Value action = t->bAction;  // the action may end the timer
    eval(action);
    return Value(0);
  }
  return Value();
}

}  // namespace xb

XB_FUNC(TIMEREVENT) { return xb::timerEvent(args[1], args[2]); }
