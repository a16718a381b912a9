/*
 * Converts text to and from its escaped form. CODETEXT writes each byte above 126 as \'hh in
 * lowercase hex and puts a backslash before every \, { and }. DECODETEXT undoes both, taking hex
 * digits in either case, and copies any other backslash, or an escape it cannot read, through
 * unchanged.
 */
#include "native/rtftext.h"

#include <string>

#include "runtime/functions.h"

namespace {

int hexDigit(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Example: the byte 0xE9 becomes \'e9, and "{a}" becomes "\{a\}". The reserve only guesses how
// much escaping a text needs.
XB_FUNC(CODETEXT) {
  static constexpr char kHex[] = "0123456789abcdef";
  const std::string& text = args.cs(1);
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b > 126) {
      out += "\\'";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      if (c == '\\' || c == '{' || c == '}') out += '\\';
      out += c;
    }
  }
  return xb::Value(std::move(out));
}

XB_FUNC(DECODETEXT) {
  const std::string& text = args.cs(1);
  const size_t len = text.size();
  std::string out;
  out.reserve(len);
  for (size_t i = 0; i < len; ++i) {
    const char c = text[i];
    if (c == '\\' && i + 1 < len) {
      const char next = text[i + 1];
      if (next == '\\' || next == '{' || next == '}') {
        out += next;
        ++i;
        continue;
      }
      // The i + 3 < len test makes sure both hex digits exist: a trailing "\'4" is copied as it
      // stands. "\'41" decodes to 'A'.
      if (next == '\'' && i + 3 < len) {
        const int high = hexDigit(text[i + 2]), low = hexDigit(text[i + 3]);
        if (high >= 0 && low >= 0) {
          out += static_cast<char>(high << 4 | low);
          i += 3;
          continue;
        }
      }
    }
    out += c;
  }
  return xb::Value(std::move(out));
}
