// SETKEY: the hot-key blocks, one per key code.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(SETKEY)
