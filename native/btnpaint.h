// The bitmap button's native painters: bitmap, 3-D frame and caption of the
// classic look, and the embossed look of a disabled button.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(BTNDISABLE)
XB_FUNC_DECL(PALBTNPAINT)
