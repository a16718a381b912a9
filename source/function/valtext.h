// The text of any value, as the library shows and logs values.
#pragma once
#include <string>

#include "runtime/value.h"

namespace xb {

// Text and memo as they are, a date as DTOC gives it, ".T." / ".F.", a
// number trimmed, "{|| ... }" for a block, "{ ... }" for an array, "Object"
// for an object, "" for anything else.
std::string cValToChar(const Value& v);

}  // namespace xb
