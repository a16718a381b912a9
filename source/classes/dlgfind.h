// The system's modeless Find dialog as a dialog object: registered in the
// loop's table of modeless dialogs, so that it gets keyboard navigation, and
// subclassed, so that its messages reach the object. The dialog's requests
// go to its owner window; the object itself searches nothing.
#pragma once
#include "source/classes/dialog.h"
#include "runtime/functions.h"

namespace xb {

class TDlgFind : public TDialog {
  XB_OBJECT(TDlgFind)
public:
  // CLASSDATA: the Find dialog's registered message number, stored once.
  static Value nFindMsgString;

  // New(cText, oWnd): the Find dialog with cText in its find-what field,
  // owned by oWnd (the active window without one).
  Value New(Args& a) override;
  // Beeps on the registered find message; then the dialog's behaviour.
  Value HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam) override;
  Value Command(const Value& wParam, const Value& lParam) override;
  Value CtlColor(const Value& hWndCtl, const Value& hDC) override;
};

}  // namespace xb

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(DLGFINDTEXT)
