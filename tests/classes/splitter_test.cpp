// The splitter under Wine: dragged by real mouse input (vertical and
// horizontal) it moves and re-lays the controls on both sides, keeps to
// its margins, runs bChange; a press without moving changes nothing; a
// static splitter does not drag; docking into the free client area.
#include <windows.h>

#include <chrono>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/block.h"
#include "runtime/functions.h"
#include "tests/classes/text_controls.h"
#include "tests/support/gui.h"

using namespace xb;
using xbtest::newObject;
using xbtest::rectInParent;
using xbtest::windowOf;

namespace {

// Pure red is passed as the splitter's colour, so a capture can find the bar by counting this one
// pixel value.
constexpr COLORREF kBar = RGB(255, 0, 0);

// A visible STATIC child made through testCtl, used as the neighbour on one side of a splitter.
Value panel(const Value& wnd, int top, int left, int width, int height) {
  return xbtest::testCtl({top, left, width, height, wnd, "STATIC", static_cast<int64_t>(WS_CHILD | WS_VISIBLE)});
}

// A margin block that always answers n; passed as bFirstMargin or bLastMargin, it keeps the bar n
// pixels from that edge (90 and 80 in MarginsLimitTheDrag).
Value margin(int n) {
  return block([n](Args&) { return Value(n); });
}

// Collects the argument at index 2 of each bChange call; the tests match it against the bar's
// nFirst after the drag, so its size counts the calls.
struct Record {
  std::vector<int64_t> firsts;
  Value block() {
    return xb::block([this](Args& a) {
      firsts.push_back(a[2].asInt());
      return Value();
    });
  }
};

// TSplitter():New(nRow, nCol, lVertical, aPrev, lAdjPrev, aHind, lAdjHind,
// bFirstMargin, bLastMargin, oWnd, bChange, nWidth, nHeight, .T., , nClr)
Value splitter(const Value& wnd, int top, int left, bool vertical, const Value& prev, const Value& hind,
               const Value& change, int width, int height, const Value& first = Value(), const Value& last = Value(),
               bool dock = true) {
  // Each neighbour goes in a one-element array, and only the previous side's dock flag varies.
  // AdjClientDocksOnlySingleNeighbours passes false there so the left panel is left alone.
  return newObject("TSPLITTER", {top, left, vertical, Value::array({prev}), dock, Value::array({hind}), true, first,
                                 last, wnd, change, width, height, true, false, static_cast<int64_t>(kBar)});
}

// A drag with the left button from one point of the form's client area to
// another, in steps of `step` pixels.
void dragOn(HWND form, POINT from, POINT to, int step = 5) {
  // Moving first puts the cursor over the bar before the press, and each pump lets the form's loop
  // handle the input before the next.
  xbtest::input::mouseMove(form, from);
  xbtest::pumpFor(std::chrono::milliseconds(20));
  xbtest::input::mouseDown(form, from);
  xbtest::pumpFor(std::chrono::milliseconds(20));
  POINT p = from;
  // Steps one coordinate by at most `step` and clamps at the target, so the loop ends exactly on
  // `to`; 102 to 132 in steps of 5 moves through 107, 112 and so on up to 132.
  auto toward = [step](LONG& v, LONG target) {
    if (v < target) v = v + step > target ? target : v + step;
    if (v > target) v = v - step < target ? target : v - step;
  };
  while (p.x != to.x || p.y != to.y) {
    toward(p.x, to.x);
    toward(p.y, to.y);
    xbtest::input::mouseMove(form, p);
    xbtest::pumpFor(std::chrono::milliseconds(5));
  }
  // The release comes at the target, and the pump afterwards gives bChange and the re-layout time
  // to run before the caller checks.
  xbtest::input::mouseUp(form, to);
  xbtest::pumpFor(std::chrono::milliseconds(50));
}

using Splitter = xbtest::FormTest;

}  // namespace

TEST_F(Splitter, NewDefaultsAndCoordinates) {
  Value s = newObject("TSPLITTER", {1, 2, Value(), Value(), Value(), Value(), Value(), Value(), Value(), form});
  EXPECT_TRUE(send(s, "lVertical").asLogical());
  // The bar covers bottom and right (no minus one).
  EXPECT_EQ(send(s, "nTop").asInt(), 16);
  EXPECT_EQ(send(s, "nLeft").asInt(), 16);
  EXPECT_EQ(send(s, "nFirst").asInt(), 16);
  const RECT r = rectInParent(windowOf(s));
  EXPECT_EQ(send(s, "nWidth").asInt(), r.right - r.left);
  EXPECT_EQ(send(s, "nLong").asInt(), r.bottom - r.top);
  RECT client{};
  GetClientRect(windowOf(form), &client);
  // nLast is the room between the bar's right edge and the client's right edge.
  EXPECT_EQ(send(s, "nLast").asInt(), client.right - r.right);
  // A false dock flag ends the neighbour array in false.
  ASSERT_EQ(send(s, "aPrevCtrols").asArray()->items.size(), 1u);
  EXPECT_TRUE(send(s, "aPrevCtrols").asArray()->items[0].isLogical());
  EXPECT_EQ(send(s, "nClrPane").asInt(), static_cast<int64_t>(GetSysColor(COLOR_BTNFACE)));
  // For a horizontal splitter nLong is its width, longer than its thickness nWidth.
  Value h = newObject("TSPLITTER", {0, 0, false, Value(), Value(), Value(), Value(), Value(), Value(), form});
  EXPECT_EQ(send(h, "nLong").asInt(), rectInParent(windowOf(h)).right - rectInParent(windowOf(h)).left);
  EXPECT_GT(send(h, "nLong").asInt(), send(h, "nWidth").asInt());
}

TEST_F(Splitter, VerticalDragReLaysBothSides) {
  HWND f = windowOf(form);
  Value left = panel(form, 0, 0, 100, 200), right = panel(form, 0, 105, 200, 200);
  Record changes;
  Value s = splitter(form, 0, 100, true, left, right, changes.block(), 4, 200);
  const int64_t width = send(s, "nWidth").asInt();
  ASSERT_EQ(send(s, "nFirst").asInt(), 100);
  // The press lands 2 pixels into the 4-pixel bar at 100 and the drag goes 30 further, so the
  // bar's left ends at 130.
  dragOn(f, {102, 50}, {132, 50});
  ASSERT_EQ(changes.firsts, std::vector<int64_t>{130});
  EXPECT_EQ(send(s, "nFirst").asInt(), 130);
  EXPECT_EQ(rectInParent(windowOf(s)).left, 130);
  EXPECT_EQ(send(s, "nWidth").asInt(), width);
  EXPECT_EQ(rectInParent(windowOf(left)).right, 130);
  // The right panel keeps its 5-pixel offset from the bar (105 before, 135 after) and keeps its
  // right edge at 305, so it shrinks by 30.
  EXPECT_EQ(rectInParent(windowOf(right)).left, 135);
  EXPECT_EQ(rectInParent(windowOf(right)).right, 305);
  // The bar shows at its new place, in its colour.
  RedrawWindow(f, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  xbtest::pumpFor(std::chrono::milliseconds(50));
  const xbtest::Capture cap = xbtest::captureClient(f);
  cap.saveArtifact("splitter_vertical");
  EXPECT_EQ(cap.bounds(kBar).left, 130);
  // No bar pixels are left in the strip between the old and new place.
  EXPECT_EQ(cap.count(kBar, {100, 0, 130, 200}), 0);
}

// While the button is down an inverted bar follows the mouse; the bar's
// window and the neighbours stay where they were until the release.
TEST_F(Splitter, DragShowsAnInvertedBar) {
  HWND f = windowOf(form);
  Value left = panel(form, 0, 0, 100, 200), right = panel(form, 0, 105, 200, 200);
  Value s = splitter(form, 0, 100, true, left, right, Value(), 4, 200);
  RedrawWindow(f, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  xbtest::pumpFor(std::chrono::milliseconds(50));
  const xbtest::Capture before = xbtest::captureClient(f);
  xbtest::input::mouseMove(f, {102, 50});
  xbtest::input::mouseDown(f, {102, 50});
  // The button stays down through all the moves, so only the inverted drag bar should have moved.
  for (int x = 104; x <= 162; x += 2) {
    xbtest::input::mouseMove(f, {x, 50});
    xbtest::pumpFor(std::chrono::milliseconds(5));
  }
  xbtest::pumpFor(std::chrono::milliseconds(50));
  HDC screen = GetDC(f);
  const COLORREF inverted = GetPixel(screen, 162, 100), outside = GetPixel(screen, 150, 100);
  ReleaseDC(f, screen);
  // At the mouse's x the pixel is the inverse of the capture taken before, while at x 150 it is
  // unchanged.
  EXPECT_EQ(inverted, ~before.at(162, 100) & 0xFFFFFF);
  EXPECT_EQ(outside, before.at(150, 100));
  EXPECT_EQ(rectInParent(windowOf(left)).right, 100);
  xbtest::input::mouseUp(f, {162, 50});
  xbtest::pumpFor(std::chrono::milliseconds(50));
  // The release at 162, less the 2-pixel grab offset, puts the bar at 160.
  EXPECT_EQ(send(s, "nFirst").asInt(), 160);
  EXPECT_EQ(rectInParent(windowOf(left)).right, 160);
}

TEST_F(Splitter, HorizontalDragReLaysBothSides) {
  HWND f = windowOf(form);
  Value top = panel(form, 0, 0, 300, 80), bottom = panel(form, 85, 0, 300, 120);
  Record changes;
  Value s = splitter(form, 80, 0, false, top, bottom, changes.block(), 300, 4);
  ASSERT_EQ(send(s, "nFirst").asInt(), 80);
  // Pressed 2 pixels into the bar at 80 and dragged up 20, the bar ends at 60; the lower panel
  // keeps its 5-pixel gap and its bottom at 205 (85 + 120).
  dragOn(f, {150, 82}, {150, 62});
  ASSERT_EQ(changes.firsts, std::vector<int64_t>{60});
  EXPECT_EQ(rectInParent(windowOf(s)).top, 60);
  EXPECT_EQ(rectInParent(windowOf(top)).bottom, 60);
  EXPECT_EQ(rectInParent(windowOf(bottom)).top, 65);
  EXPECT_EQ(rectInParent(windowOf(bottom)).bottom, 205);
}

TEST_F(Splitter, MarginsLimitTheDrag) {
  HWND f = windowOf(form);
  RECT client{};
  GetClientRect(f, &client);
  Value left = panel(form, 0, 0, 100, 200), right = panel(form, 0, 105, 200, 200);
  Value s = splitter(form, 0, 100, true, left, right, Value(), 4, 200, margin(90), margin(80));
  const int64_t width = send(s, "nWidth").asInt();
  // The drag aims at x 20 but stops at the first margin, 90.
  dragOn(f, {102, 50}, {20, 50}, 2);
  EXPECT_EQ(send(s, "nFirst").asInt(), 90);
  EXPECT_EQ(rectInParent(windowOf(left)).right, 90);
  // The bar now starts at 90, so the press at 92 grabs it; the drag stops 80 pixels from the
  // client's right edge, and the left panel ends one bar width before the bar.
  dragOn(f, {92, 50}, {client.right - 5, 50}, 1);
  EXPECT_EQ(rectInParent(windowOf(s)).right, client.right - 80);
  EXPECT_EQ(send(s, "nLast").asInt(), 80);
  EXPECT_EQ(rectInParent(windowOf(left)).right, client.right - 80 - width);
}

TEST_F(Splitter, PressWithoutMovingAndStaticSplitter) {
  HWND f = windowOf(form);
  Value left = panel(form, 0, 0, 100, 200), right = panel(form, 0, 105, 200, 200);
  Record changes;
  Value s = splitter(form, 0, 100, true, left, right, changes.block(), 4, 200);
  const RECT before = rectInParent(windowOf(s));
  // A press without moving still runs bChange once, with the unchanged 100, moves nothing and
  // gives up the mouse capture.
  xbtest::input::click(f, {102, 50});
  XB_WAIT_UNTIL(changes.firsts.size() == 1);
  EXPECT_EQ(changes.firsts[0], 100);
  const RECT still = rectInParent(windowOf(s));
  EXPECT_TRUE(EqualRect(&before, &still) != FALSE);
  EXPECT_EQ(rectInParent(windowOf(left)).right, 100);
  EXPECT_EQ(GetCapture(), nullptr);

  // With lStatic set the same drag moves nothing and adds no bChange call.
  send(s, "_lStatic", true);
  dragOn(f, {102, 50}, {140, 50});
  EXPECT_EQ(rectInParent(windowOf(s)).left, 100);
  EXPECT_EQ(rectInParent(windowOf(left)).right, 100);
  EXPECT_EQ(changes.firsts.size(), 1u);
}

TEST_F(Splitter, SetPositionMovesBarAndNeighbours) {
  Value left = panel(form, 0, 0, 100, 200), right = panel(form, 0, 105, 200, 200);
  Value s = splitter(form, 0, 100, true, left, right, Value(), 4, 200);
  send(s, "SetPosition", 150);
  EXPECT_EQ(send(s, "nFirst").asInt(), 150);
  EXPECT_EQ(rectInParent(windowOf(left)).right, 150);
  // The right panel keeps its 5-pixel gap from the bar: 150 + 5.
  EXPECT_EQ(rectInParent(windowOf(right)).left, 155);
  // While lMoving is set, SetPosition leaves nFirst where it was.
  send(s, "_lMoving", true);
  send(s, "SetPosition", 60);
  EXPECT_EQ(send(s, "nFirst").asInt(), 150);
}

// Docking into the free client area (no menu: the top is -1 and the
// height one more than the client's): a neighbour that does not dock is
// left alone.
TEST_F(Splitter, AdjClientDocksOnlySingleNeighbours) {
  RECT client{};
  GetClientRect(windowOf(form), &client);
  Value t, l, w, h;
  // CLIENTCOORS fills the four variables by reference; with no menu the top is -1 and the height
  // is one more than the client's.
  call("CLIENTCOORS", form, byRef(t), byRef(l), byRef(w), byRef(h));
  EXPECT_EQ(t.asInt(), -1);
  EXPECT_EQ(l.asInt(), 0);
  EXPECT_EQ(w.asInt(), client.right);
  EXPECT_EQ(h.asInt(), client.bottom + 1);

  Value left = panel(form, 10, 0, 100, 150), right = panel(form, 10, 105, 150, 150);
  // The last argument, false, marks the left panel as not docking, so AdjClient must leave it
  // where it is.
  Value s = splitter(form, 10, 100, true, left, right, Value(), 4, 150, Value(), Value(), false);
  const RECT leftBefore = rectInParent(windowOf(left));
  send(s, "AdjClient");
  const RECT leftAfter = rectInParent(windowOf(left));
  EXPECT_TRUE(EqualRect(&leftBefore, &leftAfter) != FALSE);
  const RECT r = rectInParent(windowOf(right));
  // The docking neighbour stretches to the free area's top of -1 and to the client's right and
  // bottom edges, keeping its left edge at 105.
  EXPECT_EQ(r.top, -1);
  EXPECT_EQ(r.left, 105);
  EXPECT_EQ(r.right, client.right);
  EXPECT_EQ(r.bottom, client.bottom);
  const RECT bar = rectInParent(windowOf(s));
  EXPECT_EQ(bar.top, -1);
  EXPECT_EQ(bar.left, 100);
  // The bar gets the same top and bottom and keeps its left edge at 100.
  EXPECT_EQ(bar.bottom, client.bottom);
}
