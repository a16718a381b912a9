// The macro compiler's front end: the text of an expression to its tree.
#pragma once
#include <optional>
#include <string_view>

#include "runtime/error.h"
#include "runtime/macro_expand.h"
#include "runtime/macro_nodes.h"

namespace xb::macro {

struct Compiled {
  NodeArena arena;                 // the tree's memory
  NodePtr root;                    // null when the text is no expression
  std::optional<ErrorInfo> error;  // why not, when an & of it could not be expanded
  Expansions expansions;           // what its & took in
};

// The tree of `text`, its & expanded (see runtime/macro_expand.h). An error
// raised while an &(expr) is evaluated goes through the error block as
// usual.
Compiled parse(std::string_view text);

}  // namespace xb::macro
