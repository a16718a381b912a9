// The message bar under Wine: placed along the bottom of its window and
// kept there on resize; the window's SetMsg texts shown in the message
// area and the default message back when the text is empty; the clock,
// date and keyboard cells laid out from the right and painted there, a
// click on a cell running its action, a cell's SetText; bitmap cells; the
// diagnostic title; the running-time functions.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/block.h"
#include "runtime/functions.h"
#include "tests/classes/text_controls.h"
#include "tests/support/child.h"
#include "tests/support/gui.h"

using namespace xb;
using xbtest::newObject;
using xbtest::rectInParent;
using xbtest::windowOf;

namespace {

const COLORREF kShadow = GetSysColor(COLOR_BTNSHADOW);
const COLORREF kHighlight = GetSysColor(COLOR_BTNHIGHLIGHT);
const COLORREF kFace = GetSysColor(COLOR_BTNFACE);

int64_t num(const Value& obj, const char* message) { return send(obj, message).asInt(); }

std::string text(const Value& obj, const char* message) { return send(obj, message).asString(); }

RECT clientOf(HWND h) {
  RECT r{};
  GetClientRect(h, &r);
  return r;
}

int textWidth(const Value& bar, const std::string& s) {
  return static_cast<int>(call("GETTEXTWIDTH", 0, s, send(send(bar, "oFont"), "hFont")).asInt());
}

// The pixels of the bar's message area: inside the inset frame, left of
// the cells.
RECT messageArea(const Value& bar, HWND h) {
  const RECT c = clientOf(h);
  const int64_t firstLeft = send(bar, "GetItem").asInt() ? num(send(bar, "aItem").asArray()->items[0], "nLeft") : 0;
  return {4, 4, firstLeft ? static_cast<LONG>(firstLeft - 11) : c.right - 4, c.bottom - 4};
}

// A cell's text rectangle as DRAWMSGITEM fills it.
RECT textRect(const Value& bar, const Value& item) {
  const int64_t left = num(item, "nLeft"), height = num(bar, "nHeight");
  return {static_cast<LONG>(left), 5, static_cast<LONG>(left + num(item, "nWidth") - 4),
          static_cast<LONG>(height - 6)};
}

// The smallest rectangle of the pixels of a colour within `area`.
RECT inkBounds(const xbtest::Capture& cap, COLORREF colour, const RECT& area) {
  RECT r{area.right, area.bottom, area.left, area.top};
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (cap.at(x, y) == colour) r = {std::min<LONG>(r.left, x), std::min<LONG>(r.top, y),
                                       std::max<LONG>(r.right, x + 1), std::max<LONG>(r.bottom, y + 1)};
  return r;
}

bool sameRegion(const xbtest::Capture& a, const xbtest::Capture& b, const RECT& r) { return a.differing(b, r) == 0; }

class MsgBars : public xbtest::FormTest {
protected:
  // TMsgBar():New(oWnd, cPrompt, lCentered, lClock, lDate, lKbd) made the
  // window's message bar.
  Value bar(const char* prompt = "Ready", bool clock = false, bool date = false, bool kbd = false) {
    Value b = newObject("TMSGBAR", {form, prompt, false, clock, date, kbd});
    send(form, "_oMsgBar", b);
    UpdateWindow(windowOf(b));
    return b;
  }
  // TMsgItem():New(oMsgBar, cMsg, nWidth, oFont, nClrFore, nClrBack, lAdd,
  //               bAction, cBitmap1, cBitmap2, cToolTip), added.
  static Value item(const Value& b, const Value& msg, const Value& width, const Value& action = Value(),
                    const Value& bitmap = Value(), const Value& tip = Value()) {
    return newObject("TMSGITEM", {b, msg, width, Value(), Value(), Value(), true, action, bitmap, Value(), tip});
  }
};

}  // namespace

// New places the bar from x = -1 along the bottom of the client area, as
// high as the window's text height + 8; a resize of the window moves it to
// the new bottom and width.
TEST_F(MsgBars, PlacedAtTheBottomAndKeptThereOnResize) {
  HWND owner = windowOf(form);
  Value b = bar();
  HWND h = windowOf(b);
  const int64_t height = call("GETTEXTHEIGHT", send(form, "hWnd")).asInt() + 8;
  EXPECT_EQ(num(b, "nHeight"), height);
  EXPECT_EQ(num(b, "Height"), height);
  RECT c = clientOf(owner);
  RECT r = rectInParent(h);
  EXPECT_EQ(r.left, -1);
  EXPECT_EQ(r.top, c.bottom - height);
  EXPECT_EQ(r.bottom, c.bottom + 1);
  EXPECT_EQ(r.right, c.right + 2);
  EXPECT_TRUE(GetWindowLongPtrA(h, GWL_STYLE) & WS_BORDER);
  EXPECT_TRUE(send(b, "lInfoRes").asLogical());

  SetWindowPos(owner, nullptr, 0, 0, 520, 380, SWP_NOMOVE | SWP_NOZORDER);
  xbtest::pumpFor(std::chrono::milliseconds(0));
  c = clientOf(owner);
  r = rectInParent(h);
  EXPECT_EQ(r.left, -1);
  EXPECT_EQ(r.top, c.bottom - height);
  EXPECT_EQ(r.bottom, c.bottom + 1);
  EXPECT_EQ(r.right, c.right + 1);
  EXPECT_EQ(num(b, "nRight"), c.right);
  EXPECT_EQ(clientOf(h).right, c.right) << "the bar's client spans the window's";
}

// The window's SetMsg reaches the bar: the text is painted at once in the
// message area, an empty text brings back the default message, the same
// text paints nothing, and lDefault changes the default message.
TEST_F(MsgBars, SetMsgShowsTheTextAndTheDefaultComesBack) {
  Value b = bar();
  HWND h = windowOf(b);
  const RECT area = messageArea(b, h);
  const xbtest::Capture initial = xbtest::captureClient(h);
  const RECT ready = initial.bounds(RGB(0, 0, 0));
  ASSERT_FALSE(IsRectEmpty(&ready)) << "the default message is shown";
  EXPECT_GE(ready.left, area.left);
  EXPECT_LE(ready.left, area.left + 2) << "the text starts at the left of the message area";
  EXPECT_NEAR(ready.right - ready.left, textWidth(b, "Ready"), 3);

  const std::string longer = "Opens the selected table in a new window";
  send(form, "SetMsg", longer);
  EXPECT_EQ(text(b, "cMsg"), longer);
  const xbtest::Capture shown = xbtest::captureClient(h);
  const RECT msg = shown.bounds(RGB(0, 0, 0));
  EXPECT_NEAR(msg.right - msg.left, textWidth(b, longer), 3);
  EXPECT_GE(msg.top, area.top);
  EXPECT_LE(msg.bottom, area.bottom);
  shown.saveArtifact("message");

  send(form, "SetMsg", "");
  EXPECT_EQ(text(b, "cMsg"), "");
  EXPECT_TRUE(sameRegion(xbtest::captureClient(h), initial, clientOf(h))) << "the default message is back";

  // A mark in the message area stays when the text shown is set again.
  send(form, "SetMsg", "Same");
  HDC dc = GetDC(h);
  const RECT mark{area.right - 12, area.top, area.right - 2, area.top + 4};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &mark, red);
  DeleteObject(red);
  ReleaseDC(h, dc);
  send(form, "SetMsg", "Same");
  EXPECT_EQ(xbtest::captureClient(h).count(RGB(255, 0, 0), mark), 40) << "the same text paints nothing";
  send(form, "SetMsg", "Other");
  EXPECT_EQ(xbtest::captureClient(h).count(RGB(255, 0, 0), mark), 0);

  send(form, "SetMsg", "Idle", true);
  EXPECT_EQ(text(b, "cMsgDef"), "Idle");
  EXPECT_EQ(text(b, "cMsg"), "Other") << "the message shown stays";
  send(form, "SetMsg", "");
  const RECT idle = xbtest::captureClient(h).bounds(RGB(0, 0, 0));
  EXPECT_NEAR(idle.right - idle.left, textWidth(b, "Idle"), 3);
}

// A centred bar centres its message in the message area, left of the
// cells.
TEST_F(MsgBars, ACentredMessage) {
  Value b = newObject("TMSGBAR", {form, "Ready", true});
  send(form, "_oMsgBar", b);
  HWND h = windowOf(b);
  item(b, "Cell", 60);
  UpdateWindow(h);
  send(form, "SetMsg", "In the middle");
  const RECT area = messageArea(b, h);
  const RECT ink = inkBounds(xbtest::captureClient(h), RGB(0, 0, 0), area);
  EXPECT_NEAR(ink.right - ink.left, textWidth(b, "In the middle"), 3);
  EXPECT_NEAR((ink.left + ink.right) / 2, (area.left + area.right) / 2, 2);
}

// With clock, date and keyboard cells the bar shows, left to right, "Num",
// "Caps", "Ins", the date and the time; the time ends 13 pixels inside the
// bar's right and each cell lies its width + 4 left of the next. Each cell
// paints its text in its frame with a sunken line at its left; the
// message area ends before the first cell; the grip is in the corner. The
// timer refreshes the clock.
TEST_F(MsgBars, StandardCellsArePaintedInTheirPlaces) {
  Value b = bar("", true, true, true);
  HWND h = windowOf(b);
  const std::vector<Value> items = send(b, "aItem").asArray()->items;
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(text(items[0], "cMsg"), "Num");
  EXPECT_EQ(text(items[1], "cMsg"), "Caps");
  EXPECT_EQ(text(items[2], "cMsg"), "Ins");
  EXPECT_EQ(text(items[3], "cMsg"), call("DTOC", call("DATE")).asString());
  EXPECT_EQ(text(items[4], "cMsg").size(), 8u);
  EXPECT_TRUE(send(b, "oKeyNum").sameAs(items[0]));
  EXPECT_TRUE(send(b, "oDate").sameAs(items[3]));
  EXPECT_TRUE(send(b, "oClock").sameAs(items[4]));
  EXPECT_TRUE(send(b, "oTimer").isObject());
  EXPECT_TRUE(send(send(b, "oTimer"), "lActive").asLogical());

  int64_t x = num(b, "nRight") - 13;
  for (size_t i = items.size(); i-- > 0;) {
    SCOPED_TRACE(text(items[i], "cMsg"));
    const int64_t width = num(items[i], "nWidth");
    if (i != 4) {
      EXPECT_EQ(width, textWidth(b, text(items[i], "cMsg")) + 12);
    }
    EXPECT_EQ(num(items[i], "nLeft"), x - (width - 2));
    x -= width + 4;
  }

  const xbtest::Capture cap = xbtest::captureClient(h);
  cap.saveArtifact("cells");
  const int mid = static_cast<int>(num(b, "nHeight")) / 2;
  for (const Value& cell : items) {
    SCOPED_TRACE(text(cell, "cMsg"));
    const int left = static_cast<int>(num(cell, "nLeft"));
    EXPECT_EQ(cap.at(left - 4, mid), kShadow) << "sunken line";
    EXPECT_EQ(cap.at(left - 3, mid), kHighlight);
    EXPECT_EQ(cap.at(left + 1, mid), kShadow) << "inset frame";
    const COLORREF ink = send(cell, "lActive").asLogical() ? RGB(0, 0, 0) : kShadow;
    EXPECT_GT(cap.count(ink, textRect(b, cell)), 0) << "the text in the state's colour";
  }
  const int firstLeft = static_cast<int>(num(items[0], "nLeft"));
  EXPECT_EQ(cap.at(firstLeft - 9, mid), kHighlight) << "the message frame ends before the first cell";
  const RECT c = clientOf(h);
  EXPECT_EQ(cap.at(c.right - 2, c.bottom - 3), kShadow) << "the size grip";
  EXPECT_EQ(cap.at(c.right - 2, c.bottom - 5), kHighlight);

  // The timer's refresh shows the new time.
  const Value clock = items[4];
  const std::string before = text(clock, "cMsg");
  const RECT clockRect = textRect(b, clock);
  XB_WAIT_UNTIL(text(clock, "cMsg") != before);
  EXPECT_GT(xbtest::captureClient(h).differing(cap, clockRect), 0);
}

// A press on a cell runs its action with the row and column; above row 6
// or beside the cell nothing runs. A press on "Num" flips the Num Lock
// toggle and the cell's state.
TEST_F(MsgBars, ClickOnACellRunsItsAction) {
  Value b = bar("", false, false, true);
  HWND h = windowOf(b);
  std::vector<std::pair<int64_t, int64_t>> clicks;
  Value go = item(b, "Go", 50, block([&clicks](Args& a) {
                    clicks.emplace_back(a.ni(1), a.ni(2));
                    return Value();
                  }));
  const int left = static_cast<int>(num(go, "nLeft"));
  struct Case {
    POINT at;
    bool runs;
  };
  for (const Case& k : std::vector<Case>{{{left + 10, 10}, true},
                                         {{left - 1, 6}, true},
                                         {{left + 43, 8}, true},
                                         {{left + 10, 5}, false},
                                         {{left + 44, 10}, false},
                                         {{left - 2, 10}, false}}) {
    SCOPED_TRACE(std::to_string(k.at.x) + "," + std::to_string(k.at.y));
    clicks.clear();
    xbtest::post::click(h, k.at);
    xbtest::pumpFor(std::chrono::milliseconds(0));
    ASSERT_EQ(clicks.size(), k.runs ? 1u : 0u);
    if (k.runs) {
      EXPECT_EQ(clicks[0].first, k.at.y);
      EXPECT_EQ(clicks[0].second, k.at.x);
    }
  }

  const Value numCell = send(b, "oKeyNum");
  const bool was = call("GETKEYTOGGLE", 144).asLogical();
  const POINT onNum{static_cast<LONG>(num(numCell, "nLeft") + 5), 10};
  xbtest::post::click(h, onNum);
  xbtest::pumpFor(std::chrono::milliseconds(0));
  EXPECT_NE(call("GETKEYTOGGLE", 144).asLogical(), was);
  EXPECT_NE(send(numCell, "lActive").asLogical(), was);
  const COLORREF ink = was ? kShadow : RGB(0, 0, 0);
  EXPECT_GT(xbtest::captureClient(h).count(ink, textRect(b, numCell)), 0) << "repainted in the new state";
  xbtest::post::click(h, onNum);
  xbtest::pumpFor(std::chrono::milliseconds(0));
  EXPECT_EQ(call("GETKEYTOGGLE", 144).asLogical(), was);
}

// A click on the clock or the date starts the date and time panel with
// "Control date/time", shown normally. The program started is the stand-in
// control.exe beside the test program, which the search for "Control"
// finds before the system's; it records how it was started.
TEST_F(MsgBars, ClockAndDateClicksOpenTheDateAndTimePanel) {
  ASSERT_TRUE(std::filesystem::exists(xbtest::besideTests("control.exe")));
  Value b = bar("", true, true, false);
  HWND h = windowOf(b);
  xbtest::ChildRecord record;
  for (const char* cell : {"oClock", "oDate"}) {
    SCOPED_TRACE(cell);
    const size_t before = record.lines().size();
    xbtest::post::click(h, {static_cast<LONG>(num(send(b, cell), "nLeft") + 5), 10});
    XB_WAIT_UNTIL(record.lines().size() == before + 1);
    const xbtest::ChildStart start = record.lines().back();
    EXPECT_TRUE(std::filesystem::equivalent(start.program, xbtest::besideTests("control.exe"))) << start.program;
    EXPECT_EQ(start.commandLine, "Control date/time");
    EXPECT_EQ(start.show, SW_SHOWNORMAL);
  }
}

// SetText shows a value's text in the cell at once; the text set back
// paints the cell as it was.
TEST_F(MsgBars, SetTextRepaintsTheCell) {
  Value b = bar();
  HWND h = windowOf(b);
  Value cell = item(b, "One", 60);
  UpdateWindow(h);
  const RECT r = textRect(b, cell);
  const xbtest::Capture first = xbtest::captureClient(h);
  EXPECT_GT(first.count(RGB(0, 0, 0), r), 0);
  send(cell, "SetText", 1234);
  EXPECT_EQ(text(cell, "cMsg"), "1234");
  const xbtest::Capture changed = xbtest::captureClient(h);
  EXPECT_GT(changed.differing(first, r), 0);
  const RECT ink = inkBounds(changed, RGB(0, 0, 0), r);
  EXPECT_NEAR((ink.left + ink.right) / 2, (r.left + r.right) / 2, 2) << "centred in the cell";
  send(cell, "SetText", "One");
  EXPECT_TRUE(sameRegion(xbtest::captureClient(h), first, clientOf(h)));
}

// A cell without bitmap and width is 40 pixels wide; a bitmap cell is its
// bitmap's width + 7 and draws the bitmap masked at row 4, column left + 1;
// a bitmap that cannot be had leaves the slot nil. The bar's Destroy
// deletes the cells' bitmaps.
TEST_F(MsgBars, CellWidthsAndBitmaps) {
  Value b = bar();
  HWND h = windowOf(b);
  EXPECT_EQ(num(item(b, "", Value()), "nWidth"), 40);
  Value missing = item(b, "", Value(), Value(), "NO_SUCH_BITMAP");
  EXPECT_TRUE(send(missing, "hBitmap1").isNil());
  EXPECT_EQ(num(missing, "nWidth"), 40);
  Value green = item(b, "", Value(), Value(), "MSGBAR_GREEN");
  const Value bitmap = send(green, "hBitmap1");
  ASSERT_NE(bitmap.asInt(), 0);
  EXPECT_EQ(num(green, "nWidth"), 23);
  UpdateWindow(h);
  const xbtest::Capture cap = xbtest::captureClient(h);
  const int left = static_cast<int>(num(green, "nLeft"));
  const RECT block{left + 1 + 3, 4 + 2, left + 1 + 13, 4 + 10};
  EXPECT_EQ(cap.count(RGB(0, 255, 0), block), 10 * 8);
  EXPECT_EQ(cap.count(RGB(255, 0, 255)), 0) << "the transparent colour is not drawn";
  DestroyWindow(h);
  EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(bitmap.asInt()))), 0u);
}

// Two bars share the font of the cache; when both are gone the font is
// deleted.
TEST_F(MsgBars, TheBarsFontGoesWithTheLastBar) {
  Value first = bar();
  Value second = newObject("TMSGBAR", {form, "Second"});
  const Value font = send(first, "oFont");
  ASSERT_TRUE(font.sameAs(send(second, "oFont")));
  item(first, "cell", Value());
  EXPECT_EQ(num(font, "nCount"), 3) << "two bars and a cell";
  const auto hFont = reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(num(font, "hFont")));
  DestroyWindow(windowOf(first));
  EXPECT_NE(GetObjectType(hFont), 0u);
  DestroyWindow(windowOf(second));
  EXPECT_EQ(GetObjectType(hFont), 0u);
}

// A double click saves the window's title and switches the diagnostic
// title on; another switches it off and the next timer round restores the
// title.
TEST_F(MsgBars, DoubleClickSwitchesTheDiagnosticTitle) {
  Value b = bar();
  HWND h = windowOf(b);
  send(form, "SetText", "Form");
  xbtest::post::doubleClick(h, {20, 10});
  xbtest::pumpFor(std::chrono::milliseconds(0));
  EXPECT_TRUE(send(b, "lCheckRes").asLogical());
  EXPECT_EQ(text(b, "Cargo"), "Form");
  send(b, "TimerEval");
  const std::string title = text(form, "GetText");
  EXPECT_EQ(title.rfind("(32 bits) MemUsed: ", 0), 0u) << title;
  EXPECT_NE(title.find(" Running time: "), std::string::npos) << title;
  xbtest::post::doubleClick(h, {20, 10});
  xbtest::pumpFor(std::chrono::milliseconds(0));
  EXPECT_FALSE(send(b, "lCheckRes").asLogical());
  send(b, "TimerEval");
  EXPECT_EQ(text(form, "GetText"), "Form");
  EXPECT_TRUE(send(b, "Cargo").isNil());
}

// The running time counts across midnight; a start in the future gives 0;
// TIMEFROMSTART writes hours, minutes and seconds.
TEST(MsgBarTime, SecondsFromStart) {
  const Value today = call("DATE");
  const double now = call("SECONDS").asDouble();
  // Started yesterday at 23:59:50: ten seconds before midnight.
  const double sinceYesterday =
      call("SECSFROMSTART", Value::date(today.asDate() - 1), 86390).asDouble() - call("SECONDS").asDouble();
  EXPECT_NEAR(sinceYesterday, 10, 0.5);
  EXPECT_EQ(call("SECSFROMSTART", today, now + 100).asDouble(), 0);
  EXPECT_EQ(call("SECSFROMSTART", Value::date(today.asDate() + 1), 0).asDouble(), 0);
  const std::string running = call("TIMEFROMSTART").asString();
  EXPECT_EQ(running.find(" hours "), 1u) << running;
  EXPECT_NE(running.find(" mins "), std::string::npos) << running;
  EXPECT_EQ(running.substr(running.size() - 6), " secs ") << running;
}

namespace {

struct FoundTip {
  HWND owner;
  std::string text;
};

BOOL CALLBACK findToolTip(HWND h, LPARAM p) {
  char cls[64] = {};
  GetClassNameA(h, cls, sizeof cls);
  if (lstrcmpiA(cls, TOOLTIPS_CLASSA) != 0) return TRUE;
  char buffer[256] = {};
  TOOLINFOA tool{};
  tool.cbSize = TTTOOLINFOA_V2_SIZE;
  tool.lpszText = buffer;
  auto* found = reinterpret_cast<FoundTip*>(p);
  if (!SendMessageA(h, TTM_ENUMTOOLSA, 0, reinterpret_cast<LPARAM>(&tool)) || tool.hwnd != found->owner) return TRUE;
  found->text = buffer;
  return FALSE;
}

// The text of the tooltip control of this thread for the window `owner`.
std::string toolTipText(HWND owner) {
  FoundTip found{owner, {}};
  EnumThreadWindows(GetCurrentThreadId(), &findToolTip, reinterpret_cast<LPARAM>(&found));
  return found.text;
}

}  // namespace

// A cell with a tooltip switches the bar's tooltips on; the mouse over the
// cell (with an action) shows its tip, a block tip is evaluated, and the
// mouse beside the cells ends it.
TEST_F(MsgBars, CellToolTips) {
  Value b = bar();
  HWND h = windowOf(b);
  EXPECT_TRUE(send(b, "cToolTip").isNil());
  const Value none = block([](Args&) { return Value(); });
  Value first = item(b, "A", 50, none, Value(), "Tip of A");
  Value second = item(b, "B", 50, none, Value(), block([](Args&) { return Value("Tip of B"); }));
  EXPECT_EQ(text(b, "cToolTip"), "");
  // The real mouse: a posted move would be followed by the system's own
  // moves at wherever the cursor is.
  xbtest::input::mouseMove(h, {static_cast<LONG>(num(first, "nLeft") + 10), 10});
  XB_WAIT_UNTIL(toolTipText(h) == "Tip of A");
  EXPECT_EQ(num(b, "nItem"), 1);
  xbtest::input::mouseMove(h, {static_cast<LONG>(num(second, "nLeft") + 10), 10});
  XB_WAIT_UNTIL(toolTipText(h) == "Tip of B");
  EXPECT_EQ(num(b, "nItem"), 2);
  xbtest::input::mouseMove(h, {20, 10});
  XB_WAIT_UNTIL(toolTipText(h).empty());
  EXPECT_EQ(num(b, "nItem"), 0);
}

// The 2007 look: SetMsg takes the text and repaints the whole bar over its
// stretched background; the message is written at row nHeight / 4 - 2 and
// column 4.
TEST_F(MsgBars, Look2007RepaintsTheMessage) {
  Value b = newObject("TMSGBAR", {form, "Ready", false, false, false, false, Value(), Value(), Value(), Value(), true});
  send(form, "_oMsgBar", b);
  HWND h = windowOf(b);
  UpdateWindow(h);
  const RECT ready = xbtest::captureClient(h).bounds(RGB(0, 0, 0));
  ASSERT_FALSE(IsRectEmpty(&ready));
  EXPECT_GE(ready.left, 4);
  EXPECT_GE(ready.top, num(b, "nHeight") / 4 - 2);
  send(form, "SetMsg", "Opens the selected table");
  EXPECT_EQ(text(b, "cMsg"), "Opens the selected table");
  UpdateWindow(h);
  const RECT shown = xbtest::captureClient(h).bounds(RGB(0, 0, 0));
  EXPECT_NEAR(shown.right - shown.left, textWidth(b, "Opens the selected table"), 3);
}
