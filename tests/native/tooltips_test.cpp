// Tooltips: the tip of a window's client area (balloon or rectangular,
// texts wider than 120 pixels wrapped), and the answer to a tooltip's text
// request.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "native/native.h"
#include "runtime/functions.h"
#include "tests/native/paint_window.h"
#include "tests/support/gui.h"

using namespace xb;
using native::handleValue;

namespace {

// Handles come back from the runtime as integers; going through intptr_t keeps the full pointer
// width.
HWND hwndOf(const Value& v) { return reinterpret_cast<HWND>(static_cast<intptr_t>(v.asInt())); }

// The height of the tip shown while the mouse rests on the owner.
int shownHeight(HWND owner, HWND tip) {
  // Two moves inside the owner give the tooltip mouse motion to react to. It waits up to five
  // seconds and answers 0 if the tip never shows. Afterwards the pointer moves outside the owner's
  // client area.
  xbtest::input::mouseMove(owner, {20, 20});
  xbtest::input::mouseMove(owner, {22, 21});
  if (!xbtest::waitUntil([&] { return IsWindowVisible(tip) != FALSE; }, "tip shown", std::chrono::seconds(5)))
    return 0;
  RECT r{};
  GetWindowRect(tip, &r);
  xbtest::input::mouseMove(owner, {-50, -50});
  return r.bottom - r.top;
}

}  // namespace

// Both styles are checked: the tip is owned by the window, is at most 120 pixels wide, and holds
// one tool. That tool covers the owner's whole client rectangle and carries the text "Tip".
TEST(ToolTips, BalloonOrRectangularForTheOwnersClientArea) {
  xbtest::PaintWindow owner(200, 100);
  for (bool balloon : {false, true}) {
    HWND tip = hwndOf(call("CREATETOOLTIP", handleValue(owner.hwnd()), "Tip", balloon));
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ((GetWindowLongPtrA(tip, GWL_STYLE) & TTS_BALLOON) != 0, balloon);
    EXPECT_TRUE(GetWindowLongPtrA(tip, GWL_STYLE) & TTS_NOPREFIX);
    EXPECT_EQ(GetWindow(tip, GW_OWNER), owner.hwnd());
    EXPECT_EQ(SendMessageA(tip, TTM_GETMAXTIPWIDTH, 0, 0), 120);
    EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    TOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.hwnd = owner.hwnd();
    char text[32] = {};
    tool.lpszText = text;
    ASSERT_TRUE(SendMessageA(tip, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&tool)));
    EXPECT_STREQ(text, "Tip");
    RECT client{};
    GetClientRect(owner.hwnd(), &client);
    EXPECT_TRUE(EqualRect(&tool.rect, &client));
    DestroyWindow(tip);
  }
}

TEST(ToolTips, LongTextWrapsOntoSeveralLines) {
  xbtest::PaintWindow owner(300, 150);
  HWND shortTip = hwndOf(call("CREATETOOLTIP", handleValue(owner.hwnd()), "Short", false));
  const int oneLine = shownHeight(owner.hwnd(), shortTip);
  DestroyWindow(shortTip);
  // Lets the first tip's destruction be handled before the second tip is made.
  xbtest::pumpFor(std::chrono::milliseconds(100));
  HWND longTip = hwndOf(call("CREATETOOLTIP", handleValue(owner.hwnd()),
                             "A tip text that is much wider than one hundred and twenty pixels", false));
  const int wrapped = shownHeight(owner.hwnd(), longTip);
  RECT r{};
  GetWindowRect(longTip, &r);
  DestroyWindow(longTip);
  // The checks come after both DestroyWindow calls, so a failed ASSERT does not leave a tip window
  // behind.
  ASSERT_GT(oneLine, 0);
  // The wrapped tip must be over half as tall again as one line: a one-line height of 20 would
  // need more than 30.
  EXPECT_GT(wrapped, oneLine * 3 / 2);
  EXPECT_LE(r.right - r.left, 120 + 20);  // the text width plus the margins
}

// SETTOOLTIPTEXT copies the text into szText as wide characters and clears lpszText, hinst and
// uFlags. szText holds 80 characters, so 100 are cut to 79 plus the terminator. Filling it with
// '?' first shows any text left unterminated.
TEST(ToolTips, SetToolTipTextAnswersTheRequest) {
  struct Case {
    std::string text;
    std::wstring shown;
  };
  const Case cases[] = {{"Open file", L"Open file"}, {"", L""}, {std::string(100, 'x'), std::wstring(79, L'x')}};
  for (const Case& c : cases) {
    NMTTDISPINFOW info{};
    std::fill(std::begin(info.szText), std::end(info.szText), L'?');
    info.lpszText = info.szText;
    info.hinst = GetModuleHandleA(nullptr);
    info.uFlags = TTF_IDISHWND;
    EXPECT_TRUE(call("SETTOOLTIPTEXT", static_cast<int64_t>(reinterpret_cast<intptr_t>(&info)), c.text).isNil());
    EXPECT_EQ(std::wstring(info.szText), c.shown);
    EXPECT_EQ(info.lpszText, nullptr);
    EXPECT_EQ(info.hinst, nullptr);
    EXPECT_EQ(info.uFlags, 0u);
  }
  // A notification address of 0 answers nil.
  EXPECT_TRUE(call("SETTOOLTIPTEXT", 0, "x").isNil());
}
