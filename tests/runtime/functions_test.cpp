// Runtime functions in cases the reference data does not reach.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "runtime/block.h"
#include "runtime/error.h"
#include "runtime/functions.h"
#include "runtime/macro.h"
#include "runtime/object.h"
#include "runtime/set.h"
#include "runtime/valuetext.h"

using namespace xb;

TEST(RuntimeFunctions, SetCenturyRewritesTheDateFormat) {
  setResetAll();
  EXPECT_FALSE(call("__SETCENTURY", true).asLogical());
  EXPECT_EQ(setDateFormat(), "MM/DD/YYYY");  // in upper case, as the reference rewrites it
  Value d = call("STOD", "20240229");
  EXPECT_EQ(call("DTOC", d).asString(), "02/29/2024");
  EXPECT_EQ(call("TRANSFORM", d, "@E").asString(), "29/02/2024");
  EXPECT_TRUE(call("__SETCENTURY", "OFF").asLogical());
  EXPECT_EQ(setDateFormat(), "MM/DD/YY");
  setPut(SET_EPOCH, 1950);
  EXPECT_EQ(valueText(call("CTOD", "01/01/49")), "D:20490101");
  EXPECT_EQ(valueText(call("CTOD", "01/01/50")), "D:19500101");
  setResetAll();
}

TEST(RuntimeFunctions, TheTableKeepsOneEntryPerNameInAnyCase) {
  FunctionTable& t = FunctionTable::instance();
  const size_t before = t.all().size();
  t.add("tblOnce", [](Args&) -> Value { return Value("first"); });
  const FunctionEntry* e = t.find("TBLONCE");
  ASSERT_NE(e, nullptr);
  t.add("TBLonce", [](Args&) -> Value { return Value("second"); }, FnKind::User);
  EXPECT_EQ(t.find("tblonce"), e);  // replaced where it stands: compiled calls keep it
  EXPECT_EQ(e->name, "TBLONCE");
  EXPECT_EQ(e->kind, FnKind::User);
  EXPECT_EQ(call("TblOnce").asString(), "second");
  std::vector<const FunctionEntry*> all = t.all();
  EXPECT_EQ(all.size(), before + 1);
  EXPECT_EQ(all.back(), e);  // in the order of registration
  EXPECT_EQ(t.find("TBLONC"), nullptr);
  EXPECT_EQ(t.find("TBLONCEX"), nullptr);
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

// A block that evaluates itself, directly, as a message or through a
// function, stops at the evaluation limit with BASE/1300 instead of
// overflowing the stack; the error block can handle it with room to run,
// and the depth is back to nothing afterwards.
TEST(RuntimeFunctions, EndlessRecursionRaisesTheLimitError) {
  Value seen;
  Value old = setErrorBlock(block([&](Args& a) -> Value {
    seen = a[1];
    call("UPPER", "the handler may call functions");
    doBreak(a[1]);
  }));
  for (const char* expr : {"(b := {|| Eval(b)}, Eval(b))", "(b := {|| b:eval()}, b:eval())",
                           "(b := {|| AEval({1}, b)}, Eval(b))"}) {
    seen = Value();
    Value r = sequence([&] { return macroEval(expr); }, [](const Value& v) { return v; });
    ASSERT_TRUE(seen.isObject()) << expr;
    EXPECT_EQ(send(seen, "GenCode").asInt(), EG_LIMIT) << expr;
    EXPECT_EQ(send(seen, "SubCode").asInt(), 1300) << expr;
    EXPECT_EQ(send(seen, "Description").asString(), "Limit exceeded") << expr;
    EXPECT_TRUE(r.sameAs(seen)) << expr;
    EXPECT_EQ(evalDepth(), 0u) << expr;
  }
  // A handler that returns lets the refused call answer nil; the callers
  // then finish.
  setErrorBlock(block([](Args&) -> Value { return Value(); }));
  EXPECT_TRUE(macroEval("(b := {|| Eval(b)}, Eval(b))").isNil());
  EXPECT_EQ(evalDepth(), 0u);
  // A handler that recurses itself is ended with a BREAK.
  setErrorBlock(macroEval("{|e| Eval(b)}"));
  Value r = sequence([&] { return macroEval("Eval(b)"); }, [](const Value&) { return Value("broken"); });
  EXPECT_EQ(r.asString(), "broken");
  EXPECT_EQ(evalDepth(), 0u);
  setErrorBlock(old);
  macroEval("b := NIL");
}

// Strings longer than the limit are refused before anything is allocated.
TEST(RuntimeFunctions, StringsTooLongRaiseStringOverflow) {
  std::vector<std::string> ops;
  Value old = setErrorBlock(block([&](Args& a) -> Value {
    EXPECT_EQ(send(a[1], "GenCode").asInt(), EG_STROVERFLOW);
    EXPECT_EQ(send(a[1], "SubCode").asInt(), 1209);
    EXPECT_EQ(send(a[1], "Description").asString(), "String overflow");
    ops.push_back(send(a[1], "Operation").asString());
    return Value("subst");
  }));
  EXPECT_EQ(macroEval("Replicate('x', 3000000000)").asString(), "subst");
  EXPECT_EQ(macroEval("Replicate('abc', 1000000000)").asString(), "subst");
  EXPECT_EQ(macroEval("Space(2147483648)").asString(), "subst");
  EXPECT_EQ(macroEval("PadL('a', 3000000000)").asString(), "subst");
  EXPECT_EQ(macroEval("MemoLine('abc', 3000000000)").asString(), "subst");
  EXPECT_EQ(macroEval("Len(Replicate('ab', 3))").asInt(), 6);
  setErrorBlock(old);
  EXPECT_EQ(ops, (std::vector<std::string>{"REPLICATE", "REPLICATE", "SPACE", "PADL", "MEMOLINE"}));
}

// Arrays too large to make are refused with a bound error (ARRAY, its
// nested arrays counted) or an argument error (ASIZE), not left to fail in
// memory; large ones within the limit are made.
TEST(RuntimeFunctions, ArraysTooLargeAreRefused) {
  std::vector<std::pair<std::string, int64_t>> seen;
  Value old = setErrorBlock(block([&](Args& a) -> Value {
    seen.emplace_back(send(a[1], "Operation").asString(), send(a[1], "SubCode").asInt());
    return Value("subst");
  }));
  for (const char* e : {"Array(8888888888888484)", "Array(100000, 100000)", "Array(4096, 4096, 2)",
                        "ASize({}, 3000000000)"})
    EXPECT_EQ(macroEval(e).asString(), "subst") << e;
  EXPECT_EQ(macroEval("Len(Array(100000))").asInt(), 100000);
  EXPECT_EQ(macroEval("Len(ASize({}, 100000))").asInt(), 100000);
  EXPECT_EQ(macroEval("Len(Array(3, 0, 5000000000)[2])").asInt(), 0);
  setErrorBlock(old);
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, int64_t>>{
                      {"ARRAY", 1131}, {"ARRAY", 1131}, {"ARRAY", 1131}, {"ASIZE", 2023}}));
}
