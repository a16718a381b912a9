// Check boxes under Wine: text cells and defaults, the logical invariant of
// the bound variable, the designer lists and the generated source; a real
// click and Space on the focused box flip the variable, then bChange sees
// the new value, then the window's when-blocks run again.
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

// {|x| If(PCount() == 0, var, var := x)} over the given value.
Value setGet(std::shared_ptr<Value> var) {
  return block([var](Args& a) { return a.count() == 0 ? *var : (*var = a[1]); });
}

// TCheckBox():New(nTop, nLeft, cCaption, bSetGet, oWnd, nWidth, nHeight)
// in pixels.
Value pixelBox(const Value& wnd, int top, int left, const char* caption, const Value& bSetGet, int width = 120,
               int height = 20) {
  return newObject("TCHECKBOX", {top, left, caption, bSetGet, wnd, width, height, Value(), Value(), Value(), Value(),
                                 Value(), Value(), false, true});
}

bool shownChecked(const Value& box) { return SendMessageA(windowOf(box), BM_GETCHECK, 0, 0) == BST_CHECKED; }

using CheckBoxes = xbtest::FormTest;

}  // namespace

// Rows are 13 pixels and columns 7; the width defaults to 7 pixels a
// caption letter, less the 24 pixels of the box in text cells; the
// variable that holds anything but a logical becomes false.
TEST_F(CheckBoxes, CellsDefaultsAndTheLogicalVariable) {
  struct Case {
    std::vector<Value> args;
    int64_t top, left, bottom, right;
    std::string caption;
  };
  const std::vector<Case> cases = {
      {{0, 0, Value(), Value(), form}, 0, 0, 19, 63 - 24, "&CheckBox"},
      {{2, 3, "A longer caption", Value(), form}, 26, 21, 45, 21 + 16 * 7 - 24, "A longer caption"},
      {{7, 9, "Pixels", Value(), form, 80, 20, Value(), Value(), Value(), Value(), Value(), Value(), false, true}, 7, 9,
       27, 89, "Pixels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    Value box = newObject("TCHECKBOX", c.args);
    EXPECT_EQ(send(box, "nTop").asInt(), c.top);
    EXPECT_EQ(send(box, "nLeft").asInt(), c.left);
    EXPECT_EQ(send(box, "nBottom").asInt(), c.bottom);
    EXPECT_EQ(send(box, "nRight").asInt(), c.right);
    EXPECT_EQ(send(box, "GetText").asString(), c.caption);
    EXPECT_EQ(send(box, "nHelpId").asInt(), 100);
    EXPECT_FALSE(send(box, "lChecked").asLogical());
    EXPECT_TRUE(send(box, "lChecked").isLogical()) << "the private variable starts false";
    const LONG_PTR style = GetWindowLongPtrA(windowOf(box), GWL_STYLE);
    EXPECT_EQ(style & BS_TYPEMASK, BS_AUTOCHECKBOX);
    EXPECT_TRUE(style & WS_TABSTOP);
  }
  for (const Value& held : {Value(5), Value("text"), Value(true)}) {
    SCOPED_TRACE(held.valType());
    auto var = std::make_shared<Value>(held);
    Value box = pixelBox(form, 10, 10, "Bound", setGet(var));
    EXPECT_TRUE(var->isLogical());
    EXPECT_EQ(var->asLogical(), held.isLogical());
    EXPECT_EQ(shownChecked(box), held.isLogical());
  }
  Value box = pixelBox(form, 0, 0, "Lists", Value());
  // The caption is designable (saved with the form, listed by the
  // inspector) before the check mark.
  EXPECT_EQ(send(box, "PropCount").asInt(), 11);
  EXPECT_EQ(send(box, "Property", 1).asString(), "cTitle");
  EXPECT_EQ(send(box, "Property", 2).asString(), "lChecked");
  EXPECT_EQ(send(box, "Property", 11).asString(), "Cargo");
}

// Check, UnCheck, SetCheck and the inspector's lChecked store through the
// block and show it; Refresh shows what the variable holds now; Reset
// unchecks.
TEST_F(CheckBoxes, CheckingStoresAndShows) {
  auto var = std::make_shared<Value>(false);
  Value box = pixelBox(form, 10, 10, "Bound", setGet(var));
  struct Step {
    const char* message;
    Value arg;
    bool after;
  };
  for (const Step& s : std::vector<Step>{{"Check", Value(), true},
                                         {"UnCheck", Value(), false},
                                         {"SetCheck", true, true},
                                         {"Reset", Value(), false},
                                         {"_lChecked", true, true}}) {
    SCOPED_TRACE(s.message);
    if (s.arg.isNil())
      send(box, s.message);
    else
      send(box, s.message, s.arg);
    EXPECT_EQ(var->asLogical(), s.after);
    EXPECT_EQ(shownChecked(box), s.after);
    EXPECT_EQ(send(box, "lChecked").asLogical(), s.after);
  }
  *var = false;
  EXPECT_TRUE(shownChecked(box));
  send(box, "Refresh");
  EXPECT_FALSE(shownChecked(box));
}

// The numbers of the generated source have no leading blanks.
TEST_F(CheckBoxes, GeneratedSource) {
  Value box = pixelBox(form, 0, 0, "Remember", Value());
  send(box, "Move", 5, 10, 90, 20, true);
  EXPECT_EQ(send(box, "cGenPrg").asString(),
            "\r\n   @ 5, 10 CHECKBOX lVar PROMPT \"Remember\" SIZE 90, 20 PIXEL OF oWnd \r\n");
}

// A real click and Space on the focused box: the variable flips, bChange
// sees the new value and the box, then the when-blocks of the window run.
TEST_F(CheckBoxes, ClickAndSpaceFlipTheVariable) {
  auto var = std::make_shared<Value>(false);
  std::vector<std::string> log;
  Value box = pixelBox(form, 10, 10, "&Remember", setGet(var));
  send(box, "_bChange", block([&](Args& a) {
         log.push_back(std::string("change ") + (a[1].asLogical() ? "T" : "F") +
                       (a[2].sameAs(box) ? " box" : " other"));
         return Value();
       }));
  Value watcher = xbtest::pixelButton(form, 60, 10, "Watcher", Value());
  send(watcher, "_bWhen", block([&](Args&) {
         log.push_back(std::string("when ") + (var->asLogical() ? "T" : "F"));
         return Value(true);
       }));
  log.clear();
  xbtest::input::click(windowOf(box), {8, 10});
  XB_WAIT_UNTIL(log.size() >= 2);
  EXPECT_TRUE(var->asLogical());
  EXPECT_TRUE(shownChecked(box));
  EXPECT_EQ(log, (std::vector<std::string>{"change T box", "when T"}));

  log.clear();
  ASSERT_TRUE(xbtest::focus(windowOf(box)));
  xbtest::input::key(VK_SPACE);
  XB_WAIT_UNTIL(log.size() >= 2);
  EXPECT_FALSE(var->asLogical());
  EXPECT_FALSE(shownChecked(box));
  EXPECT_EQ(log, (std::vector<std::string>{"change F box", "when F"}));
}
