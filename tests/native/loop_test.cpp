// The message loop: translation and dispatch, accelerators against the
// main window, keyboard navigation of registered modeless dialogs, and
// SYSREFRESH from inside a handler.
#include <windows.h>

#include <algorithm>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "native/loop.h"
#include "runtime/functions.h"
#include "tests/native/dlgtemplate.h"
#include "tests/native/probe.h"
#include "tests/support/gui.h"
#include "tests/support/steps.h"

using namespace xb;
using xbtest::ClassProc;
using xbtest::kProbeMessage;

namespace {

// Handles travel through call() as 64-bit integers; hwndOf turns an answer back into a handle.
int64_t num(HWND h) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(h)); }
HWND hwndOf(int64_t v) { return reinterpret_cast<HWND>(static_cast<intptr_t>(v)); }
// Whether ClassProc recorded msg since SetUp cleared its record.
bool seen(UINT msg) {
  auto& s = ClassProc::seen();
  return std::find(s.begin(), s.end(), msg) != s.end();
}

// Plays the steps one by one while WINRUN runs the message loop for main; each test's last step
// posts WM_QUIT to end the loop.
void runLoop(HWND main, std::vector<std::function<void()>> steps) {
  xbtest::playSteps(std::move(steps), [main] { call("WINRUN", num(main)); });
}

class Loop : public ::testing::Test {
protected:
  // Clears the loop's main window so GETWNDAPP starts at 0; TearDown restores it so later tests
  // see it unchanged.
  void SetUp() override {
    savedMain = native::loopState().mainWindow;
    native::loopState().mainWindow = nullptr;
    hwnd = ClassProc::create();
    ClassProc::seen().clear();
  }
  void TearDown() override {
    DestroyWindow(hwnd);
    native::loopState().mainWindow = savedMain;
  }
  HWND hwnd = nullptr;
  HWND savedMain = nullptr;
};

TEST_F(Loop, TranslatesAndDispatchesAndKeepsTheLastCharacter) {
  bool running = false;
  int64_t app = 0;
  // The posted WM_KEYDOWN goes through translation, which adds a WM_CHAR. The second step reads
  // the loop's state while the loop still runs.
  runLoop(hwnd, {[&] { PostMessageA(hwnd, WM_KEYDOWN, 'A', 0x001E0001); },
                 [&] {
                   running = call("LWRUNNING").asLogical();
                   app = call("GETWNDAPP").asInt();
                   PostQuitMessage(0);
                 }});
  EXPECT_TRUE(seen(WM_KEYDOWN));
  EXPECT_TRUE(seen(WM_CHAR));
  // After the loop the last character stays 'a', while the running flag and the main window are
  // back to false and 0.
  EXPECT_EQ(call("NLASTCHAR").asInt(), 'a');
  EXPECT_TRUE(running);
  EXPECT_EQ(app, num(hwnd));
  EXPECT_FALSE(call("LWRUNNING").asLogical());
  EXPECT_EQ(call("GETWNDAPP").asInt(), 0);
}

TEST_F(Loop, AcceleratorsTranslateAgainstTheMainWindow) {
  // F5 as a virtual key maps to command 101.
  ACCEL key{FVIRTKEY, VK_F5, 101};
  HACCEL table = CreateAcceleratorTableA(&key, 1);
  // Installs the table and keeps the one it replaced, which is put back after the loop so later
  // tests see the old table.
  HACCEL previous = native::exchangeAccelTable(table);
  runLoop(hwnd, {[&] { PostMessageA(hwnd, WM_KEYDOWN, VK_F5, 0x003F0001); }, [] { PostQuitMessage(0); }});
  native::exchangeAccelTable(previous);
  DestroyAcceleratorTable(table);
  EXPECT_TRUE(seen(WM_COMMAND));
  EXPECT_FALSE(seen(WM_KEYDOWN));  // a translated key goes no further
}

TEST_F(Loop, TheMainWindowIsTheLoopsWhileItRunsAndTheFirstOneSetOtherwise) {
  HWND other = ClassProc::create();
  // While no loop runs, only the first SETWNDAPP sticks: the call for other leaves hwnd in place.
  call("SETWNDAPP", num(hwnd));
  call("SETWNDAPP", num(other));
  EXPECT_EQ(call("GETWNDAPP").asInt(), num(hwnd));
  int64_t during = 0;
  // During WINRUN the loop's own window is the answer; afterwards hwnd comes back.
  runLoop(other, {[&] {
    during = call("GETWNDAPP").asInt();
    PostQuitMessage(0);
  }});
  EXPECT_EQ(during, num(other));
  EXPECT_EQ(call("GETWNDAPP").asInt(), num(hwnd));
  DestroyWindow(other);
}

TEST_F(Loop, SysRefreshInsideAHandlerDispatchesAndReportsATakenQuit) {
  bool first = false, second = true, dispatched = false;
  runLoop(nullptr, {[&] {
                      // SYSREFRESH inside a step dispatches the probe posted just before it, then
                      // answers true.
                      PostMessageA(hwnd, kProbeMessage, 0, 0);
                      first = call("SYSREFRESH").asLogical();
                      dispatched = seen(kProbeMessage);
                    },
                    [&] {
                      PostQuitMessage(3);
                      // SYSREFRESH answers false when it meets the quit posted just before it.
                      second = call("SYSREFRESH").asLogical();
                    }});
  // The loop has ended: SYSREFRESH posted WM_QUIT again.
  EXPECT_TRUE(first);
  EXPECT_TRUE(dispatched);
  EXPECT_FALSE(second);
}

TEST_F(Loop, SysRefreshOutsideTheLoopConsumesAQuit) {
  EXPECT_TRUE(call("SYSREFRESH").asLogical());  // an empty queue
  PostQuitMessage(0);
  // Outside a loop the quit is taken and not posted back, which the PeekMessageA check confirms.
  EXPECT_FALSE(call("SYSREFRESH").asLogical());
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(Loop, ARegisteredModelessDialogGetsKeyboardNavigation) {
  // Two bordered edit controls with tab stops, ids 201 and 202, in a visible popup dialog.
  const std::string tpl = xbtest::dialogTemplate(
      "Navigation",
      {{0x81, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 10, 10, 80, 12, 201, ""},
       {0x81, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 10, 30, 80, 12, 202, ""}},
      WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME);
  // Created through the runtime, which answers the dialog handle as a number.
  HWND dlg = hwndOf(call("CREATEDLGINDIRECT", 0, tpl, 0, Value()).asInt());
  ASSERT_NE(dlg, nullptr);
  HWND first = GetDlgItem(dlg, 201), second = GetDlgItem(dlg, 202);
  // Posts a Tab key-down straight to a control, as if it had been typed there.
  auto tab = [](HWND from) { PostMessageA(from, WM_KEYDOWN, VK_TAB, 0x000F0001); };

  // Unregistered, Tab in an edit control moves nothing.
  HWND unregistered = nullptr;
  runLoop(nullptr, {[&] { ASSERT_TRUE(xbtest::focus(first)); }, [&] { tab(first); },
                    [&] {
                      unregistered = GetFocus();
                      PostQuitMessage(0);
                    }});
  EXPECT_EQ(unregistered, first);

  // Once the dialog is registered, Tab moves focus from 201 to 202, then wraps back to 201.
  ASSERT_TRUE(call("REGDIALOG", num(dlg)).asLogical());
  HWND afterOne = nullptr, afterTwo = nullptr;
  runLoop(nullptr, {[&] { ASSERT_TRUE(xbtest::focus(first)); }, [&] { tab(first); },
                    [&] {
                      afterOne = GetFocus();
                      tab(afterOne);
                    },
                    [&] {
                      afterTwo = GetFocus();
                      PostQuitMessage(0);
                    }});
  EXPECT_EQ(afterOne, second);
  EXPECT_EQ(afterTwo, first);
  EXPECT_TRUE(call("DEREGDIALOG", num(dlg)).asLogical());
  DestroyWindow(dlg);
}

TEST(ModelessTable, HoldsFifteenHundredDialogs) {
  // Distinct numbers, none of them created as a window here.
  auto fake = [](int i) { return static_cast<int64_t>(0x40000 + i); };
  // The table holds 1500 entries, slots 0 to 1499. The next registration fails, and CANREGDIALOG
  // turns false while the table is full.
  for (int i = 0; i < 1500; ++i) ASSERT_TRUE(call("REGDIALOG", fake(i)).asLogical()) << i;
  EXPECT_FALSE(call("REGDIALOG", fake(1500)).asLogical());
  EXPECT_FALSE(call("CANREGDIALOG").asLogical());
  EXPECT_EQ(native::loopState().highest, 1499);
  EXPECT_TRUE(call("DEREGDIALOG", fake(1499)).asLogical());
  EXPECT_EQ(native::loopState().highest, 1498);  // the highest slot shrinks to the next filled one
  EXPECT_TRUE(call("CANREGDIALOG").asLogical());
  // Deregistering a value that is no longer present answers false.
  EXPECT_FALSE(call("DEREGDIALOG", fake(1499)).asLogical());
  EXPECT_TRUE(call("DEREGDIALOG", fake(700)).asLogical());
  EXPECT_TRUE(call("REGDIALOG", fake(1501)).asLogical());  // the first empty slot
  EXPECT_EQ(native::loopState().modeless[700], hwndOf(fake(1501)));
  // Deregisters every value tried, present or not, so the table ends empty for other tests.
  for (int i = 0; i < 1502; ++i) call("DEREGDIALOG", fake(i));
  EXPECT_TRUE(std::all_of(native::loopState().modeless.begin(), native::loopState().modeless.end(),
                          [](HWND h) { return h == nullptr; }));
}

}  // namespace
