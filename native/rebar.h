// The common-controls rebar ("ReBarWindow32"): its bar information, bands
// holding child windows, and the registration of common-control classes.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(INITCOMMONCONTROLSEX)
XB_FUNC_DECL(RBINSERTBAND)
XB_FUNC_DECL(SETREBARINFO)
