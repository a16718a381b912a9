// The index builder: a modal dialog that names an index file (or picks
// one, whose key is then proposed), takes a key expression (typed or made
// with the expression builder) and a FOR condition, chooses the work area
// and builds the index there while a meter follows it record by record.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(BUILDINDEX)
XB_FUNC_DECL(EXPRSELECT)
XB_FUNC_DECL(IDXBUILDER)
