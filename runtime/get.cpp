#include "runtime/get.h"

#include <algorithm>

#include "runtime/ascii.h"
#include "runtime/block.h"
#include "runtime/datetext.h"
#include "runtime/functions.h"
#include "runtime/numtext.h"
#include "runtime/set.h"

namespace xb {

XB_CLASS(Get, HBObject) {
  c.data("block", &Get::block)
      .data("name", &Get::name)
      .data("row", &Get::row)
      .data("col", &Get::col)
      .data("picture", &Get::picture)
      .data("colorSpec", &Get::colorSpec)
      .data("cargo", &Get::cargo)
      .data("buffer", &Get::buffer)
      .data("pos", &Get::pos)
      .data("original", &Get::original)
      .data("type", &Get::type)
      .data("changed", &Get::changed)
      .data("rejected", &Get::rejected)
      .data("typeOut", &Get::typeOut)
      .data("clear", &Get::clear)
      .data("hasFocus", &Get::hasFocus)
      .data("badDate", &Get::badDate)
      .data("decPos", &Get::decPos)
      .method<&Get::assignBuffer>("_buffer")
      .method<&Get::assignPos>("_pos")
      .method<&Get::assignPicture>("_picture")
      .method<&Get::New>("New")
      .method<&Get::SetFocus>("SetFocus")
      .method<&Get::KillFocus>("KillFocus")
      .method<&Get::Assign>("Assign")
      .method<&Get::UpdateBuffer>("UpdateBuffer")
      .method<&Get::Reset>("Reset")
      .method<&Get::VarGet>("VarGet")
      .method<&Get::VarPut>("VarPut")
      .method<&Get::unTransform>("unTransform")
      .method<&Get::Display>("Display")
      .method<&Get::Home>("Home")
      .method<&Get::End>("End")
      .method<&Get::Left>("Left")
      .method<&Get::Right>("Right")
      .method<&Get::WordLeft>("WordLeft")
      .method<&Get::WordRight>("WordRight")
      .method<&Get::ToDecPos>("ToDecPos")
      .method<&Get::BackSpace>("BackSpace")
      .method<&Get::Delete>("Delete")
      .method<&Get::DelEnd>("DelEnd")
      .method<&Get::Insert>("Insert")
      .method<&Get::OverStrike>("OverStrike");
}

namespace {

char kindOf(const Value& v) {
  switch (v.type()) {
    case Type::String: return 'C';
    case Type::Number: return 'N';
    case Type::Date: return v.isTimestamp() ? 'T' : 'D';
    case Type::Logical: return 'L';
    default: return 'U';
  }
}

// GETNEW(nRow, nCol, bBlock, cName, cPicture, cColor). A library that
// subclasses the Get registers its own GETNEW; whichever order the
// registrations run in, the library's is the one that stays.
Value getNew(Args& args) {
  Ref<Get> g = make<Get>();
  g->New(args[1], args[2], args[3], args[4], args[5], args[6]);
  return Value(g);
}
[[maybe_unused]] const bool kGetNewRegistered = [] {
  if (!FunctionTable::instance().find("GETNEW")) FunctionTable::instance().add("GETNEW", &getNew);
  return true;
}();

}  // namespace

// --- the template ---

bool Get::isEditable(size_t p) const {
  const std::string& b = buffer.asString();
  if (p < 1 || p > b.size() || p > mask_.size()) return false;
  char m = mask_[p - 1];
  switch (kind_) {
    case 'C': return isTextPlace(m);
    case 'N': return isNumericPlace(m);
    case 'D':
    case 'T': return m == '9';
    case 'L': return m == 'L' || m == 'Y' || m == '#';
    default: return false;
  }
}

size_t Get::firstEditable() const {
  size_t n = buffer.asString().size();
  for (size_t p = 1; p <= n; ++p)
    if (isEditable(p)) return p;
  return 0;
}

size_t Get::lastEditable() const {
  for (size_t p = buffer.asString().size(); p >= 1; --p)
    if (isEditable(p)) return p;
  return 0;
}

// The editing template of a value: the picture's, else one made for the
// value (a text's length of X, STR's digits of a number, the date format).
void Get::parse(const Value& v) {
  kind_ = kindOf(v);
  type = std::string(1, kind_);
  pic_ = parsePicture(picture.asString());
  pic_.scrollWidth = 0;  // the buffer holds the whole value; only a display scrolls
  mask_ = pic_.mask;
  dateFormat_.clear();
  pointAt_ = 0;
  switch (kind_) {
    case 'C':
      if (mask_.empty() && (pic_.has('D') || pic_.has('E')))
        mask_ = dateTemplate(pic_.has('E') ? britishDateFormat() : setDateFormat());
      if (mask_.empty()) mask_.assign(v.asString().size(), 'X');
      break;
    case 'N':
      if (mask_.empty() && pic_.has('D')) mask_ = dateTemplate(setDateFormat());
      if (mask_.empty())
        for (char c : numberText(v)) mask_ += c == '.' ? '.' : '9';
      if (size_t at = mask_.find('.'); at != std::string::npos) pointAt_ = at + 1;
      break;
    case 'D':
      dateFormat_ = pic_.has('E') ? britishDateFormat() : setDateFormat();
      mask_ = dateTemplate(dateFormat_);
      break;
    case 'T':
      // A timestamp: its date, then its time of day.
      dateFormat_ = pic_.has('E') ? britishDateFormat() : setDateFormat();
      mask_ = timestampTemplate(dateFormat_);
      break;
    case 'L':
      if (mask_.empty()) mask_ = "L";
      break;
    default: mask_.clear();
  }
}

// The buffer for a value. While editing, a blank-when-zero or left-justified
// picture shows the plain number; a number leaves room for the parentheses
// or the CR/DB its picture may add. `blankZero` (clearing a number) shows a
// zero as blanks, and $ and * as plain digit places.
std::string Get::putMask(const Value& v, bool blankZero) const {
  Picture p = pic_;
  p.drop('B');
  p.drop('Z');
  p.mask = mask_;
  switch (kind_) {
    case 'C': return transformValue(Value(v.asString()), p);
    case 'N': {
      if (blankZero)
        for (char& c : p.mask)
          if (c == '$' || c == '*') c = '9';
      Value n = v.isNumber() ? v : Value(0);
      std::string s = transformValue(n, p);
      bool negative = n.asDouble() < 0;
      if ((p.has('(') || p.has(')')) && !negative) s += ' ';
      bool cr = p.has('C'), db = p.has('X');
      if (((cr && negative) || (db && !negative)) && !(cr && db)) s += "   ";
      if (blankZero && n.asDouble() == 0)
        for (char& c : s)
          if (c == '0') c = ' ';
      return s;
    }
    case 'D': return dateToText(v.asDate(), dateFormat_);
    case 'T': return timestampToText(v.asDate(), v.timeOfDay(), dateFormat_);
    case 'L': return transformValue(Value(v.asLogical()), p);
    default: return std::string();
  }
}

void Get::setBuffer(std::string s) { buffer = Value(std::move(s)); }

void Get::updateDecPos() {
  decPos = kind_ == 'N' ? static_cast<int64_t>(pointAt_ ? pointAt_ : buffer.asString().size() + 1) : 0;
}

bool Get::isBadDate() const {
  std::int32_t day = 0, ms = 0;
  if (kind_ == 'T') return !timestampFromText(buffer.asString(), dateFormat_, setEpoch(), day, ms);
  if (kind_ != 'D') return false;
  const std::string& b = buffer.asString();
  bool blank = true;
  for (size_t p = 1; p <= b.size() && blank; ++p)
    if (isEditable(p) && b[p - 1] != ' ') blank = false;
  return !blank && dateFromText(b, dateFormat_, setEpoch()) == 0;
}

// --- life cycle ---

Value Get::New(const Value& nRow, const Value& nCol, const Value& bBlock, const Value& cName, const Value& cPicture,
               const Value& cColor) {
  row = nRow.isNumber() ? nRow : Value(0);
  col = nCol.isNumber() ? nCol : Value(0);
  block = bBlock;
  name = cName;
  picture = cPicture;
  colorSpec = cColor;
  type = std::string(1, kindOf(VarGet()));
  return Value(this);
}

Value Get::VarGet() { return block.isBlock() ? eval(block) : Value(); }

Value Get::VarPut(const Value& x) {
  if (block.isBlock()) eval(block, x);
  return x;
}

Value Get::SetFocus() {
  if (hasFocus.asLogical()) return Value(this);
  original = VarGet();
  parse(original);
  hasFocus = true;
  setBuffer(putMask(original, false));
  changed = false;
  rejected = false;
  clear = kind_ == 'N' || pic_.has('K');
  size_t first = firstEditable();
  setPosition(first ? first : 1);
  typeOut = first == 0;
  badDate = isBadDate();
  updateDecPos();
  Display();
  return Value(this);
}

Value Get::KillFocus() {
  hasFocus = false;
  buffer = Value();
  pos = 0;
  changed = false;
  typeOut = false;
  clear = false;
  badDate = false;
  decPos = 0;
  Display();
  return Value(this);
}

Value Get::Assign() {
  if (hasFocus.asLogical() && kind_ != 'U') VarPut(unTransform());
  return Value(this);
}

Value Get::UpdateBuffer() {
  if (!hasFocus.asLogical()) return Value(this);
  setBuffer(putMask(VarGet(), false));
  if (size_t last = lastEditable(); position() > last) setPosition(last ? last : 1);
  badDate = isBadDate();
  updateDecPos();
  Display();
  return Value(this);
}

Value Get::Reset() {
  if (!hasFocus.asLogical()) return Value(this);
  setBuffer(putMask(VarGet(), false));
  size_t first = firstEditable();
  setPosition(first ? first : 1);
  clear = kind_ == 'N' || pic_.has('K');
  rejected = false;
  typeOut = first == 0;
  badDate = isBadDate();
  updateDecPos();
  Display();
  return Value(this);
}

Value Get::Display() { return Value(this); }

// The buffer converted back: a text without the literals an @R picture
// inserted (and with the rest of the variable the template does not
// cover), a number from its digits and sign (as wide as the buffer
// without its thousands separators), a date under the display
// format, a logical from Y or T.
Value Get::unTransform() {
  if (!hasFocus.asLogical()) return Value();
  const std::string& b = buffer.asString();
  switch (kind_) {
    case 'C': {
      std::string s;
      if (pic_.has('R')) {
        for (size_t i = 0; i < b.size(); ++i)
          if (i >= mask_.size() || isTextPlace(mask_[i])) s += b[i];
      } else {
        s = b;
      }
      Value current = VarGet();
      if (current.isString() && current.asString().size() > s.size()) s += current.asString().substr(s.size());
      return Value(std::move(s));
    }
    case 'N': {
      bool minus = false;
      if (pic_.has('X') && b.size() >= 2 && b.compare(b.size() - 2, 2, "DB") == 0) {
        minus = true;
      } else {
        for (size_t p = 1; p <= b.size(); ++p) {
          char c = b[p - 1];
          if (isEditable(p) && isDigitChar(c)) break;
          if ((c == '-' || c == '(') && (p > mask_.size() || mask_[p - 1] != c)) {
            minus = true;
            break;
          }
        }
      }
      std::string text = minus ? "-" : "";
      bool decimals = false;
      for (size_t p = 1; p <= b.size(); ++p) {
        if (p == pointAt_) {
          text += '.';
          decimals = true;
        } else if (isEditable(p)) {
          char c = b[p - 1];
          if (isDigitChar(c))
            text += c;
          else if (decimals && c == ' ')
            text += '0';
        }
      }
      // The number is as wide as the buffer without its thousands
      // separators, as VAL gives it for the buffer's text.
      Value n = valOf(text);
      int width = static_cast<int>(b.size());
      for (size_t p = 0; p < b.size() && p < mask_.size(); ++p)
        if (mask_[p] == ',') --width;
      if (n.decimals() > 0) width -= n.decimals() + 1;  // a value's width is before the point
      width = std::max(width, n.width());
      return n.isIntegral() ? Value::integer(n.asInt(), width) : Value::number(n.asDouble(), width, n.decimals());
    }
    case 'D': return Value::date(dateFromText(b, dateFormat_, setEpoch()));
    case 'T': {
      std::int32_t day = 0, ms = 0;
      timestampFromText(b, dateFormat_, setEpoch(), day, ms);
      return Value::timestamp(day, ms);
    }
    case 'L': {
      size_t f = firstEditable();
      char c = f ? b[f - 1] : ' ';
      return c == 'Y' || c == 'y' || c == 'T' || c == 't';
    }
    default: return original;
  }
}

// --- cursor ---

Value Get::Home() {
  if (!hasFocus.asLogical()) return Value(this);
  size_t first = firstEditable();
  setPosition(first ? first : 1);
  typeOut = false;
  clear = false;
  Display();
  return Value(this);
}

// End goes after the last character typed in a text (a second End, or any
// other type, to the last position).
Value Get::End() {
  if (!hasFocus.asLogical()) return Value(this);
  size_t last = lastEditable(), target = last;
  if (kind_ == 'C') {
    const std::string& b = buffer.asString();
    size_t used = b.find_last_not_of(' ');
    size_t lastChar = std::min(used == std::string::npos ? 1 : used + 2, last);
    if (position() != lastChar) target = lastChar;
  }
  for (size_t p = target; p >= 1; --p)
    if (isEditable(p)) {
      setPosition(p);
      break;
    }
  typeOut = false;
  clear = false;
  Display();
  return Value(this);
}

Value Get::Left() {
  if (!hasFocus.asLogical()) return Value(this);
  typeOut = false;
  clear = false;
  size_t prev = 0;
  for (size_t p = position(); p > 1 && !prev;)
    if (isEditable(--p)) prev = p;
  if (prev)
    setPosition(prev);
  else
    typeOut = true;
  Display();
  return Value(this);
}

Value Get::Right() {
  if (!hasFocus.asLogical()) return Value(this);
  typeOut = false;
  clear = false;
  size_t n = buffer.asString().size(), next = 0;
  for (size_t p = position() + 1; p <= n; ++p)
    if (isEditable(p)) {
      next = p;
      break;
    }
  if (next)
    setPosition(next);
  else
    typeOut = true;
  Display();
  return Value(this);
}

// WordLeft: to the start of the word before the cursor.
Value Get::WordLeft() {
  if (!hasFocus.asLogical()) return Value(this);
  typeOut = false;
  clear = false;
  size_t first = firstEditable();
  if (position() <= first) {
    typeOut = true;
  } else {
    const std::string& b = buffer.asString();
    size_t n = std::min(position() - 1, b.size());
    while (n > 1 && b[n - 1] == ' ') --n;
    while (n > 1 && b[n - 1] != ' ') --n;
    if (n > 1) ++n;
    while (n < b.size() && !isEditable(n)) ++n;
    setPosition(isEditable(n) ? n : first);
  }
  Display();
  return Value(this);
}

// WordRight: to the start of the next word, or to the last position.
Value Get::WordRight() {
  if (!hasFocus.asLogical()) return Value(this);
  typeOut = false;
  clear = false;
  size_t last = lastEditable();
  if (position() >= last) {
    typeOut = true;
  } else {
    const std::string& b = buffer.asString();
    size_t n = position();
    while (n < last && b[n - 1] != ' ') ++n;
    while (n < last && b[n - 1] == ' ') ++n;
    while (n < last && !isEditable(n)) ++n;
    setPosition(n);
  }
  Display();
  return Value(this);
}

// ToDecPos: a number is formatted again from what was typed (cleared first
// when the clear flag is set) and the cursor goes after the decimal point.
Value Get::ToDecPos() {
  if (!hasFocus.asLogical() || kind_ != 'N') return Value(this);
  if (clear.asLogical()) DelEnd();
  setBuffer(putMask(unTransform(), false));
  clear = false;
  changed = true;
  updateDecPos();
  size_t target = static_cast<size_t>(decPos.asInt()) + 1, n = buffer.asString().size();
  while (target <= n && !isEditable(target)) ++target;
  setPosition(target <= n ? target : std::max<size_t>(lastEditable(), 1));
  Display();
  return Value(this);
}

// --- editing ---

Value Get::BackSpace() {
  if (!hasFocus.asLogical()) return Value(this);
  size_t was = position();
  Left();
  if (position() < was) Delete();
  return Value(this);
}

// Delete: the characters after the cursor, up to the next template
// literal, move left by one.
Value Get::Delete() {
  if (!hasFocus.asLogical()) return Value(this);
  size_t p = position();
  std::string b = buffer.asString();
  clear = false;
  if (isEditable(p)) {
    size_t e = p;
    while (e < b.size() && isEditable(e + 1)) ++e;
    b.erase(p - 1, 1);
    b.insert(e - 1, 1, ' ');
    setBuffer(std::move(b));
    changed = true;
    badDate = isBadDate();
  }
  Display();
  return Value(this);
}

// DelEnd: blanks every editable position from the cursor on.
Value Get::DelEnd() {
  if (!hasFocus.asLogical()) return Value(this);
  size_t p = position();
  std::string b = buffer.asString();
  for (size_t q = p; q <= b.size(); ++q)
    if (isEditable(q)) b[q - 1] = ' ';
  setBuffer(std::move(b));
  changed = true;
  clear = false;
  if (p < lastEditable()) typeOut = false;
  badDate = isBadDate();
  Display();
  return Value(this);
}

Value Get::Insert(const Value& cChar) {
  typeChar(cChar, true);
  return Value(this);
}

Value Get::OverStrike(const Value& cChar) {
  typeChar(cChar, false);
  return Value(this);
}

// The cleared buffer the first typed character starts from.
void Get::deleteAll() {
  Value empty;
  switch (kind_) {
    case 'C': empty = Value(std::string(buffer.asString().size(), ' ')); break;
    case 'N': empty = Value(0); break;
    case 'D': empty = Value::date(0); break;
    case 'T': empty = Value::timestamp(0, 0); break;
    case 'L': empty = Value(false); break;
    default: break;
  }
  setBuffer(putMask(empty, kind_ == 'N'));
  size_t first = firstEditable();
  setPosition(first ? first : 1);
}

// What a typed character becomes at the cursor: checked against the
// variable's type and the template position, upper-cased where the picture
// asks. A point or comma in a number goes to the decimal position instead.
char Get::input(char c) {
  switch (kind_) {
    case 'N':
      if (c == '.' || c == ',') {
        ToDecPos();
        return 0;
      }
      if (!isDigitChar(c) && c != '+' && c != '-') return 0;
      break;
    case 'D':
    case 'T':
      if (!isDigitChar(c)) return 0;
      break;
    case 'L': {
      char u = upperChar(c);
      if (u != 'Y' && u != 'N' && u != 'T' && u != 'F') return 0;
      break;
    }
    default: break;
  }
  if (pic_.has('!')) c = upperChar(c);
  size_t p = position();
  char m = p >= 1 && p <= mask_.size() ? mask_[p - 1] : 'X';
  switch (m) {
    case 'A': return isAlphaChar(c) ? c : 0;
    case 'N': return (isAlphaChar(c) || isDigitChar(c)) ? c : 0;
    case '9': return (isDigitChar(c) || (kind_ == 'N' && (c == '+' || c == '-'))) ? c : 0;
    case '#':
      if (kind_ == 'L') return c;
      return (isDigitChar(c) || c == ' ' || c == '.' || c == '+' || c == '-') ? c : 0;
    case 'L': {
      char u = upperChar(c);
      return (u == 'Y' || u == 'N' || u == 'T' || u == 'F') ? c : 0;
    }
    case 'Y': {
      char u = upperChar(c);
      return (u == 'Y' || u == 'N') ? u : 0;
    }
    case '!': return upperChar(c);
    case '$':
    case '*': return (isDigitChar(c) || c == '-') ? c : 0;
    default: return c;
  }
}

void Get::typeChar(const Value& cChar, bool insert) {
  if (!hasFocus.asLogical() || !cChar.isString() || cChar.asString().empty()) return;
  size_t first = firstEditable();
  if (first == 0) return;  // nothing to type into
  if (!isEditable(position())) {
    size_t p = position(), n = buffer.asString().size();
    while (p <= n && !isEditable(p)) ++p;
    setPosition(p <= n ? p : first);
  }
  char c = input(cChar.asString()[0]);
  if (!c) {
    rejected = true;
    Display();
    return;
  }
  rejected = false;
  if (clear.asLogical() && position() == first) deleteAll();
  clear = false;
  size_t p = position();
  std::string b = buffer.asString();
  if (insert) {
    size_t e = p;
    while (e < b.size() && isEditable(e + 1)) ++e;
    b.erase(e - 1, 1);
    b.insert(p - 1, 1, c);
    // As in the reference, inserting into a number whose picture puts it
    // in parentheses loses the room kept for them: the buffer is as long
    // as the template.
    if (kind_ == 'N' && (pic_.has('(') || pic_.has(')')) && b.size() > mask_.size()) b.resize(mask_.size());
  } else {
    b[p - 1] = c;
  }
  setBuffer(std::move(b));
  changed = true;
  Right();
  badDate = isBadDate();
  Display();
}

// --- assignments by message ---

Value Get::assignBuffer(const Value& v) {
  buffer = v;
  if (hasFocus.asLogical()) badDate = isBadDate();
  return v;
}

// The cursor goes to the first editable position at or after the one
// given; past the end, to the last one with typeOut set.
Value Get::assignPos(const Value& v) {
  if (!hasFocus.asLogical() || !v.isNumber()) return v;
  int64_t want = v.asInt();
  if (want < 1) return v;
  size_t n = buffer.asString().size(), p = static_cast<size_t>(want);
  while (p <= n && !isEditable(p)) ++p;
  if (p <= n) {
    setPosition(p);
  } else {
    size_t last = lastEditable();
    setPosition(last ? last : 1);
    typeOut = true;
  }
  return v;
}

Value Get::assignPicture(const Value& v) {
  picture = v;
  if (hasFocus.asLogical()) {
    parse(VarGet());
    updateDecPos();
  }
  return v;
}

}  // namespace xb
