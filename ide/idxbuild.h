// The index builder: a modal dialog that names an index file (or picks
// one, whose key is then proposed), takes a key expression (typed or made
// with the expression builder) and a FOR condition, chooses the work area
// and builds the index there while a meter follows it record by record.
#pragma once
#include <string>

#include "runtime/functions.h"

namespace xb::ide {

// The index file `name` made the current work area's order: opened unless
// it is open there already (a file that cannot be opened is said in a stop
// box). False when it is not the order after all.
bool useIndex(const std::string& name);

}  // namespace xb::ide

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(BUILDINDEX)
XB_FUNC_DECL(EXPRSELECT)
XB_FUNC_DECL(IDXBUILDER)
