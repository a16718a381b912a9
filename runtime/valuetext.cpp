/*
 * Turns bytes into an escaped printable form and back, and renders any Value as readable text for
 * tools and tests. render handles each value kind and recurses into arrays through arrayText. A
 * Rendering records the arrays currently open, so a cycle or excessive depth prints the marker
 * instead of recursing.
 */
#include "runtime/valuetext.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "runtime/block.h"
#include "runtime/functions.h"
#include "runtime/object.h"

namespace xb {

// The buffer fits the four characters of a hex escape and its terminator; byte 0xE9 becomes
// "\xE9".
std::string escapeText(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20 || c >= 0x7F) {
          char buf[5];
          std::snprintf(buf, sizeof buf, "\\x%02X", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  return out;
}

namespace {
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
}  // namespace

// A trailing lone backslash and an unknown escape such as "\q" are copied unchanged; "\x4" with a
// single hex digit also stays literal.
std::string unescapeText(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c != '\\' || i + 1 == s.size()) {
      out += c;
      continue;
    }
    char n = s[i + 1];
    if (n == '\\' || n == 't' || n == 'n' || n == 'r') {
      out += n == '\\' ? '\\' : n == 't' ? '\t' : n == 'n' ? '\n' : '\r';
      ++i;
    } else if (n == 'x' && i + 3 < s.size() && hexDigit(s[i + 2]) >= 0 && hexDigit(s[i + 3]) >= 0) {
      out += static_cast<char>(hexDigit(s[i + 2]) * 16 + hexDigit(s[i + 3]));
      i += 3;
    } else {
      out += c;
    }
  }
  return out;
}

namespace {

// The arrays being rendered, outermost first: an element that is one of
// them (an array that contains itself) is shown as the marker, as is an
// array nested deeper than the runtime can render without running out of
// stack.
struct Rendering {
  static constexpr size_t kMaxNesting = 256;
  std::vector<const ArrayData*> open;
};

std::string render(const Value& v, Rendering& r);

// The check runs before the push, so a 257th nested array shows as the marker. Popping afterwards
// lets an array that appears twice side by side, as in {b, b}, render fully both times.
std::string arrayText(const Value& v, Rendering& r) {
  const ArrayData* a = v.asArray();
  if (r.open.size() >= Rendering::kMaxNesting || std::find(r.open.begin(), r.open.end(), a) != r.open.end())
    return kArrayMarker;
  r.open.push_back(a);
  std::string s = "{";
  for (size_t i = 0; i < a->items.size(); ++i) {
    if (i) s += ", ";
    s += render(a->items[i], r);
  }
  r.open.pop_back();
  return s + "}";
}

std::string render(const Value& v, Rendering& r) {
  switch (v.type()) {
    case Type::Nil: return "NIL";
    case Type::Logical: return v.asLogical() ? ".T." : ".F.";
    case Type::String: {
      std::string s(1, '"');  // appended, not "\"" + ...: GCC 12 warns falsely there (-Wrestrict)
      s.append(escapeText(v.asString())).push_back('"');
      return s;
    }
    case Type::Number: {
      std::string s = call("STR", v).asString();
      // An all-space result yields npos, which min turns into the size, giving an empty string.
      return s.substr(std::min(s.find_first_not_of(' '), s.size()));
    }
    case Type::Date: return v.asDate() == 0 ? "D:EMPTY" : std::string("D:").append(call("DTOS", v).asString());
    case Type::Array: return arrayText(v, r);
    case Type::Block: return v.asBlock()->text();
    case Type::Object: return "<" + v.asObject()->className() + " object>";
    case Type::Symbol: return "@" + v.asString();
    case Type::Pointer: {
      char buf[32];
      std::snprintf(buf, sizeof buf, "<pointer %p>", v.asPointer());
      return buf;
    }
  }
  return "";
}

}  // namespace

// Each call starts with no open arrays, so separate calls never share cycle state.
std::string valueText(const Value& v) {
  Rendering r;
  return render(v, r);
}

}  // namespace xb
