#include "runtime/memvar.h"

#include <memory>

#include "runtime/functions.h"
#include "runtime/names.h"

namespace xb {

namespace {

struct Var {
  std::string name;
  MemvarScope scope;
  size_t depth;  // the PrivateScope depth a private was declared at
  Value value;
};

// Each name's declarations, the visible one last. A public is only ever
// declared where no variable of its name is visible, so it sits at the
// bottom; privates come and go above it in LIFO order.
struct Table {
  NameMap<std::vector<Var*>> byName;
  std::vector<std::unique_ptr<Var>> publics;   // in declaration order
  std::vector<std::unique_ptr<Var>> privates;  // oldest first
  size_t depth = 0;
};

Table& table() {
  static Table t;
  return t;
}

Var* visible(std::string_view name) {
  auto& m = table().byName;
  auto it = m.find(name);
  return (it == m.end() || it->second.empty()) ? nullptr : it->second.back();
}

std::vector<Var*>& stackFor(std::string_view name) {
  auto& m = table().byName;
  auto it = m.find(name);
  if (it == m.end()) it = m.emplace(upper(name), std::vector<Var*>{}).first;
  return it->second;
}

void popPrivate() {
  Table& t = table();
  std::unique_ptr<Var> v = std::move(t.privates.back());
  t.privates.pop_back();
  auto it = t.byName.find(v->name);
  if (it != t.byName.end() && !it->second.empty() && it->second.back() == v.get()) it->second.pop_back();
}

}  // namespace

Value* memvarFind(std::string_view name) {
  Var* v = visible(name);
  return v ? &v->value : nullptr;
}

Value& memvarPublic(std::string_view name) {
  if (Var* v = visible(name)) return v->value;
  Table& t = table();
  t.publics.push_back(std::make_unique<Var>(Var{upper(name), MemvarScope::Public, 0, Value(false)}));
  Var* v = t.publics.back().get();
  stackFor(name).push_back(v);
  return v->value;
}

Value& memvarPrivate(std::string_view name) {
  Table& t = table();
  Var* top = visible(name);
  if (top && top->scope == MemvarScope::Private && top->depth == t.depth) {
    top->value = Value();
    return top->value;
  }
  t.privates.push_back(std::make_unique<Var>(Var{upper(name), MemvarScope::Private, t.depth, Value()}));
  Var* v = t.privates.back().get();
  stackFor(name).push_back(v);
  return v->value;
}

bool memvarRelease(std::string_view name) {
  Var* v = visible(name);
  if (!v) return false;
  v->value = Value();
  return true;
}

PrivateScope::PrivateScope() noexcept : mark_(table().privates.size()) { ++table().depth; }

PrivateScope::~PrivateScope() {
  Table& t = table();
  while (t.privates.size() > mark_) popPrivate();
  --t.depth;
}

std::vector<MemvarEntry> memvarList() {
  Table& t = table();
  std::vector<MemvarEntry> out;
  auto add = [&](Var& v) {
    Var* top = visible(v.name);
    out.push_back(MemvarEntry{v.name, v.scope, &v.value, top == &v});
  };
  for (auto& v : t.publics) add(*v);
  for (auto& v : t.privates) add(*v);
  return out;
}

void memvarClearAll() {
  Table& t = table();
  // Values may hold objects whose destructors look variables up: move the
  // variables out first, then let them go.
  auto publics = std::move(t.publics);
  auto privates = std::move(t.privates);
  t.publics.clear();
  t.privates.clear();
  t.byName.clear();
  privates.clear();
  publics.clear();
}

}  // namespace xb
