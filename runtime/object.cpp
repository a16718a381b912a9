#include "runtime/object.h"

#include <algorithm>

#include "runtime/block.h"
#include "runtime/error.h"
#include "runtime/functions.h"

namespace xb {

namespace {
int64_t g_live = 0;

std::vector<const ClassInfo*>& registry() {
  static std::vector<const ClassInfo*> classes;
  return classes;
}

Value rootClassName(HBObject& self, Args&) { return Value(self.className()); }
Value rootIsKindOf(HBObject& self, Args& a) {
  const Value& v = a[1];
  if (HBObject* o = v.asObject()) return self.xbClass().isKindOf(o->xbClass());
  return self.xbClass().isKindOf(upper(v.asString()));
}
}  // namespace

HBObject::HBObject() noexcept { ++g_live; }
HBObject::HBObject(const HBObject& o) noexcept : Counted(o) { ++g_live; }
HBObject::~HBObject() { --g_live; }
int64_t HBObject::liveCount() noexcept { return g_live; }

const std::string& HBObject::className() const { return xbClass().name(); }

ClassInfo& HBObject::staticClass() {
  static ClassInfo& info = [] () -> ClassInfo& {
    auto* c = new ClassInfo("HBObject", nullptr, [] () -> HBObject* { return new HBObject(); });
    Member m;
    m.name = "ClassName";
    m.method = &rootClassName;
    c->add(m);
    m.name = "IsKindOf";
    m.method = &rootIsKindOf;
    c->add(m);
    return *c;
  }();
  return info;
}

ClassInfo::ClassInfo(std::string name, const ClassInfo* parent, Factory factory)
    : name_(upper(name)), parent_(parent), factory_(factory) {
  if (parent_) {
    ordered_ = parent_->ordered_;
    byName_ = parent_->byName_;
    errorHook_ = parent_->errorHook_;
  }
  registry().push_back(this);
  if (factory_) FunctionTable::instance().addClass(name_, this);
}

void ClassInfo::add(Member m) {
  m.owner = this;
  own_.push_back(std::make_unique<Member>(std::move(m)));
  const Member* p = own_.back().get();
  std::string key = upper(p->name);
  auto it = byName_.find(key);
  if (it != byName_.end()) {
    // A redeclared member replaces the inherited one in place.
    std::replace(ordered_.begin(), ordered_.end(), it->second, p);
    it->second = p;
  } else {
    ordered_.push_back(p);
    byName_.emplace(std::move(key), p);
  }
}

std::vector<std::string> ClassInfo::dataNames() const {
  std::vector<std::string> out;
  for (const Member* m : ordered_)
    if (m->kind == Member::Kind::Data) out.push_back(m->name);
  return out;
}

const Member* ClassInfo::find(std::string_view upperName) const {
  auto it = byName_.find(std::string(upperName));
  return it == byName_.end() ? nullptr : it->second;
}

bool ClassInfo::isKindOf(const ClassInfo& other) const noexcept {
  for (const ClassInfo* c = this; c; c = c->parent_)
    if (c == &other) return true;
  return false;
}

bool ClassInfo::isKindOf(std::string_view name) const {
  std::string u = upper(name);
  for (const ClassInfo* c = this; c; c = c->parent_)
    if (c->name_ == u) return true;
  return false;
}

bool ClassInfo::hasMethod(std::string_view name) const {
  const Member* m = find(upper(name));
  return m && m->kind != Member::Kind::Data && m->kind != Member::Kind::ClassData;
}

bool ClassInfo::hasData(std::string_view name) const {
  const Member* m = find(upper(name));
  return m && (m->kind == Member::Kind::Data || m->kind == Member::Kind::ClassData);
}

Ref<HBObject> ClassInfo::create() const { return Ref<HBObject>(factory_ ? factory_() : nullptr); }

const std::vector<const ClassInfo*>& ClassInfo::all() { return registry(); }

const ClassInfo* ClassInfo::byName(std::string_view name) {
  std::string u = upper(name);
  for (const ClassInfo* c : registry())
    if (c->name_ == u) return c;
  return nullptr;
}

namespace {
Value invoke(HBObject& self, const Member& m, Args& args) {
  switch (m.kind) {
    case Member::Kind::Data: return self.*m.data;
    case Member::Kind::ClassData: return *m.classData;
    case Member::Kind::Method: return m.method(self, args);
    case Member::Kind::Inline: return m.inlineFn(self, args);
    case Member::Kind::Virtual: return Value();
  }
  return Value();
}

bool isData(const Member* m) {
  return m && (m->kind == Member::Kind::Data || m->kind == Member::Kind::ClassData);
}

Value assign(HBObject& self, const Member& m, const Value& v) {
  if (m.kind == Member::Kind::Data)
    self.*m.data = v;
  else
    *m.classData = v;
  return v;
}

Value notFound(const Value& obj, const std::string& msg, Args& args) {
  bool assign = msg.size() > 1 && msg[0] == '_';
  std::vector<Value> items{obj};
  for (size_t i = 1; i <= args.count(); ++i) items.push_back(args[i]);
  ErrorInfo e;
  e.genCode = assign ? EG_NOVARMETHOD : EG_NOMETHOD;
  e.subCode = assign ? 1005 : 1004;
  e.description = assign ? "No exported variable" : "No exported method";
  e.operation = assign ? msg.substr(1) : msg;
  e.args = Value::array(std::move(items));
  e.canSubstitute = true;
  return errorSubst(std::move(e));
}
}  // namespace

Value sendArgs(const Value& obj, std::string_view message, Args& args) {
  std::string msg = upper(message);
  HBObject* o = obj.asObject();
  if (!o) {
    if (obj.isBlock() && msg == "EVAL") return evalArgs(obj, args);
    return notFound(obj, msg, args);
  }
  Args call = args;
  call.setSelf(o);
  const ClassInfo& cls = o->xbClass();
  if (const Member* m = cls.find(msg)) return invoke(*o, *m, call);
  if (msg.size() > 1 && msg[0] == '_') {
    if (const Member* m = cls.find(std::string_view(msg).substr(1)); isData(m)) return assign(*o, *m, args[1]);
  }
  if (ErrorHook hook = cls.errorHook()) return hook(*o, msg, call);
  return notFound(obj, msg, args);
}

void sendEach(const Value& objects, std::string_view message, Args& args) {
  if (ArrayData* a = objects.asArray()) {
    std::vector<Value> items = a->items;  // the array may change while sending
    for (const Value& v : items) sendArgs(v, message, args);
  }
}

}  // namespace xb
