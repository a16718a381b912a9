// The number functions: STR, STRZERO, VAL, INT, ROUND, ABS, MAX, MIN, MOD
// and the mathematical ones.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(STR)
XB_FUNC_DECL(STRZERO)
XB_FUNC_DECL(VAL)

namespace xb {
// STR's text for the arguments; false when they are of the wrong kind.
bool strText(Args& args, std::string& out);
}  // namespace xb
