// Icons: loading, extracting, drawing and destroying them, and drawing an
// icon in the "selected" look of the browses.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(DESTROYICON)
XB_FUNC_DECL(DRAWICON)
XB_FUNC_DECL(DRAWICONFOCUS)
XB_FUNC_DECL(EXTRACTICON)
XB_FUNC_DECL(LOADICON)
