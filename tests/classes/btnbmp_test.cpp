// The bitmap button pressed by the real mouse under Wine, in each look,
// free on a window and on a bar: up, held down, dragged off and back while
// held, released outside, clicked, latched down and let up again, each state
// read from the button's frame edges and from where its bitmap lies; the
// arrow part at the right edge of a button with a popup menu. Every window
// closes with nothing it held left behind.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/block.h"
#include "runtime/functions.h"
#include "runtime/object.h"
#include "source/classes/menu.h"
#include "tests/classes/text_controls.h"
#include "tests/support/gui.h"
#include "tests/support/live.h"
#include "tests/support/steps.h"

using namespace xb;
using xbtest::newObject;
using xbtest::sendAt;
using xbtest::windowOf;

namespace {

// The red square in the middle of the BARRED bitmap.
constexpr COLORREF kRed = RGB(255, 0, 0);
// A point of the form well away from every button.
constexpr POINT kOffButton{200, 150};

void mouseAway() { SetCursorPos(1, 1); }

Value counter(int& n) {
  return block([&n](Args&) {
    ++n;
    return Value();
  });
}

// When a look shows the 3-D frame of the classic painter while up.
enum class UpFrame { Always, WhileOver, Never };

struct Look {
  const char* name;
  bool onBar, border, look3D, look2007;
  UpFrame frame;
};

const Look kLooks[] = {
    {"classic", false, true, false, false, UpFrame::Always},
    {"flat", false, false, false, false, UpFrame::WhileOver},
    {"2007", false, true, false, true, UpFrame::Never},
    {"3d_bar", true, true, true, false, UpFrame::Always},
    {"flat_bar", true, false, false, false, UpFrame::WhileOver},
    {"2007_bar", true, true, false, true, UpFrame::Never},
};

// TBar():New(oWnd, 28, 28, l3D, "TOP", , l2007)
Value makeBar(const Value& wnd, bool look3D, bool look2007) {
  return newObject("TBAR", {wnd, 28, 28, look3D, "TOP", Value(), look2007});
}

// TBtnBmp():NewBar("BARRED", , , , "", bAction, , oBar, , , , lPressed, ...,
//                  lBorder, oPopup)
Value barButton(const Value& bar, const Value& action, bool border = true, bool pressed = false,
                const Value& popup = Value()) {
  return sendAt("TBTNBMP", "NewBar", 22,
                {{0, "BARRED"}, {4, ""}, {5, action}, {7, bar}, {11, pressed}, {19, border}, {20, popup}});
}

// TBtnBmp():New(60, 20, 40, 36, "BARRED", , , , bAction, oWnd, ..., lBorder,
//               , l2007), in pixels.
Value freeButton(const Value& wnd, const Value& action, bool border, bool look2007) {
  return sendAt("TBTNBMP", "New", 21,
                {{0, 60}, {1, 20}, {2, 40}, {3, 36}, {4, "BARRED"}, {8, action}, {9, wnd}, {18, border},
                 {20, look2007}});
}

Value buttonIn(const Look& look, const Value& wnd, const Value& action) {
  if (!look.onBar) return freeButton(wnd, action, look.border, look.look2007);
  const Value bar = makeBar(wnd, look.look3D, look.look2007);
  return barButton(bar, action, look.border);
}

// The part of a button's client area that its parent does not clip away
// (a flat bar hides the top and bottom rows of its buttons).
RECT visiblePart(HWND h) {
  RECT parent{}, client{}, shown{};
  GetClientRect(GetParent(h), &parent);
  MapWindowPoints(GetParent(h), h, reinterpret_cast<POINT*>(&parent), 2);
  GetClientRect(h, &client);
  IntersectRect(&shown, &client, &parent);
  return shown;
}

// The frame on the button's outermost pixels, those of them that show
// (their ends left out): "raised" (highlight left and top, shadow right and
// bottom), "sunken" (the two swapped) or "none". The shadow is black on a
// pane of the shadow's own colour.
std::string frameOf(const xbtest::Capture& shot, COLORREF pane, const RECT& shown) {
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF dark = pane == shadow ? RGB(0, 0, 0) : shadow;
  const int w = shot.width(), h = shot.height();
  const LONG x0 = std::max<LONG>(shown.left, 2), x1 = std::min<LONG>(shown.right, w - 2);
  const LONG y0 = std::max<LONG>(shown.top, 2), y1 = std::min<LONG>(shown.bottom, h - 2);
  struct Edge {
    bool visible, lead;
    RECT area;
  };
  const Edge edges[] = {{shown.top == 0, true, {x0, 0, x1, 1}},
                        {shown.left == 0, true, {0, y0, 1, y1}},
                        {shown.right == w, false, {w - 1, y0, w, y1}},
                        {shown.bottom == h, false, {x0, h - 1, x1, h}}};
  auto framed = [&](COLORREF lead, COLORREF trail) {
    for (const Edge& e : edges) {
      const LONG pixels = (e.area.right - e.area.left) * (e.area.bottom - e.area.top);
      if (e.visible && shot.count(e.lead ? lead : trail, e.area) != pixels) return false;
    }
    return true;
  };
  if (framed(light, dark)) return "raised";
  if (framed(dark, light)) return "sunken";
  return "none";
}

class BitmapButtons : public xbtest::FormTest {
protected:
  // Runs `body` on a window of its own and closes the window: nothing made
  // on it may outlive it.
  static void onOwnForm(const std::function<void(const Value&)>& body) {
    const int64_t before = xbtest::liveObjects();
    {
      const Value wnd = newForm();
      body(wnd);
      // A body that failed while the button was held lets it go.
      if (GetAsyncKeyState(VK_LBUTTON) < 0) xbtest::input::mouseUp(windowOf(wnd), kOffButton);
      DestroyWindow(windowOf(wnd));
      xbtest::pumpFor(std::chrono::milliseconds(0));
    }
    EXPECT_EQ(xbtest::liveObjects(), before) << "objects outlived the window";
  }
};

}  // namespace

// Each look under the real mouse: held down the button shows pressed (the
// frame sunken, the bitmap one pixel right and down), dragged off while held
// it shows up and back on pressed again; released off it runs nothing and
// comes back up; a click runs the action once; latched it stays down
// through a click and through a press released off it, until toggled up.
// The 2007 look shows its lit face while pressed, the mouse away or not.
// A press that comes while the button's action still runs (the second
// click of a double click, taken by the loop of a box the action shows) is
// no click: the box the action opened keeps the activation and the focus,
// and the action does not run again.
TEST_F(BitmapButtons, APressWhileItsActionRunsLeavesTheBoxItOpenedActive) {
  onOwnForm([&](const Value& wnd) {
    int runs = 0;
    HWND activeAfter = nullptr, focusAfter = nullptr, h = nullptr, box = nullptr;
    const Value btn = freeButton(wnd, block([&](Args&) {
                                   ++runs;
                                   // A window of its own, as a message box owned by another window is.
                                   box = CreateWindowExA(0, "EDIT", "", WS_POPUP | WS_VISIBLE | WS_BORDER, 300, 300, 120,
                                                         24, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
                                   SetForegroundWindow(box);
                                   SetFocus(box);
                                   xbtest::pumpFor(std::chrono::milliseconds(100));
                                   // The action's own loop takes the press sent now.
                                   RECT r{};
                                   GetClientRect(h, &r);
                                   xbtest::input::click(h, {r.right / 2, r.bottom / 2});
                                   xbtest::pumpFor(std::chrono::milliseconds(300));
                                   activeAfter = GetActiveWindow();
                                   focusAfter = GetFocus();
                                   DestroyWindow(box);
                                   return Value();
                                 }),
                                 true, false);
    h = windowOf(btn);
    RECT r{};
    GetClientRect(h, &r);
    xbtest::input::click(h, {r.right / 2 - 4, r.bottom / 2 - 4});
    XB_WAIT_UNTIL(focusAfter != nullptr);
    xbtest::pumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(activeAfter, box);
    EXPECT_EQ(focusAfter, box);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(send(btn, "lPressed").asLogical());
  });
}

TEST_F(BitmapButtons, PressedAndLatchedUnderTheMouseInEachLook) {
  for (const Look& look : kLooks) {
    SCOPED_TRACE(look.name);
    onOwnForm([&](const Value& wnd) {
      int clicks = 0, ups = 0;
      mouseAway();
      const Value btn = buttonIn(look, wnd, counter(clicks));
      send(btn, "_bLButtonUp", counter(ups));
      const HWND h = windowOf(btn), form = windowOf(wnd);
      ASSERT_NE(h, nullptr);
      RECT client{};
      GetClientRect(h, &client);
      // Presses one after another alternate between two points: two at one
      // point would make a double click.
      const POINT middle{client.right / 2, client.bottom / 2}, aside{middle.x - 6, middle.y - 6};
      const COLORREF pane = static_cast<COLORREF>(send(btn, "nClrPane").asInt());
      const RECT shown = visiblePart(h);
      ASSERT_TRUE(shown.left == 0 && shown.right == client.right) << "the button's sides are hidden";
      RedrawWindow(form, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
      const RECT rest = xbtest::captureClient(h).bounds(kRed);
      ASSERT_EQ(rest.right - rest.left, 10) << "the bitmap's square is not shown";

      // `over`: the mouse is over the button (a flat button shows its frame).
      auto expectShown = [&](const char* step, bool pressed, bool over) {
        SCOPED_TRACE(step);
        const xbtest::Capture shot = xbtest::captureClient(h);
        shot.saveArtifact(std::string(look.name) + "_" + step);
        const bool framed = look.frame == UpFrame::Always || (look.frame == UpFrame::WhileOver && (over || pressed));
        EXPECT_EQ(frameOf(shot, pane, shown), !framed ? "none" : pressed ? "sunken" : "raised");
        const RECT square = shot.bounds(kRed);
        const int shift = pressed ? 1 : 0;
        EXPECT_EQ(square.left, rest.left + shift);
        EXPECT_EQ(square.top, rest.top + shift);
        EXPECT_EQ(send(btn, "lPressed").asLogical(), pressed);
        // The 2007 face is the lit one (yellow to orange) while the button
        // knows the mouse over it or is pressed, else the unlit blue one.
        if (look.look2007) {
          int lit = 0;
          for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
              lit += GetRValue(shot.at(x, y)) >= 250 && GetBValue(shot.at(x, y)) <= 170 ? 1 : 0;
          EXPECT_EQ(lit > shot.width() * shot.height() / 5, pressed || send(btn, "lMOver").asLogical())
              << lit << " lit pixels";
        }
      };
      auto held = [&] { return send(btn, "lPressed").asLogical() && GetCapture() == h; };

      expectShown("away", false, false);
      xbtest::input::mouseMove(h, middle);
      XB_WAIT_UNTIL(send(btn, "lMOver").asLogical());
      expectShown("over", false, true);

      xbtest::input::mouseDown(h, middle);
      XB_WAIT_UNTIL(held());
      expectShown("held", true, true);
      xbtest::input::mouseMove(form, kOffButton);
      XB_WAIT_UNTIL(!send(btn, "lPressed").asLogical());
      expectShown("held_off", false, false);
      xbtest::input::mouseMove(h, middle);
      XB_WAIT_UNTIL(held());
      expectShown("held_back", true, true);
      xbtest::input::mouseMove(form, kOffButton);
      xbtest::input::mouseUp(form, kOffButton);
      XB_WAIT_UNTIL(ups == 1);
      EXPECT_EQ(clicks, 0) << "a press released off the button ran the action";
      expectShown("released_off", false, false);

      xbtest::input::click(h, aside);
      XB_WAIT_UNTIL(clicks == 1);
      expectShown("clicked", false, true);
      xbtest::input::mouseMove(form, kOffButton);
      XB_WAIT_UNTIL(!send(btn, "lMOver").asLogical());
      expectShown("left", false, false);

      send(btn, "Toggle");
      EXPECT_TRUE(send(btn, "lBtnDown").asLogical());
      expectShown("latched", true, false);
      xbtest::input::click(h, middle);
      XB_WAIT_UNTIL(clicks == 2);
      expectShown("latched_clicked", true, true);
      xbtest::input::mouseDown(h, aside);
      xbtest::input::mouseMove(form, kOffButton);
      xbtest::input::mouseUp(form, kOffButton);
      XB_WAIT_UNTIL(ups == 4);
      EXPECT_EQ(clicks, 2);
      expectShown("latched_released_off", true, false);

      send(btn, "Toggle");
      EXPECT_FALSE(send(btn, "lBtnDown").asLogical());
      expectShown("toggled_up", false, false);
      mouseAway();
    });
  }
}

// A bar button made pressed starts latched: a click runs its action and
// leaves it down; GoUp lets it up.
TEST_F(BitmapButtons, ABarButtonMadePressedStaysDown) {
  onOwnForm([&](const Value& wnd) {
    int clicks = 0;
    mouseAway();
    const Value bar = makeBar(wnd, true, false);
    const Value btn = barButton(bar, counter(clicks), true, true);
    const HWND h = windowOf(btn);
    const COLORREF pane = static_cast<COLORREF>(send(btn, "nClrPane").asInt());
    RedrawWindow(windowOf(wnd), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(send(btn, "lBtnDown").asLogical());
    EXPECT_EQ(frameOf(xbtest::captureClient(h), pane, visiblePart(h)), "sunken");
    xbtest::input::click(h, {8, 8});
    XB_WAIT_UNTIL(clicks == 1);
    EXPECT_EQ(frameOf(xbtest::captureClient(h), pane, visiblePart(h)), "sunken");
    send(btn, "GoUp");
    EXPECT_EQ(frameOf(xbtest::captureClient(h), pane, visiblePart(h)), "raised");
    mouseAway();
  });
}

// Two quick clicks on a bar button (the second arrives as a double click)
// run its action twice, and the button comes up again.
TEST_F(BitmapButtons, FastClicksOnABarButtonAreEachAPress) {
  onOwnForm([&](const Value& wnd) {
    int clicks = 0;
    mouseAway();
    const Value bar = makeBar(wnd, true, false);
    const Value btn = barButton(bar, counter(clicks), true, false);
    const HWND h = windowOf(btn);
    xbtest::input::doubleClick(h, {8, 8});
    XB_WAIT_UNTIL(clicks == 2);
    EXPECT_FALSE(send(btn, "lPressed").asLogical());
    EXPECT_NE(GetCapture(), h);
    mouseAway();
  });
}

// A bar button with a popup menu, in each bar look: a click on the 13
// pixels at its right edge opens the menu below the button (and runs no
// action), a click anywhere else runs the action and opens nothing. An
// entry chosen from the menu runs the entry's action.
TEST_F(BitmapButtons, ThePopupEdgeOfABarButton) {
  struct Spot {
    const char* name;
    int fromRight;  // pixels from the client's right edge
    bool opens;
  };
  // In an order that puts no two clicks at one point (a double click).
  const Spot spots[] = {{"first arrow pixel", 13, true}, {"left part", -4, false}, {"last pixel", 1, true},
                        {"just before", 14, false}};
  for (const Look& look : kLooks) {
    if (!look.onBar) continue;
    SCOPED_TRACE(look.name);
    onOwnForm([&](const Value& wnd) {
      int clicks = 0, chosen = 0;
      mouseAway();
      const Value popup = call("MENUBEGIN", true);
      const Value first = call("MENUADDITEM", "&First", "", Value(), Value(), counter(chosen));
      call("MENUADDITEM", "&Second");
      call("MENUEND");
      const Value bar = makeBar(wnd, look.look3D, look.look2007);
      const Value btn = barButton(bar, counter(clicks), look.border, false, popup);
      const HWND h = windowOf(btn);
      RECT client{}, outer{};
      GetClientRect(h, &client);
      GetWindowRect(h, &outer);
      RedrawWindow(windowOf(wnd), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
      for (const Spot& spot : spots) {
        SCOPED_TRACE(spot.name);
        const POINT at{spot.fromRight > 0 ? client.right - spot.fromRight : -spot.fromRight, client.bottom / 2};
        const int clicksBefore = clicks, chosenBefore = chosen;
        bool opened = false;
        if (spot.opens) {
          // The first time an entry is chosen, after that the menu is closed.
          const bool choose = chosenBefore == 0;
          xbtest::driveSteps({[&] {
                                HWND menu = FindWindowA("#32768", nullptr);
                                if (!menu || !IsWindowVisible(menu)) return false;
                                opened = true;
                                RECT r{};
                                GetWindowRect(menu, &r);
                                EXPECT_EQ(r.left, outer.left);
                                EXPECT_EQ(r.top, outer.bottom);
                                EXPECT_TRUE(send(bar, "oPopup").sameAs(popup));
                                if (choose) PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 0);
                                PostMessageA(menu, WM_KEYDOWN, choose ? VK_RETURN : VK_ESCAPE, 0);
                                return true;
                              }},
                             [&] {
                               xbtest::input::click(h, at);
                               XB_WAIT_UNTIL(opened);
                             },
                             100, [] { EndMenu(); });
          EXPECT_TRUE(opened);
          EXPECT_EQ(chosen, chosenBefore + (choose ? 1 : 0));
          EXPECT_TRUE(send(bar, "oPopup").isNil());
          EXPECT_EQ(clicks, clicksBefore) << "the arrow part ran the action";
        } else {
          xbtest::input::click(h, at);
          XB_WAIT_UNTIL(clicks == clicksBefore + 1);
          HWND menu = FindWindowA("#32768", nullptr);
          EXPECT_FALSE(menu && IsWindowVisible(menu)) << "a click off the arrow part opened the menu";
          EXPECT_EQ(chosen, chosenBefore);
        }
      }
      // The menu class keeps the item whose command ran last, whatever
      // menu it was on: let it go, so the count shows what the window left.
      EXPECT_TRUE(TMenu::oLastItem.sameAs(first));
      TMenu::oLastItem = Value();
      mouseAway();
    });
  }
}

// A caption without a font of its own is painted in the owner's font, as
// one more user of it: closing a window with such a button leaves that
// font, and its count, to the windows that still draw with it.
TEST_F(BitmapButtons, ACaptionInTheOwnersFontLeavesItToItsOtherUsers) {
  for (const bool look2007 : {false, true}) {
    SCOPED_TRACE(look2007 ? "2007" : "classic");
    const Value font = newObject("TFONT", {"Arial", 0, -13});
    send(form, "SetFont", font);
    const int64_t users = send(font, "nCount").asInt();
    const HGDIOBJ handle = reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(send(font, "hFont").asInt()));
    onOwnForm([&](const Value& wnd) {
      send(wnd, "SetFont", font);
      const Value btn = sendAt("TBTNBMP", "New", 21,
                               {{0, 60}, {1, 20}, {2, 80}, {3, 36}, {4, "BARRED"}, {9, wnd}, {14, "Caption"},
                                {20, look2007}});
      RedrawWindow(windowOf(btn), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      EXPECT_TRUE(send(btn, "oFont").sameAs(font));
      EXPECT_EQ(send(font, "nCount").asInt(), users + 2) << "the window and the button";
    });
    EXPECT_EQ(send(font, "nCount").asInt(), users);
    EXPECT_NE(GetObjectType(handle), 0u) << "the font of another window was deleted";
    send(font, "End");
  }
}
