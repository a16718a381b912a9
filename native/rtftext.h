// Escaping text for rich-text output and reading it back: bytes above 126
// as \'hh, and a backslash before "\", "{" and "}".
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(CODETEXT)
XB_FUNC_DECL(DECODETEXT)
