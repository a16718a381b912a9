// The table tools as a user meets them through the real program, over
// tables that other programs wrote: a Visual FoxPro double whose header
// gives it no decimals edited and left as it was, a FOR condition that
// gives no logical value refused, an order that holds no record (Enter
// opens nothing there, another order then shows from its top), names
// typed into the table builder's and the index builder's boxes, Go To's
// range message, and the end of the program with a table window open.
// The files on disk tell what was stored.
#include <windows.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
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

// A scratch folder, removed with the object.
struct Folder {
  fs::path work;
  explicit Folder(const std::string& name)
      : work(xbtest::tempFolder() / (name + "_" + std::to_string(GetCurrentProcessId()))) {
    std::error_code ignored;
    fs::remove_all(work, ignored);
    fs::create_directories(work);
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(work, ignored);
  }
};

std::string bytesOf(double d) {
  std::string s(8, '\0');
  std::memcpy(s.data(), &d, 8);
  return s;
}

// NAME C(10), AGE N(3): CID 40, ANN 7, BOB 12 (by name: records 2, 3, 1).
void writePeople(const fs::path& file) {
  write(file, {{"NAME", 'C', 10}, {"AGE", 'N', 3}}, {"CID        40", "ANN         7", "BOB        12"});
}

// The program started on a folder holding people.dbf, the table opened.
struct PeopleSession {
  Folder folder;
  fs::path dbf = folder.work / "people.dbf";
  std::string bytes;
  AmbrelApp app;
  Window w;
  explicit PeopleSession(const std::string& name)
      : folder(name), bytes((writePeople(dbf), xbtest::readFile(dbf))), app(folder.work) {
    if (app.started()) w = useDataBase(app, "people.dbf");
  }
};

// Go To opened from the session's "Rec:" item.
HWND openGoTo(const PeopleSession& s) {
  if (!s.w.bar) return nullptr;
  AmbrelApp::click(s.w.bar, itemCentre(s.w.bar, 3));
  return s.app.waitDialog("Go To");
}

void closeTable(HWND table) {
  PostMessageA(table, WM_CLOSE, 0, 0);
  ASSERT_TRUE(xbtest::waitUntil([&] { return !IsWindow(table); }, "the table closed", kAppWait));
}

// The editor open on the selected cell: its text without blanks around.
std::string editorText(HWND browse) {
  std::string text = xbtest::windowText(focusOf(browse));
  text.erase(0, text.find_first_not_of(' '));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// A field's box clicked near its right end, past any text it holds.
void clickRightOf(HWND field) {
  RECT r{};
  GetClientRect(field, &r);
  AmbrelApp::click(field, {r.right - 4, r.bottom / 2});
}

}  // namespace

// A Visual FoxPro double (B) whose header gives no decimals holds 33.33:
// its editor shows the digits it holds, Enter leaves it unchanged on
// disk (as Esc does), and a fraction typed is stored whole.
TEST(ScenarioTableTools, ADoubleKeepsTheDigitsItHolds) {
  Folder folder("xb_scenario_tooldouble");
  const fs::path dbf = folder.work / "prices.dbf";
  write(dbf, {{"NAME", 'C', 6}, {"PRICE", 'B', 8}},
        {"TEA   " + bytesOf(33.33), "RICE  " + bytesOf(43.23), "SALT  " + bytesOf(88.42)}, 0x30);
  const std::string bytes = xbtest::readFile(dbf);
  AmbrelApp app(folder.work);
  ASSERT_TRUE(app.started());
  const Window w = useDataBase(app, "prices.dbf");
  ASSERT_NE(w.browse, nullptr);
  // PRICE chosen: the NAME header clicked, then Right.
  AmbrelApp::click(w.browse, {26, 5});
  AmbrelApp::key(VK_RIGHT);
  for (const char* held : {"33.33", "43.23"}) {
    AmbrelApp::key(VK_RETURN);
    waitEditorOpened(w.browse);
    EXPECT_EQ(editorText(w.browse), held);
    AmbrelApp::key(VK_RETURN);
    waitEditorClosed(w.browse);
    AmbrelApp::key(VK_DOWN);
  }
  AmbrelApp::key(VK_RETURN);
  waitEditorOpened(w.browse);
  EXPECT_EQ(editorText(w.browse), "88.42");
  AmbrelApp::key(VK_ESCAPE);
  waitEditorClosed(w.browse);
  xbtest::pumpFor(std::chrono::milliseconds(300));
  EXPECT_EQ(xbtest::readFile(dbf), bytes) << "an accept that changed nothing wrote";
  AmbrelApp::key(VK_RETURN);
  waitEditorOpened(w.browse);
  xbtest::input::text(L"12.25");
  AmbrelApp::key(VK_RETURN);
  waitEditorClosed(w.browse);
  closeTable(w.table);
  // After the header's date of the last update.
  std::string want = bytes;
  const size_t salt = want.find("SALT  ") + 6;
  want.replace(salt, 8, bytesOf(12.25));
  EXPECT_EQ(xbtest::readFile(dbf).substr(4), want.substr(4));
  EXPECT_TRUE(app.quit());
}

// A FOR condition that gives a number is refused with the reason and
// builds nothing; an order whose condition holds no record shows none,
// and Enter there opens no editor but says so; another order built from
// there shows from its top.
TEST(ScenarioTableTools, ConditionsAndAnOrderWithoutRecords) {
  PeopleSession session("xb_scenario_toolfor");
  AmbrelApp& app = session.app;
  const Window& w = session.w;
  const fs::path& dbf = session.dbf;
  const Folder& folder = session.folder;
  ASSERT_NE(w.browse, nullptr);
  ASSERT_NE(w.bar, nullptr);
  // The builder reached from the "Index:" item's list: the index typed,
  // the key and the condition; Build pressed.
  const auto build = [&](std::wstring_view file, std::wstring_view condition, const char* title, std::string* said) {
    AmbrelApp::click(w.bar, itemCentre(w.bar, 1));
    const HWND indexes = app.waitDialog("Indexes");
    ASSERT_NE(indexes, nullptr);
    pressButton(indexes, 140);
    const HWND builder = app.waitDialog("Torvane - Index Builder");
    ASSERT_NE(builder, nullptr);
    typeInto(builder, 110, file);
    typeInto(builder, 130, L"NAME");
    typeInto(builder, 170, condition);
    pressButton(builder, 180);
    ASSERT_TRUE(app.answer(title, "OK", said));
    pressButton(builder, IDOK);
    ASSERT_TRUE(xbtest::waitUntil([&] { return !IsWindow(builder); }, "the index builder closed", kAppWait));
    pressButton(indexes, IDOK);
    ASSERT_TRUE(xbtest::waitUntil([&] { return !IsWindow(indexes); }, "the index list closed", kAppWait));
  };
  std::string said;
  build(L"byage", L"AGE", "Index Builder", &said);
  EXPECT_EQ(said, "The condition AGE cannot be used:\r\nIt gives a number, not a logical value (.T. or .F.).");
  EXPECT_FALSE(fs::exists(folder.work / "byage.ntx"));
  // Still in record order: Enter edits record 1.
  AmbrelApp::click(w.browse, {26, 5});
  AmbrelApp::key(VK_RETURN);
  waitEditorOpened(w.browse);
  AmbrelApp::key(VK_ESCAPE);
  waitEditorClosed(w.browse);

  build(L"old", L"AGE > 100", "Information", &said);
  EXPECT_EQ(said, "Index successfully created");
  AmbrelApp::click(w.browse, {26, 5});
  AmbrelApp::key(VK_RETURN);
  ASSERT_TRUE(app.answer("DataBase", "OK", &said));
  EXPECT_EQ(said, "The index OLD holds no records to edit");
  xbtest::input::text(L"Q");
  xbtest::pumpFor(std::chrono::milliseconds(300));
  EXPECT_FALSE(showsDialog(w.browse));
  EXPECT_EQ(focusOf(w.browse), w.browse);

  // An order by name built from the end of the file: the browse shows
  // its first record, ANN's (record 2), which Enter edits.
  build(L"byname", L"", "Information", &said);
  AmbrelApp::click(w.browse, {26, 5});
  AmbrelApp::key(VK_RETURN);
  waitEditorOpened(w.browse);
  EXPECT_EQ(editorText(w.browse), "ANN");
  xbtest::input::text(L"E");
  AmbrelApp::key(VK_RETURN);
  waitEditorClosed(w.browse);
  closeTable(w.table);
  std::string want = session.bytes;
  want.replace(want.find("ANN       "), 10, "ANNE      ");
  EXPECT_EQ(xbtest::readFile(dbf).substr(4), want.substr(4));
  EXPECT_TRUE(app.quit());
}

// Enter on an empty table opens no editor: it says the table has none.
TEST(ScenarioTableTools, EnterOnAnEmptyTableOpensNothing) {
  Folder folder("xb_scenario_toolempty");
  write(folder.work / "none.dbf", {{"NAME", 'C', 10}}, {});
  AmbrelApp app(folder.work);
  ASSERT_TRUE(app.started());
  const Window w = useDataBase(app, "none.dbf");
  ASSERT_NE(w.browse, nullptr);
  AmbrelApp::click(w.browse, {26, 5});
  AmbrelApp::key(VK_RETURN);
  std::string said;
  ASSERT_TRUE(app.answer("DataBase", "OK", &said));
  EXPECT_EQ(said, "The table has no records to edit");
  xbtest::pumpFor(std::chrono::milliseconds(300));
  EXPECT_FALSE(showsDialog(w.browse));
  // The window closes from its close box.
  PostMessageA(w.table, WM_SYSCOMMAND, SC_CLOSE, 0);
  ASSERT_TRUE(xbtest::waitUntil([&] { return !IsWindow(w.table); }, "the table closed", kAppWait));
  EXPECT_EQ(xbtest::readFile(folder.work / "none.dbf").size(), 32u + 32 + 1 + 1);
  EXPECT_TRUE(app.quit());
}

// The name made is the name typed: the table builder's Field Name box
// clicked right of its start takes PRICE from its start, and eleven
// letters stop at ten (a beep); the index builder's Index box gives its
// mask way to the name typed.
TEST(ScenarioTableTools, TheNameMadeIsTheNameTyped) {
  Folder folder("xb_scenario_toolnames");
  writePeople(folder.work / "people.dbf");
  AmbrelApp app(folder.work);
  ASSERT_TRUE(app.started());
  ASSERT_TRUE(app.chooseMenu({"Databases", "Create DataBase..."}));
  const HWND builder = app.waitDialog("Dbf Builder");
  ASSERT_NE(builder, nullptr);
  for (std::wstring_view name : {std::wstring_view(L"PRICE"), std::wstring_view(L"ABCDEFGHIJK")}) {
    clickRightOf(GetDlgItem(builder, 110));
    xbtest::input::text(name);
    pressButton(builder, 150);
    xbtest::pumpFor(std::chrono::milliseconds(200));
  }
  typeInto(builder, 210, L"shop");
  pressButton(builder, 220);
  ASSERT_TRUE(app.answer("AllRight", "OK"));
  pressButton(builder, 160);
  ASSERT_TRUE(xbtest::waitUntil([&] { return !IsWindow(builder); }, "the builder closed", kAppWait));
  // The field descriptors' names.
  const std::string shop = xbtest::readFile(folder.work / "shop.dbf");
  ASSERT_GE(shop.size(), 96u);
  EXPECT_EQ(std::string(shop.c_str() + 32), "PRICE");
  EXPECT_EQ(std::string(shop.c_str() + 64), "ABCDEFGHIJ");

  const Window w = useDataBase(app, "people.dbf");
  ASSERT_NE(w.bar, nullptr);
  AmbrelApp::click(w.bar, itemCentre(w.bar, 1));
  const HWND indexes = app.waitDialog("Indexes");
  ASSERT_NE(indexes, nullptr);
  pressButton(indexes, 140);
  const HWND idx = app.waitDialog("Torvane - Index Builder");
  ASSERT_NE(idx, nullptr);
  // Clicked inside the mask, and typed.
  AmbrelApp::click(GetDlgItem(idx, 110), {10, 6});
  xbtest::input::text(L"ab");
  typeInto(idx, 130, L"NAME");
  pressButton(idx, 180);
  ASSERT_TRUE(app.answer("Information", "OK"));
  EXPECT_TRUE(fs::exists(folder.work / "ab.ntx"));
  pressButton(idx, IDOK);
  ASSERT_TRUE(xbtest::waitUntil([&] { return !IsWindow(idx); }, "the index builder closed", kAppWait));
  pressButton(indexes, IDOK);
  ASSERT_TRUE(xbtest::waitUntil([&] { return !IsWindow(indexes); }, "the index list closed", kAppWait));
  closeTable(w.table);
  EXPECT_TRUE(app.quit());
}

// After Go To's range message the record field has the keyboard again,
// its number selected: the number typed next replaces it and Enter goes
// there.
TEST(ScenarioTableTools, GoToTakesANumberAgainAfterItsMessage) {
  PeopleSession session("xb_scenario_toolgoto");
  AmbrelApp& app = session.app;
  const Window& w = session.w;
  const HWND go = openGoTo(session);
  ASSERT_NE(go, nullptr);
  xbtest::input::text(L"9");
  AmbrelApp::key(VK_RETURN);
  std::string said;
  ASSERT_TRUE(app.answer("Stop", "OK", &said));
  EXPECT_EQ(said, "Record must be in range 1-         3");
  EXPECT_TRUE(xbtest::waitUntil([&] { return focusOf(go) == GetDlgItem(go, 110); }, "the field's focus", kAppWait));
  xbtest::input::text(L"3");
  AmbrelApp::key(VK_RETURN);
  EXPECT_TRUE(xbtest::waitUntil([&] { return !IsWindow(go); }, "Go To gone to record 3", kAppWait));
  EXPECT_EQ(FindWindowA("#32770", "Stop"), nullptr);
  // Record 3's name edited.
  AmbrelApp::click(w.browse, {26, 5});
  AmbrelApp::key(VK_RETURN);
  waitEditorOpened(w.browse);
  EXPECT_EQ(editorText(w.browse), "BOB");
  AmbrelApp::key(VK_ESCAPE);
  waitEditorClosed(w.browse);
  closeTable(w.table);
  EXPECT_TRUE(app.quit());
}

// Ending the program with a table window open records the table as the
// window's own close does; with Go To open over it, ending waits for the
// dialog, said so.
TEST(ScenarioTableTools, EndingClosesTheTableWindows) {
  PeopleSession session("xb_scenario_toolend");
  AmbrelApp& app = session.app;
  const HWND go = openGoTo(session);
  ASSERT_NE(go, nullptr);
  PostMessageA(app.mainWindow(), WM_SYSCOMMAND, SC_CLOSE, 0);
  std::string said;
  ASSERT_TRUE(app.answer("Select an option", "Yes", &said));
  ASSERT_TRUE(app.answer("Ambrel", "OK", &said));
  EXPECT_EQ(said, "End the dialog open over DataBase: PEOPLE first.");
  ASSERT_TRUE(app.running());
  EXPECT_TRUE(IsWindow(go));
  pressButton(go, IDCANCEL);
  ASSERT_TRUE(xbtest::waitUntil([&] { return !IsWindow(go); }, "Go To cancelled", kAppWait));
  EXPECT_TRUE(app.quit());
  const std::string settings = xbtest::readFile(session.folder.work / "Ambrel.ini");
  EXPECT_NE(settings.find(session.dbf.string()), std::string::npos) << settings;
}
