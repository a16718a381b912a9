#include "runtime/fields.h"

namespace xb {

namespace {
FieldResolver* g_resolver = nullptr;
}

FieldResolver* fieldResolver() noexcept { return g_resolver; }

FieldResolver* setFieldResolver(FieldResolver* r) noexcept {
  FieldResolver* old = g_resolver;
  g_resolver = r;
  return old;
}

}  // namespace xb
