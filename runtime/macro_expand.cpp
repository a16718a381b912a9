/*
 * These helpers expand & in macro text. While a text compiles, memvarText and expressionText give
 * the text for &name and &(expr) and record what they read in Expansions, and stillHold() later
 * checks that record. At evaluation, expandTextMacros replaces &name in string literals and
 * quietly leaves alone any & it cannot expand.
 */
#include "runtime/macro_expand.h"

#include "runtime/ascii.h"
#include "runtime/functions.h"
#include "runtime/memvar.h"

namespace xb::macro {

namespace {

[[noreturn]] void notText(const Value& v) {
  ErrorInfo e;
  e.genCode = EG_ARG;
  e.subCode = 1065;
  e.description = "Argument error";
  e.operation.assign(1, '&');  // not = "&": GCC 12 warns falsely there (-Wrestrict)
  e.args = Value::array({v});
  throw ExpansionError{std::move(e)};
}

// The end of the name that starts at s[at].
size_t nameEnd(std::string_view s, size_t at) {
  while (at < s.size() && isNameChar(s[at])) ++at;
  return at;
}

}  // namespace

bool Expansions::stillHold() const {
  // After an &(expr), the compile never counts as current again.
  if (evaluated) return false;
  for (const auto& [name, text] : names) {
    const Value* v = memvarFind(name);
    if (!v || !v->isString() || v->asString() != text) return false;
  }
  return true;
}

// A missing memvar raises EG_NOVAR 1003 and a non-string raises argument error 1065, both thrown
// as ExpansionError. The name is recorded in upper case.
std::string memvarText(std::string_view name, Expansions& into) {
  const Value* v = memvarFind(name);
  if (!v) {
    ErrorInfo e;
    e.genCode = EG_NOVAR;
    e.subCode = 1003;
    e.description = "Variable does not exist";
    e.operation = upper(name);
    throw ExpansionError{std::move(e)};
  }
  if (!v->isString()) notText(*v);
  into.names.emplace_back(upper(name), v->asString());
  return v->asString();
}

std::string expressionText(const Value& v, Expansions& into) {
  if (!v.isString()) notText(v);
  into.evaluated = true;
  return v.asString();
}

bool holdsTextMacro(std::string_view literal) {
  for (size_t at = literal.find('&'); at != std::string_view::npos; at = literal.find('&', at + 1))
    if (at + 1 < literal.size() && isNameStart(literal[at + 1])) return true;
  return false;
}

std::string expandTextMacros(std::string_view literal) {
  std::string out;
  out.reserve(literal.size());
  size_t from = 0;
  for (size_t at = literal.find('&'); at != std::string_view::npos; at = literal.find('&', at + 1)) {
    if (at + 1 >= literal.size() || !isNameStart(literal[at + 1])) continue;
    size_t end = nameEnd(literal, at + 1);
    const Value* v = memvarFind(literal.substr(at + 1, end - at - 1));
    // An unknown name, a non-string value, or a result longer than kMaxStringSize leaves that &
    // and its name in the text.
    if (!v || !v->isString() || out.size() + (at - from) + v->asString().size() > kMaxStringSize) continue;
    // A point right after the name is consumed: with x holding "Q", "a&x.b" becomes "aQb".
    if (end < literal.size() && literal[end] == '.') ++end;
    out.append(literal, from, at - from);
    out += v->asString();
    from = end;
    // The search resumes after the name, so the inserted text is never expanded again.
    at = end - 1;
  }
  out.append(literal, from);
  return out;
}

}  // namespace xb::macro
