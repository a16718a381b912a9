// The text of any value, as the message boxes show it.
#pragma once
#include <string>

#include "runtime/value.h"

namespace xb::native {

// nil "nil", numbers by their kind ("%d", or "%f" for floating numbers and,
// cut at the point, for long integers), dates through DTOC, logicals
// ".T."/".F.", strings as they are, "Object", "Array", and a fixed notice
// for the other kinds.
std::string ValueToText(const Value& value);

}  // namespace xb::native
