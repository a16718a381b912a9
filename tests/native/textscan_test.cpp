/*
 * Checks the text-scanning built-ins, called by name through call(): STRTOKEN, CSTRWORD, STRCHAR,
 * STRCAPFIRST, NCHARCOUNT and AAT. It also calls two native helpers directly, StrTokenScan and
 * CharInSet. Most checks are case tables of input and wanted answer, and each failure message
 * names the input. CSTRWORD takes its position through byRef, so each call starts where the
 * previous one left it.
 */
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "native/textscan.h"
#include "runtime/functions.h"

using namespace xb;
using namespace xb::native;

namespace {

// Token numbers count from 1, and 0 answers the first token here, while -1 or a number past the
// last answers "". With the separator ",", "a,,b" gives "a", "" and "b" for 1 to 3, so two
// separators in a row hold an empty token. A separator that is not a string (44) or is "" splits
// at blanks, as no separator does.
TEST(TextScan, StrTokenBySpacesAndBySeparators) {
  struct Case {
    const char* text;
    int n;
    Value sep;
    const char* want;
  } cases[] = {
      {"a  b", 2, Value(), "b"},          {"  a  b  ", 1, Value(), "a"},     {"a b", 5, Value(), ""},
      {"a b", 0, Value(), "a"},           {"a b", -1, Value(), ""},          {"a,,b", 2, ",", ""},
      {"a,,b", 3, ",", "b"},              {"a,,b", 1, ",", "a"},             {",a,b", 1, ",", "a"},
      {",,a", 2, ",", "a"},               {"a,b", 3, ",", ""},               {"a,b c", 2, ",", "b c"},
      {"a,b c", 2, ",;", "b c"},          {"a;b", 2, ",;", ""},              {"a b", 2, 44, "b"},  // not a string: space
      {"a b", 2, "", "b"},                {"", 1, Value(), ""},              {"   ", 1, Value(), ""},
      {"x=1|y=2|z", 3, "|", "z"},         {"tool one two", 3, Value(), "two"},
  };
  for (const Case& c : cases) {
    // A nil separator in the table means the two-argument form is called, not a nil third
    // argument.
    const Value got = c.sep.isNil() ? call("STRTOKEN", c.text, c.n) : call("STRTOKEN", c.text, c.n, c.sep);
    EXPECT_EQ(got.asString(), c.want) << '"' << c.text << "\" " << c.n;
  }
  // The text ends at a NUL byte, as the native scan sees it.
  EXPECT_EQ(call("STRTOKEN", std::string("a\0 b", 4), 2).asString(), "");
  // A NUL separator still splits at the blank: the second token of "one two" is "two".
  EXPECT_EQ(StrTokenScan("one two", 2, '\0'), "two");
}

// The NUL that ends the set is never a match, so '\0' is not found in " ,;", and the empty set
// matches nothing.
TEST(TextScan, CharInSetNeverMatchesTheEnd) {
  EXPECT_TRUE(CharInSet(',', " ,;"));
  EXPECT_FALSE(CharInSet('x', " ,;"));
  EXPECT_FALSE(CharInSet('\0', " ,;"));
  EXPECT_FALSE(CharInSet('a', ""));
}

// The position starts at 0 and moves past each word: "ab" leaves 2, "," leaves 3, "cd" leaves 6
// (the 5-byte text plus one), and a call at the end answers "" and keeps 6.
TEST(TextScan, StrWordWalksALine) {
  Value pos = 0;
  const char* line = "ab,cd";
  EXPECT_EQ(call("CSTRWORD", line, byRef(pos), ",").asString(), "ab");
  EXPECT_EQ(pos.asInt(), 2);
  EXPECT_EQ(call("CSTRWORD", line, byRef(pos), ",").asString(), ",");
  EXPECT_EQ(pos.asInt(), 3);
  EXPECT_EQ(call("CSTRWORD", line, byRef(pos), ",").asString(), "cd");
  EXPECT_EQ(pos.asInt(), 6);
  EXPECT_EQ(call("CSTRWORD", line, byRef(pos), ",").asString(), "");
  EXPECT_EQ(pos.asInt(), 6);

  // The editor's words: runs of blanks, names, separators alone.
  std::vector<std::string> words;
  const char* code = "  x := Foo( 1 )//c";
  pos = 0;
  // The guard caps the walk at 50 calls, so a position that stops moving cannot hang the test.
  for (int guard = 0; pos.asInt() < static_cast<int64_t>(std::string_view(code).size()) && guard < 50; ++guard)
    words.push_back(call("CSTRWORD", code, byRef(pos), " :=()/").asString());
  EXPECT_EQ(words, (std::vector<std::string>{"  ", "x", " ", ":", "=", " ", "Foo", "(", " ", "1", " ", ")", "/",
                                             "/", "c"}));
  // The text is 18 bytes, so 19 is one past its end, as 6 was for "ab,cd".
  EXPECT_EQ(pos.asInt(), 19);  // the last word ran to the end
}

// STRCHAR counts from 1, so 0 and 4 fall outside "abc". NCHARCOUNT counts the text's bytes that
// appear in the set: "a,b,,c" against ",x" finds three commas.
TEST(TextScan, SmallTextFunctions) {
  EXPECT_EQ(call("STRCHAR", "abc", 1).asString(), "a");
  EXPECT_EQ(call("STRCHAR", "abc", 3).asString(), "c");
  EXPECT_EQ(call("STRCHAR", "abc", 4).asString(), "");
  EXPECT_EQ(call("STRCHAR", "abc", 0).asString(), "");
  EXPECT_EQ(call("STRCAPFIRST", "hELLO").asString(), "Hello");
  EXPECT_EQ(call("STRCAPFIRST", "").asString(), "");
  EXPECT_EQ(call("STRCAPFIRST", "\xE9T\xC9").asString(), "\xE9t\xC9");  // ASCII letters only
  EXPECT_EQ(call("NCHARCOUNT", "a,b,,c", ",x").asInt(), 3);
  EXPECT_EQ(call("NCHARCOUNT", "abc", "").asInt(), 0);
}

// AAT answers the earliest 1-based position of any listed string, or 0 when none is found. For
// "abcd", {"cd","b"} gives 2 because "b" at 2 comes before "cd" at 3. "" matches at 1, and a list
// that is not an array gives 0.
TEST(TextScan, AatFindsTheFirstPositionOfAnyString) {
  struct Case {
    Value list;
    const char* text;
    int64_t want;
  } cases[] = {
      {Value::array({"cd", "b"}), "abcd", 2},   {Value::array({"cd"}), "abcd", 3},
      {Value::array({"x", "y"}), "abcd", 0},    {Value::array({""}), "abcd", 1},
      {Value::array({"b"}), "", 0},             {Value::array({"abcde"}), "abcd", 0},
      {Value::array({"de", "d"}), "abcd", 4},   {Value::array({1, "c"}), "abcd", 3},
      {Value(), "abcd", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(call("AAT", c.list, c.text).asInt(), c.want) << c.text;
}

}  // namespace
