// Keyboard state, the text caret, mouse capture and mouse tracking.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(GETKEYTOGGLE)
XB_FUNC_DECL(KEYTOGGLE)
XB_FUNC_DECL(TRACKMOUSEEVENT)
