// Runtime functions in cases the reference data does not reach.
#include <gtest/gtest.h>

#include <chrono>

#include "runtime/block.h"
#include "runtime/error.h"
#include "runtime/functions.h"
#include "runtime/set.h"
#include "runtime/valuetext.h"

using namespace xb;

TEST(RuntimeFunctions, SetCenturyRewritesTheDateFormat) {
  setResetAll();
  EXPECT_FALSE(call("__SETCENTURY", true).asLogical());
  EXPECT_EQ(setDateFormat(), "mm/dd/yyyy");
  Value d = call("STOD", "20240229");
  EXPECT_EQ(call("DTOC", d).asString(), "02/29/2024");
  EXPECT_EQ(call("TRANSFORM", d, "@E").asString(), "29/02/2024");
  EXPECT_TRUE(call("__SETCENTURY", "OFF").asLogical());
  EXPECT_EQ(setDateFormat(), "mm/dd/yy");
  setPut(SET_EPOCH, 1950);
  EXPECT_EQ(valueText(call("CTOD", "01/01/49")), "D:20490101");
  EXPECT_EQ(valueText(call("CTOD", "01/01/50")), "D:19500101");
  setResetAll();
}

TEST(RuntimeFunctions, TimeAndSeconds) {
  std::string t = call("TIME").asString();
  ASSERT_EQ(t.size(), 8u);
  EXPECT_EQ(t[2], ':');
  EXPECT_EQ(t[5], ':');
  double s = call("SECONDS").asDouble();
  EXPECT_GE(s, 0.0);
  EXPECT_LT(s, 86400.0);
  EXPECT_TRUE(call("DATE").isDate());
  EXPECT_NE(call("DATE").asDate(), 0);
}

TEST(RuntimeFunctions, SetKeyKeepsOneBlockPerKey) {
  Value b = block([](Args&) { return Value(1); });
  EXPECT_TRUE(call("SETKEY", 28).isNil());
  EXPECT_TRUE(call("SETKEY", 28, b).isNil());
  EXPECT_TRUE(call("SETKEY", 28).isBlock());
  EXPECT_TRUE(call("SETKEY", 28, Value()).isBlock());  // answers the previous one, removes it
  EXPECT_TRUE(call("SETKEY", 28).isNil());
}

TEST(RuntimeFunctions, ArraySortAndCloneEdgeCases) {
  // A block that does not order consistently sorts without harm.
  Value a = Value::array({5, 3, 9, 1, 7, 2, 8});
  int calls = 0;
  Value odd = block([&](Args&) { return Value(++calls % 3 == 0); });
  call("ASORT", a, Value(), Value(), odd);
  EXPECT_EQ(a.asArray()->items.size(), 7u);
  // Sorting part of an array: from the 2nd item, 3 of them.
  Value b = Value::array({9, 8, 7, 6, 5});
  call("ASORT", b, 2, 3);
  EXPECT_EQ(valueText(b), "{9, 6, 7, 8, 5}");
  // Mixed kinds: arrays first, numbers and nil last.
  Value c = Value::array({Value(), 1, "x", Value::array({}), true});
  call("ASORT", c);
  EXPECT_EQ(valueText(c), "{{}, \"x\", .T., 1, NIL}");

  // A clone keeps shared and circular parts so.
  Value inner = Value::array({1});
  Value outer = Value::array({inner, inner});
  outer.asArray()->items.push_back(outer);
  Value copy = call("ACLONE", outer);
  ArrayData* ca = copy.asArray();
  ASSERT_EQ(ca->items.size(), 3u);
  EXPECT_FALSE(ca->items[0].sameAs(inner));
  EXPECT_TRUE(ca->items[0].sameAs(ca->items[1]));
  EXPECT_TRUE(ca->items[2].sameAs(copy));
  outer.asArray()->items.clear();  // break the cycles
  ca->items.clear();
}

TEST(RuntimeFunctions, ArgumentErrorsCarryTheCallsArguments) {
  Value seen;
  Value old = setErrorBlock(block([&](Args& a) {
    seen = a[1];
    return Value("subst");
  }));
  EXPECT_EQ(call("YEAR", "x").asString(), "subst");
  EXPECT_EQ(send(seen, "SubCode").asInt(), 1112);
  EXPECT_EQ(send(seen, "Operation").asString(), "YEAR");
  EXPECT_EQ(valueText(send(seen, "Args")), "{\"x\"}");
  EXPECT_TRUE(send(seen, "CanSubstitute").asLogical());
  EXPECT_EQ(call("MOD", 5, 0).asString(), "subst");
  EXPECT_EQ(send(seen, "GenCode").asInt(), EG_ZERODIV);
  setErrorBlock(old);
}

TEST(RuntimeFunctions, ModKeepsTheDivisorsSign) {
  EXPECT_EQ(call("MOD", 7, 3).asDouble(), 1);
  EXPECT_EQ(call("MOD", -7, 3).asDouble(), 2);
  EXPECT_EQ(call("MOD", 7, -3).asDouble(), -2);
  EXPECT_EQ(call("MOD", -7, -3).asDouble(), -1);
}

// A value whose double lies just below its decimal text still shows it:
// 97523.01 is stored as 97523.009999999995.
TEST(RuntimeFunctions, StrRoundsAtTheLastDigitShown) {
  EXPECT_EQ(call("STR", 97523.01, 10, 2).asString(), "  97523.01");
  EXPECT_EQ(call("STR", 99999.01, 8, 2).asString(), "99999.01");
  EXPECT_EQ(call("STR", 9.999, 5, 2).asString(), "10.00");
}

// TONE lasts its duration in ticks of 1/18.2 s (the host's tone is silent)
// and no longer; a duration of 0 or less, or arguments of another kind,
// take no time at all.
TEST(RuntimeFunctions, ToneLastsItsDuration) {
  auto millisecondsOf = [](Value hz, Value ticks) {
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(call("TONE", hz, ticks).isNil());
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  };
  auto twoTicks = millisecondsOf(440, 2);
  EXPECT_GE(twoTicks, 100);   // 2 / 18.2 s is 110 ms
  EXPECT_LT(twoTicks, 2000);  // a loose bound: the machine may be busy
  EXPECT_LT(millisecondsOf(440, 0), 100);
  EXPECT_LT(millisecondsOf(440, -100000), 100);
  EXPECT_LT(millisecondsOf(440, "x"), 100);
  EXPECT_LT(millisecondsOf(Value(), 1000), 100);
  EXPECT_GE(millisecondsOf(0, 1), 50);  // a frequency that cannot sound is a pause
}
