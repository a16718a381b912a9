#include "runtime/functions.h"

#include "runtime/callstack.h"
#include "runtime/error.h"
#include "runtime/names.h"
#include "runtime/object.h"

namespace xb {

struct FunctionTable::Impl {
  NameMap<FunctionEntry> entries;
  std::vector<std::string> order;
};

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
  std::string key = upper(name);
  auto [it, fresh] = impl().entries.try_emplace(key);
  if (fresh) impl().order.push_back(key);
  it->second = FunctionEntry{key, fn, kind, nullptr};
}

void FunctionTable::addClass(std::string_view name, const ClassInfo* cls) {
  std::string key = upper(name);
  auto [it, fresh] = impl().entries.try_emplace(key);
  if (fresh) impl().order.push_back(key);
  it->second = FunctionEntry{key, nullptr, FnKind::Runtime, cls};
}

const FunctionEntry* FunctionTable::find(std::string_view name) const {
  auto& e = impl().entries;
  auto it = e.find(name);
  return it == e.end() ? nullptr : &it->second;
}

std::vector<const FunctionEntry*> FunctionTable::all() const {
  std::vector<const FunctionEntry*> out;
  for (const std::string& k : impl().order) out.push_back(&impl().entries.at(k));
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

Value invokeFunction(const FunctionEntry& f, Args& args) {
  EvalDepth depth(f.name);
  if (depth.refused()) return Value();
  CallFrame frame(f.name, 0, &args);
  if (f.cls) return Value(f.cls->create());
  return f.fn(args);
}

}  // namespace xb
