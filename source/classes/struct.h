// The structure class: a C-style structure laid out in a byte string, for
// records passed to DLL functions and read back. Members are declared with
// a DLL-call type code and then read and assigned by name, as if they were
// DATA of the object. Members are packed without padding.
#pragma once
#include <string>

#include "runtime/functions.h"
#include "runtime/object.h"

namespace xb {

class TStruct : public HBObject {
  XB_OBJECT(TStruct)
public:
  // The structure's bytes, and one {name (upper case), type code, length,
  // offset} per member.
  Value cBuffer{""}, aMembers{Value::array(size_t{0})};

  Value New();
  // AddMember(cName, nType, nLength): appended at the end, its bytes zero;
  // the length defaults by type.
  Value AddMember(const Value& cName, const Value& nType, const Value& nLength);
  // SetMember(nIndex, xValue) -> the bytes stored for the member.
  Value SetMember(const Value& nIndex, const Value& xValue);
  Value GetMember(const Value& nIndex);
  // The class's error hook: a member named by the message reads it, "_"
  // and its name assigns it; any other message is the "Message not found"
  // error.
  Value memberMessage(const std::string& message, Args& a);

private:
  struct Layout {
    int type = 0;
    size_t length = 0, offset = 0;
  };
  // Member n (from 1); false when there is none or its entry is damaged.
  bool layoutOf(const Value& nIndex, Layout& out) const;
  // The member named so (upper case), 0 for none.
  size_t indexOf(const std::string& name) const;
};

}  // namespace xb

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(THISSTRUCT)
