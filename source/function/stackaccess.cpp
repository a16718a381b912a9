// The parameters and locals of the calls on the call stack, for the error
// report. Level 0 is the caller of the function, n the call n levels above
// it; each function asks the runtime's debug functions one level further
// out, for its own call.
#include "source/function/stackaccess.h"

#include <cstdint>

#include "runtime/functions.h"

namespace xb {
namespace {

int64_t outerLevel(const Args& a) { return a.ni(1) + 1; }

Value paramList(int64_t level) { return call("HB_DBG_VMPARLLIST", level); }

int64_t paramCount(int64_t level) {
  const ArrayData* params = paramList(level).asArray();
  return params ? static_cast<int64_t>(params->items.size()) : 0;
}

}  // namespace

XB_FUNC(PARAMCOUNT) { return Value(paramCount(outerLevel(args))); }

XB_FUNC(GETPARAM) {
  const Value params = paramList(outerLevel(args));
  const ArrayData* list = params.asArray();
  const int64_t n = args.ni(2);
  if (!list || n < 1 || n > static_cast<int64_t>(list->items.size())) return Value();
  return list->items[static_cast<size_t>(n - 1)];
}

// The stack variables that follow the parameters.
XB_FUNC(LOCALCOUNT) {
  const int64_t level = outerLevel(args);
  return Value(call("HB_DBG_VMSTKLCOUNT", level).asInt() - paramCount(level));
}

XB_FUNC(GETLOCAL) {
  const int64_t level = outerLevel(args);
  const int64_t n = args.ni(2);
  if (n < 1) return Value();
  return call("HB_DBG_VMVARLGET", level, paramCount(level) + n);
}

XB_FUNC(NSTATICS) { return call("HB_DBG_VMVARSLEN"); }

}  // namespace xb
