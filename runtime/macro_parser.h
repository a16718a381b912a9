// The macro compiler's front end: the text of an expression to its tree.
#pragma once
#include <string_view>

#include "runtime/macro_nodes.h"

namespace xb::macro {

// The tree of `text`, or null when it is not a valid expression.
NodePtr parse(std::string_view text);

}  // namespace xb::macro
