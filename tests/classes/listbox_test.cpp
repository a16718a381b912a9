// List boxes under Wine: text cells and defaults, the designer list and the
// generated source; the bound variable choosing the item at start; adding,
// inserting, changing, deleting and moving items in step with the control;
// a click and the arrow keys moving the selection with the variable and
// bChange following; multiple selection; owner-drawn items with bitmaps;
// a dialog from a resource with a directory listing, an owner-drawn list
// measured by its dialog, and Enter handled by the list box.
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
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
using xbtest::bound;
using xbtest::strings;
using xbtest::texts;

namespace {

const Value kInstance = call("GETINSTANCE");

std::vector<int64_t> numbers(const Value& array) {
  std::vector<int64_t> out;
  if (const ArrayData* a = array.asArray())
    for (const Value& v : a->items) out.push_back(v.asInt());
  return out;
}

// The texts the control holds, read back through the object.
std::vector<std::string> controlItems(const Value& lbx) {
  std::vector<std::string> out;
  const int64_t n = send(lbx, "Len").asInt();
  for (int64_t i = 1; i <= n; ++i) out.push_back(send(lbx, "GetItem", i).asString());
  return out;
}

using Strings = std::vector<std::string>;

// TListBox():New(...) in pixels: nRow, nCol, bSetGet, aItems, nWidth,
// nHeight, bChange, oWnd, lPixel; `more` from argument 13 (lDesign) on.
Value pixelListBox(const Value& wnd, int top, int left, const Value& setGet, const Value& items, int width,
                   int height, const Value& change = Value(), std::vector<Value> more = {}) {
  std::vector<Value> args = {top, left, setGet, items, width, height, change, wnd, Value(), Value(), Value(), true};
  args.insert(args.end(), more.begin(), more.end());
  return newObject("TLISTBOX", args);
}

// The centre of an item (0-based index) in the list box's client area.
POINT itemCentre(HWND h, int index) {
  RECT r{};
  SendMessageA(h, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

RECT itemRect(HWND h, int index) {
  RECT r{};
  SendMessageA(h, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  return r;
}

void runModal(const Value& dlg, std::vector<std::function<void()>> steps) {
  xbtest::playSteps(std::move(steps), [&] { send(dlg, "Activate", Value(), Value(), Value(), false, Value(), true); });
}

using ListBoxes = xbtest::FormTest;

}  // namespace

// Rows are 14 pixels and columns 8, the size 40 by 40 with the bounds
// inclusive; the window and text colours unless a text colour is given;
// the designer's list of properties and the generated source.
TEST_F(ListBoxes, TextCellsDefaultsAndDesignerLists) {
  const auto window = static_cast<int64_t>(GetSysColor(COLOR_WINDOW));
  const auto windowText = static_cast<int64_t>(GetSysColor(COLOR_WINDOWTEXT));
  struct Case {
    const char* name;
    std::vector<Value> args;
    int64_t top, left, bottom, right, fore, back;
  };
  const std::vector<Case> cases = {
      {"text cells",
       {2, 3, Value(), texts({"a"}), Value(), Value(), Value(), form},
       28, 24, 67, 63, windowText, window},
      {"a background alone is ignored",
       {0, 0, Value(), Value(), 100, 50, Value(), form, Value(), Value(), 0x00FF00},
       0, 0, 49, 99, windowText, window},
      {"both colours, pixels",
       {5, 7, Value(), Value(), 60, 30, Value(), form, Value(), 0x0000FF, 0x00FF00, true},
       5, 7, 34, 66, 0x0000FF, 0x00FF00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Value lbx = newObject("TLISTBOX", c.args);
    HWND h = windowOf(lbx);
    ASSERT_TRUE(h);
    EXPECT_EQ(send(lbx, "nTop").asInt(), c.top);
    EXPECT_EQ(send(lbx, "nLeft").asInt(), c.left);
    EXPECT_EQ(send(lbx, "nBottom").asInt(), c.bottom);
    EXPECT_EQ(send(lbx, "nRight").asInt(), c.right);
    EXPECT_EQ(send(lbx, "nClrText").asInt(), c.fore);
    EXPECT_EQ(send(lbx, "nClrPane").asInt(), c.back);
    char cls[32] = {};
    GetClassNameA(h, cls, sizeof cls);
    EXPECT_STREQ(cls, "ListBox");
    // The list box drops WS_VSCROLL from its window while it needs no bar.
    const auto style = static_cast<DWORD>(send(lbx, "nStyle").asInt());
    const DWORD want = LBS_NOTIFY | LBS_USETABSTOPS | WS_TABSTOP | WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL;
    EXPECT_EQ(style, want);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(h, GWL_STYLE)) & want & ~WS_VSCROLL, want & ~WS_VSCROLL);
    EXPECT_FALSE(style & (LBS_OWNERDRAWFIXED | LBS_MULTIPLESEL | LBS_SORT));
    EXPECT_FALSE(send(lbx, "lOwnerDraw").asLogical());
    EXPECT_EQ(GetDlgCtrlID(h), send(lbx, "nId").asInt());
  }
  Value lbx = pixelListBox(form, 5, 10, Value(), texts({"one", "two"}), 80, 60);
  EXPECT_EQ(send(lbx, "PropCount").asInt(), 13);
  EXPECT_EQ(send(lbx, "Property", 1).asString(), "aItems");
  EXPECT_EQ(send(lbx, "cGenPrg").asString(),
            "\r\n   @   5,  10 LISTBOX oLbx ITEMS { \"one\", \"two\" } ;\r\n"
            "      SIZE  80,  60 PIXEL OF oWnd\r\n");
  EXPECT_EQ(send(lbx, "GetItem", 3).asString(), "") << "a position outside the list";
  EXPECT_EQ(send(lbx, "GetItem", 2).asString(), "two");
}

// A number selects that position; a text the first item that matches it
// trimmed and in any case; no match, or nil, the first item.
TEST_F(ListBoxes, BoundVariableChoosesTheItemAtStart) {
  struct Case {
    const char* name;
    Value start;
    int64_t pos;
  };
  const std::vector<Case> cases = {
      {"a number", Value(3), 3}, {"a text", Value(" two "), 2}, {"no match", Value("zero"), 1}, {"nil", Value(), 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Value var = c.start;
    Value lbx = pixelListBox(form, 10, 10, bound(var), texts({"one", "TWO", "three", "two"}), 100, 80);
    EXPECT_EQ(send(lbx, "GetPos").asInt(), c.pos);
    send(lbx, "End");
  }
}

// Each change keeps aItems and the control alike and leaves the expected
// item current; without a current item the list is left alone.
TEST_F(ListBoxes, ItemsChangeInStepWithTheControl) {
  struct Case {
    const char* name;
    std::function<void(const Value&)> act;
    Strings items;
    int64_t pos;
  };
  const std::vector<Case> cases = {
      {"Add appends", [](const Value& l) { send(l, "Add", "four"); }, {"one", "two", "three", "four"}, 4},
      {"Add after 1", [](const Value& l) { send(l, "Add", "x", 1); }, {"one", "x", "two", "three"}, 2},
      {"Insert before the current",
       [](const Value& l) {
         send(l, "Select", 2);
         send(l, "Insert", "y");
       },
       {"one", "y", "two", "three"}, 3},
      {"Modify the current",
       [](const Value& l) {
         send(l, "Select", 2);
         send(l, "Modify", "Z");
       },
       {"one", "Z", "three"}, 2},
      {"Del the last", [](const Value& l) { send(l, "Del", 3); }, {"one", "two"}, 2},
      {"Del the current",
       [](const Value& l) {
         send(l, "Select", 1);
         send(l, "Del");
       },
       {"two", "three"}, 1},
      {"nothing current",
       [](const Value& l) {
         SendMessageA(windowOf(l), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
         send(l, "Del");
         send(l, "Modify", "m");
         send(l, "Insert", "i");
       },
       {"one", "two", "three"}, 0},
      {"SwapUp on the first", [](const Value& l) { send(l, "SwapUp"); }, {"one", "two", "three"}, 1},
      {"SwapDown on the last",
       [](const Value& l) {
         send(l, "GoBottom");
         send(l, "SwapDown");
       },
       {"one", "two", "three"}, 3},
      {"SwapUp",
       [](const Value& l) {
         send(l, "Select", 3);
         send(l, "SwapUp");
       },
       {"one", "three", "two"}, 2},
      {"SwapDown", [](const Value& l) { send(l, "SwapDown"); }, {"two", "one", "three"}, 2},
      {"SetItems", [](const Value& l) { send(l, "SetItems", texts({"p", "q"})); }, {"p", "q"}, 1},
      {"Set by text", [](const Value& l) { send(l, "Set", " THREE"); }, {"one", "two", "three"}, 3},
      {"Reset", [](const Value& l) { send(l, "Reset"); }, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Value var(int64_t{1});
    Value lbx = pixelListBox(form, 10, 10, bound(var), texts({"one", "two", "three"}), 100, 80);
    c.act(lbx);
    EXPECT_EQ(strings(send(lbx, "aItems")), c.items);
    EXPECT_EQ(controlItems(lbx), c.items);
    EXPECT_EQ(send(lbx, "GetPos").asInt(), c.pos);
    send(lbx, "End");
  }
}

// A click on an item and the arrow keys move the selection; the bound
// variable (a position or a text) and bChange follow; moving the focus away
// stores the current item too.
TEST_F(ListBoxes, ClickAndKeysMoveTheSelection) {
  for (const bool numeric : {true, false}) {
    SCOPED_TRACE(numeric ? "a numeric variable" : "a text variable");
    Value var = numeric ? Value(int64_t{1}) : Value("one");
    // The variable as text: a position's digits, or the item's text.
    const auto held = [&] { return var.isNumber() ? std::to_string(var.asInt()) : var.asString(); };
    std::vector<int64_t> changes;
    Value self;
    const Value change = block([&](Args& a) {
      self = a[1];
      changes.push_back(send(a[1], "GetPos").asInt());
      return Value();
    });
    Value lbx = pixelListBox(form, 10, 10, bound(var), texts({"one", "two", "three", "four"}), 120, 100, change);
    Value other = xbtest::pixelButton(form, 150, 10, "Other", Value());
    HWND h = windowOf(lbx);
    ASSERT_TRUE(xbtest::focus(h));
    xbtest::input::click(h, itemCentre(h, 1));
    XB_WAIT_UNTIL(changes.size() == 1);
    EXPECT_EQ(changes.back(), 2);
    EXPECT_TRUE(self.sameAs(lbx)) << "bChange gets the list box";
    EXPECT_EQ(held(), numeric ? "2" : "two");

    xbtest::input::key(VK_DOWN);
    XB_WAIT_UNTIL(changes.size() == 2);
    EXPECT_EQ(changes.back(), 3);
    EXPECT_EQ(held(), numeric ? "3" : "three");

    // The variable changed behind the list box's back comes right again
    // when the focus leaves it.
    var = numeric ? Value(int64_t{9}) : Value("nine");
    ASSERT_TRUE(xbtest::focus(windowOf(other)));
    xbtest::pumpFor(std::chrono::milliseconds(30));
    EXPECT_EQ(held(), numeric ? "3" : "three");
    send(lbx, "End");
    send(other, "End");
  }
}

// With lMulti each click toggles an item; the selection reads back as
// positions and texts, and is set by positions.
TEST_F(ListBoxes, MultipleSelection) {
  Value var(int64_t{0});
  Value lbx = pixelListBox(form, 10, 10, bound(var), texts({"one", "two", "three", "four"}), 120, 100, Value(),
                           {Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(), true});
  HWND h = windowOf(lbx);
  EXPECT_TRUE(GetWindowLongPtrA(h, GWL_STYLE) & LBS_MULTIPLESEL);
  EXPECT_TRUE(send(lbx, "IsMultipleSel").asLogical());
  EXPECT_EQ(send(lbx, "GetSelCount").asInt(), 0);
  EXPECT_TRUE(strings(send(lbx, "aSelections")).empty());
  ASSERT_TRUE(xbtest::focus(h));
  xbtest::input::click(h, itemCentre(h, 0));
  xbtest::input::click(h, itemCentre(h, 2));
  XB_WAIT_UNTIL(send(lbx, "GetSelCount").asInt() == 2);
  EXPECT_EQ(numbers(send(lbx, "GetSelItems")), (std::vector<int64_t>{1, 3}));
  EXPECT_EQ(strings(send(lbx, "aSelections")), (Strings{"one", "three"}));
  EXPECT_TRUE(send(lbx, "GetSel", 3).asLogical());
  EXPECT_FALSE(send(lbx, "GetSel", 2).asLogical());

  send(lbx, "SetSelItems", Value::array({Value(2), Value(4)}));
  send(lbx, "SetSel", 1, false);
  EXPECT_EQ(numbers(send(lbx, "GetSelItems")), (std::vector<int64_t>{2, 3, 4}));
  send(lbx, "Select", 1);
  EXPECT_EQ(numbers(send(lbx, "GetSelItems")), (std::vector<int64_t>{1, 2, 3, 4}));
}

// Owner-drawn items: each item is as high as the first bitmap; the bitmap
// that bDrawItem picks shows at the item's top-left corner with its corner
// colour transparent, the text after it; the selected item is highlighted.
// The bitmaps go with the list box.
TEST_F(ListBoxes, OwnerDrawnItemsShowTheirBitmaps) {
  constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 255, 0);
  constexpr int kSide = 16;
  Value var(int64_t{2});
  std::vector<int64_t> asked;
  const Value pick = block([&](Args& a) {
    asked.push_back(a[1].asInt());
    return Value((a[1].asInt() - 1) % 2 + 1);
  });
  Value lbx = pixelListBox(form, 10, 10, bound(var), texts({"one", "two", "three"}), 150, 100, Value(),
                           {Value(), Value(), Value(), Value(), Value(), Value(),
                            Value::array({Value("LBXRED"), Value("LBXBLUE")}), pick});
  HWND h = windowOf(lbx);
  EXPECT_TRUE(send(lbx, "lOwnerDraw").asLogical());
  EXPECT_TRUE(GetWindowLongPtrA(h, GWL_STYLE) & LBS_OWNERDRAWFIXED);
  EXPECT_EQ(send(lbx, "nBmpHeight").asInt(), kSide);
  EXPECT_EQ(send(lbx, "nBmpWidth").asInt(), kSide);
  EXPECT_EQ(SendMessageA(h, LB_GETITEMHEIGHT, 0, 0), kSide);
  EXPECT_EQ(controlItems(lbx), (Strings{"one", "two", "three"}));

  InvalidateRect(h, nullptr, TRUE);
  const xbtest::Capture shot = xbtest::captureClient(h);
  shot.saveArtifact("owner_drawn");
  EXPECT_FALSE(asked.empty());
  const COLORREF colours[] = {kRed, kBlue, kRed};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const RECT item = itemRect(h, i);
    const RECT box{item.left, item.top, item.left + kSide, item.top + kSide};
    EXPECT_EQ(shot.count(colours[i], box), kSide * kSide - 1);
    EXPECT_EQ(shot.count(kGreen, box), 0) << "the corner colour is transparent";
    const RECT text{item.left + kSide + 3, item.top, item.right, item.bottom};
    const COLORREF ink = i == 1 ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT);
    EXPECT_GT(shot.count(ink, text), 5) << "the text shows after the bitmap";
    if (i == 1) {
      EXPECT_GT(shot.count(GetSysColor(COLOR_HIGHLIGHT), text), 50) << "the selected item";
    }
  }

  const std::vector<Value> bitmaps = send(lbx, "aBitmaps").asArray()->items;
  ASSERT_EQ(bitmaps.size(), 2u);
  send(lbx, "End");
  XB_WAIT_UNTIL(!IsWindow(h));
  BITMAP bm{};
  for (const Value& b : bitmaps)
    EXPECT_EQ(GetObjectA(reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(b.asInt())), sizeof bm, &bm), 0)
        << "deleted with the list box";
}

// A dialog from the resource: the plain list box lists the folder's .prg
// files in lower case, sorted with its own items; the owner-drawn one is
// measured by its dialog and draws its bitmaps; Enter in a list box is a
// key press of the control.
TEST_F(ListBoxes, DialogFromResourceWithDirectoryListing) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "xb_listbox_dir";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  for (const char* name : {"Zeta.PRG", "alpha.prg", "notes.txt"}) std::ofstream(folder / name) << "x";

  Value files("Main"), pictures(int64_t{1});
  std::vector<int64_t> keys;
  Value dlg = newObject("TDIALOG", {Value(), Value(), Value(), Value(), Value(), "LBXDLG", kInstance});
  Value plain = call("TLISTBOX");
  send(plain, "ReDefine", 201, bound(files), texts({"Main"}), Value(), dlg, Value(), Value(), Value(),
       (folder / "*.prg").string());
  Value drawn = call("TLISTBOX");
  send(drawn, "ReDefine", 202, bound(pictures), texts({"red", "blue"}), Value(), dlg, Value(),
       Value::array({Value("LBXRED"), Value("LBXBLUE")}));
  send(plain, "_bKeyDown", block([&](Args& a) {
         keys.push_back(a[1].asInt());
         return Value(0);
       }));
  runModal(dlg, {[] {},
                 [&] {
                   EXPECT_EQ(strings(send(plain, "aItems")), (Strings{"Main", "alpha.prg", "zeta.prg"}));
                   EXPECT_EQ(controlItems(plain), (Strings{"Main", "alpha.prg", "zeta.prg"}));
                   EXPECT_EQ(send(plain, "GetPos").asInt(), 1);
                   HWND h = windowOf(drawn);
                   EXPECT_EQ(SendMessageA(h, LB_GETITEMHEIGHT, 0, 0), 16) << "measured by FillMeasure";
                   InvalidateRect(h, nullptr, TRUE);
                   const xbtest::Capture shot = xbtest::captureClient(h);
                   shot.saveArtifact("resource_owner_drawn");
                   const RECT second = itemRect(h, 1);
                   EXPECT_EQ(shot.count(RGB(0, 0, 255), second), 16 * 16 - 1);
                 },
                 [&] {
                   ASSERT_TRUE(xbtest::focus(windowOf(plain)));
                   xbtest::post::key(windowOf(plain), VK_RETURN);
                 }});
  // The list box had Enter as a key press; the dialog then gave it to its
  // default button, which closed it.
  EXPECT_EQ(keys, (std::vector<int64_t>{VK_RETURN}));
  EXPECT_EQ(send(dlg, "nResult").asInt(), IDOK);
  std::filesystem::remove_all(folder);
}

// On a dialog built in code the list box is an item of the dialog's
// template: made with the dialog, then filled and set from its variable.
TEST_F(ListBoxes, DialogBuiltInCode) {
  Value var(int64_t{2});
  Value dlg = newObject("TDIALOG", {100, 100, 259, 419, "List box", Value(), kInstance, Value(), Value(), Value(),
                                    Value(), Value(), Value(), true});
  Value lbx = pixelListBox(dlg, 10, 10, bound(var), texts({"one", "two", "three"}), 120, 80);
  EXPECT_EQ(send(lbx, "hWnd").asInt(), 0) << "made with the dialog";
  runModal(dlg, {[] {},
                 [&] {
                   HWND h = windowOf(lbx);
                   ASSERT_TRUE(h);
                   char cls[32] = {};
                   GetClassNameA(h, cls, sizeof cls);
                   EXPECT_STREQ(cls, "ListBox");
                   EXPECT_EQ(GetParent(h), windowOf(dlg));
                   EXPECT_EQ(controlItems(lbx), (Strings{"one", "two", "three"}));
                   EXPECT_EQ(send(lbx, "GetPos").asInt(), 2);
                   send(dlg, "End", 5);
                 }});
  EXPECT_EQ(send(dlg, "nResult").asInt(), 5);
}
