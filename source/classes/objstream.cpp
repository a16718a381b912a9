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

// How deep arrays and objects nest in a stream or a text, read or written.
// No real form comes near; far deeper ones would run out of stack.
constexpr size_t kMaxNesting = 256;

void refuse(const char* description, const std::string& what) {
  ErrorInfo e;
  e.genCode = EG_LIMIT;
  e.description = description;
  e.operation = what;
  errorLaunch(std::move(e));
}

// The arrays and objects being written, outermost first. One met again
// contains itself: such a write, or one that nests too deep, is refused
// whole, every level answering nothing up to the outermost.
struct Writing {
  std::vector<const void*> open;
  bool refused = false;
};

Writing& writing() {
  static Writing w;
  return w;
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

// Whether the arrays and objects of some data nest no deeper than the
// limit, read as the readers below read it but making nothing. `depth` is
// that of the data itself.
bool valueWithin(char type, std::string_view bytes, size_t depth);

// The items of an array block body, or the entries of a record body
// (`named`: each item after its name).
bool itemsWithin(std::string_view body, size_t depth, bool named) {
  Reader r(body);
  const int count = r.i2();
  for (int i = 0; i < count && r.ok(); ++i) {
    if (named) r.bytes(r.i2());
    const char type = r.letter();
    const std::string_view bytes = r.bytes(r.i2());
    if (r.ok() && !valueWithin(type, bytes, depth)) return false;
  }
  return true;
}

bool entriesWithin(std::string_view body, size_t depth) { return itemsWithin(body, depth, true); }
bool arrayWithin(std::string_view body, size_t depth) { return itemsWithin(body, depth, false); }

bool recordWithin(std::string_view body, size_t depth) {
  Reader r(body);
  r.bytes(r.i2());
  return !r.ok() || entriesWithin(r.rest(), depth);
}

bool valueWithin(char type, std::string_view bytes, size_t depth) {
  if (type != 'A' && type != 'O') return true;
  if (depth >= kMaxNesting) return false;
  return type == 'A' ? arrayWithin(bytes, depth + 1) : recordWithin(bytes, depth + 1);
}

// A read of a stream: the outermost one checks the nesting of all its data
// before anything is made, so that a stream refused is applied in no part.
int reads = 0;

class Read {
 public:
  Read(std::string_view body, bool (*within)(std::string_view, size_t)) : ok_(reads > 0 || within(body, 1)) {
    ++reads;
  }
  ~Read() { --reads; }
  Read(const Read&) = delete;
  Read& operator=(const Read&) = delete;
  bool ok() const noexcept { return ok_; }

 private:
  bool ok_;
};

constexpr const char* kTooDeep = "Object stream nested too deeply";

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

}  // namespace

Visit::Visit(const void* item, const std::string& what) {
  Writing& w = writing();
  if (w.open.empty()) w.refused = false;
  if (w.refused) return;
  const char* fault = nullptr;
  if (std::find(w.open.begin(), w.open.end(), item) != w.open.end())
    fault = "Array or object contains itself";
  else if (w.open.size() >= kMaxNesting)
    fault = "Nested too deeply for the object stream";
  if (fault) {
    w.refused = true;
    refuse(fault, what);
    return;
  }
  w.open.push_back(item);
  entered_ = true;
}

Visit::~Visit() {
  if (entered_) writing().open.pop_back();
}

bool Visit::ok() const noexcept { return entered_ && !writing().refused; }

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

std::string recordOf(const HBObject& self, const std::vector<std::pair<std::string, Value>>& entries) {
  const Visit visit(&self, self.className());
  if (!visit.ok()) return std::string();
  std::string body;
  for (const auto& [name, value] : entries) {
    putI2(body, name.size());
    body += name;
    body += valueBytes(value, name);
  }
  if (!visit.ok()) return std::string();
  const std::string& cls = self.className();
  const size_t rest = 2 + cls.size() + 2 + body.size();
  if (rest > kMaxField) {
    tooLong(cls);
    return std::string();
  }
  std::string record("O");
  putI2(record, rest);
  putI2(record, cls.size());
  record += cls;
  putI2(record, entries.size());
  return record + body;
}

std::string arrayBlock(const Value& array) {
  const ArrayData* a = array.asArray();
  if (!a) return std::string();
  const Visit visit(a, "ASAVE");
  if (!visit.ok()) return std::string();
  // A copy: saving an element may make objects that change the array.
  const std::vector<Value> items = a->items;
  std::string body;
  for (const Value& item : items) body += valueBytes(item, "ASAVE");
  if (!visit.ok()) return std::string();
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
  const Read read(body, entriesWithin);
  if (!read.ok()) return refuse(kTooDeep, "Load");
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

bool formHasEventMethod(const Value& form, const std::string& method) {
  const HBObject* target = form.asObject();
  if (!target || target->xbClass().hasMethod(method)) return true;
  ErrorInfo e;
  e.genCode = EG_NOMETHOD;
  e.description = "Event names a method the form does not have";
  e.operation = method;
  errorLaunch(std::move(e));
  return false;
}

void loadPlain(HBObject& self, std::string_view body) {
  const Value me(&self);
  readEntries(body, [&](const std::string& name, char, const Value& value) { send(me, "_" + name, value); });
}

Value readArray(std::string_view body) {
  const Read read(body, arrayWithin);
  if (!read.ok()) return refuse(kTooDeep, "AREAD"), Value();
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
  const Read read(body, recordWithin);
  if (!read.ok()) return refuse(kTooDeep, "OREAD"), Value();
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

namespace {

// Whether the items of a block or record body read whole, nested values
// included.
RecordFault itemsWhole(std::string_view body, size_t depth, bool named) {
  if (depth > kMaxNesting) return RecordFault::TooDeep;
  Reader r(body);
  const int count = r.i2();
  if (count < 0) return RecordFault::CutShort;
  for (int i = 0; i < count; ++i) {
    if (named) r.bytes(r.i2());
    const char type = r.letter();
    const std::string_view bytes = r.bytes(r.i2());
    if (!r.ok()) return RecordFault::CutShort;
    RecordFault inner = RecordFault::None;
    if (type == 'A') {
      inner = itemsWhole(bytes, depth + 1, false);
    } else if (type == 'O') {
      Reader record(bytes);
      record.bytes(record.i2());
      inner = record.ok() ? itemsWhole(record.rest(), depth + 1, true) : RecordFault::CutShort;
    }
    if (inner != RecordFault::None) return inner;
  }
  return RecordFault::None;
}

}  // namespace

RecordFault recordFault(std::string_view data, std::string_view className) {
  Reader r(data);
  if (r.letter() != 'O') return RecordFault::NotARecord;
  const int length = r.i2();
  if (!r.ok() || length < 4) return RecordFault::NotARecord;
  const std::string_view rest = r.bytes(length);
  if (!r.ok()) return RecordFault::CutShort;
  Reader record(rest);
  const std::string_view name = record.bytes(record.i2());
  if (!record.ok()) return RecordFault::NotARecord;
  if (upper(std::string(name)) != upper(std::string(className))) return RecordFault::OtherClass;
  return itemsWhole(record.rest(), 1, true);
}

std::string textHeader(int indent, const std::string& varName, const std::string& className) {
  return spaces(indent) + "OBJECT " + (indent > 0 ? "::" : "") + varName + " AS " + className + kCrLf + kCrLf;
}

std::string textFooter(int indent) { return std::string(kCrLf) + spaces(indent) + "ENDOBJECT"; }

std::string nestedClassName(const std::string& className) {
  return upper(className.substr(0, 2)) +
         fn::LOWER(className.substr(std::min<size_t>(2, className.size()))).asString();
}

std::string arrayText(const Value& array, const std::string& name, int indent) {
  const ArrayData* a = array.asArray();
  if (!a) return std::string();
  const Visit visit(a, "ATOTEXT");
  if (!visit.ok()) return std::string();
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
  return visit.ok() ? text : std::string();
}

bool writeRefused() { return writing().refused; }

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
