// The parameters and locals of the calls on the call stack, for the error
// report. Level 0 is the caller of the function, n the call n levels above
// it.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(NSTATICS)
