// The control utilities: a multi-line edit made with MGETCREATE, its
// formatting rectangle, the drawing position and text justification.
#include <windows.h>

#include <gtest/gtest.h>

#include "native/native.h"
#include "runtime/functions.h"
#include "tests/native/paint_window.h"

using namespace xb;
using native::handleValue;

TEST(CtlUtils, MGetCreateMakesTheWindowAndMoveGetItsTextRectangle) {
  xbtest::PaintWindow parent(300, 200);
  const Value edit = call("MGETCREATE", "EDIT", "Hello", static_cast<int64_t>(WS_CHILD | WS_VISIBLE | ES_MULTILINE),
                          10, 20, 150, 80, handleValue(parent.hwnd()), 55, "creation",
                          static_cast<int64_t>(WS_EX_CLIENTEDGE));
  HWND h = reinterpret_cast<HWND>(static_cast<intptr_t>(edit.asInt()));
  ASSERT_NE(h, nullptr);
  char text[16] = {};
  GetWindowTextA(h, text, sizeof text);
  EXPECT_STREQ(text, "Hello");
  EXPECT_EQ(GetDlgCtrlID(h), 55);
  EXPECT_EQ(GetParent(h), parent.hwnd());
  EXPECT_TRUE(GetWindowLongPtrA(h, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  RECT w{};
  GetWindowRect(h, &w);
  MapWindowPoints(HWND_DESKTOP, parent.hwnd(), reinterpret_cast<POINT*>(&w), 2);
  EXPECT_EQ(w.left, 10);
  EXPECT_EQ(w.top, 20);
  EXPECT_EQ(w.right - w.left, 150);
  EXPECT_EQ(w.bottom - w.top, 80);

  // From a narrow formatting rectangle back to the one the edit makes of
  // its client area (it keeps its margins and whole lines).
  RECT narrow{0, 0, 20, 20}, client{};
  SendMessageA(h, EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&narrow));
  GetClientRect(h, &client);
  SendMessageA(h, EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&client));
  RECT expected{}, format{};
  SendMessageA(h, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&expected));
  SendMessageA(h, EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&narrow));
  EXPECT_TRUE(call("MOVEGET", edit).isNil());
  SendMessageA(h, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  EXPECT_TRUE(EqualRect(&format, &expected));
  EXPECT_GT(format.right, 100);

  // A class that does not exist makes no window.
  EXPECT_EQ(call("MGETCREATE", "NoSuchClass", "", static_cast<int64_t>(WS_CHILD), 0, 0, 10, 10,
                 handleValue(parent.hwnd()), 1).asInt(),
            0);
}

TEST(CtlUtils, MoveToAndTextJustification) {
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_TRUE(call("MOVETO", handleValue(dc), 12, 34).asLogical());
  POINT p{};
  GetCurrentPositionEx(dc, &p);
  EXPECT_EQ(p.x, 12);
  EXPECT_EQ(p.y, 34);
  EXPECT_TRUE(call("SETTEXTJUSTIFICATION", handleValue(dc), 10, 2).asLogical());
  DeleteDC(dc);
  EXPECT_FALSE(call("MOVETO", 0, 1, 1).asLogical());
  EXPECT_FALSE(call("MOVETO", handleValue(dc), 1, 1).asLogical());  // deleted
}
