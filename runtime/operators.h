// The language's operators on values, with the widths and decimals that
// travel with numeric results:
//
//   + - *   integers stay integers while the result fits in 64 bits (then a
//           double with 0 decimals); with a double operand, + and - keep the
//           larger of the decimals and * their sum.
//   / % ^   a double with SET DECIMALS decimals (the macro compiler folds an
//           exact integer division of constants, 10/5, into an integer).
//   %       keeps the sign of the dividend.
//   strings + concatenates; - moves the trailing spaces of the left operand
//           to the end of the result.
//   dates   date + n, n + date and date - n give a date (n truncated);
//           date - date the days between; date + date the date of the sum.
//
// Wrong operand kinds raise EG_ARG through the error block with the
// operator's subcode (1081 for "+", 1071 for "=", ...) and the operands as
// the error's arguments; a zero divisor raises EG_ZERODIV (1340 "/", 1341
// "%"). The error block's answer is the operator's result (substitution),
// so every operator answers a Value, comparisons included.
#pragma once
#include <string_view>

#include "runtime/value.h"

namespace xb {

Value opPlus(const Value& a, const Value& b);
Value opMinus(const Value& a, const Value& b);
Value opMult(const Value& a, const Value& b);
Value opDivide(const Value& a, const Value& b);
Value opModulus(const Value& a, const Value& b);
Value opPower(const Value& a, const Value& b);  // ^ and **
Value opNegate(const Value& a);                 // unary -
Value opInc(const Value& a);                    // ++: numbers and dates
Value opDec(const Value& a);                    // --

// = (SET EXACT OFF: the right operand a prefix of the left, "" on the right
// matches everything; ON: trailing spaces ignored), == (exact, and identity
// for arrays, blocks and objects), != <> #, < <= > >=.
Value opEqual(const Value& a, const Value& b);
Value opExactEqual(const Value& a, const Value& b);
Value opNotEqual(const Value& a, const Value& b);
Value opLess(const Value& a, const Value& b);
Value opLessEqual(const Value& a, const Value& b);
Value opGreater(const Value& a, const Value& b);
Value opGreaterEqual(const Value& a, const Value& b);
Value opContains(const Value& a, const Value& b);  // a $ b: a is a substring of b

// .NOT. (the macro compiler makes .AND. and .OR. itself, as conditions).
Value opNot(const Value& a);

// The comparison of two strings as the relational operators make it:
// negative, 0 or positive. `exact` is the == form (every byte counts, a
// shorter string is less). Otherwise, under SET EXACT OFF the strings are
// equal when the right one is a prefix of the left; under SET EXACT ON
// trailing spaces are ignored.
int compareStrings(std::string_view a, std::string_view b, bool exact);

// A double result with the default display width for its magnitude.
Value doubleResult(double d, int decimals) noexcept;

}  // namespace xb
