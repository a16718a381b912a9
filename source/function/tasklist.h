// The titles of the top-level windows, and the registry switch of the
// Windows task manager.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(GETTASKS)
