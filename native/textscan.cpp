// Token and word scans (STRTOKEN for settings lines, CSTRWORD for the
// source editor's colouring, AAT), single characters and character counts,
// and capitalised names.
#include "native/textscan.h"

#include <algorithm>
#include <string>

#include "runtime/ascii.h"
#include "runtime/functions.h"

namespace xb::native {

std::string_view StrTokenScan(std::string_view text, size_t n, char sep) noexcept {
  text = text.substr(0, text.find('\0'));
  if (sep == '\0') sep = ' ';
  const size_t len = text.size();
  size_t i = 0, k = 0, j = 0;
  for (;;) {
    if (sep == ' ') {
      while (i < len && text[i] == ' ') ++i;
    } else if (i < len && text[i] == sep) {
      ++i;
    }
    if (i >= len || text[i] == sep) {
      k = i;  // an empty token
    } else {
      k = text.find(sep, i + 1);
      if (k == std::string_view::npos) k = len;
    }
    ++j;
    if (j >= n || k >= len) break;
    i = k;
  }
  return j < n ? std::string_view() : text.substr(i, k - i);
}

}  // namespace xb::native

using namespace xb;
using namespace xb::native;

// STRTOKEN(cText, nToken [, cSep]): cSep counts only as a string in the
// third place, and only its first character.
XB_FUNC(STRTOKEN) {
  const int64_t n = args.ni(2);
  if (n < 0) return Value("");
  char sep = ' ';
  if (args[3].isString()) sep = args.cs(3).empty() ? '\0' : args.cs(3)[0];
  return Value(StrTokenScan(args.cs(1), static_cast<size_t>(n), sep));
}

XB_FUNC(STRCHAR) {
  const std::string& text = args.cs(1);
  const int64_t pos = args.ni(2);
  if (pos < 1 || pos > static_cast<int64_t>(text.size())) return Value("");
  return Value(text.substr(static_cast<size_t>(pos - 1), 1));
}

// ASCII letters only: the first upper case, the others lower case.
XB_FUNC(STRCAPFIRST) {
  std::string text = args.cs(1);
  for (size_t i = 0; i < text.size(); ++i) text[i] = i == 0 ? upperChar(text[i]) : lowerChar(text[i]);
  return Value(std::move(text));
}

XB_FUNC(NCHARCOUNT) {
  const std::string& text = args.cs(1);
  const std::string& chars = args.cs(2);
  if (chars.empty()) return Value(0);
  return Value(static_cast<int64_t>(std::count(text.begin(), text.end(), chars[0])));
}

// AAT(aStrings, cText): the first position of cText at which one of the
// strings occurs; at each position the strings are tried in array order.
XB_FUNC(AAT) {
  const ArrayData* list = args[1].asArray();
  const std::string& text = args.cs(2);
  if (!list || text.empty()) return Value(0);
  const size_t len = text.size();
  for (size_t pos = 0; pos < len; ++pos) {
    for (const Value& item : list->items) {
      if (!item.isString()) continue;
      const std::string& s = item.asString();
      if (s.size() <= len - pos && text.compare(pos, s.size(), s) == 0) return Value(static_cast<int64_t>(pos + 1));
    }
  }
  return Value(0);
}

// CSTRWORD(cText, @nPos, cSeparators): the word at the 0-based position
// nPos, with nPos moved on. A word is a run of spaces, the text up to the
// next separator, or a separator alone; at the end of the text the word is
// "" and nPos becomes the length + 1.
XB_FUNC(CSTRWORD) {
  const std::string& text = args.cs(1);
  const int64_t len = static_cast<int64_t>(text.size());
  const int64_t start = args.ni(2);
  if (start < 0 || start >= len) {
    args.out(2, Value(len + 1));
    return Value("");
  }
  const size_t i = static_cast<size_t>(start);
  if (text[i] == ' ') {
    size_t end = text.find_first_not_of(' ', i);
    if (end == std::string::npos) end = text.size();
    args.out(2, Value(static_cast<int64_t>(end)));
    return Value(text.substr(i, end - i));
  }
  const char* separators = args.cs(3).c_str();
  size_t j = i;
  while (j < text.size() && !CharInSet(text[j], separators)) ++j;
  if (j == text.size()) {
    args.out(2, Value(len + 1));
    return Value(text.substr(i));
  }
  if (j == i) {
    args.out(2, Value(start + 1));
    return Value(text.substr(i, 1));
  }
  args.out(2, Value(static_cast<int64_t>(j)));
  return Value(text.substr(i, j - i));
}
