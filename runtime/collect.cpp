#include "runtime/collect.h"

#include <algorithm>
#include <vector>

#include "runtime/functions.h"

namespace xb {

namespace detail {
ContainerLinks g_containers{&g_containers, &g_containers};
size_t g_liveContainers = 0;
size_t g_collectAt = kCollectFloor;
}  // namespace detail

namespace {
using detail::g_containers;
using detail::g_liveContainers;
size_t g_leftByLastRun = 0;
bool g_running = false;
}  // namespace

class Collector {
public:
  static CollectResult run();

private:
  // Calls f with each live container, newest first.
  template <class F>
  static void forEach(F f) {
    for (ContainerLinks* l = g_containers.ringNext; l != &g_containers; l = l->ringNext)
      f(static_cast<Collectable*>(l));
  }

  // Counts a reference from another container.
  struct CountInside final : HeldVisitor {
    void held(Collectable& c) override { ++c.spare_; }
  };
  // Marks what a live container reaches and queues it for its own visit.
  struct Reach final : HeldVisitor {
    std::vector<Collectable*>& pending;
    explicit Reach(std::vector<Collectable*>& p) : pending(p) {}
    void held(Collectable& c) override {
      if (c.isGarbage()) {
        c.spare_ = Collectable::kReached;
        pending.push_back(&c);
      }
    }
  };
};

CollectResult Collector::run() {
  CollectResult result;
  if (g_running) return result;
  struct Running {
    Running() { g_running = true; }
    ~Running() { g_running = false; }
  } running;
  result.examined = g_liveContainers;

  // A container with no count at all (one on the C++ stack, one being made
  // or being ended) lives, and is not looked into: what it holds counts as
  // held from outside.
  CountInside count;
  forEach([&](Collectable* c) {
    c->spare_ &= Collectable::kInside;
    if (c->refCount() > 0) c->forEachHeld(count);
  });

  // Held from outside: more references than the containers hold, or no
  // count at all.
  std::vector<Collectable*> pending;
  forEach([&](Collectable* c) {
    const int64_t inside = c->spare_ & Collectable::kInside;
    c->spare_ = 0;
    if (c->refCount() > inside || c->refCount() == 0) {
      c->spare_ = Collectable::kReached;
      pending.push_back(c);
    }
  });
  Reach reach(pending);
  while (!pending.empty()) {
    Collectable* c = pending.back();
    pending.pop_back();
    if (c->refCount() > 0) c->forEachHeld(reach);
  }

  std::vector<Ref<Collectable>> garbage;
  forEach([&](Collectable* c) {
    if (c->isGarbage()) garbage.emplace_back(c);
  });
  // Every garbage container is kept by `garbage` while they all let go of
  // one another; they are freed when it goes.
  for (const Ref<Collectable>& c : garbage) c->dropGarbage();
  result.freed = garbage.size();
  for (const Ref<Collectable>& c : garbage) c->spare_ = Collectable::kReached;
  garbage.clear();

  g_leftByLastRun = g_liveContainers;
  detail::g_collectAt = std::max(kCollectFloor, kCollectGrowth * g_leftByLastRun);
  return result;
}

CollectResult collectGarbage() { return Collector::run(); }

void detail::collectOnGrowth() noexcept {
  if (g_running) return;
  try {
    Collector::run();
  } catch (...) {
    // No memory for the run's lists: the garbage waits for the next one.
    detail::g_collectAt = kCollectGrowth * g_liveContainers;
  }
}

bool collectWhenGrown() {
  if (g_running || g_liveContainers <= g_leftByLastRun || g_liveContainers < kCollectGrowth * g_leftByLastRun)
    return false;
  Collector::run();
  return true;
}

size_t liveContainers() noexcept { return g_liveContainers; }

// HB_GCALL([lForce]): collects the garbage when there are more containers
// than the last run left; .T. collects in any case.
XB_FUNC(HB_GCALL) {
  if (args[1].asLogical() || g_liveContainers > g_leftByLastRun) Collector::run();
  return Value();
}

}  // namespace xb
