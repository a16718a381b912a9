// The expression builder under Wine, over a table of three fields open in
// a temporary folder: the dialog from the library's own template, the work
// areas and the fields of the chosen one, an expression built by clicks on
// fields and operator buttons, checked as correct or invalid, undone, and
// taken back when the dialog ends; the function list reached from its
// button; an expression longer than the field kept whole; Cancel giving
// back the text passed in.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "native/loop.h"
#include "runtime/functions.h"
#include "runtime/memvar.h"
#include "runtime/object.h"
#include "runtime/value.h"
#include "tests/support/gui.h"
#include "tests/support/live.h"
#include "tests/support/steps.h"

using namespace xb;
namespace fs = std::filesystem;

namespace {

// The template's item ids.
constexpr int kExpression = 110, kAreas = 120, kFields = 130, kVariables = 140, kEquals = 150, kAnd = 170, kPlus = 180,
              kDate = 310, kUndo = 345, kCheck = 350, kFunctionList = 250, kSelect = 102;

std::string padded(std::string s) {
  if (s.size() < 100) s.resize(100, ' ');
  return s;
}

// The dialog of this thread that holds a control of that id.
HWND dialogWith(int id) {
  struct Search {
    int id;
    HWND found = nullptr;
  } s{id};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND h, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        if (!GetDlgItem(h, s->id)) return TRUE;
        s->found = h;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&s));
  return s.found;
}
HWND builder() { return dialogWith(kUndo); }
HWND functionList() { return dialogWith(kSelect); }

std::string windowText(HWND h) {
  char text[512] = {};
  GetWindowTextA(h, text, sizeof text);
  return text;
}
std::string expression() { return windowText(GetDlgItem(builder(), kExpression)); }

std::string listLine(HWND list, int index) {
  char text[256] = {};
  SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return text;
}
int listCount(HWND list) { return static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0)); }

POINT itemCentre(HWND list, int index) {
  RECT r{};
  SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void press(HWND dlg, int id) {
  HWND button = GetDlgItem(dlg, id);
  RECT r{};
  GetClientRect(button, &r);
  xbtest::input::click(button, {r.right / 2, r.bottom / 2});
}

// A click on an operator button, waiting until the field shows `expected`.
void pressFor(int id, const std::string& expected) {
  press(builder(), id);
  XB_WAIT_UNTIL(expression() == padded(expected));
}

// The alias chosen by a click, then a field appended by a double click.
void chooseAlias(int index) {
  HWND areas = GetDlgItem(builder(), kAreas);
  xbtest::input::click(areas, itemCentre(areas, index));
  XB_WAIT_UNTIL(listCount(GetDlgItem(builder(), kFields)) > 0);
}
void appendField(int index, const std::string& expected) {
  HWND fields = GetDlgItem(builder(), kFields);
  xbtest::input::doubleClick(fields, itemCentre(fields, index));
  XB_WAIT_UNTIL(expression() == padded(expected));
}

// CGETEXPRESSION with these arguments while the steps play; its answer.
Value runBuilder(std::vector<Value> arguments, std::vector<std::function<void()>> steps) {
  Value result;
  // The dialog shows itself once its loop is idle: the first ticks leave it
  // be (a step that waits pumps messages in the loop's place).
  steps.insert(steps.begin(), {[] {}, [] {},
                               [] {
                                 ASSERT_TRUE(builder());
                                 EXPECT_TRUE(IsWindowVisible(builder()));
                               }});
  xbtest::playSteps(std::move(steps), [&] {
    result = arguments.empty() ? call("CGETEXPRESSION") : call("CGETEXPRESSION", arguments[0], arguments[1]);
  });
  return result;
}

// Table PEOPLE (NAME C 10, AGE N 3, BORN D) open in area 1; area 2, empty,
// is the current one. No main window: the dialogs take none as parent.
class ExpressionBuilder : public ::testing::Test {
protected:
  void SetUp() override {
    savedMain = std::exchange(native::loopState().mainWindow, nullptr);
    dir = (fs::temp_directory_path() / ("xbexpr" + std::to_string(GetCurrentProcessId()))).string() + "\\";
    fs::create_directories(dir);
    const Value st = Value::array(
        {Value::array({"NAME", "C", 10, 0}), Value::array({"AGE", "N", 3, 0}), Value::array({"BORN", "D", 8, 0})});
    ASSERT_TRUE(call("DBCREATE", dir + "people", st).asLogical());
    call("DBUSEAREA", true, Value(), dir + "people", "PEOPLE", true);
    call("DBSELECTAREA", 2);
  }
  void TearDown() override {
    call("DBCLOSEALL");
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    native::loopState().mainWindow = savedMain;
  }
  std::string dir;
  HWND savedMain = nullptr;
};

}  // namespace

TEST_F(ExpressionBuilder, TemplateOfTheLibrary) {
  struct Item {
    int id;
    const char* text;
    RECT units;  // left, top, width, height
  };
  const Item items[] = {{kExpression, "", {3, 10, 240, 12}},
                        {kAreas, "", {4, 38, 45, 75}},
                        {kFields, "", {52, 38, 56, 75}},
                        {kVariables, "", {111, 38, 54, 75}},
                        {kEquals, "=", {169, 29, 16, 13}},
                        {kAnd, "AND", {204, 29, 21, 13}},
                        {300, "/", {227, 72, 16, 13}},
                        {kDate, "&Date", {169, 86, 34, 12}},
                        {340, "&Object", {204, 99, 39, 12}},
                        {kUndo, "&UnDo", {49, 114, 30, 13}},
                        {kCheck, "C&heck", {87, 114, 30, 13}},
                        {IDOK, "&Ok", {126, 114, 30, 13}},
                        {IDCANCEL, "&Cancel", {165, 114, 31, 13}}};
  const Value result =
      runBuilder({}, {[&] {
                   HWND dlg = builder();
                   EXPECT_EQ(windowText(dlg), "Expression builder");
                   for (const Item& item : items) {
                     HWND h = GetDlgItem(dlg, item.id);
                     ASSERT_TRUE(h) << item.id;
                     if (*item.text) {
                       EXPECT_EQ(windowText(h), item.text);
                     }
                     // The position and the size in units, as the
                     // dialog manager maps each.
                     RECT at{item.units.left, item.units.top, 0, 0}, size{0, 0, item.units.right, item.units.bottom};
                     MapDialogRect(dlg, &at);
                     MapDialogRect(dlg, &size);
                     RECT got{};
                     GetWindowRect(h, &got);
                     MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&got), 2);
                     EXPECT_EQ(got.left, at.left) << item.id;
                     EXPECT_EQ(got.top, at.top) << item.id;
                     EXPECT_EQ(got.right - got.left, size.right) << item.id;
                     // List boxes show whole lines: no taller than given.
                     if (item.units.bottom == 75) {
                       EXPECT_LE(got.bottom - got.top, size.bottom) << item.id;
                     } else {
                       EXPECT_EQ(got.bottom - got.top, size.bottom) << item.id;
                     }
                   }
                   // 246 x 129 units in Arial 8.
                   RECT client{}, units{0, 0, 246, 129};
                   GetClientRect(dlg, &client);
                   MapDialogRect(dlg, &units);
                   EXPECT_EQ(client.right, units.right);
                   EXPECT_EQ(client.bottom, units.bottom);
                   LOGFONTA font{};
                   GetObjectA(reinterpret_cast<HFONT>(SendMessageA(dlg, WM_GETFONT, 0, 0)), sizeof font, &font);
                   EXPECT_STREQ(font.lfFaceName, "Arial");
                   // Centred on the screen.
                   RECT r{};
                   GetWindowRect(dlg, &r);
                   EXPECT_NEAR((r.left + r.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
                   EXPECT_NEAR((r.top + r.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
                   EXPECT_EQ(expression(), padded(""));
                   xbtest::captureClient(dlg).saveArtifact("expbuilder");
                   press(dlg, IDCANCEL);
                 }});
  EXPECT_EQ(result.asString(), padded("")) << "Cancel gives back the default";
}

TEST_F(ExpressionBuilder, BuiltByClicksCheckedUndoneAndTakenBack) {
  xbtest::DialogAnswerer correct(L"Information", IDOK), invalid(L"Alert", IDOK);
  const int64_t objects = xbtest::liveObjects();
  const Value result =
      runBuilder({"", "Index key"}, {[] {
                                       HWND dlg = builder();
                                       EXPECT_EQ(windowText(dlg), "Index key");
                                       HWND areas = GetDlgItem(dlg, kAreas);
                                       ASSERT_EQ(listCount(areas), 1);
                                       EXPECT_EQ(listLine(areas, 0), "PEOPLE");
                                       EXPECT_EQ(listCount(GetDlgItem(dlg, kFields)), 0) << "no alias chosen yet";
                                       chooseAlias(0);
                                     },
                                     [&] {
                                       HWND fields = GetDlgItem(builder(), kFields);
                                       ASSERT_EQ(listCount(fields), 3);
                                       const std::vector<std::string> names{"NAME\tC", "AGE\tN", "BORN\tD"};
                                       for (int i = 0; i < 3; ++i)
                                         EXPECT_EQ(listLine(fields, i).substr(0, names[i].size()), names[i]);
                                       EXPECT_EQ(call("SELECT").asInt(), 2) << "the current work area stays";
                                       appendField(1, " PEOPLE->AGE");
                                       pressFor(kPlus, " PEOPLE->AGE + ");
                                       appendField(1, " PEOPLE->AGE + PEOPLE->AGE");
                                     },
                                     [&] {
                                       xbtest::captureClient(builder()).saveArtifact("expbuilder_built");
                                       press(builder(), kCheck);
                                       XB_WAIT_UNTIL(correct.answered().size() == 1);
                                       EXPECT_EQ(correct.answered()[0].text, L"Correct expression");
                                       pressFor(kEquals, " PEOPLE->AGE + PEOPLE->AGE = ");
                                       press(builder(), kCheck);
                                       XB_WAIT_UNTIL(invalid.answered().size() == 1);
                                       EXPECT_EQ(invalid.answered()[0].text, L"Invalid expression");
                                       pressFor(kUndo, " PEOPLE->AGE + PEOPLE->AGE");
                                       press(builder(), IDOK);
                                     }});
  EXPECT_EQ(result.asString(), "PEOPLE->AGE + PEOPLE->AGE");
  EXPECT_EQ(correct.answered().size(), 1u);
  EXPECT_EQ(HBObject::liveCount(), objects) << "the dialog and its controls are gone";
}

TEST_F(ExpressionBuilder, CheckSeesTheFieldsOfTheCurrentArea) {
  call("DBSELECTAREA", "PEOPLE");
  xbtest::DialogAnswerer correct(L"Information", IDOK), invalid(L"Alert", IDOK);
  runBuilder({"NAME = 'X'", Value()}, {[&] {
               press(builder(), kCheck);
               XB_WAIT_UNTIL(correct.answered().size() == 1);
               EXPECT_EQ(correct.answered()[0].text, L"Correct expression");
               pressFor(kUndo, "");
               pressFor(kUndo, "");  // the list is empty: only a tone
               pressFor(kEquals, " = ");
               press(builder(), kCheck);
               XB_WAIT_UNTIL(invalid.answered().size() == 1);
               EXPECT_EQ(invalid.answered()[0].text, L"Invalid expression");
               press(builder(), IDCANCEL);
             }});
}

TEST_F(ExpressionBuilder, EachAppendDropsTheTrailingBlanks) {
  const Value result = runBuilder({}, {[] {
                                    pressFor(kEquals, " = ");
                                    pressFor(kAnd, " = .and. ");
                                    press(builder(), IDOK);
                                  }});
  EXPECT_EQ(result.asString(), "= .and.");
}

TEST_F(ExpressionBuilder, CancelGivesBackTheTextUntrimmed) {
  const Value result = runBuilder({"  AGE > 3  ", Value()}, {[] {
                                    EXPECT_EQ(expression(), padded("  AGE > 3  "));
                                    pressFor(kAnd, "  AGE > 3 .and. ");
                                    press(builder(), IDCANCEL);
                                  }});
  EXPECT_EQ(result.asString(), "  AGE > 3  ");
}

// An index key may be longer than the field's 100 characters: the builder
// shows, checks, extends and answers it whole.
TEST_F(ExpressionBuilder, LongerThanTheFieldKeptWhole) {
  std::string key = "PEOPLE->NAME";
  while (key.size() <= 110) key += " + PEOPLE->NAME";
  xbtest::DialogAnswerer correct(L"Information", IDOK);
  const Value result = runBuilder({key, Value()}, {[&] {
                                    EXPECT_EQ(expression(), key);
                                    press(builder(), kCheck);
                                    XB_WAIT_UNTIL(correct.answered().size() == 1);
                                    EXPECT_EQ(correct.answered()[0].text, L"Correct expression");
                                    pressFor(kPlus, key + " + ");
                                    chooseAlias(0);
                                    appendField(0, key + " + PEOPLE->NAME");
                                    press(builder(), IDOK);
                                  }});
  EXPECT_EQ(result.asString(), key + " + PEOPLE->NAME");
}

// The function list runs its own modal loop, which shows the dialog once
// it is idle: the steps after the click play inside it, the first leaves
// it be. The clicks are posted, so each is handled before the next step's
// tick (a timer comes after posted messages).
TEST_F(ExpressionBuilder, FunctionButtonsShowTheFunctionList) {
  HWND list = nullptr;
  runBuilder({}, {[] {
                    xbtest::post::click(GetDlgItem(builder(), kDate), {4, 4});
                  },
                  [] {},
                  [&] {
                    list = functionList();
                    ASSERT_TRUE(list);
                    EXPECT_TRUE(IsWindowVisible(list));
                    EXPECT_EQ(windowText(list), "Expression Builder");
                    EXPECT_EQ(windowText(GetDlgItem(list, 240)), "Type of expression");
                    EXPECT_EQ(listCount(GetDlgItem(list, kFunctionList)), 0);
                    xbtest::post::click(GetDlgItem(list, kSelect), {4, 4});
                  },
                  [&] {
                    EXPECT_EQ(functionList(), list) << "Select does nothing";
                    xbtest::post::click(GetDlgItem(list, IDCANCEL), {4, 4});
                  },
                  [&] {
                    XB_WAIT_UNTIL(!IsWindow(list));
                    ASSERT_TRUE(builder());
                    press(builder(), IDCANCEL);
                  }});
}

// What the user types into the field is the expression OK takes back.
TEST_F(ExpressionBuilder, TypedTextTakenBack) {
  const Value result = runBuilder({}, {[] {
                                    ASSERT_TRUE(xbtest::focus(GetDlgItem(builder(), kExpression)));
                                    xbtest::input::text(L"AGE > 1");
                                    XB_WAIT_UNTIL(expression() == padded("AGE > 1"));
                                    pressFor(kAnd, "AGE > 1 .and. ");
                                    press(builder(), IDOK);
                                  }});
  EXPECT_EQ(result.asString(), "AGE > 1 .and.");
}

// Check compiles the expression as the index and filter code will: a macro
// in it is expanded from the memvar's text as it is when checked, and a
// name that is no variable makes it invalid.
TEST_F(ExpressionBuilder, CheckExpandsTheMacrosOfTheExpression) {
  call("DBSELECTAREA", "PEOPLE");
  PrivateScope scope;
  Value& field = memvarPrivate("cXbField") = "AGE";
  xbtest::DialogAnswerer correct(L"Information", IDOK), invalid(L"Alert", IDOK);
  runBuilder({"&cXbField. + 1", Value()}, {[&] {
               press(builder(), kCheck);
               XB_WAIT_UNTIL(correct.answered().size() == 1);
               field = "NOFIELD";  // the same text means another expression now
               press(builder(), kCheck);
               XB_WAIT_UNTIL(invalid.answered().size() == 1);
               field = Value(3);  // a memvar that holds no text
               press(builder(), kCheck);
               XB_WAIT_UNTIL(invalid.answered().size() == 2);
               field = "NAME";  // a text: NAME + 1 is no valid expression
               press(builder(), kCheck);
               XB_WAIT_UNTIL(invalid.answered().size() == 3);
               field = "AGE";
               press(builder(), kCheck);
               XB_WAIT_UNTIL(correct.answered().size() == 2);
               press(builder(), IDOK);
             }});
  EXPECT_EQ(correct.answered().size(), 2u);
  EXPECT_EQ(invalid.answered().size(), 3u);
}
