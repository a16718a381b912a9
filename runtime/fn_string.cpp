// The string functions, the character tests (ISALPHA...), and LEN, EMPTY
// and VALTYPE.
#include "runtime/fn_string.h"

#include <algorithm>
#include <cmath>

#include "runtime/argerror.h"
#include "runtime/ascii.h"
#include "runtime/datetext.h"
#include "runtime/functions.h"
#include "runtime/numtext.h"
#include "runtime/set.h"

namespace xb {

namespace {

// A count argument: fractions truncated, anything but a number reads 0.
int64_t count(const Args& a, size_t pos) { return a.ni(pos); }

std::string_view rtrimmed(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

// Blanks as LTRIM and EMPTY see them: space, tab, line feed, vertical tab,
// form feed and carriage return.
bool isBlank(char c) noexcept { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view ltrimmed(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && isBlank(s[i])) ++i;
  return s.substr(i);
}

// The text a PAD function pads: strings as they are, numbers as STR gives
// them without the leading blanks, dates as DTOC.
std::string padText(const Value& v) {
  if (v.isNumber()) return std::string(ltrimmed(numberText(v)));
  if (v.isDate()) return dateToText(v.asDate(), setDateFormat());
  return v.asString();
}

enum class Pad { Left, Right, Center };

Value pad(Args& args, Pad where, const char* name) {
  // Values of other kinds pad to "".
  int64_t n = count(args, 2);
  const Value& v = args[1];
  if (n <= 0 || !(v.isString() || v.isNumber() || v.isDate())) return Value("");
  std::string s = padText(v);
  if (static_cast<uint64_t>(n) > kMaxStringSize) return stringOverflow(args, name);
  char fill = args[3].isString() && !args.cs(3).empty() ? args.cs(3)[0] : ' ';
  size_t len = static_cast<size_t>(n);
  if (s.size() >= len) return Value(s.substr(0, len));
  size_t extra = len - s.size();
  switch (where) {
    case Pad::Right: return Value(s + std::string(extra, fill));
    case Pad::Left: return Value(std::string(extra, fill) + s);
    case Pad::Center: return Value(std::string(extra / 2, fill) + s + std::string(extra - extra / 2, fill));
  }
  return Value(s);
}

// The character tests look at the first character of a string; an empty
// string or a value of another kind answers .F.
template <bool (*Test)(char)>
Value firstCharIs(const Args& args) {
  const Value& v = args[1];
  return v.isString() && !v.asString().empty() && Test(v.asString()[0]);
}

}  // namespace

std::string_view allTrimmed(std::string_view s) noexcept { return ltrimmed(rtrimmed(s)); }

XB_FUNC(ISALPHA) { return firstCharIs<isAlphaChar>(args); }
XB_FUNC(ISDIGIT) { return firstCharIs<isDigitChar>(args); }
XB_FUNC(ISUPPER) { return firstCharIs<isUpperChar>(args); }
XB_FUNC(ISLOWER) { return firstCharIs<isLowerChar>(args); }

XB_FUNC(UPPER) {
  if (!args[1].isString()) return argError(args, 1102, "UPPER");
  std::string s = args.cs(1);
  std::transform(s.begin(), s.end(), s.begin(), upperChar);
  return Value(std::move(s));
}

XB_FUNC(LOWER) {
  if (!args[1].isString()) return argError(args, 1103, "LOWER");
  std::string s = args.cs(1);
  std::transform(s.begin(), s.end(), s.begin(), lowerChar);
  return Value(std::move(s));
}

// TRIM and RTRIM remove trailing spaces (only spaces); LTRIM leading blanks
// of any kind; ALLTRIM both.
XB_FUNC(TRIM) {
  if (!args[1].isString()) return argError(args, 1100, "TRIM");
  return Value(rtrimmed(args.cs(1)));
}
XB_FUNC(RTRIM) {
  if (!args[1].isString()) return argError(args, 1100, "RTRIM");
  return Value(rtrimmed(args.cs(1)));
}
XB_FUNC(LTRIM) {
  if (!args[1].isString()) return argError(args, 1101, "LTRIM");
  return Value(ltrimmed(args.cs(1)));
}
XB_FUNC(ALLTRIM) {
  if (!args[1].isString()) return argError(args, 2022, "ALLTRIM");
  return Value(allTrimmed(args.cs(1)));
}

XB_FUNC(PADR) { return pad(args, Pad::Right, "PADR"); }
XB_FUNC(PADL) { return pad(args, Pad::Left, "PADL"); }
XB_FUNC(PADC) { return pad(args, Pad::Center, "PADC"); }

// SUBSTR(cText, nStart [, nCount]): a start of 0 counts as 1, a negative
// one from the end.
// SUBSTR(cText, nStart [, nCount]): a count given as nil is an argument
// error, as in the reference.
XB_FUNC(SUBSTR) {
  if (!args[1].isString() || !args[2].isNumber() || !(args.count() < 3 || args[3].isNumber()))
    return argError(args, 1110, "SUBSTR");
  const std::string& s = args.cs(1);
  int64_t len = static_cast<int64_t>(s.size());
  int64_t start = count(args, 2);
  if (start < 0) start = std::max<int64_t>(len + start + 1, 1);
  if (start == 0) start = 1;
  if (start > len) return Value("");
  int64_t n = args[3].isNumber() ? count(args, 3) : len;
  if (n <= 0) return Value("");
  return Value(s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(std::min(n, len - start + 1))));
}

XB_FUNC(LEFT) {
  if (!args[1].isString() || !args[2].isNumber()) return argError(args, 1124, "LEFT");
  int64_t n = count(args, 2);
  if (n <= 0) return Value("");
  return Value(args.cs(1).substr(0, static_cast<size_t>(n)));
}

XB_FUNC(RIGHT) {
  if (!args[1].isString()) return Value("");
  const std::string& s = args.cs(1);
  int64_t n = count(args, 2);
  if (n <= 0) return Value("");
  if (static_cast<size_t>(n) >= s.size()) return Value(s);
  return Value(s.substr(s.size() - static_cast<size_t>(n)));
}

// AT(cSearch, cText): the position of the first occurrence, 0 when none
// (or when cSearch is empty).
XB_FUNC(AT) {
  if (!args[1].isString() || !args[2].isString()) return argError(args, 1108, "AT");
  const std::string& needle = args.cs(1);
  if (needle.empty()) return 0;
  size_t p = args.cs(2).find(needle);
  return p == std::string::npos ? Value(0) : Value(static_cast<int64_t>(p) + 1);
}

// HB_AT(cSearch, cText [, nStart [, nEnd]]): AT within a part of the text.
XB_FUNC(HB_AT) {
  if (!args[1].isString() || !args[2].isString()) return argError(args, 1108, "HB_AT");
  const std::string& needle = args.cs(1);
  const std::string& hay = args.cs(2);
  // A negative start finds nothing, as in the reference.
  if (args[3].isNumber() && count(args, 3) < 0) return 0;
  int64_t start = args[3].isNumber() ? std::max<int64_t>(count(args, 3), 1) : 1;
  int64_t end = args[4].isNumber() ? std::min<int64_t>(count(args, 4), static_cast<int64_t>(hay.size()))
                                   : static_cast<int64_t>(hay.size());
  if (needle.empty() || start > end) return 0;
  std::string_view part(hay.data() + start - 1, static_cast<size_t>(end - start + 1));
  size_t p = part.find(needle);
  return p == std::string::npos ? Value(0) : Value(static_cast<int64_t>(p) + start);
}

XB_FUNC(RAT) {
  const std::string& needle = args.cs(1);
  if (needle.empty()) return 0;
  size_t p = args.cs(2).rfind(needle);
  return p == std::string::npos ? Value(0) : Value(static_cast<int64_t>(p) + 1);
}

// STRTRAN(cText, cSearch [, cReplace [, nStart [, nCount]]]): replaces the
// occurrences from the nStart-th on, nCount of them (all by default).
XB_FUNC(STRTRAN) {
  if (!args[1].isString() || !args[2].isString()) return argError(args, 1126, "STRTRAN");
  const std::string& s = args.cs(1);
  const std::string& search = args.cs(2);
  const std::string& repl = args.cs(3);
  int64_t start = args[4].isNumber() ? count(args, 4) : 1;
  int64_t n = args[5].isNumber() ? count(args, 5) : -1;
  if (start == 0 || n == 0) return Value("");
  if (search.empty() || start < 0) return Value(s);
  std::string out;
  int64_t seen = 0, done = 0;
  size_t i = 0;
  while (i < s.size()) {
    size_t p = s.find(search, i);
    if (p == std::string::npos) break;
    ++seen;
    bool replace = seen >= start && (n < 0 || done < n);
    const std::string& piece = replace ? repl : search;
    if (out.size() + (p - i) + piece.size() > kMaxStringSize) return stringOverflow(args, "STRTRAN");
    out.append(s, i, p - i).append(piece);
    done += replace;
    i = p + search.size();
  }
  if (out.size() + (s.size() - i) > kMaxStringSize) return stringOverflow(args, "STRTRAN");
  out.append(s, i, std::string::npos);
  return Value(std::move(out));
}

// STUFF(cText, nStart, nDelete, cInsert): a negative nDelete removes the
// rest of the text. As in the reference, an insert that is not text gives
// "", and a negative start appends the insert at the end, deleting nothing.
XB_FUNC(STUFF) {
  if (!args[1].isString() || !args[4].isString()) return Value("");
  const std::string& s = args.cs(1);
  size_t len = s.size();
  int64_t start = count(args, 2);
  size_t pos = start > 0 ? static_cast<size_t>(start - 1) : start < 0 ? len : 0;
  if (pos > len) pos = len;
  int64_t del = count(args, 3);
  size_t d = (del < 0 || static_cast<uint64_t>(del) > len - pos) ? len - pos : static_cast<size_t>(del);
  if (len - d + args.cs(4).size() > kMaxStringSize) return stringOverflow(args, "STUFF");
  return Value(s.substr(0, pos) + args.cs(4) + s.substr(pos + d));
}

XB_FUNC(REPLICATE) {
  if (!args[1].isString() || !args[2].isNumber()) return argError(args, 1106, "REPLICATE");
  int64_t n = count(args, 2);
  const std::string& s = args.cs(1);
  std::string out;
  if (n > 0 && !s.empty()) {
    if (static_cast<uint64_t>(n) > kMaxStringSize / s.size()) return stringOverflow(args, "REPLICATE");
    out.reserve(s.size() * static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) out += s;
  }
  return Value(std::move(out));
}

XB_FUNC(SPACE) {
  if (!args[1].isNumber()) return argError(args, 1105, "SPACE");
  int64_t n = count(args, 1);
  if (n > 0 && static_cast<uint64_t>(n) > kMaxStringSize) return stringOverflow(args, "SPACE");
  return Value(n > 0 ? std::string(static_cast<size_t>(n), ' ') : std::string());
}

// CHR(nCode): the byte nCode modulo 256.
XB_FUNC(CHR) {
  if (!args[1].isNumber()) return argError(args, 1104, "CHR");
  return Value(std::string(1, static_cast<char>(static_cast<uint8_t>(args.ni(1) & 0xFF))));
}

XB_FUNC(ASC) {
  if (!args[1].isString()) return argError(args, 1107, "ASC");
  const std::string& s = args.cs(1);
  return s.empty() ? Value(0) : Value(static_cast<int>(static_cast<uint8_t>(s[0])));
}

XB_FUNC(LEN) {
  const Value& v = args[1];
  if (v.isString()) return Value(static_cast<int64_t>(v.asString().size()));
  if (ArrayData* a = v.asArray()) return Value(static_cast<int64_t>(a->items.size()));
  return argError(args, 1111, "LEN");
}

// EMPTY(x): nil, .F., 0, the empty date, an empty array and a text of
// blanks only are empty; blocks and objects never are.
XB_FUNC(EMPTY) {
  const Value& v = args[1];
  switch (v.type()) {
    case Type::Nil: return true;
    case Type::Logical: return !v.asLogical();
    case Type::Number: return v.asDouble() == 0;
    case Type::Date: return v.asDate() == 0;
    case Type::String: return std::all_of(v.asString().begin(), v.asString().end(), isBlank);
    case Type::Array: return v.asArray()->items.empty();
    case Type::Pointer: return v.asPointer() == nullptr;
    default: return false;
  }
}

XB_FUNC(VALTYPE) { return Value(std::string(1, args[1].valType())); }

}  // namespace xb
