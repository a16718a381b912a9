/*
 * Wraps the system's modeless Find dialog in a dialog object. New asks FINDTEXT for the dialog
 * window and for the dialog's registered message number, registers the window with the loop and
 * keeps the first number it sees in class data. HandleEvent compares each incoming message with
 * that number before passing it on to TDialog. Command and CtlColor add no behaviour of their own.
 */
#include "source/classes/dlgfind.h"

#include <windows.h>

#include <cstdint>

#include "native/commdlg.h"
#include "native/loop.h"
#include "runtime/functions.h"
#include "source/classes/members.h"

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
  // The dialog is modeless, is not centred and shows a help icon.
  lModal = false;
  lCentered = false;
  lHelpIcon = true;
  const Value& oOwner = a[2];
  auto* owner = as<TWindow>(oOwner);
  // Without an owner window object, the owner handle passed to FINDTEXT is 0.
  const Value hOwner = owner ? owner->hWnd : Value(0);
  Value nMsg;
  hWnd = fn::FindText(a[1], hOwner, self, byRef(nMsg));
  if (HWND h = hwndOf(hWnd)) native::regDialog(h);
  // Only the first New stores the message number; later dialogs leave the stored number as it is.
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
XB_FUNC(DLGFINDTEXT) { return create<TDlgFind>(args[1], args[2]); }
