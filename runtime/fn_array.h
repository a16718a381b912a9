// The array functions. Positions are 1-based; a start or count out of
// range is clipped to the array, as the language does.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(ASORT)
