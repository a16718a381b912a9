/*
 * Builds Values of every kind, keeps the reference counts of the strings, symbols, arrays, blocks
 * and objects they share, and answers the readers and comparisons the header declares. Copy and
 * move assignment order their retain and release so that a value owned by what is being released
 * survives the step. Arrays free their nested containers through one thread-local list, not by
 * recursion. Integer and floating widths are derived here for the constructors.
 */
#include "runtime/value.h"

#include <cmath>
#include <cstdlib>

#include "runtime/block.h"
#include "runtime/object.h"
#include "runtime/set.h"

namespace xb {

namespace {
const std::string kEmpty;

// Counts decimal digits, with 0 giving 1: 12345 loops four times and returns 5.
int digits(uint64_t v) noexcept {
  int n = 1;
  while (v >= 10) {
    v /= 10;
    ++n;
  }
  return n;
}
}  // namespace

// A negative value always takes 20; otherwise the digits plus one place for a sign, so 1234567890
// gives 11.
int wideIntWidth(int64_t i) noexcept {
  if (i < 0) return 20;
  return digits(static_cast<uint64_t>(i)) + 1;
}

// For example 12345678901.0 and -1000000000.0 take 20, while 5.0 and 9999999999.0 take 10.
int defaultDoubleWidth(double d) noexcept {
  // Infinities take the wide form; NaN compares false and takes the narrow one.
  return (d > 9999999999.0 || d < -999999999.0) ? 20 : 10;
}

// The decimals are read from SET DECIMALS when the value is made, so a later SET does not change
// an existing number.
Value::Value(double d) noexcept : type_(Type::Number), kind_(NumKind::Double) {
  u_.d = d;
  width_ = static_cast<uint16_t>(defaultDoubleWidth(d));
  decimals_ = static_cast<uint16_t>(setDecimals());
}

// The new StringData is retained once here; drop() gives that reference back.
Value::Value(std::string s) : type_(Type::String) {
  u_.str = new StringData(std::move(s));
  u_.str->retain();
}

// A null Ref leaves the value Nil, because type_ starts as Nil and the union stays zeroed.
Value::Value(const Ref<ArrayData>& a) noexcept {
  if (!a) return;
  type_ = Type::Array;
  u_.array = a.get();
  u_.array->retain();
}

Value::Value(const Ref<BlockData>& b) noexcept {
  if (!b) return;
  type_ = Type::Block;
  u_.block = b.get();
  u_.block->retain();
}

Value::Value(HBObject* o) noexcept {
  if (!o) return;
  type_ = Type::Object;
  u_.object = o;
  o->retain();
}

// Unlike the double constructor, neither width nor decimals is derived from the value or from SET
// DECIMALS.
Value Value::number(double d, int width, int decimals) noexcept {
  Value v;
  v.type_ = Type::Number;
  v.kind_ = NumKind::Double;
  v.u_.d = d;
  v.width_ = static_cast<uint16_t>(width);
  v.decimals_ = static_cast<uint16_t>(decimals);
  return v;
}

// setInteger still chooses Int or Long and sets decimals to 0; only the width is replaced.
Value Value::integer(int64_t i, int width) noexcept {
  Value v(i);
  v.width_ = static_cast<uint16_t>(width);
  return v;
}

Value Value::memo(std::string s) {
  Value v(std::move(s));
  v.memo_ = true;
  return v;
}

Value Value::date(int32_t julian) noexcept {
  Value v;
  v.type_ = Type::Date;
  v.u_.dt.date = julian;
  v.u_.dt.ms = 0;
  return v;
}

// memo_ marks the date as a timestamp, so valType gives 'T' and sameAs tells it from the plain
// date of the same day.
Value Value::timestamp(int32_t julian, int32_t ms) noexcept {
  Value v = date(julian);
  v.u_.dt.ms = ms;
  v.memo_ = true;
  return v;
}

// Made as a string first so the symbol owns a retained StringData, which counted() and asString
// treat like a string's.
Value Value::symbol(std::string_view name) {
  Value v{std::string(name)};
  v.type_ = Type::Symbol;
  return v;
}

Value Value::pointer(void* p) noexcept {
  Value v;
  v.type_ = Type::Pointer;
  v.u_.ptr = p;
  return v;
}

namespace {
// The values left to free by the outermost array destructor running, or
// null when none runs.
thread_local std::vector<Value>* t_pendingFree = nullptr;

bool mayNest(const Value& v) noexcept { return v.isArray() || v.isObject() || v.isBlock(); }
}  // namespace

// When an outer array destructor is already running, nested containers are handed to its list and
// this call returns at once. Otherwise this call owns the loop: popping a chain a→b→c, destroying
// b's last reference runs b's destructor, which pushes c onto pending instead of freeing it inside
// the call. Moving each item leaves Nil behind, so the vector's own destruction releases nothing
// twice.
ArrayData::~ArrayData() {
  if (t_pendingFree) {
    for (Value& v : items)
      if (mayNest(v)) t_pendingFree->push_back(std::move(v));
    return;
  }
  std::vector<Value> pending;
  for (Value& v : items)
    if (mayNest(v)) pending.push_back(std::move(v));
  t_pendingFree = &pending;
  while (!pending.empty()) {
    // Freeing `last` at the end of the turn adds what it held to `pending`.
    Value last = std::move(pending.back());
    pending.pop_back();
  }
  // Cleared so the next unrelated destruction starts its own loop.
  t_pendingFree = nullptr;
}

void ArrayData::forEachHeld(HeldVisitor& v) const {
  for (const Value& item : items) visitHeld(v, item);
}

void ArrayData::dropGarbage() noexcept {
  for (Value& item : items) xb::dropGarbage(item);
}

Value Value::array(std::initializer_list<Value> items) { return Value(make<ArrayData>(std::vector<Value>(items))); }
Value Value::array(std::vector<Value> items) { return Value(make<ArrayData>(std::move(items))); }
Value Value::array(size_t n) { return Value(make<ArrayData>(std::vector<Value>(n))); }

// Strings and symbols share the str member; scalars and pointers hold no count.
Counted* Value::counted() const noexcept {
  switch (type_) {
    case Type::String:
    case Type::Symbol: return u_.str;
    case Type::Array: return u_.array;
    case Type::Block: return u_.block;
    case Type::Object: return u_.object;
    default: return nullptr;
  }
}

Collectable* Value::container() const noexcept {
  switch (type_) {
    case Type::Array: return u_.array;
    case Type::Block: return u_.block;
    case Type::Object: return u_.object;
    default: return nullptr;
  }
}

// Setting Nil afterwards keeps the destructor and assignment from releasing the same reference
// again.
void Value::drop() noexcept {
  if (Counted* c = counted()) c->release();
  type_ = Type::Nil;
}

// Expects this value to hold nothing counted, as after drop(); it adds one reference for the copy.
void Value::copyFrom(const Value& o) noexcept {
  type_ = o.type_;
  kind_ = o.kind_;
  memo_ = o.memo_;
  width_ = o.width_;
  decimals_ = o.decimals_;
  u_ = o.u_;
  if (Counted* c = counted()) c->retain();
}

// Only called when holdsCounted() is true, so counted() is not null.
void Value::retainHeld() const noexcept { counted()->retain(); }


Value& Value::operator=(const Value& o) noexcept {
  if (this != &o) {
    Counted* keep = o.counted();
    if (keep) keep->retain();  // o may be owned by what this value releases
    drop();
    copyFrom(o);
    if (keep) keep->release();
  }
  return *this;
}

Value& Value::operator=(Value&& o) noexcept {
  if (this != &o) {
    // What this value held is released last: it may own `o`.
    Counted* old = counted();
    type_ = o.type_;
    kind_ = o.kind_;
    memo_ = o.memo_;
    width_ = o.width_;
    decimals_ = o.decimals_;
    u_ = o.u_;
    o.type_ = Type::Nil;
    if (old) old->release();
  }
  return *this;
}

char Value::valType() const noexcept {
  switch (type_) {
    case Type::Nil: return 'U';
    case Type::Logical: return 'L';
    case Type::Number: return 'N';
    case Type::String: return memo_ ? 'M' : 'C';
    case Type::Date: return memo_ ? 'T' : 'D';
    case Type::Array: return 'A';
    case Type::Block: return 'B';
    case Type::Object: return 'O';
    case Type::Symbol: return 'S';
    case Type::Pointer: return 'P';
  }
  return 'U';
}

// NaN fails both comparisons, so NaN and the infinities read as 0.
int64_t Value::truncated(double d) noexcept {
  if (!(d > -9.3e18 && d < 9.3e18)) return 0;
  return static_cast<int64_t>(d);
}

double Value::asDouble() const noexcept {
  if (type_ != Type::Number) return 0;
  return kind_ == NumKind::Double ? u_.d : static_cast<double>(u_.i);
}

// The reference points into the shared StringData, or to a static empty string for every other
// kind.
const std::string& Value::asString() const noexcept {
  return (type_ == Type::String || type_ == Type::Symbol) ? u_.str->s : kEmpty;
}

namespace {
// Equal numbers, exactly: two integers compare as 64-bit integers, and an
// integer equals a double only when the double holds that very integer.
bool sameNumber(const Value& a, const Value& b) noexcept {
  bool ai = a.isIntegral(), bi = b.isIntegral();
  if (ai && bi) return a.asInt() == b.asInt();
  if (!ai && !bi) return a.asDouble() == b.asDouble();
  const Value& i = ai ? a : b;
  double d = ai ? b.asDouble() : a.asDouble();
  // 2^63 is the first double above every int64.
  if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return false;
  return static_cast<int64_t>(d) == i.asInt() && static_cast<double>(static_cast<int64_t>(d)) == d;
}
}  // namespace

bool Value::sameAs(const Value& o) const noexcept {
  if (type_ != o.type_) return false;
  switch (type_) {
    case Type::Nil: return true;
    case Type::Logical: return u_.l == o.u_.l;
    case Type::Number: return sameNumber(*this, o);
    case Type::String:
    case Type::Symbol: return u_.str->s == o.u_.str->s;
    case Type::Date: return u_.dt.date == o.u_.dt.date && u_.dt.ms == o.u_.dt.ms && memo_ == o.memo_;
    // Arrays, blocks, objects and pointers compare by the address in the union, which all these
    // pointer members share.
    default: return u_.ptr == o.u_.ptr;
  }
}

}  // namespace xb
