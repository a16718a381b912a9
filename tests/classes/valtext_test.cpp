// Values as text (CVALTOCHAR, CVALTOSTR), blank values, trailing zeros, RGB
// component arithmetic and colours as source text.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/block.h"
#include "runtime/date.h"
#include "runtime/functions.h"
#include "runtime/object.h"

using namespace xb;

namespace {

// A day and a month that differ (07 and 03), so each date picture below shows which field went
// where.
const Value kDate = Value::date(julianFromYMD(2008, 3, 7));

// One CVALTOCHAR check: a label, the value passed and the text expected back.
struct TextCase {
  const char* what;
  Value value;
  std::string text;
};

}  // namespace

TEST(ValToChar, EveryKindOfValue) {
  const std::vector<TextCase> cases = {
      {"text", Value("  ab "), "  ab "},
      {"memo", Value::memo("a\r\nb"), "a\r\nb"},
      {"date", kDate, call("DTOC", kDate).asString()},
      {"empty date", Value::date(0), call("DTOC", Value::date(0)).asString()},
      {"true", Value(true), ".T."},
      {"false", Value(false), ".F."},
      {"integer", Value(int64_t{42}), "42"},
      {"negative", Value(int64_t{-3}), "-3"},
      {"decimals", Value::number(12.5, 10, 1), "12.5"},
      {"block", block([](Args&) { return Value(); }), "{|| ... }"},
      {"array", Value::array({1, 2}), "{ ... }"},
      {"object", call("TRECT"), "Object"},
      {"nil", Value(), ""},
      {"symbol", Value::symbol("X"), ""},
  };
  // The label goes to the failure message, so a failing case names itself.
  for (const TextCase& c : cases) EXPECT_EQ(call("CVALTOCHAR", c.value).asString(), c.text) << c.what;
}

TEST(ValToStr, DatePicturesAndOtherValues) {
  const std::vector<std::pair<std::string, std::string>> datePictures = {
      {"dd mmm yyyy", "07 Mar 2008"},  {"dd mmmm yy", "07 March 08"}, {"mm/dd/yyyy", "03/07/2008"},
      {"DD-MM-YY", "07-03-08"},        {"yyyymmdd", "20080307"},      {"mmmm, yyyy", "March, 2008"},
      {"dd.mm.yy dd", "07.03.08 07"},
  };
  // The "dd.mm.yy dd" picture shows that a token may repeat, each time giving the same field.
  for (const auto& [picture, text] : datePictures)
    EXPECT_EQ(call("CVALTOSTR", kDate, picture).asString(), text) << picture;
  EXPECT_EQ(call("CVALTOSTR", Value()).asString(), "nil");
  // Nil gives "nil" whatever the picture.
  EXPECT_EQ(call("CVALTOSTR", Value(), "999").asString(), "nil");
  // Without a picture a date follows DTOC, so the expected text tracks the current date setting
  // rather than a fixed string.
  EXPECT_EQ(call("CVALTOSTR", kDate).asString(), call("DTOC", kDate).asString());
  EXPECT_EQ(call("CVALTOSTR", Value(int64_t{7})).asString(), "7");
  EXPECT_EQ(call("CVALTOSTR", kDate, "@E").asString(), call("TRANSFORM", kDate, "@E").asString());
  // The picture sets the width: "999.99" makes six characters, so 12.5 gains a leading blank and a
  // second decimal.
  EXPECT_EQ(call("CVALTOSTR", Value::number(12.5, 10, 1), "999.99").asString(), " 12.50");
  EXPECT_EQ(call("CVALTOSTR", "abc", "@!").asString(), "ABC");
  EXPECT_EQ(call("CVALTOSTR", true, "Y").asString(), "Y");
}

TEST(ValBlank, TheBlankOfEachType) {
  // A text's blank keeps its length: three characters give three spaces.
  EXPECT_EQ(call("UVALBLANK", "abc").asString(), "   ");
  EXPECT_EQ(call("UVALBLANK", Value::memo("ab")).asString(), "  ");
  const Value zero = call("UVALBLANK", Value::number(3.5, 10, 1));
  EXPECT_TRUE(zero.isNumber());
  EXPECT_EQ(zero.asDouble(), 0.0);
  const Value no = call("UVALBLANK", true);
  EXPECT_TRUE(no.isLogical());
  EXPECT_FALSE(no.asLogical());
  const Value empty = call("UVALBLANK", kDate);
  EXPECT_TRUE(empty.isDate());
  EXPECT_EQ(empty.asDate(), 0);
  // An array has no blank value and gives nil.
  EXPECT_TRUE(call("UVALBLANK", Value::array({1})).isNil());
}

TEST(TrimZero, DropsTrailingZeros) {
  EXPECT_EQ(call("TRIMZERO", "1.5000").asString(), "1.5");
  // Zeros are trimmed from the end even with no decimal point, so "100" becomes "1" and "000"
  // becomes empty.
  EXPECT_EQ(call("TRIMZERO", "100").asString(), "1");
  EXPECT_EQ(call("TRIMZERO", "000").asString(), "");
  EXPECT_EQ(call("TRIMZERO", "2.05").asString(), "2.05");
}

TEST(RgbArithmetic, ComponentsReplacedOrAddedAndClamped) {
  const int64_t color = 0x102030;  // red 0x30, green 0x20, blue 0x10
  EXPECT_EQ(call("NRGBRESET", color).asInt(), color);
  EXPECT_EQ(call("NRGBRESET", color, 0xFF).asInt(), 0x1020FF);
  // A nil component is left as it was (red 0x30). Green 300 clamps to 0xFF and blue -5 clamps to
  // 0, giving 0x00FF30.
  EXPECT_EQ(call("NRGBRESET", color, Value(), 300, -5).asInt(), 0x00FF30);
  EXPECT_EQ(call("NRGBADD", color).asInt(), color);
  EXPECT_EQ(call("NRGBADD", color, 1, 2, 3).asInt(), 0x132231);
  // Red 0x30 + 250 = 298 clamps to 0xFF, green 0x20 - 100 clamps to 0, and blue stays 0x10, giving
  // 0x1000FF.
  EXPECT_EQ(call("NRGBADD", color, 250, -100, 0).asInt(), 0x1000FF);
}

TEST(ClrToCode, NumbersNamesAndArrays) {
  EXPECT_EQ(call("CCLRTOCODE", 0xC0C0C0).asString(), "CLR_HGRAY");
  EXPECT_EQ(call("CCLRTOCODE", 0xFFFFFF).asString(), "CLR_WHITE");
  // A colour with no name is written as RGB with red taken from the low byte: 0x56 is 86, 0x34 is
  // 52 and 0x12 is 18.
  EXPECT_EQ(call("CCLRTOCODE", 0x123456).asString(), "RGB(  86,  52,  18 )");
  EXPECT_EQ(call("CCLRTOCODE", Value::array({0xFF})).asString(), "{ CLR_HRED }");
  EXPECT_EQ(call("CCLRTOCODE", Value()).asString(), "");
  EXPECT_EQ(call("CCLRTOCODE", Value::array({0xFF, 0x800000})).asString(),
            "{ CLR_HRED,              CLR_BLUE               }");
  // A number that is not a whole colour is written as its digits, padded like the names beside it.
  EXPECT_EQ(call("CCLRTOCODE", Value::array({Value::number(0.5, 10, 2), 0xFF, 0xFFFF})).asString(),
            "{ 0.5,    CLR_HRED,              CLR_YELLOW             }");
  const Value gradient = Value::array({Value::array({0xFF}), Value::array({0xFFFF})});
  // An array of arrays is split over lines with the ";" continuation and CRLF, one inner array per
  // line.
  EXPECT_EQ(call("CCLRTOCODE", gradient).asString(), "{ ;\r\n   { CLR_HRED }, ;\r\n   { CLR_YELLOW }  ;\r\n}");
}

TEST(ClrToCode, BlocksGiveOneCodeOrAChoice) {
  const Value same = block([](Args&) { return Value(int64_t{0xFF}); });
  EXPECT_EQ(call("CCLRTOCODE", same).asString(), "{ || CLR_HRED }");
  // The block returns 0xFF when its first argument is true, so the code written tests "! lInvert"
  // and puts CLR_YELLOW first.
  const Value choice = block([](Args& a) { return Value(int64_t{a.lg(1) ? 0xFF : 0xFFFF}); });
  EXPECT_EQ(call("CCLRTOCODE", choice).asString(),
            "{ | lInvert | If( ! lInvert, ;\r\n   CLR_YELLOW,;\r\n   CLR_HRED ;\r\n) }");
  const Value lines = block([](Args&) { return Value::array({Value::array({0xFF})}); });
  // A block that returns an array is spread over lines, each level indented three more spaces.
  EXPECT_EQ(call("CCLRTOCODE", lines).asString(), "{ || ;\r\n   { ;\r\n      { CLR_HRED }  ;\r\n   } ;\r\n}");
}
