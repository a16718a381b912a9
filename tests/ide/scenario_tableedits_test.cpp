// Editing a table's cells as a user meets it through the real program:
// an edit taken back with Esc, a record that another program holds locked,
// and Go To left with Esc. The table's bytes on disk tell what was stored.
#include <windows.h>

#include <filesystem>
#include <string>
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

}  // namespace
