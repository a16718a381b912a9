// The live-object count to compare a window's end against: taken after a
// collection, so that cycles earlier tests left (which the idle loop may
// free while this test runs) are not counted.
#pragma once
#include <cstdint>
#include <functional>

#include <gtest/gtest.h>

#include "runtime/collect.h"
#include "runtime/functions.h"
#include "runtime/object.h"

namespace xbtest {

inline int64_t liveObjects() {
  xb::collectGarbage();
  return xb::HBObject::liveCount();
}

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
