// Scroll bars through their native functions: the range and the thumb
// position of a window's own bar (SB_HORZ, SB_VERT) or of a scroll-bar
// control (SB_CTL).
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(GETSCROLLPOS)
XB_FUNC_DECL(GETSCROLLRANGE)
XB_FUNC_DECL(SETSCROLLPOS)
XB_FUNC_DECL(SETSCROLLRANGE)
