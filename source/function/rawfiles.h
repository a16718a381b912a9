// Files read and patched directly through the runtime's file functions:
// text lines, the key expression of an NTX index, the production-index flag
// of a DBF table.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(CNTXKEY)
