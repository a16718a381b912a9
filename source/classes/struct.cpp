/*
 * Builds a byte record: each AddMember appends a zero-filled field to the string cBuffer and adds
 * an entry {name, type, length, offset} to aMembers. SetMember encodes a value into the member's
 * bytes according to its type, and GetMember decodes them; both first check through layoutOf that
 * the member lies inside the buffer. Messages that name no method reach memberMessage, so a member
 * is read by its name and assigned by that name with a leading underscore. THISSTRUCT keeps one
 * structure under construction in a static.
 */
#include "source/classes/struct.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "native/msgbox.h"
#include "runtime/fn_number.h"
#include "runtime/fn_string.h"
#include "runtime/functions.h"
#include "source/function/msgsend.h"

namespace xb {

XB_CLASS(TStruct, HBObject) {
  c.data("cBuffer", &TStruct::cBuffer)
      .data("aMembers", &TStruct::aMembers)
      .method<&TStruct::New>("New")
      .method<&TStruct::AddMember>("AddMember")
      .method<&TStruct::SetMember>("SetMember")
      .method<&TStruct::GetMember>("GetMember")
      .inlineMethod("SizeOf", [](TStruct& self, Args&) {
        // The size is the byte length of the buffer, and 0 before New.
        return Value(static_cast<int64_t>(self.cBuffer.isString() ? self.cBuffer.asString().size() : 0));
      })
      .onError<&TStruct::memberMessage>();
}

namespace {

void notImplemented() { fn::MSGALERT("Member type conversion not implemented yet!"); }

// A type with no entry here gets no bytes unless AddMember is given a length. Example: type 3
// gives 2 bytes.
size_t defaultLength(int type) {
  switch (type) {
    case 1: case 2: return 1;
    case 3: case 5: return 2;
    case 7: case 9: case 10: case 12: return 4;
    default: return 0;
  }
}

Value field(const Value& entry, size_t i) {
  const ArrayData* a = entry.asArray();
  return a && i < a->items.size() ? a->items[i] : Value();
}

// A value as a little-endian integer of `length` bytes (at most 8).
std::string integerBytes(int64_t v, size_t length) {
  // Bytes beyond the eighth stay zero. Example: -2 in 2 bytes gives FE then FF.
  std::string bytes(length, '\0');
  for (size_t i = 0; i < length && i < 8; ++i) bytes[i] = static_cast<char>((static_cast<uint64_t>(v) >> (8 * i)) & 0xFF);
  return bytes;
}

// The little-endian integer of the bytes, sign-extended from their width.
int64_t integerOf(const std::string& bytes) {
  const size_t n = bytes.size() < 8 ? bytes.size() : 8;
  uint64_t u = 0;
  for (size_t i = 0; i < n; ++i) u |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  // Copies the top bit of the n bytes into the bits above it. Example: FE FF gives 0xFFFE with bit
  // 15 set, so the result is -2; 8 bytes need no extension.
  if (n > 0 && n < 8 && (u >> (8 * n - 1)) & 1) u |= ~uint64_t{0} << (8 * n);
  return static_cast<int64_t>(u);
}

int64_t numberOrFlag(const Value& v) {
  // Numbers are truncated toward zero, and anything that is neither a number nor a logical gives
  // 0.
  if (v.isNumber()) return static_cast<int64_t>(v.asDouble());
  if (v.isLogical()) return v.asLogical() ? 1 : 0;
  return 0;
}

}  // namespace

Value TStruct::New() {
  cBuffer = "";
  aMembers = Value::array(size_t{0});
  return Value(this);
}

Value TStruct::AddMember(const Value& cName, const Value& nType, const Value& nLength) {
  const int type = static_cast<int>(nType.asInt());
  const int64_t given = nLength.isNumber() ? nLength.asInt() : -1;
  // A missing or negative length takes the type's default.
  const size_t length = given >= 0 ? static_cast<size_t>(given) : defaultLength(type);
  std::string buffer = cBuffer.isString() ? cBuffer.asString() : std::string();
  // Members lie one after another. Example: a of type 3 and then b of type 7 sit at offsets 0 and
  // 2, and the buffer grows to 6 bytes.
  const size_t offset = buffer.size();
  buffer.append(length, '\0');
  cBuffer = Value(std::move(buffer));
  if (ArrayData* members = aMembers.asArray())
    members->items.push_back(Value::array({Value(upper(cName.isString() ? cName.asString() : std::string())),
                                           Value(int64_t{type}), Value(static_cast<int64_t>(length)),
                                           Value(static_cast<int64_t>(offset))}));
  return Value();
}

bool TStruct::layoutOf(const Value& nIndex, Layout& out) const {
  const ArrayData* members = aMembers.asArray();
  const int64_t n = nIndex.asInt();
  if (!members || n < 1 || static_cast<size_t>(n) > members->items.size()) return false;
  const Value& entry = members->items[static_cast<size_t>(n - 1)];
  const int64_t length = field(entry, 2).asInt(), offset = field(entry, 3).asInt();
  const size_t size = cBuffer.isString() ? cBuffer.asString().size() : 0;
  // The sum is taken in 64 bits so that a large offset cannot wrap past the check; a member
  // outside the buffer makes SetMember and GetMember return nil.
  if (length < 0 || offset < 0 || static_cast<uint64_t>(offset) + static_cast<uint64_t>(length) > size) return false;
  out.type = static_cast<int>(field(entry, 1).asInt());
  out.length = static_cast<size_t>(length);
  out.offset = static_cast<size_t>(offset);
  return true;
}

size_t TStruct::indexOf(const std::string& name) const {
  const ArrayData* members = aMembers.asArray();
  if (!members) return 0;
  for (size_t i = 0; i < members->items.size(); ++i) {
    const Value n = field(members->items[i], 0);
    // The index is 1-based, the first of duplicate names wins, and 0 means no match.
    if (n.isString() && n.asString() == name) return i + 1;
  }
  return 0;
}

Value TStruct::SetMember(const Value& nIndex, const Value& xValue) {
  Layout m;
  if (!layoutOf(nIndex, m)) return Value();
  std::string bytes;
  switch (m.type) {
    case 1: case 2: {
      // A text stores its first character.
      const int64_t v = xValue.isString() ? (xValue.asString().empty() ? 0 : static_cast<unsigned char>(xValue.asString()[0]))
                                          : numberOrFlag(xValue);
      bytes = integerBytes(v, m.length);
      break;
    }
    case 3: bytes = integerBytes(numberOrFlag(xValue), m.length); break;
    case 5: {
      // A non-zero number, a non-empty text or true stores 1; anything else stores 0.
      const bool on = xValue.isNumber()    ? xValue.asDouble() != 0
                      : xValue.isString()  ? !xValue.asString().empty()
                      : xValue.isLogical() ? xValue.asLogical()
                                           : false;
      bytes = integerBytes(on ? 1 : 0, m.length);
      break;
    }
    case 7: case 9: case 10: case 12:
      if (xValue.isString()) {
        // A member holds the address of a text only where an address fits.
        if (m.length < sizeof(void*)) {
          notImplemented();
          return Value();
        }
        bytes = integerBytes(static_cast<int64_t>(reinterpret_cast<intptr_t>(xValue.asString().c_str())), m.length);
      } else {
        bytes = integerBytes(numberOrFlag(xValue), m.length);
      }
      break;
    case 8: {
      std::string text = xValue.isNumber() ? fn::ALLTRIM(fn::STR(xValue)).asString()
                         : xValue.isString() ? xValue.asString()
                                             : std::string();
      // A longer text is cut and a shorter one is padded with blanks to the member's length.
      text.resize(m.length, ' ');
      bytes = std::move(text);
      break;
    }
    default: notImplemented(); return Value();
  }
  std::string buffer = cBuffer.asString();
  // The replacement has the same length, so the other members' offsets do not move.
  buffer.replace(m.offset, m.length, bytes);
  cBuffer = Value(std::move(buffer));
  return Value(std::move(bytes));
}

Value TStruct::GetMember(const Value& nIndex) {
  Layout m;
  if (!layoutOf(nIndex, m)) return Value();
  const std::string bytes = cBuffer.asString().substr(m.offset, m.length);
  switch (m.type) {
    case 1: case 2: return Value(bytes.empty() ? int64_t{0} : int64_t{static_cast<unsigned char>(bytes[0])});
    case 3: case 7: case 12: return Value(integerOf(bytes));
    // True only when the stored integer is exactly 1.
    case 5: return Value(integerOf(bytes) == 1);
    // ALLTRIM drops the blank padding that SetMember added.
    case 8: return fn::ALLTRIM(Value(bytes));
    default: notImplemented(); return Value();
  }
}

Value TStruct::memberMessage(const std::string& message, Args& a) {
  // A leading underscore marks an assignment; a lone underscore counts as a read of that name.
  const bool assigns = message.size() > 1 && message[0] == '_';
  const std::string name = assigns ? message.substr(1) : message;
  if (const size_t index = indexOf(name)) {
    const Value n(static_cast<int64_t>(index));
    return assigns ? SetMember(n, a[1]) : GetMember(n);
  }
  // An unknown name sets the class error, with one code for assignments and another for reads.
  return fn::ClsSetError(fn::GenError(assigns ? 1005 : 1004, className(), name));
}

}  // namespace xb

namespace {
xb::Value& structUnderConstruction() {
  // One value, shared by every call.
  static xb::Value current;
  return current;
}
}  // namespace

// THISSTRUCT(oStruct) -> the structure under construction; with an argument
// that structure first becomes it (nil ends the construction).
XB_FUNC(THISSTRUCT) {
  xb::Value& current = structUnderConstruction();
  // Any first argument, nil included, replaces it; without one it is only read.
  if (args.count() >= 1) current = args[1];
  return current;
}
