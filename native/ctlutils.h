// Small utilities around controls: the creation of a control window with
// a creation text, the formatting rectangle of an edit control, the
// drawing position, text justification and the once-only common-controls
// initialisation.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(MGETCREATE)
XB_FUNC_DECL(MOVEGET)
