// Cell editing of the extended browse under Wine: the Get field opened by
// Enter and by a double click over an array and a copy of a table, Esc and
// a refused validation, focus leaving to another window, the list and the
// edit block, footer totals, fast editing across a row, and the row
// snapshot read, changed, undone and saved by column header.
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/block.h"
#include "runtime/error.h"
#include "runtime/fn_db.h"
#include "runtime/functions.h"
#include "source/classes/get.h"
#include "source/classes/listbox.h"
#include "source/classes/multiget.h"
#include "source/classes/xbrowse.h"
#include "tests/classes/xbrowse_shown.h"
#include "source/classes/xbrrow.h"
#include "source/classes/xbrwcolumn.h"
#include "tests/classes/text_controls.h"
#include "tests/support/dialogs.h"
#include "tests/support/fixtures.h"
#include "tests/support/gui.h"

using namespace xb;
namespace fs = std::filesystem;

namespace {

// Five rows of {id, name, amount}.
Value fiveRows() {
  std::vector<Value> rows;
  const char* names[] = {"Ann", "Bob", "Cid", "Dee", "Eve"};
  for (int i = 0; i < 5; ++i) rows.push_back(Value::array({Value(int64_t{i + 1}), Value(names[i]), Value(int64_t{i})}));
  return Value::array(rows);
}

// The element (row, column) of an array of rows, 0-based.
Value cellOf(const Value& rows, size_t row, size_t col) {
  return rows.asArray()->items.at(row).asArray()->items.at(col);
}

std::string trimmed(const Value& v) {
  std::string s = v.asString();
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

class XBrowseEdits : public xbtest::FormTest {
protected:
  Value browse(const std::function<void(TXBrowse&)>& bind) {
    Value b = xbtest::shownBrowse(form, bind);
    SetFocus(xbtest::windowOf(b));
    pump();
    return b;
  }
  Value arrayBrowse(const Value& rows) {
    return browse([&](TXBrowse& x) {
      x.SetArray(rows, Value(), Value(), Value());
      for (TXBrwColumn* c : x.columns()) c->nWidth = 80;
    });
  }
  static void setType(TXBrwColumn* c, int64_t type) { send(Value(c), "_nEditType", type); }
  // An array browse whose name column (the second) edits in a Get field
  // and is the selected one.
  Value nameEditing(const Value& rows) {
    Value b = arrayBrowse(rows);
    setType(X(b).columns()[1], 1);
    X(b).nColSel = 2;
    return b;
  }
  static TXBrowse& X(const Value& b) { return *as<TXBrowse>(b); }
  static POINT cell(const Value& b, int row, int col) {
    TXBrowse& x = X(b);
    const std::vector<int> edges = x.leftEdges();
    return POINT{edges[col - 1] + 5, x.headerHeight() + (row - 1) * x.rowHeight() + x.rowHeight() / 2};
  }
  static void pump() { xbtest::pumpFor(std::chrono::milliseconds(40)); }
  // Opens the selected cell's editor by Enter or by a double click on it.
  static void open(const Value& b, bool byDoubleClick) {
    HWND h = xbtest::windowOf(b);
    TXBrowse& x = X(b);
    if (byDoubleClick)
      xbtest::post::doubleClick(h, cell(b, static_cast<int>(x.nRowSel.asInt()), static_cast<int>(x.nColSel.asInt())));
    else
      xbtest::post::key(h, VK_RETURN);
    pump();
  }
  // Types into the window with the focus, then presses a key there.
  static void type(const std::wstring& text, UINT end) {
    xbtest::post::text(GetFocus(), text);
    pump();
    xbtest::post::key(GetFocus(), end);
    pump();
  }
  static HWND editor(TXBrwColumn* c) { return xbtest::windowOf(c->oEditGet.isObject() ? c->oEditGet : c->oEditLbx); }
};

}  // namespace

// The name column's Get field, opened by Enter or by a double click: it
// lies over the cell with the focus, and what ends it decides what is
// stored. Text left for another window is stored, not thrown away.
TEST_F(XBrowseEdits, AGetFieldStoresIntoTheArrayAsItEnds) {
  HWND other = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 230, 100, 24,
                               xbtest::windowOf(form), nullptr, nullptr, nullptr);
  const struct {
    const char* what;
    bool byDoubleClick;
    std::function<void()> end;
    const char* stored;
    bool focusLeft;  // the focus is left on the other window
  } cases[] = {
      {"Enter, then Return", false, [] { type(L"Zed", VK_RETURN); }, "Zed", false},
      {"a double click, then Return", true, [] { type(L"Zed", VK_RETURN); }, "Zed", false},
      {"Escape keeps the old value", false, [] { type(L"Zed", VK_ESCAPE); }, "Ann", false},
      {"a click on another window", false,
       [other] {
         xbtest::post::text(GetFocus(), L"Kay");
         pump();
         xbtest::post::click(other, POINT{5, 5});
         pump();
       },
       "Kay", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Value rows = fiveRows();
    Value b = nameEditing(rows);
    TXBrowse& x = X(b);
    TXBrwColumn* name = x.columns()[1];
    const auto controls = [&x] { return x.aControls.isArray() ? x.aControls.asArray()->items.size() : 0; };
    const size_t before = controls();
    open(b, c.byDoubleClick);
    ASSERT_TRUE(name->oEditGet.isObject());
    EXPECT_TRUE(x.lEditMode.asLogical());
    HWND field = editor(name);
    EXPECT_EQ(GetFocus(), field);
    EXPECT_EQ(GetParent(field), xbtest::windowOf(b));
    // The field lies over the cell.
    RECT r;
    GetWindowRect(field, &r);
    MapWindowPoints(nullptr, xbtest::windowOf(b), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, x.leftEdges()[1] + 3);
    EXPECT_EQ(r.top, x.headerHeight() + 2);
    c.end();
    EXPECT_EQ(trimmed(cellOf(rows, 0, 1)), c.stored);
    EXPECT_FALSE(name->oEditGet.isObject());
    EXPECT_FALSE(IsWindow(field));
    // The ended field is no longer held by the browse.
    EXPECT_EQ(controls(), before);
    EXPECT_FALSE(x.oCtlFocus.isObject());
    EXPECT_EQ(GetFocus(), c.focusLeft ? other : xbtest::windowOf(b));
    X(b).End();
  }
  DestroyWindow(other);
}

TEST_F(XBrowseEdits, ARefusedValueKeepsTheFieldOpen) {
  const Value rows = fiveRows();
  Value b = nameEditing(rows);
  TXBrwColumn* name = X(b).columns()[1];
  // Only a name starting with "Q" passes (the field holds three letters).
  int asked = 0;
  name->bEditValid = block([&asked](Args& a) {
    ++asked;
    auto* field = as<TGet>(a[1]);
    return Value(field && trimmed(field->VarGet()).rfind('Q', 0) == 0);
  });
  open(b, false);
  type(L"Zed", VK_RETURN);
  EXPECT_GE(asked, 1);
  ASSERT_TRUE(name->oEditGet.isObject());
  EXPECT_EQ(GetFocus(), editor(name));
  EXPECT_EQ(trimmed(cellOf(rows, 0, 1)), "Ann");
  SendMessageA(GetFocus(), EM_SETSEL, 0, -1);
  type(L"Qed", VK_RETURN);
  EXPECT_EQ(trimmed(cellOf(rows, 0, 1)), "Qed");
  EXPECT_FALSE(name->oEditGet.isObject());
}

TEST_F(XBrowseEdits, AListStoresTheBoundValueOfItsLine) {
  const Value rows = fiveRows();
  Value b = arrayBrowse(rows);
  TXBrowse& x = X(b);
  TXBrwColumn* amount = x.columns()[2];
  setType(amount, 2);
  amount->aEditListTxt = Value::array({Value("none"), Value("one"), Value("two")});
  amount->aEditListBound = Value::array({Value(int64_t{0}), Value(int64_t{1}), Value(int64_t{2})});
  x.nColSel = 3;
  // Row 1 holds 0: the first line is current; Down and Enter store 1.
  open(b, false);
  ASSERT_TRUE(amount->oEditLbx.isObject());
  EXPECT_EQ(as<TListBox>(amount->oEditLbx)->GetPos().asInt(), 1);
  RECT r;
  GetWindowRect(editor(amount), &r);
  MapWindowPoints(nullptr, xbtest::windowOf(b), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.top, x.headerHeight() + x.rowHeight() - 1);
  xbtest::post::key(GetFocus(), VK_DOWN);
  pump();
  xbtest::post::key(GetFocus(), VK_RETURN);
  pump();
  EXPECT_EQ(cellOf(rows, 0, 2).asInt(), 1);
  EXPECT_FALSE(amount->oEditLbx.isObject());

  // Esc stores nothing; a value that is not bound opens with no line, and
  // leaving such a list stores nothing either.
  open(b, false);
  xbtest::post::key(GetFocus(), VK_DOWN);
  pump();
  xbtest::post::key(GetFocus(), VK_ESCAPE);
  pump();
  EXPECT_EQ(cellOf(rows, 0, 2).asInt(), 1);
  rows.asArray()->items[0].asArray()->items[2] = Value(int64_t{7});
  open(b, false);
  ASSERT_TRUE(amount->oEditLbx.isObject());
  EXPECT_LE(as<TListBox>(amount->oEditLbx)->GetPos().asInt(), 0);
  SetFocus(xbtest::windowOf(b));
  pump();
  EXPECT_EQ(cellOf(rows, 0, 2).asInt(), 7);
  EXPECT_FALSE(amount->oEditLbx.isObject());
}

TEST_F(XBrowseEdits, AListNearTheBottomOpensAboveTheCellOrIsCut) {
  std::vector<Value> many;
  for (int i = 0; i < 30; ++i) many.push_back(Value::array({Value(int64_t{i}), Value("r"), Value(int64_t{0})}));
  Value b = arrayBrowse(Value::array(many));
  TXBrowse& x = X(b);
  TXBrwColumn* amount = x.columns()[2];
  setType(amount, 2);
  amount->bOnPostEdit = block([](Args&) { return Value(); });
  const int rh = x.rowHeight(), bottom = x.brwHeight();
  x.nColSel = 3;
  const auto listRect = [&] {
    RECT r;
    GetWindowRect(editor(amount), &r);
    MapWindowPoints(nullptr, xbtest::windowOf(b), reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  const auto lines = [](int n) {
    std::vector<Value> texts;
    for (int i = 0; i < n; ++i) texts.push_back(Value("line " + std::to_string(i)));
    return Value::array(texts);
  };
  // Row 2 with more lines than fit: cut to the free space below the cell.
  amount->aEditListTxt = lines(30);
  x.GoDown(Value());
  ASSERT_TRUE(amount->ShowBtnList(Value()).asLogical());
  RECT r = listRect();
  EXPECT_EQ(r.top, x.headerHeight() + 2 * rh - 1);
  EXPECT_LE(r.bottom, bottom);
  x.CancelEdit();
  EXPECT_FALSE(amount->oEditLbx.isObject());
  EXPECT_FALSE(x.lEditMode.asLogical());
  // The last screen row leaves less than a row below: the list opens above.
  amount->aEditListTxt = lines(3);
  x.GoDown(Value(int64_t{x.rowCount()}));
  ASSERT_EQ(x.nRowSel.asInt(), x.rowCount());
  ASSERT_LT(bottom - (x.rowCount() * rh + x.headerHeight()), rh);
  ASSERT_TRUE(amount->ShowBtnList(Value()).asLogical());
  r = listRect();
  EXPECT_LE(r.bottom, x.headerHeight() + (x.rowCount() - 1) * rh + 1);
  EXPECT_GE(r.top, 0);
  x.CancelEdit();
}

// The edit block's answer is stored (nil stores nothing); a numeric
// footer total follows by the difference between the new and old value.
TEST_F(XBrowseEdits, TheEditBlockAndTheFooterTotal) {
  const Value rows = fiveRows();
  Value b = arrayBrowse(rows);
  TXBrowse& x = X(b);
  TXBrwColumn* amount = x.columns()[2];
  amount->nTotal = 10;
  amount->lTotal = true;
  setType(amount, 3);
  x.nColSel = 3;
  x.GoDown(Value());
  pump();
  Value answer(int64_t{5});
  std::vector<int64_t> at;
  amount->bEditBlock = block([&](Args& a) {
    at.push_back(a[1].asInt());
    at.push_back(a[2].asInt());
    return answer;
  });
  open(b, false);
  EXPECT_EQ(cellOf(rows, 1, 2).asInt(), 5);
  EXPECT_EQ(amount->nTotal.asDouble(), 14);
  ASSERT_EQ(at.size(), 2u);
  EXPECT_EQ(at[0], 2 * x.rowHeight() + x.headerHeight() - 3);
  EXPECT_EQ(at[1], x.leftEdges()[2]);
  answer = Value();
  open(b, false);
  EXPECT_EQ(cellOf(rows, 1, 2).asInt(), 5);
  EXPECT_EQ(amount->nTotal.asDouble(), 14);

  // A Get edit of the same column: from 5 to 2 takes 3 off.
  setType(amount, 1);
  amount->cEditPicture = "999";
  open(b, false);
  type(L"2", VK_RETURN);
  EXPECT_EQ(cellOf(rows, 1, 2).asInt(), 2);
  EXPECT_EQ(amount->nTotal.asDouble(), 11);
}

// The list and ellipsis buttons are children of the browse, shown only on
// the current row at the right of the cell; pressing them opens the list
// or runs the edit block.
TEST_F(XBrowseEdits, TheButtonOfTheCurrentRowOpensTheListOrRunsTheBlock) {
  const Value rows = fiveRows();
  Value b = arrayBrowse(rows);
  TXBrowse& x = X(b);
  TXBrwColumn* amount = x.columns()[2];
  TXBrwColumn* name = x.columns()[1];
  setType(amount, 2);
  setType(name, 3);
  amount->aEditListTxt = Value::array({Value("none"), Value("one")});
  name->bEditBlock = block([](Args&) { return Value("Pat"); });
  x.Refresh(Value());
  pump();
  HWND list = xbtest::windowOf(amount->oBtnList), elip = xbtest::windowOf(name->oBtnElip);
  ASSERT_TRUE(list && elip);
  EXPECT_EQ(GetParent(list), xbtest::windowOf(b));
  EXPECT_TRUE(IsWindowVisible(list));
  EXPECT_FALSE(IsWindowVisible(xbtest::windowOf(amount->oBtnElip)));
  EXPECT_TRUE(IsWindowVisible(elip));
  char caption[8] = {};
  GetWindowTextA(elip, caption, sizeof caption);
  EXPECT_STREQ(caption, "...");
  RECT r;
  GetWindowRect(list, &r);
  MapWindowPoints(nullptr, xbtest::windowOf(b), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.right, x.leftEdges()[2] + 80 - 2);
  EXPECT_EQ(r.top, x.headerHeight() + 2);
  // The buttons follow the current row.
  x.GoDown(Value());
  pump();
  GetWindowRect(list, &r);
  MapWindowPoints(nullptr, xbtest::windowOf(b), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.top, x.headerHeight() + x.rowHeight() + 2);

  xbtest::post::click(elip, POINT{5, 5});
  pump();
  EXPECT_EQ(trimmed(cellOf(rows, 1, 1)), "Pat");
  xbtest::post::click(list, POINT{5, 5});
  pump();
  ASSERT_TRUE(amount->oEditLbx.isObject());
  xbtest::post::key(GetFocus(), VK_DOWN);
  pump();
  xbtest::post::key(GetFocus(), VK_RETURN);
  pump();
  EXPECT_EQ(cellOf(rows, 1, 2).asInt(), 2);
}

// The ellipsis button of the current row, 11 pixels by the cell's inner
// height in a 12-pixel MS Sans Serif, shows its three dots (a pixel of ink
// each) on its face, in the text colour of the column's header.
TEST_F(XBrowseEdits, TheEllipsisButtonShowsItsDots) {
  struct Case {
    Value header;
    COLORREF ink;
  };
  const Value whiteOnNavy = Value::array({int64_t{RGB(255, 255, 255)}, int64_t{RGB(0, 0, 128)}});
  for (const Case& c : {Case{Value(), GetSysColor(COLOR_BTNTEXT)}, Case{whiteOnNavy, RGB(255, 255, 255)}}) {
    SCOPED_TRACE(c.header.isNil() ? "default header" : "white on navy");
    const Value font = xbtest::newObject("TFONT", {"MS Sans Serif", 0, -12});
    const Value rows = fiveRows();
    Value b = browse([&](TXBrowse& x) {
      x.SetArray(rows, Value(), Value(), Value());
      for (TXBrwColumn* col : x.columns()) {
        col->nWidth = 80;
        col->oDataFont = font;
      }
    });
    TXBrwColumn* name = X(b).columns()[1];
    if (!c.header.isNil()) name->bClrHeader = c.header;
    setType(name, 3);
    X(b).Refresh(Value());
    pump();
    HWND elip = xbtest::windowOf(name->oBtnElip);
    ASSERT_TRUE(elip && IsWindowVisible(elip));
    const xbtest::Capture shot = xbtest::captureClient(elip);
    shot.saveArtifact(c.header.isNil() ? "ellipsis" : "ellipsis_white");
    EXPECT_GE(shot.count(c.ink), 3) << "the dots do not show";
    DestroyWindow(xbtest::windowOf(b));
    send(font, "End");
  }
}

// A double click opens every editing type's editor as Enter does: the
// field for 1, 4 and 5, the list for 2, the edit block's answer for 3.
TEST_F(XBrowseEdits, ADoubleClickOpensEveryEditingType) {
  for (int64_t editType : {1, 2, 3, 4, 5}) {
    const Value rows = fiveRows();
    Value b = arrayBrowse(rows);
    TXBrowse& x = X(b);
    TXBrwColumn* amount = x.columns()[2];
    setType(amount, editType);
    amount->aEditListTxt = Value::array({Value("none"), Value("one")});
    amount->bEditBlock = block([](Args&) { return Value(int64_t{9}); });
    x.nColSel = 3;
    open(b, true);
    if (editType == 3) {
      EXPECT_EQ(cellOf(rows, 0, 2).asInt(), 9);
    } else {
      EXPECT_EQ(amount->oEditGet.isObject(), editType != 2) << editType;
      EXPECT_EQ(amount->oEditLbx.isObject(), editType == 2) << editType;
      EXPECT_EQ(GetFocus(), editor(amount)) << editType;
    }
    X(b).End();
  }
}

TEST_F(XBrowseEdits, MissingBlocksAreReported) {
  Value b = arrayBrowse(fiveRows());
  TXBrwColumn* name = X(b).columns()[1];
  name->bOnPostEdit = Value();
  const struct {
    int64_t type;
    const char* text;
  } cases[] = {{1, "oCol:bOnPostEdit not defined"}, {2, "oCol:aEditListTxt not defined"},
               {3, "oCol:bEditBlock not defined"}};
  for (const auto& c : cases) {
    setType(name, c.type);
    if (c.type > 1) name->bOnPostEdit = block([](Args&) { return Value(); });
    xbtest::DialogAnswerer answer(L"Torvane: Class TXBrwColumn", IDOK);
    EXPECT_FALSE(name->Edit(Value()).asLogical()) << c.type;
    ASSERT_EQ(answer.answered().size(), 1u) << c.type;
    EXPECT_NE(answer.answered()[0].text.find(std::wstring(c.text, c.text + strlen(c.text))), std::wstring::npos) << c.type;
  }
}

// Fast editing: Enter walks the editable cells of a row and wraps to the
// first editable cell of the next row; a typed character opens the field.
TEST_F(XBrowseEdits, FastEditingWalksTheEditableCells) {
  const Value rows = fiveRows();
  Value b = arrayBrowse(rows);
  TXBrowse& x = X(b);
  x.lFastEdit = true;
  setType(x.columns()[1], 1);
  setType(x.columns()[2], 1);
  x.columns()[2]->cEditPicture = "999";
  x.nColSel = 2;
  xbtest::post::text(xbtest::windowOf(b), L"P");
  pump();
  ASSERT_TRUE(x.columns()[1]->oEditGet.isObject());
  xbtest::post::key(GetFocus(), VK_RETURN);
  pump();
  EXPECT_EQ(trimmed(cellOf(rows, 0, 1)), "P");
  EXPECT_EQ(x.nColSel.asInt(), 3);
  EXPECT_EQ(x.nArrayAt.asInt(), 1);
  open(b, false);
  type(L"9", VK_RETURN);
  EXPECT_EQ(cellOf(rows, 0, 2).asInt(), 9);
  EXPECT_EQ(x.nColSel.asInt(), 2);
  EXPECT_EQ(x.nArrayAt.asInt(), 2);
}

TEST_F(XBrowseEdits, ACellOfATableCopyIsWritten) {
  const fs::path dir = fs::temp_directory_path() / ("xbedit" + std::to_string(GetTickCount64()));
  ASSERT_TRUE(xbtest::copyFixtures(dir, {"big.dbf"}));
  call("DBUSEAREA", true, Value(), (dir / "big.dbf").string(), "BIG", false);
  fn::DBGOTOP();
  Value b = browse([](TXBrowse& x) { x.SetRDD(Value(), Value(), Value()); });
  TXBrowse& x = X(b);
  TXBrwColumn* last = as<TXBrwColumn>(x.oCol(Value("LAST")));
  ASSERT_NE(last, nullptr);
  setType(last, 1);
  x.nColSel = x.ColPos(Value(last));
  open(b, true);
  ASSERT_TRUE(last->oEditGet.isObject());
  type(L"Zimmer", VK_RETURN);
  fn::DBGOTOP();
  EXPECT_EQ(trimmed(fn::FIELDGET(2)), "Zimmer");
  EXPECT_EQ(call("DBRLOCKLIST").asArray()->items.size(), 0u);
  X(b).End();
  call("DBCLOSEALL");
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

TEST_F(XBrowseEdits, ARowSnapshotIsReadChangedUndoneAndSavedByHeader) {
  const Value rows = fiveRows();
  Value b = arrayBrowse(rows);
  TXBrowse& x = X(b);
  x.columns()[1]->cHeader = "Name";
  x.columns()[2]->cHeader = "Amount";
  x.GoDown(Value());
  const Value row = x.CurrentRow();
  EXPECT_EQ(send(row, "NAME").asString(), "Bob");
  EXPECT_EQ(send(row, "amount").asInt(), 1);
  EXPECT_FALSE(send(row, "Modified").asLogical());
  send(row, "_name", "Kim");
  EXPECT_EQ(send(row, "Name").asString(), "Kim");
  EXPECT_TRUE(send(row, "Modified").asLogical());
  send(row, "Undo");
  EXPECT_EQ(send(row, "Name").asString(), "Bob");
  EXPECT_FALSE(send(row, "Modified").asLogical());

  // Unknown names are "Message not found", 1004 read and 1005 assigned.
  std::vector<Value> seen;
  const Value previous = setErrorBlock(block([&](Args& a) {
    seen.push_back(a[1]);
    return Value();
  }));
  send(row, "Nothere");
  send(row, "_Nothere", 1);
  setErrorBlock(previous);
  ASSERT_EQ(seen.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    auto* error = dynamic_cast<ErrorObject*>(seen[i].asObject());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->SubCode.asInt(), i == 0 ? 1004 : 1005);
  }

  // Save goes to the snapshot's row, writes only the changed value, runs
  // bSave, bUnLock and bOnRowLeave, and comes back.
  std::vector<std::string> ran;
  send(row, "_bSave", block([&](Args&) { ran.push_back("save"); return Value(); }));
  x.bUnLock = block([&](Args&) { ran.push_back("unlock"); return Value(); });
  x.bOnRowLeave = block([&](Args&) { ran.push_back("leave"); return Value(); });
  x.GoDown(Value());
  send(row, "_Amount", 42);
  EXPECT_TRUE(send(row, "Save").asLogical());
  EXPECT_EQ(cellOf(rows, 1, 2).asInt(), 42);
  EXPECT_EQ(trimmed(cellOf(rows, 1, 1)), "Bob");
  EXPECT_EQ(x.nArrayAt.asInt(), 3);
  EXPECT_EQ(ran, (std::vector<std::string>{"save", "unlock", "leave"}));

  // A refused lock writes nothing and runs nothing; an unchanged snapshot
  // writes nothing but still runs the blocks.
  send(row, "_Amount", 7);
  x.bLock = block([](Args&) { return Value(false); });
  ran.clear();
  EXPECT_FALSE(send(row, "Save").asLogical());
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(cellOf(rows, 1, 2).asInt(), 42);
  x.bLock = Value();
  send(row, "Undo");
  rows.asArray()->items[1].asArray()->items[2] = Value(int64_t{5});
  EXPECT_TRUE(send(row, "Save").asLogical());
  EXPECT_EQ(cellOf(rows, 1, 2).asInt(), 5);
  EXPECT_EQ(ran, (std::vector<std::string>{"save", "unlock", "leave"}));
}

// Types 4 and 5 type into a field that leaves room for their button, and
// their list or edit block stores without moving on; a browse of two lines
// per row edits a text without picture in a multi-line field.
TEST_F(XBrowseEdits, ListOrBlockBesideAFieldAndTheMultiLineField) {
  const Value rows = fiveRows();
  Value b = arrayBrowse(rows);
  TXBrowse& x = X(b);
  TXBrwColumn* amount = x.columns()[2];
  amount->cEditPicture = "999";
  amount->aEditListTxt = Value::array({Value("none"), Value("one"), Value("two")});
  amount->bEditBlock = block([](Args&) { return Value(int64_t{8}); });
  x.nColSel = 3;
  for (int64_t type : {4, 5}) {
    setType(amount, type);
    open(b, false);
    ASSERT_NE(as<TGet>(amount->oEditGet), nullptr) << type;
    RECT r;
    GetWindowRect(editor(amount), &r);
    EXPECT_EQ(r.right - r.left, amount->nWidth.asInt() - 17) << type;
    type == 4 ? amount->ShowBtnList(Value()) : amount->RunBtnAction();
    pump();
    if (type == 4) {
      ASSERT_TRUE(amount->oEditLbx.isObject());
      EXPECT_FALSE(amount->oEditGet.isObject());
      EXPECT_EQ(GetFocus(), editor(amount));
      EXPECT_EQ(as<TListBox>(amount->oEditLbx)->GetPos().asInt(), 0);
      // The list box's own keys walk to the third line.
      for (int i = 0; i < 4 && as<TListBox>(amount->oEditLbx)->GetPos().asInt() < 3; ++i) {
        xbtest::post::key(GetFocus(), VK_DOWN);
        pump();
      }
      EXPECT_EQ(as<TListBox>(amount->oEditLbx)->GetPos().asInt(), 3);
      xbtest::post::key(GetFocus(), VK_RETURN);
      pump();
    }
    EXPECT_FALSE(amount->oEditLbx.isObject());
    // The list stores line 3's number, the block its 8.
    EXPECT_EQ(cellOf(rows, 0, 2).asInt(), type == 4 ? 3 : 8) << type;
    EXPECT_EQ(x.nColSel.asInt(), 3);
  }

  x.nDataLines = 2;
  x.Refresh(Value());
  TXBrwColumn* name = x.columns()[1];
  setType(name, 1);
  x.nColSel = 2;
  open(b, false);
  ASSERT_NE(as<TMultiGet>(name->oEditGet), nullptr);
  type(L"Max", VK_RETURN);
  EXPECT_EQ(trimmed(cellOf(rows, 0, 1)), "Max");
}

// A click on another row cancels an open edit first: the field is given
// back the cell's value and posted, so the cell keeps it and bOnRowLeave
// runs for the row that was left; a footer text left empty is no footer.
TEST_F(XBrowseEdits, AClickElsewhereCancelsTheEditFirst) {
  const Value rows = fiveRows();
  Value b = nameEditing(rows);
  TXBrowse& x = X(b);
  TXBrwColumn* name = x.columns()[1];
  std::vector<int64_t> left;
  Value posted;
  name->bOnPostEdit = block([&, brw = b](Args& a) {
    posted = a[2];
    eval(as<TXBrowse>(brw)->columns()[1]->bEditValue, a[2]);
    as<TXBrowse>(brw)->lEdited = true;
    return Value();
  });
  x.bOnRowLeave = block([&](Args& a) {
    left.push_back(as<TXBrowse>(a[1])->nArrayAt.asInt());
    return Value();
  });
  open(b, false);
  ASSERT_TRUE(name->oEditGet.isObject());
  xbtest::post::text(GetFocus(), L"Zed");
  pump();
  xbtest::post::click(xbtest::windowOf(b), cell(b, 4, 1));
  pump();
  EXPECT_FALSE(name->oEditGet.isObject());
  EXPECT_FALSE(x.lEditMode.asLogical());
  EXPECT_EQ(trimmed(posted), "Ann") << "the cell's own value is posted";
  EXPECT_EQ(trimmed(cellOf(rows, 0, 1)), "Ann");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0], 1) << "the row left, before the move";
  EXPECT_EQ(x.nArrayAt.asInt(), 4);
}
