#include "runtime/valuetext.h"

#include <algorithm>
#include <cstdio>

#include "runtime/block.h"
#include "runtime/functions.h"
#include "runtime/object.h"

namespace xb {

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

std::string valueText(const Value& v) {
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
      return s.substr(std::min(s.find_first_not_of(' '), s.size()));
    }
    case Type::Date: return v.asDate() == 0 ? "D:EMPTY" : std::string("D:").append(call("DTOS", v).asString());
    case Type::Array: {
      std::string s = "{";
      const auto& items = v.asArray()->items;
      for (size_t i = 0; i < items.size(); ++i) {
        if (i) s += ", ";
        s += valueText(items[i]);
      }
      return s + "}";
    }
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

}  // namespace xb
