// The program's memory figures, in bytes: the memory it has in use now and
// the most it has had in use (its working set and that set's peak, which
// Windows and Wine both keep).
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(MEMMAX)
XB_FUNC_DECL(MEMUSED)
