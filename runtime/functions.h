// The function table: every function callable by name (runtime functions,
// native functions, library functions, class functions) is registered under
// its upper-case name. The macro compiler and tool commands call through it.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/args.h"
#include "runtime/callstack.h"
#include "runtime/value.h"

namespace xb {

using NativeFn = Value (*)(Args&);

enum class FnKind : uint8_t {
  Runtime,  // the runtime's and the library's own functions
  User,     // functions of the application (TYPE() answers "UI" for them)
};

class ClassInfo;

struct FunctionEntry {
  std::string name;  // upper case
  NativeFn fn = nullptr;
  FnKind kind = FnKind::Runtime;
  const ClassInfo* cls = nullptr;  // a class function: answers a fresh instance
};

class FunctionTable {
public:
  static FunctionTable& instance();

  // Registers fn under name (case-insensitive); a later registration of the
  // same name replaces the earlier one.
  void add(std::string_view name, NativeFn fn, FnKind kind = FnKind::Runtime);
  void addClass(std::string_view name, const ClassInfo* cls);
  const FunctionEntry* find(std::string_view name) const;
  std::vector<const FunctionEntry*> all() const;

private:
  FunctionTable() = default;
  struct Impl;
  Impl& impl() const;
};

std::string upper(std::string_view s);

// Calls a registered function; an unknown name raises the runtime error
// BASE 1001 "Undefined function" through the error block.
Value callArgs(std::string_view name, Args& args);
// Calls a function already looked up, with its call frame (PROCNAME and
// the debug-stack functions count on it): callers that keep entries, such
// as compiled macros, call through here rather than through `fn`.
Value invokeFunction(const FunctionEntry& f, Args& args);

template <class... A>
Value call(std::string_view name, A&&... a) {
  ArgPack<sizeof...(A)> pack(std::forward<A>(a)...);
  Args args = pack.args();
  return callArgs(name, args);
}

struct FunctionRegistrar {
  FunctionRegistrar(const char* name, NativeFn fn, FnKind kind = FnKind::Runtime) {
    FunctionTable::instance().add(name, fn, kind);
  }
};

namespace detail {
// Calls a native function from C++ the way the function table does, with
// its call frame (PROCNAME and the debug-stack functions count on it).
inline Value callNative(const char* name, NativeFn fn, Args& args) {
  CallFrame frame(name, 0, &args);
  return fn(args);
}
template <class... A>
Value callNative(const char* name, NativeFn fn, A&&... a) {
  ArgPack<sizeof...(A)> pack(std::forward<A>(a)...);
  Args args = pack.args();
  return callNative(name, fn, args);
}
}  // namespace detail

}  // namespace xb

// Defines and registers a function callable by name:
//   XB_FUNC(NRGB) { return args.ni(1) | (args.ni(2) << 8) | (args.ni(3) << 16); }
// The function itself has C linkage under the name xbfn_NAME, so that it is
// one function whatever namespace defines it; C++ code calls it as
// xb::fn::NAME, declared in the module's header with XB_FUNC_DECL.
#define XB_FUNC(NAME)                                                                   \
  extern "C" ::xb::Value xbfn_##NAME(::xb::Args& args);                                 \
  [[maybe_unused]] static const ::xb::FunctionRegistrar xb_reg_##NAME(#NAME, &xbfn_##NAME); \
  extern "C" ::xb::Value xbfn_##NAME([[maybe_unused]] ::xb::Args& args)

// Declares, in a module's header and outside any namespace, a function that
// C++ code calls directly: xb::fn::NAME(args) with the Args of a call, or
// xb::fn::NAME(a, b, ...) with C++ values, packed as `call` packs them (byRef
// for by-reference ones).
#define XB_FUNC_DECL(NAME)                                                             \
  extern "C" ::xb::Value xbfn_##NAME(::xb::Args& args);                                \
  namespace xb::fn {                                                                   \
  template <class... A>                                                                \
  ::xb::Value NAME(A&&... a) {                                                         \
    return ::xb::detail::callNative(#NAME, &xbfn_##NAME, std::forward<A>(a)...);       \
  }                                                                                    \
  }

// The same for a function whose name is a macro of the C or Windows headers
// (EOF): C++ calls it as xb::fn::CNAME.
#define XB_FUNC_DECL_AS(NAME, CNAME)                                                   \
  extern "C" ::xb::Value xbfn_##NAME(::xb::Args& args);                                \
  namespace xb::fn {                                                                   \
  template <class... A>                                                                \
  ::xb::Value CNAME(A&&... a) {                                                        \
    return ::xb::detail::callNative(#NAME, &xbfn_##NAME, std::forward<A>(a)...);       \
  }                                                                                    \
  }
