// Global atoms, which name the applications and topics of DDE
// conversations, and the shared global blocks that carry DDE commands.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(GLOBALGETATOMNAME)
