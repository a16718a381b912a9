#include "source/classes/objstream.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/error.h"
#include "runtime/fn_date.h"
#include "runtime/fn_number.h"
#include "runtime/fn_string.h"
#include "runtime/functions.h"
#include "source/classes/window.h"
#include "source/function/valtext.h"

namespace xb::objstream {

// The objects of a stream are of any class, named by the stream or held by
// a property, and the classes have no common C++ base for New, Save, Load,
// SaveToText and End: those reach the objects as messages by name, as the
// property and event names of aProperties and aEvents do.

namespace {

int designLoads = 0;

constexpr const char* kCrLf = "\r\n";
// The largest length a 2-byte signed field holds.
constexpr size_t kMaxField = 32767;

void putI2(std::string& out, size_t n) {
  out += static_cast<char>(n & 0xFF);
  out += static_cast<char>((n >> 8) & 0xFF);
}

// A value that a 2-byte length cannot describe is reported and written as
// an empty nil value, which readers skip, so that the record stays whole.
std::string tooLong(const std::string& what) {
  ErrorInfo e;
  e.genCode = EG_LIMIT;
  e.description = "Value too long for the object stream";
  e.operation = what;
  errorLaunch(std::move(e));
  return std::string("U") + std::string(2, '\0');
}

char typeLetter(const Value& v) {
  if (v.isString()) return 'C';
  return v.valType();
}

std::string valueBytes(const Value& v, const std::string& what) {
  if (v.isArray()) {
    std::string block = arrayBlock(v);
    return block.empty() ? std::string("U") + std::string(2, '\0') : block;
  }
  if (v.isObject()) {
    std::string record = send(v, "Save").asString();
    return record.empty() ? std::string("U") + std::string(2, '\0') : record;
  }
  const std::string text = cValToChar(v);
  if (text.size() > kMaxField) return tooLong(what);
  std::string out(1, typeLetter(v));
  putI2(out, text.size());
  return out + text;
}

// Reads the fields of a record or block, never beyond its end.
class Reader {
 public:
  explicit Reader(std::string_view data) : data_(data) {}
  bool ok() const noexcept { return ok_; }
  int i2() {
    if (!ok_ || data_.size() - pos_ < 2) return fail(), 0;
    const auto lo = static_cast<uint8_t>(data_[pos_]), hi = static_cast<uint8_t>(data_[pos_ + 1]);
    pos_ += 2;
    return static_cast<int16_t>(static_cast<uint16_t>(lo | hi << 8));
  }
  char letter() {
    if (!ok_ || pos_ >= data_.size()) return fail(), '\0';
    return data_[pos_++];
  }
  std::string_view bytes(int n) {
    if (!ok_ || n < 0 || data_.size() - pos_ < static_cast<size_t>(n)) return fail(), std::string_view();
    std::string_view s = data_.substr(pos_, static_cast<size_t>(n));
    pos_ += static_cast<size_t>(n);
    return s;
  }
  std::string_view rest() const { return ok_ ? data_.substr(pos_) : std::string_view(); }

 private:
  void fail() noexcept { ok_ = false; }
  std::string_view data_;
  size_t pos_ = 0;
  bool ok_ = true;
};

// A stored value by its type letter; false for the types that are skipped.
bool decode(char type, std::string_view bytes, Value& out) {
  switch (type) {
    case 'A':
      out = readArray(bytes);
      return true;
    case 'O':
      out = readObject(bytes);
      return true;
    case 'C':
      out = Value(std::string(bytes));
      return true;
    case 'D':
      out = fn::CTOD(std::string(bytes));
      return true;
    case 'L':
      out = Value(bytes == ".T.");
      return true;
    case 'N':
      out = fn::VAL(std::string(bytes));
      return true;
    default:
      return false;
  }
}

std::string spaces(int n) { return std::string(static_cast<size_t>(n > 0 ? n : 0), ' '); }

std::string number(int64_t n) { return std::to_string(n); }

bool endsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && std::string_view(s).substr(s.size() - tail.size()) == tail;
}

// A designable property of an object as the stream writes it.
Value designValue(HBObject& object, const std::string& name) {
  if (auto* window = dynamic_cast<TWindow*>(&object)) return window->designValue(name);
  return send(Value(&object), name);
}

Value designValue(const Value& object, const std::string& name) {
  HBObject* o = object.asObject();
  return o ? designValue(*o, name) : Value();
}

}  // namespace

Value designList(const HBObject& self, std::string_view name) {
  if (const Value* shared = self.classData(name)) return *shared;
  const Member* m = self.xbClass().find(name);
  if (!m) return Value();
  if (m->kind == Member::Kind::Data) return self.*(m->data);
  // A list answered by a method is read, which leaves the object as it is.
  return send(Value(const_cast<HBObject*>(&self)), name);
}

std::vector<std::string> propertiesOf(const HBObject& self) {
  std::vector<std::string> names;
  if (const Value list = designList(self, "aProperties"); list.isArray())
    for (const Value& n : list.asArray()->items)
      if (n.isString()) names.push_back(n.asString());
  return names;
}

std::vector<EventInfo> eventsOf(const HBObject& self) {
  std::vector<EventInfo> events;
  const Value list = designList(self, "aEvents");
  if (!list.isArray()) return events;
  for (const Value& e : list.asArray()->items) {
    EventInfo info;
    if (e.isString()) {
      info.name = e.asString();
    } else if (const ArrayData* parts = e.asArray(); parts && !parts->items.empty()) {
      info.name = parts->items[0].asString();
      for (size_t i = 1; i < parts->items.size(); ++i) info.params.push_back(parts->items[i].asString());
    }
    if (!info.name.empty()) events.push_back(std::move(info));
  }
  return events;
}

std::string withReference(HBObject& self, const std::function<std::string(const Value& reference)>& body) {
  const Value savedDefault = defaultWindow();
  Value reference;
  if (auto* window = dynamic_cast<TWindow*>(&self))
    reference = window->referenceInstance();
  else if (Ref<HBObject> fresh = self.xbClass().create())
    reference = send(Value(fresh.get()), "New");
  auto finish = [&] {
    // A window's reference is ended directly; an instance of another
    // class, whatever class the object streamed is, by name.
    if (auto* window = as<TWindow>(reference))
      window->End();
    else if (reference.isObject())
      send(reference, "End");
    if (reference.isObject() && defaultWindow().sameAs(reference)) defaultWindow() = savedDefault;
  };
  std::string result;
  try {
    result = body(reference);
  } catch (...) {
    finish();
    throw;
  }
  finish();
  return result;
}

std::string saveRecord(HBObject& self) {
  return withReference(self, [&](const Value& reference) {
    const Value me(&self);
    std::string entries;
    size_t count = 0;
    auto entry = [&](const std::string& name, const std::string& value) {
      putI2(entries, name.size());
      entries += name;
      entries += value;
      ++count;
    };
    for (const std::string& name : propertiesOf(self)) {
      const Value mine = designValue(self, name);
      if (reference.isObject() && mine.sameAs(designValue(reference, name))) continue;
      entry(name, valueBytes(mine, name));
    }
    for (const EventInfo& ev : eventsOf(self)) {
      const Value handler = send(me, ev.name);
      if (handler.isNil()) continue;
      // A method name (the designer's form of an event) is text; a block
      // set in code keeps its own type, which readers skip.
      entry(ev.name, valueBytes(handler, ev.name));
    }
    const std::string& cls = self.className();
    const size_t rest = 2 + cls.size() + 2 + entries.size();
    if (rest > kMaxField) {
      tooLong(cls);
      return std::string();
    }
    std::string record("O");
    putI2(record, rest);
    putI2(record, cls.size());
    record += cls;
    putI2(record, count);
    return record + entries;
  });
}

std::string arrayBlock(const Value& array) {
  const ArrayData* a = array.asArray();
  if (!a) return std::string();
  // A copy: saving an element may make objects that change the array.
  const std::vector<Value> items = a->items;
  std::string body;
  for (const Value& item : items) body += valueBytes(item, "ASAVE");
  if (2 + body.size() > kMaxField) {
    tooLong("ASAVE");
    return std::string();
  }
  std::string block("A");
  putI2(block, 2 + body.size());
  putI2(block, items.size());
  return block + body;
}

void readEntries(std::string_view body, const EntryFn& onEntry) {
  Reader r(body);
  const int count = r.i2();
  for (int i = 0; i < count && r.ok(); ++i) {
    const std::string name(r.bytes(r.i2()));
    const char type = r.letter();
    const std::string_view bytes = r.bytes(r.i2());
    if (!r.ok()) break;
    Value value;
    if (decode(type, bytes, value)) onEntry(name, type, value);
  }
}

void loadPlain(HBObject& self, std::string_view body) {
  const Value me(&self);
  readEntries(body, [&](const std::string& name, char, const Value& value) { send(me, "_" + name, value); });
}

Value readArray(std::string_view body) {
  Reader r(body);
  const int count = r.i2();
  Value result = Value::array(static_cast<size_t>(count > 0 ? count : 0));
  for (int i = 0; i < count && r.ok(); ++i) {
    const char type = r.letter();
    const std::string_view bytes = r.bytes(r.i2());
    if (!r.ok()) break;
    Value value;
    if (decode(type, bytes, value)) result.asArray()->items[static_cast<size_t>(i)] = value;
  }
  return result;
}

Value readObject(std::string_view body) {
  Reader r(body);
  const std::string name(r.bytes(r.i2()));
  const ClassInfo* cls = r.ok() ? ClassInfo::byName(name) : nullptr;
  Ref<HBObject> fresh = cls ? cls->create() : Ref<HBObject>();
  if (!fresh) {
    ErrorInfo e;
    e.genCode = EG_NOFUNC;
    e.subCode = 1001;
    e.description = "Undefined function";
    e.operation = upper(name);
    return errorSubst(std::move(e));
  }
  Value obj = send(Value(fresh.get()), "New");
  send(obj, "Load", std::string(r.rest()));
  return obj;
}

std::string_view recordBody(std::string_view record) {
  Reader r(record);
  r.letter();
  r.i2();
  r.bytes(r.i2());
  return r.rest();
}

std::string textHeader(int indent, const std::string& varName, const std::string& className) {
  return spaces(indent) + "OBJECT " + (indent > 0 ? "::" : "") + varName + " AS " + className + kCrLf + kCrLf;
}

std::string textFooter(int indent) { return std::string(kCrLf) + spaces(indent) + "ENDOBJECT"; }

std::string nestedClassName(const std::string& className) {
  return upper(className.substr(0, 2)) +
         fn::LOWER(className.substr(std::min<size_t>(2, className.size()))).asString();
}

std::string propertyLines(HBObject& self, const Value& reference, int indent) {
  std::string text;
  for (const std::string& name : propertiesOf(self)) {
    const Value v = designValue(self, name);
    if (reference.isObject() && v.sameAs(designValue(reference, name))) continue;
    if (v.isString()) {
      text += spaces(indent) + "   ::" + name + " = \"" + v.asString() + "\"" + kCrLf;
    } else if (const ArrayData* a = v.asArray()) {
      text += spaces(indent + 3) + "::" + name + " = Array( " + number(static_cast<int64_t>(a->items.size())) + " )" +
              kCrLf + kCrLf;
      text += arrayText(v, name, indent + 3);
      if (!endsWith(text, "ENDOBJECT\r\n\r\n")) text += kCrLf;
    } else if (v.isObject()) {
      text += kCrLf + send(v, "SaveToText", indent + 3).asString();
      // The nested text ends at its "ENDOBJECT": the next line starts anew.
      if (!endsWith(text, kCrLf)) text += kCrLf;
    } else {
      text += spaces(indent) + "   ::" + name + " = " + cValToChar(v) + kCrLf;
    }
  }
  return text;
}

std::string objectText(HBObject& self, int indent, const std::string& varName) {
  const std::string cls = indent > 0 ? nestedClassName(self.className()) : self.className();
  return textHeader(indent, varName, cls) +
         withReference(self, [&](const Value& reference) { return propertyLines(self, reference, indent); }) +
         textFooter(indent);
}

std::string arrayText(const Value& array, const std::string& name, int indent) {
  const ArrayData* a = array.asArray();
  if (!a) return std::string();
  const std::vector<Value> items = a->items;
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) {
    const Value& v = items[i];
    const std::string index = name + "[ " + number(static_cast<int64_t>(i + 1)) + " ]";
    const std::string prefix = spaces(indent) + "::" + index + " = ";
    if (v.isString())
      text += prefix + "\"" + v.asString() + "\"" + kCrLf;
    else if (v.isLogical() || v.isNumber())
      text += prefix + cValToChar(v) + kCrLf;
    else if (v.isNil())
      text += prefix + "nil" + kCrLf;
    else if (v.isArray())
      text += arrayText(v, "::" + index, indent + 3) + kCrLf;
    else if (v.isObject())
      text += send(v, "SaveToText", indent, index).asString() + kCrLf + kCrLf;
  }
  return text;
}

DesignLoad::DesignLoad(bool on) : on_(on) {
  if (on_) ++designLoads;
}
DesignLoad::~DesignLoad() {
  if (on_) --designLoads;
}
bool inDesignLoad() { return designLoads > 0; }

}  // namespace xb::objstream

using namespace xb;

XB_FUNC(ASAVE) { return Value(objstream::arrayBlock(args[1])); }

XB_FUNC(AREAD) { return objstream::readArray(args.cs(1)); }

XB_FUNC(OREAD) { return objstream::readObject(args.cs(1)); }

XB_FUNC(ATOTEXT) { return Value(objstream::arrayText(args[1], args.cs(2), static_cast<int>(args.ni(3)))); }
