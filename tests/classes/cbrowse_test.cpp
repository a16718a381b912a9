// The column browse under Wine: a copy of a fixture table with two orders
// chosen by clicking the headers (the ordered headers in their colours on
// screen), sought incrementally by typing, and a cell edited by a double
// click and written to the table; an array with a frozen column that
// stays while the others scroll, headers dragged onto one another and an
// edge dragged; a date order sought in the current date format; a column
// of a related area's field following the rows; the columns' alignment
// names and their record in the object stream; a cell's and a report
// line's text under a picture.
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "native/brwpaint.h"
#include "runtime/block.h"
#include "runtime/functions.h"
#include "runtime/object.h"
#include "runtime/valuetext.h"
#include "source/classes/cbrowse.h"
#include "source/classes/ccolumn.h"
#include "source/classes/objstream.h"
#include "source/classes/rcolumn.h"
#include "tests/classes/text_controls.h"
#include "tests/support/dialogs.h"
#include "tests/support/fixtures.h"
#include "tests/support/gui.h"
#include "tests/support/live.h"
#include "tests/support/steps.h"

using namespace xb;
using xbtest::newObject;
using xbtest::windowOf;

namespace fs = std::filesystem;

namespace {

// TCBrowse():New(nRow, nCol, nWidth, nHeight, ..., oWnd at 8, ..., lPixel
// at 22) in pixels over the current work area.
Value pixelBrowse(const Value& wnd, int width, int height) {
  return newObject("TCBROWSE", {0, 0, width, height, Value(), Value(), Value(), wnd, Value(), Value(), Value(), Value(),
                                Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(), true});
}

// A column of a block, its width set in pixels.
Value column(const char* heading, const Value& data, int width, const Value& order = Value(),
             const Value& align = Value(), bool edit = false) {
  const Value col = newObject("TCCOLUMN", {heading, data, Value(), Value(), Value(), align, Value(), false, edit,
                                           Value(), Value(), Value(), false, order});
  send(col, "_nWidth", width);
  return col;
}

Value fieldBlock(const char* name) {
  return call("FIELDSETGETBLOCK", call("ALIAS"), call("FIELDPOS", name));
}

int lineHeight(const Value& brw) {
  const Value font = send(brw, "oFont");
  HFONT hFont = font.isObject() ? reinterpret_cast<HFONT>(send(font, "hFont").asInt()) : nullptr;
  return xb::native::BrowseLineHeight(windowOf(brw), hFont);
}

void settle() { xbtest::pumpFor(std::chrono::milliseconds(30)); }

std::string field(const char* name) { return call("FIELDGET", call("FIELDPOS", name)).asString(); }

std::vector<std::string> headings(const Value& brw) {
  std::vector<std::string> out;
  for (const Value& c : send(brw, "aColumns").asArray()->items) out.push_back(send(c, "cHeading").asString());
  return out;
}

using ColumnBrowses = xbtest::FormTest;

constexpr COLORREF kBlue = RGB(0, 0, 255), kRed = RGB(255, 0, 0);

}  // namespace

TEST_F(ColumnBrowses, TableOrdersFromHeadersSeekAndEdit) {
  const fs::path dir = xbtest::fixtureCopies("cbrowse_table", {"big.dbf", "big_id.ntx", "big_last.ntx"});
  call("DBUSEAREA", true, Value(), (dir / "big.dbf").string(), "BIG", false);
  call("DBSETINDEX", (dir / "big_id.ntx").string());
  call("DBSETINDEX", (dir / "big_last.ntx").string());
  call("ORDSETFOCUS", 0);
  const Value brw = pixelBrowse(form, 380, 220);
  send(brw, "AddColumn", column("Id", fieldBlock("ID"), 70, "BIG_ID", "R"));
  send(brw, "AddColumn", column("Last", fieldBlock("LAST"), 150, "BIG_LAST"));
  send(brw, "AddColumn", column("First", fieldBlock("FIRST"), 100, Value(), Value(), true));
  send(brw, "_lAutoEdit", true);
  send(brw, "Default");
  HWND h = windowOf(brw);
  SetFocus(h);
  send(brw, "GoTop");
  settle();
  const int line = lineHeight(brw);

  // The first column with an order is the active one.
  EXPECT_EQ(send(brw, "nColOrder").asInt(), 1);
  EXPECT_EQ(send(brw, "cOrderType").asString(), "N");
  EXPECT_EQ(call("INDEXORD").asInt(), 1);
  const auto headers = [&](const char* what, bool idActive) {
    RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const auto shot = xbtest::captureClient(h);
    // Ordered headers have red text, the active one a blue background.
    EXPECT_EQ(shot.count(kBlue, RECT{2, 2, 68, line - 2}) > 0, idActive) << what;
    EXPECT_EQ(shot.count(kBlue, RECT{72, 2, 218, line - 2}) > 0, !idActive) << what;
    EXPECT_GT(shot.count(kRed, RECT{72, 0, 218, line}), 0) << what;
    EXPECT_EQ(shot.count(kRed, RECT{222, 0, 318, line}) + shot.count(kBlue, RECT{222, 0, 318, line}), 0) << what;
    return shot;
  };
  headers("at first", true).saveArtifact("cbrowse_table");

  // A click on the Last header takes its order; typing seeks in it.
  xbtest::post::click(h, {100, line / 2});
  settle();
  EXPECT_EQ(send(brw, "nColOrder").asInt(), 2);
  EXPECT_EQ(send(brw, "cOrderType").asString(), "C");
  headers("ordered by Last", false);
  xbtest::post::text(h, L"her");
  settle();
  EXPECT_EQ(send(brw, "cSeek").asString(), "HER");
  EXPECT_EQ(field("LAST").substr(0, 3), "HER");
  const int64_t found = call("RECNO").asInt();
  // The thumb stands at the record's key position (the range is scaled to
  // 10000 for 20000 keys).
  EXPECT_EQ(GetScrollPos(h, SB_VERT), call("ORDKEYNO").asInt() * 10000 / 20000);
  EXPECT_GE(send(brw, "nRowPos").asInt(), 1);
  // A letter that finds nothing is dropped and the record stays.
  xbtest::post::text(h, L"q");
  settle();
  EXPECT_EQ(send(brw, "cSeek").asString(), "HER");
  EXPECT_EQ(call("RECNO").asInt(), found);
  xbtest::post::key(h, VK_BACK);
  settle();
  EXPECT_EQ(send(brw, "cSeek").asString(), "HE");
  // A move starts the seek afresh.
  xbtest::post::key(h, VK_DOWN);
  settle();
  EXPECT_EQ(send(brw, "cSeek").asString(), "");

  // A double click on the Id header takes the numeric order, which takes
  // digits only.
  xbtest::post::doubleClick(h, {30, line / 2});
  settle();
  EXPECT_EQ(send(brw, "nColOrder").asInt(), 1);
  xbtest::post::text(h, L"7919");
  settle();
  EXPECT_EQ(call("RECNO").asInt(), 1);
  xbtest::post::text(h, L"x");
  settle();
  EXPECT_EQ(send(brw, "cSeek").asString(), "7919");

  // A double click on the current row's First cell edits it; Enter writes
  // it to the record.
  const int64_t row = send(brw, "nRowPos").asInt();
  const int y = static_cast<int>(row) * line + line / 2;
  xbtest::playSteps({[] {
                      HWND fieldWnd = GetFocus();
                      xbtest::post::text(fieldWnd, L"Zed");
                      xbtest::post::key(fieldWnd, VK_RETURN);
                    }},
                    [&] { SendMessageA(h, WM_LBUTTONDBLCLK, 0, MAKELPARAM(260, y)); });
  settle();
  EXPECT_EQ(field("FIRST").substr(0, 3), "Zed");
  EXPECT_EQ(call("RECNO").asInt(), 1);
  send(brw, "End");
  call("DBCLOSEAREA");
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

TEST_F(ColumnBrowses, ArrayWithAFrozenColumnDraggedAndResized) {
  std::vector<Value> rows;
  for (int i = 1; i <= 30; ++i)
    rows.push_back(Value::array({Value("a" + std::to_string(i)), Value("b" + std::to_string(i)),
                                 Value("c" + std::to_string(i)), Value("d" + std::to_string(i))}));
  const Value data = Value::array(rows);
  const Value brw = pixelBrowse(form, 300, 160);
  send(brw, "SetArray", data);
  const COLORREF green = RGB(0, 200, 0), purple = RGB(200, 0, 200);
  for (int i = 0; i < 4; ++i) {
    const Value col = column(std::string(1, static_cast<char>('A' + i)).c_str(), block([brw, i](Args&) -> Value {
                               const int64_t at = send(brw, "nAt").asInt();
                               const auto& items = send(brw, "aArray").asArray()->items;
                               if (at < 1 || at > static_cast<int64_t>(items.size())) return Value("");
                               return items[static_cast<size_t>(at) - 1].asArray()->items[static_cast<size_t>(i)];
                             }),
                             90);
    if (i == 0) send(col, "_bClrBack", static_cast<int64_t>(green));
    if (i == 1) send(col, "_bClrBack", static_cast<int64_t>(purple));
    send(brw, "AddColumn", col);
  }
  send(brw, "_nFreeze", 1);
  send(brw, "Default");
  HWND h = windowOf(brw);
  SetFocus(h);
  settle();
  const int line = lineHeight(brw);
  // No order on an array: typing seeks nothing.
  xbtest::post::text(h, L"zz");
  xbtest::post::key(h, VK_BACK);
  settle();
  EXPECT_EQ(send(brw, "cSeek").asString(), "");

  // Scrolled to the third column, the frozen first stays at the left and
  // the second is out of sight.
  send(brw, "_nColPos", 3);
  RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  auto shot = xbtest::captureClient(h);
  shot.saveArtifact("cbrowse_frozen");
  EXPECT_GT(shot.count(green, RECT{2, 2 * line, 88, 3 * line}), 0);
  EXPECT_EQ(shot.count(purple), 0);
  send(brw, "_nColPos", 1);
  send(brw, "Refresh");

  // Column C dragged onto D: they change places; onto the frozen A:
  // nothing changes.
  xbtest::post::mouseDown(h, {200, line / 2});
  xbtest::post::mouseMove(h, {250, line / 2}, MK_LBUTTON);
  xbtest::post::mouseUp(h, {250, line / 2});
  settle();
  EXPECT_EQ(headings(brw), (std::vector<std::string>{"A", "B", "C", "D"}));
  // (D starts at 270 and reaches past the client's right edge.)
  xbtest::post::mouseDown(h, {200, line / 2});
  xbtest::post::mouseMove(h, {275, line / 2}, MK_LBUTTON);
  xbtest::post::mouseUp(h, {275, line / 2});
  settle();
  EXPECT_EQ(headings(brw), (std::vector<std::string>{"A", "B", "D", "C"}));
  xbtest::post::mouseDown(h, {200, line / 2});
  xbtest::post::mouseUp(h, {40, line / 2});
  settle();
  EXPECT_EQ(headings(brw), (std::vector<std::string>{"A", "B", "D", "C"}));

  // A header clicked in place runs its action.
  int ran = 0;
  send(brw, "_aActions", Value::array({Value(), block([&ran](Args&) { ++ran; })}));
  xbtest::post::click(h, {130, line / 2});
  settle();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(headings(brw), (std::vector<std::string>{"A", "B", "D", "C"}));

  // A's right edge dragged 30 pixels: both its width and the browse's
  // widths change; dragged far left it keeps 5 pixels.
  xbtest::post::mouseDown(h, {90, line / 2});
  xbtest::post::mouseMove(h, {120, line / 2}, MK_LBUTTON);
  xbtest::post::mouseUp(h, {120, line / 2});
  settle();
  const Value first = send(brw, "aColumns").asArray()->items[0];
  EXPECT_EQ(send(first, "nWidth").asInt(), 120);
  EXPECT_EQ(send(brw, "aColSizes").asArray()->items[0].asInt(), 120);
  xbtest::post::mouseDown(h, {120, line / 2});
  xbtest::post::mouseMove(h, {-50, line / 2}, MK_LBUTTON);
  xbtest::post::mouseUp(h, {-50, line / 2});
  settle();
  EXPECT_EQ(send(first, "nWidth").asInt(), 5);
  send(brw, "End");
}

TEST_F(ColumnBrowses, DateOrderSeeksOnceTheDateIsComplete) {
  const fs::path dir = fs::temp_directory_path() / ("cbrowse_dates_" + std::to_string(GetTickCount64()));
  fs::create_directories(dir);
  const Value format = call("SET", 4, "dd.mm.yyyy");
  const std::string table = (dir / "people.dbf").string();
  call("DBCREATE", table, Value::array({Value::array({Value("NAME"), Value("C"), Value(10), Value(0)}),
                                        Value::array({Value("BORN"), Value("D"), Value(8), Value(0)})}));
  call("DBUSEAREA", true, Value(), table, "PEOPLE", false);
  for (const auto& [name, born] : std::vector<std::pair<const char*, const char*>>{
           {"Ann", "19700101"}, {"Bob", "19800315"}, {"Cid", "19801201"}, {"Dan", "19900707"}}) {
    call("DBAPPEND");
    call("FIELDPUT", 1, name);
    call("FIELDPUT", 2, call("STOD", born));
  }
  call("DBCREATEINDEX", (dir / "born.ntx").string(), "BORN", block([](Args&) { return call("FIELDGET", 2); }));
  const Value brw = pixelBrowse(form, 300, 150);
  send(brw, "AddColumn", column("Born", fieldBlock("BORN"), 100, "BORN"));
  send(brw, "AddColumn", column("Name", fieldBlock("NAME"), 100));
  send(brw, "Default");
  send(brw, "GoTop");
  HWND h = windowOf(brw);
  SetFocus(h);
  settle();
  EXPECT_EQ(send(brw, "cOrderType").asString(), "D");
  EXPECT_EQ(send(brw, "cSeek").asString(), "  .  .    ");
  xbtest::post::text(h, L"1603198");
  settle();
  EXPECT_EQ(send(brw, "cSeek").asString(), "16.03.198 ");
  EXPECT_EQ(field("NAME"), "Ann       ");
  xbtest::post::text(h, L"0");
  settle();
  EXPECT_EQ(field("NAME"), "Cid       ");
  xbtest::post::key(h, VK_BACK);
  settle();
  EXPECT_EQ(send(brw, "cSeek").asString(), "16.03.198 ");

  struct Case {
    const char* text;
    int64_t key;
    const char* result;
  };
  const Case cases[] = {
      {"  .  .    ", '1', "1 .  .    "},
      {"12.  .    ", VK_BACK, "1 .  .    "},
      {"12.0 .    ", VK_BACK, "12.  .    "},
      {"16.03.1980", VK_BACK, "16.03.198 "},
      {"  .  .    ", VK_BACK, "  .  .    "},
      {"16.03.1980", '5', "16.03.1980"},
      {"1 .  .    ", 'x', "1 .  .    "},
  };
  for (const Case& c : cases) EXPECT_EQ(call("DATESEEK", c.text, c.key).asString(), c.result) << c.text << " " << c.key;
  send(brw, "End");
  call("DBCLOSEAREA");
  call("SET", 4, format);
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

// A browse over a table whose relation positions another area: the
// column of the child's field shows the child record of each row as the
// user moves down, blank where no child matches, and up again.
TEST_F(ColumnBrowses, ChildFieldOfARelationFollowsTheRow) {
  const fs::path dir = fs::temp_directory_path() / ("cbrowse_relation_" + std::to_string(GetTickCount64()));
  fs::create_directories(dir);
  const std::string team = (dir / "team.dbf").string(), crew = (dir / "crew.dbf").string();
  call("DBCREATE", team, Value::array({Value::array({Value("CODE"), Value("C"), Value(2), Value(0)}),
                                       Value::array({Value("TNAME"), Value("C"), Value(8), Value(0)})}));
  call("DBCREATE", crew, Value::array({Value::array({Value("KIN"), Value("C"), Value(6), Value(0)}),
                                       Value::array({Value("TEAM"), Value("C"), Value(2), Value(0)})}));
  call("DBUSEAREA", true, Value(), team, "TEAM", false);
  for (const auto& [code, name] : std::vector<std::pair<const char*, const char*>>{{"C3", "Charlie"}, {"A1", "Alpha"}, {"B2", "Bravo"}}) {
    call("DBAPPEND");
    call("FIELDPUT", 1, code);
    call("FIELDPUT", 2, name);
  }
  call("DBCREATEINDEX", (dir / "tcode.ntx").string(), "CODE", block([](Args&) { return call("FIELDGET", 1); }));
  call("DBUSEAREA", true, Value(), crew, "CREW", false);
  for (const auto& [kin, code] : std::vector<std::pair<const char*, const char*>>{{"Park", "B2"}, {"Lee", "A1"}, {"Kim", "Z9"}, {"Orr", "C3"}}) {
    call("DBAPPEND");
    call("FIELDPUT", 1, kin);
    call("FIELDPUT", 2, code);
  }
  call("DBSETRELATION", "TEAM", block([](Args&) { return call("FIELDGET", 2); }), "TEAM");
  // Twice: the first browse may leave what stays for good (fonts, bars);
  // the second leaves nothing.
  int64_t before = 0;
  for (int round = 0; round < 2; ++round) {
    if (round == 1) before = xbtest::liveObjects();
    const Value brw = pixelBrowse(form, 300, 150);
    send(brw, "AddColumn", column("Kin", fieldBlock("KIN"), 100));
    send(brw, "AddColumn", column("Team", call("FIELDSETGETBLOCK", "TEAM", 2), 100));
    send(brw, "Default");
    send(brw, "GoTop");
    HWND h = windowOf(brw);
    SetFocus(h);
    settle();
    // The row as the browse paints it: its columns' data.
    const auto row = [&] {
      std::vector<std::string> cells;
      for (const Value& c : send(brw, "aColumns").asArray()->items) cells.push_back(eval(send(c, "bData")).asString());
      return cells;
    };
    EXPECT_EQ(row(), (std::vector<std::string>{"Park  ", "Bravo   "}));
    const std::vector<std::vector<std::string>> down = {
        {"Lee   ", "Alpha   "}, {"Kim   ", "        "}, {"Orr   ", "Charlie "}};
    for (std::size_t i = 0; i < down.size(); ++i) {
      xbtest::post::key(h, VK_DOWN);
      ASSERT_TRUE(xbtest::waitUntil([&] { return call("RECNO").asInt() == static_cast<int64_t>(i) + 2; }, "the row below"));
      EXPECT_EQ(row(), down[i]) << i;
      call("DBSELECTAREA", "TEAM");
      EXPECT_EQ(call("EOF").asLogical(), i == 1) << i;
      call("DBSELECTAREA", "CREW");
    }
    xbtest::post::key(h, VK_UP);
    ASSERT_TRUE(xbtest::waitUntil([] { return call("RECNO").asInt() == 3; }, "the row above"));
    EXPECT_EQ(row(), down[1]);
    xbtest::captureClient(h).saveArtifact("cbrowse_relation");
    send(brw, "End");
    settle();
  }
  EXPECT_EQ(xbtest::liveObjects(), before);
  call("DBCLOSEALL");
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

TEST(ColumnObjects, AlignmentNamesAndTheObjectStreamRecord) {
  struct Case {
    Value align;
    int64_t expected;
  };
  const Case cases[] = {{Value("R"), 2},      {Value("right"), 2}, {Value("C"), 1}, {Value("CENTER"), 1},
                        {Value("LEFT"), 0},   {Value("X"), 0},     {Value(2), 2},   {Value(5), 0}};
  for (const Case& c : cases) {
    const Value col = newObject("TCCOLUMN", {"H", Value(), Value(), Value(), Value(), c.align});
    EXPECT_EQ(send(col, "nAlign").asInt(), c.expected) << xb::valueText(c.align);
  }
  const Value plain = newObject("TCCOLUMN", {});
  EXPECT_EQ(send(plain, "cMsg").asString(), "Press Esc to cancel");
  EXPECT_TRUE(send(send(plain, "bValid"), "Eval").asLogical());
  EXPECT_EQ(send(newObject("TCCOLUMN", {"H", Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(),
                                        "Type a name"}),
                 "cMsg")
                .asString(),
            "Type a name,   press Esc to cancel");

  const Value col = newObject("TCCOLUMN", {"Name", Value(), "@!"});
  send(col, "_nWidth", 77);
  send(col, "_OnEdit", "NameEdit");
  const Value record = send(col, "Save");
  const Value fresh = newObject("TCCOLUMN", {});
  send(fresh, "Load", std::string(objstream::recordBody(record.asString())));
  EXPECT_EQ(send(fresh, "cHeading").asString(), "Name");
  EXPECT_EQ(send(fresh, "cPicture").asString(), "@!");
  EXPECT_EQ(send(fresh, "nWidth").asInt(), 77);
  EXPECT_TRUE(send(fresh, "OnEdit").isBlock());
  EXPECT_EQ(send(fresh, "SaveToText").asString(), "");
  // A fresh column's record holds no entries: it is as short as a record
  // gets, its class name and an entry count of 0.
  EXPECT_EQ(send(plain, "Save").asString().size(), 1 + 2 + 2 + std::string("TCCOLUMN").size() + 2);
}

// A logical cell edited in its "Yes"/"No" list; a record another work
// area has locked is not edited, and the message says so.
TEST_F(ColumnBrowses, LogicalsFromTheListAndLockedRecords) {
  const fs::path dir = fs::temp_directory_path() / ("cbrowse_locks_" + std::to_string(GetTickCount64()));
  fs::create_directories(dir);
  const std::string table = (dir / "shop.dbf").string();
  call("DBCREATE", table, Value::array({Value::array({Value("NAME"), Value("C"), Value(10), Value(0)}),
                                        Value::array({Value("PAID"), Value("L"), Value(1), Value(0)})}));
  call("DBUSEAREA", true, Value(), table, "OTHER", true);
  call("DBUSEAREA", true, Value(), table, "SHOP", true);
  call("DBAPPEND");
  call("FIELDPUT", 1, "Tea");
  call("DBUNLOCK");
  const Value brw = pixelBrowse(form, 300, 150);
  send(brw, "AddColumn", column("Name", fieldBlock("NAME"), 100, Value(), Value(), true));
  send(brw, "AddColumn", column("Paid", fieldBlock("PAID"), 60, Value(), Value(), true));
  send(brw, "_lAutoEdit", true);
  send(brw, "_lLogicDrop", true);
  send(brw, "Default");
  send(brw, "GoTop");
  HWND h = windowOf(brw);
  SetFocus(h);
  settle();
  const int line = lineHeight(brw);

  std::string listed;
  xbtest::playSteps({[&] {
                      HWND list = GetFocus();
                      char text[16] = {};
                      GetWindowTextA(list, text, sizeof text);
                      listed = text;
                      xbtest::post::key(list, VK_UP);
                    }},
                    [&] { SendMessageA(h, WM_LBUTTONDBLCLK, 0, MAKELPARAM(130, line + line / 2)); });
  settle();
  EXPECT_EQ(listed, "No");
  EXPECT_TRUE(call("FIELDGET", 2).asLogical());

  call("DBSELECTAREA", "OTHER");
  call("DBGOTO", 1);
  ASSERT_TRUE(call("RLOCK").asLogical());
  call("DBSELECTAREA", "SHOP");
  {
    xbtest::DialogAnswerer busy(L"Please, try again", IDOK);
    SendMessageA(h, WM_LBUTTONDBLCLK, 0, MAKELPARAM(30, line + line / 2));
    settle();
    ASSERT_EQ(busy.answered().size(), 1u);
    EXPECT_EQ(busy.answered()[0].text, L"Record in use");
  }
  EXPECT_EQ(field("NAME"), "Tea       ");
  send(brw, "End");
  call("DBCLOSEALL");
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

// A cell and a report line with a picture show TRANSFORM's text of the
// value, as the reference makes it: European commas, a parenthesis over a
// fill, a literal-only @R template before the text.
TEST(ColumnObjects, CellsAndReportLinesShowTheValueUnderThePicture) {
  struct Case {
    Value value;
    const char* picture;
    const char* shown;
  } cases[] = {
      {Value::number(1234.5, 10, 2), "@E 9,999.99", "1.234,50"},
      {Value(-12), "@( $$999", "($ 12)"},
      {Value("robin"), "@R =", "=robin"},
      {Value(true), "@R L/Y", "T/ "},
  };
  for (const Case& c : cases) {
    const Value data = block([v = c.value](Args&) { return v; });
    const Value col = newObject("TCCOLUMN", {"H", data, c.picture});
    EXPECT_EQ(TCBrowse::cellText(*as<TCColumn>(col)).asString(), c.shown) << c.picture;
    const Value line = newObject("TRCOLUMN", {Value::array({"T"}), 0, Value::array({data}), 10, Value::array({c.picture})});
    EXPECT_EQ(as<TRColumn>(line)->dataText(1), std::string(c.shown).substr(0, std::string(c.shown).find_last_not_of(' ') + 1))
        << c.picture << ": the report's line";
  }
}

namespace {

// A database object of three records whose blocks for its first and last
// record count how often they ran.
class TTinyTable : public HBObject {
  XB_OBJECT(TTinyTable)
public:
  Value bBoF, bEoF, nRec{int64_t{1}};
  Value RecCount() { return Value(int64_t{3}); }
  Value RecNo() { return nRec; }
  Value GoTop() { return nRec = 1; }
  Value GoBottom() { return nRec = 3; }
  Value Skipper(const Value& n) {
    const int64_t at = nRec.asInt();
    nRec = std::clamp<int64_t>(at + n.asInt(), 1, 3);
    return Value(nRec.asInt() - at);
  }
};

}  // namespace

XB_CLASS(TTinyTable, HBObject) {
  c.data("bBoF", &TTinyTable::bBoF)
      .data("bEoF", &TTinyTable::bEoF)
      .data("nRec", &TTinyTable::nRec)
      .method<&TTinyTable::RecCount>("RecCount")
      .method<&TTinyTable::RecNo>("RecNo")
      .method<&TTinyTable::GoTop>("GoTop")
      .method<&TTinyTable::GoBottom>("GoBottom")
      .method<&TTinyTable::Skipper>("Skipper");
}

// A database object bound to the browse loses its blocks for either end,
// and the browse moves over its records by itself.
TEST_F(ColumnBrowses, ADatabaseObjectIsBrowsedWithoutItsEndBlocks) {
  Value db(make<TTinyTable>());
  auto& table = *as<TTinyTable>(db);
  int ran = 0;
  table.bBoF = table.bEoF = block([&ran](Args&) {
    ++ran;
    return Value();
  });
  const Value brw = pixelBrowse(form, 200, 120);
  send(brw, "SetoDBF", db);
  EXPECT_TRUE(table.bBoF.isNil());
  EXPECT_TRUE(table.bEoF.isNil());
  EXPECT_EQ(send(brw, "cAlias").asString(), "DBFOBJECT");
  EXPECT_EQ(send(brw, "nLen").asInt(), 3);
  send(brw, "AddColumn", column("Rec", block([db](Args&) { return send(db, "nRec"); }), 60));
  send(brw, "Default");
  HWND h = windowOf(brw);
  SetFocus(h);
  for (int i = 0; i < 4; ++i) xbtest::post::key(h, VK_DOWN);
  settle();
  EXPECT_EQ(table.nRec.asInt(), 3);
  xbtest::post::key(h, VK_HOME);
  settle();
  EXPECT_EQ(table.nRec.asInt(), 1);
  EXPECT_EQ(ran, 0);
  send(brw, "End");
}
