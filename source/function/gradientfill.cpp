// GRADIENTFILL: a rectangle painted as consecutive gradients, each segment
// a fraction of the whole extent measured from where the previous one
// ended. Bars, bitmap buttons and the 2007-look painters describe their
// backgrounds this way.
#include "source/function/gradientfill.h"

#include <algorithm>
#include <vector>

#include "runtime/functions.h"
#include "native/gradient.h"

namespace xb {

// GRADIENTFILL(hDC, nTop, nLeft, nBottom, nRight, aGrad, lVertical = .T.)
// with aGrad = {{nFraction, nClrFrom, nClrTo}, ...}.
XB_FUNC(GRADIENTFILL) {
  const ArrayData* grad = args[6].asArray();
  if (!grad || grad->items.empty()) return Value();
  const bool vertical = args.isNil(7) || args.lg(7);
  const double top = args.nd(2), left = args.nd(3), bottom = args.nd(4), right = args.nd(5);
  const double first = vertical ? top : left;
  const double last = vertical ? bottom : right;
  const double extent = last - first + 1;

  double from = first;
  const std::vector<Value> segments = grad->items;  // a block may hand out a shared array
  for (size_t i = 0; i < segments.size() && from <= last; ++i) {
    const ArrayData* seg = segments[i].asArray();
    const auto part = [seg](size_t k) { return seg && seg->items.size() > k ? seg->items[k] : Value(); };
    const double to = i + 1 == segments.size() ? last : std::min(last, from + extent * part(0).asDouble() - 1);
    const Value rect = vertical ? Value::array({Value(from), Value(left), Value(to), Value(right)})
                                : Value::array({Value(top), Value(from), Value(bottom), Value(to)});
    fn::GRADIENT(args[1], rect, part(1), part(2), vertical);
    from = to + 1;
  }
  return Value();
}

}  // namespace xb
