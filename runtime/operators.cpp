/*
 * Implements the language's binary and unary operators on Value, dispatching on the operand kinds
 * (numbers, strings, dates and timestamps, logicals, nil, pointers) to compute a result. Integer
 * arithmetic stays in 64 bits until it overflows and then falls back to a double through
 * doubleResult. Dates are day numbers, and timestamps are reduced to millisecond moments by
 * momentOf and rebuilt by timestampOf. Every kind mismatch or zero divisor goes through raise,
 * which fills an ErrorInfo and returns whatever errorSubst answers, so that answer becomes the
 * operator's result.
 */
#include "runtime/operators.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>

#include "runtime/argerror.h"
#include "runtime/error.h"
#include "runtime/set.h"

namespace xb {

namespace {

Value raise(int genCode, int subCode, const char* description, const char* op,
            std::initializer_list<Value> operands) {
  // The operands are packed into an array as the error's arguments; the value errorSubst gives
  // back is returned unchanged.
  ErrorInfo e;
  e.genCode = genCode;
  e.subCode = subCode;
  e.description = description;
  e.operation = op;
  e.args = Value::array(operands);
  return errorSubst(std::move(e));
}

Value argError(int subCode, const char* op, std::initializer_list<Value> operands) {
  return raise(EG_ARG, subCode, "Argument error", op, operands);
}

Value zeroDivisor(int subCode, const char* op, const Value& a, const Value& b) {
  return raise(EG_ZERODIV, subCode, "Zero divisor", op, {a, b});
}

bool bothIntegral(const Value& a, const Value& b) { return a.isIntegral() && b.isIntegral(); }

// A date from a day count computed in 64 bits; out-of-range sums wrap as
// the 32-bit day number does.
Value dateOf(int64_t julian) { return Value::date(static_cast<int32_t>(julian)); }

// Timestamps count in milliseconds from day 0; a plain date is its
// midnight.
constexpr int64_t kDayMs = 86400000;
int64_t momentOf(const Value& v) { return int64_t(v.asDate()) * kDayMs + v.timeOfDay(); }
Value timestampOf(int64_t moment) {
  // C++ division truncates toward zero, so a negative moment leaves a negative remainder. Example:
  // moment -1 gives day 0 and ms -1, which the fix-up turns into day -1 and ms 86399999.
  int64_t day = moment / kDayMs, ms = moment % kDayMs;
  if (ms < 0) {
    --day;
    ms += kDayMs;
  }
  return Value::timestamp(static_cast<int32_t>(day), static_cast<int32_t>(ms));
}
// A count of days in milliseconds, held within what a day number reaches
// (beyond it the day wraps as a date's does).
int64_t daysMs(const Value& days) {
  // Clamping before scaling keeps the product inside int64 (8e9 × 86400000 is about 6.9e17), so
  // llround is defined. A NaN passes through std::clamp unchanged and is mapped to 0. Example: 1.5
  // days gives 129600000 ms.
  const double ms = std::clamp(days.asDouble(), -8.0e9, 8.0e9) * kDayMs;
  return std::isnan(ms) ? 0 : std::llround(ms);
}
// A date moved by a count of days: a timestamp keeps its time and takes
// the fraction of a day; a date the whole days.
Value dateMoved(const Value& d, const Value& days) {
  // A plain date adds the integer value of `days` to the day number in 64 bits, then narrows the
  // sum through dateOf.
  if (!d.isTimestamp()) return dateOf(int64_t(d.asDate()) + days.asInt());
  return timestampOf(momentOf(d) + daysMs(days));
}
// Two timestamps compare by their moments; a plain date with anything by
// the dates alone.
int64_t compared(const Value& d, const Value& other) { return d.isTimestamp() && other.isTimestamp() ? momentOf(d) : d.asDate(); }

template <class T>
int sign(T a, T b) {
  // Only < is used, so this works for doubles as well; if either operand is NaN, both tests fail
  // and the answer is 0.
  return a < b ? -1 : (b < a ? 1 : 0);
}

// The ordering of two values for < <= > >=; false (with the error raised
// and its answer in `subst`) when the kinds cannot be compared.
bool order(const Value& a, const Value& b, int subCode, const char* op, int& c, Value& subst) {
  if (a.isString() && b.isString()) {
    // Called with exact false, so < and friends follow the SET EXACT rules that compareStrings
    // applies.
    c = compareStrings(a.asString(), b.asString(), false);
  } else if (a.isNumber() && b.isNumber()) {
    // Integers are compared as int64 because converting large values to double could round two
    // different values to the same double.
    c = bothIntegral(a, b) ? sign(a.asInt(), b.asInt()) : sign(a.asDouble(), b.asDouble());
  } else if (a.isDate() && b.isDate()) {
    // compared is called once from each side, so both sides use moments only when both are
    // timestamps; otherwise both use day numbers.
    c = sign(compared(a, b), compared(b, a));
  } else if (a.isLogical() && b.isLogical()) {
    c = sign(int(a.asLogical()), int(b.asLogical()));
  } else {
    subst = argError(subCode, op, {a, b});
    return false;
  }
  return true;
}

// = and its negation: strings by the SET EXACT rules, scalars by value.
// Answers 1 (equal), 0 (not equal) or -1 (kinds not comparable).
int looseEqual(const Value& a, const Value& b) {
  // Nil equals only nil. Nil against any other kind answers 0 (not equal) rather than -1, so it
  // raises no error.
  if (a.isNil() || b.isNil()) return a.isNil() && b.isNil();
  if (a.isString() && b.isString()) return compareStrings(a.asString(), b.asString(), false) == 0;
  if (a.isNumber() && b.isNumber())
    return bothIntegral(a, b) ? a.asInt() == b.asInt() : a.asDouble() == b.asDouble();
  if (a.isDate() && b.isDate()) return compared(a, b) == compared(b, a);
  if (a.isLogical() && b.isLogical()) return a.asLogical() == b.asLogical();
  if (a.isPointer() && b.isPointer()) return a.asPointer() == b.asPointer();
  return -1;
}

}  // namespace

Value doubleResult(double d, int decimals) noexcept { return Value::number(d, defaultDoubleWidth(d), decimals); }

int compareStrings(std::string_view a, std::string_view b, bool exact) {
  size_t la = a.size(), lb = b.size();
  // SET EXACT is consulted only for the non-exact form; the == form ignores it.
  bool setEx = !exact && setExact();
  // Only the longer string loses trailing spaces, and never below the other's length. Example: "ab
  // " against "ab" trims la to 2, and the strings compare equal.
  if (setEx) {
    while (la > lb && a[la - 1] == ' ') --la;
    while (lb > la && b[lb - 1] == ' ') --lb;
  }
  size_t n = std::min(la, lb);
  if (n) {
    int c = std::memcmp(a.data(), b.data(), n);
    if (c) return c < 0 ? -1 : 1;
  }
  if (la == lb) return 0;
  // When the lengths still differ after the common prefix, the shorter string is less.
  if (exact || setEx) return la < lb ? -1 : 1;
  // Example: "abc" against "ab" gives 0, while "ab" against "abc" gives -1. An empty right string
  // always gives 0, because n is 0 and la ≥ lb.
  return lb > la ? -1 : 0;  // SET EXACT OFF: the left one may run on past the right
}

Value opPlus(const Value& a, const Value& b) {
  if (a.isNumber() && b.isNumber()) {
    if (bothIntegral(a, b)) {
      int64_t r;
      // On overflow the sum is recomputed in double and marked with 0 decimals.
      if (!__builtin_add_overflow(a.asInt(), b.asInt(), &r)) return Value(r);
      return doubleResult(a.asDouble() + b.asDouble(), 0);
    }
    return doubleResult(a.asDouble() + b.asDouble(), std::max(a.decimals(), b.decimals()));
  }
  if (a.isString() && b.isString()) {
    const std::string& s1 = a.asString();
    const std::string& s2 = b.asString();
    // The size check runs before any allocation, so an oversized concatenation is reported through
    // stringOverflow and never built.
    if (s1.size() + s2.size() > kMaxStringSize) return stringOverflow("+", Value::array({a, b}));
    std::string r;
    r.reserve(s1.size() + s2.size());
    r.append(s1).append(s2);
    return Value(std::move(r));
  }
  if (a.isDate() && b.isNumber()) return dateMoved(a, b);
  if (a.isNumber() && b.isDate()) return dateMoved(b, a);
  // Two dates add their day numbers, wrapping through dateOf like any other date sum.
  if (a.isDate() && b.isDate()) return dateOf(int64_t(a.asDate()) + b.asDate());
  return argError(1081, "+", {a, b});
}

Value opMinus(const Value& a, const Value& b) {
  if (a.isNumber() && b.isNumber()) {
    if (bothIntegral(a, b)) {
      int64_t r;
      if (!__builtin_sub_overflow(a.asInt(), b.asInt(), &r)) return Value(r);
      return doubleResult(a.asDouble() - b.asDouble(), 0);
    }
    return doubleResult(a.asDouble() - b.asDouble(), std::max(a.decimals(), b.decimals()));
  }
  if (a.isString() && b.isString()) {
    const std::string& s1 = a.asString();
    const std::string& s2 = b.asString();
    if (s1.size() + s2.size() > kMaxStringSize) return stringOverflow("-", Value::array({a, b}));
    size_t kept = s1.size();
    while (kept && s1[kept - 1] == ' ') --kept;
    std::string r;
    r.reserve(s1.size() + s2.size());
    // Example: "ab  " - "cd" keeps "ab", appends "cd", then adds the 2 spaces back, giving "abcd
    // ".
    r.append(s1, 0, kept).append(s2).append(s1.size() - kept, ' ');
    return Value(std::move(r));
  }
  if (a.isDate() && b.isDate()) {
    // Two plain dates give an integer count of days.
    if (!a.isTimestamp() && !b.isTimestamp()) return Value(int64_t(a.asDate()) - b.asDate());
    // Example: timestamps 12 hours apart give 0.5.
    return Value(static_cast<double>(momentOf(a) - momentOf(b)) / kDayMs);  // days and their fraction
  }
  if (a.isDate() && b.isNumber()) {
    if (!a.isTimestamp()) return dateOf(int64_t(a.asDate()) - b.asInt());
    return timestampOf(momentOf(a) - daysMs(b));
  }
  return argError(1082, "-", {a, b});
}

Value opMult(const Value& a, const Value& b) {
  if (a.isNumber() && b.isNumber()) {
    if (bothIntegral(a, b)) {
      int64_t r;
      if (!__builtin_mul_overflow(a.asInt(), b.asInt(), &r)) return Value(r);
      return doubleResult(a.asDouble() * b.asDouble(), 0);
    }
    // The product carries the sum of the operand decimals, unlike + and -, which carry the larger
    // one.
    return doubleResult(a.asDouble() * b.asDouble(), a.decimals() + b.decimals());
  }
  return argError(1083, "*", {a, b});
}

Value opDivide(const Value& a, const Value& b) {
  if (a.isNumber() && b.isNumber()) {
    // The divisor is tested as a double, so an integral 0 and 0.0 both raise EG_ZERODIV.
    if (b.asDouble() == 0) return zeroDivisor(1340, "/", a, b);
    return Value(a.asDouble() / b.asDouble());
  }
  return argError(1084, "/", {a, b});
}

Value opModulus(const Value& a, const Value& b) {
  if (a.isNumber() && b.isNumber()) {
    if (bothIntegral(a, b)) {
      int64_t d = b.asInt();
      if (d == 0) return zeroDivisor(1341, "%", a, b);
      int64_t r = d == -1 ? 0 : a.asInt() % d;  // INT64_MIN % -1 would trap
      // The integral remainder is returned as a double value.
      return Value(static_cast<double>(r));
    }
    if (b.asDouble() == 0) return zeroDivisor(1341, "%", a, b);
    // fmod keeps the sign of the dividend. Example: -7 % 3 gives -1.
    return Value(std::fmod(a.asDouble(), b.asDouble()));
  }
  return argError(1085, "%", {a, b});
}

Value opPower(const Value& a, const Value& b) {
  if (a.isNumber() && b.isNumber()) return Value(std::pow(a.asDouble(), b.asDouble()));
  return argError(1088, "^", {a, b});
}

Value opNegate(const Value& a) {
  if (a.isNumber()) {
    if (a.isIntegral()) {
      // As wide as the reference makes a long integer: 10, or 20 from
      // 10000000000 up and -1000000000 down.
      if (a.asInt() != INT64_MIN) return Value::integer(-a.asInt(), defaultDoubleWidth(static_cast<double>(-a.asInt())));
      // INT64_MIN has no int64 negation, so it becomes a double.
      return doubleResult(-a.asDouble(), 0);
    }
    return doubleResult(-a.asDouble(), a.decimals());
  }
  return argError(1080, "-", {a});
}

Value opInc(const Value& a) {
  if (a.isNumber()) {
    // INT64_MAX cannot be incremented in int64, so it goes through the double path, like
    // non-integral numbers.
    if (a.isIntegral() && a.asInt() != INT64_MAX) return Value(a.asInt() + 1);
    return doubleResult(a.asDouble() + 1, a.decimals());
  }
  // A timestamp moves by a whole day of milliseconds and keeps its time of day.
  if (a.isDate()) return a.isTimestamp() ? timestampOf(momentOf(a) + kDayMs) : dateOf(int64_t(a.asDate()) + 1);
  return argError(1086, "++", {a});
}

Value opDec(const Value& a) {
  if (a.isNumber()) {
    if (a.isIntegral() && a.asInt() != INT64_MIN) return Value(a.asInt() - 1);
    return doubleResult(a.asDouble() - 1, a.decimals());
  }
  if (a.isDate()) return a.isTimestamp() ? timestampOf(momentOf(a) - kDayMs) : dateOf(int64_t(a.asDate()) - 1);
  return argError(1087, "--", {a});
}

Value opEqual(const Value& a, const Value& b) {
  int r = looseEqual(a, b);
  // looseEqual answers -1 only for operand kinds it cannot compare, and only that case raises
  // error 1071.
  return r >= 0 ? Value(r == 1) : argError(1071, "=", {a, b});
}

Value opNotEqual(const Value& a, const Value& b) {
  int r = looseEqual(a, b);
  return r >= 0 ? Value(r == 0) : argError(1072, "<>", {a, b});
}

Value opExactEqual(const Value& a, const Value& b) {
  // Nil is handled as in looseEqual: nil == nil is true, and nil against anything else is false
  // with no error.
  if (a.isNil() || b.isNil()) return Value(a.isNil() && b.isNil());
  // Strings are compared byte for byte, with no trimming, whatever SET EXACT is.
  if (a.isString() && b.isString()) return Value(a.asString() == b.asString());
  if (a.isNumber() && b.isNumber())
    return Value(bothIntegral(a, b) ? a.asInt() == b.asInt() : a.asDouble() == b.asDouble());
  // Any other pair of one type is decided by sameAs; pairs of different kinds fall through to
  // error 1070.
  if (a.type() == b.type() && !a.isString() && !a.isNumber()) return Value(a.sameAs(b));
  return argError(1070, "==", {a, b});
}

Value opLess(const Value& a, const Value& b) {
  int c;
  Value subst;
  // subst is read only when order fails, and then it holds the error block's answer.
  return order(a, b, 1073, "<", c, subst) ? Value(c < 0) : subst;
}

Value opLessEqual(const Value& a, const Value& b) {
  int c;
  Value subst;
  return order(a, b, 1074, "<=", c, subst) ? Value(c <= 0) : subst;
}

Value opGreater(const Value& a, const Value& b) {
  int c;
  Value subst;
  return order(a, b, 1075, ">", c, subst) ? Value(c > 0) : subst;
}

Value opGreaterEqual(const Value& a, const Value& b) {
  int c;
  Value subst;
  return order(a, b, 1076, ">=", c, subst) ? Value(c >= 0) : subst;
}

Value opContains(const Value& a, const Value& b) {
  if (a.isString() && b.isString()) {
    const std::string& s = a.asString();
    // An empty left operand is never reported as contained. Example: "" $ "abc" is false, although
    // find would succeed.
    return Value(!s.empty() && b.asString().find(s) != std::string::npos);
  }
  return argError(1109, "$", {a, b});
}

Value opNot(const Value& a) {
  // Only logicals are accepted; any other kind raises error 1077 rather than being coerced.
  if (a.isLogical()) return Value(!a.asLogical());
  return argError(1077, ".NOT.", {a});
}

}  // namespace xb
