// Pictures and TRANSFORM. A picture is "@functions template" or a bare
// template: the function letters run from the "@" to the first blank.
//
// Functions: ! upper case; R template literals are inserted (not taken
// from the text); B left-justified; Z blank when zero (a text or a date:
// always blank); C " CR" after a positive number; X " DB" after a negative
// one, shown without its sign; ( and ) a negative number in parentheses;
// E European: decimal comma and point swapped, dates dd/mm; D the date
// format as template; L or 0 leading zeros; S<n> at most n characters of a
// text; K clear the field on the first key (used by the Get class).
//
// Template: A N X 9 # L Y ! take a character of a text (! upper-cased, Y as
// Y or N); 9 # $ * take a digit of a number ($ and * also fill the blanks
// before it), "." is its decimal point and "," a thousands separator shown
// after a digit; for a logical, L and # show T or F and Y shows Y or N.
// Any other character is shown as it is.
#pragma once
#include <string>
#include <string_view>

#include "runtime/value.h"
#include "runtime/functions.h"

namespace xb {

struct Picture {
  std::string functions;  // the function letters, upper case
  std::string mask;       // the template
  int scrollWidth = 0;    // @S<n>; 0 when not given

  bool has(char f) const noexcept { return functions.find(f) != std::string::npos; }
};

Picture parsePicture(std::string_view picture);

// A digit position of a numeric template.
inline bool isNumericPlace(char c) noexcept { return c == '9' || c == '#' || c == '$' || c == '*'; }
// A position of a text template that takes a character.
inline bool isTextPlace(char c) noexcept {
  switch (c) {
    case 'A': case 'N': case 'X': case '9': case '#': case '!': case 'L': case 'Y': return true;
    default: return false;
  }
}

// TRANSFORM of a string (or memo), number, date or logical value.
std::string transformValue(const Value& v, const Picture& p);

}  // namespace xb

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(TRANSFORM)
