#include <gtest/gtest.h>

#include "runtime/callstack.h"
#include "runtime/functions.h"
#include "runtime/value.h"
#include "runtime/valuetext.h"

using namespace xb;

TEST(Values, SameAsIsExactForLargeIntegers) {
  int64_t big = (int64_t{1} << 53) + 1;  // not representable as a double
  EXPECT_FALSE(Value(big).sameAs(Value(big - 1)));
  EXPECT_TRUE(Value(big).sameAs(Value(big)));
  EXPECT_FALSE(Value(big).sameAs(Value(static_cast<double>(big))));
  EXPECT_TRUE(Value(int64_t{1} << 53).sameAs(Value(static_cast<double>(int64_t{1} << 53))));
  EXPECT_TRUE(Value(3).sameAs(Value(3.0)));
  EXPECT_FALSE(Value(3).sameAs(Value(3.5)));
  EXPECT_FALSE(Value(INT64_MAX).sameAs(Value(9223372036854775808.0)));
  EXPECT_EQ(Value(big).asInt(), big);
  EXPECT_EQ(Value(big).numKind(), NumKind::Long);
  // Arrays compare by identity.
  Value a = Value::array({1}), b = Value::array({1});
  EXPECT_TRUE(a.sameAs(a));
  EXPECT_FALSE(a.sameAs(b));
}

namespace {
XB_FUNC(TEST_SPLIT) {
  args.out(1, "head");
  args.out(2, 2);
  return args.count();
}
XB_FUNC(TEST_FORWARD) {
  Args rest = args.from(2);
  return callArgs(args.cs(1), rest);
}
// The procedure it runs in, as PROCNAME(0) would answer inside it.
XB_FUNC(TEST_WHERE) { return Value(procName(0)); }
}  // namespace

XB_FUNC_DECL(TEST_SPLIT)
XB_FUNC_DECL(TEST_WHERE)

TEST(Values, ByReferenceArgumentsFromCpp) {
  Value a, b = 1;
  EXPECT_EQ(call("TEST_SPLIT", byRef(a), b).asInt(), 2);
  EXPECT_EQ(a.asString(), "head");
  EXPECT_EQ(b.asInt(), 1);  // by value
  // Forwarded arguments stay by reference.
  Value c;
  call("TEST_FORWARD", "TEST_SPLIT", byRef(c));
  EXPECT_EQ(c.asString(), "head");
}

// C++ calls a registered function directly by its C++ name, with the same
// arguments, by-reference results and call frame as a call by name.
TEST(Values, DirectCallsOfFunctionsMatchCallsByName) {
  Value a, b = 1;
  EXPECT_EQ(fn::TEST_SPLIT(byRef(a), b).asInt(), 2);
  EXPECT_EQ(a.asString(), "head");
  EXPECT_EQ(b.asInt(), 1);
  EXPECT_EQ(fn::TEST_WHERE().asString(), "TEST_WHERE");
  EXPECT_EQ(call("TEST_WHERE").asString(), "TEST_WHERE");
}

// An array nested 300,000 deep is freed without running out of stack.
TEST(Values, ADeeplyNestedArrayIsFreedWithoutRecursion) {
  Value a = Value::array(size_t{0});
  for (int i = 0; i < 300000; ++i) a = Value::array({a, Value("x")});
  EXPECT_EQ(a.asArray()->items.size(), 2u);
  a = Value();  // the old code recursed once per level here
  EXPECT_TRUE(a.isNil());
}

// An array that contains itself shows as the marker where it recurs; one
// nested too deep shows it at the limit, and rendering ends.
TEST(Values, TextOfASelfContainingArrayEnds) {
  Value a = Value::array({1});
  a.asArray()->items.push_back(a);
  Value b = Value::array({a, a});  // shared, not circular: shown twice
  EXPECT_EQ(valueText(a), "{1, {...}}");
  EXPECT_EQ(valueText(b), "{{1, {...}}, {1, {...}}}");
  a.asArray()->items.clear();  // breaks the cycle, which reference counting keeps alive
  Value deep = Value::array(size_t{0});
  for (int i = 0; i < 100000; ++i) deep = Value::array({deep});
  std::string text = valueText(deep);
  EXPECT_EQ(text, std::string(256, '{') + kArrayMarker + std::string(256, '}'));
}
