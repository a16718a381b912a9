// Files dropped from the shell: accepting drops, reading the dropped names
// and the drop point, and releasing the drop handle.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(DRAGQUERYFILES)
