#include <windows.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "runtime/functions.h"

using namespace xb;

namespace {

Value address(const void* p) { return Value(static_cast<int64_t>(reinterpret_cast<intptr_t>(p))); }

TEST(RawMemory, StrPtrIsTheStringsOwnCharacters) {
  const Value text("Hello");
  const Value ptr = call("STRPTR", text);
  EXPECT_EQ(ptr.asInt(), address(text.asString().data()).asInt());
  EXPECT_EQ(call("NMEMBYTE", ptr, 1).asInt(), 'H');
  EXPECT_EQ(call("NMEMBYTE", ptr, 5).asInt(), 'o');
  EXPECT_EQ(call("NPEEKWORD", ptr).asInt(), 'H' | 'e' << 8);
  EXPECT_EQ(call("STRPTR", 12).asInt(), 0);
}

TEST(RawMemory, BytesAndWordsAtAnAddress) {
  unsigned char bytes[6] = {0x34, 0x12, 0xFF, 0xFF, 0, 0};
  EXPECT_EQ(call("NPEEKWORD", address(bytes)).asInt(), 0x1234);
  EXPECT_EQ(call("NPEEKWORD", address(bytes + 2)).asInt(), 0xFFFF);  // unsigned
  EXPECT_TRUE(call("NMEMBYTE", address(bytes), 5, 0x41).isNil());
  EXPECT_EQ(bytes[4], 0x41);
  EXPECT_EQ(call("NMEMBYTE", address(bytes), 3).asInt(), 0xFF);
  // A null address is neither read nor written.
  EXPECT_EQ(call("NPEEKWORD", 0).asInt(), 0);
  EXPECT_EQ(call("NMEMBYTE", 0, 1).asInt(), 0);
  EXPECT_TRUE(call("NMEMBYTE", 0, 1, 7).isNil());
}

TEST(RawMemory, OverwriteCopiesAsManyBytesAsTheTargetText) {
  char target[8] = "abc";
  const char source[] = "XYZW";
  const Value end = call("MEMOVERWRITE", address(source), address(target));
  EXPECT_STREQ(target, "XYZ");
  EXPECT_EQ(end.asInt(), address(target + 3).asInt());
  char empty[2] = "";
  EXPECT_EQ(call("MEMOVERWRITE", address(source), address(empty)).asInt(), address(empty).asInt());
  EXPECT_STREQ(empty, "");
}

// The test program may already have a console: it is given up first, so
// that a new one can be made, then named.
TEST(Console, AllocateAndTitle) {
  FreeConsole();
  EXPECT_TRUE(call("ALLOCCONSOLE").asLogical());
  EXPECT_FALSE(call("ALLOCCONSOLE").asLogical());  // only one console per program
  EXPECT_TRUE(call("SETCONSOLETITLE", "Torvane console").asLogical());
  char title[64] = {};
  GetConsoleTitleA(title, sizeof title);
  EXPECT_STREQ(title, "Torvane console");
  FreeConsole();
}

// With no debugger to stop in, the request answers nil and the program
// goes on.
TEST(Debugger, ARequestAnswersNil) { EXPECT_TRUE(call("REQUESTDEBUG").isNil()); }

}  // namespace
