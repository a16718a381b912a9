// The cycle collector's pause: a heap of 1,000,000 live arrays and objects,
// 100,000 of them in cycles that nothing else holds, collected at once; then
// the same heap without garbage. Then a batch loop that makes and drops a
// million cycles and never asks for a run: the runs that making containers
// starts keep the heap flat; the longest step of the loop is their pause.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "runtime/collect.h"
#include "runtime/object.h"

using namespace xb;

namespace {
class TLink : public HBObject {
  XB_OBJECT(TLink)
public:
  Value nValue{0}, oNext, xCargo;
};
}  // namespace

XB_CLASS(TLink, HBObject) { c.data("nValue", &TLink::nValue).data("oNext", &TLink::oNext).data("xCargo", &TLink::xCargo); }

namespace {
constexpr int kLive = 900'000;
constexpr int kInCycles = 100'000;

double msOf(CollectResult& r) {
  auto t0 = std::chrono::steady_clock::now();
  r = collectGarbage();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}
}  // namespace

int main() {
  // What lives: rows of ten, an array holding an object holding an array...,
  // all reached from one root array.
  Value root = Value::array(0);
  for (int i = 0; i < kLive / 10; ++i) {
    Value row = Value::array(2);
    Value at = row;
    for (int j = 1; j < 10; ++j) {
      Value next = j % 2 ? Value(make<TLink>()) : Value::array(1);
      if (TLink* l = as<TLink>(at)) l->oNext = next; else at.asArray()->items[0] = next;
      at = next;
    }
    root.asArray()->items.push_back(row);
  }
  // The garbage: pairs of an array and an object holding each other.
  for (int i = 0; i < kInCycles / 2; ++i) {
    Ref<TLink> o = make<TLink>();
    Value a = Value::array({Value(o), Value("cargo")});
    o->xCargo = a;
  }
  const size_t before = liveContainers();
  CollectResult r;
  const double pause = msOf(r);
  CollectResult again;
  const double pauseClean = msOf(again);
  std::printf("heap of %zu live arrays and objects, %d of them in cycles\n", before, kInCycles);
  std::printf("  collection        %8.1f ms, %zu freed, %zu left\n", pause, r.freed, liveContainers());
  std::printf("  again, no garbage %8.1f ms, %zu examined\n", pauseClean, again.examined);

  root = Value();
  collectGarbage();
  size_t peak = 0;
  double longest = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 1'000'000; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    Ref<TLink> o = make<TLink>();
    Value a = Value::array({Value(o), Value("cargo")});
    o->xCargo = a;
    longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    peak = std::max(peak, liveContainers());
  }
  const double total = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("a million cycles made and dropped, no run asked for\n");
  std::printf("  %8.1f ms in all, longest step %6.1f ms, at most %zu live containers\n", total, longest, peak);
  return 0;
}
