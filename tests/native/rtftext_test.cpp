/*
 * Checks CODETEXT's RTF-style escaping of braces and backslashes, with bytes such as 0xE9 and 0x7F
 * written as \'hh, and checks that DECODETEXT undoes it, so that all 256 byte values survive a
 * round trip.
 */
#include <string>

#include <gtest/gtest.h>

#include "runtime/functions.h"

using namespace xb;

namespace {

TEST(RtfText, EscapesAndTheirReverse) {
  EXPECT_EQ(call("CODETEXT", "{x}").asString(), "\\{x\\}");
  EXPECT_EQ(call("CODETEXT", "a\\b").asString(), "a\\\\b");
  EXPECT_EQ(call("CODETEXT", "caf\xE9\x7F~").asString(), "caf\\'e9\\'7f~");
  EXPECT_EQ(call("DECODETEXT", "caf\\'E9 \\'e9").asString(), "caf\xE9 \xE9");
  // Control words such as \par and malformed escapes such as \'zz and \'4 pass through unchanged.
  EXPECT_EQ(call("DECODETEXT", "\\{\\}\\\\ \\par \\'zz \\'4").asString(), "{}\\ \\par \\'zz \\'4");
  // Every byte survives the round trip.
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  all += "\\'41 \\\\{}";
  EXPECT_EQ(call("DECODETEXT", call("CODETEXT", all)).asString(), all);
}

}  // namespace
