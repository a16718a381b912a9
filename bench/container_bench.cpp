// Measures making and freeing the runtime's containers (arrays, objects,
// blocks), one at a time and a million held at once, and prints the cost
// of each.
#include <chrono>
#include <cstdio>
#include <vector>

#include "runtime/block.h"
#include "runtime/object.h"

using namespace xb;

namespace {
// An object with two data slots, made and freed by the timed loops below.
class TItem : public HBObject {
  XB_OBJECT(TItem)
public:
  Value nValue{0}, oNext;
};
}  // namespace

XB_CLASS(TItem, HBObject) { c.data("nValue", &TItem::nValue).data("oNext", &TItem::oNext); }

namespace {
constexpr int kOne = 10'000'000;
constexpr int kHeld = 1'000'000;

// Average nanoseconds per call of f over n calls, the loop's own cost included: 10,000,000 calls
// in 2 s give 200 ns.
template <class F>
double nsEach(int n, F f) {
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i) f(i);
  auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(t1 - t0).count() / n;
}
}  // namespace

int main() {
  Value sink;
  // Each assignment to sink releases the value made the round before, so every round's time covers
  // one make and one free.
  double array = nsEach(kOne, [&](int) { Value a = Value::array(4); sink = a; });
  double object = nsEach(kOne, [&](int) { sink = Value(make<TItem>()); });
  double blk = nsEach(kOne, [&](int i) { sink = block([i](Args&) { return Value(i); }); });
  // The last value made is released here, before the held run starts.
  sink = Value();

  std::vector<Value> held;
  // Reserving first keeps push_back from reallocating during the timed loop.
  held.reserve(kHeld);
  // Odd i gives an array of 2 and even i an object, half of each.
  double made = nsEach(kHeld, [&](int i) { held.push_back(i % 2 ? Value::array(2) : Value(make<TItem>())); });
  auto t0 = std::chrono::steady_clock::now();
  // Clearing destroys all kHeld values at once; the time is shared out per value.
  held.clear();
  double freed = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / kHeld;

  std::printf("made and freed one at a time, %d each\n", kOne);
  std::printf("  array of 4          %7.2f ns\n", array);
  std::printf("  object              %7.2f ns\n", object);
  std::printf("  block               %7.2f ns\n", blk);
  std::printf("%d arrays and objects held, then freed\n", kHeld);
  std::printf("  make                %7.2f ns each\n", made);
  std::printf("  free                %7.2f ns each\n", freed);
  return 0;
}
