/*
 * Compiles an order's key text into parts that read the current record's bytes directly, then
 * evaluates them. compile parses with Scan, accepting only fields and UPPER, DTOS and STR of one
 * field joined by +, and keeps each function's table entry with the pointer it held then. current
 * compares those pointers again, so a re-registered name can be detected before evalText walks the
 * parts over the table's record buffer.
 */
#include "runtime/fieldkey.h"

#include <algorithm>
#include <cstring>

#include "runtime/args.h"
#include "runtime/ascii.h"
#include "runtime/datetext.h"
#include "runtime/fn_date.h"
#include "runtime/fn_number.h"
#include "runtime/fn_string.h"
#include "runtime/names.h"
#include "runtime/rdd/fieldcodec.h"
#include "runtime/workarea.h"

namespace xb {

namespace {

// Reads the few tokens of a key's text: names, whole numbers and the
// punctuation ( ) , +.
class Scan {
public:
  explicit Scan(std::string_view s) : s_(s) {}
  bool end() {
    skipBlanks();
    return i_ == s_.size();
  }
  bool take(char c) {
    skipBlanks();
    if (i_ == s_.size() || s_[i_] != c) return false;
    ++i_;
    return true;
  }
  // A name, in upper case; empty when none comes next.
  std::string name() {
    skipBlanks();
    std::string n;
    if (i_ < s_.size() && isNameStart(s_[i_]))
      while (i_ < s_.size() && isNameChar(s_[i_])) n += upperChar(s_[i_++]);
    return n;
  }
  bool number(std::int64_t& out) {
    skipBlanks();
    std::size_t from = i_;
    out = 0;
    while (i_ < s_.size() && isDigitChar(s_[i_]) && i_ - from < 9) out = out * 10 + (s_[i_++] - '0');
    // At most nine digits are read, at least one is needed, and a number followed by a name
    // character or '.' is refused, so a width written "10.5" fails.
    return i_ > from && (i_ == s_.size() || (!isNameChar(s_[i_]) && s_[i_] != '.'));
  }

private:
  void skipBlanks() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
  }
  std::string_view s_;
  std::size_t i_ = 0;
};

// The ASCII letters of n bytes in upper case, eight bytes at a time (the
// last eight overlapping those before, which are upper case already).
void upperInPlace(char* p, std::size_t n) {
  if (n < 8) {
    for (std::size_t i = 0; i < n; ++i) p[i] = upperChar(p[i]);
    return;
  }
  auto word = [](char* at) {
    std::uint64_t x;
    std::memcpy(&x, at, 8);
    x = detail::upperWord(x);
    std::memcpy(at, &x, 8);
  };
  // Worked: for 20 bytes the words start at 0 and 8, then the last at 12, redoing bytes 12 to 15;
  // for exactly 8 only the final word runs.
  for (std::size_t i = 0; i + 8 < n; i += 8) word(p + i);
  word(p + n - 8);
}

}  // namespace

std::optional<FieldKey> FieldKey::compile(std::string_view text, rdd::Table& t) {
  FieldKey k(t);
  const std::vector<rdd::Field>& fields = t.fields();
  Scan in(text);
  // The field a name is, of one of the types `types` names.
  auto field = [&](const std::string& name, std::string_view types, Part& p) {
    const int i = t.file().fieldIndex(name);
    if (i < 0) return false;
    const rdd::Field& f = fields[static_cast<std::size_t>(i)];
    if (rdd::memoField(f) || types.find(f.type) == std::string_view::npos) return false;
    if ((f.type == 'D' && f.len != 8) || (f.type == 'L' && f.len < 1)) return false;
    p.field = i;
    p.offset = f.offset;
    p.len = f.len;
    return true;
  };
  do {
    Part p{Kind::Text, 0, 0, 0, 0, 0, 0};
    const std::string name = in.name();
    if (name.empty()) return std::nullopt;
    if (!in.take('(')) {
      // A lone field may be of any kind a key takes; joined, only text.
      if (!field(name, k.parts_.empty() && in.end() ? "CNFDL" : "C", p)) return std::nullopt;
      const char type = fields[static_cast<std::size_t>(p.field)].type;
      p.kind = type == 'C' ? Kind::Text : Kind::Value;
    } else {
      const FunctionEntry* e = FunctionTable::instance().find(name);
      if (!e) return std::nullopt;
      const std::string arg = in.name();
      // The argument must be a bare field name; a nested call or expression leaves a name that is
      // no field, or text before ')', and the key is refused.
      if (e->fn == &xbfn_UPPER && field(arg, "C", p)) {
        p.kind = Kind::Upper;
      } else if (e->fn == &xbfn_DTOS && field(arg, "D", p)) {
        p.kind = Kind::Dtos;
      } else if (e->fn == &xbfn_STR && field(arg, "NF", p)) {
        p.kind = Kind::Str;
        p.args = 1;
        if (in.take(',')) {
          if (!in.number(p.width)) return std::nullopt;
          ++p.args;
          if (in.take(',')) {
            if (!in.number(p.dec)) return std::nullopt;
            ++p.args;
          }
        }
      } else {
        return std::nullopt;
      }
      if (!in.take(')')) return std::nullopt;
      // The entry and its function at compile time are kept, for current() to notice the name
      // being registered again.
      k.calls_.push_back(Call{e, e->fn});
    }
    k.parts_.push_back(p);
  } while (in.take('+'));
  // Trailing text after the last part leaves the whole key to the evaluator's path.
  if (!in.end()) return std::nullopt;
  return k;
}

bool FieldKey::current() const noexcept {
  return std::all_of(calls_.begin(), calls_.end(), [](const Call& c) { return c.entry->fn == c.fn; });
}

bool FieldKey::evalText(std::string& out, Value& other) const {
  const char* rec = reinterpret_cast<const char*>(t_->record());
  for (const Part& p : parts_) {
    const char* at = rec + p.offset;
    switch (p.kind) {
      case Kind::Text: out.append(at, p.len); break;
      case Kind::Upper: {
        const std::size_t from = out.size();
        out.append(at, p.len);
        upperInPlace(out.data() + from, p.len);
        break;
      }
      // The date bytes are decoded to a julian day and written as eight DTOS characters, blanks
      // when that day is 0 or less.
      case Kind::Dtos: appendDTOS(out, rdd::dateFromText(at)); break;
      case Kind::Str: {
        Value a[3] = {fieldValue(*t_, p.field), Value::integer(p.width, 10), Value::integer(p.dec, 10)};
        // Only the first p.args values are passed, so STR sees just the arguments the key text
        // gave: STR(N, 10) passes two.
        Args args(a, static_cast<std::size_t>(p.args));
        std::string s;
        strText(args, s);
        out += s;
        break;
      }
      // A Value part is only ever the sole part, so returning at once leaves `out` untouched.
      case Kind::Value: other = fieldValue(*t_, p.field); return false;
    }
  }
  return true;
}

}  // namespace xb
