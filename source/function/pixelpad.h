// Padding text to a width in pixels, measured with the screen's default
// font.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(XPADC)
XB_FUNC_DECL(XPADL)
XB_FUNC_DECL(XPADR)
