/*
 * Tests the memory-variable runtime: a PUBLIC starts as logical false and is found in any letter
 * case, a PRIVATE under a PrivateScope hides the earlier variable of its name until the scope
 * ends, release sets the visible variable to nil, and the listing reports each variable's scope
 * and visibility.
 */
#include <gtest/gtest.h>

#include "runtime/memvar.h"

using namespace xb;

namespace {
struct Memvars : ::testing::Test {
  // Clearing before and after each test keeps variables declared by one test from showing up in
  // the next.
  void SetUp() override { memvarClearAll(); }
  void TearDown() override { memvarClearAll(); }
};
}  // namespace

TEST_F(Memvars, PublicStartsFalseAndIsFoundInAnyCase) {
  EXPECT_EQ(memvarFind("oIDE"), nullptr);
  Value& v = memvarPublic("oIDE");
  EXPECT_TRUE(v.isLogical());
  EXPECT_FALSE(v.asLogical());
  v = 5;
  ASSERT_NE(memvarFind("oide"), nullptr);
  EXPECT_EQ(memvarFind("OIDE")->asInt(), 5);
  // Declaring it again leaves it as it is.
  EXPECT_EQ(memvarPublic("Oide").asInt(), 5);
}

TEST_F(Memvars, PrivateHidesAndScopeRestores) {
  memvarPublic("x") = "public";
  {
    PrivateScope outer;
    Value& p = memvarPrivate("X");
    EXPECT_TRUE(p.isNil());
    p = "outer";
    {
      PrivateScope inner;
      memvarPrivate("x") = "inner";
      memvarPrivate("y") = 1;
      EXPECT_EQ(memvarFind("x")->asString(), "inner");
      // PUBLIC of a visible name changes nothing.
      EXPECT_EQ(memvarPublic("x").asString(), "inner");
    }
    // Leaving the inner scope drops its privates, so the outer private is visible again rather
    // than the public, and y no longer exists.
    EXPECT_EQ(memvarFind("x")->asString(), "outer");
    EXPECT_EQ(memvarFind("y"), nullptr);
    // Declared again in the same scope: the same variable, reset to nil.
    Value& again = memvarPrivate("x");
    EXPECT_EQ(&again, &p);
    EXPECT_TRUE(again.isNil());
  }
  EXPECT_EQ(memvarFind("x")->asString(), "public");
}

TEST_F(Memvars, ReleaseClearsTheVisibleVariable) {
  memvarPublic("GETLIST") = Value::array({1});
  EXPECT_TRUE(memvarRelease("getlist"));
  ASSERT_NE(memvarFind("GETLIST"), nullptr);
  EXPECT_TRUE(memvarFind("GETLIST")->isNil());
  EXPECT_FALSE(memvarRelease("nothing"));
}

TEST_F(Memvars, ListShowsPublicsThenPrivatesWithVisibility) {
  memvarPublic("a") = 1;
  PrivateScope s;
  memvarPrivate("b") = 2;
  memvarPrivate("A") = 3;
  // Publics come first, then privates in declaration order, with names upper-cased; the public A
  // is listed but not visible, because the private A hides it.
  auto list = memvarList();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].name, "A");
  EXPECT_EQ(list[0].scope, MemvarScope::Public);
  EXPECT_FALSE(list[0].visible);
  EXPECT_EQ(list[1].name, "B");
  EXPECT_EQ(list[2].name, "A");
  EXPECT_EQ(list[2].scope, MemvarScope::Private);
  EXPECT_TRUE(list[2].visible);
  EXPECT_EQ(list[2].value->asInt(), 3);
}
