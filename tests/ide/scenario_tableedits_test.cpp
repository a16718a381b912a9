// Editing a table's cells as a user meets it through the real program:
// an edit taken back with Esc, a record that another program holds locked
// (tests/programs/shareside.cpp takes the lock as the reference runtime
// does), and Go To left with Esc. The table's bytes on disk tell what was
// stored.
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/ambrel_app.h"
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

struct TableWindow {
  HWND table = nullptr, browse = nullptr, bar = nullptr;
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

TableWindow openPeople(const AmbrelApp& app) {
  TableWindow w;
  EXPECT_TRUE(app.chooseMenu({"Databases", "Use DataBase..."}));
  EXPECT_TRUE(app.chooseFile("Select a DataBase to use", "people.dbf"));
  w.table = app.waitWindow("TWNDAREA", "DataBase: PEOPLE");
  if (!w.table) return w;
  w.browse = AmbrelApp::control(w.table, "TWBROWSE");
  w.bar = AmbrelApp::control(w.table, "TMSGBAR");
  return w;
}

// Esc takes an edit back: each of a text's, a number's and a date's
// editors closes on it with the field as it was, and the browse goes on
// (the next key moves, the next Enter edits). Esc also closes Go To,
// with a number typed into it, without moving.
TEST(ScenarioTableEdits, EscTakesTheEditBackAndClosesGoTo) {
  TableSession session("xb_scenario_tableesc");
  AmbrelApp app(session.work);
  ASSERT_TRUE(app.started());
  const TableWindow w = openPeople(app);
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
// holds locked is said so once ("Record locked!") and nothing is edited
// or moved; an editor's record is locked while it is open, so the other
// program waits, and is unlocked once the edit ends.
TEST(ScenarioTableEdits, TheRecordIsLockedWhileItsEditorIsOpen) {
  TableSession session("xb_scenario_tablelock");
  const fs::path dbf = session.work / "people.dbf";
  AmbrelApp app(session.work);
  ASSERT_TRUE(app.started());
  const TableWindow w = openPeople(app);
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

}  // namespace
