// The pictures the library draws without a resource module: the picture of
// the run-time error dialog, the 2007-look message-bar background and the
// seven line and box images of the library's trees. Each is made as a .bmp
// file image from its pixel rule and answered as a new device bitmap on the
// given device context (the screen's when 0); the caller deletes it.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(ATREEBMPS)
XB_FUNC_DECL(MSGBAR2007)
XB_FUNC_DECL(QXBITMAP)
