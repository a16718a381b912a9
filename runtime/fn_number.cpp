// The number functions: STR, STRZERO, VAL, INT, ROUND, ABS, MAX, MIN, MOD
// and the mathematical ones.
#include "runtime/fn_number.h"

#include <algorithm>
#include <cmath>

#include "runtime/argerror.h"
#include "runtime/functions.h"
#include "runtime/numtext.h"

namespace xb {

bool strText(Args& args, std::string& out) {
  const Value& n = args[1];
  // A width or decimals given as nil is an error, as in the reference.
  for (size_t i = 2; i <= std::min<size_t>(args.count(), 3); ++i)
    if (!args[i].isNumber()) return false;
  if (!n.isNumber()) return false;
  if (args.count() < 2) {
    out = numberText(n);
    return true;
  }
  // A width of 0 or less is the number's own, without decimals; negative
  // decimals are none. Either way the value is rounded to what is shown.
  const int64_t width = args.ni(2);
  const int64_t dec = args.count() >= 3 ? args.ni(3) : 0;
  out = numberText(n, width > 0 ? static_cast<int>(std::min<int64_t>(width, 1 << 20)) : n.width(),
                   width > 0 ? static_cast<int>(std::clamp<int64_t>(dec, 0, 1 << 20)) : 0);
  return true;
}

namespace {

// An integer-valued double as an integer where it fits, else as a double
// without decimals; `width` is the width for the integer.
Value wholeNumber(double d, int width) {
  if (d > -9.2e18 && d < 9.2e18) return Value::integer(static_cast<int64_t>(d), width);
  return Value::number(d, defaultDoubleWidth(d), 0);
}

// The larger (MAX) or smaller (MIN) of two numbers, dates or logicals.
Value extreme(Args& args, bool larger, int subCode, const char* name) {
  const Value& a = args[1];
  const Value& b = args[2];
  bool aWins;
  if (a.isNumber() && b.isNumber())
    aWins = larger ? a.asDouble() >= b.asDouble() : a.asDouble() <= b.asDouble();
  else if (a.isDate() && b.isDate())
    aWins = larger ? a.asDate() >= b.asDate() : a.asDate() <= b.asDate();
  else if (a.isLogical() && b.isLogical())
    aWins = larger ? a.asLogical() >= b.asLogical() : a.asLogical() <= b.asLogical();
  else
    return argError(args, subCode, name);
  return aWins ? a : b;
}

}  // namespace

// STR(nNumber [, nWidth [, nDecimals]])
XB_FUNC(STR) {
  std::string s;
  if (!strText(args, s)) return argError(args, 1099, "STR");
  return Value(std::move(s));
}

// STRZERO(nNumber [, nWidth [, nDecimals]]): STR with leading zeros. Its
// arguments' errors are 6003, as in the reference.
XB_FUNC(STRZERO) {
  std::string s;
  if (!strText(args, s)) return argError(args, 6003, "STRZERO");
  if (s.empty() || s[0] == '*') return Value(std::move(s));
  size_t minus = s.find('-');
  for (char& c : s) {
    if (c != ' ') break;
    c = '0';
  }
  if (minus != std::string::npos) {
    s[minus] = '0';
    s[0] = '-';
  }
  return Value(std::move(s));
}

// HB_NTOS(nNumber): STR without the blanks.
XB_FUNC(HB_NTOS) {
  if (!args[1].isNumber()) return Value("");
  std::string s = numberText(args[1]);
  size_t first = s.find_first_not_of(' ');
  return Value(first == std::string::npos ? std::string() : s.substr(first));
}

// VAL(cText)
XB_FUNC(VAL) {
  if (!args[1].isString()) return argError(args, 1098, "VAL");
  return valOf(args.cs(1));
}

// INT(nNumber): the integer part, as wide as the number's own integer part
// while it has at most nine digits, else as wide as an integer of its size.
XB_FUNC(INT) {
  const Value& n = args[1];
  if (!n.isNumber()) return argError(args, 1090, "INT");
  if (n.isIntegral()) return n;
  double d = n.asDouble();
  if (!std::isfinite(d)) return n;
  double t = std::trunc(d);
  return wholeNumber(t, std::fabs(t) <= 999999999 ? n.width() : defaultIntWidth(static_cast<int64_t>(t)));
}

// ROUND(nNumber, nDecimals)
XB_FUNC(ROUND) {
  if (!args[1].isNumber() || !args[2].isNumber()) return argError(args, 1094, "ROUND");
  const Value& n = args[1];
  int dec = static_cast<int>(std::clamp<int64_t>(args.ni(2), -400, 400));
  if (n.isIntegral() && dec >= 0) {
    if (dec == 0) return Value::integer(n.asInt(), defaultDoubleWidth(n.asDouble()));
    return Value::number(n.asDouble(), defaultDoubleWidth(n.asDouble()), dec);
  }
  double r = roundDecimals(n.asDouble(), dec);
  // Rounded to a whole number: an integer as wide as a double of its size.
  if (dec <= 0) return std::isfinite(r) ? wholeNumber(r, defaultDoubleWidth(r)) : Value(r);
  return Value::number(r, defaultDoubleWidth(r), dec);
}

// ABS(nNumber): a negative integer's is as wide as the reference makes a
// long integer (see opNegate), any number with decimals as wide as a
// double result.
XB_FUNC(ABS) {
  const Value& n = args[1];
  if (!n.isNumber()) return argError(args, 1089, "ABS");
  if (n.isIntegral() && n.asInt() >= 0) return n;
  if (n.isIntegral() && n.asInt() != INT64_MIN) return Value::integer(-n.asInt(), defaultDoubleWidth(-n.asDouble()));
  const double d = std::fabs(n.asDouble());
  return Value::number(d, defaultDoubleWidth(d), n.decimals());
}

XB_FUNC(MAX) { return extreme(args, true, 1093, "MAX"); }
XB_FUNC(MIN) { return extreme(args, false, 1092, "MIN"); }

// MOD(nDividend, nDivisor): the remainder with the sign of the divisor.
XB_FUNC(MOD) {
  if (!args[1].isNumber() || !args[2].isNumber()) return argError(args, 1085, "%");
  double x = args.nd(1), y = args.nd(2);
  if (y == 0) return argError(args, 1341, "%", EG_ZERODIV, "Zero divisor");
  double r = std::fmod(x, y);
  if (r != 0 && ((x > 0) ? y < 0 : y > 0)) r += y;
  return Value(r);
}

XB_FUNC(SQRT) {
  if (!args[1].isNumber()) return argError(args, 1097, "SQRT");
  double d = args.nd(1);
  return Value(d > 0 ? std::sqrt(d) : 0.0);
}

XB_FUNC(EXP) {
  if (!args[1].isNumber()) return argError(args, 1096, "EXP");
  return Value(std::exp(args.nd(1)));
}

// The logarithm of zero or of a negative number is minus infinity.
XB_FUNC(LOG) {
  if (!args[1].isNumber()) return argError(args, 1095, "LOG");
  double d = args.nd(1);
  return Value(d > 0 ? std::log(d) : -HUGE_VAL);
}

}  // namespace xb
