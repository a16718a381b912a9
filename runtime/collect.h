// The cycle collector. Arrays, blocks and objects (the containers) free
// themselves by reference count; what only references itself, through any
// number of other containers, is found here and freed.
//
// Every live container is on one list. A run counts, for each container,
// the references the other containers hold to it (those it can enumerate:
// array items, the values a block holds, an object's DATA; class data is
// not enumerated). A container whose count exceeds that number is held from
// outside the containers (a C++ variable, a static, the window registry, a
// value that its holder does not enumerate) and lives, with everything it
// reaches. The rest is garbage: each is kept while all of them let go of the
// garbage they hold, then freed, so destructors run with nothing left that
// is being freed (those DATA are nil) and all that lives still in place.
//
// The runtime is single-threaded; containers are made and collected on the
// one thread that runs it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "runtime/counted.h"

namespace xb {

class Collectable;

// Called with each container another container holds a reference to, once
// per reference.
class HeldVisitor {
public:
  virtual void held(Collectable& c) = 0;

protected:
  ~HeldVisitor() = default;
};

// The list of live containers: a ring through a sentinel that no
// container is.
struct ContainerLinks {
  ContainerLinks* ringPrev;
  ContainerLinks* ringNext;
};
namespace detail {
extern ContainerLinks g_containers;
extern size_t g_liveContainers;
// The live containers at which making one more runs a collection first.
extern size_t g_collectAt;
void collectOnGrowth() noexcept;
}  // namespace detail

// A container: an array, a block or an object.
class Collectable : public Counted, private ContainerLinks {
public:
  Collectable() noexcept { link(); }
  Collectable(const Collectable& o) noexcept : Counted(o) { link(); }
  Collectable& operator=(const Collectable&) noexcept { return *this; }
  ~Collectable() override {
    ringPrev->ringNext = ringNext;
    ringNext->ringPrev = ringPrev;
    --detail::g_liveContainers;
  }

  // Visits every reference this container holds to another container that
  // it can enumerate. A reference it does not enumerate is safe: the
  // container it names counts as held from outside.
  virtual void forEachHeld(HeldVisitor& v) const = 0;
  // Lets go of each value forEachHeld visits that holds garbage (the
  // container is garbage itself); what still lives stays, so destructors
  // find their handles and the live objects they end.
  virtual void dropGarbage() noexcept = 0;
  // True while a run frees this container as garbage; false at any other
  // time.
  bool isGarbage() const noexcept { return (spare_ & kReached) == 0; }

private:
  friend class Collector;
  // The state of a run (in spare_): reached from what lives, and the
  // references from other containers, counted in the low bits (0 between
  // runs). Between runs every container counts as reached.
  static constexpr uint32_t kReached = 0x80000000u, kInside = 0x7FFFFFFFu;
  void link() noexcept {
    // Wherever containers are made, a heap grown by kCollectGrowth since
    // the last run is collected first; this one is not on the list yet,
    // and every container still being made (or ended) has no count: the
    // run looks neither at it nor into it.
    if (detail::g_liveContainers >= detail::g_collectAt) detail::collectOnGrowth();
    spare_ = kReached;
    ContainerLinks& ring = detail::g_containers;
    ringPrev = &ring;
    ringNext = ring.ringNext;
    ring.ringNext->ringPrev = this;
    ring.ringNext = this;
    ++detail::g_liveContainers;
  }
};

struct CollectResult {
  size_t examined = 0;  // live containers when the run began
  size_t freed = 0;     // containers freed as garbage
};

// Runs a full collection now. A run asked for while one runs (from a
// destructor) does nothing.
CollectResult collectGarbage();
// Runs a collection when the live containers have grown to at least
// kCollectGrowth times as many as the last run left (and are more than
// it left); true when one ran. The message loop calls it when it goes idle.
// Making a container runs one too when they have grown so and number at
// least kCollectFloor, so a program that never waits for messages
// collects as its heap grows.
inline constexpr size_t kCollectGrowth = 2;
inline constexpr size_t kCollectFloor = 100000;
bool collectWhenGrown();
// Live containers now.
size_t liveContainers() noexcept;

}  // namespace xb
