// Numbers as text, the way STR and VAL make and read them, and the
// language's decimal rounding.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace xb {

// Rounds to `decimals` places (negative: to tens, hundreds...), half away
// from zero, as a person rounds the decimal digits: 1.005 gives 1.01 and
// 2.675 gives 2.68 although neither is exact in binary.
double roundDecimals(double d, int decimals) noexcept;

// The number in `width` characters, right-aligned, with `decimals` places
// (at most 16 significant digits, the rest shown as zeros). A number that
// does not fit, an infinity or a NaN gives `width` asterisks; a positive
// fraction may drop its leading "0" to fit (".50").
std::string numberText(const Value& n, int width, int decimals);
// The digits STR shows for a number with `decimals` places (0 or more):
// rounded as roundDecimals does, at most 16 of them significant, a minus
// sign in front of a negative one, no padding.
std::string decimalText(double d, int decimals);
// STR(n): the number's own width and decimals.
std::string numberText(const Value& n);
// The length of STR(n): the width, plus the decimals and the point.
int numberSize(const Value& n) noexcept;

// VAL(): reads a number from the start of the text (blanks, a sign, digits,
// one point) and gives it the width the text implies.
Value valOf(std::string_view text);

}  // namespace xb
