// The window and message wrappers and the native calling convention:
// handles and window longs at full width, records at the build's size,
// missing arguments read as 0, false or no text.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "runtime/functions.h"
#include "tests/native/probe.h"
#include "tests/support/gui.h"

using namespace xb;
using xbtest::ClassProc;

namespace {

// Handles become integers for call(), and integers become handles again through intptr_t at full
// width.
int64_t num(const void* h) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(h)); }
HWND hwndOf(const Value& v) { return reinterpret_cast<HWND>(static_cast<intptr_t>(v.asInt())); }

// Each test gets a fresh window from ClassProc, destroyed after the test.
class Wrappers : public ::testing::Test {
protected:
  void SetUp() override { hwnd = ClassProc::create(); }
  void TearDown() override { DestroyWindow(hwnd); }
  HWND hwnd = nullptr;
};

// Each answer is compared by type first, then as text, number and logical, so nil against "" or 0
// against false fails. The one exception is CLIENTTOSCREEN, which answers a two-item array even
// with no arguments.
TEST_F(Wrappers, MissingArgumentsReadAsNothingAndNothingFails) {
  // Each is called with no arguments at all.
  struct Case {
    const char* name;
    Value expected;
  };
  const Case cases[] = {
      {"GETWINDOWTEXT", ""}, {"SETWINDOWTEXT", Value()},  {"GETWINTXTLENGHT", 0}, {"SHOWWINDOW", false},
      {"SETFOCUS", Value()}, {"ENABLEWINDOW", false},     {"ISWINDOW", false},    {"DESTROYWINDOW", false},
      {"GETCLASSNAME", ""},  {"SENDMESSAGE", 0},          {"POSTMESSAGE", 0},     {"GETPARENT", 0},
      {"GETWINDOWLONG", 0},  {"GETNMHDRCODE", 0},         {"GETNMHDRHWNDFROM", 0}, {"GETNMHDRIDFROM", 0},
      {"GETCLASSINFO", Value()}, {"MGETLINE", ""},       {"KILLTIMER", false},   {"WNDHASSCROLLS", false},
  };
  for (const Case& c : cases) {
    Value r = call(c.name);
    ASSERT_EQ(r.valType(), c.expected.valType()) << c.name;
    EXPECT_EQ(r.asString(), c.expected.asString()) << c.name;
    EXPECT_EQ(r.asInt(), c.expected.asInt()) << c.name;
    EXPECT_EQ(r.asLogical(), c.expected.asLogical()) << c.name;
  }
  Value pt = call("CLIENTTOSCREEN");
  ASSERT_TRUE(pt.isArray());
  EXPECT_EQ(pt.asArray()->items.size(), 2u);
}

// These answer nil even when given a real handle and a text.
TEST_F(Wrappers, FunctionsDocumentedAsNilAnswerNil) {
  for (const char* name : {"UPDATEWINDOW", "CLOSEWINDOW", "SETWINDOWTEXT", "SETFOCUS"})
    EXPECT_TRUE(call(name, num(hwnd), "t").isNil()) << name;
  ShowWindow(hwnd, SW_RESTORE);
}

// 3000 characters are read back whole. A number as the new text sets "", and window 0 answers "".
TEST_F(Wrappers, WindowTextIsReadWhole) {
  const std::string longText(3000, 'x');
  call("SETWINDOWTEXT", num(hwnd), longText);
  EXPECT_EQ(call("GETWINDOWTEXT", num(hwnd)).asString(), longText);
  EXPECT_EQ(call("GETWINTXTLENGHT", num(hwnd)).asInt(), 3000);
  call("SETWINDOWTEXT", num(hwnd), 12);  // a non-string sets ""
  EXPECT_EQ(call("GETWINDOWTEXT", num(hwnd)).asString(), "");
  // SENDMESSAGE passes a string lParam by its address.
  EXPECT_EQ(call("SENDMESSAGE", num(hwnd), WM_SETTEXT, 0, "sent").asInt(), 1);
  EXPECT_EQ(call("GETWINDOWTEXT", num(hwnd)).asString(), "sent");
  EXPECT_EQ(call("GETWINDOWTEXT", 0).asString(), "");
}

// SHOWWINDOW with no command shows the window normally and answers whether it was visible before:
// false the first time, true when it then hides the window.
TEST_F(Wrappers, ShowWindowDefaultsToNormal) {
  EXPECT_FALSE(call("SHOWWINDOW", num(hwnd)).asLogical());  // it was hidden
  EXPECT_TRUE(IsWindowVisible(hwnd));
  EXPECT_TRUE(call("ISWINDOWVISIBLE", num(hwnd)).asLogical());
  EXPECT_TRUE(call("SHOWWINDOW", num(hwnd), SW_HIDE).asLogical());
  EXPECT_FALSE(IsWindowVisible(hwnd));
}

// 0x123456789AB needs 41 bits, so in the 64-bit build it checks that longs are kept at pointer
// width. SETWINDOWLONG answers the previous value.
TEST_F(Wrappers, WindowLongsArePointerSized) {
  const int64_t big = sizeof(LONG_PTR) == 8 ? int64_t{0x123456789AB} : int64_t{0x12345678};
  call("SETWINDOWLONG", num(hwnd), GWLP_USERDATA, big);
  EXPECT_EQ(call("GETWINDOWLONG", num(hwnd), GWLP_USERDATA).asInt(), big);
  EXPECT_EQ(call("GETWINDOWLONG", num(hwnd), GWLP_WNDPROC).asInt(), GetWindowLongPtrA(hwnd, GWLP_WNDPROC));
  EXPECT_EQ(call("SETWINDOWLONG", num(hwnd), GWLP_USERDATA, 0).asInt(), big);
  EXPECT_TRUE(call("WNDHASSCROLLS", num(hwnd)).asLogical() == false);
}

// The handle is above 0xFFFF, so a cut wParam would name a different DC. DefWindowProc erases with
// the class's white brush and answers 1. The pixel set to RGB(1,2,3) turns white only if the whole
// handle arrived.
TEST_F(Wrappers, DefWindowProcPassesWParamAtFullWidth) {
  // A device context handle does not fit in 16 bits: WM_ERASEBKGND with
  // it erases only when it arrives whole.
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 50, 50);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(mem, bmp);
  ASSERT_GT(num(mem), 0xFFFF);
  SetClassLongPtrA(hwnd, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(GetStockObject(WHITE_BRUSH)));
  SetPixel(mem, 5, 5, RGB(1, 2, 3));
  EXPECT_EQ(call("DEFWINDOWPROC", num(hwnd), WM_ERASEBKGND, num(mem), 0).asInt(), 1);
  EXPECT_EQ(GetPixel(mem, 5, 5), RGB(255, 255, 255));
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
}

// PEEKMESSAGE writes a MSG as a byte string of sizeof(MSG) into the variable passed by reference.
TEST_F(Wrappers, MessagesAreRecordsOfTheBuildsSize) {
  PostMessageA(hwnd, xbtest::kProbeMessage, 5, 6);
  Value record = "";
  EXPECT_TRUE(call("PEEKMESSAGE", byRef(record), num(hwnd), 0, 0, PM_REMOVE).asLogical());
  ASSERT_EQ(record.asString().size(), sizeof(MSG));
  MSG msg;
  memcpy(&msg, record.asString().data(), sizeof msg);
  EXPECT_EQ(msg.message, xbtest::kProbeMessage);
  EXPECT_EQ(msg.wParam, 5u);
  EXPECT_EQ(msg.lParam, 6);
  // Not passed by reference, the caller's variable stays as it was.
  PostMessageA(hwnd, xbtest::kProbeMessage, 5, 6);
  // Passed by value, the message is still removed (the call answers true), but the variable keeps
  // "before".
  Value untouched = "before";
  EXPECT_TRUE(call("PEEKMESSAGE", untouched, num(hwnd), 0, 0, PM_REMOVE).asLogical());
  EXPECT_EQ(untouched.asString(), "before");
}

// Points are {row, col}, so item 0 is y and item 1 is x. CLIENTTOSCREEN changes the array in place
// and also answers a separate copy. SCREENTOCLIENT then brings pt back to {7, 9}.
TEST_F(Wrappers, PointsConvertInPlaceAndAsACopy) {
  SetWindowPos(hwnd, nullptr, 100, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  Value pt = Value::array({Value(7), Value(9)});  // {row, col}
  Value copy = call("CLIENTTOSCREEN", num(hwnd), pt);
  EXPECT_EQ(pt.asArray()->items[0].asInt(), origin.y + 7);
  EXPECT_EQ(pt.asArray()->items[1].asInt(), origin.x + 9);
  ASSERT_TRUE(copy.isArray());
  EXPECT_FALSE(copy.sameAs(pt));
  EXPECT_EQ(copy.asArray()->items[0].asInt(), origin.y + 7);
  Value back = call("SCREENTOCLIENT", num(hwnd), pt);
  EXPECT_EQ(pt.asArray()->items[0].asInt(), 7);
  EXPECT_EQ(back.asArray()->items[1].asInt(), 9);
}

// GETCLASSINFO answers 10 items. Item 0 is the style, 4 the instance, 7 the background
// COLOR_WINDOW + 1, 8 "" and 9 the class name. An unknown class answers nil, and instance 0 finds
// a system class. The second DESTROYWINDOW on the same handle answers false.
TEST_F(Wrappers, ClassesAreRegisteredAndDescribed) {
  ASSERT_TRUE(call("REGISTERCLASS", "XbWrapperClass", CS_DBLCLKS).asLogical());
  Value info = call("GETCLASSINFO", call("GETINSTANCE"), "XbWrapperClass");
  ASSERT_TRUE(info.isArray());
  ASSERT_EQ(info.asArray()->items.size(), 10u);
  const auto& i = info.asArray()->items;
  EXPECT_EQ(i[0].asInt(), CS_DBLCLKS);
  EXPECT_EQ(i[4].asInt(), call("GETINSTANCE").asInt());  // 0 means the program instance
  EXPECT_EQ(i[7].asInt(), COLOR_WINDOW + 1);
  EXPECT_EQ(i[8].asString(), "");
  EXPECT_TRUE(call("GETCLASSINFO", call("GETINSTANCE"), "XbNoSuchClass").isNil());
  EXPECT_EQ(call("GETCLASSINFO", 0, "BUTTON").asArray()->items[9].asString(), "BUTTON");  // a system class
  HWND h = hwndOf(call("CREATEWINDOW", "XbWrapperClass", "made", WS_POPUP, 5, 6, 70, 80, 0, 0));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(call("GETCLASSNAME", num(h)).asString(), "XbWrapperClass");
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.top, 6);
  EXPECT_EQ(r.right - r.left, 70);
  EXPECT_TRUE(call("DESTROYWINDOW", num(h)).asLogical());
  EXPECT_FALSE(call("DESTROYWINDOW", num(h)).asLogical());
  EXPECT_EQ(call("GETINSTANCE").asInt(), call("GETINSTANCE").asInt());
}

// CHILDWINDOWFROMPOINT takes {row, col}. With the child at x 30..80 and y 20..60, {25, 35} is x
// 35, y 25, inside the child. {35, 25} is x 25, left of it, so the parent is answered. SETPARENT
// answers the previous parent.
TEST_F(Wrappers, RelationsAndPointsTakeTheLibrarysOrder) {
  HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 30, 20, 50, 40, hwnd, nullptr, nullptr, nullptr);
  EXPECT_EQ(call("GETPARENT", num(child)).asInt(), num(hwnd));
  EXPECT_TRUE(call("ISCHILD", num(hwnd), num(child)).asLogical());
  EXPECT_EQ(call("GETWINDOW", num(hwnd), GW_CHILD).asInt(), num(child));
  // {row, col}: x is the column.
  EXPECT_EQ(call("CHILDWINDOWFROMPOINT", num(hwnd), Value::array({25, 35})).asInt(), num(child));
  EXPECT_EQ(call("CHILDWINDOWFROMPOINT", num(hwnd), Value::array({35, 25})).asInt(), num(hwnd));
  EXPECT_EQ(call("FINDWINDOW", "XbClassProcWindow", Value()).asInt() != 0, true);
  EXPECT_EQ(call("GETWINDOWTHREADPROCESSID", num(hwnd)).asInt(), static_cast<int64_t>(GetCurrentThreadId()));
  HWND other = ClassProc::create();
  EXPECT_EQ(call("SETPARENT", num(child), num(other)).asInt(), num(hwnd));
  EXPECT_EQ(call("GETPARENT", num(child)).asInt(), num(other));
  DestroyWindow(other);
}

// MGETLINE counts lines from 1. MGETREPLACE replaces the current selection, here bytes 0 to 5,
// "first".
TEST_F(Wrappers, EditLinesAreReadAndReplaced) {
  HWND edit = CreateWindowExA(0, "EDIT", "first line\r\nsecond", WS_CHILD | ES_MULTILINE, 0, 0, 150, 60, hwnd,
                              nullptr, nullptr, nullptr);
  EXPECT_EQ(call("MGETLINE", num(edit), 1).asString(), "first line");
  EXPECT_EQ(call("MGETLINE", num(edit), 2).asString(), "second");
  SendMessageA(edit, EM_SETSEL, 0, 5);
  call("MGETREPLACE", num(edit), "FIRST");
  EXPECT_EQ(call("MGETLINE", num(edit), 1).asString(), "FIRST line");
}

// The header is read at its address. The code -402 is stored as a UINT and comes back as -402.
TEST_F(Wrappers, NotificationHeadersAreReadAtTheirAddress) {
  NMHDR h{hwnd, 0x1234, static_cast<UINT>(-402)};
  EXPECT_EQ(call("GETNMHDRHWNDFROM", num(&h)).asInt(), num(hwnd));
  EXPECT_EQ(call("GETNMHDRIDFROM", num(&h)).asInt(), 0x1234);
  EXPECT_EQ(call("GETNMHDRCODE", num(&h)).asInt(), -402);
}

// The numbers 10, 20, 109, 219 give y 10, x 20, cy 100 and cx 200. The 120-byte title is cut to 99
// bytes.
TEST_F(Wrappers, MdiCreationRecords) {
  Value r = call("CMDISTRUCT", "Child", std::string(120, 't'), 10, 20, 109, 219, WS_CHILD, 77);
  ASSERT_EQ(r.asString().size(), sizeof(MDICREATESTRUCTA));
  MDICREATESTRUCTA m;
  memcpy(&m, r.asString().data(), sizeof m);
  EXPECT_STREQ(m.szClass, "Child");
  EXPECT_EQ(std::string(m.szTitle).size(), 99u);
  EXPECT_EQ(m.x, 20);
  EXPECT_EQ(m.y, 10);
  EXPECT_EQ(m.cx, 200);
  EXPECT_EQ(m.cy, 100);
  EXPECT_EQ(m.lParam, 77);
  // A width of 0x8000 is kept whole in the record.
  memcpy(&m, call("CMDISTRUCT", "C", "T", 0, 0, 300, 0x8000, 0, 0).asString().data(), sizeof m);
  EXPECT_EQ(m.cx, 0x8000);
  EXPECT_EQ(m.cy, 300);
  // GETMDICHLPROC answers the address of DefMDIChildProcA, and GETFRAMEPROC answers a non-zero
  // procedure.
  EXPECT_EQ(call("GETMDICHLPROC").asInt(), num(reinterpret_cast<void*>(&DefMDIChildProcA)));
  EXPECT_NE(call("GETFRAMEPROC").asInt(), 0);
}

// WNDFILLCLIENT places the child one pixel past each side of the parent's client area. Top 0 gives
// y -1 and a height of the client height plus 2. Top 30 gives y 30 and a height of the client
// height + 1 - 30: 141 for a client 170 pixels high.
TEST_F(Wrappers, FillClientCoversTheParentsClientArea) {
  SetWindowPos(hwnd, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
  HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, hwnd, nullptr, nullptr, nullptr);
  RECT c;
  GetClientRect(hwnd, &c);
  struct Case {
    int top, y, height;
  } cases[] = {{0, -1, c.bottom + 2}, {30, 30, c.bottom + 1 - 30}};
  for (const Case& k : cases) {
    call("WNDFILLCLIENT", num(hwnd), num(child), k.top);
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, -1);
    EXPECT_EQ(r.top, k.y);
    EXPECT_EQ(r.right - r.left, c.right + 2);
    EXPECT_EQ(r.bottom - r.top, k.height);
  }
}

// SETTIMER answers the timer id. The test waits until a WM_TIMER reaches the class procedure.
// Killing the timer a second time answers false.
TEST_F(Wrappers, TimersAreSetAndKilled) {
  ClassProc::seen().clear();
  EXPECT_EQ(call("SETTIMER", num(hwnd), 42, 10, 0).asInt(), 42);
  XB_WAIT_UNTIL(std::count(ClassProc::seen().begin(), ClassProc::seen().end(), WM_TIMER) > 0);
  EXPECT_TRUE(call("KILLTIMER", num(hwnd), 42).asLogical());
  EXPECT_FALSE(call("KILLTIMER", num(hwnd), 42).asLogical());
}

}  // namespace
