/*
 * Keeps the registry of callable functions and class constructors: each entry lives in a deque, so
 * pointers to it stay valid, and is reached by name through a hash map. Registering a name again
 * overwrites its entry in place. callArgs looks a name up and invokes it, turning an unknown name
 * into an undefined-function error.
 */
#include "runtime/functions.h"

#include <deque>

#include "runtime/callstack.h"
#include "runtime/error.h"
#include "runtime/names.h"
#include "runtime/object.h"

namespace xb {

// The entries, in the order they came, and by name in an open-addressing
// table (compiled macros look their functions up as they are built).
struct FunctionTable::Impl {
  std::deque<FunctionEntry> entries;  // an entry stays where it is
  FlatNameMap<FunctionEntry*> byName;

  // Creates an empty entry on the first use of a name; later uses return that same entry.
  FunctionEntry& entry(std::string_view name) {
    FunctionEntry*& e = byName[name];
    if (!e) e = &entries.emplace_back();
    return *e;
  }
};

// One shared table per process, built on first use.
FunctionTable::Impl& FunctionTable::impl() const {
  static Impl i;
  return i;
}

FunctionTable& FunctionTable::instance() {
  static FunctionTable t;
  return t;
}

std::string upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = upperChar(c);
  return u;
}

void FunctionTable::add(std::string_view name, NativeFn fn, FnKind kind) {
  impl().entry(name) = FunctionEntry{upper(name), fn, kind, nullptr};
}

void FunctionTable::addClass(std::string_view name, const ClassInfo* cls) {
  impl().entry(name) = FunctionEntry{upper(name), nullptr, FnKind::Runtime, cls};
}

const FunctionEntry* FunctionTable::find(std::string_view name) const {
  FunctionEntry* const* e = impl().byName.find(name);
  return e ? *e : nullptr;
}

std::vector<const FunctionEntry*> FunctionTable::all() const {
  std::vector<const FunctionEntry*> out;
  for (const FunctionEntry& e : impl().entries) out.push_back(&e);
  return out;
}

Value callArgs(std::string_view name, Args& args) {
  const FunctionEntry* f = FunctionTable::instance().find(name);
  if (!f) {
    ErrorInfo e;
    e.genCode = EG_NOFUNC;
    e.subCode = 1001;
    e.description = "Undefined function";
    e.operation = upper(name);
    return errorSubst(std::move(e));
  }
  return invokeFunction(*f, args);
}

// The depth guard comes first, so a refused call answers nil without pushing a frame; a class
// entry creates an object instead of calling fn.
Value invokeFunction(const FunctionEntry& f, Args& args) {
  EvalDepth depth(f.name);
  if (depth.refused()) return Value();
  CallFrame frame(f.name, 0, &args);
  if (f.cls) return Value(f.cls->create());
  return f.fn(args);
}

}  // namespace xb
