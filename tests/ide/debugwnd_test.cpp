// The debug window under Wine: one document window of the MDI frame, in its
// colours, with the watch bar's tooltips; a second DEBUG makes no second
// window; QXWATCH writes the procedures of the call stack on it, from its
// own outward, one a row; once closed it is forgotten (QXWATCH writes
// nowhere) and DEBUG opens a new one; without a frame there is none.
#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ide/debugwnd.h"
#include "native/colors.h"
#include "native/loop.h"
#include "native/native.h"
#include "runtime/functions.h"
#include "runtime/object.h"
#include "source/classes/bar.h"
#include "source/classes/mdi.h"
#include "source/classes/members.h"
#include "tests/support/gui.h"

using namespace xb;

// Two procedures of the test's own around QXWATCH.
XB_FUNC(DEBUGTESTINNER) { return fn::QXWATCH(); }
XB_FUNC(DEBUGTESTOUTER) { return call("DEBUGTESTINNER"); }

namespace {

constexpr const char* kTitle = "Debug Window";

// The client's children titled "Debug Window".
std::vector<HWND> debugWindows(HWND client) {
  std::vector<HWND> found;
  for (HWND h = FindWindowExA(client, nullptr, nullptr, kTitle); h; h = FindWindowExA(client, h, nullptr, kTitle))
    found.push_back(h);
  return found;
}

class DebugWindow : public ::testing::Test {
protected:
  void SetUp() override { savedMain = std::exchange(native::loopState().mainWindow, nullptr); }
  void TearDown() override {
    if (frame) DestroyWindow(hwndOf(frame->hWnd));
    xbtest::pumpFor(std::chrono::milliseconds(0));
    native::loopState().mainWindow = savedMain;
  }
  void makeFrame() {
    frameValue = create<TMdiFrame>(40, 40, 479, 639, "Frame", Value(), Value(), Value(), Value(), Value(), Value(),
                                   false, false, Value(), Value(), Value(), true);
    frame = as<TMdiFrame>(frameValue);
    ShowWindow(hwndOf(frame->hWnd), SW_SHOWNORMAL);
    UpdateWindow(hwndOf(frame->hWnd));
    client = hwndOf(as<TWindow>(frame->oWndClient)->hWnd);
  }

  Value frameValue;
  TMdiFrame* frame = nullptr;
  HWND client = nullptr, savedMain = nullptr;
};

}  // namespace

TEST_F(DebugWindow, OpensOnceShowsTheCallStackAndIsForgottenWhenClosed) {
  // No frame lives yet: there is nowhere to open the window.
  fn::DEBUG();
  EXPECT_EQ(FindWindowA(nullptr, kTitle), nullptr);
  makeFrame();
  fn::DEBUG();
  xbtest::pumpFor(std::chrono::milliseconds(30));
  std::vector<HWND> windows = debugWindows(client);
  ASSERT_EQ(windows.size(), 1u);
  HWND first = windows[0];
  auto* window = as<TMdiChild>(windowObject(first));
  ASSERT_NE(window, nullptr);
  std::vector<std::string> tips;
  for (const Value& b : as<TBar>(window->oBar)->aControls.asArray()->items)
    tips.push_back(as<TWindow>(b)->cToolTip.asString());
  EXPECT_EQ(tips, (std::vector<std::string>{"Inspect a new variable", "End inspecting this variable",
                                            "Watch local variables", "Watch static variables",
                                            "Watch private variables", "Watch public variables", "Watch all of them"}));
  const auto pane = static_cast<COLORREF>(fn::NGETBACKRGB("W+/N*").asInt());
  EXPECT_EQ(window->nClrPane.asInt(), static_cast<int64_t>(pane));
  EXPECT_EQ(window->nClrText.asInt(), fn::NGETFORERGB("W+/N*").asInt());
  fn::DEBUG();
  xbtest::pumpFor(std::chrono::milliseconds(30));
  EXPECT_EQ(debugWindows(client), (std::vector<HWND>{first})) << "a second DEBUG makes no second window";

  // What QXWATCH writes is what writing the three names would show, and
  // nothing else: the rest of the window stays its colour.
  RedrawWindow(first, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  const xbtest::Capture blank = xbtest::captureClient(first);
  call("DEBUGTESTOUTER");
  const xbtest::Capture watched = xbtest::captureClient(first);
  watched.saveArtifact("debug_window");
  RedrawWindow(first, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  const std::vector<std::string> names = {"QXWATCH", "DEBUGTESTINNER", "DEBUGTESTOUTER"};
  for (size_t i = 0; i < names.size(); ++i) {
    std::vector<Value> say = {static_cast<int64_t>(i) + 2, int64_t{2}, names[i]};
    Args a(say.data(), say.size());
    window->Say(a);
  }
  const xbtest::Capture expected = xbtest::captureClient(first);
  EXPECT_GT(watched.differing(blank, watched.rect()), 0) << "the names show";
  EXPECT_EQ(watched.differing(expected, watched.rect()), 0);

  // Closed, the window is forgotten: QXWATCH writes nowhere and DEBUG opens
  // a new one.
  PostMessageA(first, WM_CLOSE, 0, 0);
  XB_WAIT_UNTIL(!IsWindow(first));
  call("DEBUGTESTOUTER");
  fn::DEBUG();
  xbtest::pumpFor(std::chrono::milliseconds(30));
  windows = debugWindows(client);
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_NE(windows[0], first);
}
