/*
 * Implements DESCEND by dispatching on the value's type to the order-reversing transform of each
 * kind.
 */
#include "runtime/descend.h"

#include "runtime/functions.h"

namespace xb {

std::string descendText(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(-static_cast<unsigned char>(c));
  return out;
}

Value descend(const Value& v) {
  switch (v.type()) {
    case Type::String: return Value(descendText(v.asString()));
    case Type::Number: return Value(-v.asDouble());
    case Type::Date: return Value(descendDate(v.asDate()));
    case Type::Logical: return Value(!v.asLogical());
    default: return Value();
  }
}

// Arguments are numbered from 1, so this passes the first.
XB_FUNC(DESCEND) { return descend(args[1]); }

}  // namespace xb
