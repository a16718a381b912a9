/*
 * Stores four bounds as language values and computes the inclusive width and height from them. The
 * class table exposes each bound as data, and the two sizes as inline methods that call the
 * members.
 */
#include "source/classes/rect.h"

#include "runtime/operators.h"

namespace xb {

XB_CLASS(TRect, HBObject) {
  c.data("nTop", &TRect::nTop)
      .data("nLeft", &TRect::nLeft)
      .data("nBottom", &TRect::nBottom)
      .data("nRight", &TRect::nRight)
      .method<&TRect::New>("New")
      .inlineMethod("nWidth", [](TRect& self, Args&) { return self.nWidth(); })
      .inlineMethod("nHeight", [](TRect& self, Args&) { return self.nHeight(); });
}

Value TRect::New(const Value& top, const Value& left, const Value& bottom, const Value& right) {
  nTop = top;
  nLeft = left;
  nBottom = bottom;
  nRight = right;
  return Value(this);
}

// The language's arithmetic, so fractional bounds keep their fractions.
Value TRect::nWidth() const { return opPlus(opMinus(nRight, nLeft), Value(1)); }
// The height is inclusive: a top of 10 and a bottom of 19 give 19 - 10 + 1 = 10 rows.
Value TRect::nHeight() const { return opPlus(opMinus(nBottom, nTop), Value(1)); }

}  // namespace xb
