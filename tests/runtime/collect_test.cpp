#include <gtest/gtest.h>

#include <vector>

#include "runtime/block.h"
#include "runtime/collect.h"
#include "runtime/functions.h"
#include "runtime/macro.h"
#include "runtime/memvar.h"
#include "runtime/object.h"

using namespace xb;

namespace {
// A node of object cycles; its destructor notes what it still held.
class TGcNode : public HBObject {
  XB_OBJECT(TGcNode)
public:
  Value oNext, xCargo;
  static Value aShared;
  static int endedHolding;
  static std::vector<Value> cargoAtEnd;
  ~TGcNode() override {
    if (!oNext.isNil()) ++endedHolding;
    if (!xCargo.isNil()) cargoAtEnd.push_back(xCargo);
  }
};
Value TGcNode::aShared;
int TGcNode::endedHolding = 0;
std::vector<Value> TGcNode::cargoAtEnd;

XB_CLASS(TGcNode, HBObject) {
  c.data("oNext", &TGcNode::oNext).data("xCargo", &TGcNode::xCargo).data("Cargo", &TGcNode::xCargo);
  c.classdata("aShared", &TGcNode::aShared);
}

// An object whose DATA are containers made with it: a run that starts
// while the later ones are made finds it half made.
class TGcBuilt : public HBObject {
  XB_OBJECT(TGcBuilt)
public:
  Value aFirst = Value::array(1), oSelf, aLast = Value::array(2);
};

XB_CLASS(TGcBuilt, HBObject) {
  c.data("aFirst", &TGcBuilt::aFirst).data("oSelf", &TGcBuilt::oSelf).data("aLast", &TGcBuilt::aLast);
}

Value node() { return Value(make<TGcNode>()); }
TGcNode& asNode(const Value& v) { return *as<TGcNode>(v); }

class Collect : public ::testing::Test {
protected:
  void SetUp() override {
    collectGarbage();
    containers = liveContainers();
    objects = HBObject::liveCount();
    TGcNode::endedHolding = 0;
    TGcNode::cargoAtEnd.clear();
  }
  void expectBack() const {
    EXPECT_EQ(liveContainers(), containers);
    EXPECT_EQ(HBObject::liveCount(), objects);
  }
  size_t containers = 0;
  int64_t objects = 0;
};

TEST_F(Collect, CyclesOfEveryKindAreFreed) {
  Value live = Value::array({Value("live")});
  {
    Value self = Value::array(1);  // a := {nil}; a[1] := a
    self.asArray()->items[0] = self;

    Value a = node(), b = node();  // two objects holding each other
    asNode(a).oNext = b;
    asNode(b).oNext = a;
    asNode(b).xCargo = Value::array({live, Value(7)});

    Value holder = node();  // a block that holds itself, through an object
    asNode(holder).xCargo = block(holding(holder), [](Args&, const Value& h) { return h; });
    EXPECT_TRUE(eval(asNode(holder).xCargo).sameAs(holder));

    Value bag = Value::array(1);  // a block stored in the array it holds
    bag.asArray()->items[0] = block(holding(bag), [](Args&, Value&) {});
  }
  EXPECT_GT(liveContainers(), containers);
  CollectResult r = collectGarbage();
  EXPECT_EQ(r.freed, 8u);
  // Garbage lets go of the garbage it holds before any destructor runs;
  // what lives stays in place for the destructor.
  EXPECT_EQ(TGcNode::endedHolding, 0);
  EXPECT_TRUE(TGcNode::cargoAtEnd.empty());
  EXPECT_EQ(live.asArray()->items.size(), 1u);
  TGcNode::cargoAtEnd.clear();
  {
    Value c = node();
    asNode(c).oNext = c;
    asNode(c).xCargo = live;
  }
  collectGarbage();
  ASSERT_EQ(TGcNode::cargoAtEnd.size(), 1u);
  EXPECT_TRUE(TGcNode::cargoAtEnd[0].sameAs(live));
  TGcNode::cargoAtEnd.clear();
  live = Value();
  expectBack();
}

TEST_F(Collect, WhatIsHeldFromOutsideLivesWithAllItReaches) {
  Value outside = Value::array(1);
  {
    Value a = node(), b = node();
    asNode(a).oNext = b;
    asNode(b).oNext = a;
    asNode(b).xCargo = Value::array({Value("kept"), a});
    outside.asArray()->items[0] = b;
  }
  // Held by a C++ variable, by a PUBLIC, by class data and by a lambda
  // the collector cannot look into.
  Value publicCycle = Value::array(1);
  publicCycle.asArray()->items[0] = publicCycle;
  memvarPublic("gcKept") = publicCycle;
  publicCycle = Value();
  Value classCycle = node();
  asNode(classCycle).oNext = classCycle;
  TGcNode::aShared = Value::array({classCycle});
  classCycle = Value();
  Value hidden = node();
  asNode(hidden).oNext = hidden;
  Value opaque = block([hidden](Args&) { return hidden; });
  hidden = Value();

  EXPECT_EQ(collectGarbage().freed, 0u);
  const Value& b = outside.asArray()->items[0];
  const Value& a = asNode(b).oNext;
  EXPECT_TRUE(asNode(a).oNext.sameAs(b));
  EXPECT_EQ(asNode(b).xCargo.asArray()->items[0].asString(), "kept");
  EXPECT_TRUE(memvarFind("gcKept")->asArray()->items[0].sameAs(*memvarFind("gcKept")));
  EXPECT_TRUE(asNode(TGcNode::aShared.asArray()->items[0]).oNext.isObject());
  EXPECT_TRUE(asNode(eval(opaque)).oNext.sameAs(eval(opaque)));

  // Let go of them all: each is garbage now, but the one the lambda holds.
  outside = Value();
  memvarRelease("gcKept");
  TGcNode::aShared = Value();
  EXPECT_EQ(collectGarbage().freed, 5u);
  opaque = Value();
  collectGarbage();
  expectBack();
}

TEST_F(Collect, ALongChainInACycleNeedsNoDeepStack) {
  {
    Value first = Value::array(1);
    Value last = first;
    for (int i = 0; i < 200000; ++i) {
      Value next = node();
      last.asArray()->items[0] = next;
      last = Value::array(1);
      asNode(next).oNext = last;
    }
    last.asArray()->items[0] = first;
  }
  EXPECT_EQ(collectGarbage().freed, 400001u);
  expectBack();
}

TEST_F(Collect, RunsWhenTheHeapHasGrownAndOnHbGcAll) {
  std::vector<Value> keep;
  for (size_t i = 0; i < containers + 10; ++i) keep.push_back(Value::array(0));
  collectGarbage();  // leaves `containers + 10` or more
  auto cycle = [] {
    Value a = Value::array(1);
    a.asArray()->items[0] = a;
  };
  cycle();
  EXPECT_FALSE(collectWhenGrown()) << "the heap has not doubled";
  EXPECT_EQ(liveContainers(), containers + keep.size() + 1);
  while (liveContainers() < kCollectGrowth * (containers + keep.size())) cycle();
  EXPECT_TRUE(collectWhenGrown());
  EXPECT_EQ(liveContainers(), containers + keep.size());

  // HB_GCALL() runs when there are more containers than the last run left,
  // .T. always.
  cycle();
  call("HB_GCALL");
  EXPECT_EQ(liveContainers(), containers + keep.size());
  Value a = Value::array(1), b = Value::array(1);
  collectGarbage();
  a.asArray()->items[0] = b;  // a cycle made of what was there
  b.asArray()->items[0] = a;
  a = b = Value();
  call("HB_GCALL");
  EXPECT_EQ(liveContainers(), containers + keep.size() + 2) << "no more containers than the last run left";
  call("HB_GCALL", true);
  EXPECT_EQ(liveContainers(), containers + keep.size());
}

// A program that never waits for messages nor asks for a run: making
// containers runs the collector as the heap grows, also while an object is
// still being made, and the heap stays flat.
TEST_F(Collect, RunsAsContainersAreMadeWithoutBeingAsked) {
  for (size_t i = 0; i < kCollectFloor; ++i) {
    Ref<TGcBuilt> o = make<TGcBuilt>();
    o->oSelf = Value(o);
    o->aFirst.asArray()->items[0] = o->aLast;
  }
  EXPECT_LT(liveContainers(), kCollectFloor + kCollectGrowth * containers + 3);
  collectGarbage();
  expectBack();
}

TEST_F(Collect, MacroCyclesAreCollected) {
  memvarPublic("gcA");
  macroEval("(gcA := {1, nil}, gcA[2] := gcA, AAdd(gcA[2], {|| gcA}))");
  memvarRelease("gcA");
  EXPECT_GT(liveContainers(), containers);
  collectGarbage();
  expectBack();
}

}  // namespace
