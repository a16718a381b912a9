// Message pumping for GUI tests: wait for a condition while the calling
// thread's windows keep receiving their messages.
#pragma once

#include <chrono>
#include <functional>
#include <string_view>

#include <gtest/gtest.h>

namespace xbtest {

inline constexpr std::chrono::milliseconds kWaitTimeout{5000};

// Dispatches the calling thread's messages (sent, posted, input, timers,
// paints) until done() holds or the timeout passes.  The failure names what
// was awaited and for how long, so a test writes
//   ASSERT_TRUE(xbtest::waitUntil([&] { return painted; }, "first WM_PAINT"));
// A WM_QUIT met while pumping is consumed.
::testing::AssertionResult waitUntil(const std::function<bool()>& done, std::string_view what,
                                     std::chrono::milliseconds timeout = kWaitTimeout);

// Dispatches the calling thread's messages for the given time; pumpFor(0ms)
// dispatches what is queued now.
void pumpFor(std::chrono::milliseconds time);

}  // namespace xbtest

// Waits for a condition, failing the test with the condition's text.
#define XB_WAIT_UNTIL(cond) \
  ASSERT_TRUE(::xbtest::waitUntil([&] { return static_cast<bool>(cond); }, #cond))
