// The xBase value: nil, logical, number, string, date, array, block,
// object, symbol or pointer. A date may carry a time of day: the timestamp
// a table's T field holds (VALTYPE "T"); everywhere a date is taken it is
// taken as its date, and comparisons and arithmetic in days keep its time. Copying a Value copies references for arrays,
// blocks and objects, as the language does; strings are immutable and shared.
#pragma once
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/collect.h"
#include "runtime/counted.h"
#include "runtime/smallblocks.h"

namespace xb {

class HBObject;
class BlockData;
class Args;

enum class Type : uint8_t { Nil, Logical, Number, String, Date, Array, Block, Object, Symbol, Pointer };

// The runtime keeps three kinds of number: the small integer (32 bits), the
// long integer (64 bits) and the floating number. Each carries its display
// width (digits and sign before the point) and decimals, as STR shows them.
enum class NumKind : uint8_t { Int, Long, Double };

// The longest string the runtime makes (2 GB less a byte): LEN() of any
// string is a 32-bit integer. The operations that make longer strings
// (REPLICATE, SPACE, PADx, + and the others that grow a text) check the
// length before they allocate and raise "String overflow" (argerror.h).
inline constexpr uint64_t kMaxStringSize = 0x7FFFFFFF;

struct StringData : Counted {
  explicit StringData(std::string v) : s(std::move(v)) {}
  XB_SMALL_BLOCKS
  std::string s;
};

struct ArrayData;

class Value {
public:
  Value() noexcept : u_{} {}
  Value(bool b) noexcept : type_(Type::Logical) { u_.l = b; }
  template <std::integral I>
    requires(!std::same_as<I, bool> && !std::same_as<I, char>)
  Value(I i) noexcept {
    setInteger(static_cast<int64_t>(i));
  }
  Value(double d) noexcept;  // width from the value, decimals from SET DECIMALS
  Value(const char* s) : Value(std::string(s)) {}
  Value(std::string_view s) : Value(std::string(s)) {}
  Value(std::string s);
  Value(const Ref<ArrayData>& a) noexcept;
  Value(const Ref<BlockData>& b) noexcept;
  Value(HBObject* o) noexcept;
  template <class T>
    requires std::derived_from<T, HBObject>
  Value(const Ref<T>& o) noexcept : Value(static_cast<HBObject*>(o.get())) {}
  Value(const void*) = delete;  // pointers are made explicitly with pointer()

  static Value number(double d, int width, int decimals) noexcept;
  static Value integer(int64_t i, int width) noexcept;  // integer with a given width
  static Value memo(std::string s);
  static Value date(int32_t julian) noexcept;  // 0 is the empty date
  // A date with its time of day in milliseconds (0 to 86399999).
  static Value timestamp(int32_t julian, int32_t ms) noexcept;
  static Value symbol(std::string_view name);
  static Value pointer(void* p) noexcept;
  static Value array(std::initializer_list<Value> items);
  static Value array(std::vector<Value> items);
  static Value array(size_t n);  // n nils

  // Copying a scalar is a plain copy; only what holds a counted reference
  // goes out of line, to raise its count.
  Value(const Value& o) noexcept
      : type_(o.type_), kind_(o.kind_), memo_(o.memo_), width_(o.width_), decimals_(o.decimals_), u_(o.u_) {
    if (holdsCounted()) retainHeld();
  }
  Value(Value&& o) noexcept
      : type_(o.type_), kind_(o.kind_), memo_(o.memo_), width_(o.width_), decimals_(o.decimals_), u_(o.u_) {
    o.type_ = Type::Nil;
  }
  Value& operator=(const Value& o) noexcept;
  Value& operator=(Value&& o) noexcept;
  ~Value() {
    if (holdsCounted()) drop();
  }

  Type type() const noexcept { return type_; }
  // VALTYPE() letter: U L N C M D T A B O S P.
  char valType() const noexcept;
  bool isNil() const noexcept { return type_ == Type::Nil; }
  bool isLogical() const noexcept { return type_ == Type::Logical; }
  bool isNumber() const noexcept { return type_ == Type::Number; }
  bool isString() const noexcept { return type_ == Type::String; }
  bool isDate() const noexcept { return type_ == Type::Date; }
  bool isArray() const noexcept { return type_ == Type::Array; }
  bool isBlock() const noexcept { return type_ == Type::Block; }
  bool isObject() const noexcept { return type_ == Type::Object; }
  bool isSymbol() const noexcept { return type_ == Type::Symbol; }
  bool isPointer() const noexcept { return type_ == Type::Pointer; }
  bool isMemo() const noexcept { return type_ == Type::String && memo_; }
  bool isTimestamp() const noexcept { return type_ == Type::Date && memo_; }

  // Readers with the native convention's defaults: another kind reads as
  // false, 0 or "".
  bool asLogical() const noexcept { return type_ == Type::Logical && u_.l; }
  int64_t asInt() const noexcept {   // doubles truncate toward zero
    if (type_ != Type::Number) return 0;
    return kind_ != NumKind::Double ? u_.i : truncated(u_.d);
  }
  double asDouble() const noexcept;
  const std::string& asString() const noexcept;  // also a symbol's name
  int32_t asDate() const noexcept { return type_ == Type::Date ? u_.dt.date : 0; }
  // A timestamp's time of day in milliseconds; 0 for anything else.
  int32_t timeOfDay() const noexcept { return type_ == Type::Date ? u_.dt.ms : 0; }
  ArrayData* asArray() const noexcept { return type_ == Type::Array ? u_.array : nullptr; }
  BlockData* asBlock() const noexcept { return type_ == Type::Block ? u_.block : nullptr; }
  HBObject* asObject() const noexcept { return type_ == Type::Object ? u_.object : nullptr; }
  void* asPointer() const noexcept { return type_ == Type::Pointer ? u_.ptr : nullptr; }

  NumKind numKind() const noexcept { return kind_; }
  int width() const noexcept { return width_; }
  int decimals() const noexcept { return decimals_; }
  bool isIntegral() const noexcept { return type_ == Type::Number && kind_ != NumKind::Double; }

  // Same value kind and same reference (arrays, blocks, objects) or same
  // content (scalars): the language's identity for arrays and objects.
  bool sameAs(const Value& o) const noexcept;

  // The array, block or object the value holds, or null.
  Collectable* container() const noexcept;

private:
  inline void setInteger(int64_t i) noexcept;
  static int64_t truncated(double d) noexcept;  // 0 beyond the 64-bit range
  // Strings, symbols, arrays, blocks and objects hold a counted reference.
  bool holdsCounted() const noexcept {
    constexpr unsigned kCounted = 1u << static_cast<unsigned>(Type::String) | 1u << static_cast<unsigned>(Type::Symbol) |
                                  1u << static_cast<unsigned>(Type::Array) | 1u << static_cast<unsigned>(Type::Block) |
                                  1u << static_cast<unsigned>(Type::Object);
    return (kCounted >> static_cast<unsigned>(type_)) & 1u;
  }
  void drop() noexcept;
  void retainHeld() const noexcept;
  void copyFrom(const Value& o) noexcept;
  Counted* counted() const noexcept;

  Type type_ = Type::Nil;
  NumKind kind_ = NumKind::Int;
  bool memo_ = false;  // a string that is a memo; a date that is a timestamp
  uint16_t width_ = 0;
  uint16_t decimals_ = 0;
  union U {
    bool l;
    int64_t i;
    double d;
    struct {
      int32_t date;
      int32_t ms;
    } dt;
    void* ptr;
    StringData* str;  // strings and symbols
    ArrayData* array;
    BlockData* block;
    HBObject* object;
  } u_;
};

// Arrays are shared by reference. C++ code indexes items 0-based; the
// language's functions count from 1.
struct ArrayData : Collectable {
  ArrayData() = default;
  explicit ArrayData(std::vector<Value> v) : items(std::move(v)) {}
  ArrayData(const ArrayData&) = default;
  ArrayData& operator=(const ArrayData&) = default;
  // Frees nested arrays (and the objects and blocks in them) one at a time
  // rather than each inside its container's destructor, so that freeing an
  // array nested a million deep needs no more stack than freeing a flat one.
  ~ArrayData() override;
  void forEachHeld(HeldVisitor& v) const override;
  void dropGarbage() noexcept override;
  std::vector<Value> items;
};

// Visits the container a value holds, if any.
inline void visitHeld(HeldVisitor& v, const Value& held) {
  if (Collectable* c = held.container()) v.held(*c);
}

// Lets go of the value when it holds garbage (while a collection runs).
inline void dropGarbage(Value& v) noexcept {
  if (Collectable* c = v.container(); c && c->isGarbage()) v = Value();
}

// The display width the runtime gives an integer result of arithmetic: 10
// up to nine digits, else the digits and a sign's place (20 for a negative).
int wideIntWidth(int64_t i) noexcept;
inline int defaultIntWidth(int64_t i) noexcept {
  return (i >= -999999999 && i <= 999999999) ? 10 : wideIntWidth(i);
}

// Made inline: integers are made on every path of the runtime (message
// parameters, loop counters, lengths).
inline void Value::setInteger(int64_t i) noexcept {
  type_ = Type::Number;
  kind_ = (i >= INT32_MIN && i <= INT32_MAX) ? NumKind::Int : NumKind::Long;
  u_.i = i;
  width_ = static_cast<uint16_t>(defaultIntWidth(i));
  decimals_ = 0;
}
// The display width the runtime gives a floating value (before the point).
int defaultDoubleWidth(double d) noexcept;

}  // namespace xb
