// Push buttons under Wine: text cells and defaults, the designer lists and
// the generated source; a click by mouse runs the action and Enter reaches
// the default button, in a dialog from a resource and in one built in code;
// Enter and the arrows on a focused button; the click protocol (nested
// clicks, a refusing bWhen, a cancel button, a window closed by the action);
// the bitmap button's placement of its bitmap.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "native/libmessages.h"
#include "runtime/block.h"
#include "runtime/functions.h"
#include "tests/classes/text_controls.h"
#include "tests/support/gui.h"
#include "tests/support/steps.h"

using namespace xb;
using xbtest::newObject;
using xbtest::pixelButton;
using xbtest::rectInParent;
using xbtest::windowOf;

namespace {

const Value kInstance = call("GETINSTANCE");

Value counting(int& n) {
  return block([&n](Args&) {
    ++n;
    return Value();
  });
}

// A modal dialog built in code: pixel box (100, 100) to (259, 419).
Value codeDialog() {
  return newObject("TDIALOG", {100, 100, 259, 419, "Buttons", Value(), kInstance, Value(), Value(), Value(), Value(),
                               Value(), Value(), true});
}

void runModal(const Value& dlg, std::vector<std::function<void()>> steps) {
  xbtest::playSteps(std::move(steps), [&] { send(dlg, "Activate", Value(), Value(), Value(), false, Value(), true); });
}

using Buttons = xbtest::FormTest;

}  // namespace

// Rows are 18 pixels and columns 6; the width defaults to six pixels a
// caption letter, at least 30, the height to 13; the right and bottom
// edges are the left and top plus the size.
TEST_F(Buttons, TextCellsAndDefaults) {
  struct Case {
    std::vector<Value> args;
    int64_t top, left, bottom, right;
    std::string caption;
  };
  const std::vector<Case> cases = {
      {{2, 3, "Hi", form}, 36, 18, 49, 48, "Hi"},
      {{0, 0, Value(), form}, 0, 0, 13, 42, "&Button"},
      {{1, 1, "A much longer caption", form, Value(), Value(), 20}, 18, 6, 38, 6 + 21 * 6, "A much longer caption"},
      {{7, 9, "Pixels", form, Value(), 50, 20, Value(), Value(), Value(), true}, 7, 9, 27, 59, "Pixels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    Value b = newObject("TBUTTON", c.args);
    EXPECT_EQ(send(b, "nTop").asInt(), c.top);
    EXPECT_EQ(send(b, "nLeft").asInt(), c.left);
    EXPECT_EQ(send(b, "nBottom").asInt(), c.bottom);
    EXPECT_EQ(send(b, "nRight").asInt(), c.right);
    EXPECT_EQ(send(b, "GetText").asString(), c.caption);
    EXPECT_EQ(send(b, "nHelpId").asInt(), 100);
    EXPECT_FALSE(send(b, "lDefault").asLogical());
    char cls[32] = {};
    GetClassNameA(windowOf(b), cls, sizeof cls);
    EXPECT_STREQ(cls, "Button");
    EXPECT_EQ(GetDlgCtrlID(windowOf(b)), send(b, "nId").asInt());
  }
  Value b = pixelButton(form, 10, 10, "OK", Value(), 80, 24, true);
  EXPECT_TRUE(GetWindowLongPtrA(windowOf(b), GWL_STYLE) & BS_DEFPUSHBUTTON);
  EXPECT_EQ(send(b, "EveCount").asInt(), 1);
  const std::vector<Value> event = send(b, "Event", 1).asArray()->items;
  ASSERT_EQ(event.size(), 2u);
  EXPECT_EQ(event[0].asString(), "OnClick");
  EXPECT_EQ(event[1].asString(), "Sender");
  EXPECT_EQ(send(b, "PropCount").asInt(), 12);
  EXPECT_EQ(send(b, "Property", 1).asString(), "cTitle");
  EXPECT_EQ(send(b, "Colors", 0).asInt(), 0);
}

// A button at row 5, column 10, 80 by 24 pixels: each number padded to
// three characters.
TEST_F(Buttons, GeneratedSource) {
  Value b = pixelButton(form, 0, 0, "OK", Value());
  send(b, "Move", 5, 10, 80, 24, true);
  EXPECT_EQ(send(b, "cGenPrg").asString(),
            "\r\n   @   5,  10 BUTTON \"OK\" SIZE  80,  24 PIXEL OF oWnd ;\r\n"
            "      ACTION MsgInfo( \"Not defined yet!\" )\r\n");
}

// Enter on a focused button clicks it (the library click message) unless
// bKeyDown takes the key; the arrows move the focus through the window's
// controls.
TEST_F(Buttons, EnterClicksAndArrowsMoveTheFocus) {
  int clicks = 0;
  Value first = pixelButton(form, 10, 10, "First", Value());
  Value middle = pixelButton(form, 40, 10, "Middle", counting(clicks));
  Value last = pixelButton(form, 70, 10, "Last", Value());
  ASSERT_TRUE(xbtest::focus(windowOf(middle)));
  struct Step {
    UINT key;
    Value focused;
  };
  for (const Step& s : std::vector<Step>{{VK_DOWN, last}, {VK_UP, middle}, {VK_LEFT, first}, {VK_RIGHT, middle}}) {
    SCOPED_TRACE(s.key);
    xbtest::post::key(GetFocus(), s.key);
    XB_WAIT_UNTIL(GetFocus() == windowOf(s.focused));
  }
  EXPECT_EQ(clicks, 0);
  xbtest::post::key(windowOf(middle), VK_RETURN);
  XB_WAIT_UNTIL(clicks == 1);

  std::vector<int64_t> keys;
  send(middle, "_bKeyDown", block([&](Args& a) {
         keys.push_back(a[1].asInt());
         return Value();
       }));
  xbtest::post::key(windowOf(middle), VK_RETURN);
  xbtest::post::key(windowOf(middle), VK_DOWN);
  XB_WAIT_UNTIL(keys.size() == 2);
  xbtest::pumpFor(std::chrono::milliseconds(30));
  EXPECT_EQ(keys, (std::vector<int64_t>{VK_RETURN, VK_DOWN}));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(GetFocus(), windowOf(middle));
}

// The click message 0x800 runs the action once, then the when-blocks of
// the window's controls, unless the button is a cancel button or the
// action closed the window; a click inside the action is ignored and a
// refusing bWhen refuses silently.
TEST_F(Buttons, ClickProtocol) {
  struct Case {
    const char* name;
    bool cancel, refuses, nested, closes;
    int actions, whens;
  };
  const std::vector<Case> cases = {
      {"a plain click", false, false, false, false, 1, 1},
      {"a nested click", false, false, true, false, 1, 1},
      {"a refusing bWhen", false, true, false, false, 0, 0},
      {"a cancel button", true, false, false, false, 1, 0},
      {"the action closes the window", false, false, false, true, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Value dlg = codeDialog();
    int whens = 0, actions = 0;
    Value watcher = pixelButton(dlg, 10, 10, "Watcher", Value());
    send(watcher, "_bWhen", block([&](Args&) {
           ++whens;
           return Value(true);
         }));
    Value clicked = pixelButton(dlg, 50, 10, "Clicked", Value(), 80, 24, false, c.cancel);
    send(clicked, "_bAction", block([&](Args&) {
           ++actions;
           if (c.nested) send(clicked, "Click");
           if (c.closes) send(dlg, "End", 5);
           return Value();
         }));
    if (c.refuses) send(clicked, "_bWhen", block([](Args&) { return Value(false); }));
    runModal(dlg, {[] {},
                   [&] {
                     const int before = whens;
                     SendMessageA(windowOf(clicked), native::WM_QX_CLICK, 0, 0);
                     EXPECT_EQ(actions, c.actions);
                     EXPECT_EQ(whens - before, c.whens);
                     EXPECT_FALSE(send(clicked, "lProcessing").asLogical());
                     if (!c.closes) send(dlg, "End", 5);
                   }});
    EXPECT_EQ(send(dlg, "nResult").asInt(), 5);
  }
}

// The same dialog from a resource (the label and buttons bound by
// ReDefine) and built in code (made by New): the label shows its text, a
// click by mouse runs a button's action, Enter runs the default button's.
TEST_F(Buttons, DialogFromResourceAndFromCode) {
  for (const bool fromResource : {true, false}) {
    SCOPED_TRACE(fromResource ? "from the resource" : "built in code");
    int accepted = 0, others = 0;
    const Value text = block([](Args&) { return Value("Bound label"); });
    Value dlg, label, accept, other;
    if (fromResource) {
      dlg = newObject("TDIALOG", {Value(), Value(), Value(), Value(), Value(), "BTNDLG", kInstance});
      label = call("TSAY");
      send(label, "ReDefine", 101, text, dlg);
      accept = call("TBUTTON");
      send(accept, "ReDefine", 102, counting(accepted), dlg);
      other = call("TBUTTON");
      send(other, "ReDefine", 103, counting(others), dlg);
    } else {
      dlg = codeDialog();
      label = newObject("TSAY", {16, 16, text, dlg, Value(), Value(), false, false, false, true, Value(), Value(), 200,
                                 20});
      accept = pixelButton(dlg, 70, 16, "&Accept", counting(accepted), 90, 24, true);
      other = pixelButton(dlg, 70, 130, "&Other", counting(others), 90, 24);
    }
    runModal(dlg, {[] {},
                   [&] {
                     HWND h = windowOf(dlg);
                     ASSERT_TRUE(IsWindowVisible(h));
                     EXPECT_EQ(send(label, "GetText").asString(), "Bound label");
                     EXPECT_TRUE(send(accept, "lDefault").asLogical());
                     EXPECT_FALSE(send(other, "lDefault").asLogical());
                     const xbtest::Capture shot = xbtest::captureClient(h);
                     if (fromResource) shot.saveArtifact("buttons_dialog");
                     const COLORREF ink = static_cast<COLORREF>(send(label, "nClrText").asInt());
                     EXPECT_GT(shot.count(ink, rectInParent(windowOf(label))), 20) << "the label's text shows";
                     xbtest::input::click(windowOf(other), {20, 10});
                   },
                   [] {},
                   [&] {
                     EXPECT_EQ(others, 1);
                     EXPECT_EQ(accepted, 0);
                     ASSERT_TRUE(xbtest::focus(windowOf(label)));
                     xbtest::post::key(windowOf(label), VK_RETURN);
                   },
                   [] {},
                   [&] {
                     EXPECT_EQ(accepted, 1) << "Enter reached the default button";
                     EXPECT_EQ(others, 1);
                     send(dlg, "End", 7);
                   }});
    EXPECT_EQ(send(dlg, "nResult").asInt(), 7);
  }
}

// The bitmap button paints its bitmap (its top-left colour transparent)
// over the standard face: with "TEXTTOP" the bitmap's lower edge is 6
// pixels above the bottom, with a position other than the four named ones
// it is centred; disabled, it is drawn in grey.
TEST_F(Buttons, BitmapButtonPlacesItsBitmap) {
  constexpr COLORREF kRed = RGB(255, 0, 0);
  constexpr int kSide = 12;  // the bitmap's size
  for (const char* position : {"TEXTTOP", "", "Middle"}) {
    SCOPED_TRACE(position);
    std::vector<Value> args = {20, 20, Value(), form, Value(), 60, 40, Value(), Value(), Value(), true};
    args.resize(17);
    args.push_back("BTNRED");
    args.push_back(position);
    Value b = newObject("TBUTTONBMP", args);
    HWND h = windowOf(b);
    ASSERT_NE(send(b, "hBitmap").asInt(), 0);
    EXPECT_EQ(send(b, "cPosText").asString(), upper(position));
    RECT client{};
    GetClientRect(h, &client);
    const int width = client.right, height = client.bottom;
    const int top = std::string(position) == "TEXTTOP" ? height - 6 - kSide : height / 2 - kSide / 2;
    const int left = width / 2 - kSide / 2;
    InvalidateRect(h, nullptr, TRUE);
    const RECT red = xbtest::captureClient(h).bounds(kRed);
    const RECT want{left, top, left + kSide, top + kSide};
    EXPECT_TRUE(EqualRect(&red, &want)) << red.left << "," << red.top << " " << red.right << "," << red.bottom;
    send(b, "Disable");
    EXPECT_EQ(xbtest::captureClient(h).count(kRed), 0) << "disabled, the bitmap is grey";
    send(b, "End");
  }
}
