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
#include "tests/support/tablewindow.h"

namespace fs = std::filesystem;
using xbtest::AmbrelApp;
using namespace xbtest::table;

namespace {

constexpr int kRecords = 20;

// Record n's name: "N" and a letter that puts the records out of their
// numbers' order under the index.
std::string nameOf(int n) { return std::string("N") + static_cast<char>('A' + (7 * n) % kRecords); }

// A dBase III table of NAME C(10) and AGE N(3), record n aged n.
void writeTable(const fs::path& file) {
  std::vector<std::string> records;
  for (int n = 1; n <= kRecords; ++n) {
    std::string name = nameOf(n);
    name.resize(10, ' ');
    const std::string age = std::to_string(n);
    records.push_back(name + std::string(3 - age.size(), ' ') + age);
  }
  write(file, {{"NAME", 'C', 10}, {"AGE", 'N', 3}}, records);
}

// The records in the index's order: by name, then by number.
std::vector<int> indexOrder() {
  std::vector<int> order;
  for (int n = 1; n <= kRecords; ++n) order.push_back(n);
  std::stable_sort(order.begin(), order.end(), [](int a, int b) { return nameOf(a) < nameOf(b); });
  return order;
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

  const Window w = useDataBase(app, "people.dbf");
  const HWND table = w.table, browse = w.browse, bar = w.bar;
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
  ASSERT_NE(browse, nullptr);
  ASSERT_NE(bar, nullptr);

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
    AmbrelApp::click(bar, itemCentre(bar, 3));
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
  AmbrelApp::click(bar, itemCentre(bar, 1));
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
