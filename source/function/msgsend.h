// Messages by name for code written for older versions of the library:
// sending to one object or to every object of an array, the generic
// "message not found" error, class kinship and object copies.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL_AS(_GENERROR, GenError)
XB_FUNC_DECL_AS(_CLSSETERROR, ClsSetError)
