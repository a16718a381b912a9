// Work-area helpers: the aliases in use, a free alias, the order names of
// the current area, and duplicating its current record.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(AGETWORKAREAS)
