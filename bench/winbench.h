// What the benchmarks of windows share: milliseconds by the steady clock,
// and the messages queued so far dispatched.
#pragma once

#include <windows.h>

#include <chrono>

namespace winbench {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

inline void pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

}  // namespace winbench
