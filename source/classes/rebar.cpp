#include "source/classes/rebar.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdint>

#include "runtime/functions.h"
#include "source/classes/members.h"

namespace xb {

XB_CLASS(TReBar, TControl) {
  c.overrides<&TReBar::New>("New")
      .overrides<&TReBar::Command>("Command")
      .method<&TReBar::InsertBand>("InsertBand")
      .overrides<&TReBar::MouseMove>("MouseMove");
}

Value TReBar::New(Args& a) {
  Value self(this);
  const Value wnd = argOr(a, 1, defaultWindow());
  oWnd = wnd;
  nId = GetNewId();
  nStyle = Value(static_cast<int64_t>(WS_CHILD | WS_VISIBLE | RBS_VARHEIGHT | RBS_BANDBORDERS | RBS_VERTICALGRIPPER |
                                      WS_CLIPCHILDREN | CCS_NOPARENTALIGN | CCS_NOMOVEY));
  lDrag = false;
  if (wnd.isObject()) send(wnd, "_oTop", self);
  call("INITCOMMONCONTROLSEX", static_cast<int64_t>(ICC_COOL_CLASSES));
  if (hasWindow(wnd)) {
    Create("ReBarWindow32");
    call("SETREBARINFO", hWnd);
    send(wnd, "AddControl", self);
    SetWidth(send(wnd, "nWidth"));
  } else {
    send(wnd, "DefControl", self);
  }
  return self;
}

// A toolbar in a band delivers its button commands itself (the rebar
// passes them on to its parent), not through the rebar. Other commands are
// handled here and kept from the parent, so that a control's command runs
// once.
Value TReBar::Command(const Value& wParam, const Value& lParam) {
  char cls[32] = {};
  GetClassNameA(hwndOf(lParam), cls, sizeof cls);
  if (lstrcmpA(cls, "ToolbarWindow32") == 0) return Value();
  TControl::Command(wParam, lParam);
  return Value(0);
}

Value TReBar::InsertBand(const Value& oCtrl, const Value& cText) {
  return call("RBINSERTBAND", hWnd, sendIfObject(oCtrl, "hWnd"), cText);
}

Value TReBar::MouseMove(const Value&, const Value&, const Value&) { return Value(); }

}  // namespace xb
