// The table tools as a user meets them: the real program started in a
// scratch folder and driven by real input through creating a table with a
// field of every kind in the table builder, opening it from the recent
// tables, adding and editing two records in its browse (the memo included,
// the keys sent as fast as they come), and the table read back by an
// independent DBF reader (python3-dbfread). What the user picks or types
// wrong there is said in a stop box and ends nothing.
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/ambrel_app.h"
#include "tests/support/fixtures.h"
#include "tests/support/hostcmd.h"
#include "tests/support/pump.h"
#include "tests/support/tablewindow.h"

namespace fs = std::filesystem;
using xbtest::AmbrelApp;
using namespace xbtest::table;

namespace {

RECT clientOf(HWND h) {
  RECT r{};
  GetClientRect(h, &r);
  return r;
}

void clickCentre(HWND h) {
  const RECT r = clientOf(h);
  AmbrelApp::click(h, {r.right / 2, r.bottom / 2});
}

// A field of the builder given from its start: clicked at its left edge,
// sent home, typed.
void typeFromStart(HWND field, std::wstring_view text) {
  AmbrelApp::click(field, {2, clientOf(field).bottom / 2});
  AmbrelApp::key(VK_HOME);
  xbtest::input::text(text);
}

void keys(WORD vk, int times = 1) {
  for (int i = 0; i < times; ++i) AmbrelApp::key(vk);
}

// One field added as a user adds it: name, Tab, type letter, then the
// length and decimals when given (Tab before each), and "&Add".
void addField(HWND dlg, std::wstring_view name, wchar_t type, std::wstring_view len = {}, std::wstring_view dec = {}) {
  typeFromStart(GetDlgItem(dlg, 110), name);
  AmbrelApp::key(VK_TAB);
  xbtest::input::text(std::wstring(1, type));
  for (std::wstring_view value : {len, dec}) {
    AmbrelApp::key(VK_TAB);
    if (!value.empty()) xbtest::input::text(value);
  }
  clickCentre(GetDlgItem(dlg, 150));
  xbtest::pumpFor(std::chrono::milliseconds(100));
  if (HWND sorry = FindWindowA("#32770", "Sorry")) ADD_FAILURE() << AmbrelApp::messageText(sorry);
}

// A memo opens in a dialog of its own; what is typed waits for it.
void waitMemoDialog() {
  EXPECT_TRUE(
      xbtest::waitUntil([] { return FindWindowA(nullptr, "Editing: NOTE") != nullptr; }, "the memo dialog", kAppWait));
}

// The values of one record typed into the browse's cells from NAME on,
// each cell opened with Enter and left for the next with Right: a name, a
// number, a date as the default date format writes it, a logical's letter
// taken by Enter, and the memo in its dialog (Tab to its "&Ok", Space presses it).
void typeRecord(HWND browse, std::wstring_view name, std::wstring_view qty, std::wstring_view born, wchar_t paid,
                std::wstring_view note) {
  for (std::wstring_view value : {name, qty, born}) {
    AmbrelApp::key(VK_RETURN);
    xbtest::input::text(value);
    waitEditorOpened(browse);
    AmbrelApp::key(VK_RETURN);
    waitEditorClosed(browse);
    AmbrelApp::key(VK_RIGHT);
  }
  AmbrelApp::key(VK_RETURN);
  waitEditorOpened(browse);
  xbtest::input::text(std::wstring(1, paid));
  AmbrelApp::key(VK_RETURN);
  waitEditorClosed(browse);
  AmbrelApp::key(VK_RIGHT);
  AmbrelApp::key(VK_RETURN);
  waitMemoDialog();
  xbtest::input::text(note);
  AmbrelApp::key(VK_TAB);
  AmbrelApp::key(VK_SPACE);
  waitEditorClosed(browse);
}

TEST(ScenarioTables, CreateFillEditAndReadBack) {
  // Under Z:, so that the host's reader finds the same files.
  const std::string unixFolder = "/tmp/xb_scenario_tables_" + std::to_string(GetCurrentProcessId());
  const fs::path work = xbtest::windowsPath(unixFolder);
  std::error_code ignored;
  fs::remove_all(work, ignored);
  AmbrelApp app(work);
  ASSERT_TRUE(app.started());

  // The table builder: five fields, the table "goods".
  ASSERT_TRUE(app.chooseMenu({"Databases", "Create DataBase..."}));
  HWND builder = app.waitDialog("Dbf Builder");
  ASSERT_NE(builder, nullptr);
  addField(builder, L"NAME", L'C');
  addField(builder, L"QTY", L'N', L"7", L"2");
  // The date takes no decimals of the numeric before it.
  addField(builder, L"BORN", L'D');
  addField(builder, L"PAID", L'L');
  addField(builder, L"NOTE", L'M');
  EXPECT_EQ(SendMessageA(GetDlgItem(builder, 170), LB_GETCOUNT, 0, 0), 5);
  typeFromStart(GetDlgItem(builder, 210), L"goods");
  clickCentre(GetDlgItem(builder, 220));
  std::string said;
  ASSERT_TRUE(app.answer("AllRight", "OK", &said));
  EXPECT_EQ(said, "DBF created!");
  clickCentre(GetDlgItem(builder, 160));
  ASSERT_TRUE(xbtest::waitUntil([&] { return !IsWindow(builder); }, "the builder closed"));

  // Opened from the recent tables (listed by its full path): below the
  // main window's band.
  const std::string recentGoods = "1 " + (work / "goods.dbf").string();
  ASSERT_TRUE(app.chooseMenu({"Databases", recentGoods}));
  HWND table = app.waitWindow("TWNDAREA", "DataBase: GOODS");
  ASSERT_NE(table, nullptr);
  RECT mainRect{}, tableRect{};
  GetWindowRect(app.mainWindow(), &mainRect);
  GetWindowRect(table, &tableRect);
  EXPECT_GE(tableRect.top, mainRect.bottom);
  // Its tabs along the browse's bottom.
  HWND browse = AmbrelApp::control(table, "TWBROWSE"), tabs = AmbrelApp::control(table, "TTABS");
  ASSERT_NE(browse, nullptr);
  ASSERT_NE(tabs, nullptr);
  RECT browseRect{}, tabsRect{};
  GetWindowRect(browse, &browseRect);
  GetWindowRect(tabs, &tabsRect);
  EXPECT_LE(browseRect.bottom, tabsRect.top + 2);
  EXPECT_LE(tabsRect.bottom, tableRect.bottom);
  {
    const xbtest::Capture shown = app.capture(tabs);
    int dark = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) {
        const COLORREF c = shown.at(x, y);
        // Darker than the frame's grey lines: the prompts' ink.
        dark += GetRValue(c) < 110 && GetGValue(c) < 110;
      }
    EXPECT_GT(dark, 50) << "the tabs' prompts";
  }

  // Two records added with the bar's New, typed cell by cell; the header
  // click over NAME chooses that column.
  const std::vector<HWND> buttons = AmbrelApp::controls(table, "TBTNBMP");
  ASSERT_FALSE(buttons.empty());
  // Once the window is in front, every click and key goes as input, in
  // the order sent, without pauses but after an editor's closing key.
  AmbrelApp::click(browse, {26, 5});
  const auto clickButton = [&](int n) {
    const RECT r = clientOf(buttons[static_cast<size_t>(n)]);
    xbtest::input::click(buttons[static_cast<size_t>(n)], {r.right / 2, r.bottom / 2});
  };
  const auto newRecord = [&] {
    clickButton(0);
    xbtest::input::click(browse, {26, 5});
  };
  newRecord();
  typeRecord(browse, L"ANN", L"12.25", L"122499", L't', L"first memo");
  newRecord();
  typeRecord(browse, L"BOB", L"3.5", L"010299", L'f', L"second memo");
  // The first record edited: its name goes on after what it holds, its
  // memo is typed before what it holds.
  keys(VK_UP);
  keys(VK_LEFT, 4);
  AmbrelApp::key(VK_RETURN);
  xbtest::input::text(L"E");
  waitEditorOpened(browse);
  AmbrelApp::key(VK_RETURN);
  waitEditorClosed(browse);
  // The bar's Edit button opens the same editor: the keys typed at once
  // after the click reach it.
  keys(VK_LEFT);
  clickButton(1);
  xbtest::input::text(L"7");
  waitEditorOpened(browse);
  AmbrelApp::key(VK_RETURN);
  waitEditorClosed(browse);
  keys(VK_RIGHT, 5);
  AmbrelApp::key(VK_RETURN);
  waitMemoDialog();
  xbtest::input::text(L"more ");
  AmbrelApp::key(VK_TAB);
  AmbrelApp::key(VK_SPACE);
  std::string out;
  ASSERT_TRUE(xbtest::waitUntil(
      [&] {
        out = xbtest::hostPython(
            "import sys\nfrom dbfread import DBF\n"
            "try:\n"
            "    t = DBF(sys.argv[1], encoding='latin-1')\n"
            "    print('|'.join(str(v).rstrip() for r in t.records for v in r.values()))\n"
            "except Exception as e:\n"
            "    print(repr(e))\n",
            {unixFolder + "/goods.dbf"});
        return out == "ANNE7|12.25|1999-12-24|True|more first memo|BOB|3.5|1999-01-02|False|second memo\n";
      },
      "the records read back", std::chrono::milliseconds(20000)))
      << out;

  // A second window on the table: its own title, offset from the first.
  ASSERT_TRUE(app.chooseMenu({"Databases", recentGoods}));
  HWND second = app.waitWindow("TWNDAREA", "DataBase: GOODS2");
  ASSERT_NE(second, nullptr);
  RECT secondRect{};
  GetWindowRect(second, &secondRect);
  EXPECT_GT(secondRect.left, tableRect.left);
  EXPECT_GT(secondRect.top, tableRect.top);
  PostMessageA(second, WM_CLOSE, 0, 0);
  PostMessageA(table, WM_CLOSE, 0, 0);
  ASSERT_TRUE(xbtest::waitUntil([&] { return !IsWindow(table) && !IsWindow(second); }, "the tables closed"));
  EXPECT_TRUE(app.quit());
  fs::remove_all(work, ignored);
}

// A Visual FoxPro table of NAME C(4) and WHEN, a timestamp of 4 July 2021
// at 13:45:30, with its hidden _NullFlags field.
void writeStampTable(const fs::path& table) {
  std::string t(32, '\0');
  t[0] = 0x30;
  t[4] = 1;
  for (const auto& [name, type, len, flags] :
       {std::tuple{"NAME", 'C', 4, 0}, std::tuple{"WHEN", 'T', 8, 0}, std::tuple{"_NullFlags", '0', 1, 1}}) {
    std::string f(32, '\0');
    std::copy(name, name + std::char_traits<char>::length(name), f.begin());
    f[11] = type;
    f[16] = static_cast<char>(len);
    f[18] = static_cast<char>(flags);
    t += f;
  }
  t += '\x0D';
  t += std::string(263, '\0');
  t[8] = static_cast<char>(t.size() & 0xFF);
  t[9] = static_cast<char>(t.size() >> 8);
  std::string rec = " kind";
  for (unsigned v : {2459400u, 49530000u})  // the day number, the milliseconds of the day
    for (int i = 0; i < 4; ++i) rec += static_cast<char>((v >> (8 * i)) & 0xFF);
  rec += '\0';
  t[10] = static_cast<char>(rec.size());
  std::ofstream(table, std::ios::binary) << t << rec << '\x1A';
}

// A Visual FoxPro timestamp edited in its cell: the editor shows its date
// and time, a time that does not exist is said and Esc leaves the field,
// and what was typed is stored with its time (read back by the
// independent reader).
TEST(ScenarioTables, ATimestampIsEditedWithItsTime) {
  const std::string unixFolder = "/tmp/xb_scenario_stamps_" + std::to_string(GetCurrentProcessId());
  const fs::path work = xbtest::windowsPath(unixFolder);
  std::error_code ignored;
  fs::remove_all(work, ignored);
  fs::create_directories(work);
  writeStampTable(work / "stamps.dbf");
  AmbrelApp app(work);
  ASSERT_TRUE(app.started());
  const Window w = useDataBase(app, "stamps.dbf");
  const HWND table = w.table, browse = w.browse;
  ASSERT_NE(table, nullptr);
  ASSERT_NE(browse, nullptr);
  AmbrelApp::click(browse, {26, 5});
  AmbrelApp::key(VK_RIGHT);
  AmbrelApp::key(VK_RETURN);
  waitEditorOpened(browse);
  // The editor is the other process's: its text is asked for.
  char shown[64] = {};
  SendMessageA(focusOf(browse), WM_GETTEXT, sizeof shown, reinterpret_cast<LPARAM>(shown));
  EXPECT_STREQ(shown, "07/04/2021 13:45:30.000");
  // Hour 25 is refused; the editor stays, and Esc leaves it.
  xbtest::input::text(L"07042021250000000");
  AmbrelApp::key(VK_RETURN);
  std::string said;
  ASSERT_TRUE(app.answer("Please, try again", "OK", &said));
  EXPECT_EQ(said, "Not a valid date and time!");
  AmbrelApp::key(VK_ESCAPE);
  waitEditorClosed(browse);
  AmbrelApp::key(VK_RETURN);
  xbtest::input::text(L"12252022080507250");
  waitEditorOpened(browse);
  AmbrelApp::key(VK_RETURN);
  waitEditorClosed(browse);
  std::string out;
  EXPECT_TRUE(xbtest::waitUntil(
      [&] {
        out = xbtest::hostPython(
            "import sys\nfrom dbfread import DBF\n"
            "t = DBF(sys.argv[1], encoding='latin-1')\n"
            "print('|'.join(str(r['WHEN']) for r in t.records))\n",
            {unixFolder + "/stamps.dbf"});
        return out == "2022-12-25 08:05:07.250000\n";
      },
      "the timestamp stored", std::chrono::milliseconds(20000)))
      << out;
  PostMessageA(table, WM_CLOSE, 0, 0);
  ASSERT_TRUE(xbtest::waitUntil([&] { return !IsWindow(table); }, "the table closed"));
  EXPECT_FALSE(fs::exists(work / "Error.log"));
  EXPECT_TRUE(app.quit());
  fs::remove_all(work, ignored);
}

// A dBase III table (0x83) of NOTES M(10) and NAME C(10) with one record,
// over a memo file in the dBase IV layout: its memo in a dBase IV block (a
// header of its own before the text, no end mark, so the memo reads as the
// rest of the file: more text than an edit control takes).
void writeDbase4Memo(const fs::path& table) {
  std::string t(32, '\0');
  t[0] = static_cast<char>(0x83);
  t[1] = 124, t[2] = 1, t[3] = 1;
  t[4] = 1;
  t[8] = 32 + 2 * 32 + 1;
  t[10] = 1 + 10 + 10;
  for (const auto& [name, type] : {std::pair{"NOTES", 'M'}, std::pair{"NAME", 'C'}}) {
    std::string f(32, '\0');
    std::copy(name, name + std::char_traits<char>::length(name), f.begin());
    f[11] = type;
    f[16] = 10;
    t += f;
  }
  t += "\x0D          1ANN       \x1A";
  std::ofstream(table, std::ios::binary) << t;
  std::string memo(512, '\0');
  memo[0] = static_cast<char>(1 + (8 + 70000 + 511) / 512);  // the next free block
  memo[20] = 0, memo[21] = 2;  // blocks of 512 bytes
  std::string text;
  while (text.size() < 70000) text += "a note of dBase IV, read as it is. ";
  const size_t stored = 8 + text.size();
  std::string block = "\xFF\xFF\x08\x00";
  for (int i = 0; i < 4; ++i) block += static_cast<char>((stored >> (8 * i)) & 0xFF);
  block += text;
  block.resize((block.size() + 511) / 512 * 512, '\0');
  fs::path dbt = table;
  std::ofstream(dbt.replace_extension(".dbt"), std::ios::binary) << memo + block;
}

// What the user picks or types wrong in the table tools is said in a stop
// box, where the user was, and ends nothing: through Use DataBase a file
// that is no table, an empty one, one cut in its header, a dBase IV one
// and one with a field type the runtime does not read (each opens nothing,
// stays as it was, and the box says why: damage, or what is not
// supported); Enter on the memo cell of a
// table whose memo file holds another layout (the window stays and takes
// keys); a table name the system cannot make a file of in the table
// builder (a name in a folder that is not there; the builder stays). No
// error report is written.
TEST(ScenarioTables, TheUsersMistakesAreSaidAndEndNothing) {
  const fs::path work = xbtest::tempFolder() / ("xb_scenario_mistakes_" + std::to_string(GetCurrentProcessId()));
  std::error_code ignored;
  fs::remove_all(work, ignored);
  fs::create_directories(work);
  writeDbase4Memo(work / "notes4.dbf");
  // A dBase III table of NAME C(10) with three records, whole.
  std::string whole = std::string("\x03\x7C\x01\x01\x03", 5) + std::string(3, '\0') + "\x41" + std::string(1, '\0') +
                      "\x0B" + std::string(21, '\0') + "NAME" + std::string(7, '\0') + "C" + std::string(4, '\0') +
                      "\x0A" + std::string(15, '\0') + "\x0D";
  for (const char* name : {" ANN       ", " BOB       ", " CID       "}) whole += name;
  whole += "\x1A";
  // A sound table of a format or with a field type the runtime does not
  // read is not called damaged: the box names what is not supported.
  std::string unknownType = whole;
  unknownType[32 + 11] = 'X';
  const std::vector<std::tuple<const char*, std::string, const char*>> broken = {
      {"text.dbf", "this is no table\r\n", "Corruption detected"},
      {"empty.dbf", "", "Corruption detected"},
      {"cuthead.dbf", whole.substr(0, 40), "Corruption detected"},
      {"dbase4.dbf", "\x8B" + whole.substr(1), "Table format not supported: version byte 0x8B"},
      {"kinds.dbf", unknownType, "Field type not supported: field NAME has type X"}};
  for (const auto& [name, bytes, why] : broken) std::ofstream(work / name, std::ios::binary) << bytes;
  AmbrelApp app(work);
  ASSERT_TRUE(app.started());

  for (const auto& [name, bytes, why] : broken) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(app.chooseMenu({"Databases", "Use DataBase..."}));
    ASSERT_TRUE(app.chooseFile("Select a DataBase to use", name));
    std::string said;
    ASSERT_TRUE(app.answer("DataBase", "OK", &said));
    EXPECT_NE(said.find("could not be opened"), std::string::npos) << said;
    EXPECT_NE(said.find(name), std::string::npos) << said;
    EXPECT_NE(said.find(why), std::string::npos) << said;
    xbtest::pumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(app.window("TWNDAREA"), nullptr);
    EXPECT_EQ(xbtest::readFile(work / name), bytes);
  }

  const Window w = useDataBase(app, "notes4.dbf");
  const HWND table = w.table, browse = w.browse;
  ASSERT_NE(table, nullptr);
  ASSERT_NE(browse, nullptr);
  AmbrelApp::click(browse, {26, 5});
  AmbrelApp::key(VK_RETURN);
  std::string said;
  ASSERT_TRUE(app.answer("DataBase", "OK", &said));
  EXPECT_NE(said.find("The field NOTES of NOTES4 could not be edited."), std::string::npos) << said;
  waitEditorClosed(browse);
  // The window goes on: the next cell edits.
  AmbrelApp::key(VK_RIGHT);
  AmbrelApp::key(VK_RETURN);
  xbtest::input::text(L"E");
  waitEditorOpened(browse);
  AmbrelApp::key(VK_RETURN);
  waitEditorClosed(browse);
  PostMessageA(table, WM_CLOSE, 0, 0);
  ASSERT_TRUE(xbtest::waitUntil([&] { return !IsWindow(table); }, "the table closed"));

  ASSERT_TRUE(app.chooseMenu({"Databases", "Create DataBase..."}));
  HWND builder = app.waitDialog("Dbf Builder");
  ASSERT_NE(builder, nullptr);
  addField(builder, L"NAME", L'C');
  typeFromStart(GetDlgItem(builder, 210), L"zz\\goods");
  clickCentre(GetDlgItem(builder, 220));
  ASSERT_TRUE(app.answer("Sorry", "OK", &said));
  EXPECT_NE(said.find("was not created"), std::string::npos) << said;
  xbtest::pumpFor(std::chrono::milliseconds(200));
  EXPECT_TRUE(IsWindowVisible(builder));
  // Its field was made into no table: leaving asks.
  clickCentre(GetDlgItem(builder, 160));
  ASSERT_TRUE(app.answer("Fields not created", "&Yes"));
  ASSERT_TRUE(xbtest::waitUntil([&] { return !IsWindow(builder); }, "the builder closed"));

  EXPECT_FALSE(fs::exists(work / "Error.log"));
  EXPECT_TRUE(app.quit());
  fs::remove_all(work, ignored);
}

}  // namespace

namespace {

// The items of the main menu's Databases popup that name a table.
std::vector<std::string> recentTables(const AmbrelApp& app) {
  std::vector<std::string> names;
  bool inDatabases = false;
  for (const AmbrelApp::MenuEntry& e : app.menu()) {
    if (e.depth == 0) inDatabases = xbtest::sameCaption(e.text, "Databases");
    else if (inDatabases && e.text.find(".dbf") != std::string::npos) names.push_back(e.text);
  }
  return names;
}

}  // namespace

// The table tools' smaller faults as a user meets them: a long field name
// stays in its field, a date takes no decimals, an unavailable driver is
// said and the table made all the same, leaving the builder with fields
// never made asks; the table is listed once however it was opened, four
// windows on it lie each in a place of its own, Go To on it (empty) says
// there is no record, a minus typed after a number's point is refused, and
// Pack asks before it removes anything.
TEST(ScenarioTables, TheSmallerFaultsOfTheTools) {
  const fs::path work = xbtest::tempFolder() / ("xb_scenario_smaller_" + std::to_string(GetCurrentProcessId()));
  std::error_code ignored;
  fs::remove_all(work, ignored);
  AmbrelApp app(work);
  ASSERT_TRUE(app.started());

  ASSERT_TRUE(app.chooseMenu({"Databases", "Create DataBase..."}));
  HWND builder = app.waitDialog("Dbf Builder");
  ASSERT_NE(builder, nullptr);
  // Twelve letters typed into the name: the type's list keeps "C".
  typeFromStart(GetDlgItem(builder, 110), L"CUSTOMERNAME");
  xbtest::pumpFor(std::chrono::milliseconds(200));
  EXPECT_EQ(xbtest::windowText(GetDlgItem(builder, 120)), "C");
  EXPECT_EQ(focusOf(builder), GetDlgItem(builder, 110));
  clickCentre(GetDlgItem(builder, 150));
  xbtest::pumpFor(std::chrono::milliseconds(100));
  addField(builder, L"CLIENT_ID", L'N', L"8", L"2");
  addField(builder, L"SINCE", L'D');
  addField(builder, L"NAME", L'C', L"20");
  // Exit with the fields never made: asked, No keeps them.
  clickCentre(GetDlgItem(builder, 160));
  ASSERT_TRUE(app.answer("Fields not created", "&No"));
  xbtest::pumpFor(std::chrono::milliseconds(200));
  ASSERT_TRUE(IsWindowVisible(builder));
  const std::vector<std::string> rows = app.itemTexts(GetDlgItem(builder, 170));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].substr(0, 9), "CUSTOMERN") << "ten letters of the name";
  EXPECT_NE(rows[2].find("D\t8\t0"), std::string::npos) << rows[2];
  // DbfCdx: said, and made with DbfNtx.
  HWND driver = GetDlgItem(builder, 230);
  clickCentre(driver);
  AmbrelApp::key(VK_DOWN);
  AmbrelApp::key(VK_RETURN);
  typeFromStart(GetDlgItem(builder, 210), L"clients");
  clickCentre(GetDlgItem(builder, 220));
  std::string said;
  ASSERT_TRUE(app.answer("Sorry", "OK", &said));
  EXPECT_EQ(said, "The DbfCdx driver is not available: tables are created with DbfNtx");
  ASSERT_TRUE(app.answer("AllRight", "OK", &said));
  EXPECT_TRUE(fs::exists(work / "clients.dbf"));
  // Made: Exit asks nothing.
  clickCentre(GetDlgItem(builder, 160));
  ASSERT_TRUE(xbtest::waitUntil([&] { return !IsWindow(builder); }, "the builder closed"));

  // Opened by a name of its own and from the recent list: listed once.
  std::vector<HWND> windows{useDataBase(app, "clients.dbf").table};
  ASSERT_NE(windows[0], nullptr);
  PostMessageA(windows[0], WM_CLOSE, 0, 0);
  ASSERT_TRUE(xbtest::waitUntil([&] { return !IsWindow(windows[0]); }, "the table closed"));
  const std::string recent = "1 " + (work / "clients.dbf").string();
  EXPECT_EQ(recentTables(app), std::vector<std::string>{"&" + recent});

  // Four windows on it: no two in the same place.
  windows.clear();
  for (const char* title : {"DataBase: CLIENTS", "DataBase: CLIENTS2", "DataBase: CLIENTS3", "DataBase: CLIENTS4"}) {
    ASSERT_TRUE(app.chooseMenu({"Databases", recent}));
    windows.push_back(app.waitWindow("TWNDAREA", title));
    ASSERT_NE(windows.back(), nullptr) << title;
  }
  EXPECT_EQ(recentTables(app), std::vector<std::string>{"&" + recent});
  for (size_t i = 0; i < windows.size(); ++i)
    for (size_t j = i + 1; j < windows.size(); ++j) {
      RECT a{}, b{};
      GetWindowRect(windows[i], &a);
      GetWindowRect(windows[j], &b);
      EXPECT_FALSE(a.left == b.left && a.top == b.top) << "windows " << i + 1 << " and " << j + 1;
    }
  for (size_t i = 1; i < windows.size(); ++i) PostMessageA(windows[i], WM_CLOSE, 0, 0);
  ASSERT_TRUE(xbtest::waitUntil([&] { return !IsWindow(windows[1]) && !IsWindow(windows[2]) && !IsWindow(windows[3]); },
                                "three tables closed"));

  // Go To on the empty table: said, no dialog.
  HWND table = windows[0];
  HWND bar = AmbrelApp::control(table, "TMSGBAR");
  ASSERT_NE(bar, nullptr);
  RECT barRect{};
  GetClientRect(bar, &barRect);
  // The record counter is the bar's first item from the right: a click on
  // each item place until the answer comes.
  bool told = false;
  for (int x = barRect.right - 10; x > barRect.right / 2 && !told; x -= 40) {
    AmbrelApp::click(bar, {x, barRect.bottom / 2});
    xbtest::pumpFor(std::chrono::milliseconds(300));
    if (HWND box = FindWindowA("#32770", "Go To")) {
      told = true;
      EXPECT_EQ(AmbrelApp::messageText(box), "The table has no records to go to");
      ASSERT_TRUE(app.answer("Go To", "OK"));
    } else if (HWND indexes = FindWindowA("#32770", "Indexes")) {
      PostMessageA(indexes, WM_COMMAND, IDCANCEL, 0);
      xbtest::pumpFor(std::chrono::milliseconds(300));
    }
  }
  EXPECT_TRUE(told) << "Go To said nothing";

  // A record added and its CLIENT_ID typed "15.-": the minus after the
  // point is refused, 15 is stored.
  HWND browse = AmbrelApp::control(table, "TWBROWSE");
  ASSERT_NE(browse, nullptr);
  AmbrelApp::click(browse, {26, 5});
  const std::vector<HWND> buttons = AmbrelApp::controls(table, "TBTNBMP");
  ASSERT_FALSE(buttons.empty());
  xbtest::input::click(buttons[0], {clientOf(buttons[0]).right / 2, clientOf(buttons[0]).bottom / 2});
  xbtest::input::click(browse, {26, 5});
  AmbrelApp::key(VK_RIGHT);
  AmbrelApp::key(VK_RETURN);
  xbtest::input::text(L"15.-");
  waitEditorOpened(browse);
  xbtest::pumpFor(std::chrono::milliseconds(300));
  const std::string edited = xbtest::windowText(focusOf(browse));
  EXPECT_NE(edited.find("15."), std::string::npos) << edited;
  EXPECT_EQ(edited.find('-'), std::string::npos) << edited;
  AmbrelApp::key(VK_RETURN);
  waitEditorClosed(browse);
  EXPECT_TRUE(xbtest::waitUntil(
      [&] { return xbtest::readFile(work / "clients.dbf").find("   15.00") != std::string::npos; }, "15 stored"));

  // Pack asks; No keeps the table.
  const std::string before = xbtest::readFile(work / "clients.dbf");
  AmbrelApp::click(browse, {100, clientOf(browse).bottom - 5});
  AmbrelApp::key('T', {VK_MENU});
  AmbrelApp::key('P');
  ASSERT_TRUE(app.answer("Pack", "&No", &said));
  EXPECT_EQ(said, "Remove the deleted records of the table?");
  EXPECT_EQ(xbtest::readFile(work / "clients.dbf"), before);

  PostMessageA(table, WM_CLOSE, 0, 0);
  ASSERT_TRUE(xbtest::waitUntil([&] { return !IsWindow(table); }, "the table closed"));
  EXPECT_FALSE(fs::exists(work / "Error.log"));
  EXPECT_TRUE(app.quit());
  fs::remove_all(work, ignored);
}
