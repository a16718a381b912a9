// Pictures and TRANSFORM. A picture is "@functions template" or a bare
// template: the function letters run from the "@" to the first blank or tab.
//
// Functions: ! upper case (the characters taken from a text); R template
// literals are inserted (not taken from the text; a template of literals
// only comes before the whole text; a date's format literals inserted once
// more); B left-justified, the last step (after "(" and " CR"; a "(" of @(
// stays first); Z blank when zero (a text, a date or a logical: always
// blank); C " CR" after a positive number; X " DB" after a negative one,
// shown without its sign; ( and ) a negative number in parentheses, @( with
// "(" first, @) on the blanks after the first character or else over it
// (over a digit of the number: the rest of its digits become stars); E
// European: decimal comma and point swapped, dates day first in the date
// format's own separators, a text or logical in the date format's template
// with a text's characters 1-2 and 4-5 swapped; D the date format as
// template (ignoring the picture's); L or 0 leading zeros (before the "(");
// S<n> at most n characters; K clear the field on the first key (used by
// the Get class).
//
// Template: A N X L Y (either case), 9, # and ! take a character of a text
// (! upper-cased, Y as Y or N); every other character is a literal. 9 # $ *
// take a character of a number's text ($ and * fill its blanks), each "."
// takes one too and shows the decimal mark, "," separates thousands after
// a digit (after anything else it repeats the character before it); once
// the text is used up they are blanks and literals. A logical shows the
// template's first character only, unless R: the first L, Y or # takes the
// value (L and # as T or F, Y as Y or N), later ones are blank, and without
// one the value follows the template. A date ignores a template. SET FIXED
// gives a number without a template SET DECIMALS decimals.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/value.h"
#include "runtime/functions.h"

namespace xb {

struct Picture {
  std::string mask;     // the template
  int scrollWidth = 0;  // @S<n>; 0 when not given

  // The function letters (upper case), as a set of characters.
  bool has(char f) const noexcept {
    const auto c = static_cast<unsigned char>(f);
    return c < 128 && (functions_[c / 64] >> (c % 64) & 1) != 0;
  }
  void add(char f) noexcept {
    const auto c = static_cast<unsigned char>(f);
    if (c < 128) functions_[c / 64] |= uint64_t{1} << (c % 64);
  }
  void drop(char f) noexcept {
    const auto c = static_cast<unsigned char>(f);
    if (c < 128) functions_[c / 64] &= ~(uint64_t{1} << (c % 64));
  }

private:
  uint64_t functions_[2] = {0, 0};
};

Picture parsePicture(std::string_view picture);
// The picture of a text as parsePicture makes it, kept for the texts used
// lately: TRANSFORM parses a picture given again and again only once.
const Picture& cachedPicture(std::string_view picture);

// A digit position of a numeric template.
inline bool isNumericPlace(char c) noexcept { return c == '9' || c == '#' || c == '$' || c == '*'; }
// A position of a text template that takes a character: A N X L Y in
// either case, 9, # and !; every other letter is a literal.
inline bool isTextPlace(char c) noexcept {
  switch (c) {
    case 'A': case 'N': case 'X': case 'L': case 'Y':
    case 'a': case 'n': case 'x': case 'l': case 'y':
    case '9': case '#': case '!': return true;
    default: return false;
  }
}

// TRANSFORM of a string (or memo), number, date or logical value.
std::string transformValue(const Value& v, const Picture& p);

}  // namespace xb

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(TRANSFORM)
