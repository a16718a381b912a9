// Modal and modeless dialogs: the dialog procedures find the dialog object
// that the creating call received and send it HandleEvent.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(CREATEDLG)
XB_FUNC_DECL(CREATEDLGINDIRECT)
XB_FUNC_DECL(DIALOGBOX)
XB_FUNC_DECL(DIALOGBOXINDIRECT)
XB_FUNC_DECL(ENDDIALOG)
