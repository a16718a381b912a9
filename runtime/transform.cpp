#include "runtime/transform.h"

#include <algorithm>
#include <array>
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

// The leading blanks go last.
void leftJustify(std::string& s) {
  size_t n = s.find_first_not_of(' ');
  if (n == std::string::npos || n == 0) return;
  std::rotate(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n), s.end());
}

// The date format (SET DATE), its day-first form and the templates of
// both, worked out again only when the format changes.
struct DateForms {
  std::string format, british, formatTemplate, britishTemplate;
};

const DateForms& dateForms() {
  static DateForms forms;
  static bool made = false;
  const std::string& now = setDateFormat();
  if (!made || forms.format != now) {
    forms.format = now;
    forms.british = britishDateFormat();
    forms.formatTemplate = dateTemplate(forms.format);
    forms.britishTemplate = dateTemplate(forms.british);
    made = true;
  }
  return forms;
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

// @E on a text laid into a date template: its characters 1-2 and 4-5
// change places, wherever the format has its day and month.
void swapDayMonth(std::string& out) {
  if (out.size() < 5) return;
  std::swap(out[0], out[3]);
  std::swap(out[1], out[4]);
}

std::string transformText(const std::string& s, const Picture& p) {
  // @D and @E lay the text into the date format's template, in place of
  // any the picture gives.
  const bool dated = p.has('D') || p.has('E');
  const std::string& mask = dated ? dateForms().formatTemplate : p.mask;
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
      // Written through views, as mergeNumber does.
      const std::string_view m = mask, from = s;
      out.resize(m.size());
      char* const o = out.data();
      size_t k = 0;
      for (size_t i = 0; i < m.size(); ++i) {
        const char c = m[i];
        o[i] = isTextPlace(c) ? textChar(c, k < from.size() ? from[k++] : ' ', upperCase) : c;
      }
    }
  } else {
    // Each template position stands for the character of the text there.
    const std::string_view m = mask, from = s;
    const size_t n = std::min(m.size(), from.size());
    out.resize(n);
    char* const o = out.data();
    for (size_t i = 0; i < n; ++i) o[i] = isTextPlace(m[i]) ? textChar(m[i], from[i], upperCase) : m[i];
  }
  if (p.has('E')) swapDayMonth(out);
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

// A number as TRANSFORM shows it: `fromNumber` marks each place that holds
// a character of the number's text (not a fill or a literal).
struct NumberText {
  std::string out;
  std::string fromNumber;
};

// The number laid into a numeric template. Its text is STR with as many
// integer places as the template has digit places before its first point
// and as many decimals as it has after it. While characters of that text
// remain, every digit place and every point takes one: a point shows the
// decimal mark whichever it is; a comma after a digit separates thousands
// and one after anything else repeats the character before it, a "-" there
// moving onto the comma. Once the text is used up a digit place is blank
// and a point or comma is a literal. `european` shows the decimal mark as
// "," and the thousands separators as ".".
NumberText mergeNumber(const Value& n, std::string_view mask, bool european) {
  int intCount = 0, decCount = 0;
  bool point = false;
  for (char c : mask) {
    if (c == '.')
      point = true;
    else if (isNumericPlace(c))
      (point ? decCount : intCount)++;
  }
  std::string text;
  if (decCount > 0)
    text = numberText(n, intCount + decCount + 1, decCount);
  else if (intCount > 0)
    text = numberText(n, intCount, 0);

  // Each place of the template makes one character. The loop reads the
  // digits and the template through views: the characters it writes could
  // otherwise be any string's, and every string would be read again.
  const std::string_view digits = text;
  const size_t size = mask.size();
  NumberText t;
  t.out.resize(size);
  t.fromNumber.resize(size);
  char* const out = t.out.data();
  char* const of = t.fromNumber.data();
  size_t at = 0, k = 0;
  const auto put = [&](char c, bool ofNumber) {
    out[at] = c;
    of[at++] = ofNumber ? '1' : '0';
  };
  for (size_t i = 0; i < size; ++i) {
    const char c = mask[i];
    const bool remain = k < digits.size();
    if (isNumericPlace(c)) {
      char ch = remain ? digits[k++] : ' ';
      bool ofNumber = ch != ' ';
      if (remain && ch == ' ' && (c == '$' || c == '*')) ch = c;
      put(ch, ofNumber);
    } else if (c == '.' && remain) {
      ++k;
      put(european ? ',' : '.', false);
    } else if (c == ',' && remain && at > 0) {
      if (isDigitChar(out[at - 1])) {
        put(european ? '.' : ',', false);
      } else if (out[at - 1] == '-') {
        // The sign moves onto the comma; its place takes the character
        // before it (a fill "$" leaves a blank).
        char before = at > 1 ? out[at - 2] : ' ';
        out[at - 1] = before == '$' ? ' ' : before;
        of[at - 1] = '0';
        put('-', false);
      } else {
        put(out[at - 1], false);
      }
    } else {
      put(c, false);
    }
  }
  return t;
}

// Puts "(" and ")" around a negative number shown without its sign. "@("
// puts "(" first; "@)" on the last of the blanks that follow the first
// character, or over the first character when the second is no blank.
// When "(" covers a digit 1-9 of the number, the number does not fit and
// every later digit of it becomes "*".
void parenthesize(NumberText& t, bool atStart) {
  std::string& out = t.out;
  if (out.empty()) {
    out = " ";
    t.fromNumber = "0";
  }
  size_t at = 0;
  if (!atStart && out.size() > 1 && out[1] == ' ') {
    at = out.find_first_not_of(' ', 1);
    at = (at == std::string::npos ? out.size() : at) - 1;
  }
  if (t.fromNumber[at] == '1' && out[at] >= '1' && out[at] <= '9')
    for (size_t i = at + 1; i < out.size(); ++i)
      if (t.fromNumber[i] == '1' && isDigitChar(out[i])) out[i] = '*';
  out[at] = '(';
  out += ')';
}

std::string transformNumber(const Value& v, const Picture& p) {
  bool negative = v.isIntegral() ? v.asInt() < 0 : v.asDouble() < 0;
  bool parens = negative && (p.has('(') || p.has(')'));
  const Value n = (negative && (parens || p.has('X'))) ? absolute(v) : v;

  // @D lays a number into the date format's template, in place of any
  // template the picture gives; @E then swaps every point and comma.
  const bool dated = p.has('D');
  const std::string& mask = dated ? dateForms().formatTemplate : p.mask;
  NumberText t;
  bool swap = p.has('E');
  if (!mask.empty()) {
    t = mergeNumber(n, mask, swap && !dated);
    swap = swap && dated;
  } else if (setFixed() && n.isIntegral()) {
    // Under SET FIXED an integer shown without a template takes the room of
    // the fixed decimals twice over (12 is 16 wide with two decimals).
    t.out = numberText(n, n.width() + 2 * (setDecimals() + 1), 0);
  } else if (setFixed()) {
    // Any other number shows the fixed decimals, rounded.
    t.out = numberText(n, n.width() + setDecimals() + 1, setDecimals());
  } else {
    t.out = numberText(n);
  }
  std::string& out = t.out;
  if (swap)
    for (char& c : out) c = c == '.' ? ',' : c == ',' ? '.' : c;
  // Leading zeros come first: "(" then takes the place of one.
  if (p.has('L') || p.has('0')) {
    size_t lead = 0;
    for (; lead < out.size() && out[lead] == ' '; ++lead) out[lead] = '0';
    if (lead > 0 && lead < out.size() && out[lead] == '-') std::swap(out[0], out[lead]);  // the sign goes first: -005
  }
  if (parens) {
    if (t.fromNumber.size() != out.size()) t.fromNumber.assign(out.size(), '1');
    parenthesize(t, p.has('('));
  }
  if (p.has('Z') && v.asDouble() == 0) out.assign(out.size(), ' ');
  if (p.has('C') && v.asDouble() > 0) out += " CR";
  if (p.has('X') && negative) out += " DB";
  // @B works on the whole result; a "(" that "@(" put first stays there.
  if (p.has('B')) {
    if (parens && p.has('(')) {
      if (size_t first = out.find_first_not_of(' ', 1); first != std::string::npos && first > 1)
        std::rotate(out.begin() + 1, out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
    } else {
      leftJustify(out);
    }
  }
  if (p.scrollWidth > 0 && out.size() > static_cast<size_t>(p.scrollWidth)) out.resize(static_cast<size_t>(p.scrollWidth));
  return std::move(t.out);
}

// --- logicals ---

bool isLogicalPlace(char c) noexcept { return c == 'L' || c == 'l' || c == 'Y' || c == 'y' || c == '#'; }

// @D and @E put the date format's template, in 9s, in place of the
// picture's. Without @R a logical shows one character: the template's
// first, taking the value when it is a logical place. With @R the first
// logical place takes the value and every later one is blank; the rest are
// literals, and a template without a logical place has the value after it.
std::string transformLogical(bool b, const Picture& p) {
  const std::string& mask = p.has('D') || p.has('E') ? dateForms().formatTemplate : p.mask;
  std::string out;
  if (mask.empty()) {
    out = b ? "T" : "F";
  } else {
    bool taken = false;
    for (char c : mask) {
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
    if (!taken && p.has('R')) out += b ? 'T' : 'F';
  }
  if (p.has('Z')) out.assign(out.size(), ' ');
  return out;
}

// --- dates ---

// A date in the date format (@E: day first); a picture's template is not
// used. @R inserts each literal of the format's template once more at its
// own place, one after another; @B puts the leading blanks last.
std::string transformDate(int32_t julian, const Picture& p) {
  const DateForms& forms = dateForms();
  const bool european = p.has('E');
  std::string out = dateToText(julian, european ? forms.british : forms.format);
  if (p.has('R')) {
    const std::string& mask = european ? forms.britishTemplate : forms.formatTemplate;
    for (size_t i = 0; i < mask.size(); ++i)
      if (mask[i] != '9') out.insert(std::min(i, out.size()), 1, mask[i]);
  }
  if (p.has('B')) leftJustify(out);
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
    p.add(c);
  }
  if (i < picture.size()) p.mask = picture.substr(i + 1);
  return p;
}

const Picture& cachedPicture(std::string_view picture) {
  struct Slot {
    std::string text;
    Picture picture;
    bool used = false;
  };
  // Pairs of slots by where the text lies, spread by a multiplicative
  // hash: a picture given again is most often the same string (a
  // literal's), and the text is compared all the same. Two texts that fall
  // on one pair both stay; a third takes the slot used longer ago.
  constexpr int kPairBits = 4;
  constexpr size_t kPairs = size_t{1} << kPairBits;
  static std::array<Slot, 2 * kPairs> slots;
  static std::array<uint8_t, kPairs> recent{};  // the slot of each pair used last
  const uint64_t at = reinterpret_cast<uintptr_t>(picture.data());
  const size_t pair = (at * 0x9E3779B97F4A7C15u) >> (64 - kPairBits);  // the best mixed bits
  const uint8_t last = recent[pair], other = last == 0 ? 1 : 0;
  if (Slot& slot = slots[pair * 2 + last]; slot.used && slot.text == picture) return slot.picture;
  Slot& slot = slots[pair * 2 + other];
  recent[pair] = other;
  if (slot.used && slot.text == picture) return slot.picture;
  slot.picture = parsePicture(picture);
  slot.text.assign(picture);
  slot.used = true;
  return slot.picture;
}

std::string transformValue(const Value& v, const Picture& p) {
  switch (v.type()) {
    case Type::String: return transformText(v.asString(), p);
    case Type::Number: return transformNumber(v, p);
    case Type::Date: return transformDate(v.asDate(), p);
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
  return Value(transformValue(v, cachedPicture(pic.asString())));
}

}  // namespace xb
