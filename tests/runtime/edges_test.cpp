// The functions at the edges of their arguments, TRANSFORM's rules and the
// widths of numbers, as the reference answers them, with other values than
// the reference scripts use (tests/xbeval_script.cmake runs those).
#include <gtest/gtest.h>

#include <string>

#include "runtime/block.h"
#include "runtime/error.h"
#include "runtime/functions.h"
#include "runtime/macro.h"
#include "runtime/memvar.h"
#include "runtime/set.h"
#include "runtime/valuetext.h"

using namespace xb;

namespace {

// The value as text, a number with STR's width ("N:<STR>"); an error as
// "ERROR gencode subcode".
std::string run(const std::string& expr) {
  Value old = setErrorBlock(block([](Args& a) -> Value { doBreak(a[1]); }));
  std::string out;
  try {
    Value v = macroEval(expr);
    // Numbers go through STR so that their width is compared too: ABS(-7) gives "N:         7",
    // ten characters, while -(-1999999999) fills all ten with no leading space.
    out = v.isNumber() ? "N:" + call("STR", v).asString() : valueText(v);
  } catch (BreakException& b) {
    // Only an ErrorObject break value is reported with its codes; any other value becomes "BREAK".
    // For example, "'x':NoSuch()" yields "ERROR 13 1004".
    auto* e = dynamic_cast<ErrorObject*>(b.value.asObject());
    out = e ? "ERROR " + std::to_string(e->GenCode.asInt()) + " " + std::to_string(e->SubCode.asInt()) : "BREAK";
  }
  // Restored after either path, so later tests run under the block they had before.
  setErrorBlock(old);
  return out;
}

// One expression and the exact text run() must give for it.
struct Case {
  const char* expr;
  const char* want;
};

void expectAll(std::initializer_list<Case> cases) {
  // Streaming the expression into the message names the failing row, and EXPECT lets the remaining
  // rows still run.
  for (const Case& c : cases) EXPECT_EQ(run(c.expr), c.want) << c.expr;
}

}  // namespace

TEST(Edges, ArrayFunctionsReadPositionsAsTheReferenceDoes) {
  // Brings every setting back to its default, so SET changes made by earlier tests cannot reach
  // these rows.
  setResetAll();
  PrivateScope scope;
  // Starts and counts outside the array are the point here: a start of -1 finds nothing, while 0
  // searches from the first element.
  expectAll({
      {"ASCAN({1, 2, 1}, 1, -1)", "N:         0"},
      {"ASCAN({1, 2, 1}, 1, 0)", "N:         1"},
      {"ASCAN({1, 2, 1}, 1, 2, -5)", "N:         3"},  // a negative count runs to the end
      {"ASORT({3, 2, 1}, 1, -4)", "{1, 2, 3}"},
      {"ASORT({3, 2, 1}, -1, 2)", "{3, 2, 1}"},
      {"ASORT({3, 1, 2},,, {|a, b| 'x'})", "{2, 1, 3}"},  // not logical: .T.
      {"ASORT({3, 1, 2},,, {|a, b| 0})", "{3, 1, 2}"},
      {"ADEL({7, 8}, 0)", "{8, NIL}"},
      {"AINS({7, 8}, 0)", "{NIL, 7}"},
      {"AFILL({1, 2, 3}, 0, -2)", "{1, 2, 3}"},
      {"AFILL({1, 2, 3}, 0, 1, -1)", "{0, 0, 0}"},
      {"AFILL({1, 2, 3}, 0, 3, -1)", "{1, 2, 3}"},
      {"ACOPY({4, 5}, {1, 2, 3}, 1, 2, 8)", "{1, 2, 4}"},
      {"ACOPY({4, 5, 6}, {1, 2, 3}, 2, -3)", "{5, 6, 3}"},
      {"ACOPY({4, 5}, {1, 2, 3}, -3)", "{1, 2, 3}"},
  });
}

TEST(Edges, StringFunctionsAndStr) {
  setResetAll();
  expectAll({
      {"HB_AT('a', 'banana', -2)", "N:         0"},
      {"SUBSTR('banana', 2, NIL)", "ERROR 1 1110"},
      {"STUFF('kiwi', -1, 9, 'X')", "\"kiwiX\""},
      {"STUFF('kiwi', 2, 1, .T.)", "\"\""},
      {"STR(12.75, -2)", "\"        13\""},
      {"STR(12.75, 0, 1)", "\"        13\""},
      {"STR(7, NIL)", "ERROR 1 1099"},
      {"STRZERO(7, 3, NIL)", "ERROR 1 6003"},
      {"STRZERO('7')", "ERROR 1 6003"},
      {"STRZERO(2.5, -1)", "\"0000000003\""},
      {"MLPOS('one two', 4, 3)", "N:         7"},
      {"MLPOS('one two', 4, 4)", "N:         7"},
      {"MLPOS('one two', 4, 5)", "N:         0"},
  });
}

TEST(Edges, NumbersAreAsWideAsTheReferenceMakesThem) {
  setResetAll();
  PrivateScope scope;
  // Each row checks STR's width for a value whose width depends on how it was made, such as a
  // literal, VAL text, or an integer past ten digits.
  expectAll({
      {"ABS(-7)", "N:         7"},
      {"ABS(-12345678901)", "N:         12345678901"},
      {"-(-1999999999)", "N:1999999999"},
      {"ROUND(4000000000, 0)", "N:4000000000"},
      {"INT(VAL('123.9'))", "N:123"},
      {"VAL('  5 .25')", "N:   5.00"},
      {"VAL('-.5')", "N:-0.5"},
      {"VAL('  22345678901.25')", "N:         22345678901.25"},
      {"3000000000000000000000000", "N: 3000000000000000000000000"},
      {"81234567890.5", "N:81234567890.5"},
      {"INT(1500000000) / 5", "N: 300000000"},
  });
}

TEST(Edges, TransformFollowsTheReferencesRules) {
  setResetAll();
  // Rows that need a setting change it inside the same parenthesized list, so it is in force
  // before the TRANSFORM that follows it.
  expectAll({
      {"TRANSFORM(.T., 'x#')", "\"x\""},
      {"TRANSFORM(.F., '@R #-y')", "\"F- \""},
      {"TRANSFORM(.T., '@ZR L')", "\" \""},
      {"TRANSFORM(-12, '@( $$99')", "\"($12)\""},
      {"TRANSFORM(-3.5, '@) **9.9')", "\"(*3.5)\""},
      {"TRANSFORM(-0.5, '@( 9.9')", "\"(.5)\""},
      {"TRANSFORM(-123, '@( 999')", "\"(**)\""},  // no room for the parenthesis
      {"TRANSFORM(12.5, '@E k,99.9')", "\"kk12,5\""},
      {"TRANSFORM(3, '@E ,9')", "\",3\""},
      {"TRANSFORM(1234.5, '@E 9,999.9')", "\"1.234,5\""},
      {"TRANSFORM('abcdef', '@! aBxz')", "\"ABCz\""},
      {"TRANSFORM('wren', '@R +')", "\"+wren\""},
      {"TRANSFORM('wren', '@!' + CHR(9) + 'XX')", "\"WR\""},
      {"TRANSFORM(12345, '@S2 99999')", "\"12\""},
      {"(SET(4, 'yy/mm/dd'), TRANSFORM(STOD('20240131'), '@E'))", "\"31/01/24\""},
      {"(SET(4, 'dd.mm.yy'), TRANSFORM('12345678', '@DE'))", "\"45.12.78\""},
      {"(SET(4, 'yy.mm.dd'), TRANSFORM(12, '@D'))", "\"12.00.0 \""},
      {"(SET(4, 'mm/dd/yy'), SET(2, .T.), SET(3, 2), TRANSFORM(2.345, ''))", "\"         2.35\""},
      {"TRANSFORM(-1.5, '@B')", "\"-1.50        \""},
      {"(SET(2, .F.), TRANSFORM(2.345, ''))", "\"         2.345\""},
  });
  // The rows above leave SET 2, 3 and 4 changed, so the defaults are restored for whatever runs
  // next.
  setResetAll();
}

// One compiled call evaluated again takes the picture and the date format
// in force at each evaluation; values and pictures of other kinds raise
// TRANSFORM's argument error, joined into a text or not.
TEST(Edges, TransformTakesThePictureAndDateFormatInForce) {
  setResetAll();
  // The block below reads PIC by name, so assigning this public changes the picture without
  // recompiling.
  memvarPublic("PIC") = Value("@!");
  // Compiled once and then evaluated twice; the picture and the date format are looked up at each
  // evaluation, not at compile time.
  const Value blk = macroExprBlock("TRANSFORM('ab-cd', PIC) + TRANSFORM(STOD('20240131'), '@E')");
  // "@!" uppercases 'ab-cd' to "AB-CD", and '@E' under the default format gives 31/01/24.
  EXPECT_EQ(eval(blk).asString(), "AB-CD31/01/24");
  memvarPublic("PIC") = Value("@R X-X");
  call("SET", 4, "yyyy.mm.dd");
  // "@R X-X" puts two characters around the literal dash, giving "a-b", and the yyyy.mm.dd format
  // set at 143 gives 31.01.2024.
  EXPECT_EQ(eval(blk).asString(), "a-b31.01.2024");
  expectAll({
      {"TRANSFORM({1}, '@!')", "ERROR 1 1122"},
      {"'x' + TRANSFORM('a', 5)", "ERROR 1 1122"},
      {"TRANSFORM(NIL, '9')", "ERROR 1 1122"},
  });
  // Undoes the date format set at 143.
  setResetAll();
}

TEST(Edges, EveryValueAnswersClassNameAndClassH) {
  setResetAll();
  // A message that no class answers raises 13 1004 rather than returning NIL.
  expectAll({
      {"'x':ClassName()", "\"CHARACTER\""},
      {"1:ClassH()", "N:         0"},
      {"ERRORNEW():ClassName()", "\"ERROR\""},
      {"ERRORNEW():ClassH() > 0", ".T."},
      {"ERRORNEW():Severity", "N:         0"},
      {"'x':NoSuch()", "ERROR 13 1004"},
  });
}
