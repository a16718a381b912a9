#include "source/classes/dlgfind.h"

#include <windows.h>

#include <cstdint>

#include "native/loop.h"
#include "runtime/functions.h"

namespace xb {

Value TDlgFind::nFindMsgString;

XB_CLASS(TDlgFind, TDialog) {
  c.classdata("nFindMsgString", &TDlgFind::nFindMsgString)
      .overrides<&TDlgFind::New>("New")
      .overrides<&TDlgFind::Command>("Command")
      .overrides<&TDlgFind::CtlColor>("CtlColor")
      .overrides<&TDlgFind::HandleEvent>("HandleEvent");
}

Value TDlgFind::New(Args& a) {
  Value self(this);
  lModal = false;
  lCentered = false;
  lHelpIcon = true;
  const Value& oOwner = a[2];
  const Value hOwner = oOwner.isObject() ? send(oOwner, "hWnd") : Value(0);
  Value nMsg;
  hWnd = call("FINDTEXT", a[1], hOwner, self, byRef(nMsg));
  if (HWND h = reinterpret_cast<HWND>(static_cast<intptr_t>(hWnd.asInt()))) native::regDialog(h);
  if (nFindMsgString.isNil()) nFindMsgString = nMsg;
  Link(Value());
  return self;
}

// The system's dialog handles its own buttons: a command only beeps, and
// the dialog takes no control colours.
Value TDlgFind::Command(const Value&, const Value&) {
  MessageBeep(0);
  return Value();
}

Value TDlgFind::CtlColor(const Value&, const Value&) { return Value(); }

Value TDlgFind::HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam) {
  if (nFindMsgString.isNumber() && nMsg.asInt() == nFindMsgString.asInt()) MessageBeep(0);
  return TDialog::HandleEvent(nMsg, wParam, lParam);
}

}  // namespace xb

using namespace xb;

// DLGFINDTEXT(cText, oWnd): TDlgFind():New(cText, oWnd).
XB_FUNC(DLGFINDTEXT) { return send(call("TDLGFIND"), "New", args[1], args[2]); }
