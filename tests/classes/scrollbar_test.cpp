// Scroll bars under Wine: the control's cells and defaults, its range and
// orientation; the parent's real WM_VSCROLL and WM_HSCROLL messages and
// clicks on the arrows run the line, page and thumb blocks, for a
// scroll-bar control and for a window's own bars.
#include <windows.h>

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

// The blocks of a bar, each writing its name (and the position it got) to
// the log.
struct Recorder {
  std::vector<std::string> log;
  Value named(const char* name) {
    return block([this, name](Args& a) {
      log.push_back(a.count() ? std::string(name) + " " + std::to_string(a[1].asInt()) : std::string(name));
      return Value();
    });
  }
  void attach(const Value& bar) {
    for (const char* name : {"bGoUp", "bGoDown", "bPageUp", "bPageDown", "bPos", "bTrack"})
      send(bar, (std::string("_") + name).c_str(), named(name));
  }
};

std::vector<int64_t> range(const Value& bar) {
  const Value answer = send(bar, "GetRange");
  std::vector<int64_t> r;
  for (const Value& v : answer.asArray()->items) r.push_back(v.asInt());
  return r;
}

using ScrollBars = xbtest::FormTest;

}  // namespace

// Rows are 14 pixels and columns 8; a vertical bar is 16 by 100 pixels, a
// horizontal one 100 by 17; the range is set and the thumb at its start.
TEST_F(ScrollBars, CellsDefaultsAndRange) {
  struct Case {
    const char* name;
    std::vector<Value> args;
    int64_t top, left, bottom, right;
    bool vertical;
  };
  const std::vector<Case> cases = {
      {"vertical", {1, 2, 3, 9, Value(), Value(), form}, 14, 16, 113, 31, true},
      {"horizontal", {2, 1, 0, 50, 10, false, form}, 28, 8, 44, 107, false},
      {"pixels", {5, 6, 0, 5, 1, true, form, 20, 60, Value(), Value(), Value(), Value(), Value(), true}, 5, 6, 64, 25,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Value bar = newObject("TSCROLLBAR", c.args);
    EXPECT_EQ(send(bar, "nTop").asInt(), c.top);
    EXPECT_EQ(send(bar, "nLeft").asInt(), c.left);
    EXPECT_EQ(send(bar, "nBottom").asInt(), c.bottom);
    EXPECT_EQ(send(bar, "nRight").asInt(), c.right);
    EXPECT_EQ(send(bar, "nOrientation").asInt(), c.vertical ? 1 : 2);
    EXPECT_EQ(GetWindowLongPtrA(windowOf(bar), GWL_STYLE) & SBS_VERT, c.vertical ? SBS_VERT : 0);
    EXPECT_EQ(range(bar), (std::vector<int64_t>{c.args[2].asInt(), c.args[3].asInt()}));
    EXPECT_EQ(send(bar, "GetPos").asInt(), c.args[2].asInt());
    EXPECT_TRUE(send(bar, "lReDraw").asLogical());
    EXPECT_FALSE(send(bar, "lIsChild").asLogical());
  }
  // The orientation changes the style only.
  Value bar = newObject("TSCROLLBAR", {0, 0, 0, 10, 1, false, form});
  send(bar, "_nOrientation", 1);
  EXPECT_TRUE(GetWindowLongPtrA(windowOf(bar), GWL_STYLE) & SBS_VERT);
  EXPECT_EQ(send(bar, "nOrientation").asInt(), 2);
  send(bar, "_nOrientation", 2);
  EXPECT_FALSE(GetWindowLongPtrA(windowOf(bar), GWL_STYLE) & SBS_VERT);
  EXPECT_EQ(send(bar, "PropCount").asInt(), 10);
  EXPECT_EQ(send(bar, "Property", 10).asString(), "nOrientation");
}

// The parent's scroll messages for a bar control become its requests: a
// line moves the thumb within the range and runs its block even at an end,
// a page runs its block first and then moves the thumb, the thumb's
// position and tracking go to bPos and bTrack.
TEST_F(ScrollBars, ScrollMessagesRunTheBlocks) {
  for (const bool vertical : {true, false}) {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    Value bar = newObject("TSCROLLBAR", {1, 1, 0, 10, 4, vertical, form});
    Recorder r;
    r.attach(bar);
    struct Step {
      WORD request, position;
      std::string logged;
      int64_t pos;
    };
    const std::vector<Step> steps = {
        {SB_LINEUP, 0, "bGoUp", 0},     {SB_LINEDOWN, 0, "bGoDown", 1}, {SB_PAGEDOWN, 0, "bPageDown", 5},
        {SB_PAGEDOWN, 0, "bPageDown", 9}, {SB_PAGEDOWN, 0, "bPageDown", 10}, {SB_LINEDOWN, 0, "bGoDown", 10},
        {SB_PAGEUP, 0, "bPageUp", 6},   {SB_THUMBTRACK, 3, "bTrack 3", 6}, {SB_THUMBPOSITION, 2, "bPos 2", 6},
    };
    for (const Step& s : steps) {
      SCOPED_TRACE(s.logged);
      r.log.clear();
      SendMessageA(windowOf(form), vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(s.request, s.position),
                   reinterpret_cast<LPARAM>(windowOf(bar)));
      EXPECT_EQ(r.log, std::vector<std::string>{s.logged});
      EXPECT_EQ(send(bar, "GetPos").asInt(), s.pos);
    }
    // A page block that moves the thumb itself: the page is taken from there.
    send(bar, "_bPageDown", block([&](Args&) { return send(bar, "SetPos", 1); }));
    SendMessageA(windowOf(form), vertical ? WM_VSCROLL : WM_HSCROLL, SB_PAGEDOWN,
                 reinterpret_cast<LPARAM>(windowOf(bar)));
    EXPECT_EQ(send(bar, "GetPos").asInt(), 5);
    send(bar, "End");
  }
}

// A click on an arrow of a bar control scrolls one line.
TEST_F(ScrollBars, ClicksOnTheArrows) {
  Value bar = newObject("TSCROLLBAR", {10, 10, 0, 10, 1, true, form, 20, 150, Value(), Value(), Value(), Value(),
                                       Value(), true});
  Recorder r;
  r.attach(bar);
  const int arrow = GetSystemMetrics(SM_CYVSCROLL);
  xbtest::input::click(windowOf(bar), {10, 150 - arrow / 2});
  XB_WAIT_UNTIL(!r.log.empty());
  xbtest::pumpFor(std::chrono::milliseconds(50));
  EXPECT_EQ(r.log, std::vector<std::string>{"bGoDown"});
  EXPECT_EQ(send(bar, "GetPos").asInt(), 1);
  xbtest::input::click(windowOf(bar), {10, arrow / 2});
  XB_WAIT_UNTIL(r.log.size() >= 2);
  EXPECT_EQ(r.log.back(), "bGoUp");
  EXPECT_EQ(send(bar, "GetPos").asInt(), 0);
}

// A window made with both scroll bars owns two bars that stand for them:
// range 1 to 2 with the thumb at 1; its scroll messages and a click on
// its down arrow reach their blocks.
TEST_F(ScrollBars, WindowBars) {
  Value wnd = newObject("TWINDOW", {60, 60, 259, 359, "Scrolled", Value(), Value(), Value(), Value(), Value(), true,
                                    true, Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(),
                                    true});
  ShowWindow(windowOf(wnd), SW_SHOWNORMAL);
  UpdateWindow(windowOf(wnd));
  HWND h = windowOf(wnd);
  struct Bar {
    const char* data;
    int bar;
    UINT message;
  };
  for (const Bar& b : {Bar{"oVScroll", SB_VERT, WM_VSCROLL}, Bar{"oHScroll", SB_HORZ, WM_HSCROLL}}) {
    SCOPED_TRACE(b.data);
    Value bar = send(wnd, b.data);
    ASSERT_TRUE(bar.isObject());
    EXPECT_EQ(bar.asObject()->className(), "TSCROLLBAR");
    EXPECT_TRUE(send(bar, "lIsChild").asLogical());
    EXPECT_EQ(send(bar, "hWnd").asInt(), 0);
    EXPECT_EQ(range(bar), (std::vector<int64_t>{1, 2}));
    int low = 0, high = 0;
    GetScrollRange(h, b.bar, &low, &high);
    EXPECT_EQ(low, 1);
    EXPECT_EQ(high, 2);
    EXPECT_EQ(GetScrollPos(h, b.bar), 1);
    Recorder r;
    r.attach(bar);
    SendMessageA(h, b.message, SB_LINEDOWN, 0);
    SendMessageA(h, b.message, SB_LINEDOWN, 0);
    SendMessageA(h, b.message, MAKEWPARAM(SB_THUMBTRACK, 1), 0);
    EXPECT_EQ(r.log, (std::vector<std::string>{"bGoDown", "bGoDown", "bTrack 1"}));
    EXPECT_EQ(GetScrollPos(h, b.bar), 2);
    SendMessageA(h, b.message, SB_LINEUP, 0);
    EXPECT_EQ(GetScrollPos(h, b.bar), 1);
  }
  // The vertical bar's down arrow: below the client area's right edge.
  Value vbar = send(wnd, "oVScroll");
  Recorder r;
  r.attach(vbar);
  RECT client{};
  GetClientRect(h, &client);
  const int arrow = GetSystemMetrics(SM_CYVSCROLL), width = GetSystemMetrics(SM_CXVSCROLL);
  xbtest::input::click(h, {client.right + width / 2, client.bottom - arrow / 2});
  XB_WAIT_UNTIL(!r.log.empty());
  EXPECT_EQ(r.log.front(), "bGoDown");
  EXPECT_EQ(GetScrollPos(h, SB_VERT), 2);
  DestroyWindow(h);
  xbtest::pumpFor(std::chrono::milliseconds(0));
  EXPECT_FALSE(send(vbar, "oWnd").isObject()) << "the bar let go of its window";
}

// Dragging the thumb reports its positions to bTrack; released, it goes
// back where it was unless bPos moves it there.
TEST_F(ScrollBars, DraggingTheThumb) {
  for (const bool keeps : {false, true}) {
    SCOPED_TRACE(keeps ? "bPos sets the position" : "no bPos");
    Value bar = newObject("TSCROLLBAR", {10, 10, 0, 10, 1, true, form, 20, 150, Value(), Value(), Value(), Value(),
                                         Value(), true});
    std::vector<int64_t> tracked, released;
    send(bar, "_bTrack", block([&](Args& a) {
           tracked.push_back(a[1].asInt());
           return Value();
         }));
    if (keeps)
      send(bar, "_bPos", block([&](Args& a) {
             released.push_back(a[1].asInt());
             return send(bar, "SetPos", a[1]);
           }));
    const int arrow = GetSystemMetrics(SM_CYVSCROLL);
    HWND h = windowOf(bar);
    xbtest::input::mouseDown(h, {10, arrow + 4});
    xbtest::input::mouseMove(h, {10, 100});
    xbtest::input::mouseUp(h, {10, 100});
    XB_WAIT_UNTIL(!tracked.empty() && GetCapture() == nullptr);
    xbtest::pumpFor(std::chrono::milliseconds(50));
    EXPECT_GT(tracked.back(), 0);
    if (keeps) {
      ASSERT_FALSE(released.empty());
      EXPECT_EQ(released.back(), tracked.back());
      EXPECT_EQ(send(bar, "GetPos").asInt(), tracked.back());
    } else {
      EXPECT_EQ(send(bar, "GetPos").asInt(), 0);
    }
    send(bar, "End");
  }
}

namespace {

// The pixels of a window's whole rectangle, its frame and bars with it.
std::vector<COLORREF> windowPixels(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  const int w = r.right - r.left, ht = r.bottom - r.top;
  HDC src = GetWindowDC(h);
  HDC mem = CreateCompatibleDC(src);
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -ht, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, w, ht, src, 0, 0, SRCCOPY);
  GdiFlush();
  std::vector<COLORREF> pixels(static_cast<const COLORREF*>(bits), static_cast<const COLORREF*>(bits) + w * ht);
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(h, src);
  return pixels;
}

}  // namespace

// A bar is drawn only when a change moves its thumb, yet it always shows
// its thumb where a full redraw puts it: a control and a window's own bar,
// through positions that keep the thumb's pixels and ones that move them,
// with drawing on and held off.
TEST_F(ScrollBars, TheThumbShowsWhereARedrawPutsIt) {
  Value wnd = newObject("TWINDOW", {60, 60, 259, 359, "Scrolled", Value(), Value(), Value(), Value(), Value(), true,
                                    true, Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(),
                                    true});
  HWND h = windowOf(wnd);
  ShowWindow(h, SW_SHOWNORMAL);
  UpdateWindow(h);
  Value control = newObject("TSCROLLBAR", {10, 10, 1, 5000, 1, true, wnd, 16, 180, Value(), Value(), Value(), Value(),
                                           Value(), true});
  struct Bar {
    const char* what;
    Value bar;
    HWND shown;
  };
  for (const Bar& b : {Bar{"a control", control, windowOf(control)}, Bar{"the window's own", send(wnd, "oVScroll"), h}}) {
    SCOPED_TRACE(b.what);
    send(b.bar, "SetRange", 1, 5000);
    send(b.bar, "SetPos", 1);
    for (int pos : {2, 3, 40, 41, 900, 2500, 2501, 5000, 1}) {
      SCOPED_TRACE(pos);
      send(b.bar, "_lReDraw", pos != 41);  // 41 waits for the next set with drawing on
      send(b.bar, "SetPos", pos);
      if (pos == 41) continue;
      xbtest::pumpFor(std::chrono::milliseconds(20));
      const std::vector<COLORREF> shown = windowPixels(b.shown);
      RedrawWindow(b.shown, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
      xbtest::pumpFor(std::chrono::milliseconds(20));
      EXPECT_TRUE(shown == windowPixels(b.shown));
    }
    send(b.bar, "SetRange", 1, 20);  // a bigger thumb
    xbtest::pumpFor(std::chrono::milliseconds(20));
    const std::vector<COLORREF> shown = windowPixels(b.shown);
    RedrawWindow(b.shown, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    xbtest::pumpFor(std::chrono::milliseconds(20));
    EXPECT_TRUE(shown == windowPixels(b.shown));
  }
  DestroyWindow(h);
  xbtest::pumpFor(std::chrono::milliseconds(0));
}
