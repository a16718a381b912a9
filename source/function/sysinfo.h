// System-information utilities: the system font, the Windows version by
// name, the runtime's version text, and fixed answers of the older system.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(CWINVERSION)
XB_FUNC_DECL(GETFREESYSTEMRESOURCES)
XB_FUNC_DECL(GETSYSFONT)
XB_FUNC_DECL(VERSION)
