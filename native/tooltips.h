// The tooltip control that windows and controls show for their tip text.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(CREATETOOLTIP)
