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

}  // namespace xbtest
