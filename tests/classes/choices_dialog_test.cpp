// A dialog from a resource whose check box, scroll bar, group box and
// radio buttons are bound by id (ReDefine): each shows its variable or
// range when the dialog starts, and real clicks and scroll messages reach
// their objects.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/block.h"
#include "runtime/functions.h"
#include "tests/classes/text_controls.h"
#include "tests/support/gui.h"
#include "tests/support/steps.h"

using namespace xb;
using xbtest::newObject;
using xbtest::windowOf;

namespace {

// Answers the shared value when called with no arguments and stores its first argument otherwise;
// the shared_ptr lets the test read what a control stored after the block has been handed over.
Value setGet(std::shared_ptr<Value> var) {
  return block([var](Args& a) { return a.count() == 0 ? *var : (*var = a[1]); });
}

// Reads the button state by control id, so an indeterminate state counts as unchecked.
bool checkedItem(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }

using ChoicesDialog = xbtest::FormTest;

}  // namespace

// Each control is bound to its resource id before Activate; the checks that need the dialog's
// window run as steps while the modal dialog is active, with empty steps between an action and the
// checks on its outcome.
TEST_F(ChoicesDialog, ReDefineBindsEachControl) {
  auto remember = std::make_shared<Value>(7);  // not a logical: becomes false
  auto size = std::make_shared<Value>(2);
  int changes = 0, downs = 0;
  // A resource name and instance handle take the place of coordinates, so the layout and captions
  // come from the CHOICESDLG template.
  Value dlg = newObject("TDIALOG", {Value(), Value(), Value(), Value(), Value(), "CHOICESDLG", call("GETINSTANCE")});
  Value box = call("TCHECKBOX");
  // The variable holds 7, so binding writes false back through the block, which the next line
  // confirms.
  send(box, "ReDefine", 201, setGet(remember), dlg);
  EXPECT_TRUE(remember->isLogical() && !remember->asLogical());
  Value bar = call("TSCROLLBAR");
  // The range is 0 to 10 and 3 is the page step; the block counts only line-down moves.
  send(bar, "ReDefine", 202, 0, 10, 3, dlg, Value(), block([&](Args&) {
         ++downs;
         return Value();
       }));
  Value frame = call("TGROUP");
  send(frame, "ReDefine", 203, "Sizes", dlg);
  Value group = call("TRADMENU");
  // Size 2 selects the second id, 205, so the buttons 204, 205 and 206 show unchecked, checked and
  // unchecked.
  send(group, "Redefine", setGet(size), dlg, Value(), Value::array({204, 205, 206}), block([&](Args&) {
         ++changes;
         return Value();
       }));
  EXPECT_EQ(changes, 0) << "a number that is an option is kept as it is";
  xbtest::playSteps(
      {[] {},
       [&] {
         HWND h = windowOf(dlg);
         ASSERT_TRUE(IsWindowVisible(h));
         EXPECT_FALSE(checkedItem(h, 201));
         // The caption was never passed in, so it can only come from the dialog template.
         EXPECT_EQ(send(box, "cCaption").asString(), "&Remember");
         EXPECT_EQ(GetScrollPos(GetDlgItem(h, 202), SB_CTL), 0);
         int low = 0, high = 0;
         GetScrollRange(GetDlgItem(h, 202), SB_CTL, &low, &high);
         EXPECT_EQ(high, 10);
         EXPECT_EQ(send(frame, "GetText").asString(), "Sizes");
         EXPECT_FALSE(checkedItem(h, 204));
         EXPECT_TRUE(checkedItem(h, 205));
         EXPECT_FALSE(checkedItem(h, 206));
         xbtest::input::click(GetDlgItem(h, 201), {6, 8});
       },
       [] {},
       [&] {
         HWND h = windowOf(dlg);
         EXPECT_TRUE(remember->asLogical());
         EXPECT_TRUE(checkedItem(h, 201));
         xbtest::input::click(GetDlgItem(h, 206), {6, 8});
       },
       [] {},
       [&] {
         HWND h = windowOf(dlg);
         // Clicking the third id stores 3 in the variable and runs the change block once.
         EXPECT_EQ(size->asInt(), 3);
         EXPECT_EQ(changes, 1);
         EXPECT_TRUE(checkedItem(h, 206));
         EXPECT_FALSE(checkedItem(h, 205));
         xbtest::captureClient(h).saveArtifact("choices_dialog");
         // The scroll bar's handle in lParam routes the message to the bar object: line down moves
         // 0 to 1 and page down adds 3, giving 4, while only the first bumps downs.
         SendMessageA(h, WM_HSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(GetDlgItem(h, 202)));
         SendMessageA(h, WM_HSCROLL, SB_PAGEDOWN, reinterpret_cast<LPARAM>(GetDlgItem(h, 202)));
         EXPECT_EQ(downs, 1);
         EXPECT_EQ(send(bar, "GetPos").asInt(), 4);
         // The result passed to End is what nResult reports once Activate has returned.
         send(dlg, "End", 3);
       }},
      [&] { send(dlg, "Activate", Value(), Value(), Value(), false, Value(), true); });
  EXPECT_EQ(send(dlg, "nResult").asInt(), 3);
}
