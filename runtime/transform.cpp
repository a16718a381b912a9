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

// The character a template place takes from the text.
char textChar(char place, char c, bool upperCase) noexcept {
  switch (place) {
    case '!': return upperChar(c);
    case 'Y':
    case 'y': return (c == 'Y' || c == 'y' || c == 'T' || c == 't') ? 'Y' : 'N';
    default: return upperCase ? upperChar(c) : c;
  }
}

// @E on a text laid into a date template: the first two groups of places
// change places, the separator between them staying.
std::string swapFirstGroups(const std::string& out, const std::string& mask) {
  size_t n = std::min(out.size(), mask.size());
  size_t bounds[4];
  int found = 0;
  for (size_t i = 0; i < n && found < 4;) {
    if (!isTextPlace(mask[i])) {
      ++i;
      continue;
    }
    bounds[found++] = i;
    while (i < n && isTextPlace(mask[i])) ++i;
    bounds[found++] = i;
  }
  if (found < 4) return out;
  return out.substr(0, bounds[0]) + out.substr(bounds[2], bounds[3] - bounds[2]) +
         out.substr(bounds[1], bounds[2] - bounds[1]) + out.substr(bounds[0], bounds[1] - bounds[0]) +
         out.substr(bounds[3]);
}

std::string transformText(const std::string& s, const Picture& p) {
  // @D, and @E without a template, lay the text into the date format's
  // template; @E then puts its second group first.
  const bool dated = p.has('D') || (p.has('E') && p.mask.empty());
  const std::string mask = dated ? dateTemplate(setDateFormat()) : p.mask;
  const bool upperCase = p.has('!');
  std::string out;
  if (mask.empty()) {
    out = s;
    if (upperCase)
      for (char& c : out) c = upperChar(c);
  } else if (p.has('R')) {
    // Literals are inserted; the text fills the places that take one. A
    // template of literals only comes before the whole text.
    if (std::none_of(mask.begin(), mask.end(), isTextPlace)) {
      out = mask;
      for (char c : s) out += upperCase ? upperChar(c) : c;
    } else {
      size_t k = 0;
      for (char c : mask) out += isTextPlace(c) ? textChar(c, k < s.size() ? s[k++] : ' ', upperCase) : c;
    }
  } else {
    // Each template position stands for the character of the text there.
    size_t n = std::min(mask.size(), s.size());
    for (size_t i = 0; i < n; ++i) out += isTextPlace(mask[i]) ? textChar(mask[i], s[i], upperCase) : mask[i];
  }
  if (dated && p.has('E')) out = swapFirstGroups(out, mask);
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
// as many integer places as the template has digit places before its first
// point and as many decimals as it has after it. A later point is shown as
// it stands, in the place of a digit. `european` shows the decimal point as
// "," and the thousands separators as ".". A comma after a digit separates
// thousands; one after anything else shows the character before it, and a
// comma at the start stays one.
std::string mergeNumber(const Value& n, const std::string& mask, bool european) {
  int intCount = 0, decCount = 0;
  size_t pointAt = std::string::npos;
  for (size_t i = 0; i < mask.size(); ++i) {
    char c = mask[i];
    if (c == '.' && pointAt == std::string::npos)
      pointAt = i;
    else if (isNumericPlace(c))
      (pointAt == std::string::npos ? intCount : decCount)++;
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
    } else if (c == '.' && pointAt != std::string::npos && i >= pointAt) {
      if (k < digits.size()) ++k;
      out += i == pointAt && european ? ',' : '.';
    } else if (c == ',') {
      if (out.empty()) {
        out += ',';
      } else if (isDigitChar(out.back())) {
        out += european ? '.' : ',';
      } else if (out.back() == '-') {  // the sign stays beside the digits
        out.back() = ' ';
        out += '-';
      } else {
        out += out.back();
      }
    } else {
      out += c;
    }
  }
  return out;
}

// Where "(" goes before a number shown in `out` (blanks, fills or literals
// before its digits): the place before the first that is not a blank, or
// the first place when that holds no digit of the number (a fill, a
// literal, a lone 0 before the point). npos when it has no room.
size_t openingPlace(const std::string& out, bool atStart) {
  size_t first = out.find_first_not_of(' ');
  if (first == std::string::npos) return out.empty() ? std::string::npos : 0;
  if (first > 0) return atStart ? 0 : first - 1;
  bool loneZero = out[0] == '0' && out.size() > 1 && out[1] == '.';
  return isDigitChar(out[0]) && !loneZero ? std::string::npos : 0;
}

std::string transformNumber(const Value& v, const Picture& p) {
  bool negative = v.isIntegral() ? v.asInt() < 0 : v.asDouble() < 0;
  bool parens = negative && (p.has('(') || p.has(')'));
  const Value n = (negative && (parens || p.has('X'))) ? absolute(v) : v;

  // @D lays a number into the date format's template, in place of any
  // template the picture gives; @E then swaps every point and comma.
  const bool dated = p.has('D');
  std::string mask = dated ? dateTemplate(setDateFormat()) : p.mask;
  std::string out;
  bool swap = p.has('E');
  if (!mask.empty()) {
    out = mergeNumber(n, mask, swap && !dated);
    swap = swap && dated;
  } else if (setFixed() && n.isIntegral()) {
    // Under SET FIXED an integer shown without a template takes the room of
    // the fixed decimals twice over (12 is 16 wide with two decimals).
    out = numberText(n, n.width() + 2 * (setDecimals() + 1), 0);
  } else if (setFixed()) {
    // Any other number shows the fixed decimals, rounded.
    out = numberText(n, n.width() + setDecimals() + 1, setDecimals());
  } else {
    out = numberText(n);
  }
  if (swap)
    for (char& c : out) c = c == '.' ? ',' : c == ',' ? '.' : c;
  if (parens) {
    size_t at = openingPlace(out, p.has('('));
    if (at == std::string::npos) {
      // No room for the parenthesis: the number does not fit.
      for (char& c : out)
        if (isDigitChar(c)) c = '*';
      if (out.empty()) out = " ";
      at = 0;
    }
    out[at] = '(';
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
  if (p.scrollWidth > 0 && out.size() > static_cast<size_t>(p.scrollWidth)) out.resize(static_cast<size_t>(p.scrollWidth));
  return out;
}

// --- logicals ---

bool isLogicalPlace(char c) noexcept { return c == 'L' || c == 'l' || c == 'Y' || c == 'y' || c == '#'; }

// Without @R a logical shows one character: the template's first, taking
// the value when it is a logical place. With @R the first logical place
// takes the value and every later one is blank; the rest are literals.
std::string transformLogical(bool b, const Picture& p) {
  std::string out;
  if (p.mask.empty()) {
    out = b ? "T" : "F";
  } else {
    bool taken = false;
    for (char c : p.mask) {
      if (!isLogicalPlace(c)) {
        out += c;
      } else if (taken) {
        out += ' ';
      } else {
        out += (c == 'Y' || c == 'y') ? (b ? 'Y' : 'N') : (b ? 'T' : 'F');
        taken = true;
      }
      if (!p.has('R')) break;
    }
  }
  if (p.has('Z')) out.assign(out.size(), ' ');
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
  for (; i < picture.size() && picture[i] != ' ' && picture[i] != '\t'; ++i) {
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
