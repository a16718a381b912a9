// The button bar's native pieces: placing a bar along its parent's edge
// and painting its frame line and gripper.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(BARADJUST)
XB_FUNC_DECL(BARPAINT)
