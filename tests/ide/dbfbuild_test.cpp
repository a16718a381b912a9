// The table builder under Wine: the dialog "Dbf Builder" driven with keys
// and clicks as a user drives it (fields typed and added, a row edited and
// replaced, types chosen from the list, messages answered), the tables it
// creates read back by an independent DBF reader (python3-dbfread, run as
// a program), the recent-tables list it records them in, and a table
// created again over an existing one: its records kept, or on a failed
// copy the old files left as they were.
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ide/dbfbuild.h"
#include "ide/dbfrebuild.h"
#include "runtime/error.h"
#include "runtime/functions.h"
#include "runtime/object.h"
#include "runtime/rdd/table.h"
#include "runtime/set.h"
#include "tests/ide/recentmenu.h"
#include "tests/support/capture.h"
#include "tests/support/dialogs.h"
#include "tests/support/fixtures.h"
#include "tests/support/gui.h"
#include "tests/support/hostcmd.h"
#include "tests/support/live.h"
#include "tests/support/steps.h"

using namespace xb;
namespace fs = std::filesystem;

namespace {

constexpr int kName = 110, kType = 120, kLen = 130, kDec = 140, kAdd = 150, kExit = 160, kList = 170, kEdit = 180,
              kDelete = 190, kTable = 210, kCreate = 220, kDriver = 230;

HWND builder() {
  HWND h = FindWindowA("#32770", "Dbf Builder");
  return h && IsWindowVisible(h) ? h : nullptr;
}
HWND item(int id) { return GetDlgItem(builder(), id); }

std::string textOf(HWND h) {
  char text[512] = {};
  GetWindowTextA(h, text, sizeof text);
  return text;
}
std::string trimmed(std::string s) {
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

void click(int id) {
  RECT r{};
  GetClientRect(item(id), &r);
  xbtest::post::click(item(id), {r.right / 2, r.bottom / 2});
}

// The field takes the focus from the keyboard, as Tab gives it (a numeric
// field then takes the number typed in place of its value), and a text is
// typed over from its start.
void typeInto(int id, const std::wstring& text, bool fromStart = true) {
  PostMessageA(builder(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item(id)), TRUE);
  xbtest::pumpFor(std::chrono::milliseconds(30));
  if (fromStart) xbtest::post::key(item(id), VK_HOME);
  xbtest::post::text(item(id), text);
}

std::vector<std::string> rows() {
  std::vector<std::string> out;
  const int n = static_cast<int>(SendMessageA(item(kList), LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[512] = {};
    SendMessageA(item(kList), LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    out.push_back(text);
  }
  return out;
}

// A row as {name, type, length, decimals} through FLDINFO, as text.
std::string fieldOf(const std::string& row) {
  const Value info = fn::FLDINFO(row);
  const std::vector<Value>& f = info.asArray()->items;
  return f[0].asString() + " " + f[1].asString() + " " + std::to_string(f[2].asInt()) + " " +
         std::to_string(f[3].asInt());
}
std::vector<std::string> fieldRows() {
  std::vector<std::string> out;
  for (const std::string& r : rows()) out.push_back(fieldOf(r));
  return out;
}

using Step = std::function<bool()>;

// Steps run from a thread timer while the dialog's loop runs; a step that
// answers false is tried again at the next tick. The dialog is cancelled
// when the steps do not finish in time.
void drive(std::vector<std::function<bool()>> steps, const std::function<void()>& loop) {
  xbtest::driveSteps(std::move(steps), loop, 600, [] {
    if (HWND d = builder()) PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
}

// Acts once the dialog is up and no message box is.
Step act(std::function<void()> f) {
  return [f = std::move(f)] {
    if (!builder() || FindWindowA("#32770", nullptr) != builder()) return false;
    f();
    return true;
  };
}
Step pause() {
  return [n = 0]() mutable { return ++n > 3; };
}

// The steps that add one field as a user does: name, type, length and
// decimals typed, then "&Add".
std::vector<Step> addField(const std::wstring& name, wchar_t type, const std::wstring& len, const std::wstring& dec) {
  std::wstring padded = name;
  padded.resize(10, L' ');
  return {act([=] { typeInto(kName, padded); }),       pause(),
          act([=] { xbtest::post::text(item(kType), std::wstring(1, type)); }), pause(),
          act([=] { typeInto(kLen, len, false); }),           pause(),
          act([=] { typeInto(kDec, dec, false); }),           pause(),
          act([] { click(kAdd); }),                    pause()};
}
std::vector<Step> createTable(const std::wstring& name) {
  std::wstring padded = name;
  padded.resize(12, L' ');
  return {act([=] { typeInto(kTable, padded); }), pause(), act([] { click(kCreate); }), pause()};
}
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
Step exitDialog() {
  return act([] { click(kExit); });
}

class DbfBuilder : public ::testing::Test {
protected:
  void run(std::vector<Step> steps) {
    drive(std::move(steps), [this] { fn::DBFNEW(menu.mru); });
  }
  std::vector<std::string> recent() { return menu.prompts(); }
  std::vector<std::string> filesHere() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // The table read by python3-dbfread: a line "F name type length
  // decimals" per field, then "R" or "D" (deleted) and the values, tab
  // separated, per record.
  std::string independentRead(const std::string& table) {
    const char* script = R"PY(
import sys
from dbfread import DBF
t = DBF(sys.argv[1], encoding='latin-1')
out = []
for f in t.fields:
    out.append('F %s %s %d %d' % (f.name, f.type, f.length, f.decimal_count))
def show(v):
    if v is None: return ''
    if hasattr(v, 'year'): return '%04d%02d%02d' % (v.year, v.month, v.day)
    if isinstance(v, bool): return 'T' if v else 'F'
    return str(v).rstrip()
for kind, recs in (('R', t.records), ('D', t.deleted)):
    for r in recs:
        out.append(kind + '\t' + '\t'.join(show(v) for v in r.values()))
sys.stdout.write('\n'.join(out) + '\n')
)PY";
    int status = -1;
    const std::string out = xbtest::hostPython(script, {unixFolder + "/" + table}, &status);
    EXPECT_EQ(status, 0) << "is python3-dbfread installed?";
    return out;
  }

  // A table made by the runtime with records.
  void makeTable(const std::string& name, const std::vector<std::vector<Value>>& structure,
                 const std::vector<std::vector<Value>>& records) {
    std::vector<Value> specs;
    for (const auto& f : structure) specs.push_back(Value::array(f));
    ASSERT_TRUE(call("DBCREATE", name, Value::array(specs)).asLogical());
    call("DBUSEAREA", true, Value(), name, "MADE", false);
    for (const auto& r : records) {
      call("DBAPPEND");
      for (size_t i = 0; i < r.size(); ++i) call("FIELDPUT", static_cast<int64_t>(i + 1), r[i]);
    }
    call("DBCLOSEAREA");
  }

  // Under Z:, so that the host's reader finds the same files.
  xbtest::ScratchFolder scratch{"Z:\\tmp", "xb_dbfbuild"};
  const fs::path folder = scratch.path();
  const std::string unixFolder = "/tmp/" + folder.filename().string();
  const std::string ini = (folder / "ambrel.ini").string();
  xbtest::RecentTablesMenu menu{ini};
  // Leaving with fields listed that no table was made of asks first; the
  // tests that do not look at the question leave.
  std::optional<xbtest::DialogAnswerer> leave{std::in_place, L"Fields not created", IDYES};
};

}  // namespace

// Choosing a type puts that type's length into the length field; the
// dialog leaves no object behind.
TEST_F(DbfBuilder, ChoosingATypeSetsItsLength) {
  const int64_t objects = xbtest::liveObjects();
  const std::vector<std::pair<wchar_t, std::string>> cases = {{L'L', "1"}, {L'D', "8"}, {L'M', "10"}, {L'N', "10"},
                                                              {L'C', "10"}};
  std::vector<std::string> shown;
  std::vector<Step> steps;
  for (const auto& [type, len] : cases) {
    steps.push_back(act([type = type] { xbtest::post::text(item(kType), std::wstring(1, type)); }));
    steps.push_back(pause());
    steps.push_back(act([&] { shown.push_back(trimmed(textOf(item(kLen)))); }));
  }
  // Numeric with decimals, then a date: the decimals go with the numeric.
  std::string decimals;
  steps.push_back(act([] { xbtest::post::text(item(kType), L"N"); }));
  steps.push_back(pause());
  steps.push_back(act([] { typeInto(kDec, L"2", false); }));
  steps.push_back(pause());
  steps.push_back(act([] { xbtest::post::text(item(kType), L"D"); }));
  steps.push_back(pause());
  steps.push_back(act([&] { decimals = trimmed(textOf(item(kDec))); }));
  // The length takes four digits.
  std::string typedLength;
  steps.push_back(act([] { typeInto(kLen, L"12345"); }));
  steps.push_back(pause());
  steps.push_back(act([&] { typedLength = trimmed(textOf(item(kLen))); }));
  run(steps + std::vector<Step>{exitDialog()});
  std::vector<std::string> expected;
  for (const auto& c : cases) expected.push_back(c.second);
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(decimals, "0");
  EXPECT_EQ(typedLength, "1234");
  xbtest::pumpFor(std::chrono::milliseconds(0));
  EXPECT_EQ(HBObject::liveCount(), objects);
}

// NAME (C, 30) and AGE (N, 3) into "people": people.dbf with those two
// fields in that order, "DBF created!", and the file in the recent list.
TEST_F(DbfBuilder, TwoFieldsMakePeopleAndRecordIt) {
  xbtest::DialogAnswerer done(L"AllRight", IDOK);
  std::vector<std::string> listed;
  run(addField(L"NAME", L'C', L"30", L"0") + addField(L"AGE", L'N', L"3", L"0") +
      std::vector<Step>{act([&] { listed = fieldRows(); })} + createTable(L"people") +
      std::vector<Step>{[&] { return !done.answered().empty(); }, exitDialog()});
  EXPECT_EQ(listed, (std::vector<std::string>{"NAME C 30 0", "AGE N 3 0"}));
  ASSERT_EQ(done.answered().size(), 1u);
  EXPECT_EQ(done.answered()[0].text, L"DBF created!");
  EXPECT_EQ(independentRead("people.dbf"), "F NAME C 30 0\nF AGE N 3 0\n");
  // Listed by its full path, as opening it lists it.
  const std::string path = (folder / "people.dbf").string();
  EXPECT_EQ(recent(), (std::vector<std::string>{"&1 " + path}));
  char key[MAX_PATH] = {};
  GetPrivateProfileStringA("MRU-DataBases", "1", "", key, sizeof key, ini.c_str());
  EXPECT_EQ(std::string(key), path);
}

// Edit turns "&Add" into "&Replace" and disables itself; the replaced row
// keeps its place, and the button is "&Add" again.
TEST_F(DbfBuilder, EditReplacesTheRowInPlace) {
  std::string caption, after;
  bool editEnabled = true;
  std::vector<std::string> listed;
  run(addField(L"A", L'C', L"1", L"0") + addField(L"B", L'C', L"2", L"0") + addField(L"C", L'C', L"3", L"0") +
      std::vector<Step>{act([] {
                          RECT r{};
                          SendMessageA(item(kList), LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
                          xbtest::post::click(item(kList), {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
                        }),
                        pause(), act([] { click(kEdit); }), pause(), act([&] {
                          caption = textOf(item(kAdd));
                          editEnabled = IsWindowEnabled(item(kEdit));
                        })} +
      addField(L"BB", L'N', L"8", L"2") +
      std::vector<Step>{act([&] {
                          after = textOf(item(kAdd));
                          listed = fieldRows();
                        }),
                        exitDialog()});
  EXPECT_EQ(caption, "&Replace");
  EXPECT_FALSE(editEnabled);
  EXPECT_EQ(after, "&Add");
  EXPECT_EQ(listed, (std::vector<std::string>{"A C 1 0", "BB N 8 2", "C C 3 0"}));
}

// What is refused, with its message, creating and recording nothing: no
// fields, no field name, no row to edit, lengths the table format does not
// take, a name used twice.
TEST_F(DbfBuilder, RefusalsSayWhyAndCreateNothing) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::wstring title, message;
    std::vector<std::string> rows;
  };
  const std::vector<Case> cases = {
      {"no fields", createTable(L"empty"), L"Sorry", L"No fields defined", {}},
      {"no name", addField(L"", L'C', L"5", L"0"), L"Sorry", L"I need a field name", {}},
      {"edit without a row", {act([] { click(kEdit); })}, L"Please", L"Select a field to edit", {}},
      {"character 0 long", addField(L"X", L'C', L"0", L"0"), L"Sorry",
       L"A character field is 1 to 65535 long, without decimals", {}},
      {"numeric 21 long", addField(L"X", L'N', L"21", L"0"), L"Sorry",
       L"A numeric field is 1 to 20 long, its decimals at least 2 below its length", {}},
      {"numeric 3 long with 2 decimals", addField(L"X", L'N', L"3", L"2"), L"Sorry",
       L"A numeric field is 1 to 20 long, its decimals at least 2 below its length", {}},
      {"the same name twice", addField(L"X", L'C', L"5", L"0") + addField(L"x", L'N', L"5", L"0"), L"Sorry",
       L"There is a field x already", {"X C 5 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    xbtest::DialogAnswerer sorry(c.title, IDOK);
    std::vector<std::string> listed;
    run(c.steps + std::vector<Step>{[&] { return !sorry.answered().empty(); }, act([&] { listed = fieldRows(); }),
                                    exitDialog()});
    ASSERT_EQ(sorry.answered().size(), 1u);
    EXPECT_EQ(sorry.answered()[0].text, c.message);
    EXPECT_EQ(listed, c.rows);
    EXPECT_TRUE(recent().empty());
    EXPECT_FALSE(fs::exists(folder / "empty.dbf") || fs::exists(folder / "other.dbf"));
  }
}

// A driver the runtime does not have is said, and the table is made with
// DbfNtx as the message says, and recorded.
TEST_F(DbfBuilder, AnotherDriverIsSaidAndTheTableMadeWithDbfNtx) {
  xbtest::DialogAnswerer sorry(L"Sorry", IDOK), done(L"AllRight", IDOK);
  run(addField(L"X", L'C', L"5", L"0") +
      std::vector<Step>{act([] { xbtest::post::text(item(kDriver), L"DbfC"); }), pause()} + createTable(L"other") +
      std::vector<Step>{[&] { return !done.answered().empty(); }, exitDialog()});
  ASSERT_EQ(sorry.answered().size(), 1u);
  EXPECT_EQ(sorry.answered()[0].text, L"The DbfCdx driver is not available: tables are created with DbfNtx");
  ASSERT_EQ(done.answered().size(), 1u);
  EXPECT_EQ(independentRead("other.dbf"), "F X C 5 0\n");
  EXPECT_EQ(recent(), (std::vector<std::string>{"&1 " + (folder / "other.dbf").string()}));
}

// Exit, Escape and the close button ask before a list of fields no table
// was made of goes: No keeps the dialog and its fields, Yes leaves; after
// the table is made they leave without asking.
TEST_F(DbfBuilder, LeavingAsksBeforeTheFieldsGo) {
  leave.reset();
  struct Case {
    const char* how;
    std::function<void()> close;
  };
  const std::vector<Case> cases = {
      {"Exit", [] { click(kExit); }},
      {"Escape", [] { xbtest::post::key(item(kName), VK_ESCAPE); }},
      {"close button", [] { PostMessageA(builder(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    std::vector<std::string> kept;
    {
      xbtest::DialogAnswerer no(L"Fields not created", IDNO);
      run(addField(L"KEEP", L'C', L"5", L"0") +
          std::vector<Step>{act(c.close), [&] { return !no.answered().empty(); }, pause(),
                            act([&] { kept = fieldRows(); }),
                            // With its field deleted the list is empty: Exit leaves at once.
                            act([] { SendMessageA(item(kList), LB_SETCURSEL, 0, 0); }), act([] { click(kDelete); }),
                            pause(), exitDialog()});
      ASSERT_EQ(no.answered().size(), 1u);
      EXPECT_EQ(no.answered()[0].text, L"The fields listed are not created as a table. Leave them?");
    }
    EXPECT_EQ(kept, (std::vector<std::string>{"KEEP C 5 0"}));
  }
  {
    xbtest::DialogAnswerer yes(L"Fields not created", IDYES);
    // The dialog's loop ends with the Exit (the run returns).
    run(addField(L"GO", L'C', L"5", L"0") + std::vector<Step>{exitDialog()});
    EXPECT_EQ(yes.answered().size(), 1u);
    // Left with the focus in the name (Add gives it back there): the
    // confirm setting the name field takes is the user's again.
    EXPECT_FALSE(call("SET", static_cast<int64_t>(SET_CONFIRM)).asLogical());
  }
  {
    xbtest::DialogAnswerer asked(L"Fields not created", IDNO), done(L"AllRight", IDOK);
    run(addField(L"MADE", L'C', L"5", L"0") + createTable(L"made") +
        std::vector<Step>{[&] { return !done.answered().empty(); }, exitDialog()});
    EXPECT_TRUE(asked.answered().empty()) << "the fields listed are the table's";
    EXPECT_TRUE(fs::exists(folder / "made.dbf"));
  }
}

// A field name is ten characters at most: typed longer, the name field
// keeps the first ten and the focus, and the type stays as it was.
TEST_F(DbfBuilder, ALongFieldNameStaysInItsField) {
  std::string name, type;
  bool focused = false;
  run({act([] { typeInto(kName, L"CUSTOMERNAME"); }), pause(), pause(), act([&] {
         name = textOf(item(kName));
         type = textOf(item(kType));
         focused = GetFocus() == item(kName);
       }),
       act([] { xbtest::post::key(item(kName), VK_TAB); }), pause(), exitDialog()});
  EXPECT_EQ(name, "CUSTOMERNA");
  EXPECT_EQ(type, "C");
  EXPECT_TRUE(focused);
  EXPECT_FALSE(call("SET", static_cast<int64_t>(SET_CONFIRM)).asLogical()) << "the setting is the user's again";
}

// Every type the builder offers, read back with a record the runtime
// wrote into it.
TEST_F(DbfBuilder, EveryFieldTypeReadsBackIndependently) {
  xbtest::DialogAnswerer done(L"AllRight", IDOK);
  run(addField(L"TEXT", L'C', L"12", L"0") + addField(L"PRICE", L'N', L"8", L"2") +
      addField(L"PAID", L'L', L"1", L"0") + addField(L"DAY", L'D', L"8", L"0") + addField(L"NOTES", L'M', L"10", L"0") +
      createTable(L"types") + std::vector<Step>{[&] { return !done.answered().empty(); }, exitDialog()});
  ASSERT_EQ(done.answered().size(), 1u);
  call("DBUSEAREA", true, Value(), "types.dbf", "TYPES", false);
  call("DBAPPEND");
  call("FIELDPUT", 1, "hello");
  call("FIELDPUT", 2, Value::number(12.5, 8, 2));
  call("FIELDPUT", 3, true);
  call("FIELDPUT", 4, call("STOD", "20261215"));
  call("FIELDPUT", 5, "a memo");
  call("DBCLOSEAREA");
  EXPECT_EQ(independentRead("types.dbf"),
            "F TEXT C 12 0\nF PRICE N 8 2\nF PAID L 1 0\nF DAY D 8 0\nF NOTES M 10 0\n"
            "R\thello\t12.5\tT\t20261215\ta memo\n");
}

// Creating people again with one more field keeps its records (deleted
// marks and memos included) and leaves no temporary file behind.
TEST_F(DbfBuilder, CreatingAgainKeepsTheRecords) {
  makeTable("people.dbf", {{"NAME", "C", 30, 0}, {"NOTES", "M", 10, 0}}, {{"Ann", "first"}, {"Bob", "second"}});
  call("DBUSEAREA", true, Value(), "people.dbf", "P", false);
  call("DBGOTO", 2);
  call("DBDELETE");
  call("DBCLOSEAREA");
  xbtest::DialogAnswerer again(L"That DBF already exists", IDYES);
  xbtest::DialogAnswerer done(L"AllRight", IDOK);
  run(addField(L"NAME", L'C', L"30", L"0") + addField(L"AGE", L'N', L"3", L"0") +
      addField(L"NOTES", L'M', L"10", L"0") + createTable(L"people") +
      std::vector<Step>{[&] { return !done.answered().empty(); }, exitDialog()});
  ASSERT_EQ(again.answered().size(), 1u);
  EXPECT_EQ(again.answered()[0].text, L"Create it again?");
  ASSERT_EQ(done.answered().size(), 1u);
  EXPECT_EQ(independentRead("people.dbf"),
            "F NAME C 30 0\nF AGE N 3 0\nF NOTES M 10 0\nR\tAnn\t\tfirst\nD\tBob\t\tsecond\n");
  EXPECT_EQ(filesHere(), (std::vector<std::string>{"ambrel.ini", "people.dbf", "people.dbt"}));
  EXPECT_EQ(recent(), (std::vector<std::string>{"&1 " + (folder / "people.dbf").string()}));
}

// A copy that fails keeps the old table byte for byte, says so and leaves
// nothing of the attempt: the memo file is missing, or an old value does
// not fit its new field.
TEST_F(DbfBuilder, AFailedCopyKeepsTheOldTable) {
  struct Case {
    const char* what;
    std::function<void()> spoil;
    std::vector<Step> fields;
    std::wstring reason;
  };
  const std::vector<Case> cases = {
      {"memo file missing", [this] { fs::remove(folder / "people.dbt"); },
       addField(L"NAME", L'C', L"30", L"0") + addField(L"AGE", L'N', L"3", L"0"), L"people.dbt"},
      {"value too wide", [] {}, addField(L"NAME", L'C', L"30", L"0") + addField(L"AGE", L'N', L"2", L"0"),
       L"AGE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* f : {"people.dbf", "people.dbt"}) fs::remove(folder / f);
    makeTable("people.dbf", {{"NAME", "C", 30, 0}, {"AGE", "N", 5, 0}, {"NOTES", "M", 10, 0}},
              {{"Ann", 12345, "memo"}});
    c.spoil();
    const std::vector<std::string> before = filesHere();
    const std::string old = xbtest::readFile(folder / "people.dbf");
    xbtest::DialogAnswerer again(L"That DBF already exists", IDYES);
    xbtest::DialogAnswerer sorry(L"Sorry", IDOK);
    run(c.fields + createTable(L"people") +
        std::vector<Step>{[&] { return !sorry.answered().empty(); }, exitDialog()});
    ASSERT_EQ(sorry.answered().size(), 1u);
    const std::wstring text = sorry.answered()[0].text;
    EXPECT_EQ(text.rfind(L"The table was not created again, the old one is kept as it was.\n", 0), 0u) << text.c_str();
    EXPECT_NE(text.find(c.reason), std::wstring::npos) << text.c_str();
    EXPECT_EQ(xbtest::readFile(folder / "people.dbf"), old);
    EXPECT_EQ(filesHere(), before);
    EXPECT_TRUE(recent().empty());
  }
}

// A create that raises nothing but leaves no table where the copy looks
// for it (a bare name, which DBCREATE makes in SET DEFAULT's folder) fails
// as a create, and the old table stays as it was.
TEST_F(DbfBuilder, ACreateThatLeavesNoTableFailsAsACreate) {
  makeTable("people.dbf", {{"NAME", "C", 10, 0}}, {{"Ann"}});
  const std::string old = xbtest::readFile(folder / "people.dbf");
  fs::create_directories(folder / "elsewhere");
  const Value savedDefault = setPut(SET_DEFAULT, (folder / "elsewhere").string());
  const std::string failure = ide::recreateTable("people.dbf", Value::array({Value::array({"NAME", "C", 20, 0})}));
  setPut(SET_DEFAULT, savedDefault);
  EXPECT_EQ(failure.rfind("the new table was not created (~people1.dbf)", 0), 0u) << failure;
  EXPECT_EQ(xbtest::readFile(folder / "people.dbf"), old);
}

// The header names each column and the rows line up under it, whatever
// the name, type and length: on screen, the type, the length and the
// decimals of every row start where those of the others do, and each
// header's text fits its place.
TEST_F(DbfBuilder, RowsLineUpUnderTheHeaders) {
  std::vector<std::vector<int>> starts;
  std::vector<std::string> clipped;
  run(addField(L"A", L'C', L"1", L"0") + addField(L"WWWWWWWW", L'M', L"10", L"0") +
      addField(L"QTY", L'N', L"12", L"2") + addField(L"IS", L'L', L"1", L"0") +
      std::vector<Step>{act([&] {
                          for (HWND h = GetWindow(builder(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
                            char cls[16] = {};
                            GetClassNameA(h, cls, sizeof cls);
                            if (std::string(cls) != "Static" || (GetWindowLongA(h, GWL_STYLE) & SS_TYPEMASK) != SS_LEFT)
                              continue;
                            const std::string text = textOf(h);
                            HDC dc = GetDC(h);
                            HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(h, WM_GETFONT, 0, 0)));
                            RECT need{}, have{};
                            DrawTextA(dc, text.c_str(), -1, &need, DT_CALCRECT | DT_SINGLELINE);
                            SelectObject(dc, old);
                            ReleaseDC(h, dc);
                            GetClientRect(h, &have);
                            if (need.right - need.left > have.right + 1) clipped.push_back(text);
                          }
                          SendMessageA(item(kList), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
                        }),
                        pause(), act([&] {
                          // The starts of the runs of ink along each row.
                          const xbtest::Capture list = xbtest::captureClient(item(kList));
                          for (int row = 0; row < 4; ++row) {
                            RECT r{};
                            SendMessageA(item(kList), LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&r));
                            std::vector<int> runs;
                            int gap = 100;
                            for (int x = 0; x < list.width(); ++x) {
                              bool ink = false;
                              for (int y = r.top; y < r.bottom && y < list.height(); ++y)
                                ink = ink || GetGValue(list.at(x, y)) < 128;
                              if (ink && gap >= 6) runs.push_back(x);
                              gap = ink ? 0 : gap + 1;
                            }
                            if (runs.size() > 1) runs.erase(runs.begin());
                            starts.push_back(runs);
                          }
                        }),
                        exitDialog()});
  EXPECT_EQ(clipped, std::vector<std::string>{});
  ASSERT_EQ(starts.size(), 4u);
  for (const std::vector<int>& row : starts) EXPECT_EQ(row, starts[0]);
  EXPECT_EQ(starts[0].size(), 3u);
}
