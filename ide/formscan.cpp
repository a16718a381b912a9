/*
 * Reads a form's text without running any of it: it splits the text into trimmed lines and
 * space-separated words, and picks out property lines, handler text and literal values. Each
 * helper starts a Scan over its own input. The Scan moves only forward, and a step that fails on a
 * character leaves the position where it was. Callers stop at the first step that fails, so an
 * unmatched text leaves its output partly set but makes nothing. A number goes through VAL, and an
 * Array( n ) becomes n nils.
 */
#include "ide/formscan.h"

#include "runtime/fn_number.h"
#include "runtime/functions.h"
#include "runtime/names.h"

namespace xb::formscan {

namespace {

// Reads a text from the start; each step passes what it matched.
class Scan {
public:
  explicit Scan(std::string_view text) : text_(text) {}
  bool atEnd() const noexcept { return pos_ >= text_.size(); }
  void spaces() noexcept {
    while (!atEnd() && isSpace(text_[pos_])) ++pos_;
  }
  bool take(char c) noexcept {
    if (atEnd() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  // A word without regard to case.
  bool takeWord(std::string_view word) noexcept {
    // The position never passes the text's size, so this subtraction cannot wrap.
    if (text_.size() - pos_ < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
      if (upperChar(text_[pos_ + i]) != upperChar(word[i])) return false;
    pos_ += word.size();
    return true;
  }
  // One or more characters of the kind; what was passed.
  template <class Kind>
  std::string_view run(Kind kind) noexcept {
    const size_t start = pos_;
    while (!atEnd() && kind(text_[pos_])) ++pos_;
    return text_.substr(start, pos_ - start);
  }
  // Everything up to the character (which is not passed); false when the
  // text holds none.
  bool upTo(char c) noexcept {
    const size_t at = text_.find(c, pos_);
    if (at == std::string_view::npos) return false;
    pos_ = at;
    return true;
  }

private:
  static bool isSpace(char c) noexcept { return c == ' ' || (c >= '\t' && c <= '\r'); }
  std::string_view text_;
  size_t pos_ = 0;
};

bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }
bool isWordChar(char c) noexcept { return isDigit(c) || c == '_' || (upperChar(c) >= 'A' && upperChar(c) <= 'Z'); }

std::string trimmed(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return std::string();
  const size_t last = s.find_last_not_of(" \t\r");
  return std::string(s.substr(first, last - first + 1));
}

// -?digits(.digits)?, the whole text.
bool isNumber(std::string_view text) {
  Scan s(text);
  s.take('-');
  if (s.run(isDigit).empty()) return false;
  if (s.take('.') && s.run(isDigit).empty()) return false;
  return s.atEnd();
}

// A count of at most five digits; 0 for a longer one.
size_t smallCount(std::string_view digits) {
  // For example, "123456" gives 0. propertyLine refuses that index, and literal makes an empty
  // array for it.
  if (digits.size() > 5) return 0;
  size_t n = 0;
  for (char c : digits) n = n * 10 + static_cast<size_t>(c - '0');
  return n;
}

}  // namespace

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Using <= keeps a final empty line after a trailing line feed, and gives an empty text one
  // empty line.
  while (start <= text.size()) {
    const size_t end = text.find('\n', start);
    // When there is no line feed, npos as the length takes the rest of the text.
    lines.push_back(trimmed(std::string_view(text).substr(start, end == std::string::npos ? end : end - start)));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

size_t firstOverlongLine(const std::vector<std::string>& lines) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].size() > kMaxLine) return i + 1;
  return 0;
}

std::vector<std::string> wordsOf(const std::string& line) {
  std::vector<std::string> words;
  size_t at = 0;
  while ((at = line.find_first_not_of(" \t", at)) != std::string::npos) {
    const size_t end = line.find_first_of(" \t", at);
    // On the last word, end is npos, so the word runs to the end and the next find from npos ends
    // the loop.
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

bool propertyLine(const std::string& line, PropertyLine& out) {
  const size_t eq = line.find('=');
  if (eq == std::string::npos || eq < 2) return false;
  // The name starts after the first two characters, which are taken to be the "::". For example,
  // "::aItems[ 3 ] = 5" gives the name "aItems[ 3 ]" here.
  out.name = trimmed(std::string_view(line).substr(2, eq - 2));
  out.value = trimmed(std::string_view(line).substr(eq + 1));
  out.index = 0;
  // name[ i ]
  Scan s(out.name);
  const std::string_view word = s.run(isWordChar);
  if (!word.empty() && s.take('[')) {
    s.spaces();
    const std::string_view digits = s.run(isDigit);
    s.spaces();
    // Only a closing bracket ending the name makes it an element; any other text keeps the whole
    // name with index 0.
    if (!digits.empty() && s.take(']') && s.atEnd()) {
      out.index = smallCount(digits);
      if (out.index == 0) return false;
      out.name = std::string(word);
    }
  }
  return true;
}

std::optional<std::string> handlerMethod(std::string_view text) {
  Scan s(text);
  if (!s.take('{')) return std::nullopt;
  s.spaces();
  // The parameters between the bars are passed over unchecked.
  if (!s.take('|') || !s.upTo('|') || !s.take('|')) return std::nullopt;
  s.spaces();
  if (!s.take(':') || !s.take(':')) return std::nullopt;
  // The "oWnd:" prefix is optional, so "{ |o| ::oWnd:Click( o ) }" and "{ |o| ::Click( o ) }" both
  // give "Click".
  s.takeWord("oWnd:");
  const std::string_view method = s.run(isWordChar);
  if (method.empty()) return std::nullopt;
  s.spaces();
  // This stops at the first ")", so arguments holding parentheses leave text before the "}" and
  // the line is refused.
  if (!s.take('(') || !s.upTo(')') || !s.take(')')) return std::nullopt;
  s.spaces();
  if (!s.take('}') || !s.atEnd()) return std::nullopt;
  return std::string(method);
}

bool literal(const std::string& text, Value& out) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    // The text between the quotes is taken as it stands, with no escapes undone.
    out = Value(text.substr(1, text.size() - 2));
    return true;
  }
  if (isNumber(text)) {
    out = fn::VAL(text);
    return true;
  }
  const std::string word = upper(text);
  // ".t." and "nil" match too, since the word was upper-cased.
  if (word == ".T." || word == ".F.") {
    out = Value(word == ".T.");
    return true;
  }
  if (word == "NIL") {
    out = Value();
    return true;
  }
  Scan s(text);
  if (s.takeWord("Array")) {
    s.spaces();
    if (s.take('(')) {
      s.spaces();
      const std::string_view digits = s.run(isDigit);
      s.spaces();
      if (!digits.empty() && s.take(')') && s.atEnd()) {
        out = Value::array(smallCount(digits));
        return true;
      }
    }
  }
  return false;
}

}  // namespace xb::formscan
