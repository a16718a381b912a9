// Elements of arrays passed to native functions, read with the native
// convention: positions from 1, and a missing element or one of another kind
// reads as 0, false or "".
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/args.h"
#include "runtime/value.h"

namespace xb::native {

inline const Value& item(const Value& array, size_t pos) noexcept {
  const ArrayData* a = array.asArray();
  return (a && pos >= 1 && pos <= a->items.size()) ? a->items[pos - 1] : Args::nil();
}

inline int64_t itemInt(const Value& array, size_t pos) noexcept { return item(array, pos).asInt(); }

// A logical, or a number read as true when not 0.
inline bool itemLogical(const Value& array, size_t pos) noexcept {
  const Value& v = item(array, pos);
  return v.isNumber() ? v.asDouble() != 0 : v.asLogical();
}

inline const std::string& itemString(const Value& array, size_t pos) noexcept { return item(array, pos).asString(); }

}  // namespace xb::native
