// Image lists: the common-controls image-list functions reached through
// pointers fetched from "comctl32.dll" on first use (the module is loaded
// by name once and never freed), and the masked add imported directly.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(ILADD)
XB_FUNC_DECL(ILADDICON)
XB_FUNC_DECL(ILADDMASKED)
XB_FUNC_DECL(ILCREATE)
XB_FUNC_DECL(ILDESTROY)
XB_FUNC_DECL(ILLOADIMAGE)
XB_FUNC_DECL(ILSETBKCOLOR)
