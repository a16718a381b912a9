// The older 3-D look of single controls, from CTL3D32.DLL loaded by name
// at the first need. Without the library every call answers false.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(CTL3DLOOK)
