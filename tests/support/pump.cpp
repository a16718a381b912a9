/*
 * Keeps the thread's windows served while a test waits: dispatchQueued empties the queue, and
 * waitForMessage sleeps until input comes or 10 ms pass. waitUntil and pumpFor alternate the two
 * until their deadline.
 */
#include "tests/support/pump.h"

#include <windows.h>

#include <algorithm>

namespace xbtest {

namespace {

using Clock = std::chrono::steady_clock;

void dispatchQueued() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // A quit message is dropped, not dispatched, so it cannot end a loop the test runs later.
    if (msg.message == WM_QUIT) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Sleeps until a message arrives or the deadline passes.
void waitForMessage(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  // A wait of at most 10 ms: with 35 ms left it waits 10, and it waits 0 once the deadline has
  // passed.
  DWORD ms = left.count() <= 0 ? 0 : static_cast<DWORD>(std::min<long long>(left.count(), 10));
  MsgWaitForMultipleObjectsEx(0, nullptr, ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

}  // namespace

::testing::AssertionResult waitUntil(const std::function<bool()>& done, std::string_view what,
                                     std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    dispatchQueued();
    if (done()) return ::testing::AssertionSuccess();
    // done() is tested before the deadline, so a condition that holds at the timeout still
    // succeeds.
    if (Clock::now() >= deadline) break;
    waitForMessage(deadline);
  }
  return ::testing::AssertionFailure()
         << "timed out after " << timeout.count() << " ms waiting for: " << what;
}

void pumpFor(std::chrono::milliseconds time) {
  const auto deadline = Clock::now() + time;
  do {
    dispatchQueued();
    waitForMessage(deadline);
  } while (Clock::now() < deadline);
  // Dispatches what arrived during the last wait.
  dispatchQueued();
}

}  // namespace xbtest
