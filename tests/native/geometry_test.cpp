// Window geometry and docking: positions in parent coordinates, sizes kept
// or set, centring, and the docking offsets of bars and panels.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include "runtime/functions.h"
#include "tests/native/probe.h"

using namespace xb;

namespace {

// Converts a window handle to the integer form the runtime calls take.
int64_t num(HWND h) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(h)); }

// The window rectangle in its parent's client coordinates.
RECT placed(HWND h) {
  RECT r;
  GetWindowRect(h, &r);
  // Two POINTs map the left-top and right-bottom corners; a top-level window keeps its screen
  // coordinates.
  if (HWND p = GetParent(h)) MapWindowPoints(nullptr, p, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

#define EXPECT_PLACED(h, x, y, w, hh)             \
  do {                                            \
    const RECT r_ = placed(h);                    \
    EXPECT_EQ(r_.left, (x)) << "x";               \
    EXPECT_EQ(r_.top, (y)) << "y";                \
    EXPECT_EQ(r_.right - r_.left, (w)) << "width"; \
    EXPECT_EQ(r_.bottom - r_.top, (hh)) << "height"; \
  } while (0)

class Geometry : public ::testing::Test {
protected:
  void SetUp() override {
    // The parent is placed at x 60, y 40 with an outer size of 400 by 300; client keeps its client
    // area for the docking checks.
    parent = xbtest::ClassProc::create();
    SetWindowPos(parent, nullptr, 60, 40, 400, 300, SWP_NOZORDER);
    GetClientRect(parent, &client);
    child = makeChild(parent, 30, 20, 50, 40);
  }
  void TearDown() override { DestroyWindow(parent); }
  static HWND makeChild(HWND p, int x, int y, int w, int h) {
    return CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_BORDER, x, y, w, h, p, nullptr, nullptr, nullptr);
  }
  HWND parent = nullptr, child = nullptr;
  RECT client{};
};

TEST_F(Geometry, MoveWindowKeepsTheSizeForWidthZero) {
  // MOVEWINDOW takes row then column, so (10, 20) puts the child at x 20, y 10, and a zero width
  // and height keep the 50 by 40 size.
  EXPECT_TRUE(call("MOVEWINDOW", num(child), 10, 20, 0, 0).asLogical());
  EXPECT_PLACED(child, 20, 10, 50, 40);
  EXPECT_TRUE(call("MOVEWINDOW", num(child), 1, 2, 60, 70, true).asLogical());
  EXPECT_PLACED(child, 2, 1, 60, 70);
  // A null window answers false.
  EXPECT_FALSE(call("MOVEWINDOW", 0, 1, 2, 3, 4).asLogical());
  // SETWINDOWPOS also takes row first: top 5, left 6, then width 7 and height 8, after the second
  // argument.
  EXPECT_TRUE(call("SETWINDOWPOS", num(child), 0, 5, 6, 7, 8, SWP_NOZORDER).asLogical());
  EXPECT_PLACED(child, 6, 5, 7, 8);
}

TEST_F(Geometry, PositionsAreInParentCoordinates) {
  EXPECT_EQ(call("WNDTOP", num(child)).asInt(), 20);
  EXPECT_EQ(call("WNDLEFT", num(child)).asInt(), 30);
  // Writing back the read values must not move the child, so reads and writes use the same parent
  // coordinates.
  call("WNDTOP", num(child), call("WNDTOP", num(child)));
  call("WNDLEFT", num(child), call("WNDLEFT", num(child)));
  EXPECT_PLACED(child, 30, 20, 50, 40);
  EXPECT_TRUE(call("WNDTOP", num(child), 5).isNil());
  EXPECT_TRUE(call("WNDLEFT", num(child), 7).isNil());
  EXPECT_PLACED(child, 7, 5, 50, 40);
  EXPECT_TRUE(call("WNDTOP", 0, 5).isNil());
  // A top-level window uses the screen.
  EXPECT_EQ(call("WNDTOP", num(parent)).asInt(), 40);
  EXPECT_EQ(call("WNDLEFT", num(parent)).asInt(), 60);
  RECT screen;
  GetWindowRect(child, &screen);
  EXPECT_EQ(call("WNDBOTTOM", num(child)).asInt(), screen.bottom);
  // WNDBOTTOM reads and writes the screen bottom, so setting the screen top plus 25 leaves a
  // height of 25 at the same top.
  call("WNDBOTTOM", num(child), screen.top + 25);
  EXPECT_PLACED(child, 7, 5, 50, 25);
}

TEST_F(Geometry, SizesAreSetKeepingThePosition) {
  EXPECT_EQ(call("WNDWIDTH", num(child)).asInt(), 50);
  EXPECT_EQ(call("WNDHEIGHT", num(child)).asInt(), 40);
  EXPECT_TRUE(call("WNDWIDTH", num(child), 70).isNil());
  EXPECT_TRUE(call("WNDHEIGHT", num(child), 80).isNil());
  EXPECT_PLACED(child, 30, 20, 70, 80);
  // A zero in either size keeps that dimension as it was.
  EXPECT_TRUE(call("WNDSETSIZE", num(child), 0, 33).asLogical());
  EXPECT_PLACED(child, 30, 20, 70, 33);
  EXPECT_TRUE(call("WNDSETSIZE", num(child), 44, 0).asLogical());
  EXPECT_PLACED(child, 30, 20, 44, 33);
}

TEST_F(Geometry, CentreOverTheDesktopOrAWindow) {
  HWND other = xbtest::ClassProc::create();
  SetWindowPos(other, nullptr, 0, 0, 101, 51, SWP_NOMOVE | SWP_NOZORDER);
  RECT desk;
  GetWindowRect(GetDesktopWindow(), &desk);
  call("WNDCENTER", num(other), 0);
  // The 101 by 51 window is offset by half its size with integer division, 50 and 25, from the
  // desktop centre.
  EXPECT_PLACED(other, desk.left + (desk.right - desk.left) / 2 - 50, desk.top + (desk.bottom - desk.top) / 2 - 25, 101,
                51);
  call("WNDCENTER", num(other), num(parent));
  // Over the parent, the centre is 60 + 400 / 2 across and 40 + 300 / 2 down.
  EXPECT_PLACED(other, 60 + 200 - 50, 40 + 150 - 25, 101, 51);
  DestroyWindow(other);
}

TEST_F(Geometry, DockingToTheTopPutsToolbarsAtTheOrigin) {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES};
  InitCommonControlsEx(&icc);
  HWND toolbar = CreateWindowExA(0, "ToolbarWindow32", "", WS_CHILD | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER,
                                 5, 5, 100, 28, parent, nullptr, nullptr, nullptr);
  ASSERT_NE(toolbar, nullptr);
  const int tbHeight = static_cast<int>(call("WNDHEIGHT", num(toolbar)).asInt());
  call("WNDADJTOP", num(toolbar));
  // A toolbar docks flush at 0, 0 while the bordered child below is placed at -1, -1, and both
  // take the client width plus 2.
  EXPECT_PLACED(toolbar, 0, 0, client.right + 2, tbHeight);
  call("WNDADJTOP", num(child));
  EXPECT_PLACED(child, -1, -1, client.right + 2, 40);
}

TEST_F(Geometry, DockingToTheEdges) {
  HWND top = makeChild(parent, 0, 0, 10, 30), bottom = makeChild(parent, 0, 0, 10, 20);
  HWND left = makeChild(parent, 0, 0, 60, 10), right = makeChild(parent, 0, 0, 70, 10);
  const int cw = client.right, ch = client.bottom;
  call("WNDADJBOTTOM", num(bottom));
  // The bottom bar sits one pixel below the client's bottom edge and one pixel beyond each side.
  EXPECT_PLACED(bottom, -1, ch - 20 + 1, cw + 2, 20);
  call("WNDADJLEFT", num(left), num(top), num(bottom));
  // With the top bar 30 high and the bottom bar 20 high, the left bar starts at y 28 and stretches
  // to fill the rest plus 2.
  EXPECT_PLACED(left, 0, 30 - 2, 60, ch + 1 + 1 - 30 - 20);
  call("WNDADJRIGHT", num(right), num(top), 0);
  // With no bottom bar, the right bar runs from y 30 to one pixel past the client bottom, flush
  // with the right edge.
  EXPECT_PLACED(right, cw - 70, 30, 70, ch + 1 + 1 - 30);

  struct Case {
    HWND t, b, l, r;
    bool mdi;
    int margin;
    int x, y, w, h;
  } cases[] = {
      {nullptr, nullptr, nullptr, nullptr, false, 0, -1, -1, cw + 2, ch + 3},
      {nullptr, nullptr, nullptr, nullptr, false, 4, 4, 4, cw - 8, ch - 8},
      {nullptr, nullptr, nullptr, nullptr, true, 0, -1, -1, cw + 2, ch + 1},
      {top, bottom, left, right, false, 0, 58, 28, cw - 59 - 70 + 2, ch - 30 + 1 - 20 + 2},
      {top, nullptr, nullptr, nullptr, true, 0, -1, 29, cw + 2, ch - 30 + 1 + 1},
  };
  for (const Case& c : cases) {
    call("WNDADJCLIENT", num(child), num(c.t), num(c.b), num(c.l), num(c.r), c.mdi, c.margin);
    EXPECT_PLACED(child, c.x, c.y, c.w, c.h);
  }
}

TEST_F(Geometry, DockingInsideAChildParent) {
  HWND panel = makeChild(parent, 10, 10, 200, 150);
  HWND docked = makeChild(panel, 0, 0, 30, 25);
  RECT pc;
  GetClientRect(panel, &pc);
  call("WNDADJBOTTOM", num(docked));
  // Inside a child panel the bottom edge sits one pixel higher than it does in the top-level
  // parent.
  EXPECT_PLACED(docked, -1, pc.bottom - 25 + 1 - 1, pc.right + 2, 25);
  call("WNDADJCLIENT", num(docked), 0, 0, 0, 0, false, 0);
  EXPECT_PLACED(docked, 0, 0, pc.right, pc.bottom + 1);
}

TEST_F(Geometry, PointsOverTheClientArea) {
  EXPECT_TRUE(call("ISOVERWND", num(child), 5, 5).asLogical());
  EXPECT_FALSE(call("ISOVERWND", num(child), 5, 500).asLogical());  // row, then column
  EXPECT_FALSE(call("ISOVERWND", num(child), 500, 5).asLogical());
}

TEST_F(Geometry, MinMaxValuesAreWrittenInOrder) {
  MINMAXINFO info{};
  Value values = Value::array({1, 2, 3, 4, 5, 6, 7, 8});
  // The MINMAXINFO address goes in as an integer, and the eight values fill the four POINTs in
  // declaration order, x before y.
  EXPECT_EQ(call("SETMINMAX", static_cast<int64_t>(reinterpret_cast<intptr_t>(&info)), values).asInt(), 0);
  EXPECT_EQ(info.ptMaxSize.x, 1);
  EXPECT_EQ(info.ptMaxSize.y, 2);
  EXPECT_EQ(info.ptMaxPosition.x, 3);
  EXPECT_EQ(info.ptMaxPosition.y, 4);
  EXPECT_EQ(info.ptMinTrackSize.x, 5);
  EXPECT_EQ(info.ptMinTrackSize.y, 6);
  EXPECT_EQ(info.ptMaxTrackSize.x, 7);
  EXPECT_EQ(info.ptMaxTrackSize.y, 8);
}

}  // namespace
