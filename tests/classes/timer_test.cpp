// TTimer on real windows: the action runs at the timer's interval through
// the owner's WM_TIMER and stops when the timer ends, ids rise through the
// process, and a WM_TIMER that is not the library's reaches the window's
// own procedure.
#include <windows.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "native/loop.h"
#include "native/native.h"
#include "runtime/block.h"
#include "runtime/functions.h"
#include "runtime/object.h"
#include "tests/support/gui.h"

using namespace xb;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

HWND hwndOf(const Value& v) { return reinterpret_cast<HWND>(static_cast<intptr_t>(v.asInt())); }

Value plainWindow() {
  std::vector<Value> a = {10, 10, 110, 210, "timers", 0, Value(), Value(), Value(), Value(), false, false, Value(),
                          Value(), Value(), "NONE", false, false, false, false, true};
  Args args(a.data(), a.size());
  return sendArgs(call("TWINDOW"), "New", args);
}

// A window standing for a common control: its own procedure runs its own
// timer and counts the WM_TIMER messages that reach it.
struct OwnTimerWindow {
  static int& ticks() {
    static int n = 0;
    return n;
  }
  static LRESULT CALLBACK proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_TIMER) {
      ++ticks();
      return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
  }
  static HWND create(HWND parent) {
    static const ATOM cls = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = proc;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.lpszClassName = "XbOwnTimer";
      return RegisterClassA(&wc);
    }();
    (void)cls;
    return CreateWindowExA(0, "XbOwnTimer", "", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, parent, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
  }
};

class Timer : public ::testing::Test {
protected:
  void SetUp() override {
    saved = std::exchange(native::loopState().mainWindow, nullptr);
    owner = plainWindow();
  }
  void TearDown() override {
    DestroyWindow(hwndOf(send(owner, "hWnd")));
    native::loopState().mainWindow = saved;
  }
  HWND saved = nullptr;
  Value owner;
};

// The times at which a timer's action ran.
struct Ticks {
  std::vector<Clock::time_point> at;
  Value action() {
    return block([this](Args&) {
      at.push_back(Clock::now());
      return Value();
    });
  }
};

}  // namespace

// Runs alone in a process of its own (see IdsStartAtOneInAFreshProcess).
TEST(TimerFreshProcess, DISABLED_IdsStartAtOne) {
  Value first = send(call("TTIMER"), "New");
  Value second = send(call("TTIMER"), "New");
  EXPECT_EQ(send(first, "nId").asInt(), 1);
  EXPECT_EQ(send(second, "nId").asInt(), 2);
  send(first, "End");
  EXPECT_EQ(send(send(call("TTIMER"), "New"), "nId").asInt(), 3);  // an ended timer's id is not reused
}

TEST(TimerIds, IdsStartAtOneInAFreshProcess) {
  char exe[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameA(nullptr, exe, MAX_PATH), 0u);
  std::string command = std::string("\"") + exe +
                        "\" --gtest_filter=TimerFreshProcess.DISABLED_IdsStartAtOne --gtest_also_run_disabled_tests";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  ASSERT_EQ(WaitForSingleObject(pi.hProcess, 60000), WAIT_OBJECT_0);
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  EXPECT_EQ(code, 0u) << "the fresh process's timer ids were not 1, 2, 3";
}

TEST_F(Timer, FiresAtItsIntervalBesideAControlsOwnTimerOfTheSameId) {
  Ticks ticks;
  Value timer = send(call("TTIMER"), "New", 100, ticks.action(), owner);
  EXPECT_FALSE(send(timer, "lActive").asLogical());
  EXPECT_EQ(hwndOf(send(timer, "hWndOwner")), hwndOf(send(owner, "hWnd")));
  const int64_t id = send(timer, "nId").asInt();

  // A control of the owner, linked to a window object, runs a fast timer of
  // its own under the same id.
  HWND control = OwnTimerWindow::create(hwndOf(send(owner, "hWnd")));
  ASSERT_TRUE(control);
  Value controlObject = call("TWINDOW");
  send(controlObject, "_hWnd", native::handleValue(control));
  send(controlObject, "Link");
  OwnTimerWindow::ticks() = 0;
  ASSERT_TRUE(SetTimer(control, static_cast<UINT_PTR>(id), 10, nullptr));

  send(timer, "Activate");
  EXPECT_TRUE(send(timer, "lActive").asLogical());
  EXPECT_EQ(send(timer, "nId").asInt(), id);
  XB_WAIT_UNTIL(ticks.at.size() >= 4);
  // Had the control's ticks run the action, four would come in ~30 ms.
  EXPECT_GE(ticks.at[3] - ticks.at[0], 3 * 100ms * 6 / 10);
  EXPECT_GE(OwnTimerWindow::ticks(), 4);  // they went on to the control's own procedure

  send(timer, "End");
  EXPECT_FALSE(send(timer, "lActive").asLogical());
  const size_t ended = ticks.at.size();
  const int controlTicks = OwnTimerWindow::ticks();
  xbtest::pumpFor(400ms);
  EXPECT_EQ(ticks.at.size(), ended);
  EXPECT_GT(OwnTimerWindow::ticks(), controlTicks);  // the control's timer still runs
  KillTimer(control, static_cast<UINT_PTR>(id));
  DestroyWindow(control);
}

TEST_F(Timer, FiresAgainWithItsIdAfterDeActivate) {
  Ticks ticks;
  Value timer = send(call("TTIMER"), "New", 20, ticks.action(), owner);
  const int64_t id = send(timer, "nId").asInt();
  send(timer, "Activate");
  XB_WAIT_UNTIL(!ticks.at.empty());
  send(timer, "DeActivate");
  EXPECT_FALSE(send(timer, "lActive").asLogical());
  xbtest::pumpFor(100ms);
  const size_t stopped = ticks.at.size();
  xbtest::pumpFor(150ms);
  EXPECT_EQ(ticks.at.size(), stopped);
  send(timer, "Activate");
  XB_WAIT_UNTIL(ticks.at.size() > stopped);
  EXPECT_EQ(send(timer, "nId").asInt(), id);
  send(timer, "End");
}

TEST_F(Timer, ATimerThatFailsToStartIsInactiveAndKeepsItsId) {
  HWND gone = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  Value window = call("TWINDOW");
  send(window, "_hWnd", native::handleValue(gone));
  Value timer = send(call("TTIMER"), "New", 20, Value(), window);
  const int64_t id = send(timer, "nId").asInt();
  send(timer, "Activate");
  EXPECT_FALSE(send(timer, "lActive").asLogical());
  EXPECT_EQ(send(timer, "nId").asInt(), id);
  send(timer, "End");
}

TEST_F(Timer, TimerEventAnswersOnlyForALiveTimerOfThatWindowAndId) {
  int runs = 0;
  Value timer = send(call("TTIMER"), "New", 60000, block([&](Args&) { return Value(++runs); }), owner);
  const Value id = send(timer, "nId"), hWnd = send(owner, "hWnd");
  EXPECT_TRUE(call("TIMEREVENT", id, hWnd).isNil());  // not active yet
  send(timer, "Activate");
  EXPECT_EQ(call("TIMEREVENT", id, hWnd).asInt(), 0);
  EXPECT_EQ(call("TIMEREVENT", id).asInt(), 0);  // without a window: the id alone
  EXPECT_TRUE(call("TIMEREVENT", id, hWnd.asInt() + 4).isNil());
  EXPECT_TRUE(call("TIMEREVENT", id.asInt() + 1000, hWnd).isNil());
  EXPECT_EQ(runs, 2);
  send(timer, "End");
  EXPECT_TRUE(call("TIMEREVENT", id, hWnd).isNil());
}
