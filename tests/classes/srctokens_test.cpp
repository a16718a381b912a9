// The source editor's colouring of a line, without a window: strings with
// slashes and apostrophes, keywords of each list in any case, numbers,
// operators, comments after code, and the token colour offered to owners.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "source/classes/srctokens.h"

using namespace xb;

namespace {

// The distinct colours start at 1, so the 0 that TokenColour gives for an uncoloured token can't
// be mistaken for one of them.
enum : int64_t { kTok1 = 1, kTok2, kTok3, kBegin, kNumber, kString, kOp, kText, kBlock };

SyntaxScheme scheme() {
  SyntaxScheme s;
  // Each list is space-separated with a space at both ends; the cases show that matching ignores
  // case, as "Local" and "return" do.
  s.tokens1 = " #INCLUDE #DEFINE FUNCTION RETURN CLASS DATA METHOD ";
  s.tokens2 = " LOCAL STATIC IF ELSE ENDIF SELF ";
  s.tokens3 = " NIL ";
  s.begWith = " // ";
  // '*' and '%' are operators but not separators. So "a+b*2" splits only at '+' and leaves "b*2"
  // as one text piece, while '%' stands alone only between spaces.
  s.operators = "::+-/*%,;<>(){}@.:=![]|";
  s.separators = std::string(" ,;<>(){}@.:=[]/'+-|\"\r\t");
  s.clrTok1 = kTok1;
  s.clrTok2 = kTok2;
  s.clrTok3 = kTok3;
  s.clrBegin = kBegin;
  s.clrNumber = kNumber;
  s.clrString = kString;
  s.clrOperator = kOp;
  s.clrText = kText;
  s.clrBlock = kBlock;
  return s;
}

using Pieces = std::vector<std::pair<std::string, int64_t>>;

Pieces colour(const std::string& line, bool inBlock = false) {
  Pieces out;
  // Each piece is turned back into its text through start and length, so a failed check shows
  // readable text instead of offsets.
  for (const ColouredPiece& p : ColourLine(line, scheme(), inBlock)) out.emplace_back(line.substr(p.start, p.length), p.colour);
  return out;
}

}  // namespace

TEST(SourceColours, LinesOfCode) {
  struct Case {
    std::string line;
    Pieces pieces;
  } cases[] = {
      {"? \"a//b\" // c",
       {{"?", kText}, {" ", kText}, {"\"", kString}, {"a", kString}, {"//", kString}, {"b", kString},
        {"\"", kString}, {" ", kText}, {"// c", kBegin}}},
      {"x:='it''s' y",
       {{"x", kText}, {":", kOp}, {"=", kOp}, {"'", kString}, {"it", kString}, {"'", kString}, {"'", kString},
        {"s", kString}, {"'", kString}, {" ", kText}, {"y", kText}}},
      {"\"don't\" z", {{"\"", kString}, {"don", kString}, {"'", kString}, {"t", kString}, {"\"", kString},
                       {" ", kText}, {"z", kText}}},
      {"#include \"a.ch\"", {{"#include", kTok1}, {" ", kText}, {"\"", kString}, {"a", kString}, {".", kString},
                             {"ch", kString}, {"\"", kString}}},
      {"  Local n := 12",
       {{"  ", kText}, {"Local", kTok2}, {" ", kText}, {"n", kText}, {" ", kText}, {":", kOp}, {"=", kOp},
        {" ", kText}, {"12", kNumber}}},
      {"return nil // done", {{"return", kTok1}, {" ", kText}, {"nil", kTok3}, {" ", kText}, {"// done", kBegin}}},
      {"a+b*2", {{"a", kText}, {"+", kOp}, {"b*2", kText}}},
      {"x := 3.5e2 % 7", {{"x", kText}, {" ", kText}, {":", kOp}, {"=", kOp}, {" ", kText}, {"3", kNumber},
                          {".", kOp}, {"5e2", kNumber}, {" ", kText}, {"%", kOp}, {" ", kText}, {"7", kNumber}}},
      {"a / b", {{"a", kText}, {" ", kText}, {"/", kOp}, {" ", kText}, {"b", kText}}},
      {"/* not a comment */", {{"/", kOp}, {"*", kOp}, {" ", kText}, {"not", kText}, {" ", kText}, {"a", kText}, {" ", kText},
                               {"comment", kText}, {" ", kText}, {"*", kOp}, {"/", kOp}}},
      {"", {}},
  };
  // The line is streamed with each check so that a failure names its case.
  for (const Case& c : cases) EXPECT_EQ(colour(c.line), c.pieces) << c.line;
}

TEST(SourceColours, SelectedLinesColourOrdinaryWordsOnly) {
  // Inside a selected block, keywords keep their own colour; spaces and ordinary words take the
  // block colour.
  EXPECT_EQ(colour("if x", true), (Pieces{{"if", kTok2}, {" ", kBlock}, {"x", kBlock}}));
}

TEST(SourceColours, TokenColourWithoutLineState) {
  const std::pair<const char*, int64_t> cases[] = {
      {"\"text", kString}, {"12", kNumber}, {" local ", kTok2}, {"Function", kTok1}, {"NIL", kTok3},
      {"//", kBegin},      {"foo", 0},      {"+", 0},           {"", 0},
  };
  // Without line state, a lone token gets a colour only as a string start, a number, a keyword or
  // a comment start; "foo", "+" and "" give 0.
  for (const auto& [token, expected] : cases) EXPECT_EQ(TokenColour(token, scheme()), expected) << token;
}
