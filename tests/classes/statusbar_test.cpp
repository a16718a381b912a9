// The status bar, the panel and the rebar under Wine: a status bar at the
// bottom of its window with its default message or its parts' texts (drawn
// in each part), part texts set, the clock part, following its window's
// size; a panel holding controls on its window's brush with the bevel of
// its client control; a rebar at the top holding a control as a band.
#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/block.h"
#include "runtime/functions.h"
#include "tests/classes/text_controls.h"
#include "tests/support/gui.h"

using namespace xb;
using xbtest::newObject;
using xbtest::windowOf;

namespace {

Value numbers(std::vector<int64_t> v) {
  std::vector<Value> items;
  for (int64_t n : v) items.emplace_back(n);
  return Value::array(items);
}

std::vector<int64_t> partsOf(const Value& bar) {
  std::vector<int64_t> out;
  const Value parts = send(bar, "GetParts");
  for (const Value& v : parts.asArray()->items) out.push_back(v.asInt());
  return out;
}

std::string partText(HWND bar, int index) {
  char text[128] = {};
  SendMessageA(bar, SB_GETTEXTA, index, reinterpret_cast<LPARAM>(text));
  return text;
}

void settle(HWND h) {
  RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  xbtest::pumpFor(std::chrono::milliseconds(80));
}

// Pixels of the text colour in part i of a status bar.
int textPixels(HWND bar, int i) {
  RECT r{};
  SendMessageA(bar, SB_GETRECT, i, reinterpret_cast<LPARAM>(&r));
  return xbtest::captureClient(bar).count(GetSysColor(COLOR_BTNTEXT), r, 40);
}

int clientWidth(HWND h) {
  RECT r{};
  GetClientRect(h, &r);
  return r.right;
}

using Docked = xbtest::FormTest;

}  // namespace

// Without part texts the bar shows its default message, SetMsg changes it
// and SetMsg() restores it; the bar lies along the bottom of the window
// and follows its size.
TEST_F(Docked, StatusBarMessage) {
  Value bar = newObject("TSTATUSBAR", {form, "Ready"});
  HWND h = windowOf(bar);
  ASSERT_NE(h, nullptr);
  char cls[32] = {};
  GetClassNameA(h, cls, sizeof cls);
  EXPECT_STREQ(cls, "msctls_statusbar32");
  EXPECT_TRUE(send(form, "oBottom").sameAs(bar));
  EXPECT_EQ(partText(h, 0), "Ready");
  send(bar, "SetMsg", "Busy");
  EXPECT_EQ(partText(h, 0), "Busy");
  send(bar, "SetMsg");
  EXPECT_EQ(partText(h, 0), "Ready");
  send(form, "SetMsg", "Through the window");
  EXPECT_EQ(partText(h, 0), "Through the window");

  HWND f = windowOf(form);
  for (const int width : {400, 520}) {
    SetWindowPos(f, nullptr, 0, 0, width, 300, SWP_NOMOVE | SWP_NOZORDER);
    settle(f);
    RECT client{};
    GetClientRect(f, &client);
    const RECT r = xbtest::rectInParent(h);
    EXPECT_EQ(r.bottom, client.bottom) << width;
    EXPECT_EQ(r.right - r.left, client.right) << width;
  }
  EXPECT_GT(textPixels(h, 0), 10);
}

// Parts: their edges, their texts drawn in each part, a part's text set
// afterwards.
TEST_F(Docked, StatusBarParts) {
  Value bar = newObject("TSTATUSBAR", {form, "Unused", numbers({100, 250, -1}),
                                       Value::array({"One", "Two", "Three"})});
  HWND h = windowOf(bar);
  EXPECT_EQ(partsOf(bar), (std::vector<int64_t>{100, 250, -1}));
  EXPECT_EQ(partText(h, 0), "One");
  EXPECT_EQ(partText(h, 2), "Three");
  settle(h);
  for (int i = 0; i < 3; ++i) EXPECT_GT(textPixels(h, i), 10) << i;
  xbtest::captureClient(h).saveArtifact("status_parts");

  EXPECT_TRUE(send(bar, "SetPartText", 2, "").asLogical());
  settle(h);
  EXPECT_EQ(textPixels(h, 1), 0);
  EXPECT_TRUE(send(bar, "SetPartText", 2, "Changed").asLogical());
  EXPECT_EQ(partText(h, 1), "Changed");
  settle(h);
  EXPECT_GT(textPixels(h, 1), 10);
  EXPECT_TRUE(send(bar, "SetParts", numbers({80, -1})).asLogical());
  EXPECT_EQ(partsOf(bar), (std::vector<int64_t>{80, -1}));
}

// The clock adds two parts once, shows a blank and the time, renewed by
// its timer, and its parts follow the bar's width.
TEST_F(Docked, StatusBarClock) {
  Value bar = newObject("TSTATUSBAR", {form, "", numbers({120})});
  HWND h = windowOf(bar);
  const int64_t w = send(bar, "nWidth").asInt();
  send(bar, "ClockOn");
  send(bar, "ClockOn");
  EXPECT_EQ(partsOf(bar), (std::vector<int64_t>{120, w - 70, w}));
  EXPECT_EQ(send(bar, "nPartTime").asInt(), 3);
  XB_WAIT_UNTIL(partText(h, 2).size() == 9);
  const std::string first = partText(h, 2);
  EXPECT_EQ(first[0], ' ');
  EXPECT_EQ(first[3], ':');
  XB_WAIT_UNTIL(partText(h, 2) != first);

  HWND f = windowOf(form);
  SetWindowPos(f, nullptr, 0, 0, 500, 300, SWP_NOMOVE | SWP_NOZORDER);
  settle(f);
  const int64_t now = clientWidth(h);
  EXPECT_EQ(partsOf(bar), (std::vector<int64_t>{120, now - 70, now}));
  send(bar, "End");
  XB_WAIT_UNTIL(!IsWindow(h));
  EXPECT_TRUE(send(bar, "oTimer").isNil());
}

// A panel: a child of its window's class holding controls, on its
// window's brush, with a sunken bevel for a client control with a bevel.
TEST_F(Docked, PanelHoldsControls) {
  Value panel = newObject("TPANEL", {20, 20, 139, 219, form});
  HWND h = windowOf(panel);
  ASSERT_NE(h, nullptr);
  char cls[32] = {};
  GetClassNameA(h, cls, sizeof cls);
  EXPECT_STREQ(cls, "TPANEL");
  EXPECT_TRUE(GetWindowLongPtrA(h, GWL_STYLE) & WS_CLIPCHILDREN);
  EXPECT_TRUE(send(panel, "oBrush").sameAs(send(form, "oBrush")));
  const RECT r = xbtest::rectInParent(h);
  EXPECT_EQ(r.right - r.left, 200);
  EXPECT_EQ(r.bottom - r.top, 120);

  Value button = xbtest::pixelButton(panel, 40, 40, "Inside", Value());
  EXPECT_EQ(GetParent(windowOf(button)), h);
  settle(h);
  xbtest::Capture shot = xbtest::captureClient(h);
  EXPECT_EQ(shot.count(RGB(255, 255, 255), {0, 0, 200, 30}), 200 * 30);

  send(button, "_nClientBevel", 2);
  send(panel, "_oClient", button);
  settle(h);
  shot = xbtest::captureClient(h);
  shot.saveArtifact("panel_bevel");
  // The frame at 1 pixel in: the top edge shaded, the inside still white.
  EXPECT_GT(200 - shot.count(RGB(255, 255, 255), {2, 1, 198, 2}), 150);
  EXPECT_EQ(shot.count(RGB(255, 255, 255), {5, 5, 195, 30}), 190 * 25);
}

// A rebar: at the top of its window, as wide as the window, holding a
// control as a band; the commands of a control in a band reach it.
TEST_F(Docked, RebarHoldsABand) {
  Value rebar = newObject("TREBAR", {form});
  HWND h = windowOf(rebar);
  ASSERT_NE(h, nullptr);
  char cls[32] = {};
  GetClassNameA(h, cls, sizeof cls);
  EXPECT_STREQ(cls, "ReBarWindow32");
  EXPECT_TRUE(send(form, "oTop").sameAs(rebar));
  EXPECT_EQ(send(rebar, "nWidth").asInt(), send(form, "nWidth").asInt());

  int clicks = 0;
  Value button = xbtest::pixelButton(rebar, 0, 0, "Band", block([&clicks](Args&) {
                                       ++clicks;
                                       return Value();
                                     }),
                                     100, 24);
  const RECT child = xbtest::rectInParent(windowOf(button));
  send(rebar, "InsertBand", button, "Tools");
  ASSERT_EQ(SendMessageA(h, RB_GETBANDCOUNT, 0, 0), 1);
  char text[32] = {};
  REBARBANDINFOA band{};
  band.cbSize = sizeof band;
  band.fMask = RBBIM_CHILD | RBBIM_TEXT | RBBIM_CHILDSIZE;
  band.lpText = text;
  band.cch = sizeof text;
  SendMessageA(h, RB_GETBANDINFOA, 0, reinterpret_cast<LPARAM>(&band));
  EXPECT_EQ(band.hwndChild, windowOf(button));
  EXPECT_STREQ(text, "Tools");
  EXPECT_EQ(band.cxMinChild, static_cast<UINT>(child.right - child.left));
  EXPECT_EQ(band.cyMinChild, static_cast<UINT>(child.bottom - child.top));
  settle(windowOf(form));
  EXPECT_TRUE(IsWindowVisible(windowOf(button)));

  // The button's click reaches its action through the rebar, once.
  SendMessageA(h, WM_COMMAND, MAKEWPARAM(send(button, "nId").asInt(), BN_CLICKED),
               reinterpret_cast<LPARAM>(windowOf(button)));
  xbtest::pumpFor(std::chrono::milliseconds(50));
  EXPECT_EQ(clicks, 1);

  // A toolbar's command is not passed on by the rebar.
  HWND toolbar = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | CCS_NOPARENTALIGN | CCS_NORESIZE, 0, 0, 50, 20,
                                 h, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(toolbar, nullptr);
  SendMessageA(h, WM_COMMAND, MAKEWPARAM(send(button, "nId").asInt(), BN_CLICKED),
               reinterpret_cast<LPARAM>(toolbar));
  xbtest::pumpFor(std::chrono::milliseconds(50));
  EXPECT_EQ(clicks, 1);
  DestroyWindow(toolbar);
}
