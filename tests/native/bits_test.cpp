/*
 * Checks the bit functions reached through call(): OR, AND, XOR and NOT over any number of
 * arguments, their logical forms, word and byte extraction, MAKELONG and MAKELANGID packing, and
 * hexadecimal text.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "runtime/functions.h"

using namespace xb;

namespace {

TEST(Bits, OrAndXorOverAnyNumberOfArguments) {
  // With no arguments each result is the identity of its operation: 0 for OR and XOR, all bits set
  // (-1) for AND.
  EXPECT_EQ(call("NOR").asInt(), 0);
  EXPECT_EQ(call("NAND").asInt(), -1);
  EXPECT_EQ(call("NXOR").asInt(), 0);
  EXPECT_EQ(call("NOR", 0x10000000, 0x40000000, 1).asInt(), 0x50000001);
  EXPECT_EQ(call("NOR", WS_CHILD, WS_VISIBLE, WS_TABSTOP, ES_AUTOHSCROLL).asInt(),
            static_cast<int32_t>(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL));
  // 0xFF & 0xF0 & 0x3C leaves 0x30; below, 0xFF ^ 0x0F is 0xF0, and ^ 0x100 makes 0x1F0.
  EXPECT_EQ(call("NAND", 0xFF, 0x0F0, 0x3C).asInt(), 0x30);
  EXPECT_EQ(call("NXOR", 0xFF, 0x0F, 0x100).asInt(), 0x1F0);
  // Arguments are 32-bit integers: WS_POPUP given as 2147483648 is the sign
  // bit, and higher bits are cut.
  EXPECT_EQ(call("NOR", int64_t{0x80000000}, 1).asInt(), static_cast<int32_t>(0x80000001u));
  EXPECT_EQ(call("NOR", int64_t{0x100000001}).asInt(), 1);
  EXPECT_EQ(call("NOR", 3.9, 4.2).asInt(), 7);  // doubles are truncated
  EXPECT_EQ(call("NOR", "x", Value(), 2).asInt(), 2);  // other kinds read 0
  EXPECT_EQ(call("NNOT", 0).asInt(), -1);
  EXPECT_EQ(call("NNOT", 0x0F).asInt(), ~0x0F);
}

TEST(Bits, LogicalTests) {
  // The logical forms are true when the bitwise result is nonzero: 6 & 2 is 2, 4 & 2 is 0, 4 ^ 2
  // is 6, 5 ^ 5 is 0.
  EXPECT_TRUE(call("LAND", 6, 2).asLogical());
  EXPECT_FALSE(call("LAND", 4, 2).asLogical());
  EXPECT_TRUE(call("LXOR", 4, 2).asLogical());
  EXPECT_FALSE(call("LXOR", 5, 5).asLogical());
}

TEST(Bits, WordsAndBytes) {
  struct Case {
    const char* fn;
    int64_t n, want;
  } cases[] = {
      {"NLOWORD", 0x0001FFFF, -1},     {"NHIWORD", 0x0001FFFF, 1},     {"NLOWORD", 0x12347FFF, 0x7FFF},
      {"NHIWORD", 0xFFFE0000, -2},     {"NHIWORD", -1, -1},            {"NLOBYTE", 0x1234, 0x34},
      {"NHIBYTE", 0x1234, 0x12},       {"NHIBYTE", 0xABCDEF, 0xCD},    {"NLOBYTE", -1, 0xFF},
      {"NLONG", 0x7FFFFFFF, 0x7FFFFFFF}, {"NINT", -5, -5},             {"NLONG", 0x1FFFFFFFF, -1},
  };
  // Words come back signed (0xFFFF reads -1) but bytes unsigned (-1 gives 0xFF); NLONG keeps the
  // low 32 bits signed, so 0x1FFFFFFFF reads -1.
  for (const Case& c : cases) EXPECT_EQ(call(c.fn, c.n).asInt(), c.want) << c.fn << " " << c.n;
  EXPECT_EQ(call("NINT", 2.75).asInt(), 2);
}

TEST(Bits, MakeLongAndLanguageIds) {
  EXPECT_EQ(call("NMAKELONG", 0x1234, 0x5678).asInt(), 0x56781234);
  EXPECT_EQ(call("NMAKELONG", -1, 0).asInt(), 0xFFFF);  // each word is cut to 16 bits
  EXPECT_EQ(call("NMAKELONG", 10, 0x8000).asInt(), static_cast<int32_t>(MAKELONG(10, 0x8000)));
  // Low word first: 0x12345 is cut to 0x2345 and 0x10002 to 0x0002.
  EXPECT_EQ(call("NMAKELONG", 0x12345, 0x10002).asInt(), 0x00022345);
  EXPECT_EQ(call("NMAKELANGID", LANG_ENGLISH, SUBLANG_ENGLISH_UK).asInt(),
            MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_UK));
  // The primary id keeps 16 bits and is ORed with the sublanguage shifted by 10, so 0x1FFFF and 1
  // give 0xFFFF | 0x400.
  EXPECT_EQ(call("NMAKELANGID", 0x1FFFF, 1).asInt(), (1 << 10) | 0xFFFF);
}

TEST(Bits, HexadecimalText) {
  // Upper-case digits, zero-padded; -1 shows as its 32-bit two's complement.
  EXPECT_EQ(call("CLONGTOHEX", 0x12AB34CD).asString(), "12AB34CD");
  EXPECT_EQ(call("CLONGTOHEX", 0).asString(), "00000000");
  EXPECT_EQ(call("CLONGTOHEX", -1).asString(), "FFFFFFFF");
  EXPECT_EQ(call("CWORDTOHEX", 0x12AB34CD).asString(), "34CD");
  EXPECT_EQ(call("CWORDTOHEX", 10).asString(), "000A");
}

}  // namespace
