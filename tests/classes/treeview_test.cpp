// The tree view under Wine: items with children found by handle, expanded
// and collapsed, selected by a real click and by keys (bChanged runs),
// check boxes, renaming (the text on screen changes, cPrompt not), hit
// tests, deleting, Enter kept from the default button, image lists.
#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <cstring>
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

// TTreeView():New(nTop, nLeft, oWnd, nClrFore, nClrBack, .T., .F., nWidth,
// nHeight, , lCheckBoxes), in pixels.
Value makeTree(const Value& wnd, bool checkBoxes = false, const Value& fore = Value()) {
  return newObject("TTREEVIEW", {10, 10, wnd, fore, Value(), true, false, 200, 200, Value(), checkBoxes});
}

HWND treeOf(const Value& tree) { return windowOf(tree); }
// The hItem value is read as an integer and cast through intptr_t, so the whole pointer-sized
// handle comes back as an HTREEITEM for the control's messages.
HTREEITEM handleOf(const Value& item) {
  return reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(send(item, "hItem").asInt()));
}

bool expanded(const Value& item) {
  // Asks the control itself for the state, not the object; the TVIS_EXPANDED mask limits which
  // state bits come back, and the AND tests only that bit.
  HWND h = treeOf(send(item, "oTree"));
  return (SendMessageA(h, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(handleOf(item)), TVIS_EXPANDED) &
          TVIS_EXPANDED) != 0;
}

// The label's rectangle of an item in the tree's client area.
RECT labelRect(const Value& item) {
  RECT r{};
  const HTREEITEM handle = handleOf(item);
  // TVM_GETITEMRECT takes the item's handle in the first bytes of the RECT it then fills, so the
  // handle is copied there byte for byte before the call.
  std::memcpy(&r, &handle, sizeof handle);
  // A wParam of TRUE asks for the rectangle of the text alone, not the whole row with its indent
  // and button.
  SendMessageA(treeOf(send(item, "oTree")), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
  return r;
}

// Integer halves, so an odd width rounds toward the left or top edge.
POINT centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// A tree of two top-level items; "One" has the child "A", which has "A1".
struct Sample {
  Value tree, one, two, a, a1;
};
Sample sample(const Value& wnd, bool checkBoxes = false, const Value& fore = Value()) {
  Sample s;
  s.tree = makeTree(wnd, checkBoxes, fore);
  s.one = send(s.tree, "Add", "One");
  s.two = send(s.tree, "Add", "Two");
  // The third argument becomes A's Cargo, which is checked as "cargo" later.
  s.a = send(s.one, "Add", "A", Value(), "cargo");
  s.a1 = send(s.a, "Add", "A1");
  return s;
}

using TreeView = xbtest::FormTest;

}  // namespace

TEST_F(TreeView, NewGeometryStyleAndColours) {
  Value tree = newObject("TTREEVIEW", {2, 3, form});
  // The expectations treat a row as 15 pixels and a column as 6: row 2 gives 30, column 3 gives
  // 18.
  EXPECT_EQ(send(tree, "nTop").asInt(), 30);
  EXPECT_EQ(send(tree, "nLeft").asInt(), 18);
  // With no size given, bottom and right are expected 149 pixels past top and left.
  EXPECT_EQ(send(tree, "nBottom").asInt(), 30 + 149);
  EXPECT_EQ(send(tree, "nRight").asInt(), 18 + 149);
  char cls[32] = {};
  GetClassNameA(treeOf(tree), cls, sizeof cls);
  EXPECT_STREQ(cls, "SysTreeView32");
  const auto style = static_cast<DWORD>(GetWindowLongPtrA(treeOf(tree), GWL_STYLE));
  // Within the 0x137 mask, the five bits of 0x37 must be set and the 0x100 bit clear.
  EXPECT_EQ(style & 0x137u, 0x37u);
  EXPECT_FALSE(style & TVS_CHECKBOXES);
  EXPECT_TRUE(style & WS_TABSTOP);
  // With no background given, the pane colour follows the system window colour, both in the object
  // and in the control.
  EXPECT_EQ(send(tree, "nClrPane").asInt(), static_cast<int64_t>(GetSysColor(COLOR_WINDOW)));
  EXPECT_EQ(static_cast<int64_t>(SendMessageA(treeOf(tree), TVM_GETBKCOLOR, 0, 0)),
            static_cast<int64_t>(GetSysColor(COLOR_WINDOW)));
  EXPECT_TRUE(GetWindowLongPtrA(treeOf(makeTree(form, true)), GWL_STYLE) & TVS_CHECKBOXES);
}

TEST_F(TreeView, ItemsWithChildrenAreFoundAndParented) {
  Sample s = sample(form);
  // aItems keeps only the two top-level items, while TVM_GETCOUNT counts all four items in the
  // control.
  ASSERT_EQ(send(s.tree, "aItems").asArray()->items.size(), 2u);
  EXPECT_EQ(SendMessageA(treeOf(s.tree), TVM_GETCOUNT, 0, 0), 4);
  EXPECT_TRUE(send(s.tree, "GetItem", send(s.a1, "hItem")).sameAs(s.a1));
  EXPECT_TRUE(send(s.a1, "GetParent").sameAs(s.a));
  EXPECT_TRUE(send(s.a, "GetParent").sameAs(s.one));
  EXPECT_TRUE(send(s.one, "GetParent").isNil());
  EXPECT_EQ(send(s.a, "Cargo").asString(), "cargo");
  EXPECT_TRUE(send(s.a, "oTree").sameAs(s.tree));
  // A handle that no item has gives nil rather than an error.
  EXPECT_TRUE(send(s.tree, "GetItem", 12345).isNil());

  // A tree with no items: selection is nil, the text is empty, and expanding or moving to the top
  // does nothing.
  Value empty = makeTree(form);
  EXPECT_TRUE(send(empty, "GetSelected").isNil());
  send(empty, "ExpandAll");
  send(empty, "GoTop");
  EXPECT_EQ(send(empty, "GetSelText").asString(), "");
}

TEST_F(TreeView, ExpandCollapseAndToggle) {
  Sample s = sample(form);
  struct Step {
    const char* method;
    bool one, a;
  };
  // Each step names a tree method and the expansion expected of "One" and "A" after it; Toggle
  // closes the "One" that Expand opened, and the two ToggleAll calls flip both items on and then
  // off.
  const Step steps[] = {{"ExpandAll", true, true}, {"CollapseAll", false, false}, {"Expand", true, false},
                        {"Toggle", false, false},  {"ToggleAll", true, true},    {"ToggleAll", false, false}};
  for (const Step& step : steps) {
    send(s.tree, step.method);
    EXPECT_EQ(expanded(s.one), step.one) << step.method;
    EXPECT_EQ(expanded(s.a), step.a) << step.method;
  }
  // ExpandBranch opens the given item and every item below it.
  send(s.tree, "ExpandBranch", s.one);
  EXPECT_TRUE(expanded(s.one) && expanded(s.a));
  send(s.tree, "Select", s.a);
  send(s.tree, "CollapseBranch");  // the selected item and below
  EXPECT_FALSE(expanded(s.a));
  EXPECT_TRUE(expanded(s.one));
  send(s.tree, "ToggleBranch", s.one);
  EXPECT_FALSE(expanded(s.one));
}

TEST_F(TreeView, ClickAndKeysSelectAndRunBChanged) {
  Sample s = sample(form);
  std::vector<std::string> changes;
  // The block receives the tree as its first argument and records the selected text at each
  // change, so the waits below can watch for the newest one.
  send(s.tree, "_bChanged", block([&changes](Args& a) {
         changes.push_back(send(a[1], "GetSelText").asString());
         return Value();
       }));
  send(s.tree, "ExpandAll");
  // Painting first means the labels are drawn before the click is aimed at one.
  UpdateWindow(treeOf(s.tree));
  xbtest::input::click(treeOf(s.tree), centre(labelRect(s.a)));
  XB_WAIT_UNTIL(!changes.empty() && changes.back() == "A");
  EXPECT_TRUE(send(s.tree, "GetSelected").sameAs(s.a));

  // Keys go to the focused window, so the tree must hold the focus.
  ASSERT_TRUE(xbtest::focus(treeOf(s.tree)));
  // Down from "A" reaches "A1" only because ExpandAll opened "A"; Home then goes to the first
  // item, "One".
  xbtest::input::key(VK_DOWN);
  XB_WAIT_UNTIL(changes.back() == "A1");
  EXPECT_TRUE(send(s.tree, "GetSelected").sameAs(s.a1));
  xbtest::input::key(VK_HOME);
  XB_WAIT_UNTIL(changes.back() == "One");
  EXPECT_EQ(send(s.tree, "GetSelText").asString(), "One");

  // HitTest takes the row (y) before the column (x).
  EXPECT_TRUE(send(s.tree, "HitTest", centre(labelRect(s.two)).y, centre(labelRect(s.two)).x).sameAs(s.two));
  const RECT two = labelRect(s.two);
  // The same row, 40 pixels past the label's right edge, lies on no item.
  EXPECT_TRUE(send(s.tree, "HitTest", centre(two).y, two.right + 40).isNil());
}

TEST_F(TreeView, CheckBoxesSetReadAndToggledByClick) {
  Sample s = sample(form, true);
  EXPECT_FALSE(send(s.one, "GetCheck").asLogical());
  send(s.one, "SetCheck", true);
  EXPECT_TRUE(send(s.one, "GetCheck").asLogical());
  send(s.one, "SetCheck", false);
  EXPECT_FALSE(send(s.one, "GetCheck").asLogical());
  send(s.tree, "Select", s.two);
  send(s.tree, "SetCheck", Value(), true);  // the selected item
  EXPECT_TRUE(send(s.two, "GetCheck").asLogical());

  // A click on the state image toggles it.
  UpdateWindow(treeOf(s.tree));
  const RECT label = labelRect(s.one);
  // Eight pixels left of the label falls on the check box in front of it; the hit test confirms it
  // belongs to "One" before the click is sent there.
  const Value hit = call("TVHITTEST", send(s.tree, "hWnd"), centre(label).y, label.left - 8);
  ASSERT_EQ(hit.asInt(), send(s.one, "hItem").asInt());
  xbtest::input::click(treeOf(s.tree), {label.left - 8, centre(label).y});
  XB_WAIT_UNTIL(send(s.one, "GetCheck").asLogical());

  // Without check boxes an item has no state image and reads as checked.
  Sample plain = sample(form);
  EXPECT_TRUE(send(plain.one, "GetCheck").asLogical());
}

TEST_F(TreeView, RenamingShowsTheNewTextButKeepsCPrompt) {
  Sample s = sample(form, false, static_cast<int64_t>(RGB(255, 0, 0)));
  send(s.tree, "Select", s.two);
  send(s.tree, "SetColor", static_cast<int64_t>(RGB(255, 0, 0)), static_cast<int64_t>(RGB(255, 255, 255)));
  send(s.tree, "Select", s.one);  // "Two" is drawn unselected, in red
  HWND h = treeOf(s.tree);
  // Repaints at once, lets messages run for 30 ms, then counts the red pixels inside r on a fresh
  // capture.
  auto redIn = [&](const RECT& r) {
    RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    xbtest::pumpFor(std::chrono::milliseconds(30));
    return xbtest::captureClient(h).count(RGB(255, 0, 0), r, 40);
  };
  const int shortText = redIn(labelRect(s.two));
  EXPECT_GT(shortText, 0);
  // SetText changes only the text in the control; the label grows wider than 60 pixels and shows
  // more red, while cPrompt keeps "Two".
  send(s.two, "SetText", "A much longer text");
  EXPECT_EQ(send(s.two, "cPrompt").asString(), "Two");
  const RECT longer = labelRect(s.two);
  EXPECT_GT(longer.right - longer.left, 60);
  const xbtest::Capture cap = xbtest::captureClient(h);
  EXPECT_GT(redIn(longer), shortText);
  cap.saveArtifact("treeview_renamed");
  send(s.tree, "Select", s.two);
  EXPECT_EQ(send(s.tree, "GetSelText").asString(), "A much longer text");

  // Set with no text writes cPrompt back into the control.
  send(s.two, "Set");  // back to cPrompt
  EXPECT_EQ(send(s.tree, "GetSelText").asString(), "Two");
  // A second argument sets both the normal and the selected image index to 3, along with the text.
  send(s.two, "Set", "Again", 3);
  TVITEMA item{};
  item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  item.hItem = handleOf(s.two);
  SendMessageA(h, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(item.iImage, 3);
  EXPECT_EQ(item.iSelectedImage, 3);
  EXPECT_EQ(send(s.tree, "GetSelText").asString(), "Again");
}

TEST_F(TreeView, DeleteBranchesAndDeleteAll) {
  Sample s = sample(form);
  // Removes One's descendants, "A" and "A1", from the control and from aItems, so A1's handle no
  // longer finds an item.
  send(s.one, "DeleteBranches");
  EXPECT_EQ(SendMessageA(treeOf(s.tree), TVM_GETCOUNT, 0, 0), 2);
  EXPECT_TRUE(send(s.one, "aItems").asArray()->items.empty());
  EXPECT_TRUE(send(s.tree, "GetItem", send(s.a1, "hItem")).isNil());
  // SetItems adds beside the existing items: two new ones make four in all.
  send(s.tree, "SetItems", Value::array({"x", "y"}));
  EXPECT_EQ(SendMessageA(treeOf(s.tree), TVM_GETCOUNT, 0, 0), 4);
  send(s.tree, "DeleteAll");
  EXPECT_EQ(SendMessageA(treeOf(s.tree), TVM_GETCOUNT, 0, 0), 0);
  EXPECT_TRUE(send(s.tree, "aItems").asArray()->items.empty());
}

TEST_F(TreeView, EnterIsKeptFromTheDefaultButton) {
  int clicks = 0;
  Value button = xbtest::pixelButton(form, 240, 10, "OK", block([&clicks](Args&) {
                                       ++clicks;
                                       return Value();
                                     }),
                                     80, 24, true);
  Sample s = sample(form);
  // A WM_CHAR of Enter sent straight to the tree is answered with 1 by its own procedure.
  EXPECT_EQ(SendMessageA(treeOf(s.tree), WM_CHAR, VK_RETURN, 0), 1);
  ASSERT_TRUE(xbtest::focus(treeOf(s.tree)));
  xbtest::input::key(VK_RETURN);
  // Gives a stray button press 100 ms to arrive; none does, and the focus stays on the tree.
  xbtest::pumpFor(std::chrono::milliseconds(100));
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(GetFocus(), treeOf(s.tree));
}

TEST_F(TreeView, ImageListIsSetAsTheNormalList) {
  Value list = send(call("TIMAGELIST"), "New");
  Value tree = makeTree(form);
  send(tree, "SetImageList", list);
  EXPECT_TRUE(send(tree, "oImageList").sameAs(list));
  // The control's normal image list is the same handle that the list object holds.
  EXPECT_EQ(static_cast<int64_t>(SendMessageA(treeOf(tree), TVM_GETIMAGELIST, TVSIL_NORMAL, 0)),
            send(list, "hImageList").asInt());
  // Nil detaches the list from the tree before the list itself is ended.
  send(tree, "SetImageList", Value());
  send(list, "End");
}
