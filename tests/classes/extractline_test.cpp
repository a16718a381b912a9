// EXTRACTLINE: CR LF lines taken one at a time, the position passed by
// reference.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/functions.h"
#include "source/function/extractline.h"

using namespace xb;

namespace {

// Every line EXTRACTLINE gives while the position is within the text.
std::vector<std::string> allLines(const std::string& text) {
  std::vector<std::string> lines;
  Value from(int64_t{1});
  while (from.asInt() <= static_cast<int64_t>(text.size())) {
    lines.push_back(fn::EXTRACTLINE(text, byRef(from)).asString());
    if (lines.size() > text.size() + 1) break;  // a position that stops moving
  }
  return lines;
}

}  // namespace

TEST(ExtractLine, SplitsAtEachCrLf) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},
      {"\r\n\r\nx", {"", "", "x"}},
      {"lone\rcr\nlf", {"lone\rcr\nlf"}},
      {"ends with cr\r", {"ends with cr\r"}},
  };
  for (const Case& c : cases) EXPECT_EQ(allLines(c.text), c.lines) << c.text;
}

TEST(ExtractLine, MovesThePositionPastTheLineEnd) {
  Value from(int64_t{1});
  EXPECT_EQ(fn::EXTRACTLINE("ab\r\ncd", byRef(from)).asString(), "ab");
  EXPECT_EQ(from.asInt(), 5);
  EXPECT_EQ(fn::EXTRACTLINE("ab\r\ncd", byRef(from)).asString(), "cd");
  EXPECT_EQ(from.asInt(), 7);  // the length + 1 after the last line
  EXPECT_EQ(fn::EXTRACTLINE("ab\r\ncd", byRef(from)).asString(), "");
  EXPECT_EQ(from.asInt(), 7);
  Value middle(int64_t{2});
  EXPECT_EQ(fn::EXTRACTLINE("ab\r\ncd", byRef(middle)).asString(), "b");
  Value missing;  // no position reads as the start
  EXPECT_EQ(fn::EXTRACTLINE("ab\r\ncd", byRef(missing)).asString(), "ab");
  EXPECT_EQ(missing.asInt(), 5);
}
