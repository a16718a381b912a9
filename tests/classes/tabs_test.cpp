// The tab strip under Wine: geometry and tab sizes, painting along each
// side of its window (the current tab open and in front, the text turned
// for vertical strips, a tab's bitmap), a real click choosing a tab, hot
// keys, the hover highlight, scrolling when the tabs do not fit, adding and
// deleting tabs, moving a docked strip to another side and its context
// menu.
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/block.h"
#include "runtime/functions.h"
#include "tests/classes/text_controls.h"
#include "tests/support/bmpfile.h"
#include "tests/support/gui.h"
#include "tests/support/steps.h"

using namespace xb;
using xbtest::newObject;
using xbtest::windowOf;

namespace {

constexpr COLORREF kSelected = RGB(255, 255, 255);
constexpr COLORREF kUnselected = RGB(226, 226, 226);
constexpr COLORREF kText = RGB(57, 66, 177);

Value prompts(std::vector<std::string> texts) {
  std::vector<Value> v;
  for (const std::string& t : texts) v.emplace_back(t);
  return Value::array(v);
}

// TTabs():New(nTop, nLeft, aPrompts, bAction, oWnd, nOption, , , .T., .F.,
// nWidth, nHeight, , acBitmaps), in pixels.
Value makeTabs(const Value& wnd, int top, int left, const Value& texts, const Value& action = Value(), int option = 1,
               int width = 300, const Value& bitmaps = Value()) {
  return newObject("TTABS", {top, left, texts, action, wnd, option, Value(), Value(), true, false, width, 17, Value(),
                             bitmaps});
}

int64_t at(const Value& strip, const char* array, int i) { return send(strip, array).asArray()->items[i - 1].asInt(); }

// The pixels along the strip that tab i covers: its left edge, body and
// right edge.
std::pair<int, int> span(const Value& strip, int i) {
  const int a = static_cast<int>(at(strip, "aLeft", i));
  return {a, a + static_cast<int>(at(strip, "aSizes", i)) + 19};
}

// A rectangle of the strip's client area across the strip, from `from` to
// `to` along it.
RECT along(HWND h, bool vertical, int from, int to) {
  RECT c{};
  GetClientRect(h, &c);
  return vertical ? RECT{0, from, c.right, to} : RECT{from, 0, to, c.bottom};
}

// The mouse away from every test window, so that no tab shows hovered.
void mouseAway() { SetCursorPos(1, 1); }

void settle(HWND h) {
  RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  xbtest::pumpFor(std::chrono::milliseconds(50));
}

Value recorder(std::vector<std::pair<int64_t, int64_t>>& calls) {
  return block([&calls](Args& a) {
    calls.emplace_back(a[1].asInt(), a[2].asInt());
    return Value();
  });
}

// A 16 x 16 24-bit .bmp file: teal, with a green square of 8 x 8 in the
// middle.
std::string writeBitmapFile() {
  const std::string file = (std::filesystem::temp_directory_path() / "tabs_test_green.bmp").string();
  xbtest::writeBmp24(file, 16, 16, [](int x, int y) {
    const bool square = x >= 4 && x < 12 && y >= 4 && y < 12;
    return square ? RGB(0, 200, 0) : RGB(0, 128, 128);
  });
  return file;
}

using Tabs = xbtest::FormTest;

}  // namespace

// Rows are 15 pixels and columns 6 without the pixel flag; the width
// defaults to 200 and the height to 17; each tab is its bold text's width
// + 20 (+ 18 with a bitmap), and each tab starts 7 pixels after the end of
// the one before.
TEST_F(Tabs, GeometryAndTabSizes) {
  Value strip = newObject("TTABS", {2, 3, Value(), Value(), form});
  EXPECT_EQ(send(strip, "nTop").asInt(), 30);
  EXPECT_EQ(send(strip, "nLeft").asInt(), 18);
  EXPECT_EQ(send(strip, "nRight").asInt(), 18 + 199);
  EXPECT_EQ(send(strip, "nBottom").asInt(), 30 + (call("LARGEFONTS").asLogical() ? 19 : 16));
  ASSERT_EQ(send(strip, "aPrompts").asArray()->items.size(), 3u);
  EXPECT_EQ(send(strip, "aPrompts").asArray()->items[2].asString(), "T&hree");
  EXPECT_EQ(send(strip, "nOption").asInt(), 1);
  EXPECT_EQ(send(strip, "nClrText").asInt(), send(form, "nClrText").asInt());
  EXPECT_EQ(send(strip, "nClrPane").asInt(), static_cast<int64_t>(GetSysColor(COLOR_BTNFACE)));
  char cls[32] = {};
  GetClassNameA(windowOf(strip), cls, sizeof cls);
  EXPECT_STREQ(cls, "TTABS");
  EXPECT_FALSE(GetWindowLongPtrA(windowOf(strip), GWL_STYLE) & WS_TABSTOP);

  const Value bold = send(send(strip, "oBold"), "hFont");
  ASSERT_EQ(send(strip, "aLeft").asArray()->items.size(), 4u);
  int64_t start = 0;
  for (int i = 1; i <= 3; ++i) {
    const std::string shown = std::vector<std::string>{"One", "Two", "Three"}[i - 1];
    EXPECT_EQ(at(strip, "aSizes", i), call("GETTEXTWIDTH", 0, shown, bold).asInt() + 20) << shown;
    EXPECT_EQ(at(strip, "aLeft", i), start);
    start += at(strip, "aSizes", i) + 7;
  }
  EXPECT_EQ(at(strip, "aLeft", 4), start);

  Value withBitmap = makeTabs(form, 40, 0, prompts({"One"}), Value(), 1, 300, prompts({writeBitmapFile()}));
  EXPECT_EQ(at(withBitmap, "aSizes", 1), call("GETTEXTWIDTH", 0, "One", bold).asInt() + 38);

  const std::vector<Value> props = send(strip, "aProperties").asArray()->items;
  ASSERT_EQ(props.size(), 10u);
  EXPECT_EQ(props[0].asString(), "aPrompts");
  EXPECT_EQ(props[9].asString(), "Cargo");
  EXPECT_TRUE(send(strip, "Inspect", "nOption").isNil());
}

// Docked on each side of its window (and not docked at all: as a bottom
// strip), the strip is 17 pixels thick; the current tab is painted open
// (white) and only within its own place, the others closed (grey); the
// text of a vertical strip runs along it.
TEST_F(Tabs, PaintsAlongEachSide) {
  struct Case {
    const char* name;
    const char* slot;
    int orientation;
  };
  const std::vector<Case> cases = {{"bottom", "oBottom", 2}, {"top", "oTop", 1},   {"left", "oLeft", 3},
                                   {"right", "oRight", 4},   {"not docked", nullptr, 2}};
  mouseAway();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Value wnd = newForm();
    Value strip = makeTabs(wnd, 20, 20, prompts({"&First", "&Second", "&Third"}), Value(), 2, 260);
    if (c.slot) send(wnd, std::string("_") + c.slot, strip);
    send(wnd, "ReSize");
    HWND h = windowOf(strip);
    settle(windowOf(wnd));
    settle(h);
    EXPECT_EQ(send(strip, "nOrientation").asInt(), c.orientation);
    const bool vertical = c.orientation >= 3;
    RECT client{};
    GetClientRect(h, &client);
    EXPECT_EQ(vertical ? client.right : client.bottom, 17);

    const xbtest::Capture shot = xbtest::captureClient(h);
    shot.saveArtifact(std::string("strip_") + (c.slot ? c.slot : "free"));
    xbtest::captureClient(windowOf(wnd)).saveArtifact(std::string("form_") + (c.slot ? c.slot : "free"));
    const auto [from, to] = span(strip, 2);
    EXPECT_GT(shot.count(kSelected, along(h, vertical, from, to)), 100);
    EXPECT_EQ(shot.count(kSelected, along(h, vertical, 0, from)), 0);
    EXPECT_EQ(shot.count(kSelected, along(h, vertical, to, to + 60)), 0);
    const auto [first, firstEnd] = span(strip, 1);
    EXPECT_GT(shot.count(kUnselected, along(h, vertical, first + 4, firstEnd - 12)), 50);
    EXPECT_GT(shot.count(kUnselected, along(h, vertical, span(strip, 3).first + 15, span(strip, 3).second)), 50);
    // The bold text of the current tab lies on it and runs along the strip.
    const RECT text = shot.bounds(kText, 40);
    ASSERT_LT(text.left, text.right);
    EXPECT_GT(shot.count(kText, along(h, vertical, from, to), 40), 0);
    if (vertical) {
      EXPECT_GT(text.bottom - text.top, text.right - text.left);
    } else {
      EXPECT_GT(text.right - text.left, text.bottom - text.top);
    }
    DestroyWindow(windowOf(wnd));
  }
}

// A tab's bitmap, read from a file or loaded from a resource, shows on it
// with its corner colour left out.
TEST_F(Tabs, BitmapOnATab) {
  mouseAway();
  for (const std::string& name : {writeBitmapFile(), std::string("TABSGREEN")}) {
    SCOPED_TRACE(name);
    Value strip = makeTabs(form, 20, 20, prompts({"One", "Two"}), Value(), 2, 300, prompts({name}));
    HWND h = windowOf(strip);
    settle(h);
    const xbtest::Capture shot = xbtest::captureClient(h);
    const int a = static_cast<int>(at(strip, "aLeft", 1));
    EXPECT_EQ(shot.count(RGB(0, 200, 0), {a + 12, 0, a + 28, 17}), 64);
    EXPECT_EQ(shot.count(RGB(0, 128, 128)), 0);
    DestroyWindow(h);
  }
}

// The bitmaps of the tabs are deleted when they are loaded again and when
// the strip is destroyed, and so is its bold font.
TEST_F(Tabs, LetsItsBitmapsGo) {
  Value strip = makeTabs(form, 20, 20, prompts({"One", "Two"}), Value(), 1, 300, prompts({"TABSGREEN"}));
  HWND h = windowOf(strip);
  settle(h);
  auto alive = [](const Value& handle) {
    return GetObjectType(reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(handle.asInt()))) != 0;
  };
  const Value first = send(strip, "ahBitmaps").asArray()->items[0];
  ASSERT_TRUE(alive(first));
  send(strip, "AddItem", "Three");
  const Value second = send(strip, "ahBitmaps").asArray()->items[0];
  ASSERT_TRUE(alive(second));
  if (second.asInt() != first.asInt()) {
    EXPECT_FALSE(alive(first));
  }
  const Value bold = send(send(strip, "oBold"), "hFont");
  DestroyWindow(h);
  xbtest::pumpFor(std::chrono::milliseconds(0));
  EXPECT_FALSE(alive(second));
  EXPECT_FALSE(alive(bold));
  EXPECT_TRUE(send(strip, "oBold").isNil());
}

// A strip of a dialog, bound to an item of a dialog resource by ReDefine
// or made by New in a dialog built in code, paints its tabs and takes a
// click.
TEST_F(Tabs, StripOfADialog) {
  for (const bool fromResource : {true, false}) {
    SCOPED_TRACE(fromResource ? "from the resource" : "built in code");
    std::vector<std::pair<int64_t, int64_t>> calls;
    Value dlg, strip;
    if (fromResource) {
      dlg = newObject("TDIALOG", {Value(), Value(), Value(), Value(), Value(), "TABSDLG", call("GETINSTANCE")});
      strip = call("TTABS");
      send(strip, "ReDefine", 101, prompts({"&Alpha", "&Beta"}), recorder(calls), dlg);
    } else {
      dlg = newObject("TDIALOG", {100, 100, 199, 419, "Tabs", Value(), call("GETINSTANCE"), Value(), Value(), Value(),
                                  Value(), Value(), Value(), true});
      strip = makeTabs(dlg, 10, 0, prompts({"&Alpha", "&Beta"}), recorder(calls), 1, 300);
    }
    xbtest::playSteps({[] {},
                       [&] {
                         HWND h = windowOf(strip);
                         ASSERT_NE(h, nullptr);
                         settle(h);
                         const xbtest::Capture shot = xbtest::captureClient(h);
                         if (fromResource) shot.saveArtifact("dialog_strip");
                         const auto [from, to] = span(strip, 1);
                         EXPECT_GT(shot.count(kSelected, {from, 0, to, 17}), 100);
                         EXPECT_GT(shot.count(kUnselected), 100);
                         const auto [second, end] = span(strip, 2);
                         xbtest::input::click(h, {(second + end) / 2, 8});
                       },
                       [] {},
                       [&] {
                         EXPECT_EQ(send(strip, "nOption").asInt(), 2);
                         ASSERT_EQ(calls.size(), 1u);
                         EXPECT_EQ(calls[0], std::make_pair(int64_t{2}, int64_t{1}));
                         send(dlg, "End", 3);
                       }},
                      [&] { send(dlg, "Activate", Value(), Value(), Value(), false, Value(), true); });
    EXPECT_EQ(send(dlg, "nResult").asInt(), 3);
  }
}

// In design mode the strip is moved with the mouse: a click chooses no
// tab.
TEST_F(Tabs, DesignModeTakesTheMouse) {
  std::vector<std::pair<int64_t, int64_t>> calls;
  Value strip = newObject("TTABS", {20, 20, prompts({"One", "Two"}), recorder(calls), form, 1, Value(), Value(), true,
                                    true, 300, 17});
  HWND h = windowOf(strip);
  EXPECT_TRUE(GetWindowLongPtrA(h, GWL_STYLE) & WS_CLIPSIBLINGS);
  settle(h);
  const auto [second, end] = span(strip, 2);
  xbtest::post::click(h, {(second + end) / 2, 8});
  xbtest::pumpFor(std::chrono::milliseconds(50));
  EXPECT_EQ(send(strip, "nOption").asInt(), 1);
  EXPECT_TRUE(calls.empty());
  ReleaseCapture();
}

// A real click on a tab chooses it and runs bAction with the new and the
// old tab; a click on the current tab runs nothing.
TEST_F(Tabs, ClickChoosesATab) {
  std::vector<std::pair<int64_t, int64_t>> calls;
  Value strip = makeTabs(form, 20, 20, prompts({"&One", "&Two", "T&hree"}), recorder(calls));
  HWND h = windowOf(strip);
  settle(h);
  auto middleOf = [&](int i) {
    return POINT{static_cast<LONG>(at(strip, "aLeft", i) + 4 + at(strip, "aSizes", i) / 2), 8};
  };
  xbtest::input::click(h, middleOf(3));
  XB_WAIT_UNTIL(calls.size() == 1);
  EXPECT_EQ(send(strip, "nOption").asInt(), 3);
  EXPECT_EQ(calls[0], std::make_pair(int64_t{3}, int64_t{1}));
  settle(h);
  const auto [from, to] = span(strip, 3);
  EXPECT_GT(xbtest::captureClient(h).count(kSelected, {from, 0, to, 17}), 100);

  xbtest::input::click(h, middleOf(3));
  xbtest::input::click(h, {290, 8});  // past the last tab
  xbtest::pumpFor(std::chrono::milliseconds(100));
  EXPECT_EQ(calls.size(), 1u);
  xbtest::input::click(h, middleOf(1));
  XB_WAIT_UNTIL(calls.size() == 2);
  EXPECT_EQ(calls[1], std::make_pair(int64_t{1}, int64_t{3}));
}

// The tab under a point, for strips along each side: the slanted
// boundary between two tabs, the current tab's straight left edge, and no
// tab past the last one.
TEST_F(Tabs, TabUnderAPoint) {
  Value strip = makeTabs(form, 20, 20, prompts({"One", "Two", "Three"}), Value(), 1, 300);
  const int64_t b = at(strip, "aLeft", 2);  // the boundary of tabs 1 and 2
  struct Case {
    int orientation, option;
    int64_t row, col, tab;
  };
  const std::vector<Case> cases = {
      {2, 1, 0, b + 12, 1},  {2, 1, 0, b + 14, 2},  {2, 1, 16, b - 2, 2}, {1, 1, 16, b + 12, 1},
      {1, 1, 0, b - 1, 2},   {2, 2, 0, b - 1, 1},   {2, 2, 0, b + 1, 2},  {2, 1, 8, 299, 0},
      {3, 1, b + 12, 16, 1}, {4, 1, b + 12, 0, 1},  {4, 1, b + 14, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.orientation << " " << c.option << " " << c.row << "," << c.col);
    send(strip, "_nOrientation", c.orientation);
    send(strip, "_nOption", c.option);
    if (c.orientation >= 3) SetWindowPos(windowOf(strip), nullptr, 0, 0, 17, 300, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(send(strip, "nOverPrompt", c.row, c.col).asInt(), c.tab);
  }
}

// Alt with a tab's hot key chooses that tab (case does not matter); a key
// no tab has does nothing.
TEST_F(Tabs, HotKeysChooseTabs) {
  std::vector<std::pair<int64_t, int64_t>> calls;
  Value strip = makeTabs(form, 20, 20, prompts({"&One", "&Two", "T&hree"}), recorder(calls));
  struct Case {
    char key;
    int64_t pos;
  };
  for (const Case& c : std::vector<Case>{{'o', 1}, {'T', 2}, {'h', 3}, {'z', 0}, {'r', 0}})
    EXPECT_EQ(send(strip, "GetHotPos", static_cast<int64_t>(c.key)).asInt(), c.pos) << c.key;

  HWND h = windowOf(strip);
  PostMessageA(h, WM_SYSCOMMAND, SC_KEYMENU, 'h');
  XB_WAIT_UNTIL(calls.size() == 1);
  EXPECT_EQ(send(strip, "nOption").asInt(), 3);
  EXPECT_EQ(calls[0], std::make_pair(int64_t{3}, int64_t{1}));
  PostMessageA(h, WM_SYSCOMMAND, SC_KEYMENU, 'z');
  PostMessageA(h, WM_SYSCOMMAND, SC_KEYMENU, 'T');
  XB_WAIT_UNTIL(calls.size() == 2);
  EXPECT_EQ(calls[1], std::make_pair(int64_t{2}, int64_t{3}));
  EXPECT_TRUE(send(strip, "SysCommand", SC_CLOSE, static_cast<int64_t>('o'), 0).isNil());
}

// The mouse over a tab that is not the current one shows it open; when
// the mouse leaves the strip it is closed again.
TEST_F(Tabs, HoverHighlightsATab) {
  mouseAway();
  Value strip = makeTabs(form, 20, 20, prompts({"&One", "&Two", "T&hree"}));
  HWND h = windowOf(strip);
  settle(h);
  const auto [from, to] = span(strip, 2);
  const RECT body{from + 15, 0, to - 15, 17};
  ASSERT_EQ(xbtest::captureClient(h).count(kSelected, body), 0);
  xbtest::input::mouseMove(h, {from + 20, 8});
  XB_WAIT_UNTIL(send(strip, "nOver").asInt() == 2);
  EXPECT_GT(xbtest::captureClient(h).count(kSelected, body), 100);
  xbtest::input::mouseMove(h, {5, 8});  // over the current tab
  XB_WAIT_UNTIL(send(strip, "nOver").asInt() == 0);
  EXPECT_EQ(xbtest::captureClient(h).count(kSelected, body), 0);
  xbtest::input::mouseMove(h, {from + 20, 8});
  XB_WAIT_UNTIL(send(strip, "nOver").asInt() == 2);
  xbtest::input::mouseMove(windowOf(form), {200, 200});
  XB_WAIT_UNTIL(send(strip, "nOver").asInt() == 0);
  EXPECT_EQ(xbtest::captureClient(h).count(kSelected, body), 0);
}

// Ten tabs in 200 pixels: the tabs are painted up to the last 40 pixels,
// which the arrows keep; scrolling starts the strip at a later tab. With the
// arrow buttons, the left one is disabled at the first tab and the right
// one once the last tab is visible.
TEST_F(Tabs, ScrollsWhenTheTabsDoNotFit) {
  std::vector<std::string> texts;
  for (int i = 1; i <= 10; ++i) texts.push_back("Tab " + std::to_string(i));
  mouseAway();
  Value strip = makeTabs(form, 20, 20, prompts(texts), Value(), 1, 200);
  HWND h = windowOf(strip);
  settle(h);
  xbtest::Capture shot = xbtest::captureClient(h);
  shot.saveArtifact("ten_tabs");
  EXPECT_EQ(shot.count(kUnselected, {172, 0, 200, 17}), 0);
  EXPECT_GT(shot.count(kSelected, {0, 0, 40, 17}), 0);

  if (ClassInfo::byName("TBTNBMP")) {
    const Value leftArrow = send(strip, "oBtnLeft"), rightArrow = send(strip, "oBtnRight");
    EXPECT_TRUE(IsWindowVisible(windowOf(leftArrow)));
    EXPECT_FALSE(IsWindowEnabled(windowOf(leftArrow)));
    EXPECT_TRUE(IsWindowEnabled(windowOf(rightArrow)));
    int steps = 0;
    while (IsWindowEnabled(windowOf(rightArrow)) && steps < 20) {
      eval(send(rightArrow, "bAction"));
      settle(h);
      ++steps;
    }
    EXPECT_GT(steps, 0);
    EXPECT_EQ(send(strip, "nOffset").asInt(), 1 + steps);
    EXPECT_TRUE(IsWindowEnabled(windowOf(leftArrow)));
    eval(send(leftArrow, "bAction"));
    EXPECT_EQ(send(strip, "nOffset").asInt(), steps);
  }

  send(strip, "_nOffset", 3);
  send(strip, "CalcPos");
  settle(h);
  EXPECT_EQ(at(strip, "aLeft", 3), 0);
  EXPECT_EQ(send(strip, "nOverPrompt", 8, 10).asInt(), 3);
  shot = xbtest::captureClient(h);
  // The current tab is scrolled away (the arrow buttons, at the right end,
  // have white edges of their own).
  EXPECT_EQ(shot.count(kSelected, {0, 0, 175, 17}), 0);
  EXPECT_GT(shot.count(kUnselected, {0, 0, 40, 17}), 0);
}

// A tab that runs into the arrows' room is painted up to it and a real
// click on its visible part chooses it; the room itself stays bare.
TEST_F(Tabs, ATabRunningUnderTheArrowsShowsAndTakesClicksUpToThem) {
  mouseAway();
  std::vector<std::pair<int64_t, int64_t>> calls;
  Value strip = makeTabs(form, 20, 20, prompts({"&One", "&Two", "T&hree", "&Four"}), recorder(calls), 1, 200);
  HWND h = windowOf(strip);
  settle(h);
  const int room = 200 - 40;
  int partial = 0;
  for (int i = 1; i <= 4; ++i)
    if (at(strip, "aLeft", i) < room && at(strip, "aLeft", i + 1) > room) partial = i;
  ASSERT_GT(partial, 1);
  const int from = static_cast<int>(at(strip, "aLeft", partial));
  // Past the right edge of the tab before it, which overlaps it by 12.
  ASSERT_LT(from + 16, room - 10);
  xbtest::Capture shot = xbtest::captureClient(h);
  shot.saveArtifact("tab_under_the_arrows");
  EXPECT_GT(shot.count(kUnselected, {from + 16, 0, room, 17}), 40);
  EXPECT_EQ(shot.count(kUnselected, {room, 0, 200 - 26, 17}), 0);

  xbtest::input::click(h, {from + 20, 8});
  XB_WAIT_UNTIL(calls.size() == 1);
  EXPECT_EQ(send(strip, "nOption").asInt(), partial);
  settle(h);
  shot = xbtest::captureClient(h);
  EXPECT_GT(shot.count(kSelected, {from + 16, 0, room, 17}), 40);
  EXPECT_EQ(shot.count(kSelected, {room, 0, 200 - 26, 17}), 0);
}

// Adding a tab appends it; deleting one keeps the current tab where it
// was when it can; the only tab is never deleted.
// The last tab that does not fit is reached by the right arrow also when
// it is the second of two: the strip then starts at it and a click there
// chooses it.
TEST_F(Tabs, TheRightArrowBringsInTheLastTab) {
  std::vector<std::pair<int64_t, int64_t>> calls;
  Value strip = makeTabs(form, 20, 20, prompts({"&Properties", "&Events"}), recorder(calls), 1, 150);
  HWND h = windowOf(strip);
  settle(h);
  const Value rightArrow = send(strip, "oBtnRight");
  ASSERT_TRUE(IsWindowVisible(windowOf(rightArrow)));
  // Before it the tab shows in part, which takes a point; the arrows' room
  // takes none.
  ASSERT_LT(at(strip, "aLeft", 2) + 10, 150 - 40);
  EXPECT_EQ(send(strip, "nOverPrompt", 8, at(strip, "aLeft", 2) + 10).asInt(), 2);
  EXPECT_EQ(send(strip, "nOverPrompt", 8, 150 - 35).asInt(), 0);
  eval(send(rightArrow, "bAction"));
  settle(h);
  EXPECT_EQ(send(strip, "nOffset").asInt(), 2);
  xbtest::post::click(h, {10, 8});
  XB_WAIT_UNTIL(send(strip, "nOption").asInt() == 2);
}

TEST_F(Tabs, AddsAndDeletesTabs) {
  mouseAway();
  Value strip = makeTabs(form, 20, 20, prompts({"A", "B", "C"}), Value(), 3);
  HWND h = windowOf(strip);
  send(strip, "AddItem", "&Four");
  EXPECT_EQ(send(strip, "aPrompts").asArray()->items.size(), 4u);
  EXPECT_EQ(send(strip, "aSizes").asArray()->items.size(), 4u);
  EXPECT_EQ(send(strip, "aLeft").asArray()->items.size(), 5u);
  settle(h);
  const auto [from, to] = span(strip, 4);
  EXPECT_GT(xbtest::captureClient(h).count(kUnselected, {from + 15, 0, to - 15, 17}), 20);

  struct Case {
    Value tab;
    int64_t optionAfter;
    size_t countAfter;
  };
  // From A B C &Four with C current.
  const std::vector<Case> cases = {{4, 3, 3}, {1, 2, 2}, {Value(), 1, 1}, {1, 1, 1}};
  for (const Case& c : cases) {
    send(strip, "DelItem", c.tab);
    EXPECT_EQ(send(strip, "nOption").asInt(), c.optionAfter);
    EXPECT_EQ(send(strip, "aPrompts").asArray()->items.size(), c.countAfter);
    EXPECT_EQ(send(strip, "aSizes").asArray()->items.size(), c.countAfter);
  }
  EXPECT_EQ(send(strip, "aPrompts").asArray()->items[0].asString(), "B");

  send(strip, "SetTabs", prompts({"X", "Y"}), 2);
  EXPECT_EQ(send(strip, "nOption").asInt(), 2);
  EXPECT_EQ(send(strip, "nOffset").asInt(), 1);
  send(strip, "SetTabs");
  EXPECT_EQ(send(strip, "aPrompts").asArray()->items.size(), 3u);
  EXPECT_EQ(send(strip, "nOption").asInt(), 1);
}

// FONTROTATE turns a font to a strip's side; a font already turned so is
// answered as it is.
TEST_F(Tabs, FontRotate) {
  struct Case {
    int orientation;
    int64_t escapement;
  };
  for (const Case& c : std::vector<Case>{{1, 0}, {2, 0}, {3, 900}, {4, 2700}}) {
    Value font = send(call("TFONT"), "New", "Verdana", 0, -11, false, true);
    Value turned = call("FONTROTATE", font, c.orientation);
    EXPECT_EQ(send(turned, "nEscapement").asInt(), c.escapement);
    EXPECT_EQ(turned.sameAs(font), c.escapement == 0);
    EXPECT_EQ(send(turned, "nInpHeight").asInt(), -11);
    EXPECT_TRUE(send(turned, "lBold").asLogical());
    send(turned, "End");
  }
}

// A top strip moved to the left becomes 17 pixels wide and as high as its
// window, takes the window's left side and shows its text turned; it
// cannot move to the side it is on.
TEST_F(Tabs, MovesToAnotherSide) {
  Value strip = makeTabs(form, 0, 0, prompts({"&One", "&Two", "T&hree"}));
  send(form, "_oTop", strip);
  send(form, "ReSize");
  HWND h = windowOf(strip);
  settle(h);
  EXPECT_EQ(send(strip, "nOrientation").asInt(), 1);
  EXPECT_FALSE(send(strip, "GoTop").asLogical());
  ASSERT_TRUE(send(strip, "GoLeft").asLogical());
  settle(windowOf(form));
  settle(h);
  RECT parent{}, client{};
  GetClientRect(windowOf(form), &parent);
  GetClientRect(h, &client);
  EXPECT_EQ(client.right, 17);
  EXPECT_GE(client.bottom, parent.bottom);
  EXPECT_TRUE(send(form, "oTop").isNil());
  EXPECT_TRUE(send(form, "oLeft").sameAs(strip));
  EXPECT_EQ(send(strip, "nOrientation").asInt(), 3);
  EXPECT_EQ(send(send(strip, "oFont"), "nEscapement").asInt(), 900);
  const xbtest::Capture shot = xbtest::captureClient(h);
  shot.saveArtifact("moved_left");
  const RECT text = shot.bounds(kText, 40);
  EXPECT_GT(text.bottom - text.top, text.right - text.left);
  EXPECT_FALSE(send(strip, "GoLeft").asLogical());
}

// The right-click menu of a top strip offers the other sides; a side that
// is taken is offered disabled; choosing one moves the strip there.
TEST_F(Tabs, ContextMenuOffersTheOtherSides) {
  Value strip = makeTabs(form, 0, 0, prompts({"&One", "&Two"}));
  send(form, "_oTop", strip);
  Value other = makeTabs(form, 0, 0, prompts({"Other"}));
  send(form, "_oRight", other);
  send(form, "ReSize");
  HWND h = windowOf(strip);
  settle(h);
  struct Item {
    std::string text;
    bool enabled;
  };
  std::vector<Item> items;
  xbtest::playSteps({[] {},
                     [&] {
                       HWND popup = FindWindowA("#32768", nullptr);
                       ASSERT_NE(popup, nullptr);
                       HMENU menu = reinterpret_cast<HMENU>(SendMessageA(popup, MN_GETHMENU, 0, 0));
                       // The items may be owner-drawn: their texts are read
                       // from the menu object the strip is showing.
                       const Value shown = send(strip, "oPopup");
                       ASSERT_TRUE(shown.isObject());
                       const std::vector<Value> objects = send(shown, "aMenuItems").asArray()->items;
                       ASSERT_EQ(GetMenuItemCount(menu), static_cast<int>(objects.size()));
                       for (size_t i = 0; i < objects.size(); ++i) {
                         const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
                         items.push_back({send(objects[i], "cPrompt").asString(), !(state & (MF_GRAYED | MF_DISABLED))});
                       }
                       // Choose "&Bottom", the last one.
                       for (UINT k : {VK_UP, VK_RETURN}) {
                         PostMessageA(popup, WM_KEYDOWN, k, 0);
                         PostMessageA(popup, WM_KEYUP, k, 0);
                       }
                     }},
                    [&] {
                      PostMessageA(h, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 8));
                      xbtest::pumpFor(std::chrono::milliseconds(300));
                    });
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].text, "&Left");
  EXPECT_TRUE(items[0].enabled);
  EXPECT_EQ(items[1].text, "&Right");
  EXPECT_FALSE(items[1].enabled);
  EXPECT_EQ(items[2].text, "&Bottom");
  EXPECT_TRUE(items[2].enabled);
  XB_WAIT_UNTIL(send(strip, "nOrientation").asInt() == 2);
  EXPECT_TRUE(send(form, "oBottom").sameAs(strip));

  // With bRClicked set, the block gets the tab under the mouse instead.
  std::vector<int64_t> tabs;
  send(strip, "_bRClicked", block([&](Args& a) {
         tabs.push_back(a[5].asInt());
         return Value();
       }));
  PostMessageA(h, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 8));
  PostMessageA(h, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(290, 8));
  XB_WAIT_UNTIL(tabs.size() == 2);
  EXPECT_EQ(tabs, (std::vector<int64_t>{1, 0}));
}
