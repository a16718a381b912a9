// The table window with an index active, as a user meets it through the
// real program: a table of twenty records opened from Use DataBase (the
// window beside the inspector, not over it), an
// index on UPPER(NAME) built from the "Index:" item (Indexes, Modify, Build,
// Use; a key typed wrong and a file name that cannot be one refused with a
// stop box first), then Go To through the "Rec:" item, the keys, the bar's buttons and
// clicks on the rows, each followed by an edit of the record the cursor is
// on; the table read back by an independent DBF reader (python3-dbfread)
// names the records edited, so the record under the cursor is known to be
// the one each move went to, and the program answers all the way.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/ambrel_app.h"
#include "tests/support/dialogsteps.h"
#include "tests/support/hostcmd.h"
#include "tests/support/pump.h"

namespace fs = std::filesystem;
using xbtest::AmbrelApp;

namespace {

constexpr int kRecords = 20;

// Record n's name: "N" and a letter that puts the records out of their
// numbers' order under the index.
std::string nameOf(int n) { return std::string("N") + static_cast<char>('A' + (7 * n) % kRecords); }

// A dBase III table of NAME C(10) and AGE N(3), record n aged n, written
// byte by byte.
void writeTable(const fs::path& file) {
  std::string t(32, '\0');
  t[0] = 0x03;
  t[1] = 126, t[2] = 12, t[3] = 16;
  const auto put16 = [&](size_t at, int v) {
    t[at] = static_cast<char>(v & 0xFF);
    t[at + 1] = static_cast<char>((v >> 8) & 0xFF);
  };
  t[4] = static_cast<char>(kRecords);
  put16(8, 32 + 2 * 32 + 1);
  put16(10, 1 + 10 + 3);
  for (const auto& [name, type, len] : {std::tuple{"NAME", 'C', 10}, std::tuple{"AGE", 'N', 3}}) {
    std::string f(32, '\0');
    std::copy(name, name + std::char_traits<char>::length(name), f.begin());
    f[11] = type;
    f[16] = static_cast<char>(len);
    t += f;
  }
  t += '\x0D';
  for (int n = 1; n <= kRecords; ++n) {
    std::string name = nameOf(n);
    name.resize(10, ' ');
    std::string age = std::to_string(n);
    t += " " + name + std::string(3 - age.size(), ' ') + age;
  }
  t += '\x1A';
  std::ofstream(file, std::ios::binary) << t;
}

// The records in the index's order: by name, then by number.
std::vector<int> indexOrder() {
  std::vector<int> order;
  for (int n = 1; n <= kRecords; ++n) order.push_back(n);
  std::stable_sort(order.begin(), order.end(), [](int a, int b) { return nameOf(a) < nameOf(b); });
  return order;
}

RECT clientOf(HWND h) {
  RECT r{};
  GetClientRect(h, &r);
  return r;
}

constexpr std::chrono::milliseconds kAppWait{10000};

// The window with the program's keyboard focus.
HWND focusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndFocus : nullptr;
}

// The program handles its messages: a message sent to the window comes
// back within the wait.
bool answers(HWND window) {
  DWORD_PTR ignored = 0;
  return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored) != 0;
}

// The centre of a message item of the window's message bar, counted from
// the bar's right end (1 the last item), the items' widths given from
// the right, as the bar lays them out.
POINT itemCentre(HWND bar, int fromRight, const std::vector<int>& widths) {
  int x = clientOf(bar).right - 1 - 13;
  for (int i = 0; i + 1 < fromRight; ++i) x -= widths[static_cast<size_t>(i)] + 4;
  const int width = widths[static_cast<size_t>(fromRight - 1)];
  return {x - (width - 2) + width / 2 - 4, clientOf(bar).bottom / 2 + 2};
}

void pressButton(HWND dialog, int id) {
  const HWND b = GetDlgItem(dialog, id);
  const RECT r = clientOf(b);
  AmbrelApp::click(b, {r.right / 2, r.bottom / 2});
}

// Typed into a dialog's field after a click at its left end and Home.
void typeInto(HWND dialog, int id, std::wstring_view text) {
  const HWND field = GetDlgItem(dialog, id);
  AmbrelApp::click(field, {2, clientOf(field).bottom / 2});
  AmbrelApp::key(VK_HOME);
  xbtest::input::text(text);
}

TEST(ScenarioTableMoves, GoToSeekAndEveryMoveWithAnIndexActive) {
  const std::string unixFolder = "/tmp/xb_scenario_tablemoves_" + std::to_string(GetCurrentProcessId());
  const fs::path work = xbtest::windowsPath(unixFolder);
  std::error_code ignored;
  fs::remove_all(work, ignored);
  fs::create_directories(work);
  writeTable(work / "people.dbf");
  AmbrelApp app(work);
  ASSERT_TRUE(app.started());

  ASSERT_TRUE(app.chooseMenu({"Databases", "Use DataBase..."}));
  ASSERT_TRUE(app.chooseFile("Select a DataBase to use", "people.dbf"));
  HWND table = app.waitWindow("TWNDAREA", "DataBase: PEOPLE");
  ASSERT_NE(table, nullptr);
  // Below the main window's band and beside the inspector, which stays in
  // view.
  {
    RECT tableRect{}, mainRect{}, inspectorRect{};
    GetWindowRect(table, &tableRect);
    GetWindowRect(app.mainWindow(), &mainRect);
    const HWND inspector = app.window("TINSPECTOR");
    ASSERT_NE(inspector, nullptr);
    GetWindowRect(inspector, &inspectorRect);
    EXPECT_GE(tableRect.top, mainRect.bottom);
    EXPECT_GE(tableRect.left, inspectorRect.right);
  }
  HWND browse = AmbrelApp::control(table, "TWBROWSE"), bar = AmbrelApp::control(table, "TMSGBAR");
  ASSERT_NE(browse, nullptr);
  ASSERT_NE(bar, nullptr);
  // From the right: "Index:" 100 wide, the driver 60, "Rec:" 90.
  const std::vector<int> widths = {100, 60, 90};

  // Each step ends with the NAME cell of the current record edited: a
  // letter typed after the name, so the reader tells which record it was.
  const auto mark = [&](wchar_t letter, const char* after) {
    ASSERT_TRUE(answers(table)) << "the program hangs after " << after;
    ASSERT_TRUE(xbtest::waitUntil([&] { return focusOf(browse) == browse; }, std::string("the browse after ") + after,
                                  kAppWait));
    AmbrelApp::key(VK_RETURN);
    xbtest::input::text(std::wstring(1, letter));
    AmbrelApp::key(VK_RETURN);
    ASSERT_TRUE(answers(table)) << "the program hangs editing after " << after;
    EXPECT_TRUE(xbtest::waitUntil([&] { return focusOf(browse) == browse; }, "the cell's editor closed", kAppWait));
  };
  const auto goTo = [&](int record) {
    AmbrelApp::click(bar, itemCentre(bar, 3, widths));
    HWND dlg = app.waitDialog("Go To");
    ASSERT_NE(dlg, nullptr);
    // The number typed over the one the field shows.
    xbtest::input::text(std::to_wstring(record));
    pressButton(dlg, 120);
    ASSERT_TRUE(xbtest::waitUntil([&] { return !IsWindow(dlg); }, "Go To closed", kAppWait));
  };
  // A click on screen row n of the browse (rows as high as the header).
  const auto clickRow = [&](int n) {
    const int rowHeight = 16;
    AmbrelApp::click(browse, {40, rowHeight * n + rowHeight / 2});
  };
  // The NAME column chosen with a click on its header.
  AmbrelApp::click(browse, {26, 5});
  std::map<int, std::string> expected;
  // Without an index: Go To, then a click on the first row moves to it.
  goTo(5);
  mark(L'p', "Go To without an index");
  expected[5] += "p";
  clickRow(1);
  mark(L'q', "a click on the first row after Go To");
  expected[1] += "q";

  // The index built from the "Index:" item: Modify, the file and the key,
  // Build, Use, and the list closed.
  AmbrelApp::click(bar, itemCentre(bar, 1, widths));
  HWND indexes = app.waitDialog("Indexes");
  ASSERT_NE(indexes, nullptr);
  pressButton(indexes, 140);
  HWND builder = app.waitDialog("Torvane - Index Builder");
  ASSERT_NE(builder, nullptr);
  // A key that is no expression, then a file name that cannot be a file's:
  // each is said in a stop box over the builder, which stays, and nothing
  // is built.
  std::string said;
  for (const auto& [key, told] : {std::pair{L"UPPER(NAME", "The key UPPER(NAME cannot be used"},
                                  std::pair{L"UPPER(NAME)", "The index *.ntx was not built."}}) {
    typeInto(builder, 130, key);
    pressButton(builder, 180);
    ASSERT_TRUE(app.answer("Index Builder", "OK", &said));
    EXPECT_EQ(said.find(told), 0u) << said;
    ASSERT_TRUE(answers(table));
    EXPECT_TRUE(IsWindowVisible(builder));
  }
  typeInto(builder, 110, L"byname");
  pressButton(builder, 180);
  ASSERT_TRUE(app.answer("Information", "OK", &said));
  EXPECT_EQ(said, "Index successfully created");
  pressButton(builder, IDOK);
  ASSERT_TRUE(xbtest::waitUntil([&] { return !IsWindow(builder); }, "the index builder closed", kAppWait));
  pressButton(indexes, IDOK);
  ASSERT_TRUE(xbtest::waitUntil([&] { return !IsWindow(indexes); }, "the index list closed", kAppWait));

  const std::vector<int> order = indexOrder();
  const auto at = [&](int record) { return static_cast<size_t>(std::find(order.begin(), order.end(), record) - order.begin()); };
  goTo(15);
  mark(L'g', "Go To");
  expected[15] += "g";
  AmbrelApp::key(VK_DOWN);
  mark(L'd', "Down");
  expected[order[at(15) + 1]] += "d";
  AmbrelApp::key(VK_UP);
  AmbrelApp::key(VK_UP);
  mark(L'u', "Up");
  expected[order[at(15) - 1]] += "u";
  // Home and End: the order's first and last.
  AmbrelApp::key(VK_HOME);
  mark(L't', "Home");
  expected[order.front()] += "t";
  AmbrelApp::key(VK_END);
  mark(L'b', "End");
  expected[order.back()] += "b";
  // A click on the third row after Home: the order's third record.
  AmbrelApp::key(VK_HOME);
  ASSERT_TRUE(answers(table));
  clickRow(3);
  mark(L'c', "a click on the third row");
  expected[order[2]] += "c";
  // Go To the order's second record: it shows on the second row; a click
  // on the first row goes to the order's first.
  goTo(order[1]);
  mark(L'h', "Go To a record of the first page");
  expected[order[1]] += "h";
  clickRow(1);
  mark(L'e', "a click after Go To");
  expected[order[0]] += "e";
  // Go To a record past the first page.
  goTo(7);
  mark(L'k', "Go To past the first page");
  expected[7] += "k";
  // The bar's Next, Top and Bottom; a page down and up again.
  const std::vector<HWND> buttons = AmbrelApp::controls(table, "TBTNBMP");
  ASSERT_GE(buttons.size(), 11u);
  // A button keeps the focus it takes: a click on the NAME header gives the
  // browse the keyboard again without moving it.
  const auto clickButton = [&](size_t n) {
    AmbrelApp::click(buttons[n], xbtest::centreOf(buttons[n]));
    AmbrelApp::click(browse, {26, 5});
  };
  clickButton(8);
  mark(L'n', "Next");
  expected[order[at(7) + 1]] += "n";
  clickButton(10);
  mark(L'z', "Bottom");
  expected[order.back()] += "z";
  clickButton(5);
  ASSERT_TRUE(xbtest::waitUntil([&] { return focusOf(browse) == browse; }, "the browse after Top", kAppWait));
  AmbrelApp::key(VK_NEXT);
  AmbrelApp::key(VK_PRIOR);
  mark(L'a', "Top, a page down and a page up");
  expected[order.front()] += "a";

  PostMessageA(table, WM_CLOSE, 0, 0);
  ASSERT_TRUE(xbtest::waitUntil([&] { return !IsWindow(table); }, "the table closed", kAppWait));
  std::string want;
  for (int n = 1; n <= kRecords; ++n) want += nameOf(n) + expected[n] + "|";
  std::string out;
  EXPECT_TRUE(xbtest::waitUntil(
      [&] {
        out = xbtest::hostPython(
            "import sys\nfrom dbfread import DBF\n"
            "try:\n"
            "    t = DBF(sys.argv[1], encoding='latin-1')\n"
            "    print(''.join(str(r['NAME']).rstrip() + '|' for r in t.records))\n"
            "except Exception as e:\n"
            "    print(repr(e))\n",
            {unixFolder + "/people.dbf"});
        return out == want + "\n";
      },
      "the records read back", std::chrono::milliseconds(10000)))
      << out << " wanted " << want;
  EXPECT_TRUE(app.quit());
  fs::remove_all(work, ignored);
}

}  // namespace
