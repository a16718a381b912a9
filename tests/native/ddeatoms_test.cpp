/*
 * Tests the runtime's global-atom and DDE command functions through call(). Atoms are added, read
 * back by number, matched without regard to case, and deleted. Command texts are placed in
 * shareable global memory blocks, which DDEGETCOMMAND reads back and leaves unlocked.
 */
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "runtime/functions.h"

using namespace xb;

namespace {

HGLOBAL blockOf(const Value& v) { return reinterpret_cast<HGLOBAL>(static_cast<intptr_t>(v.asInt())); }

TEST(DdeAtoms, AddReadAndDelete) {
  const int64_t atom = call("GLOBALADDATOM", "DdeAtomsTest.Topic").asInt();
  ASSERT_NE(atom, 0);
  // An atom is a 16-bit value, so masking it with 0xFFFF leaves it unchanged.
  EXPECT_EQ(atom, atom & 0xFFFF);
  EXPECT_EQ(call("GLOBALGETATOMNAME", atom).asString(), "DdeAtomsTest.Topic");
  // Names are matched in any case and keep the case of the first one.
  const int64_t again = call("GLOBALADDATOM", "DDEATOMSTEST.TOPIC").asInt();
  EXPECT_EQ(again, atom);
  EXPECT_EQ(call("GLOBALGETATOMNAME", again).asString(), "DdeAtomsTest.Topic");
  // The name was added twice, so two deletes are needed before it disappears. Each delete that
  // succeeds answers 0.
  EXPECT_EQ(call("GLOBALDELATOM", again).asInt(), 0);
  EXPECT_EQ(call("GLOBALDELATOM", atom).asInt(), 0);
  EXPECT_EQ(call("GLOBALGETATOMNAME", atom).asString(), "");  // gone

  // The longest name an atom can have comes back whole.
  const std::string longest(255, 'q');
  const int64_t big = call("GLOBALADDATOM", longest).asInt();
  ASSERT_NE(big, 0);
  EXPECT_EQ(call("GLOBALGETATOMNAME", big).asString(), longest);
  call("GLOBALDELATOM", big);

  EXPECT_EQ(call("GLOBALADDATOM", Value()).asInt(), 0);
  EXPECT_EQ(call("GLOBALGETATOMNAME", 0).asString(), "");
  EXPECT_EQ(call("GLOBALDELATOM", 0xFEEF).asInt(), 0xFEEF);  // not an atom: it comes back
}

TEST(DdeAtoms, CommandBlocks) {
  for (const char* command : {"[Open(\"a.prg\")][Run]", ""}) {
    const Value handle = call("DDECOMMAND", command);
    HGLOBAL block = blockOf(handle);
    ASSERT_NE(block, nullptr);
    // The block holds the text plus its terminating zero, so the empty command still gets a
    // one-byte block.
    EXPECT_EQ(GlobalSize(block), std::string(command).size() + 1);
    EXPECT_EQ(GlobalFlags(block) & GMEM_DDESHARE, static_cast<UINT>(GMEM_DDESHARE));
    EXPECT_EQ(call("DDEGETCOMMAND", handle).asString(), command);
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 0u);  // unlocked again
    GlobalFree(block);
  }
  EXPECT_EQ(call("DDEGETCOMMAND", 0).asString(), "");
}

}  // namespace
