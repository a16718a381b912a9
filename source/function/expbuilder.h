// The expression builder: a dialog in which the user composes an xBase
// expression (an index key, a condition) from the fields of the open work
// areas and operator buttons, checks it, and takes it back as text.
#pragma once
#include <string>

#include "runtime/functions.h"

namespace xb {

// Whether the builder's Check takes the expression: TYPE() of it is none of
// "U", "UI" and "UE" (it compiles, names what exists, runs in the current
// work area and calls no function of the program's own).
bool expressionChecks(const std::string& text);

}  // namespace xb

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(CGETEXPRESSION)
XB_FUNC_DECL(EXPRADD)
XB_FUNC_DECL(FUNCTIONS)
XB_FUNC_DECL(SHOWFIELDS)
XB_FUNC_DECL(UNDO)
