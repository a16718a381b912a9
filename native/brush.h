// Brushes, pens, the built-in brush patterns, stock objects and the
// deletion of GDI objects.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(CREATEHATCHBRUSH)
XB_FUNC_DECL(CREATEPATTERNBRUSH)
XB_FUNC_DECL(CREATEPEN)
XB_FUNC_DECL(CREATESOLIDBRUSH)
XB_FUNC_DECL(DELETEOBJECT)
XB_FUNC_DECL(GETSTOCKOBJECT)
XB_FUNC_DECL(QXBRUSHES)
