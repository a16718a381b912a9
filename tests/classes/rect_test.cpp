// The rectangle object: its bounds are inclusive.
#include <gtest/gtest.h>

#include "runtime/functions.h"
#include "runtime/object.h"

using namespace xb;

// Each case gives top, left, bottom and right to New in that order, with width as right minus left
// plus one and height as bottom minus top plus one: 19-0+1 is 20, 9-10+1 is 0, and 10.25-0+1 is
// 11.25.
TEST(Rect, WidthAndHeightCountBothBounds) {
  struct Case {
    Value top, left, bottom, right;
    double width, height;
  };
  const Case cases[] = {
      {0, 0, 9, 19, 20, 10},
      {5, 6, 14, 25, 20, 10},
      {10, 10, 9, 9, 0, 0},          // an empty rectangle
      {0.5, 0, 10, 10.25, 11.25, 10.5},  // fractions are kept
  };
  for (const Case& c : cases) {
    Value r = send(call("TRECT"), "New", c.top, c.left, c.bottom, c.right);
    EXPECT_EQ(send(r, "nTop").asDouble(), c.top.asDouble());
    EXPECT_EQ(send(r, "nRight").asDouble(), c.right.asDouble());
    EXPECT_DOUBLE_EQ(send(r, "nWidth").asDouble(), c.width);
    EXPECT_DOUBLE_EQ(send(r, "nHeight").asDouble(), c.height);
  }
}
