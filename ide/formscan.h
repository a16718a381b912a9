// The form text reader's scanner: the text as trimmed lines and words, the
// property lines and the literal values the object-text writer produces.
// It reads any text, of any length, and makes nothing but values.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/value.h"

namespace xb::formscan {

// The longest line a form text may hold; the writer's lines are far shorter.
inline constexpr size_t kMaxLine = 8192;

// The lines of a text (split at line feeds), each without its surrounding
// spaces, tabs and carriage returns.
std::vector<std::string> linesOf(const std::string& text);
// The 1-based number of the first line longer than kMaxLine; 0 for none.
size_t firstOverlongLine(const std::vector<std::string>& lines);
// The words of a line, separated by spaces and tabs.
std::vector<std::string> wordsOf(const std::string& line);

// A property line: "::name = value", or "::name[ i ] = value" for an
// element of an array property (index 1 or more; 0 for the property
// itself). The name and the value are trimmed.
struct PropertyLine {
  std::string name;
  size_t index = 0;
  std::string value;
};
// False when the line has no "=", or names an element by a number that is
// 0 or has more than five digits.
bool propertyLine(const std::string& line, PropertyLine& out);

// The method an event line names in the writer's handler form
// "{ |params| ::Method( params ) }" or "{ |params| ::oWnd:Method( params ) }".
std::optional<std::string> handlerMethod(std::string_view text);

// A value in one of the writer's literal forms: quoted text, a number, .T.
// or .F., nil, or Array( n ) (an array of n nils, n of at most five digits,
// else empty). False for any other text.
bool literal(const std::string& text, Value& out);

}  // namespace xb::formscan
