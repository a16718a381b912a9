// Combo boxes under Wine: the three styles, their defaults, the designer
// list and the generated source; the bound variable choosing the item at
// start; items in step with the control; each style opened with F4,
// Alt+Down and a click on its drop button, a choice reaching the variable
// and bChange; the drop-down style's get field applying its picture to
// typed keys and travelling among the combo box's siblings; owner-drawn
// items with their bitmaps; the incremental search; a dialog from a
// resource; a value that is no item surviving an opened and closed list.
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/block.h"
#include "runtime/fn_string.h"
#include "runtime/functions.h"
#include "tests/classes/text_controls.h"
#include "tests/support/gui.h"
#include "tests/support/live.h"
#include "tests/support/steps.h"

using namespace xb;
using xbtest::newObject;
using xbtest::windowOf;
using xbtest::bound;
using xbtest::strings;
using xbtest::texts;

namespace {

const Value kInstance = call("GETINSTANCE");

using Strings = std::vector<std::string>;

// The texts the control holds.
Strings controlItems(HWND h) {
  Strings out;
  const auto n = static_cast<int>(SendMessageA(h, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char buf[256] = {};
    SendMessageA(h, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
    out.emplace_back(buf);
  }
  return out;
}

std::string textOf(HWND h) {
  char buf[256] = {};
  GetWindowTextA(h, buf, sizeof buf);
  return buf;
}

COMBOBOXINFO infoOf(HWND h) {
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  GetComboBoxInfo(h, &info);
  return info;
}

// TComboBox():New(...) in pixels: nRow, nCol, bSetGet, aItems, nWidth,
// nHeight, oWnd, nHelpId, bChange, bValid, nClrText, nClrBack, lPixel;
// the combo style and `more` from argument 22 (the edit part's picture).
Value pixelCombo(const Value& wnd, int top, int left, const Value& setGet, const Value& items, int64_t style,
                 const Value& change = Value(), std::vector<Value> more = {}, int width = 120, int height = 100) {
  std::vector<Value> args = {top,     left,    setGet,  items,   width,   height,  wnd,     Value(), change, Value(),
                             Value(), Value(), true,    Value(), Value(), Value(), Value(), Value(), Value(),
                             Value(), style};
  args.insert(args.end(), more.begin(), more.end());
  return newObject("TCOMBOBOX", args);
}

// A 16 x 16 bitmap file of one colour, its top-left pixel green (the
// transparent colour).
void writeBitmap(const std::filesystem::path& file, COLORREF colour) {
  constexpr int kSide = 16;
  BITMAPINFOHEADER info{sizeof(BITMAPINFOHEADER), kSide, kSide, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<unsigned char> rows(kSide * kSide * 3);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      // Bottom-up rows: the top-left pixel is in the last row.
      const COLORREF c = (x == 0 && y == kSide - 1) ? RGB(0, 255, 0) : colour;
      unsigned char* p = &rows[static_cast<size_t>((y * kSide + x) * 3)];
      p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
    }
  const DWORD offset = sizeof(BITMAPFILEHEADER) + sizeof info;
  BITMAPFILEHEADER head{0x4D42, static_cast<DWORD>(offset + rows.size()), 0, 0, offset};
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&head), sizeof head);
  out.write(reinterpret_cast<const char*>(&info), sizeof info);
  out.write(reinterpret_cast<const char*>(rows.data()), static_cast<std::streamsize>(rows.size()));
}

// Ends a combo box and waits for its window to go, so that no set/get
// block of it outlives the variable it is bound to.
void endCombo(const Value& cbx) {
  HWND h = windowOf(cbx);
  send(cbx, "End");
  XB_WAIT_UNTIL(!IsWindow(h));
}

POINT centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

void runModal(const Value& dlg, std::vector<std::function<void()>> steps) {
  xbtest::playSteps(std::move(steps), [&] { send(dlg, "Activate", Value(), Value(), Value(), false, Value(), true); });
}

using ComboBoxes = xbtest::FormTest;

}  // namespace

// Rows are 14 pixels and columns 8, the size 40 by 60 with the bounds
// inclusive; the window style of each combo style; only the drop-down
// style has a get field, on its edit child; the designer's list and the
// generated source.
TEST_F(ComboBoxes, StylesDefaultsAndDesignerLists) {
  struct Case {
    const char* name;
    int64_t style;
    bool field;
  };
  const std::vector<Case> cases = {{"simple", CBS_SIMPLE, false},
                                   {"drop-down", CBS_DROPDOWN, true},
                                   {"drop-down list", CBS_DROPDOWNLIST, false},
                                   {"the default", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Value var("two");
    Value cbx = c.style ? newObject("TCOMBOBOX", {2, 3, bound(var), texts({"one", "two"}), Value(), Value(), form,
                                                  Value(), Value(), Value(), Value(), Value(), Value(), Value(),
                                                  Value(), Value(), Value(), Value(), Value(), Value(), c.style})
                        : newObject("TCOMBOBOX", {2, 3, bound(var), texts({"one", "two"}), Value(), Value(), form});
    HWND h = windowOf(cbx);
    ASSERT_TRUE(h);
    EXPECT_EQ(send(cbx, "nTop").asInt(), 28);
    EXPECT_EQ(send(cbx, "nLeft").asInt(), 24);
    EXPECT_EQ(send(cbx, "nRight").asInt(), 63);
    char cls[32] = {};
    GetClassNameA(h, cls, sizeof cls);
    EXPECT_STREQ(cls, "ComboBox");
    const int64_t style = c.style ? c.style : CBS_DROPDOWNLIST;
    const auto want = static_cast<DWORD>((style | (style != CBS_DROPDOWN ? 1 : 0)) | WS_TABSTOP | 0x1000 | WS_CHILD |
                                         WS_VISIBLE | WS_BORDER | WS_VSCROLL);
    EXPECT_EQ(static_cast<DWORD>(send(cbx, "nStyle").asInt()), want);
    EXPECT_EQ(GetWindowLongPtrA(h, GWL_STYLE) & 3, style);
    EXPECT_EQ(controlItems(h), (Strings{"one", "two"}));
    EXPECT_EQ(SendMessageA(h, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(send(cbx, "nAt").asInt(), 2);
    const Value field = send(cbx, "oGet");
    EXPECT_EQ(field.isObject(), c.field);
    if (c.field) {
      EXPECT_EQ(windowOf(field), infoOf(h).hwndItem) << "the field is the edit child";
      EXPECT_EQ(send(cbx, "aControls").asArray()->items.size(), 1u);
    }
    endCombo(cbx);
  }
  Value cbx = pixelCombo(form, 5, 10, Value(), texts({"one", "two"}), CBS_DROPDOWNLIST, Value(), {}, 80, 60);
  EXPECT_EQ(send(cbx, "PropCount").asInt(), 13);
  EXPECT_EQ(send(cbx, "Property", 1).asString(), "aItems");
  EXPECT_EQ(send(cbx, "cGenPrg").asString(),
            "\r\n   @   5,  10 COMBOBOX oCbx ITEMS { \"one\", \"two\" } ;\r\n"
            "      SIZE  80,  60 PIXEL OF oWnd\r\n");
}

// A number selects that position (0 the first, the variable keeping 0); a
// text the item that matches it trimmed and in any case; a text that is
// no item shows in the edit part with no selection; nil takes the first
// item into the variable.
TEST_F(ComboBoxes, BoundVariableChoosesTheItemAtStart) {
  struct Case {
    const char* name;
    int64_t style;
    Value start;
    int64_t index;
    Value after;
    const char* shown;
  };
  const std::vector<Case> cases = {
      {"a number", CBS_DROPDOWNLIST, Value(3), 2, Value(3), "three"},
      {"zero", CBS_DROPDOWNLIST, Value(0), 0, Value(0), "one"},
      {"a text", CBS_DROPDOWNLIST, Value(" TWO "), 1, Value(" TWO "), "two"},
      {"nil", CBS_DROPDOWNLIST, Value(), 0, Value("one"), "one"},
      {"no item, drop-down", CBS_DROPDOWN, Value("zebra"), -1, Value("zebra"), "zebra"},
      {"no item, simple", CBS_SIMPLE, Value("zebra"), -1, Value("zebra"), "zebra"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Value var = c.start;
    Value cbx = pixelCombo(form, 10, 10, bound(var), texts({"one", "two", "three"}), c.style);
    HWND h = windowOf(cbx);
    EXPECT_EQ(SendMessageA(h, CB_GETCURSEL, 0, 0), c.index);
    EXPECT_EQ(var.type(), c.after.type());
    EXPECT_EQ(var.isNumber() ? std::to_string(var.asInt()) : var.asString(),
              c.after.isNumber() ? std::to_string(c.after.asInt()) : c.after.asString());
    EXPECT_EQ(textOf(h), c.shown);
    endCombo(cbx);
  }
}

// Each change keeps aItems and the control alike; a position 0 or past the
// end changes nothing; FindString answers a 1-based position.
TEST_F(ComboBoxes, ItemsChangeInStepWithTheControl) {
  struct Case {
    const char* name;
    std::function<void(const Value&)> act;
    Strings items;
  };
  const std::vector<Case> cases = {
      {"Add appends", [](const Value& c) { send(c, "Add", "four"); }, {"one", "two", "three", "four"}},
      {"Add at 2", [](const Value& c) { send(c, "Add", "x", 2); }, {"one", "x", "two", "three"}},
      {"Insert at 1", [](const Value& c) { send(c, "Insert", "y", 1); }, {"y", "one", "two", "three"}},
      {"Modify 3", [](const Value& c) { send(c, "Modify", "Z", 3); }, {"one", "two", "Z"}},
      {"Del 1", [](const Value& c) { send(c, "Del", 1); }, {"two", "three"}},
      {"position 0 or past the end",
       [](const Value& c) {
         for (const char* m : {"Insert", "Modify", "Del"}) {
           send(c, m, "q", 0);
           send(c, m, "q", 9);
         }
         send(c, "Del", 0);
       },
       {"one", "two", "three"}},
      {"SetItems", [](const Value& c) { send(c, "SetItems", texts({"p", "q"})); }, {"p", "q"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Value var(int64_t{1});
    Value cbx = pixelCombo(form, 10, 10, bound(var), texts({"one", "two", "three"}), CBS_DROPDOWNLIST);
    c.act(cbx);
    EXPECT_EQ(strings(send(cbx, "aItems")), c.items);
    EXPECT_EQ(controlItems(windowOf(cbx)), c.items);
    endCombo(cbx);
  }
  Value var("");
  Value cbx = pixelCombo(form, 10, 10, bound(var), texts({"one", "two", "three", "Twelve"}), CBS_DROPDOWN);
  EXPECT_EQ(send(cbx, "FindString", "tw").asInt(), 2);
  EXPECT_EQ(send(cbx, "FindString", "tw", 2).asInt(), 4) << "after the second item";
  EXPECT_EQ(send(cbx, "FindString", "four").asInt(), 0);
  EXPECT_TRUE(send(cbx, "Find", "thr").asLogical());
}

// Each style: F4 and Alt+Down open the list (the simple style shows it
// always), Down and Enter choose the next item; a click on the drop button
// opens it and a click on an item chooses it. The variable (a position or a
// text) and bChange with the text shown before follow.
TEST_F(ComboBoxes, OpenedWithKeysAndMouseAChoiceReachesTheVariable) {
  for (const int64_t style : {int64_t{CBS_SIMPLE}, int64_t{CBS_DROPDOWN}, int64_t{CBS_DROPDOWNLIST}}) {
    for (const bool numeric : {true, false}) {
      // The drop-down style's field shows its variable: a position there
      // would show as a number in the edit part.
      if (numeric && style == CBS_DROPDOWN) continue;
      SCOPED_TRACE(std::to_string(style) + (numeric ? " numeric" : " text"));
      Value var = numeric ? Value(int64_t{1}) : Value("one");
      const auto held = [&] { return var.isNumber() ? std::to_string(var.asInt()) : var.asString(); };
      std::vector<std::string> olds;
      Value self;
      const Value change = block([&](Args& a) {
        self = a[1];
        olds.push_back(a[2].asString());
        return Value();
      });
      Value cbx = pixelCombo(form, 10, 10, bound(var), texts({"one", "two", "three", "four"}), style, change);
      HWND h = windowOf(cbx);
      const COMBOBOXINFO info = infoOf(h);
      HWND keys = info.hwndItem ? info.hwndItem : h;
      ASSERT_TRUE(xbtest::focus(keys));

      // The keyboard: Alt+Down opens and Escape closes the list without a
      // choice; F4 opens it, Down and Enter choose the next item.
      if (style != CBS_SIMPLE) {
        xbtest::input::key(VK_DOWN, {VK_MENU});
        XB_WAIT_UNTIL(SendMessageA(h, CB_GETDROPPEDSTATE, 0, 0) == 1);
        EXPECT_TRUE(send(cbx, "IsOpen").asLogical());
        xbtest::input::key(VK_ESCAPE);
        XB_WAIT_UNTIL(SendMessageA(h, CB_GETDROPPEDSTATE, 0, 0) == 0);
        EXPECT_TRUE(send(cbx, "IsClosed").asLogical());
        xbtest::input::key(VK_F4);
        XB_WAIT_UNTIL(SendMessageA(h, CB_GETDROPPEDSTATE, 0, 0) == 1);
      }
      EXPECT_TRUE(olds.empty());
      xbtest::input::key(VK_DOWN);
      if (style != CBS_SIMPLE) xbtest::input::key(VK_RETURN);
      XB_WAIT_UNTIL(olds.size() == 1);
      XB_WAIT_UNTIL(SendMessageA(h, CB_GETDROPPEDSTATE, 0, 0) == 0);
      EXPECT_EQ(held(), numeric ? "2" : "two");
      EXPECT_EQ(send(cbx, "nAt").asInt(), 2);
      EXPECT_TRUE(self.sameAs(cbx)) << "bChange gets the combo box";
      // The edit part still shows the text before the choice; a drop-down
      // list's text is its selected item, the new one already.
      EXPECT_EQ(olds.front(), style == CBS_DROPDOWNLIST ? "two" : "one") << "and the window text";

      // The mouse: a real click on the drop button, then on the first item.
      if (style != CBS_SIMPLE) {
        xbtest::input::click(h, centre(info.rcButton));
        XB_WAIT_UNTIL(SendMessageA(h, CB_GETDROPPEDSTATE, 0, 0) == 1);
      }
      RECT item{};
      SendMessageA(info.hwndList, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
      xbtest::input::click(info.hwndList, centre(item));
      XB_WAIT_UNTIL(olds.size() == 2);
      XB_WAIT_UNTIL(SendMessageA(h, CB_GETDROPPEDSTATE, 0, 0) == 0);
      EXPECT_EQ(held(), numeric ? "1" : "one");
      endCombo(cbx);
    }
  }
}

// The drop-down style's field: typed keys go through its picture; Tab goes
// on to the control after the combo box and stores the text, Shift+Tab
// back to the one before, also for a field without the combo box's key
// block; a typed text that is no item stays the variable's value.
TEST_F(ComboBoxes, TheEditPartEditsThroughItsGetField) {
  Value var = Value("one  ");
  Value before = xbtest::pixelButton(form, 10, 200, "Before", Value());
  Value cbx = pixelCombo(form, 50, 10, bound(var), texts({"one", "two", "three"}), CBS_DROPDOWN, Value(),
                         {Value("@! XXXXX")});
  Value after = xbtest::pixelButton(form, 90, 200, "After", Value());
  HWND h = windowOf(cbx);
  HWND edit = infoOf(h).hwndItem;
  ASSERT_TRUE(xbtest::focus(edit));
  xbtest::input::key(VK_HOME);
  xbtest::input::text(L"ab1d");
  XB_WAIT_UNTIL(textOf(edit).rfind("AB1D", 0) == 0);
  xbtest::input::key(VK_TAB);
  XB_WAIT_UNTIL(GetFocus() == windowOf(after));
  EXPECT_EQ(var.asString(), "AB1D ");
  EXPECT_EQ(SendMessageA(h, CB_GETCURSEL, 0, 0), -1) << "no item begins with the text";
  EXPECT_EQ(textOf(h), "AB1D ");

  ASSERT_TRUE(xbtest::focus(edit));
  xbtest::input::key(VK_TAB, {VK_SHIFT});
  XB_WAIT_UNTIL(GetFocus() == windowOf(before));

  // Without the combo box's key block the field's own Shift+Tab travels
  // among the combo box's siblings too.
  send(send(cbx, "oGet"), "_bKeyChar", Value());
  ASSERT_TRUE(xbtest::focus(edit));
  xbtest::input::key(VK_TAB, {VK_SHIFT});
  XB_WAIT_UNTIL(GetFocus() == windowOf(before));
}

// Taking the focus, the field of a combo box starts from the variable's
// value as it is, where a field of its own shows it through its picture;
// typed text goes through the picture, and the next focus starts from the
// value typed.
TEST_F(ComboBoxes, TheEditPartStartsFromTheValueItHad) {
  Value var = Value("two  "), own = Value("two  ");
  Value cbx = pixelCombo(form, 10, 10, bound(var), texts({"one", "two", "three"}), CBS_DROPDOWN, Value(),
                         {Value("@! XXXXX")});
  Value field = newObject("TGET", {60, 10, bound(own), form, 120, 20, "@! XXXXX", Value(), Value(), Value(), Value(),
                                   false, Value(), true});
  HWND edit = infoOf(windowOf(cbx)).hwndItem;
  ASSERT_TRUE(xbtest::focus(windowOf(field)));
  EXPECT_EQ(textOf(windowOf(field)), "TWO  ");
  ASSERT_TRUE(xbtest::focus(edit));
  EXPECT_EQ(textOf(edit), "two  ");
  xbtest::input::key(VK_HOME);
  xbtest::input::text(L"s");
  XB_WAIT_UNTIL(textOf(edit) == "Swo  ");
  ASSERT_TRUE(xbtest::focus(windowOf(field)));
  ASSERT_TRUE(xbtest::focus(edit));
  EXPECT_EQ(textOf(edit), var.asString()) << "the value as it is now";
  endCombo(cbx);
}

// Owner-drawn items: as high as the first bitmap, which comes from a .bmp
// file or a resource; the bitmap that bDrawItem picks shows at the item's
// left, its corner colour transparent, in the selection field and in the
// dropped list. The bitmaps go with the combo box.
TEST_F(ComboBoxes, OwnerDrawnItemsShowTheirBitmaps) {
  constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 255, 0);
  constexpr int kSide = 16;
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "xb_combo_red.bmp";
  writeBitmap(file, kRed);
  Value var(int64_t{2});
  const Value pick = block([](Args& a) { return Value((a[1].asInt() - 1) % 2 + 1); });
  std::vector<Value> args = {10,      10,      bound(var), texts({"one", "two", "three"}), 150, 120, form,
                             Value(), Value(), Value(),    Value(), Value(), true, Value(), Value(), Value(),
                             Value(), Value(), Value::array({Value(file.string()), Value("LBXBLUE")}), pick,
                             int64_t{CBS_DROPDOWNLIST}};
  Value cbx = newObject("TCOMBOBOX", args);
  HWND h = windowOf(cbx);
  EXPECT_TRUE(send(cbx, "lOwnerDraw").asLogical());
  EXPECT_TRUE(GetWindowLongPtrA(h, GWL_STYLE) & CBS_OWNERDRAWFIXED);
  EXPECT_EQ(send(cbx, "nBmpHeight").asInt(), kSide);
  EXPECT_EQ(SendMessageA(h, CB_GETITEMHEIGHT, 0, 0), kSide);

  // The selection field shows the second item, blue.
  const COMBOBOXINFO info = infoOf(h);
  InvalidateRect(h, nullptr, TRUE);
  const xbtest::Capture field = xbtest::captureClient(h);
  field.saveArtifact("combo_owner_drawn_field");
  EXPECT_GT(field.count(kBlue, info.rcItem), kSide * kSide / 2);
  EXPECT_EQ(field.count(kGreen, info.rcItem), 0) << "the corner colour is transparent";

  send(cbx, "Open");
  XB_WAIT_UNTIL(IsWindowVisible(info.hwndList));
  xbtest::pumpFor(std::chrono::milliseconds(50));
  const xbtest::Capture list = xbtest::captureClient(info.hwndList);
  list.saveArtifact("combo_owner_drawn_list");
  const COLORREF colours[] = {kRed, kBlue, kRed};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    RECT item{};
    SendMessageA(info.hwndList, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    const RECT box{item.left, item.top, item.left + kSide, item.top + kSide};
    EXPECT_EQ(list.count(colours[i], box), kSide * kSide - 1);
  }
  send(cbx, "Close");

  const std::vector<Value> bitmaps = send(cbx, "aBitmaps").asArray()->items;
  ASSERT_EQ(bitmaps.size(), 2u);
  send(cbx, "End");
  XB_WAIT_UNTIL(!IsWindow(h));
  BITMAP bm{};
  for (const Value& b : bitmaps)
    EXPECT_EQ(GetObjectA(reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(b.asInt())), sizeof bm, &bm), 0)
        << "deleted with the combo box";
}

// With lIncSearch typed characters choose the first item they begin, in
// any case; Backspace takes one back, Space returns to the first item;
// bChange runs when the item changes.
TEST_F(ComboBoxes, IncrementalSearch) {
  Value var("alpha");
  int changes = 0;
  Value cbx = pixelCombo(form, 10, 10, bound(var), texts({"alpha", "Bravo", "beta", "Bell"}), CBS_DROPDOWNLIST,
                         block([&](Args&) {
                           ++changes;
                           return Value();
                         }));
  send(cbx, "_lIncSearch", true);
  HWND h = windowOf(cbx);
  ASSERT_TRUE(xbtest::focus(h));
  struct Step {
    wchar_t key;
    const char* chosen;
    int changes;
  };
  const std::vector<Step> steps = {{L'b', "Bravo", 1}, {L'e', "beta", 2}, {L'l', "Bell", 3},
                                   {L'\b', "beta", 4}, {L' ', "alpha", 5}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.chosen);
    if (s.key == L'\b')
      xbtest::input::key(VK_BACK);
    else
      xbtest::input::text(std::wstring(1, s.key));
    XB_WAIT_UNTIL(changes == s.changes);
    EXPECT_EQ(var.asString(), s.chosen);
    EXPECT_EQ(textOf(h), s.chosen);
  }
}

// A dialog from the resource: the drop-down list has no field; the
// drop-down gets its field on the edit child and shows its variable; each
// starts at its variable's item.
TEST_F(ComboBoxes, ReDefineFromADialogTemplate) {
  Value list("green"), typed("free text");
  Value dlg = newObject("TDIALOG", {Value(), Value(), Value(), Value(), Value(), "CBXDLG", kInstance});
  Value plain = call("TCOMBOBOX");
  send(plain, "ReDefine", 301, bound(list), texts({"red", "green", "blue"}), dlg);
  Value edit = call("TCOMBOBOX");
  send(edit, "ReDefine", 302, bound(typed), texts({"one", "two"}), dlg, Value(), Value(), Value(), Value(), Value(),
       Value(), Value(), Value(), Value(), Value(), int64_t{CBS_DROPDOWN});
  EXPECT_TRUE(send(edit, "oGet").isObject());
  runModal(dlg, {[] {},
                 [&] {
                   HWND p = windowOf(plain), e = windowOf(edit);
                   ASSERT_TRUE(p && e);
                   EXPECT_FALSE(send(plain, "oGet").isObject()) << "a drop-down list has no field";
                   EXPECT_EQ(controlItems(p), (Strings{"red", "green", "blue"}));
                   EXPECT_EQ(SendMessageA(p, CB_GETCURSEL, 0, 0), 1);
                   EXPECT_EQ(windowOf(send(edit, "oGet")), infoOf(e).hwndItem);
                   EXPECT_EQ(SendMessageA(e, CB_GETCURSEL, 0, 0), -1);
                   EXPECT_EQ(textOf(e).rfind("free text", 0), 0u);
                   send(dlg, "End", 5);
                 }});
  EXPECT_EQ(send(dlg, "nResult").asInt(), 5);
}

// A value that is no item is kept when the list is opened and closed
// without a choice, by the keyboard or the mouse, and when the focus then
// leaves the combo box.
TEST_F(ComboBoxes, AValueThatIsNoItemSurvivesAnOpenedList) {
  for (const int64_t style : {int64_t{CBS_DROPDOWN}, int64_t{CBS_DROPDOWNLIST}}) {
    SCOPED_TRACE(style);
    Value var("zebra");
    int changes = 0;
    Value cbx = pixelCombo(form, 10, 10, bound(var), texts({"one", "two", "zoo"}), style, block([&](Args&) {
                             ++changes;
                             return Value();
                           }));
    Value other = xbtest::pixelButton(form, 150, 200, "Other", Value());
    HWND h = windowOf(cbx);
    const COMBOBOXINFO info = infoOf(h);
    ASSERT_TRUE(xbtest::focus(info.hwndItem ? info.hwndItem : h));
    xbtest::input::key(VK_F4);
    XB_WAIT_UNTIL(SendMessageA(h, CB_GETDROPPEDSTATE, 0, 0) == 1);
    xbtest::input::key(VK_F4);
    XB_WAIT_UNTIL(SendMessageA(h, CB_GETDROPPEDSTATE, 0, 0) == 0);
    xbtest::input::key(VK_DOWN, {VK_MENU});
    XB_WAIT_UNTIL(SendMessageA(h, CB_GETDROPPEDSTATE, 0, 0) == 1);
    xbtest::input::key(VK_ESCAPE);
    XB_WAIT_UNTIL(SendMessageA(h, CB_GETDROPPEDSTATE, 0, 0) == 0);
    xbtest::input::click(h, centre(info.rcButton));
    XB_WAIT_UNTIL(SendMessageA(h, CB_GETDROPPEDSTATE, 0, 0) == 1);
    xbtest::input::click(h, centre(info.rcButton));
    XB_WAIT_UNTIL(SendMessageA(h, CB_GETDROPPEDSTATE, 0, 0) == 0);
    EXPECT_EQ(var.asString(), "zebra");
    ASSERT_TRUE(xbtest::focus(windowOf(other)));
    xbtest::pumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(var.isString() ? fn::ALLTRIM(var).asString() : std::string("not a text"), "zebra");
    EXPECT_EQ(changes, 0);
    endCombo(cbx);
    send(other, "End");
  }
}

// A combo box of each style, with its field and its bitmaps, leaves no
// object behind when its window goes with the form and a collection ran.
TEST_F(ComboBoxes, NothingOutlivesTheWindow) {
  const int64_t before = xbtest::liveObjects();
  {
    Value wnd = newForm();
    Value var("one");
    for (const int64_t style : {int64_t{CBS_SIMPLE}, int64_t{CBS_DROPDOWN}, int64_t{CBS_DROPDOWNLIST}})
      pixelCombo(wnd, 10, 10, bound(var), texts({"one", "two"}), style, Value(), {Value("@!")});
    ASSERT_TRUE(xbtest::focus(xbtest::windowOf(send(send(wnd, "aControls").asArray()->items[1], "oGet"))));
    HWND h = windowOf(wnd);
    DestroyWindow(h);
    xbtest::pumpFor(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(xbtest::liveObjects(), before);
}
