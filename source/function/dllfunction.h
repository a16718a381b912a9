// A DLL function called by name, the way the class code declares one: the
// DLL is taken as given when it is a module handle, otherwise loaded by
// name (an alert "Error code: <n> loading <dll>" and nil when that fails);
// the export is described with its result and parameter type codes
// (stdcall), called with the arguments (by-reference ones written back),
// and the DLL is freed again when it was loaded here.
#pragma once
#include <initializer_list>
#include <string>
#include <utility>

#include "native/dllcall.h"
#include "runtime/args.h"
#include "runtime/functions.h"
#include "runtime/value.h"

namespace xb {

class DllFunction {
public:
  DllFunction(const Value& dll, const std::string& exportName, int result, std::initializer_list<int> types);
  ~DllFunction();
  DllFunction(const DllFunction&) = delete;
  DllFunction& operator=(const DllFunction&) = delete;

  // The function's converted result; nil when the DLL was not loaded or has
  // no such export.
  template <class... A>
  Value operator()(A&&... a) const {
    if (descriptor_.isNil()) return {};
    return fn::CALLDLL(descriptor_, std::forward<A>(a)...);
  }

  // The same with the arguments of a native function, by-reference ones
  // written back to the caller's variables.
  Value withArgs(const Args& a) const;

private:
  Value module_, descriptor_;
  bool loaded_ = false;
};

// One call of a DLL function: DllFunction(...)(args...).
template <class... A>
Value dllCall(const Value& dll, const std::string& exportName, int result, std::initializer_list<int> types,
              A&&... a) {
  DllFunction f(dll, exportName, result, types);
  return f(std::forward<A>(a)...);
}

}  // namespace xb
