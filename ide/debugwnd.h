// The debug window: one document window of the MDI frame, with a bar of
// watch buttons, on which QXWATCH writes the call stack. There is at most
// one; closed, it is forgotten and DEBUG makes a new one.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(DEBUG)
XB_FUNC_DECL(QXWATCH)
