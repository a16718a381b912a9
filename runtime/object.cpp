/*
 * Implements the root object class, the per-class tables of members and routes, and sending a
 * message by name. Each ClassInfo copies its parent's ordered members, DATA pointers, routes and
 * error hook when it is constructed, so members a parent adds later never reach an existing
 * subclass. `add` then extends the copy, enforcing the one-route rule through tableFault.
 * `sendArgs` looks a message up in the object's routes, assigning a DATA, invoking a member, or
 * falling back to the class's error hook and then the not-found error.
 */
#include "runtime/object.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "runtime/block.h"
#include "runtime/callstack.h"
#include "runtime/error.h"
#include "runtime/functions.h"

namespace xb {

namespace {
// Objects alive: each constructor, copy included, adds one and the destructor takes one away.
int64_t g_live = 0;

// A function-local static, built on first use, so classes registered during static initialisation
// in any file find it ready.
std::vector<const ClassInfo*>& registry() {
  static std::vector<const ClassInfo*> classes;
  return classes;
}

Value rootClassName(HBObject& self, Args&) { return Value(self.className()); }
// The class handle: the class's place among the classes, from 1.
Value rootClassH(HBObject& self, Args&) {
  // Every ClassInfo registers itself in its constructor, so the search finds it: the third class
  // defined answers 3.
  const auto& all = registry();
  return static_cast<int64_t>(std::find(all.begin(), all.end(), &self.xbClass()) - all.begin() + 1);
}
Value rootIsKindOf(HBObject& self, Args& a) {
  // a[1] is the first argument: an object is compared by its class through the parent chain,
  // anything else by class name.
  const Value& v = a[1];
  if (HBObject* o = v.asObject()) return self.xbClass().isKindOf(o->xbClass());
  return self.xbClass().isKindOf(v.asString());
}
}  // namespace

HBObject::HBObject() noexcept { ++g_live; }
HBObject::HBObject(const HBObject& o) noexcept : Collectable(o) { ++g_live; }
HBObject::~HBObject() { --g_live; }
int64_t HBObject::liveCount() noexcept { return g_live; }

// Visits each instance DATA once through the class's member pointers; CLASSDATA is never visited.
void HBObject::forEachHeld(HeldVisitor& v) const {
  for (Value HBObject::* m : xbClass().dataMembers()) visitHeld(v, this->*m);
}

void HBObject::dropGarbage() noexcept {
  for (Value HBObject::* m : xbClass().dataMembers()) xb::dropGarbage(this->*m);
}

const std::string& HBObject::className() const { return xbClass().name(); }

Value* HBObject::classData(std::string_view name) const {
  const Member* m = xbClass().find(name);
  return (m && m->kind == Member::Kind::ClassData) ? m->classData : nullptr;
}

Ref<HBObject> HBObject::clone() const { return Ref<HBObject>(new HBObject(*this)); }

ClassInfo& HBObject::staticClass() {
  // Built once and never deleted, so references to it stay valid; every subclass copies these
  // three members first into its own order.
  static ClassInfo& info = [] () -> ClassInfo& {
    auto* c = new ClassInfo("HBObject", nullptr, [] () -> HBObject* { return new HBObject(); });
    Member m;
    m.name = "ClassName";
    m.method = &rootClassName;
    c->add(m);
    m.name = "ClassH";
    m.method = &rootClassH;
    c->add(m);
    m.name = "IsKindOf";
    m.method = &rootIsKindOf;
    c->add(m);
    return *c;
  }();
  return info;
}

// The name is stored upper case; only a class with a factory is registered as a class function.
ClassInfo::ClassInfo(std::string name, const ClassInfo* parent, Factory factory)
    : name_(upper(name)), parent_(parent), factory_(factory) {
  if (parent_) {
    ordered_ = parent_->ordered_;
    dataMembers_ = parent_->dataMembers_;
    routes_ = parent_->routes_;
    errorHook_ = parent_->errorHook_;
  }
  registry().push_back(this);
  if (factory_) FunctionTable::instance().addClass(name_, this);
}

namespace {
// A class table that breaks the one-route rule: the program stops while its
// classes are defined, before anything can run on a table that lies.
void tableFault(const std::string& text) {
  // With XB_LENIENT_CLASS_TABLES defined the message is printed and `add` goes on to install the
  // member anyway.
  std::fprintf(stderr, "Class table error: %s\n", text.c_str());
  std::fflush(stderr);
#ifndef XB_LENIENT_CLASS_TABLES
  std::abort();
#endif
}

std::string quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

// Two declarations of one member: the same storage or the same code.
bool sameMember(const Member& a, const Member& b) noexcept {
  // Inline and Virtual members never count as the same, so declaring one of them again with
  // Declare::New always faults.
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case Member::Kind::Data: return a.data == b.data;
    case Member::Kind::ClassData: return a.classData == b.classData;
    case Member::Kind::Method: return a.method == b.method;
    default: return false;
  }
}
}  // namespace

// Example: a parent's DATA "nTop" declared again in a child with the same member pointer returns
// at the sameMember check and changes nothing. A child's own CLASSDATA of an inherited CLASSDATA
// name, or a method "_X" after the class's own DATA X, passes the checks and becomes a new entry.
void ClassInfo::add(Member m, Declare how) {
  m.owner = this;
  const Route inherited = route(m.name);
  if (const Member* old = inherited.member) {
    const bool ownClassData = m.kind == Member::Kind::ClassData && old->kind == Member::Kind::ClassData &&
                              !inherited.assigns && old->owner != this;
    // A class may declare the assignment of its own DATA X as "_X".
    const bool ownSetter = inherited.assigns && old->owner == this;
    if (how == Declare::New && !inherited.assigns && sameMember(*old, m)) return;  // declared again as it was
    if (how == Declare::New && !ownClassData && !ownSetter) {
      tableFault(name_ + " declares " + quoted(m.name) + " again, which " + old->owner->name() +
                 (old->owner == this ? " declares already"
                                     : " answers already: override " + old->owner->name() +
                                           "'s virtual member and declare it with overrides, or with replaces "
                                           "where its arguments differ"));
    }
  } else if (how == Declare::Replacing) {
    tableFault(name_ + " replaces " + quoted(m.name) + ", which no ancestor answers");
  }
  // `own_` holds each member behind a unique_ptr, so the pointers in ordered_ and routes_ stay
  // valid as the vector grows.
  own_.push_back(std::make_unique<Member>(std::move(m)));
  const Member* p = own_.back().get();
  // Read before routes_ is updated, so this is the previous answer to the name; find skips assign
  // routes, so a method "_X" never replaces DATA X's place and is appended instead.
  const Member* old = find(p->name);
  if (old) {
    // A replaced member keeps the inherited one's place.
    std::replace(ordered_.begin(), ordered_.end(), old, p);
  } else {
    ordered_.push_back(p);
  }
  // Rebuilt when a DATA appears or one is replaced; one member pointer declared under two names is
  // listed once.
  if (p->kind == Member::Kind::Data || (old && old->kind == Member::Kind::Data)) {
    // Each member once, however many names it has: the collector counts
    // the references an object holds.
    dataMembers_.clear();
    for (const Member* d : ordered_)
      if (d->kind == Member::Kind::Data && std::find(dataMembers_.begin(), dataMembers_.end(), d->data) == dataMembers_.end())
        dataMembers_.push_back(d->data);
  }
  routes_[p->name] = Route{p, false};
  // DATA X also answers "_X", unless a member is declared under that name;
  // a DATA that replaces an inherited method X takes the inherited "_X"
  // too, and a method that replaces an inherited DATA X takes its "_X"
  // away.
  std::string setter = "_" + p->name;
  // The routes_ entry for the new member's setter, which may come from an ancestor.
  Route* r = routes_.find(setter);
  if (p->kind == Member::Kind::Data || p->kind == Member::Kind::ClassData) {
    // A plain route for "_X" owned by an ancestor is taken over only when replacing; one declared
    // by this class always stays.
    const bool inheritedSetter = r && !r->assigns && r->member->owner != this;
    if (!r || r->assigns || (how == Declare::Replacing && inheritedSetter)) routes_[setter] = Route{p, true};
  } else if (r && r->assigns) {
    routes_.erase(setter);
  }
}

void ClassInfo::checkOverride(std::string_view name, uintptr_t slot) const {
  // Every fault here stops the program unless lenient tables are on: no ancestor entry, an entry
  // that is not a method, a non-virtual method, or a different slot.
  const Route inherited = route(name);
  const Member* old = inherited.member;
  if (!old || old->owner == this) {
    tableFault(name_ + " overrides " + quoted(name) + ", which no ancestor answers");
  } else if (inherited.assigns || old->kind != Member::Kind::Method) {
    tableFault(name_ + " overrides " + quoted(name) + ", which " + old->owner->name() +
               " answers with a DATA, inline or virtual entry: " + old->owner->name() +
               " must answer it with a virtual member function");
  } else if (old->virtualSlot == 0) {
    tableFault(name_ + " overrides " + quoted(name) + ", but the member function that " + old->owner->name() +
               " answers it with is not virtual");
  } else if (old->virtualSlot != slot) {
    tableFault(name_ + " overrides " + quoted(name) + " with a member function that does not override " +
               old->owner->name() + "'s (not virtual, or other arguments)");
  }
}

std::vector<std::string> ClassInfo::dataNames() const {
  std::vector<std::string> out;
  for (const Member* m : ordered_)
    if (m->kind == Member::Kind::Data) out.push_back(m->name);
  return out;
}

// Assign routes are hidden, so "_X" finds nothing for DATA X unless a member is declared under
// that name.
const Member* ClassInfo::find(std::string_view name) const {
  const Route* r = routes_.find(name);
  return (!r || r->assigns) ? nullptr : r->member;
}

ClassInfo::Route ClassInfo::route(std::string_view message) const noexcept {
  const Route* r = routes_.find(message);
  return r ? *r : Route{};
}

bool ClassInfo::isKindOf(const ClassInfo& other) const noexcept {
  for (const ClassInfo* c = this; c; c = c->parent_)
    if (c == &other) return true;
  return false;
}

bool ClassInfo::isKindOf(std::string_view name) const {
  for (const ClassInfo* c = this; c; c = c->parent_)
    if (NameEq{}(c->name_, name)) return true;
  return false;
}

// True for methods, inline and virtual entries; false for both kinds of DATA.
bool ClassInfo::hasMethod(std::string_view name) const {
  const Member* m = find(name);
  return m && m->kind != Member::Kind::Data && m->kind != Member::Kind::ClassData;
}

bool ClassInfo::hasData(std::string_view name) const {
  const Member* m = find(name);
  return m && (m->kind == Member::Kind::Data || m->kind == Member::Kind::ClassData);
}

// A class without a factory gives an empty Ref.
Ref<HBObject> ClassInfo::create() const { return Ref<HBObject>(factory_ ? factory_() : nullptr); }

const std::vector<const ClassInfo*>& ClassInfo::all() { return registry(); }

// Linear search in definition order: the first matching class wins.
const ClassInfo* ClassInfo::byName(std::string_view name) {
  for (const ClassInfo* c : registry())
    if (NameEq{}(c->name_, name)) return c;
  return nullptr;
}

namespace {
// Methods run under an EvalDepth guard: when it refuses, the member is not called and nil is the
// answer. CallFrame records class and message for the call stack while it runs.
Value invoke(HBObject& self, const Member& m, Args& args) {
  switch (m.kind) {
    case Member::Kind::Data: return self.*m.data;
    case Member::Kind::ClassData: return *m.classData;
    case Member::Kind::Method: {
      EvalDepth depth(m.name);
      if (depth.refused()) return Value();
      CallFrame frame(m.owner->name(), m.name, &args);
      return m.method(self, args);
    }
    case Member::Kind::Inline: {
      EvalDepth depth(m.name);
      if (depth.refused()) return Value();
      CallFrame frame(m.owner->name(), m.name, &args);
      return m.inlineFn(self, args);
    }
    // A declared virtual method does nothing and answers nil.
    case Member::Kind::Virtual: return Value();
  }
  return Value();
}

// Assign routes are made only for DATA and CLASSDATA, so anything other than DATA here is
// CLASSDATA.
Value assign(HBObject& self, const Member& m, const Value& v) {
  if (m.kind == Member::Kind::Data)
    self.*m.data = v;
  else
    *m.classData = v;
  return v;
}

const char* typeName(const Value& v) {
  switch (v.type()) {
    case Type::Nil: return "NIL";
    case Type::Logical: return "LOGICAL";
    case Type::Number: return "NUMERIC";
    case Type::String: return "CHARACTER";
    case Type::Date: return "DATE";
    case Type::Array: return "ARRAY";
    case Type::Block: return "BLOCK";
    case Type::Symbol: return "SYMBOL";
    case Type::Pointer: return "POINTER";
    case Type::Object: break;
  }
  return "OBJECT";
}
}  // namespace

Value notFound(const Value& obj, const std::string& msg, Args& args) {
  // "_" alone is a message name, not an assignment; the error's arguments are the receiver
  // followed by each argument.
  bool assign = msg.size() > 1 && msg[0] == '_';
  std::vector<Value> items{obj};
  for (size_t i = 1; i <= args.count(); ++i) items.push_back(args[i]);
  ErrorInfo e;
  e.genCode = assign ? EG_NOVARMETHOD : EG_NOMETHOD;
  e.subCode = assign ? 1005 : 1004;
  e.description = assign ? "No exported variable" : "No exported method";
  e.operation = assign ? msg.substr(1) : msg;
  e.args = Value::array(std::move(items));
  // The error block may substitute a value, which becomes the answer of the send.
  e.canSubstitute = true;
  return errorSubst(std::move(e));
}

Value sendArgs(const Value& obj, std::string_view message, Args& args) {
  HBObject* o = obj.asObject();
  if (!o) {
    // A block answers EVAL; any other non-object value answers only CLASSNAME and CLASSH.
    if (obj.isBlock() && NameEq{}(message, "EVAL")) return evalArgs(obj, args);
    // Any value answers ClassName with the name of its type and ClassH
    // with 0, as in the reference.
    if (NameEq{}(message, "CLASSNAME")) return Value(typeName(obj));
    if (NameEq{}(message, "CLASSH")) return Value(0);
    return notFound(obj, upper(message), args);
  }
  // Held until the send returns, so the object outlives a method that drops its last other
  // reference.
  Ref<HBObject> keep(o);  // the method may drop the last other reference
  const ClassInfo& cls = o->xbClass();
  ClassInfo::Route r = cls.route(message);
  if (r.member) {
    if (r.assigns) return assign(*o, *r.member, args[1]);
    // The caller's Args is copied so that setting self does not change it.
    Args call = args;
    call.setSelf(o);
    return invoke(*o, *r.member, call);
  }
  std::string msg = upper(message);
  // Only messages without a route reach the hook, under their upper-case name.
  if (ErrorHook hook = cls.errorHook()) {
    Args call = args;
    call.setSelf(o);
    return hook(*o, msg, call);
  }
  return notFound(obj, msg, args);
}

void sendEach(const Value& objects, std::string_view message, Args& args) {
  if (ArrayData* a = objects.asArray()) {
    // A copy, so the loop sends to the items as they were when it started.
    std::vector<Value> items = a->items;  // the array may change while sending
    for (const Value& v : items) sendArgs(v, message, args);
  }
}

}  // namespace xb
