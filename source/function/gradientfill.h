// GRADIENTFILL: a rectangle painted as consecutive gradients, each segment
// a fraction of the whole extent measured from where the previous one
// ended. Bars, bitmap buttons and the 2007-look painters describe their
// backgrounds this way.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(GRADIENTFILL)
