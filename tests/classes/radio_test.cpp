// Radio groups and group boxes under Wine: the buttons a group makes (help
// ids, WS_GROUP on the first only, the chosen one checked, the change
// block run while the group is made); real clicks and the arrow keys move
// the choice and the variable, wrapping at the ends; a click on the chosen
// button changes nothing; a group box shows its caption.
#include <windows.h>

#include <cstdint>
#include <memory>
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

Value setGet(std::shared_ptr<Value> var) {
  return block([var](Args& a) { return a.count() == 0 ? *var : (*var = a[1]); });
}

Value counting(int& n) {
  return block([&n](Args&) {
    ++n;
    return Value();
  });
}

// TRadMenu():New(nTop, nLeft, aPrompts, bSetGet, oWnd, , bChange) in
// pixels, 24 pixels a row, 120 wide.
Value pixelGroup(const Value& wnd, const Value& bSetGet, const Value& bChange) {
  return newObject("TRADMENU", {10, 10, Value::array({"&Small", "&Medium", "&Large"}), bSetGet, wnd, Value(), bChange,
                                Value(), Value(), Value(), Value(), Value(), 120, 24, Value(), false, false, true});
}

std::vector<Value> buttons(const Value& group) { return send(group, "aItems").asArray()->items; }

// The check state each button shows, as "-X-".
std::string shown(const Value& group) {
  std::string s;
  for (const Value& b : buttons(group)) s += SendMessageA(windowOf(b), BM_GETCHECK, 0, 0) == BST_CHECKED ? 'X' : '-';
  return s;
}

using Radios = xbtest::FormTest;

}  // namespace

// Three prompts without help ids get 100, 101, 102; only the first button
// starts a group; none is made a tab stop; text cells are 13 pixels a row and 7
// a column, 4 more to the right; the variable's option is checked and the
// change block ran once; a variable that holds no number becomes 1.
TEST_F(Radios, GroupMakesItsButtons) {
  auto var = std::make_shared<Value>(2);
  int changes = 0;
  Value group = newObject("TRADMENU", {1, 2, Value::array({"One", "Two", "Three"}), setGet(var), form, Value(),
                                       counting(changes)});
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(var->asInt(), 2);
  const std::vector<Value> items = buttons(group);
  ASSERT_EQ(items.size(), 3u);
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    const Value& b = items[i];
    EXPECT_EQ(send(b, "nHelpId").asInt(), static_cast<int64_t>(100 + i));
    EXPECT_EQ(send(b, "nPos").asInt(), static_cast<int64_t>(i + 1));
    EXPECT_TRUE(send(b, "oRadMenu").sameAs(group));
    EXPECT_EQ(send(b, "nTop").asInt(), static_cast<int64_t>((1 + i) * 13));
    EXPECT_EQ(send(b, "nLeft").asInt(), 2 * 7 + 4);
    const LONG_PTR style = GetWindowLongPtrA(windowOf(b), GWL_STYLE);
    EXPECT_EQ(style & BS_TYPEMASK, BS_AUTORADIOBUTTON);
    EXPECT_EQ((style & WS_GROUP) != 0, i == 0);
    EXPECT_FALSE(send(b, "nStyle").asInt() & WS_TABSTOP) << "made without; the system marks the checked one";
  }
  EXPECT_EQ(shown(group), "-X-");

  *var = "text";
  changes = 0;
  Value other = newObject("TRADMENU", {5, 2, Value::array({"A", "B"}), setGet(var), form,
                                       Value::array({7}), counting(changes)});
  EXPECT_EQ(var->asInt(), 1);
  EXPECT_EQ(shown(other), "X-");
  EXPECT_EQ(send(buttons(other)[1], "nHelpId").asInt(), 7) << "a missing help id is the first one";
  EXPECT_EQ(send(other, "aEvents").asArray()->items[0].asArray()->items[0].asString(), "OnChange");
}

// Real clicks choose: the variable, the checks and bChange follow; a click
// on the chosen button changes nothing. SetOption outside the group does
// nothing.
TEST_F(Radios, ClicksChoose) {
  auto var = std::make_shared<Value>(1);
  int changes = 0;
  Value group = pixelGroup(form, setGet(var), counting(changes));
  changes = 0;
  struct Step {
    size_t button;
    int64_t option;
    int changes;
    const char* shown;
  };
  for (const Step& s : std::vector<Step>{{2, 3, 1, "--X"}, {2, 3, 1, "--X"}, {0, 1, 2, "X--"}}) {
    SCOPED_TRACE(s.shown);
    xbtest::input::click(windowOf(buttons(group)[s.button]), {8, 12});
    XB_WAIT_UNTIL(changes == s.changes && var->asInt() == s.option);
    xbtest::pumpFor(std::chrono::milliseconds(30));
    EXPECT_EQ(changes, s.changes);
    EXPECT_EQ(shown(group), s.shown);
  }
  for (const Value& n : {Value(0), Value(4)}) send(group, "SetOption", n);
  EXPECT_EQ(var->asInt(), 1);
  EXPECT_EQ(changes, 2);
}

// The arrows on a focused button move the choice and the focus, wrapping:
// Down on the last gives the first, Up on the first the last.
TEST_F(Radios, ArrowKeysMoveTheChoice) {
  auto var = std::make_shared<Value>(3);
  int changes = 0;
  Value group = pixelGroup(form, setGet(var), counting(changes));
  const std::vector<Value> items = buttons(group);
  ASSERT_TRUE(xbtest::focus(windowOf(items[2])));
  struct Step {
    UINT key;
    int64_t option;
  };
  for (const Step& s : std::vector<Step>{{VK_DOWN, 1}, {VK_UP, 3}, {VK_LEFT, 2}, {VK_RIGHT, 3}, {VK_RIGHT, 1}}) {
    SCOPED_TRACE(s.key);
    xbtest::post::key(GetFocus(), s.key);
    XB_WAIT_UNTIL(var->asInt() == s.option && GetFocus() == windowOf(items[s.option - 1]));
    EXPECT_EQ(SendMessageA(windowOf(items[s.option - 1]), BM_GETCHECK, 0, 0), BST_CHECKED);
  }
  xbtest::pumpFor(std::chrono::milliseconds(30));
  EXPECT_EQ(shown(group), "X--");
}

// A group box shows its caption in the window's text colour over the
// top of its frame.
TEST_F(Radios, GroupBoxShowsItsCaption) {
  Value box = newObject("TGROUP", {20, 20, 140, 220, "Sizes", form, Value(), Value(), true});
  EXPECT_EQ(send(box, "GetText").asString(), "Sizes");
  EXPECT_EQ(GetWindowLongPtrA(windowOf(box), GWL_STYLE) & BS_TYPEMASK, BS_GROUPBOX);
  Value cells = newObject("TGROUP", {1, 2});
  EXPECT_EQ(send(cells, "nTop").asInt(), 14);
  EXPECT_EQ(send(cells, "nLeft").asInt(), 14);
  EXPECT_EQ(send(cells, "nBottom").asInt(), 42);
  EXPECT_EQ(send(cells, "nRight").asInt(), 21);

  xbtest::pumpFor(std::chrono::milliseconds(50));
  const xbtest::Capture shot = xbtest::captureClient(windowOf(form));
  shot.saveArtifact("group_box");
  const RECT captionBand{20, 20, 220, 40}, inside{30, 50, 210, 130};
  EXPECT_GT(shot.count(RGB(0, 0, 0), captionBand), 15) << "the caption shows";
  EXPECT_EQ(shot.count(RGB(0, 0, 0), inside), 0);

  // A box lets the mouse through to its window, except in design mode,
  // where it can be grabbed.
  const LPARAM point = MAKELPARAM(60, 100);
  EXPECT_EQ(SendMessageA(windowOf(box), WM_NCHITTEST, 0, point), HTTRANSPARENT);
  Value designed = newObject("TGROUP", {150, 20, 190, 220, "Designed", form, Value(), Value(), true, true});
  RECT r{};
  GetWindowRect(windowOf(designed), &r);
  EXPECT_EQ(SendMessageA(windowOf(designed), WM_NCHITTEST, 0, MAKELPARAM(r.left + 20, r.top + 20)), HTCLIENT);

}

// A transparent group box holds the stock null brush.
TEST_F(Radios, TransparentGroupBoxHoldsTheNullBrush) {
  Value clear = newObject("TGROUP", {10, 10, 90, 130, "Clear", form, Value(), Value(), true, false, Value(), true});
  EXPECT_TRUE(send(clear, "lTransparent").asLogical());
  EXPECT_EQ(send(send(clear, "oBrush"), "hBrush").asInt(), reinterpret_cast<intptr_t>(GetStockObject(NULL_BRUSH)));
  Value solid = newObject("TGROUP", {100, 10, 180, 130, "Solid", form, Value(), Value(), true});
  EXPECT_FALSE(send(solid, "lTransparent").asLogical());
  EXPECT_NE(send(send(solid, "oBrush"), "hBrush").asInt(), reinterpret_cast<intptr_t>(GetStockObject(NULL_BRUSH)));
}

// A group defined empty takes its buttons with AddRadio; Refresh makes the
// buttons follow a variable changed behind the group's back.
TEST_F(Radios, DefinedGroupAndRefresh) {
  auto var = std::make_shared<Value>("none");
  int changes = 0;
  Value group = call("TRADMENU");
  send(group, "Define", setGet(var), counting(changes));
  EXPECT_EQ(var->asInt(), 1);
  EXPECT_EQ(changes, 1);
  for (int i = 1; i <= 2; ++i) {
    Value radio = newObject("TRADIO", {10 + 30 * (i - 1), 10, i == 1 ? "&First" : "&Second", i == 1, i == 1, i, form,
                                       group, Value(), Value(), Value(), Value(), Value(), Value(), 120, 24, Value(),
                                       false, true});
    send(group, "AddRadio", radio);
  }
  ASSERT_EQ(buttons(group).size(), 2u);
  EXPECT_EQ(shown(group), "X-");
  *var = 2;
  changes = 0;
  send(group, "Refresh");
  EXPECT_EQ(shown(group), "-X");
  EXPECT_EQ(changes, 1);
  send(group, "Refresh");
  EXPECT_EQ(changes, 1) << "nothing to follow";
  send(group, "GoNext");
  EXPECT_EQ(var->asInt(), 1);
  EXPECT_EQ(shown(group), "X-");
  send(group, "GoPrev");
  EXPECT_EQ(var->asInt(), 2);
}
