// The live-object count to compare a window's end against: taken once the
// thread's queued messages have run and a collection has been made, so
// that what earlier tests left (a window whose close is still queued,
// cycles the idle loop may free) is gone before it is counted, whatever
// the order the tests run in. Every test of a program that includes this
// header starts so settled.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>

#include <gtest/gtest.h>

#include "runtime/collect.h"
#include "runtime/functions.h"
#include "runtime/object.h"
#include "tests/support/pump.h"

namespace xbtest {

// Runs what the thread has queued (a close posted by an earlier End, the
// messages a destroyed window's end posts) and collects the garbage.
inline void settleObjects() {
  pumpFor(std::chrono::milliseconds(0));
  xb::collectGarbage();
}

inline int64_t liveObjects() {
  settleObjects();
  return xb::HBObject::liveCount();
}

// Settles before each test, so a count a test takes directly sees none of
// the previous test's leftovers go while it runs.
class SettleBeforeEachTest : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { settleObjects(); }
};

inline const bool kSettlesBeforeEachTest = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new SettleBeforeEachTest);
  return true;
}();

// Runs `once` (which opens and closes a window) twice: the first run may
// leave what stays for good (cached fonts, brushes); the second leaves
// `cycle`, which holds itself, and HB_GCALL(.T.) frees all of it.
inline void expectGoesWithTheGarbage(const std::function<void()>& once, const char* cycle) {
  once();
  const int64_t before = liveObjects();
  once();
  EXPECT_GT(xb::HBObject::liveCount(), before) << cycle << " is a cycle";
  xb::call("HB_GCALL", true);
  EXPECT_EQ(xb::HBObject::liveCount(), before) << cycle << " is left";
}

}  // namespace xbtest
