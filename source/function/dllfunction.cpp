/*
 * The constructor finds the module, taking a number as a handle and loading anything else by name,
 * then asks GETPROCADD for a descriptor of the export. Calls pass that descriptor to CALLDLL. The
 * destructor frees the module only when this object loaded it.
 */
#include "source/function/dllfunction.h"

#include <cstdint>
#include <vector>

#include "native/libraries.h"
#include "native/msgbox.h"

namespace xb {

DllFunction::DllFunction(const Value& dll, const std::string& exportName, int result,
                         std::initializer_list<int> types) {
  if (dll.isNumber()) {
    module_ = dll;
  } else {
    module_ = fn::LOADLIBRARY(dll);
    loaded_ = true;
    // A handle of 32 or less counts as a failed load. The descriptor then stays nil, so every call
    // answers nil, and the destructor's own check keeps it from freeing that handle.
    if (static_cast<uint64_t>(module_.asInt()) <= 32) {
      fn::MSGALERT("Error code: " + std::to_string(module_.asInt()) + " loading " + dll.asString());
      return;
    }
  }
  std::vector<Value> a = {module_, Value(exportName), Value(true), Value(int64_t{result})};
  for (int t : types) a.emplace_back(int64_t{t});
  Args args(a.data(), a.size());
  descriptor_ = fn::GETPROCADD(args);
}

Value DllFunction::withArgs(const Args& a) const {
  if (descriptor_.isNil()) return {};
  std::vector<Value> values = {descriptor_};
  // References run parallel to values. Slot 0 holds the descriptor, which has no caller variable;
  // each later argument keeps its caller's reference so CALLDLL can write back into it.
  std::vector<Value*> refs = {nullptr};
  for (size_t i = 1; i <= a.count(); ++i) {
    values.push_back(a[i]);
    refs.push_back(a.ref(i));
  }
  Args args(values.data(), values.size(), refs.data());
  return fn::CALLDLL(args);
}

DllFunction::~DllFunction() {
  if (loaded_ && static_cast<uint64_t>(module_.asInt()) > 32) fn::FREELIBRARY(module_);
}

}  // namespace xb
