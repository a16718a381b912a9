// The argument errors of the runtime functions: BASE/<subcode>
// "Argument error" with the function's name as the operation and the
// arguments passed as the error's Args (nil when there were none), raised
// through the error block, whose answer becomes the function's result.
#pragma once
#include <vector>

#include "runtime/args.h"
#include "runtime/error.h"

namespace xb {

inline Value argsArray(const Args& a) {
  if (a.count() == 0) return Value();
  std::vector<Value> items;
  items.reserve(a.count());
  for (size_t i = 1; i <= a.count(); ++i) items.push_back(a[i]);
  return Value::array(std::move(items));
}

inline Value argError(const Args& a, int subCode, const char* operation, int genCode = EG_ARG,
                      const char* description = "Argument error") {
  ErrorInfo e;
  e.genCode = genCode;
  e.subCode = subCode;
  e.description = description;
  e.operation = operation;
  e.args = argsArray(a);
  return errorSubst(std::move(e));
}

// BASE/1209 "String overflow" (EG_STROVERFLOW): the result would be longer
// than kMaxStringSize. Nothing has been allocated; the error block's answer
// becomes the result.
inline Value stringOverflow(const char* operation, Value args) {
  ErrorInfo e;
  e.genCode = EG_STROVERFLOW;
  e.subCode = 1209;
  e.description = "String overflow";
  e.operation = operation;
  e.args = std::move(args);
  return errorSubst(std::move(e));
}
inline Value stringOverflow(const Args& a, const char* operation) { return stringOverflow(operation, argsArray(a)); }

}  // namespace xb
