// DESCEND: the value that sorts in the reverse order of the original, so
// that an ascending index over DESCEND(key) runs from the largest key to
// the smallest. The transforms of the three key kinds are here for the
// index code to build descending keys with.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace xb {

// Every byte b becomes (256 - b) mod 256: byte-wise comparison reverses
// (0 stays 0), and the transform is its own inverse.
std::string descendText(std::string_view s);
// A date's julian day (0 for the empty date) as the descending number.
constexpr int64_t descendDate(int32_t julian) noexcept { return int64_t{5231808} - julian; }

// DESCEND(x): strings as above, numbers negated (a double with SET DECIMALS
// decimals), dates as the integer descendDate, logicals negated; nil for
// any other kind.
Value descend(const Value& v);

}  // namespace xb
