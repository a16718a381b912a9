// The live-object count to compare a window's end against: taken after a
// collection, so that cycles earlier tests left (which the idle loop may
// free while this test runs) are not counted.
#pragma once
#include <cstdint>

#include "runtime/collect.h"
#include "runtime/object.h"

namespace xbtest {

inline int64_t liveObjects() {
  xb::collectGarbage();
  return xb::HBObject::liveCount();
}

}  // namespace xbtest
