// The object inspector under Wine over a designed form, driven by keys and
// clicks: nil shows
// "Not defined"; a form's rows include cCaption, nTop and lSysMenu, and
// nTop typed as 50 moves the form; lMaxButton is chosen No from its list;
// a control's nAlign Bottom becomes Left; OnClick of oButton1 proposes
// Button1Click, which goes into the form's own source page once; a
// cancelled file choice keeps the old value; long values are not cut; the
// item editor gives four items on Ok and keeps three on Cancel; a value
// that fails on the user's data is said in a stop box; and the text and
// value functions.
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ide/ambrelide.h"
#include "ide/dbfcomp.h"
#include "ide/designer.h"
#include "ide/inspector.h"
#include "ide/mnucomp.h"
#include "ide/wndcode.h"
#include "native/loop.h"
#include "runtime/fn_number.h"
#include "runtime/functions.h"
#include "runtime/memvar.h"
#include "runtime/object.h"
#include "source/classes/bitmap.h"
#include "source/classes/button.h"
#include "source/classes/checkbox.h"
#include "source/classes/combobox.h"
#include "source/classes/form.h"
#include "source/classes/listbox.h"
#include "source/classes/objstream.h"
#include "source/classes/treeview.h"
#include "source/classes/txtedit.h"
#include "source/classes/xbrowse.h"
#include "source/classes/xbrwcolumn.h"
#include "runtime/block.h"
#include "runtime/error.h"
#include "tests/support/dialogs.h"
#include "tests/support/gui.h"
#include "tests/support/live.h"
#include "tests/support/steps.h"

using namespace xb;
namespace fs = std::filesystem;

namespace {

HWND handleOf(const Value& v) { return reinterpret_cast<HWND>(static_cast<intptr_t>(v.asInt())); }

void pump() { xbtest::pumpFor(std::chrono::milliseconds(40)); }

std::string trimmed(const Value& v) {
  std::string s = v.asString();
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// Runs `open`, which shows the items editor, while `type` edits the
// editor's field (given it and the text it shows); then Ok is clicked.
void inItemsEditor(const std::function<void()>& open, const std::function<void(HWND, const std::string&)>& type) {
  HWND dlg = nullptr;
  xbtest::driveSteps(
      {[&] { return (dlg = FindWindowA("#32770", "Items editor")) != nullptr && IsWindowVisible(dlg); },
       [&] {
         const HWND edit = GetDlgItem(dlg, 100);
         char text[256] = {};
         GetWindowTextA(edit, text, sizeof text);
         type(edit, text);
         return true;
       },
       [&] {
         const HWND ok = GetDlgItem(dlg, 110);
         RECT r{};
         GetClientRect(ok, &r);
         xbtest::post::click(ok, {r.right / 2, r.bottom / 2});
         return true;
       }},
      open, 200, [&] { PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0); });
}

class Inspector : public ::testing::Test {
protected:
  void SetUp() override {
    savedMain_ = std::exchange(native::loopState().mainWindow, nullptr);
    env_ = Value(make<TAmbrelIDE>().get());
    memvarPublic("oIDE") = env_;
  }
  void TearDown() override {
    for (Value* w : {&inspector_, &code_, &form_}) {
      if (auto* win = as<TWindow>(*w)) {
        const HWND h = handleOf(win->hWnd);
        if (IsWindow(h)) DestroyWindow(h);
      }
      *w = Value();
    }
    pump();
    memvarRelease("oIDE");
    native::loopState().mainWindow = savedMain_;
  }

  TInspector& inspector() const { return *as<TInspector>(inspector_); }
  TXBrowse& grid() const { return *as<TXBrowse>(inspector().oBrw); }
  HWND gridWnd() const { return handleOf(grid().hWnd); }
  std::vector<Value> rows() const {
    std::vector<Value> out;
    for (const Value& r : grid().aArrayData.asArray()->items) out.push_back(r.asArray()->items.at(0));
    return out;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const Value& r : rows()) out.push_back(as<TProperty>(r)->cName.asString());
    return out;
  }
  TProperty& row(const std::string& name) const {
    for (const Value& r : rows())
      if (as<TProperty>(r)->cName.asString() == name) return *as<TProperty>(r);
    ADD_FAILURE() << "no row " << name;
    return *as<TProperty>(rows().front());
  }
  static std::string shown(TProperty& r) { return invoke<&TProperty::ValueAccess>(r).asString(); }

  // A designed form with a button oButton1, shown, and its source page in
  // a code window, as the project makes them.
  void makeForm() {
    code_ = create<TWndCode>();
    env().oWndCode = code_;
    form_ = create<TDesigner>();
    auto* f = as<TDesigner>(form_);
    f->Show();
    button_ = create<TButton>(2, 2, "&Button1", form_);
    as<TWindow>(button_)->cVarName = "oButton1";
    // The got-focus block the designer gives a placed control.
    as<TWindow>(button_)->bGotFocus = block([this](Args&) {
      if (auto* i = as<TInspector>(inspector_)) i->SetObject(button_);
      return Value();
    });
    f->oEdit = as<TWndCode>(code_)->AddPage(f->cPrgName, formSource());
  }
  std::string className() const { return as<TDesigner>(form_)->cClassName.asString(); }
  std::string formSource() const {
    return "CLASS " + className() + " FROM TForm\r\n\r\n   METHOD New() CONSTRUCTOR\r\n\r\nENDCLASS\r\n\r\n" +
           "METHOD New() CLASS " + className() + "\r\n   Super:New()\r\nreturn Self";
  }
  TAmbrelIDE& env() const { return *as<TAmbrelIDE>(env_); }

  // The grid's row of this name becomes the selected one by keys, from
  // the first row.
  void select(const std::string& name) {
    ASSERT_TRUE(xbtest::focus(gridWnd()));
    xbtest::post::key(gridWnd(), VK_HOME);
    pump();
    const std::vector<std::string> all = names();
    const auto at = std::find(all.begin(), all.end(), name);
    ASSERT_NE(at, all.end()) << name;
    for (auto n = at - all.begin(); n > 0; --n) {
      xbtest::post::key(gridWnd(), VK_DOWN);
      pump();
    }
    ASSERT_EQ(as<TProperty>(rows().at(grid().nArrayAt.asInt() - 1))->cName.asString(), name);
  }
  TXBrwColumn& valueColumn() const { return *grid().columns().at(1); }
  // Enter on the selected row opens its value's editor; typed text and
  // Enter store it.
  void typeValue(const std::wstring& text) {
    xbtest::post::key(gridWnd(), VK_RETURN);
    pump();
    ASSERT_TRUE(valueColumn().oEditGet.isObject());
    xbtest::post::text(GetFocus(), text);
    pump();
    xbtest::post::key(GetFocus(), VK_RETURN);
    pump();
  }
  // Enter opens the row's list; a click on the choice stores it.
  void chooseValue(const char* label) {
    xbtest::post::key(gridWnd(), VK_RETURN);
    pump();
    auto* list = as<TListBox>(valueColumn().oEditLbx);
    ASSERT_NE(list, nullptr);
    const HWND h = handleOf(list->hWnd);
    const auto at = SendMessageA(h, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(label));
    ASSERT_GE(at, 0) << label;
    RECT r{};
    SendMessageA(h, LB_GETITEMRECT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&r));
    xbtest::post::click(h, {r.left + 5, (r.top + r.bottom) / 2});
    pump();
  }

  Value env_, inspector_, code_, form_, button_;
  HWND savedMain_ = nullptr;
};

TEST_F(Inspector, NilShowsOneRowNotDefined) {
  inspector_ = create<TInspector>();
  ASSERT_EQ(rows().size(), 1u);
  EXPECT_EQ(names()[0], "Not defined");
  EXPECT_EQ(shown(row("Not defined")), std::string(30, ' '));
  char caption[64] = {};
  GetWindowTextA(handleOf(inspector().hWnd), caption, sizeof caption);
  EXPECT_STREQ(caption, "Object Inspector");
  EXPECT_TRUE(IsWindowVisible(handleOf(inspector().hWnd)));
  // Closed from its frame it only hides.
  PostMessageA(handleOf(inspector().hWnd), WM_SYSCOMMAND, SC_CLOSE, 0);
  ASSERT_TRUE(xbtest::waitUntil([&] { return !IsWindowVisible(handleOf(inspector().hWnd)); }, "hidden"));
  EXPECT_TRUE(IsWindow(handleOf(inspector().hWnd)));
}

TEST_F(Inspector, AFormsPropertiesAreTypedAndChosenInTheGrid) {
  makeForm();
  inspector_ = create<TInspector>();
  inspector().SetForm(form_);
  const std::vector<std::string> all = names();
  for (const char* name : {"cCaption", "nTop", "lSysMenu", "lMaxButton"})
    EXPECT_NE(std::find(all.begin(), all.end(), name), all.end()) << name;
  auto* combo = as<TComboBox>(inspector().oCombo);
  EXPECT_EQ(combo->nAt.asInt(), 1);
  EXPECT_EQ(TDesigner::oInspector.asObject(), &inspector());

  select("nTop");
  typeValue(L"50");
  RECT r{};
  GetWindowRect(handleOf(as<TWindow>(form_)->hWnd), &r);
  EXPECT_EQ(r.top, 50);
  EXPECT_EQ(shown(row("nTop")), "50" + std::string(28, ' '));
  // A text that is not a number is refused with a message: the form stays.
  {
    xbtest::DialogAnswerer refused(L"Please, try again", IDOK);
    select("nTop");
    typeValue(L"abc");
    ASSERT_EQ(refused.answered().size(), 1u);
    EXPECT_EQ(refused.answered()[0].text, L"Not a valid number!");
    GetWindowRect(handleOf(as<TWindow>(form_)->hWnd), &r);
    EXPECT_EQ(r.top, 50);
  }

  select("lMaxButton");
  EXPECT_EQ(trimmed(invoke<&TProperty::ValueAccess>(row("lMaxButton"))), ".T.");
  // Its list opens with room for both choices.
  xbtest::post::key(gridWnd(), VK_RETURN);
  pump();
  if (auto* list = as<TListBox>(valueColumn().oEditLbx)) {
    const HWND h = handleOf(list->hWnd);
    RECT inside{};
    GetClientRect(h, &inside);
    EXPECT_GE(inside.bottom, 2 * SendMessageA(h, LB_GETITEMHEIGHT, 0, 0));
  } else {
    ADD_FAILURE() << "no list";
  }
  xbtest::post::key(GetFocus(), VK_ESCAPE);
  pump();
  chooseValue("No");
  EXPECT_FALSE(as<TForm>(form_)->lMaxButton.asLogical());
  EXPECT_EQ(trimmed(invoke<&TProperty::ValueAccess>(row("lMaxButton"))), ".F.");

  // Colours show by their source text, black by its name, without the
  // blanks that would not fit the column.
  as<TWindow>(form_)->nClrText = 0;
  as<TWindow>(form_)->nClrPane = static_cast<int64_t>(RGB(245, 240, 7));
  EXPECT_EQ(trimmed(invoke<&TProperty::ValueAccess>(row("nClrText"))), "CLR_BLACK");
  EXPECT_EQ(trimmed(invoke<&TProperty::ValueAccess>(row("nClrPane"))), "RGB(245,240,7)");

  // An opened value shows its text from the first character, not scrolled
  // to the blanks that pad it.
  select("cCaption");
  xbtest::post::key(gridWnd(), VK_RETURN);
  pump();
  auto* field = as<TWindow>(valueColumn().oEditGet);
  ASSERT_NE(field, nullptr);
  const LRESULT first = SendMessageA(handleOf(field->hWnd), EM_POSFROMCHAR, 0, 0);
  EXPECT_GE(static_cast<short>(LOWORD(first)), 0);
  EXPECT_LT(static_cast<short>(LOWORD(first)), 8);
  xbtest::post::key(GetFocus(), VK_ESCAPE);
  pump();

  // A caption longer than the column's 30 is shown whole.
  const std::string longCaption(45, 'x');
  select("cCaption");
  typeValue(std::wstring(longCaption.begin(), longCaption.end()));
  EXPECT_EQ(shown(row("cCaption")), longCaption);
}

// A number row stores only a number its property can hold: a form may
// lie partly off the screen, a control not outside its form; Cargo holds
// any number; every refusal says why and leaves the value.
TEST_F(Inspector, ANumberRowStoresOnlyWhatItsPropertyCanHold) {
  makeForm();
  inspector_ = create<TInspector>();
  inspector().SetForm(form_);
  struct Case {
    bool onForm;
    const char* property;
    const char* typed;
    const wchar_t* refusal;  // nullptr: stored
  };
  const Case cases[] = {
      {true, "nTop", "-30", nullptr},
      {true, "nTop", "40000", L"nTop takes a whole number from -32768 to 32767."},
      {false, "nLeft", "-1", L"nLeft takes a whole number from 0 to 32767."},
      {false, "nHeight", "12.5", L"nHeight takes a whole number from 1 to 32767."},
      {false, "nHeight", "+30", nullptr},
      {false, "nTop", "1e2", L"Not a valid number!"},
      {false, "nTop", "", L"Not a valid number!"},
      {false, "nTop", "-", L"Not a valid number!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.property) + " " + c.typed);
    const Value object = c.onForm ? form_ : button_;
    inspector().SetObject(object);
    const Value before = send(object, c.property);
    xbtest::DialogAnswerer refused(L"Please, try again", IDOK);
    invoke<&TProperty::ValueAccess>(row(c.property), Value(c.typed));
    pump();
    if (c.refusal) {
      ASSERT_EQ(refused.answered().size(), 1u);
      EXPECT_EQ(refused.answered()[0].text, c.refusal);
      EXPECT_EQ(send(object, c.property).asDouble(), before.asDouble());
    } else {
      EXPECT_TRUE(refused.answered().empty());
      EXPECT_EQ(send(object, c.property).asDouble(), fn::VAL(Value(c.typed)).asDouble());
    }
  }
  as<TWindow>(button_)->Cargo = 1;
  inspector().SetObject(button_);
  invoke<&TProperty::ValueAccess>(row("Cargo"), Value("3.75"));
  EXPECT_EQ(as<TWindow>(button_)->Cargo.asDouble(), 3.75);
}

// The grid paints even rows on one blue and odd rows on another, the
// selected one too; the object list chooses the button, whose got-focus
// block (as the designer gives it) shows it in the inspector.
TEST_F(Inspector, TheGridsRowsAndTheObjectList) {
  makeForm();
  inspector_ = create<TInspector>();
  inspector().SetForm(form_);
  pump();
  const xbtest::Capture shot = xbtest::captureClient(gridWnd());
  shot.saveArtifact("form_rows");
  const int rh = grid().rowHeight(), top = grid().headerHeight();
  // The cells are painted up to 4 pixels short of the browse's right edge;
  // the value column, stretched to that edge, leaves those to the grid's
  // background.
  const int cells = grid().brwWidth() - 4;
  const RECT first{0, top, cells, top + rh}, second{0, top + rh, cells, top + 2 * rh};
  constexpr COLORREF kOdd = 16634813, kEven = 16772320;
  EXPECT_GT(shot.count(kOdd, first), shot.width() * rh / 4);
  EXPECT_EQ(shot.count(kEven, first), 0);
  EXPECT_GT(shot.count(kEven, second), shot.width() * rh / 4);

  auto* combo = as<TComboBox>(inspector().oCombo);
  const HWND list = handleOf(combo->hWnd);
  EXPECT_EQ(SendMessageA(list, CB_GETCOUNT, 0, 0), 2);
  const HWND edit = FindWindowExA(list, nullptr, "Edit", nullptr);
  ASSERT_TRUE(xbtest::focus(edit));
  xbtest::post::key(edit, VK_DOWN);
  ASSERT_TRUE(xbtest::waitUntil([&] { return inspector().oInspected.sameAs(button_); }, "the button inspected"));
  EXPECT_EQ(GetFocus(), handleOf(as<TWindow>(button_)->hWnd));
  const std::vector<std::string> all = names();
  EXPECT_NE(std::find(all.begin(), all.end(), "nAlign"), all.end());
  EXPECT_EQ(std::find(all.begin(), all.end(), "lMaxButton"), all.end());
}

// The object list takes a typed name: the button's name, in any case, and
// Enter inspect the button (which takes the focus), the form's whole entry
// the form; a name the form does not hold selects nothing, says so and
// leaves the inspected object as it was.
TEST_F(Inspector, AnObjectIsNamedByTypingItIntoTheObjectList) {
  makeForm();
  inspector_ = create<TInspector>();
  inspector().SetForm(form_);
  pump();
  auto* combo = as<TComboBox>(inspector().oCombo);
  const HWND list = handleOf(combo->hWnd);
  const HWND edit = FindWindowExA(list, nullptr, "Edit", nullptr);
  ASSERT_NE(edit, nullptr) << "the object list has an edit part";
  // Over the entry shown, selected first as a user would.
  const auto typeName = [&](const std::wstring& name) {
    ASSERT_TRUE(xbtest::focus(edit));
    xbtest::input::key(VK_HOME);
    xbtest::input::key(VK_END, {VK_SHIFT});
    xbtest::input::text(name);
    pump();
    xbtest::input::key(VK_RETURN);
    pump();
  };
  typeName(L"obutton1");
  ASSERT_TRUE(xbtest::waitUntil([&] { return inspector().oInspected.sameAs(button_); }, "the button inspected"));
  EXPECT_EQ(GetFocus(), handleOf(as<TWindow>(button_)->hWnd));
  EXPECT_EQ(combo->nAt.asInt(), 2);

  {
    xbtest::DialogAnswerer refused(L"Object inspector", IDOK);
    typeName(L"oNothing");
    ASSERT_TRUE(xbtest::waitUntil([&] { return refused.answered().size() == 1; }, "the refusal"));
    EXPECT_EQ(refused.answered()[0].text, L"The form holds no object named \"oNothing\"");
  }
  EXPECT_TRUE(inspector().oInspected.sameAs(button_));
  EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), CB_ERR);

  const Value formEntry = combo->aItems.asArray()->items.at(0);
  typeName(std::wstring(formEntry.asString().begin(), formEntry.asString().end()));
  ASSERT_TRUE(xbtest::waitUntil([&] { return inspector().oInspected.sameAs(form_); }, "the form inspected"));
}

// The aItems row holds itself through its editing block: the rows of an
// object no longer inspected go with the garbage.
TEST_F(Inspector, RowsOfAnObjectNoLongerInspectedGo) {
  makeForm();
  const Value combo = create<TComboBox>(4, 2, block([](Args&) { return Value("a"); }), Value::array({Value("a")}), 100,
                                        60, form_);
  inspector_ = create<TInspector>();
  inspector().SetForm(form_);
  pump();
  auto once = [&] {
    inspector().SetObject(combo);
    pump();
    const std::vector<std::string> all = names();
    EXPECT_NE(std::find(all.begin(), all.end(), "aItems"), all.end());
    inspector().SetObject(form_);
    pump();
  };
  xbtest::expectGoesWithTheGarbage(once, "the combo box's rows");
}

// EditData edits the property itself: its text (padded to 50) in the
// value cell, stored trimmed by name.
TEST_F(Inspector, EditDataStoresThePropertyByName) {
  makeForm();
  send(form_, "_cCaption", "Before");
  inspector_ = create<TInspector>();
  inspector().SetForm(form_);
  select("cCaption");
  inspector().EditData();
  pump();
  const HWND field = GetFocus();
  char text[128] = {};
  GetWindowTextA(field, text, sizeof text);
  EXPECT_EQ(std::string(text), "Before" + std::string(44, ' '));
  xbtest::post::text(field, L"After");
  pump();
  xbtest::post::key(field, VK_RETURN);
  pump();
  EXPECT_EQ(send(form_, "cCaption").asString(), "After");
  // The next edit is the row's own again.
  select("cCaption");
  typeValue(L"Third");
  EXPECT_EQ(send(form_, "cCaption").asString(), "Third");
}

// Enter on each row of a form opens the row's own editor (a field, a list
// or its button) and never the browse's complaint of a missing block; Esc
// and the dialogs' Cancel store nothing.
TEST_F(Inspector, EveryRowOfAFormOpensItsEditor) {
  makeForm();
  inspector_ = create<TInspector>();
  inspector().SetForm(form_);
  xbtest::DialogAnswerer font(L"Font", IDCANCEL), colour(L"Color", IDCANCEL),
      complaint(L"Torvane: Class TXBrwColumn", IDOK);
  const std::string caption = send(form_, "cCaption").asString();
  select(names().front());
  for (size_t n = 0; n < rows().size(); ++n) {
    const int64_t type = as<TProperty>(rows().at(n))->nEditType.asInt();
    SCOPED_TRACE(names().at(n));
    xbtest::post::key(gridWnd(), VK_RETURN);
    pump();
    TXBrwColumn& col = valueColumn();
    EXPECT_EQ(col.oEditGet.isObject(), type == 1);
    EXPECT_EQ(col.oEditLbx.isObject(), type == 2);
    if (col.oEditGet.isObject() || col.oEditLbx.isObject()) {
      xbtest::post::key(GetFocus(), VK_ESCAPE);
      pump();
    }
    xbtest::post::key(gridWnd(), VK_DOWN);
    pump();
  }
  EXPECT_TRUE(complaint.answered().empty());
  EXPECT_EQ(font.answered().size(), 1u);
  EXPECT_EQ(colour.answered().size(), 2u);
  EXPECT_EQ(send(form_, "cCaption").asString(), caption);
}

TEST_F(Inspector, AControlsAlignIsChosenByItsLabel) {
  makeForm();
  auto* b = as<TButton>(button_);
  send(button_, "_nAlign", 4);
  inspector_ = create<TInspector>();
  inspector().SetForm(form_);
  inspector().SetObject(button_);
  EXPECT_EQ(as<TComboBox>(inspector().oCombo)->nAt.asInt(), 2);
  EXPECT_EQ(trimmed(invoke<&TProperty::ValueAccess>(row("nAlign"))), "Bottom");
  select("nAlign");
  chooseValue("Left");
  EXPECT_EQ(send(button_, "nAlign").asInt(), 3);
  EXPECT_EQ(trimmed(invoke<&TProperty::ValueAccess>(row("nAlign"))), "Left");
  EXPECT_EQ(GetFocus(), handleOf(b->hWnd));
}

// A colour stored in a check box's row repaints the box at once (its own
// Refresh only sets its check again): the box is left to paint again.
TEST_F(Inspector, AColourStoredRepaintsACheckBox) {
  makeForm();
  const Value box = create<TCheckBox>(4, 2, "&Check", Value(), form_);
  inspector_ = create<TInspector>();
  inspector().SetForm(form_);
  inspector().SetObject(box);
  const HWND h = handleOf(as<TWindow>(box)->hWnd);
  for (const char* name : {"nClrPane", "nClrText"}) {
    SCOPED_TRACE(name);
    pump();
    ValidateRect(h, nullptr);
    invoke<&TProperty::ValueAccess>(row(name), Value(static_cast<int64_t>(RGB(250, 60, 40))));
    EXPECT_EQ(send(box, name).asInt(), static_cast<int64_t>(RGB(250, 60, 40)));
    EXPECT_TRUE(GetUpdateRect(h, nullptr, FALSE)) << "the box is not painted again";
  }
}

// A value whose assignment fails on the user's own data is said in a stop
// box and the session goes on: a table component told to open a file that
// is no table stays closed.
TEST_F(Inspector, AValueThatFailsOnTheUsersDataIsSaidInAStopBox) {
  makeForm();
  const fs::path file = fs::temp_directory_path() / ("xb_notable_" + std::to_string(GetTickCount64()) + ".dbf");
  std::ofstream(file, std::ios::binary) << "this is no table";
  const Value table = create<TDbfComp>(40, 64, form_, true, Value(), "DataBase");
  send(table, "_cFileName", file.string());
  inspector_ = create<TInspector>();
  inspector().SetForm(form_);
  inspector().SetObject(table);
  xbtest::DialogAnswerer stop(L"Inspector", IDOK);
  select("lOpened");
  // Yes chosen in the row's list by keys.
  xbtest::post::key(gridWnd(), VK_RETURN);
  pump();
  ASSERT_TRUE(valueColumn().oEditLbx.isObject());
  const HWND list = handleOf(as<TListBox>(valueColumn().oEditLbx)->hWnd);
  xbtest::post::key(list, VK_HOME);
  pump();
  xbtest::post::key(list, VK_RETURN);
  pump();
  ASSERT_EQ(stop.answered().size(), 1u);
  EXPECT_EQ(stop.answered()[0].text.find(L"The value of lOpened was not set."), 0u);
  EXPECT_NE(stop.answered()[0].text.find(L"Corruption detected"), std::wstring::npos) << stop.answered()[0].text;
  EXPECT_FALSE(send(table, "lOpened").asLogical());
  fs::remove(file);
}

TEST_F(Inspector, OnClickProposesButton1ClickAndInsertsItIntoTheFormsPageOnce) {
  makeForm();
  inspector_ = create<TInspector>();
  inspector().SetForm(form_);
  inspector().SetObject(button_);
  // The events tab, clicked; the strip lies along the window's bottom.
  const Value strip = inspector().oTabs;
  const HWND tabsWnd = handleOf(as<TWindow>(strip)->hWnd);
  RECT client{}, tabsRect{};
  GetClientRect(handleOf(inspector().hWnd), &client);
  GetWindowRect(tabsWnd, &tabsRect);
  MapWindowPoints(nullptr, handleOf(inspector().hWnd), reinterpret_cast<POINT*>(&tabsRect), 2);
  EXPECT_NEAR(tabsRect.bottom, client.bottom, 1);
  RECT r{};
  GetClientRect(tabsWnd, &r);
  xbtest::post::click(tabsWnd, {static_cast<LONG>(send(strip, "aLeft").asArray()->items.at(1).asInt()) + 10, r.bottom / 2});
  ASSERT_TRUE(xbtest::waitUntil([&] { return names().front() == "OnClick"; }, "the event rows"));
  EXPECT_EQ(grid().columns().at(1)->cHeader.asString(), "Method");

  const Value page = as<TDesigner>(form_)->oEdit;
  // Another page is the active one: the method goes into the form's own.
  const Value other = as<TWndCode>(code_)->AddPage("main.prg", "function Main()\r\nreturn nil");
  for (int i = 0; i < 2; ++i) {
    select("OnClick");
    xbtest::post::key(gridWnd(), VK_RETURN);
    pump();
    EXPECT_EQ(send(button_, "OnClick").asString(), "Button1Click");
    EXPECT_EQ(trimmed(invoke<&TProperty::ValueAccess>(row("OnClick"))), "Button1Click");
  }
  std::vector<std::string> lines;
  const Value all = invoke<&TTxtEdit::aLinesAccess>(*as<TTxtEdit>(page));
  for (const Value& v : all.asArray()->items) lines.push_back(v.asString());
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "   METHOD Button1Click( Sender )"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "METHOD Button1Click( Sender ) CLASS " + className()), 1);
  EXPECT_EQ(invoke<&TTxtEdit::aLinesAccess>(*as<TTxtEdit>(other)).asArray()->items.size(), 2u);
  EXPECT_TRUE(send(code_, "oActiveEdit").sameAs(page));
  // The keyboard is in the method's body, not back in the grid.
  EXPECT_EQ(GetFocus(), handleOf(as<TTxtEdit>(page)->hWnd));
}

// EditMethod works on the inspected form's own page: "Frm" and the event,
// and nothing at all for a form without a page.
TEST_F(Inspector, EditMethodStoresFrmAndTheEventInTheFormsOwnPage) {
  makeForm();
  inspector_ = create<TInspector>();
  inspector().SetForm(form_);
  inspector().ShowEvents();
  select("OnMove");
  inspector().EditMethod();
  EXPECT_EQ(send(form_, "OnMove").asString(), "FrmMove");
  const std::string text = as<TTxtEdit>(as<TDesigner>(form_)->oEdit)->GetText().asString();
  EXPECT_NE(text.find("   METHOD FrmMove()\r\n"), std::string::npos);
  EXPECT_NE(text.find("METHOD FrmMove() CLASS " + className()), std::string::npos);

  as<TDesigner>(form_)->oEdit = Value();
  select("OnPaint");
  inspector().EditMethod();
  EXPECT_TRUE(send(form_, "OnPaint").isNil());
}

// A control renamed in the grid is renamed in its form's source and in
// the object list; a name another object of the form has is refused with
// a message and changes nothing.
TEST_F(Inspector, ARenamedControlRenamesItsDataLine) {
  makeForm();
  auto* code = as<TWndCode>(code_);
  code->setActiveEdit(as<TDesigner>(form_)->oEdit);
  code->AddData("oButton1");
  inspector_ = create<TInspector>();
  inspector().SetForm(form_);
  inspector().SetObject(button_);
  const auto page = [&] { return as<TTxtEdit>(as<TDesigner>(form_)->oEdit)->GetText().asString(); };
  select("cVarName");
  typeValue(L"oBtnCancel");
  EXPECT_EQ(as<TWindow>(button_)->cVarName.asString(), "oBtnCancel");
  EXPECT_NE(page().find("   DATA   oBtnCancel\r\n"), std::string::npos) << page();
  EXPECT_EQ(page().find("oButton1"), std::string::npos) << page();
  std::vector<std::string> entries;
  for (const Value& e : inspector().aInspect.asArray()->items) entries.push_back(e.asString());
  EXPECT_EQ(entries.at(1), "oBtnCancel AS TBUTTON");
  EXPECT_EQ(trimmed(invoke<&TProperty::ValueAccess>(row("cVarName"))), "oBtnCancel");

  const std::string formName = as<TWindow>(form_)->cVarName.asString();
  xbtest::DialogAnswerer taken(L"Alert", IDOK);
  invoke<&TProperty::ValueAccess>(row("cVarName"), Value(formName));
  ASSERT_EQ(taken.answered().size(), 1u);
  EXPECT_EQ(taken.answered()[0].text, std::wstring(formName.begin(), formName.end()) + L" names another object of the form");
  EXPECT_EQ(as<TWindow>(button_)->cVarName.asString(), "oBtnCancel");
  EXPECT_NE(page().find("   DATA   oBtnCancel\r\n"), std::string::npos) << page();
}

// A row's blocks evaluated without their row raise an argument error and
// touch nothing.
TEST_F(Inspector, ARowBlockWithoutItsRowRaisesAnArgumentError) {
  makeForm();
  std::vector<Value> caught;
  const Value old = setErrorBlock(block([&caught](Args& e) {
    caught.push_back(e[1]);
    return Value();
  }));
  size_t blocks = 0;
  for (const Value& rows : {fn::GETPROPERTIES(button_), fn::GETEVENTS(button_)})
    for (const Value& r : rows.asArray()->items)
      for (const Value* b : {&as<TProperty>(r)->bOnRead, &as<TProperty>(r)->bOnWrite})
        if (b->isBlock()) {
          ++blocks;
          eval(*b, Value(), Value("x"));
        }
  setErrorBlock(old);
  ASSERT_GT(blocks, 20u);
  ASSERT_EQ(caught.size(), blocks);
  for (const Value& e : caught) EXPECT_EQ(send(e, "GenCode").asInt(), EG_ARG);
  EXPECT_EQ(as<TWindow>(button_)->cVarName.asString(), "oButton1");
}

TEST_F(Inspector, ACancelledFileChoiceKeepsTheBitmapFile) {
  makeForm();
  const Value bitmap = create<TBitmap>(1, 1, 40, 40, Value(), "old.bmp", Value(), form_);
  as<TWindow>(bitmap)->cVarName = "oBitmap1";
  inspector_ = create<TInspector>();
  inspector().SetForm(form_);
  inspector().SetObject(bitmap);
  ASSERT_EQ(trimmed(invoke<&TProperty::ValueAccess>(row("cBmpFile"))), "old.bmp");
  xbtest::DialogAnswerer cancel(L"Select a BMP", IDCANCEL);
  select("cBmpFile");
  xbtest::post::key(gridWnd(), VK_RETURN);
  ASSERT_TRUE(xbtest::waitUntil([&] { return !cancel.answered().empty(); }, "the file dialog"));
  pump();
  EXPECT_EQ(send(bitmap, "cBmpFile").asString(), "old.bmp");
}

TEST_F(Inspector, TheItemEditorGivesTheTypedItemsOnOkAndKeepsThemOnCancel) {
  const Value three = Value::array({Value("one"), Value("two"), Value("three")});
  {
    xbtest::DialogAnswerer cancel(L"Items editor", IDCANCEL);
    const Value kept = fn::EDITITEMS(three);
    EXPECT_TRUE(kept.sameAs(three));
    EXPECT_EQ(cancel.answered().size(), 1u);
  }
  Value result;
  inItemsEditor([&] { result = fn::EDITITEMS(three); },
                [](HWND edit, const std::string& text) {
                  EXPECT_EQ(text, "one\r\ntwo\r\nthree");
                  SetFocus(edit);
                  SendMessageA(edit, EM_SETSEL, 0x7FFF, 0x7FFF);
                  xbtest::post::text(edit, L"\rfour");
                });
  ASSERT_TRUE(result.isArray());
  std::vector<std::string> items;
  for (const Value& v : result.asArray()->items) items.push_back(v.asString());
  EXPECT_EQ(items, (std::vector<std::string>{"one", "two", "three", "four"}));

  // A line longer than the memo functions' 79 columns stays one item, and
  // a blank line between two is an empty item.
  const std::string longLine(120, 'w');
  inItemsEditor([&] { result = fn::EDITITEMS(three); },
                [&](HWND edit, const std::string&) { SetWindowTextA(edit, (longLine + "  \r\n\r\nlast\r\n").c_str()); });
  items.clear();
  for (const Value& v : result.asArray()->items) items.push_back(v.asString());
  EXPECT_EQ(items, (std::vector<std::string>{longLine, "", "last"}));
}

// The aItems row of a tree view and of the menu component: the editor
// shows the items (a tree's by their prompts), and what is typed there on
// Ok becomes the object's items.
TEST_F(Inspector, EditedItemsReachATreeViewAndTheMenuComponent) {
  makeForm();
  const Value tree = create<TTreeView>(4, 2, form_, Value(), Value(), true, false, 120, 80);
  for (const char* item : {"One", "Two", "Three"}) as<TTreeView>(tree)->Add(item, Value(), Value());
  const Value menu = create<TMnuComp>(40, 64, form_, true, Value(), "Menu");
  inspector_ = create<TInspector>();
  inspector().SetForm(form_);
  struct Case {
    Value object;
    std::string shown;
  };
  for (const Case& c : {Case{tree, "One\r\nTwo\r\nThree"}, Case{menu, "&One\r\n&Two\r\nT&hree"}}) {
    SCOPED_TRACE(c.object.asObject()->className());
    inspector().SetObject(c.object);
    pump();
    std::string shown;
    inItemsEditor([&] { eval(row("aItems").bEdit); },
                  [&](HWND edit, const std::string& text) {
                    shown = text;
                    SetWindowTextA(edit, "Alpha\r\nBeta");
                  });
    EXPECT_EQ(shown, c.shown);
    std::vector<std::string> items;
    const Value now = objstream::designValue(c.object, "aItems");
    for (const Value& v : now.asArray()->items) items.push_back(v.asString());
    EXPECT_EQ(items, (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(trimmed(invoke<&TProperty::ValueAccess>(row("aItems"))), "Array(2)");
  }
  EXPECT_EQ(as<TTreeView>(tree)->aItems.asArray()->items.size(), 2u) << "the tree's old items stayed";
}

TEST(InspectorFunctions, TextToArrayAndValToStr) {
  struct Lines {
    std::string text;
    std::vector<std::string> lines;
  };
  const std::vector<Lines> cases = {
      {"one\r\ntwo  \r\nthree", {"one", "two", "three"}},
      {"", {}},
      {std::string(85, 'a'), {std::string(79, 'a'), std::string(6, 'a')}},
  };
  for (const Lines& c : cases) {
    std::vector<std::string> got;
    const Value lines = fn::TEXTTOARRAY(c.text);
    for (const Value& v : lines.asArray()->items) got.push_back(v.asString());
    EXPECT_EQ(got, c.lines) << c.text;
  }
  struct Shown {
    Value value;
    std::string text;
  };
  const std::vector<Shown> values = {
      {Value("abc"), "abc"},          {Value(true), "True"},       {Value(false), "False"},
      {Value::array(size_t{0}), "{...}"}, {Value(), "nil"},
      {Value(make<TProperty>().get()), "TPROPERTY"},
  };
  for (const Shown& s : values) EXPECT_EQ(fn::VALTOSTR(s.value).asString(), s.text);
  EXPECT_EQ(fn::VALTOSTR(Value(12)).asString(), fn::STR(Value(12)).asString());
}

}  // namespace
