// Editing a table's cells as a user meets it through the real program:
// an edit taken back with Esc, a record that another program holds locked
// (tests/programs/shareside.cpp takes the lock as the reference runtime
// does), Go To left with Esc; and the rows as the table now is after
// every change of order, key or record (indexes built, opened and found
// from the "Index:" item, a key edited, Go To and New outside a FOR index).
// The table's bytes on disk tell what was stored.
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/ambrel_app.h"
#include "tests/support/dialogsteps.h"
#include "tests/support/fixtures.h"
#include "tests/support/pump.h"
#include "tests/support/tablewindow.h"

namespace fs = std::filesystem;
using xbtest::AmbrelApp;
using namespace xbtest::table;

namespace {

// NAME C(10), AGE N(3), BORN D, OK L: three records.
const std::vector<Field> kPeople = {{"NAME", 'C', 10}, {"AGE", 'N', 3}, {"BORN", 'D', 8}, {"OK", 'L', 1}};
const std::vector<std::string> kRecords = {"ANN        7 20240131T", "BOB       12 19991224F", "CID       30 20000101T"};

// A scratch folder with the table, and the program started on it.
struct TableSession {
  fs::path work;
  std::string bytes;
  explicit TableSession(const std::string& name)
      : work(xbtest::tempFolder() / (name + "_" + std::to_string(GetCurrentProcessId()))) {
    std::error_code ignored;
    fs::remove_all(work, ignored);
    fs::create_directories(work);
    write(work / "people.dbf", kPeople, kRecords);
    bytes = xbtest::readFile(work / "people.dbf");
  }
  ~TableSession() {
    std::error_code ignored;
    fs::remove_all(work, ignored);
  }
};

// Another program holding a record's lock, as the reference runtime takes
// it, until it goes.
class LockHolder {
 public:
  LockHolder(const fs::path& dbf, int recno) : held_(dbf.parent_path() / "held"), release_(dbf.parent_path() / "release") {
    std::error_code ignored;
    fs::remove(held_, ignored);
    fs::remove(release_, ignored);
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string line = "\"" + (fs::path(self).parent_path() / "shareside.exe").string() + "\" lock";
    for (const std::string& a : {dbf.string(), std::to_string(recno), held_.string(), release_.string()})
      line += " \"" + a + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
      process_ = pi.hProcess;
      CloseHandle(pi.hThread);
    }
    EXPECT_NE(process_, nullptr) << line;
  }
  ~LockHolder() {
    std::ofstream(release_) << "go\n";
    if (!process_) return;
    EXPECT_EQ(WaitForSingleObject(process_, 20000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(process_, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(process_);
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  // Whether it has the lock: waited for `wait` at most.
  bool holds(std::chrono::milliseconds wait) const {
    return xbtest::waitUntil([&] { return fs::exists(held_); }, "the other program holding the lock", wait);
  }

 private:
  fs::path held_, release_;
  HANDLE process_ = nullptr;
};

// Esc takes an edit back: each of a text's, a number's and a date's
// editors closes on it with the field as it was, and the browse goes on
// (the next key moves, the next Enter edits). Esc also closes Go To,
// with a number typed into it, without moving.
TEST(ScenarioTableEdits, EscTakesTheEditBackAndClosesGoTo) {
  TableSession session("xb_scenario_tableesc");
  AmbrelApp app(session.work);
  ASSERT_TRUE(app.started());
  const Window w = useDataBase(app, "people.dbf");
  ASSERT_NE(w.browse, nullptr);
  ASSERT_NE(w.bar, nullptr);
  // The NAME column chosen with a click on its header.
  AmbrelApp::click(w.browse, {26, 5});
  for (const wchar_t* typed : {L"XYZ", L"99", L"010203"}) {
    SCOPED_TRACE(std::string(typed, typed + wcslen(typed)));
    AmbrelApp::key(VK_RETURN);
    xbtest::input::text(typed);
    waitEditorOpened(w.browse);
    AmbrelApp::key(VK_ESCAPE);
    waitEditorClosed(w.browse);
    AmbrelApp::key(VK_RIGHT);
  }
  EXPECT_EQ(xbtest::readFile(session.work / "people.dbf"), session.bytes);

  // Go To: a number typed, then Esc.
  AmbrelApp::click(w.bar, itemCentre(w.bar, 3));
  HWND dlg = app.waitDialog("Go To");
  ASSERT_NE(dlg, nullptr);
  xbtest::input::text(L"3");
  AmbrelApp::key(VK_ESCAPE);
  EXPECT_TRUE(xbtest::waitUntil([&] { return !IsWindow(dlg); }, "Go To closed by Esc", kAppWait));

  // The browse goes on, on the record it was on: record 1's name edited
  // and stored.
  AmbrelApp::click(w.browse, {26, 5});
  AmbrelApp::key(VK_RETURN);
  xbtest::input::text(L"E");
  waitEditorOpened(w.browse);
  AmbrelApp::key(VK_RETURN);
  waitEditorClosed(w.browse);
  std::string want = session.bytes;
  want.replace(want.find("ANN       "), 10, "ANNE      ");
  EXPECT_TRUE(xbtest::waitUntil([&] { return xbtest::readFile(session.work / "people.dbf").substr(32) == want.substr(32); },
                                "the name stored", kAppWait));
  PostMessageA(w.table, WM_CLOSE, 0, 0);
  ASSERT_TRUE(xbtest::waitUntil([&] { return !IsWindow(w.table); }, "the table closed", kAppWait));
  EXPECT_TRUE(app.quit());
}

// The record under the editor is locked first: one that another program
// holds locked is said so once ("Record locked!", by Del too) and nothing
// is edited, deleted or moved; an editor's record is locked while it is open, so the other
// program waits, and is unlocked once the edit ends.
TEST(ScenarioTableEdits, TheRecordIsLockedWhileItsEditorIsOpen) {
  TableSession session("xb_scenario_tablelock");
  const fs::path dbf = session.work / "people.dbf";
  AmbrelApp app(session.work);
  ASSERT_TRUE(app.started());
  const Window w = useDataBase(app, "people.dbf");
  ASSERT_NE(w.browse, nullptr);
  AmbrelApp::click(w.browse, {26, 5});
  AmbrelApp::key(VK_DOWN);
  {
    const LockHolder other(dbf, 2);
    ASSERT_TRUE(other.holds(kAppWait));
    AmbrelApp::key(VK_RETURN);
    std::string said;
    ASSERT_TRUE(app.answer("Please, try again", "OK", &said));
    EXPECT_EQ(said, "Record locked!");
    // Said once; no editor takes what is typed next.
    xbtest::input::text(L"Q");
    xbtest::pumpFor(std::chrono::milliseconds(500));
    EXPECT_FALSE(showsDialog(w.browse));
    EXPECT_EQ(focusOf(w.browse), w.browse);
    // Del (the bar's third button) on the held record says so too, and
    // leaves its mark as it was.
    const std::vector<HWND> buttons = AmbrelApp::controls(w.table, "TBTNBMP");
    ASSERT_GT(buttons.size(), 2u);
    AmbrelApp::click(buttons[2], xbtest::centreOf(buttons[2]));
    ASSERT_TRUE(app.answer("Please, try again", "OK", &said));
    EXPECT_EQ(said, "Record locked!");
    EXPECT_EQ(xbtest::readFile(dbf), session.bytes);
  }
  // The same record edited once the other program has let it go: the
  // other program waits for it while the editor is open.
  AmbrelApp::key(VK_RETURN);
  xbtest::input::text(L"Z");
  waitEditorOpened(w.browse);
  {
    const LockHolder other(dbf, 2);
    EXPECT_FALSE(other.holds(std::chrono::milliseconds(1500)));
    AmbrelApp::key(VK_RETURN);
    waitEditorClosed(w.browse);
    EXPECT_TRUE(other.holds(kAppWait));
  }
  std::string want = session.bytes;
  want.replace(want.find("BOB       "), 10, "BOBZ      ");
  EXPECT_TRUE(xbtest::waitUntil([&] { return xbtest::readFile(dbf).substr(32) == want.substr(32); },
                                "only the edit made after the lock stored", kAppWait));
  PostMessageA(w.table, WM_CLOSE, 0, 0);
  ASSERT_TRUE(xbtest::waitUntil([&] { return !IsWindow(w.table); }, "the table closed", kAppWait));
  EXPECT_TRUE(app.quit());
}

// Eight records of NAME C(10) and AGE N(3), the names out of the records'
// order, record n aged 10 n.
const char* const kCrew[] = {"HAL", "BEA", "FAY", "ADA", "GUS", "CAL", "EVE", "DAN"};

std::vector<std::string> crewRecords() {
  std::vector<std::string> records;
  for (int n = 1; n <= 8; ++n) {
    std::string name = kCrew[n - 1];
    name.resize(10, ' ');
    const std::string age = std::to_string(10 * n);
    records.push_back(name + std::string(3 - age.size(), ' ') + age);
  }
  return records;
}

// The names of the table's records, in their numbers' order, read from
// its bytes.
std::vector<std::string> namesIn(const std::string& dbf) {
  std::vector<std::string> names;
  if (dbf.size() < 12) return names;
  const auto u16 = [&](size_t at) { return static_cast<size_t>(static_cast<unsigned char>(dbf[at])) |
                                           static_cast<size_t>(static_cast<unsigned char>(dbf[at + 1])) << 8; };
  const size_t header = u16(8), length = u16(10);
  for (size_t at = header; at + length <= dbf.size(); at += length) {
    std::string name = dbf.substr(at + 1, 10);
    name.erase(name.find_last_not_of(' ') + 1);
    names.push_back(name);
  }
  return names;
}

// Every change of order, key or record shows the rows as the table now
// has them: what the browse shows then is what it paints when it is
// painted again. Indexes built from the "Index:" item (the list showing
// each once built), opened from it (Open) and found in the builder and
// used without a build (Find, Use), a key edited under its
// index, Go To a record a FOR index leaves out and New under such an
// index (each said, the table then shown in record order), New under an
// index that holds the blank record; the names typed at each place land
// in the records the cursor was on.
TEST(ScenarioTableEdits, TheRowsShowEveryChangeOfOrderKeyAndRecord) {
  TableSession session("xb_scenario_tableorder");
  const fs::path dbf = session.work / "crew.dbf";
  write(dbf, {{"NAME", 'C', 10}, {"AGE", 'N', 3}}, crewRecords());
  AmbrelApp app(session.work);
  ASSERT_TRUE(app.started());
  const Window w = useDataBase(app, "crew.dbf");
  const HWND table = w.table, browse = w.browse, bar = w.bar;
  ASSERT_NE(table, nullptr);
  ASSERT_NE(browse, nullptr);
  ASSERT_NE(bar, nullptr);
  const std::vector<HWND> buttons = AmbrelApp::controls(table, "TBTNBMP");
  ASSERT_FALSE(buttons.empty());
  // The NAME column chosen with a click on its header, which moves no row.
  const auto toNames = [&] { AmbrelApp::click(browse, {26, 5}); };
  toNames();

  const auto expectShownAsNow = [&](const char* after) {
    ASSERT_TRUE(answers(table)) << after;
    xbtest::pumpFor(std::chrono::milliseconds(300));
    const xbtest::Capture shown = app.capture(browse, {}, false);
    const xbtest::Capture painted = app.capture(browse);
    EXPECT_EQ(shown.differing(painted, shown.rect()), 0) << "stale rows after " << after;
  };
  // The NAME cell of the current record edited: `keys` typed, Enter.
  const auto editName = [&](std::wstring_view typed, bool fromStart = false) {
    ASSERT_TRUE(xbtest::waitUntil([&] { return focusOf(browse) == browse; }, "the browse's focus", kAppWait));
    AmbrelApp::key(VK_RETURN);
    waitEditorOpened(browse);
    if (fromStart) AmbrelApp::key(VK_HOME);
    xbtest::input::text(typed);
    AmbrelApp::key(VK_RETURN);
    waitEditorClosed(browse);
  };
  const auto withIndexes = [&](const std::function<void(HWND)>& act) {
    AmbrelApp::click(bar, itemCentre(bar, 1));
    const HWND indexes = app.waitDialog("Indexes");
    ASSERT_NE(indexes, nullptr);
    act(indexes);
    pressButton(indexes, IDOK);
    ASSERT_TRUE(xbtest::waitUntil([&] { return !IsWindow(indexes); }, "the index list closed", kAppWait));
  };
  const auto build = [&](HWND indexes, std::wstring_view file, std::wstring_view key, std::wstring_view condition) {
    pressButton(indexes, 140);
    const HWND builder = app.waitDialog("Torvane - Index Builder");
    ASSERT_NE(builder, nullptr);
    typeInto(builder, 110, file);
    typeInto(builder, 130, key);
    if (!condition.empty()) typeInto(builder, 170, condition);
    pressButton(builder, 180);
    ASSERT_TRUE(app.answer("Information", "OK"));
    pressButton(builder, IDOK);
    ASSERT_TRUE(xbtest::waitUntil([&] { return !IsWindow(builder); }, "the index builder closed", kAppWait));
  };
  const auto firstLine = [&](HWND indexes) {
    const std::vector<std::string> lines = app.itemTexts(GetDlgItem(indexes, 110));
    return lines.empty() ? std::string() : lines.front();
  };
  const auto open = [&](HWND indexes, const std::string& file) {
    pressButton(indexes, 120);
    ASSERT_TRUE(app.chooseFile("Select Index file", file));
  };

  // An index by name built: the list shows it, the rows follow it.
  withIndexes([&](HWND indexes) {
    build(indexes, L"byname", L"UPPER(NAME)", L"");
    EXPECT_EQ(firstLine(indexes).find(" 1\tBYNAME\tUPPER(NAME)"), 0u) << firstLine(indexes);
  });
  expectShownAsNow("an index built");
  // ADA, the order's first, renamed to the end of the order (the field
  // takes the letter typed over its first).
  AmbrelApp::key(VK_HOME);
  editName(L"Z", true);
  expectShownAsNow("a key edited");
  // An index of the older ones: record 2 is left out of it.
  withIndexes([&](HWND indexes) { build(indexes, L"older", L"NAME", L"AGE > 30"); });
  expectShownAsNow("a FOR index built");
  AmbrelApp::click(bar, itemCentre(bar, 3));
  const HWND go = app.waitDialog("Go To");
  ASSERT_NE(go, nullptr);
  xbtest::input::text(L"2");
  pressButton(go, 120);
  std::string said;
  ASSERT_TRUE(app.answer("DataBase", "OK", &said));
  EXPECT_EQ(said.find("Record 2 is not in the index OLDER"), 0u) << said;
  expectShownAsNow("Go To a record outside the index");
  toNames();
  editName(L"x");
  // The FOR index (the only one the build left open) chosen from the
  // list again; New adds a blank record, which its condition leaves out.
  withIndexes([&](HWND indexes) {
    open(indexes, "older.ntx");
    std::vector<std::string> lines;
    EXPECT_TRUE(xbtest::waitUntil(
        [&] {
          lines = app.itemTexts(GetDlgItem(indexes, 110));
          return lines.size() == 15 && lines[0].find(" 1\tOLDER\tNAME\tAGE > 30") == 0;
        },
        "the list after Open", kAppWait))
        << (lines.empty() ? "" : lines[0]);
  });
  expectShownAsNow("an index opened");
  AmbrelApp::click(buttons[0], xbtest::centreOf(buttons[0]));
  ASSERT_TRUE(app.answer("DataBase", "OK", &said));
  EXPECT_EQ(said.find("The new record 9 is not in the index OLDER"), 0u) << said;
  expectShownAsNow("New outside the index");
  toNames();
  editName(L"NEW");
  // The index by name found in the builder and used without building it
  // again: the blank record is its first.
  withIndexes([&](HWND indexes) {
    pressButton(indexes, 140);
    const HWND builder = app.waitDialog("Torvane - Index Builder");
    ASSERT_NE(builder, nullptr);
    pressButton(builder, 120);
    ASSERT_TRUE(app.chooseFile("Select Index file", "byname.ntx"));
    EXPECT_TRUE(xbtest::waitUntil([&] { return xbtest::windowText(GetDlgItem(builder, 130)).find("UPPER(NAME)") == 0; },
                                  "the key found", kAppWait));
    pressButton(builder, IDOK);
    ASSERT_TRUE(xbtest::waitUntil([&] { return !IsWindow(builder); }, "the index builder closed", kAppWait));
    EXPECT_TRUE(xbtest::waitUntil([&] { return app.itemTexts(GetDlgItem(indexes, 110)).at(1).find(" 2\tBYNAME") == 0; },
                                  "the index opened listed", kAppWait));
  });
  AmbrelApp::click(buttons[0], xbtest::centreOf(buttons[0]));
  expectShownAsNow("New under the index by name");
  toNames();
  editName(L"TEN");
  expectShownAsNow("the new record named");

  PostMessageA(table, WM_CLOSE, 0, 0);
  ASSERT_TRUE(xbtest::waitUntil([&] { return !IsWindow(table); }, "the table closed", kAppWait));
  EXPECT_EQ(namesIn(xbtest::readFile(dbf)),
            (std::vector<std::string>{"HAL", "BEAx", "FAY", "ZDA", "GUS", "CAL", "EVE", "DAN", "NEW", "TEN"}));
  EXPECT_FALSE(fs::exists(session.work / "Error.log"));
  EXPECT_TRUE(app.quit());
}

// The number fields of a Visual FoxPro table (fixture db-4's vfpall: NUM
// I, NUMN I, CASH Y 8 4, CASH0 Y, REAL B 8 3, REAL0 B, FLT F 9 2, ...):
// each editor opens showing the field's value as the runtime reads it and
// stores what is typed in the field's own kind (a four-byte integer, a
// double), and a currency field, which cannot be written, says so before
// any editor opens.
TEST(ScenarioTableEdits, VisualFoxProNumbersEditAsTheyRead) {
  TableSession session("xb_scenario_tablevfp");
  for (const char* file : {"vfpall.dbf", "vfpall.fpt"}) {
    const fs::path to = session.work / file;
    ASSERT_TRUE(fs::copy_file(xbtest::dbfFixture(std::string("../xbeval/db-4/") + file), to));
    fs::permissions(to, fs::perms::owner_write, fs::perm_options::add);
  }
  const std::string bytes = xbtest::readFile(session.work / "vfpall.dbf");
  AmbrelApp app(session.work);
  ASSERT_TRUE(app.started());
  const Window w = useDataBase(app, "vfpall.dbf");
  const HWND table = w.table, browse = w.browse;
  ASSERT_NE(table, nullptr);
  ASSERT_NE(browse, nullptr);
  // NUM chosen with a click on the first field's header.
  AmbrelApp::click(browse, {26, 5});
  // The editor shows `value`; `typed` (none: Esc) is stored.
  const auto shownInEditor = [&](const char* field, const std::string& value, std::wstring_view typed = {}) {
    SCOPED_TRACE(field);
    AmbrelApp::key(VK_RETURN);
    waitEditorOpened(browse);
    std::string text = xbtest::windowText(focusOf(browse));
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    EXPECT_EQ(text, value);
    if (!typed.empty()) xbtest::input::text(typed);
    AmbrelApp::key(typed.empty() ? VK_ESCAPE : VK_RETURN);
    waitEditorClosed(browse);
  };
  shownInEditor("NUM", "7", L"12");
  AmbrelApp::key(VK_RIGHT);
  AmbrelApp::key(VK_RIGHT);
  AmbrelApp::key(VK_RETURN);
  std::string said;
  ASSERT_TRUE(app.answer("DataBase", "OK", &said));
  EXPECT_EQ(said.find("The field CASH is a currency (Y) field, which cannot be written"), 0u) << said;
  xbtest::pumpFor(std::chrono::milliseconds(300));
  EXPECT_FALSE(showsDialog(browse));
  EXPECT_EQ(focusOf(browse), browse);
  AmbrelApp::key(VK_RIGHT);
  AmbrelApp::key(VK_RIGHT);
  shownInEditor("REAL", "2.500", L"0.75");
  AmbrelApp::key(VK_RIGHT);
  AmbrelApp::key(VK_RIGHT);
  shownInEditor("FLT", "-3.25");
  PostMessageA(table, WM_CLOSE, 0, 0);
  ASSERT_TRUE(xbtest::waitUntil([&] { return !IsWindow(table); }, "the table closed", kAppWait));
  // Record 1 (after the header's 776 bytes and its deleted mark): NUM the
  // integer 12, REAL (after NUMN, CASH and CASH0) the double 0.75; the
  // rest of the table as it was.
  const std::string now = xbtest::readFile(session.work / "vfpall.dbf");
  ASSERT_EQ(now.size(), bytes.size());
  int32_t num = 0;
  double real = 0;
  std::memcpy(&num, now.data() + 777, 4);
  std::memcpy(&real, now.data() + 777 + 4 + 4 + 8 + 8, 8);
  EXPECT_EQ(num, 12);
  EXPECT_EQ(real, 0.75);
  std::string rest = now;
  rest.replace(777, 4, bytes.substr(777, 4)).replace(777 + 24, 8, bytes.substr(777 + 24, 8));
  EXPECT_EQ(rest.substr(776), bytes.substr(776));
  EXPECT_TRUE(app.quit());
}

}  // namespace
