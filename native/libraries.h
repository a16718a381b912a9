// Loading and freeing DLLs by name: LOADLIBRARY and FREELIBRARY.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(FREELIBRARY)
XB_FUNC_DECL(LOADLIBRARY)
