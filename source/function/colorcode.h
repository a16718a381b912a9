// Colour arithmetic on RGB components, and colour values as source text for
// generated code.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(CCLRTOCODE)
