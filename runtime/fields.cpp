/*
 * Keeps the installed field resolver and the default way `getText` joins text, where a value that
 * is not plain text, or would not fit, goes to the caller's `other`.
 */
#include "runtime/fields.h"

namespace xb {

namespace {
FieldResolver* g_resolver = nullptr;
}

bool appendPlainText(Value v, std::string& out, Value& other) {
  // A memo, or a string that would push `out` past kMaxStringSize, falls through to `other`, so
  // `out` is unchanged whenever this answers false.
  if (v.isString() && !v.isMemo() && textFits(out, v.asString().size())) {
    out += v.asString();
    return true;
  }
  other = std::move(v);
  return false;
}

bool FieldResolver::getText(const FieldRef& f, std::string& out, Value& other) {
  return appendPlainText(get(f), out, other);
}

FieldResolver* fieldResolver() noexcept { return g_resolver; }

FieldResolver* setFieldResolver(FieldResolver* r) noexcept {
  FieldResolver* old = g_resolver;
  g_resolver = r;
  return old;
}

}  // namespace xb
