#include "runtime/transform.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "runtime/argerror.h"
#include "runtime/ascii.h"
#include "runtime/datetext.h"
#include "runtime/functions.h"
#include "runtime/numtext.h"
#include "runtime/set.h"

namespace xb {

namespace {


void leftJustify(std::string& s) {
  size_t n = s.find_first_not_of(' ');
  if (n == std::string::npos || n == 0) return;
  s = s.substr(n) + std::string(n, ' ');
}

// --- text ---

char textChar(char place, char c) noexcept {
  switch (place) {
    case '!': return upperChar(c);
    case 'Y': return (c == 'Y' || c == 'y' || c == 'T' || c == 't') ? 'Y' : 'N';
    default: return c;
  }
}

std::string transformText(const std::string& s, const Picture& p) {
  std::string mask = p.mask;
  if (mask.empty() && (p.has('D') || p.has('E'))) mask = dateTemplate(p.has('E') ? britishDateFormat() : setDateFormat());
  std::string out;
  if (mask.empty()) {
    out = s;
  } else if (p.has('R')) {
    // Literals are inserted; the text fills the positions that take one.
    size_t k = 0;
    for (char c : mask) out += isTextPlace(c) ? textChar(c, k < s.size() ? s[k++] : ' ') : c;
  } else {
    // Each template position stands for the character of the text there.
    size_t n = std::min(mask.size(), s.size());
    for (size_t i = 0; i < n; ++i) out += isTextPlace(mask[i]) ? textChar(mask[i], s[i]) : mask[i];
  }
  if (p.has('!'))
    for (char& c : out) c = upperChar(c);
  if (p.has('B')) leftJustify(out);
  if (p.has('Z')) out.assign(out.size(), ' ');
  if (p.scrollWidth > 0 && out.size() > static_cast<size_t>(p.scrollWidth)) out.resize(static_cast<size_t>(p.scrollWidth));
  return out;
}

// --- numbers ---

Value absolute(const Value& n) {
  if (n.isIntegral() && n.asInt() != INT64_MIN) return Value::integer(n.asInt() < 0 ? -n.asInt() : n.asInt(), n.width());
  return Value::number(std::fabs(n.asDouble()), n.width(), n.decimals());
}

// The number laid into a numeric template: the digits come from STR with
// as many integer places and decimals as the template has digit positions
// before and after its first point (a second point ends the number).
std::string mergeNumber(const Value& n, const std::string& mask) {
  int intCount = 0, decCount = 0;
  size_t pointAt = std::string::npos;
  for (size_t i = 0; i < mask.size(); ++i) {
    char c = mask[i];
    if (c == '.') {
      if (pointAt != std::string::npos) break;
      pointAt = i;
    } else if (isNumericPlace(c)) {
      (pointAt == std::string::npos ? intCount : decCount)++;
    }
  }
  std::string digits;
  if (pointAt == std::string::npos)
    digits = numberText(n, intCount, 0);
  else if (decCount == 0)
    digits = (intCount > 0 ? numberText(n, intCount, 0) : std::string()) + ".";
  else
    digits = numberText(n, intCount + decCount + 1, decCount);

  std::string out;
  size_t k = 0;
  for (size_t i = 0; i < mask.size(); ++i) {
    char c = mask[i];
    if (isNumericPlace(c)) {
      char ch = k < digits.size() ? digits[k++] : ' ';
      if (ch == ' ' && (c == '$' || c == '*')) ch = c;
      out += ch;
    } else if (i == pointAt) {
      if (k < digits.size()) ++k;
      out += '.';
    } else if (c == ',') {
      char prev = out.empty() ? ' ' : out.back();
      if (isDigitChar(prev)) {
        out += ',';
      } else if (prev == '-') {  // the sign stays beside the digits
        out.back() = ' ';
        out += '-';
      } else {
        out += (prev == '*' || prev == '$') ? prev : ' ';
      }
    } else {
      out += c;
    }
  }
  return out;
}

std::string transformNumber(const Value& v, const Picture& p) {
  bool negative = v.isIntegral() ? v.asInt() < 0 : v.asDouble() < 0;
  bool parens = negative && (p.has('(') || p.has(')'));
  const Value n = (negative && (parens || p.has('X'))) ? absolute(v) : v;

  // @D lays a number into the date format's template, in place of any
  // template the picture gives.
  std::string mask = p.has('D') ? dateTemplate(setDateFormat()) : p.mask;
  std::string out;
  if (!mask.empty())
    out = mergeNumber(n, mask);
  else if (setFixed() && n.isIntegral())
    // Under SET FIXED an integer shown without a template takes the room of
    // the fixed decimals twice over (12 is 16 wide with two decimals).
    out = numberText(n, n.width() + 2 * (setDecimals() + 1), 0);
  else
    out = numberText(n);

  if (p.has('E'))
    for (char& c : out) c = c == '.' ? ',' : c == ',' ? '.' : c;
  if (parens) {
    size_t first = out.find_first_not_of(' ');
    bool open = p.has('(');
    if (first == 0 || first == std::string::npos) {
      // No room for the parenthesis: the number does not fit.
      for (char& c : out)
        if (isDigitChar(c)) c = '*';
      if (out.empty()) out = " ";
      out[0] = '(';
    } else {
      out[open ? 0 : first - 1] = '(';
    }
    out += ')';
  }
  if (p.has('Z') && v.asDouble() == 0) out.assign(out.size(), ' ');
  if (p.has('B')) leftJustify(out);
  if (p.has('L') || p.has('0')) {
    size_t lead = 0;
    for (; lead < out.size() && out[lead] == ' '; ++lead) out[lead] = '0';
    if (lead > 0 && lead < out.size() && out[lead] == '-') std::swap(out[0], out[lead]);  // the sign goes first: -005
  }
  if (p.has('C') && v.asDouble() > 0) out += " CR";
  if (p.has('X') && negative) out += " DB";
  return out;
}

// --- logicals ---

std::string transformLogical(bool b, const Picture& p) {
  if (p.mask.empty()) return b ? "T" : "F";
  std::string out;
  bool rest = p.has('R');
  for (char c : p.mask) {
    if (c == 'Y' || c == 'L' || c == '#') {
      out += c == 'Y' ? (b ? 'Y' : 'N') : (b ? 'T' : 'F');
      if (!rest) break;  // without R the template ends at its first logical position
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

Picture parsePicture(std::string_view picture) {
  Picture p;
  if (picture.empty() || picture[0] != '@') {
    p.mask = picture;
    return p;
  }
  size_t i = 1;
  for (; i < picture.size() && picture[i] != ' '; ++i) {
    char c = upperChar(picture[i]);
    if (c == 'S') {
      int n = 0;
      while (i + 1 < picture.size() && isDigitChar(picture[i + 1]) && n < 100000) n = n * 10 + (picture[++i] - '0');
      p.scrollWidth = n;
    }
    p.functions += c;
  }
  if (i < picture.size()) p.mask = picture.substr(i + 1);
  return p;
}

std::string transformValue(const Value& v, const Picture& p) {
  switch (v.type()) {
    case Type::String: return transformText(v.asString(), p);
    case Type::Number: return transformNumber(v, p);
    case Type::Date: {
      std::string out = dateToText(v.asDate(), p.has('E') ? britishDateFormat() : setDateFormat());
      if (p.has('Z')) out.assign(out.size(), ' ');
      return out;
    }
    case Type::Logical: return transformLogical(v.asLogical(), p);
    default: return std::string();
  }
}

// TRANSFORM(xValue, cPicture)
XB_FUNC(TRANSFORM) {
  const Value& v = args[1];
  const Value& pic = args[2];
  bool kindOk = v.isString() || v.isNumber() || v.isDate() || v.isLogical();
  if (!kindOk || !(pic.isNil() || pic.isString())) return argError(args, 1122, "TRANSFORM");
  return Value(transformValue(v, parsePicture(pic.asString())));
}

}  // namespace xb
