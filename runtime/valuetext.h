// Text forms of values for the runtime's tools and tests, in the
// convention of the reference data: `\\`, `\t`, `\n`, `\r` for backslash,
// TAB, LF and CR, and `\xHH` (upper-case hex) for any other byte below 0x20
// or from 0x7F up.
#pragma once
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace xb {

std::string escapeText(std::string_view s);
// The reverse; an escape it does not know is kept as written.
std::string unescapeText(std::string_view s);

// What valueText shows for an array inside itself (a := {}, AADD(a, a)),
// and for one nested too deep to show.
inline constexpr const char* kArrayMarker = "{...}";

// A readable form: strings quoted and escaped ("text"), numbers as STR()
// gives them without the leading spaces, dates D:YYYYMMDD (D:EMPTY for the
// empty date), .T./.F., NIL, arrays {a, b} with their elements in this
// form, blocks by their text, objects <CLASS object>. An array that is
// already being shown (an element that contains its container) shows as
// kArrayMarker, as does one nested more than 256 deep.
std::string valueText(const Value& v);

}  // namespace xb
