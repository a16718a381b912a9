// The structure class: members packed without padding, values stored and
// read back by type code through member names, the "Message not found"
// error for other names, and the structure under construction.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/block.h"
#include "runtime/error.h"
#include "runtime/functions.h"
#include "runtime/object.h"
#include "tests/support/gui.h"

using namespace xb;

namespace {

// TSTRUCT answers the class, and New answers an empty structure with no members.
Value newStruct() { return send(call("TSTRUCT"), "New"); }

// cBuffer holds the raw bytes of every member, one after another.
std::string buffer(const Value& s) { return send(s, "cBuffer").asString(); }

}  // namespace

TEST(Struct, LayoutAndValuesByType) {
  const Value s = newStruct();
  send(s, "AddMember", "a", 7);
  send(s, "AddMember", "b", 3);
  // Offsets come straight from the member widths with no padding: a at 0, b at 0+4=4, c at 4+2=6,
  // and a size of 6+5=11.
  send(s, "AddMember", "c", 8, 5);
  EXPECT_EQ(send(s, "SizeOf").asInt(), 11);
  const ArrayData* members = send(s, "aMembers").asArray();
  ASSERT_EQ(members->items.size(), 3u);
  const int64_t offsets[] = {0, 4, 6};
  // Item 4 of each member entry, index 3 here, holds that member's offset in the buffer.
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(members->items[i].asArray()->items[3].asInt(), offsets[i]) << i;
  // The name "c" is stored as "C", and the later reads show that either case finds it.
  EXPECT_EQ(members->items[2].asArray()->items[0].asString(), "C");

  // Assigning one member leaves the others' bytes as they are.
  send(s, "_a", -1);
  send(s, "_c", 42);
  send(s, "_b", -2);
  // -1 fills a's four bytes with FF, and -2 fills b's two bytes with FE FF, low byte first. c
  // holds "42" padded with blanks to five bytes, and writing b after c leaves c's bytes alone.
  EXPECT_EQ(buffer(s), std::string("\xFF\xFF\xFF\xFF\xFE\xFF" "42   ", 11));
  EXPECT_EQ(send(s, "a").asInt(), -1);
  EXPECT_EQ(send(s, "b").asInt(), -2);
  EXPECT_EQ(send(s, "c").asString(), "42");
  // Text longer than the member is cut to its five bytes, and the size stays 11.
  send(s, "_c", "toolongtext");
  EXPECT_EQ(send(s, "C").asString(), "toolo");
  EXPECT_EQ(send(s, "SizeOf").asInt(), 11);

  struct Case {
    int type;
    Value value;
    std::string bytes;
    Value readBack;
  };
  // Each case is a type, a value to store, the bytes expected and the value read back. For 300 in
  // a one-byte member, only the low byte 300-256=44 is kept. Type 5 stores 1 for 7 or "x" and 0
  // for "".
  const std::vector<Case> cases = {
      {1, 300, "\x2C", 44},
      {2, true, "\x01", 1},
      {1, "A", "A", 65},
      {3, 0x1234, std::string("\x34\x12", 2), 0x1234},
      {3, false, std::string("\0\0", 2), 0},
      {5, 7, std::string("\x01\0", 2), true},
      {5, "", std::string("\0\0", 2), false},
      {5, "x", std::string("\x01\0", 2), true},
      {12, 0x01020304, "\x04\x03\x02\x01", 0x01020304},
      {7, true, std::string("\x01\0\0\0", 4), 1},
  };
  for (const Case& k : cases) {
    const Value one = newStruct();
    send(one, "AddMember", "m", k.type);
    // SetMember works by member position and answers the bytes it wrote.
    EXPECT_EQ(send(one, "SetMember", 1, k.value).asString(), k.bytes) << k.type;
    EXPECT_EQ(buffer(one), k.bytes) << k.type;
    const Value read = send(one, "m");
    // Logical read-backs are compared as logicals and all others as integers.
    if (k.readBack.isLogical()) EXPECT_EQ(read.asLogical(), k.readBack.asLogical()) << k.type;
    else EXPECT_EQ(read.asInt(), k.readBack.asInt()) << k.type;
  }
}

// Types without a conversion, and a text given to a member too narrow for
// its address, say so; a pointer-wide member holds the text's address.
TEST(Struct, ConversionsItCannotMake) {
  const Value s = newStruct();
  send(s, "AddMember", "p", 10);
  send(s, "AddMember", "x", 20, 2);
  send(s, "AddMember", "q", 7, static_cast<int64_t>(sizeof(void*)));
  // Answers each "Alert" dialog with OK so the sends don't block, and keeps the texts of the
  // dialogs it answered.
  xbtest::DialogAnswerer alert(L"Alert", IDOK);
  send(s, "_p", 5);
  // The four bytes of p still take 5, even though reading p back answers nil.
  EXPECT_EQ(buffer(s).substr(0, 4), std::string("\x05\0\0\0", 4));
  EXPECT_TRUE(send(s, "p").isNil());
  EXPECT_TRUE(send(s, "_x", 1).isNil());
  EXPECT_TRUE(send(s, "x").isNil());
  const std::string before = buffer(s);
  // A text that fails to convert leaves the whole buffer as it was.
  EXPECT_TRUE(send(s, "_p", "text").isNil());
  EXPECT_EQ(buffer(s), before);
  const std::vector<xbtest::AnsweredDialog> shown = alert.answered();
  // Four alerts are expected across the five sends above.
  ASSERT_EQ(shown.size(), 4u);
  for (const auto& d : shown) EXPECT_EQ(d.text, L"Member type conversion not implemented yet!");

  const Value text("held");
  send(s, "_q", text);
  // The member's value must equal the address of the characters of the very Value passed, which
  // text keeps alive for this comparison.
  EXPECT_EQ(send(s, "q").asInt(), static_cast<int64_t>(reinterpret_cast<intptr_t>(text.asString().c_str())));
}

TEST(Struct, OtherNamesAreMessageNotFound) {
  const Value s = newStruct();
  send(s, "AddMember", "a", 7);
  std::vector<Value> seen;
  // setErrorBlock answers the block it replaces, and that block is restored after the two sends.
  // The handler's answer becomes the result of each failing send.
  const Value previous = setErrorBlock(block([&](Args& a) {
    seen.push_back(a[1]);
    return Value("handled");
  }));
  EXPECT_EQ(send(s, "nothere").asString(), "handled");
  EXPECT_EQ(send(s, "_nothere", 1).asString(), "handled");
  setErrorBlock(previous);
  ASSERT_EQ(seen.size(), 2u);
  // Reading an unknown name gives sub-code 1004 and assigning one gives 1005.
  const int subCodes[] = {1004, 1005};
  for (size_t i = 0; i < 2; ++i) {
    auto* error = dynamic_cast<ErrorObject*>(seen[i].asObject());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->SubCode.asInt(), subCodes[i]);
    EXPECT_EQ(error->Description.asString(), "Message not found");
    // Operation joins the class and the name in upper case, without the assignment's underscore.
    EXPECT_EQ(error->Operation.asString(), "TSTRUCT:NOTHERE");
  }
}

TEST(Struct, StructureUnderConstruction) {
  const Value s = newStruct();
  // Passing a structure sets the current one and answers it, and a call with no argument answers
  // the current one. Passing nil clears it, so the last call answers nil.
  EXPECT_TRUE(call("THISSTRUCT", s).sameAs(s));
  EXPECT_TRUE(call("THISSTRUCT").sameAs(s));
  EXPECT_TRUE(call("THISSTRUCT", Value()).isNil());
  EXPECT_TRUE(call("THISSTRUCT").isNil());
}
