// Facts about the display, each read from a display device context made for
// the question and deleted afterwards.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(COLORSQTY)
XB_FUNC_DECL(DISPFONTPERSIZE)
XB_FUNC_DECL(LARGEFONTS)
