// Steps played inside a message loop that the code under test runs (a
// WINRUN, a modal dialog): a thread timer runs one step per tick, so a test
// can act and look while the loop is running and end it from inside.
//
//   xbtest::playSteps({[&] { ...act... }, [&] { ...look...; PostQuitMessage(0); }},
//                     [&] { call("WINRUN", h); });
//
// A step that pumps messages itself gets no ticks while it runs. When the
// loop is still running well after the last step, it is ended with WM_QUIT
// and the test fails.
#pragma once
#include <windows.h>

#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace xbtest {

namespace detail {
struct Steps {
  std::vector<std::function<void()>> steps;
  size_t next = 0;
  int idle = 0;
  bool busy = false;
};
inline Steps*& currentSteps() {
  static Steps* s = nullptr;
  return s;
}
inline void CALLBACK stepTick(HWND, UINT, UINT_PTR, DWORD) {
  Steps* s = currentSteps();
  if (!s || s->busy) return;
  s->busy = true;
  if (s->next < s->steps.size()) {
    s->steps[s->next++]();
  } else if (++s->idle > 250) {
    ADD_FAILURE() << "the loop did not end after its last step";
    PostQuitMessage(0);
  }
  s->busy = false;
}
}  // namespace detail

// Runs `loop` (which returns when its loop ends) while the steps play, one
// every `interval` milliseconds. Answers how many steps ran.
inline size_t playSteps(std::vector<std::function<void()>> steps, const std::function<void()>& loop,
                        UINT interval = 20) {
  detail::Steps s{std::move(steps)};
  detail::Steps* outer = std::exchange(detail::currentSteps(), &s);
  const UINT_PTR timer = SetTimer(nullptr, 0, interval, &detail::stepTick);
  loop();
  KillTimer(nullptr, timer);
  detail::currentSteps() = outer;
  EXPECT_EQ(s.next, s.steps.size()) << "the loop ended before all its steps ran";
  return s.next;
}

// Steps that may wait: each answers whether it is done and is tried again
// at the next tick (every 30 ms) until it is. When one is not done after
// `maxTicks` ticks the run fails, `onStuck` is called (to close what the
// loop runs, for instance) and the remaining steps are skipped. The last
// step may end the loop; a loop still running `maxTicks` ticks after it
// fails the run the same way.
inline void driveSteps(std::vector<std::function<bool()>> steps, const std::function<void()>& loop, int maxTicks,
                       std::function<void()> onStuck = {}) {
  struct Run {
    std::vector<std::function<bool()>> steps;
    std::function<void()> onStuck;
    int maxTicks;
    size_t next = 0;
    int ticks = 0, ticksAfter = 0;
    bool busy = false, stuck = false;
  };
  static Run* current = nullptr;
  Run run{std::move(steps), std::move(onStuck), maxTicks};
  Run* outer = std::exchange(current, &run);
  const UINT_PTR timer = SetTimer(nullptr, 0, 30, [](HWND, UINT, UINT_PTR, DWORD) {
    Run* r = current;
    if (!r || r->busy || r->stuck) return;
    r->busy = true;
    if (r->next >= r->steps.size()) {
      if (++r->ticksAfter > r->maxTicks) {
        ADD_FAILURE() << "the loop did not end after its last step";
        r->stuck = true;
        if (r->onStuck) r->onStuck();
      }
    } else {
      if (r->steps[r->next]()) ++r->next;
      if (++r->ticks > r->maxTicks) {
        ADD_FAILURE() << "step " << r->next + 1 << " did not finish";
        r->next = r->steps.size();
        r->stuck = true;
        if (r->onStuck) r->onStuck();
      }
    }
    r->busy = false;
  });
  loop();
  KillTimer(nullptr, timer);
  current = outer;
  EXPECT_EQ(run.next, run.steps.size()) << "the loop ended before its steps ran";
}

}  // namespace xbtest
