// Painters of the message bar: the message area with its 3-D frames, the
// size grip in the bottom-right corner and the text of one cell.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(DRAWMSGITEM)
XB_FUNC_DECL(MSGPAINT)
XB_FUNC_DECL(MSGPAINT3L)
