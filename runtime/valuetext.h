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

// A readable form: strings quoted and escaped ("text"), numbers as STR()
// gives them without the leading spaces, dates D:YYYYMMDD (D:EMPTY for the
// empty date), .T./.F., NIL, arrays {a, b} with their elements in this
// form, blocks by their text, objects <CLASS object>.
std::string valueText(const Value& v);

}  // namespace xb
