// The button bar and the bitmap button under Wine: a bar of three buttons
// at the top of a window in each look, groups, a disabled button, a
// tooltip, re-docking from the context menu and floating; free buttons on a
// window and bound to a dialog item, a real click running the action. The
// pressed and latched looks and the popup arrow are in btnbmp_test.cpp.
#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/block.h"
#include "runtime/functions.h"
#include "runtime/object.h"
#include "tests/classes/text_controls.h"
#include "tests/support/gui.h"
#include "tests/support/live.h"
#include "tests/support/steps.h"
#include "tests/support/tooltips.h"

using namespace xb;
using xbtest::newObject;
using xbtest::sendAt;
using xbtest::windowOf;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);

void settle(HWND h) {
  RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  xbtest::pumpFor(std::chrono::milliseconds(80));
}

void mouseAway() { SetCursorPos(1, 1); }

// TBar():New(oWnd, 28, 28, l3D, cMode, , l2007)
Value makeBar(const Value& wnd, bool look3D, bool look2007, const char* mode = "TOP") {
  return newObject("TBAR", {wnd, 28, 28, look3D, mode, Value(), look2007});
}

// TBtnBmp():NewBar(cResName1, , , , cMsg, bAction, lGroup, oBar, , bWhen,
//                  cToolTip, , , , , , , , , , oPopup)
Value barButton(const Value& bar, const char* res, const Value& action = Value(), bool group = false,
                const Value& when = Value(), const Value& tip = Value(), const Value& popup = Value()) {
  return sendAt("TBTNBMP", "NewBar", 22,
                {{0, res}, {4, ""}, {5, action}, {6, group}, {7, bar}, {9, when}, {10, tip}, {20, popup}});
}

Value counter(int& n) {
  return block([&n](Args&) {
    ++n;
    return Value();
  });
}

RECT clientOf(HWND h) {
  RECT r{};
  GetClientRect(h, &r);
  return r;
}

RECT inParent(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

using ButtonBars = xbtest::FormTest;

}  // namespace

// Each look: the bar takes the top slots, its buttons start where the look
// puts them (before and after BtnAdjust), show their bitmaps on the look's
// pane, and a group start leaves an 8-pixel gap.
TEST_F(ButtonBars, ThreeButtonsAtTheTopInEachLook) {
  struct Look {
    const char* name;
    bool d3, v2007;
    int firstAtNew, firstAfterAdjust;
    COLORREF pane;
  };
  const Look looks[] = {{"flat", false, false, 0, 8, RGB(128, 128, 128)},
                        {"3d", true, false, 11, 11, GetSysColor(COLOR_BTNFACE)},
                        {"2007", false, true, 0, 0, RGB(219, 230, 244)}};
  mouseAway();
  for (const Look& look : looks) {
    SCOPED_TRACE(look.name);
    Value bar = makeBar(form, look.d3, look.v2007);
    EXPECT_TRUE(send(form, "oBar").sameAs(bar));
    EXPECT_TRUE(send(form, "oTop").sameAs(bar));
    Value b1 = barButton(bar, "BARRED"), b2 = barButton(bar, "BARGREEN"), b3 = barButton(bar, "BARBLUE", {}, true);
    EXPECT_EQ(inParent(windowOf(b1)).left, look.firstAtNew);
    EXPECT_EQ(send(bar, "nGroups").asInt(), 1);
    send(bar, "BtnAdjust");
    EXPECT_EQ(inParent(windowOf(b1)).left, look.firstAfterAdjust);
    const int step = inParent(windowOf(b2)).left - inParent(windowOf(b1)).left;
    EXPECT_EQ(inParent(windowOf(b3)).left - inParent(windowOf(b2)).left, step + 8);
    HWND h = windowOf(bar);
    settle(h);
    const xbtest::Capture shot = xbtest::captureClient(h, xbtest::CaptureBy::WindowDC);
    shot.saveArtifact(std::string("bar_") + look.name);
    for (COLORREF c : {kRed, kGreen, kBlue}) EXPECT_GE(shot.count(c), 90);
    EXPECT_GT(shot.count(look.pane, 8), 50);
    EXPECT_EQ(send(bar, "cGenPRG").asString().substr(0, 37), "\r\n\r\n   DEFINE BUTTONBAR oBar OF oWnd ");
    send(bar, "End");
    DestroyWindow(h);
    send(form, "_oBar", Value());
    send(form, "_oTop", Value());
    xbtest::pumpFor(std::chrono::milliseconds(0));
  }
}

// bWhen false: a click beeps and runs nothing; a disabled button with only
// a normal bitmap shows it embossed grey.
TEST_F(ButtonBars, WhenFalseAndDisabled) {
  int clicks = 0;
  bool allowed = true;
  Value bar = makeBar(form, true, false);
  Value b1 = barButton(bar, "BARRED", counter(clicks), false, block([&allowed](Args&) { return Value(allowed); }));
  Value b2 = barButton(bar, "BARGREEN");
  allowed = false;
  send(b1, "Click");
  EXPECT_EQ(clicks, 0);
  allowed = true;
  send(b1, "Click");
  EXPECT_EQ(clicks, 1);
  send(b2, "Disable");
  HWND h = windowOf(b2);
  settle(windowOf(bar));
  const xbtest::Capture shot = xbtest::captureClient(h);
  shot.saveArtifact("disabled");
  EXPECT_EQ(shot.count(kGreen, 60), 0);
  EXPECT_GT(shot.count(GetSysColor(COLOR_BTNSHADOW)), 60);
}

// A second click while the action runs its own loop starts nothing.
TEST_F(ButtonBars, NoSecondActionWhileOneRuns) {
  int runs = 0;
  Value btn;
  Value action = block([&](Args&) {
    ++runs;
    send(btn, "Click");
    return Value();
  });
  Value bar = makeBar(form, false, false);
  btn = barButton(bar, "BARRED", action);
  send(btn, "Click");
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(send(btn, "lProcessing").asLogical());
}

// The tooltip of a bar button shows over it.
TEST_F(ButtonBars, ATooltipOnHover) {
  Value bar = makeBar(form, false, false);
  Value b1 = barButton(bar, "BARRED", Value(), false, Value(), "Red button");
  HWND h = windowOf(b1);
  settle(windowOf(bar));
  xbtest::input::mouseMove(h, {10, 10});
  xbtest::input::mouseMove(h, {12, 11});
  XB_WAIT_UNTIL(send(b1, "lMOver").asLogical());
  EXPECT_TRUE(xbtest::tooltipShows(h, "Red button"));
  mouseAway();
}

// From the context menu the bar docks left, then bottom, then floats in a
// tool window and docks back at the top from the tool window's system menu.
TEST_F(ButtonBars, RedockedFromTheContextMenu) {
  Value bar = makeBar(form, false, false);
  barButton(bar, "BARRED");
  barButton(bar, "BARGREEN", Value(), true);
  barButton(bar, "BARBLUE");
  send(bar, "BtnAdjust");
  HWND h = windowOf(bar);
  settle(h);
  struct Item {
    std::string text;
    bool enabled;
  };
  // Chooses the entry `prompt` of the context menu, noting every entry.
  auto choose = [&](const std::string& prompt, std::vector<Item>& items) {
    xbtest::playSteps({[] {},
                       [&] {
                         HWND popup = FindWindowA("#32768", nullptr);
                         ASSERT_NE(popup, nullptr);
                         HMENU menu = reinterpret_cast<HMENU>(SendMessageA(popup, MN_GETHMENU, 0, 0));
                         const Value shown = send(bar, "oPopup");
                         ASSERT_TRUE(shown.isObject());
                         const std::vector<Value> objects = send(shown, "aMenuItems").asArray()->items;
                         // The keys pass over separators and disabled entries.
                         int target = -1, selectable = 0;
                         for (size_t i = 0; i < objects.size(); ++i) {
                           const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
                           const std::string text = send(objects[i], "cPrompt").asString();
                           const bool enabled = !(state & (MF_GRAYED | MF_DISABLED));
                           items.push_back({text, enabled});
                           if (enabled && !(state & MF_SEPARATOR) && target < 0) ++selectable;
                           if (text == prompt) target = static_cast<int>(i);
                         }
                         ASSERT_GE(target, 0);
                         for (int k = 0; k < selectable; ++k) {
                           PostMessageA(popup, WM_KEYDOWN, VK_DOWN, 0);
                           PostMessageA(popup, WM_KEYUP, VK_DOWN, 0);
                         }
                         PostMessageA(popup, WM_KEYDOWN, VK_RETURN, 0);
                         PostMessageA(popup, WM_KEYUP, VK_RETURN, 0);
                       }},
                      [&] {
                        PostMessageA(h, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(3, 3));
                        xbtest::pumpFor(std::chrono::milliseconds(400));
                      });
  };
  std::vector<Item> items;
  choose("&Left", items);
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0].text, "&Left");
  EXPECT_EQ(items[3].text, "");  // the separator
  EXPECT_EQ(items[4].text, "&Float");
  EXPECT_EQ(send(bar, "nMode").asInt(), 2);
  EXPECT_TRUE(send(form, "oBar").isNil());
  EXPECT_TRUE(send(form, "oTop").isNil());
  EXPECT_TRUE(send(form, "oLeft").sameAs(bar));
  RECT w{};
  GetWindowRect(h, &w);
  EXPECT_EQ(w.right - w.left, 28 + 3);
  settle(windowOf(form));
  xbtest::captureClient(windowOf(form)).saveArtifact("docked_left");

  items.clear();
  choose("&Bottom", items);
  EXPECT_EQ(send(bar, "nMode").asInt(), 4);
  EXPECT_TRUE(send(form, "oBottom").sameAs(bar));
  const RECT client = clientOf(windowOf(form));
  EXPECT_GE(inParent(h).bottom, client.bottom);
  settle(windowOf(form));
  xbtest::captureClient(windowOf(form)).saveArtifact("docked_bottom");

  items.clear();
  choose("&Float", items);
  EXPECT_EQ(send(bar, "nMode").asInt(), 5);
  EXPECT_TRUE(send(form, "oBottom").isNil());
  EXPECT_FALSE(IsWindowVisible(h));
  const std::vector<Value> buttons = send(bar, "aControls").asArray()->items;
  HWND tool = GetParent(windowOf(buttons[0]));
  ASSERT_NE(tool, h);
  EXPECT_TRUE(IsWindowVisible(tool));
  EXPECT_TRUE(GetWindowLongPtrA(tool, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  settle(tool);
  xbtest::captureClient(tool).saveArtifact("floating");
  // Two columns: the third button starts the second row.
  EXPECT_EQ(inParent(windowOf(buttons[2])).left, 0);
  EXPECT_GT(inParent(windowOf(buttons[2])).top, 0);

  // "&Top" of the tool window's system menu brings it back.
  const Value toolObject = call("OWNDFROMHWND", static_cast<int64_t>(reinterpret_cast<intptr_t>(tool)));
  const Value sys = send(toolObject, "oSysMenu");
  ASSERT_TRUE(sys.isObject());
  Value top;
  for (const Value& item : send(sys, "aMenuItems").asArray()->items)
    if (send(item, "cPrompt").asString() == "&Top") top = item;
  ASSERT_TRUE(top.isObject());
  SendMessageA(tool, WM_SYSCOMMAND, static_cast<WPARAM>(send(top, "nId").asInt()), 0);
  XB_WAIT_UNTIL(!IsWindow(tool));
  EXPECT_EQ(send(bar, "nMode").asInt(), 1);
  EXPECT_TRUE(send(form, "oBar").sameAs(bar));
  EXPECT_EQ(GetParent(windowOf(buttons[0])), h);
  EXPECT_TRUE(IsWindowVisible(h));
}

// The tool window a bar floats into holds the bar in its right-click block
// and its system menu's actions, which hold the tool window: docked back,
// the tool window goes with the garbage.
TEST_F(ButtonBars, AToolWindowDockedBackGoes) {
  Value bar = makeBar(form, false, false);
  barButton(bar, "BARRED");
  barButton(bar, "BARGREEN");
  send(bar, "BtnAdjust");
  settle(windowOf(bar));
  auto floatAndDock = [&] {
    send(bar, "Float");
    const HWND tool = GetParent(windowOf(send(bar, "aControls").asArray()->items.at(0)));
    ASSERT_NE(tool, windowOf(bar));
    const Value toolObject = call("OWNDFROMHWND", static_cast<int64_t>(reinterpret_cast<intptr_t>(tool)));
    ASSERT_TRUE(send(toolObject, "bRClicked").isBlock());
    Value top;
    for (const Value& item : send(send(toolObject, "oSysMenu"), "aMenuItems").asArray()->items)
      if (send(item, "cPrompt").asString() == "&Top") top = item;
    ASSERT_TRUE(top.isObject());
    SendMessageA(tool, WM_SYSCOMMAND, static_cast<WPARAM>(send(top, "nId").asInt()), 0);
    XB_WAIT_UNTIL(!IsWindow(tool));
    EXPECT_EQ(send(bar, "nMode").asInt(), 1);
  };
  xbtest::expectGoesWithTheGarbage(floatAndDock, "the tool window");
  // The bar is docked and works on.
  EXPECT_TRUE(send(form, "oBar").sameAs(bar));
  EXPECT_TRUE(IsWindowVisible(windowOf(bar)));
}

// On an MDI frame the floating tool window belongs to the frame's client;
// its system menu offers a slot only while the slot is free, as it opens.
TEST_F(ButtonBars, FloatOnAnMdiFrame) {
  Value frame = newObject("TMDIFRAME", {40, 40, 479, 639, "Frame", Value(), Value(), Value(), Value(), Value(),
                                        Value(), false, false, Value(), Value(), Value(), true});
  ShowWindow(windowOf(frame), SW_SHOWNORMAL);
  const Value client = send(frame, "oWndClient");
  Value bar = makeBar(frame, false, false);
  barButton(bar, "BARRED");
  barButton(bar, "BARGREEN");
  send(bar, "Float");
  const std::vector<Value> buttons = send(bar, "aControls").asArray()->items;
  HWND tool = GetParent(windowOf(buttons[0]));
  const Value toolObject = call("OWNDFROMHWND", static_cast<int64_t>(reinterpret_cast<intptr_t>(tool)));
  EXPECT_TRUE(send(toolObject, "oWnd").sameAs(client));
  EXPECT_TRUE(IsWindowVisible(tool));
  const Value sys = send(toolObject, "oSysMenu");
  ASSERT_TRUE(sys.isObject());
  HMENU sysMenu = reinterpret_cast<HMENU>(static_cast<intptr_t>(send(sys, "hMenu").asInt()));
  Value top;
  for (const Value& item : send(sys, "aMenuItems").asArray()->items)
    if (send(item, "cPrompt").asString() == "&Top") top = item;
  ASSERT_TRUE(top.isObject());
  const auto topEnabled = [&] {
    SendMessageA(tool, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sysMenu), MAKELPARAM(0, TRUE));
    const UINT state = GetMenuState(sysMenu, static_cast<UINT>(send(top, "nId").asInt()), MF_BYCOMMAND);
    return !(state & (MF_GRAYED | MF_DISABLED));
  };
  EXPECT_TRUE(topEnabled());
  Value second = makeBar(frame, false, false);  // takes the top slot
  EXPECT_FALSE(topEnabled()) << "the top slot is taken";
  DestroyWindow(windowOf(frame));
  xbtest::pumpFor(std::chrono::milliseconds(0));
}

// Removing a group start passes it to the next button.
TEST_F(ButtonBars, RemovingAGroupStartPassesItOn) {
  Value bar = makeBar(form, false, false);
  barButton(bar, "BARRED");
  barButton(bar, "BARGREEN", Value(), true);
  Value b3 = barButton(bar, "BARBLUE");
  send(bar, "Del", 2);
  EXPECT_EQ(send(bar, "aControls").asArray()->items.size(), 2u);
  EXPECT_TRUE(send(b3, "lGroup").asLogical());
  EXPECT_EQ(send(bar, "nGroups").asInt(), 1);
}

// A free button on a window, in the classic and the 2007 look with a
// caption, and one bound to a dialog item.
TEST_F(ButtonBars, FreeButtonsOnAWindowAndADialog) {
  int clicks = 0;
  const Value action = counter(clicks);
  Value classic = sendAt("TBTNBMP", "New", 21,
                         {{0, 60}, {1, 20}, {2, 60}, {3, 50}, {4, "BARYELLOW"}, {8, action}, {9, form}, {14, "Go"}});
  Value look2007 = sendAt("TBTNBMP", "New", 21,
                          {{0, 60}, {1, 100}, {2, 60}, {3, 50}, {4, "BARYELLOW"}, {8, action}, {9, form}, {14, "Go"},
                           {20, true}});
  HWND h1 = windowOf(classic), h2 = windowOf(look2007);
  EXPECT_TRUE(GetWindowLongPtrA(h1, GWL_STYLE) & WS_TABSTOP);
  settle(windowOf(form));
  const xbtest::Capture s1 = xbtest::captureClient(h1), s2 = xbtest::captureClient(h2);
  s1.saveArtifact("free_classic");
  s2.saveArtifact("free_2007");
  EXPECT_GE(s1.count(RGB(255, 255, 0)), 90);
  EXPECT_GE(s2.count(RGB(255, 255, 0)), 90);
  EXPECT_GT(s2.count(RGB(219, 230, 244), 30), 20);  // the gradient
  xbtest::input::click(h1, {25, 25});
  XB_WAIT_UNTIL(clicks == 1);
  mouseAway();

  int dialogClicks = 0;
  Value dlg = newObject("TDIALOG", {Value(), Value(), Value(), Value(), Value(), "BARBTNDLG", call("GETINSTANCE")});
  Value btn = call("TBTNBMP");
  std::vector<Value> r(19);
  r[0] = 201;
  r[1] = "BARBLUE";
  r[6] = counter(dialogClicks);
  r[7] = dlg;
  Args ra(r.data(), r.size());
  sendArgs(btn, "ReDefine", ra);
  // The click is real input: it reaches the button when the system has
  // passed it on, which a loaded machine may take a while to do.
  xbtest::driveSteps({[&] {
                        HWND h = windowOf(btn);
                        if (!h || !IsWindowVisible(h)) return false;
                        settle(h);
                        const xbtest::Capture shot = xbtest::captureClient(h);
                        shot.saveArtifact("dialog_button");
                        EXPECT_GE(shot.count(kBlue), 90);
                        xbtest::input::click(h, {10, 10});
                        return true;
                      },
                      [&] { return dialogClicks > 0; },
                      [&] {
                        send(dlg, "End", 3);
                        return true;
                      }},
                     [&] { send(dlg, "Activate", Value(), Value(), Value(), false, Value(), true); }, 300,
                     [&] { send(dlg, "End", 3); });
  EXPECT_EQ(dialogClicks, 1);
  mouseAway();
}

namespace {

// TBtnBmp():New(nTop, nLeft, nWidth, nHeight, cResName1, , , , bAction,
//               oWnd, ..., cPrompt, oFont), in pixels.
Value freeButton(const Value& wnd, int top, int left, const Value& font = Value()) {
  return sendAt("TBTNBMP", "New", 21,
                {{0, top}, {1, left}, {2, 60}, {3, 50}, {4, "BARYELLOW"}, {9, wnd}, {14, "Go"}, {15, font}});
}

}  // namespace

// A bordered button in an extended browse is no tab stop: the browse moves
// the focus itself.
TEST_F(ButtonBars, ButtonInABrowseIsNoTabStop) {
  Value browse = newObject("TXBROWSE", {form});
  send(browse, "CreateFromCode");
  ASSERT_NE(windowOf(browse), nullptr);
  Value onForm = freeButton(form, 60, 20), inBrowse = freeButton(browse, 5, 5);
  EXPECT_TRUE(GetWindowLongPtrA(windowOf(onForm), GWL_STYLE) & WS_TABSTOP);
  EXPECT_FALSE(GetWindowLongPtrA(windowOf(inBrowse), GWL_STYLE) & WS_TABSTOP);
  EXPECT_TRUE(GetWindowLongPtrA(windowOf(inBrowse), GWL_STYLE) & WS_BORDER);
}

// A 2007-look bar takes Tahoma for its buttons and ends the font it held.
TEST_F(ButtonBars, Look2007BarEndsTheFontItReplaces) {
  Value bar = makeBar(form, false, true);
  Value courier = newObject("TFONT", {"Courier New", 0, -12});
  send(bar, "_oFont", courier);
  const Value handle = send(courier, "hFont");
  Value b1 = barButton(bar, "BARRED");
  settle(windowOf(form));
  EXPECT_EQ(upper(send(send(bar, "oFont"), "cFaceName").asString()), "TAHOMA");
  EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(handle.asInt()))), 0u)
      << "the replaced font was not ended";
}

// A change of the focus and accelerator cues repaints the button and the
// window it stands on.
TEST_F(ButtonBars, UiStateChangeRepaintsTheButtonAndItsWindow) {
  Value btn = freeButton(form, 60, 20);
  HWND h = windowOf(btn), wnd = windowOf(form);
  settle(wnd);
  RECT none{};
  ASSERT_FALSE(GetUpdateRect(h, &none, FALSE));
  ASSERT_FALSE(GetUpdateRect(wnd, &none, FALSE));
  SendMessageA(h, WM_UPDATEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
  RECT button{}, window{};
  EXPECT_TRUE(GetUpdateRect(h, &button, FALSE));
  EXPECT_TRUE(GetUpdateRect(wnd, &window, FALSE));
  const RECT client = clientOf(h);
  EXPECT_EQ(button.right - button.left, client.right);
  EXPECT_EQ(button.bottom - button.top, client.bottom);
}

// A button given a font counts itself as one more user of it and lets it
// go when it ends: the font stays for its other users.
TEST_F(ButtonBars, AButtonsFontOutlivesTheButton) {
  Value font = newObject("TFONT", {"Courier New", 0, -17});
  ASSERT_EQ(send(font, "nCount").asInt(), 1);
  Value btn = freeButton(form, 60, 20, font);
  EXPECT_EQ(send(font, "nCount").asInt(), 2);
  HWND h = windowOf(btn);
  send(btn, "End");
  XB_WAIT_UNTIL(!IsWindow(h));
  EXPECT_EQ(send(font, "nCount").asInt(), 1);
  EXPECT_NE(GetObjectType(reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(send(font, "hFont").asInt()))), 0u);
  send(font, "End");
}
