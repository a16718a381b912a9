// Gradient fills: the band filler and GRADIENT, which paints it for the
// class code.
#include "native/gradient.h"

#include <cstdint>

#include "native/native.h"
#include "runtime/functions.h"

using namespace xb;

namespace xb::native {

// The band count is the extent capped at 100, and the band size is the extent divided by it. For
// example, an extent of 250 gives 100 bands of 2 pixels, and the last band stretches from start +
// 198 to the edge.
void FillGradient(HDC dc, int top, int left, int bottom, int right, COLORREF from, COLORREF to,
                  bool vertical) noexcept {
  // Coordinates are 16-bit values.
  top = static_cast<int16_t>(top);
  left = static_cast<int16_t>(left);
  bottom = static_cast<int16_t>(bottom);
  right = static_cast<int16_t>(right);
  const int start = vertical ? top : left;
  const int edge = vertical ? bottom : right;
  const int extent = edge - start;
  // An empty or reversed rectangle paints nothing.
  if (extent <= 0) return;
  const int bands = extent < 100 ? extent : 100;
  const int divisor = bands < 2 ? 1 : bands;
  const int bandSize = extent / divisor;

  // Red, green and blue in 8.8 fixed point.
  const int shifts[3] = {0, 8, 16};
  int value[3], step[3];
  for (int c = 0; c < 3; ++c) {
    const int a = static_cast<int>((from >> shifts[c]) & 0xFF);
    const int b = static_cast<int>((to >> shifts[c]) & 0xFF);
    value[c] = a * 256;
    // The colour step is in 8.8 fixed point. Going from 0 to 255 over 100 bands gives a step of
    // 652, so the last band reaches 64548 / 256 = 252, not 255.
    step[c] = (b - a) * 256 / divisor;
  }

  int pos = start;
  for (int i = 0; i < bands; ++i) {
    const int end = i == bands - 1 ? edge : pos + bandSize;
    // The end is widened by one because FillRect leaves out the right and bottom edges, while the
    // bounds here are inclusive.
    const RECT band = vertical ? RECT{left, pos, right, end + 1} : RECT{pos, top, end + 1, bottom};
    HBRUSH brush = CreateSolidBrush(RGB((value[0] / 256) & 0xFF, (value[1] / 256) & 0xFF, (value[2] / 256) & 0xFF));
    FillRect(dc, &band, brush);
    DeleteObject(brush);
    for (int c = 0; c < 3; ++c) value[c] += step[c];
    pos += bandSize;
  }
}

}  // namespace xb::native

// GRADIENT(hDC, aRect, nClrFrom, nClrTo, lVertical): aRect is {nTop, nLeft,
// nBottom, nRight}.
XB_FUNC(GRADIENT) {
  const ArrayData* rect = args[2].asArray();
  // A non-array, or one with fewer than 4 items, paints nothing.
  if (!rect || rect->items.size() < 4) return Value();
  auto at = [rect](size_t i) { return static_cast<int>(rect->items[i].asInt()); };
  native::FillGradient(native::handleArg<HDC>(args, 1), at(0), at(1), at(2), at(3),
                       static_cast<COLORREF>(args.ni(3)), static_cast<COLORREF>(args.ni(4)), args.lg(5));
  return Value();
}
