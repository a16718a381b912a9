// Reports to the text device, under Wine with the progress dialog on
// screen: the device's cells, rows and page bytes; a report over a copy of
// the types fixture table with two groups, totals and pages ended by a
// group, compared byte for byte with a page file made by hand; the REPORT
// builders kept apart when nested; the progress dialog's cancel button;
// and a work area closed while the report runs.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/block.h"
#include "runtime/functions.h"
#include "runtime/object.h"
#include "source/function/valtext.h"
#include "tests/support/dialogs.h"
#include "tests/support/fixtures.h"
#include "tests/support/live.h"

using namespace xb;

namespace fs = std::filesystem;

namespace {

fs::path scratch(const char* name) {
  const fs::path dir = fs::temp_directory_path() / ("report_" + std::to_string(GetTickCount64()));
  fs::create_directories(dir);
  return dir / name;
}

// A copy of a fixture table, opened in a work area of its own.
void openTypes() {
  const fs::path dir = scratch("types.dbf").parent_path();
  ASSERT_TRUE(xbtest::copyFixtures(dir, {"types.dbf", "types.dbt"}));
  call("DBSELECTAREA", 0);
  call("DBUSEAREA", false, Value(), (dir / "types.dbf").string(), "TYPES", false);
  ASSERT_TRUE(call("USED").asLogical());
}

Value field(const char* name) { return call("FIELDGET", call("FIELDPOS", name)); }

Value fieldBlock(const char* name) {
  return block([name](Args&) { return field(name); });
}

Value text(const std::string& s) {
  return block([s](Args&) { return Value(s); });
}

Value textDevice(const fs::path& file, int rows) {
  const Value device = send(call("TRFILE"), "New", file.string());
  if (rows) send(device, "SetHeight", rows);
  return device;
}

}  // namespace

// A page that cannot be written (a full disk, a lost file) is said, answers
// false, and no page is written after it.
TEST(TextDevice, AFailedWriteIsReported) {
  const fs::path file = scratch("unwritable.txt");
  Value device = textDevice(file, 3);
  CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(send(device, "hDC").asInt())));
  HANDLE readOnly = CreateFileA(file.string().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(readOnly, INVALID_HANDLE_VALUE);
  send(device, "_hDC", static_cast<int64_t>(reinterpret_cast<intptr_t>(readOnly)));
  xbtest::DialogAnswerer told(L"Error", IDOK);
  send(device, "StartPage");
  send(device, "Say", 0, 1, "lost");
  EXPECT_FALSE(send(device, "EndPage").asLogical());
  ASSERT_EQ(told.answered().size(), 1u);
  EXPECT_EQ(told.answered()[0].text, L"The report file could not be written: the report is incomplete");
  EXPECT_EQ(send(device, "hDC").asInt(), 0);
  EXPECT_TRUE(send(device, "EndPage").isNil()) << "nothing more is written";
  send(device, "End");
}

TEST(TextDevice, PlacesTextInCellsAndWritesPages) {
  const fs::path file = scratch("cells.txt");
  Value device = textDevice(file, 3);
  ASSERT_NE(send(device, "hDC").asInt(), 0);
  EXPECT_EQ(send(device, "nHorzRes").asInt(), 80);
  EXPECT_EQ(send(device, "nVertRes").asInt(), 3);
  EXPECT_EQ(send(device, "GetTextWidth", "abc").asInt(), 3);
  EXPECT_EQ(send(device, "GetOrientation").asInt(), 2);
  send(device, "StartPage");
  send(device, "Say", 0, 1, "AB");
  send(device, "Say", 0, 2, "XY", Value(), 2);      // overwrites from column 2
  send(device, "Say", 1, 4, "ab", Value(), 4);      // padded to 4, after 3 blanks
  send(device, "Say", 1, 5, "Z", Value(), 1);       // keeps what follows
  send(device, "Say", 3, 1, "below the page");      // row outside: nothing
  send(device, "Say", -1, 1, "above the page");
  send(device, "Say", 2, 1, "Caf\xE9 \xC4rger");    // every text in OEM
  send(device, "SayRaw", 2, 12, "\xB3\xC4\xDA");    // the engine's rules as they are
  send(device, "EndPage");
  send(device, "StartPage");
  send(device, "Say", 0, 79, "long");               // past the width: compressed page
  send(device, "EndPage");
  send(device, "_lPrint", false);
  send(device, "StartPage");
  send(device, "Say", 1, 1, "plain");
  send(device, "EndPage");
  send(device, "End");
  EXPECT_EQ(send(device, "hDC").asInt(), 0);
  const std::string expected = std::string("AXY\r\n   aZ  \r\nCaf\x82 \x8Erger \xB3\xC4\xDA\r\n\x0C") +
                               "\x0F" + std::string(78, ' ') + "long\r\n\r\n\r\n\x0C" + "\r\nplain\r\n\r\n";
  EXPECT_EQ(xbtest::readFile(file), expected);
}

// A grid of any height stays on its page (a huge one drew forever); one of
// no number is not drawn.
TEST(TextReport, GridHeightsBeyondThePage) {
  const fs::path file = scratch("grid.txt");
  Value device = textDevice(file, 3);
  Value report = call("RPTBEGIN", Value(), Value(), Value(), Value(), Value(), false, Value(), Value(), false, false,
                      Value(), device, "Grid");
  ASSERT_TRUE(report.isObject());
  call("RPTADDCOLUMN", Value::array({text("Name")}), Value(), Value::array({text("x")}));
  ASSERT_TRUE(call("RPTEND").isObject());
  send(report, "CellView");
  send(report, "_lGrid", true);
  send(report, "_nHeight", send(device, "nVertRes"));
  send(device, "StartPage");
  for (double height : {1e300, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
    send(report, "Grid", height, 0);
  send(device, "EndPage");
  send(device, "End");
  const std::string page = xbtest::readFile(file);
  EXPECT_EQ(std::count(page.begin(), page.end(), '\n'), 3) << page;
  report = Value();
}

TEST(TextDevice, ReportCannotBeMadeWithoutItsFile) {
  EXPECT_TRUE(call("RPTBEGIN", Value(), Value(), Value(), Value(), Value(), false, Value(), Value(), false, false,
                   "Z:\\no\\such\\folder\\report.txt")
                  .isNil());
  // The failed builder is still the top one until its RPTEND.
  EXPECT_TRUE(call("RPTEND").isNil());
}

// The types table in natural order, records 1 to 9 without the deleted one:
// grouped by OK (header, footer with totals, a new page after each group)
// and within it by FLAG1 (neither header nor footer: only its rule), with
// totals of two numeric columns, page totals and the grand total.
TEST(TextReport, GroupsTotalsAndPagesMatchTheFileMadeByHand) {
  openTypes();
  const int64_t live = xbtest::liveObjects();
  const fs::path file = scratch("types.txt");
  Value device = textDevice(file, 24);
  // The footer names the page being finished.
  auto made = std::make_shared<Value>();
  const Value footer = block([made](Args&) { return Value("Page " + cValToChar(send(*made, "nPage"))); });
  Value report = call("RPTBEGIN", Value::array({text("Relev\xE9 des types")}),
                      Value::array({text("\xDC" "bersicht / Donn\xE9" "es")}), Value::array({footer}), Value(), Value(),
                      false, Value(), Value(), false, false, Value(), device, "Types report");
  ASSERT_TRUE(report.isObject());
  *made = report;
  send(report, "_cPageTotal", "Subtotal");
  send(report, "_cGrandTotal", "Grand total");
  call("RPTADDCOLUMN", Value::array({text("Name")}), Value(), Value::array({fieldBlock("NAME")}));
  call("RPTADDCOLUMN", Value::array({text("Flag")}), Value(), Value::array({fieldBlock("FLAG1")}));
  call("RPTADDCOLUMN", Value::array({text("N5")}), Value(), Value::array({fieldBlock("N5")}), Value(), Value(),
       Value(), true);
  call("RPTADDCOLUMN", Value::array({text("Amount")}), Value(), Value::array({fieldBlock("N10_2")}), Value(),
       Value(), Value(), true);
  call("RPTADDGROUP", fieldBlock("OK"), block([](Args&) { return Value("OK: " + cValToChar(field("OK"))); }),
       text("Total OK"), Value(), true);
  call("RPTADDGROUP", fieldBlock("FLAG1"), Value(), text(""));
  ASSERT_EQ(call("RPTEND").asObject(), report.asObject());
  call("DBGOTOP");
  send(report, "Activate", block([](Args&) { return Value(!call("DELETED").asLogical()); }),
       block([](Args&) { return Value(call("RECNO").asInt() <= 9); }));
  EXPECT_EQ(send(report, "nPage").asInt(), 3);
  EXPECT_EQ(send(device, "hDC").asInt(), 0) << "the device ends with the report";

  const char* source = std::getenv("XB_SOURCE");
  ASSERT_NE(source, nullptr);
  const std::string expected = xbtest::readFile(fs::path(source) / "tests" / "classes" / "report_types.prn");
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(xbtest::readFile(file), expected);
  call("DBCLOSEAREA");
  *made = Value();
  report = Value();
  device = Value();
  EXPECT_EQ(HBObject::liveCount(), live) << "the report, its parts and its device go with the last reference";
}

// A report over the types table to a text file, one column of names.
Value namesReport(const fs::path& file, const char* name) {
  const Value report = call("RPTBEGIN", Value(), Value(), Value(), Value(), Value(), false, Value(), Value(), false,
                            false, file.string(), Value(), name);
  call("RPTADDCOLUMN", Value::array({text("Name")}), Value(), Value::array({fieldBlock("NAME")}));
  return call("RPTEND");
}

TEST(TextReport, NestedBuildersKeepTheirColumnsApart) {
  const fs::path dir = scratch("nested").parent_path();
  const Value outer = call("RPTBEGIN", Value(), Value(), Value(), Value(), Value(), false, Value(), Value(), false,
                           false, (dir / "outer.txt").string());
  call("RPTADDCOLUMN", Value::array({text("first")}));
  const Value inner = call("RPTBEGIN", Value(), Value(), Value(), Value(), Value(), false, Value(), Value(), false,
                           false, (dir / "inner.txt").string());
  call("RPTADDCOLUMN", Value::array({text("inner")}));
  call("RPTADDGROUP");
  EXPECT_EQ(call("RPTEND").asObject(), inner.asObject());
  call("RPTADDCOLUMN", Value::array({text("second")}));
  EXPECT_EQ(call("RPTEND").asObject(), outer.asObject());
  EXPECT_EQ(send(outer, "aColumns").asArray()->items.size(), 2u);
  EXPECT_EQ(send(outer, "aGroups").asArray()->items.size(), 0u);
  EXPECT_EQ(send(inner, "aColumns").asArray()->items.size(), 1u);
  EXPECT_EQ(send(inner, "aGroups").asArray()->items.size(), 1u);
  for (const Value& r : {outer, inner}) send(send(r, "oDevice"), "End");
}

// The cancel button of the progress dialog, pressed while the third record
// prints: the loop stops after that record, the end block does not run, and
// the last page is still finished.
TEST(TextReport, CancelStopsAfterTheCurrentRecord) {
  openTypes();
  const fs::path file = scratch("cancel.txt");
  const Value report = namesReport(file, "Cancel test");
  ASSERT_TRUE(report.isObject());
  HBObject* rpt = report.asObject();
  bool ended = false, dialogShown = false;
  send(report, "_bStartRecord", block([rpt, &dialogShown](Args&) {
         if (call("RECNO").asInt() == 3) {
           const HWND dlg = reinterpret_cast<HWND>(send(send(Value(rpt), "oRptWnd"), "hWnd").asInt());
           char title[64] = {};
           GetWindowTextA(dlg, title, sizeof title);
           dialogShown = IsWindowVisible(dlg) && std::string(title) == "Cancel test";
           SendMessageA(GetDlgItem(dlg, IDCANCEL), BM_CLICK, 0, 0);
         }
         return Value();
       }));
  send(report, "_bEnd", block([&ended](Args&) {
         ended = true;
         return Value();
       }));
  call("DBGOTOP");
  send(report, "Activate");
  EXPECT_TRUE(dialogShown) << "the progress dialog is up, titled with the report's name";
  EXPECT_TRUE(send(report, "lBreak").asLogical());
  EXPECT_FALSE(ended);
  const std::string printed = xbtest::readFile(file);
  EXPECT_NE(printed.find("jones"), std::string::npos);
  EXPECT_EQ(printed.find("Long memo"), std::string::npos) << "no record after the cancelled one";
  EXPECT_EQ(printed.back(), '\x0C') << "the page is finished";
  call("DBCLOSEAREA");
}

// The work area closed by something the loop lets run: the report says so
// and stops instead of reading a table that is gone.
TEST(TextReport, WorkAreaClosedWhileRunningStopsTheReport) {
  openTypes();
  const fs::path file = scratch("closed.txt");
  const Value report = namesReport(file, "Closed area");
  ASSERT_TRUE(report.isObject());
  // A timer that closes the table, as any window's handler could.
  send(report, "_bStartRecord", block([](Args&) {
         if (call("RECNO").asInt() == 2) {
           SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
             KillTimer(nullptr, id);
             call("DBCLOSEAREA");
           });
           Sleep(50);  // due when the loop next lets messages through
         }
         return Value();
       }));
  xbtest::DialogAnswerer stopped(L"Report stopped", IDOK);
  call("DBGOTOP");
  send(report, "Activate");
  const auto told = stopped.answered();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].text.find(L"was closed"), std::wstring::npos);
  const std::string printed = xbtest::readFile(file);
  EXPECT_NE(printed.find("Smith"), std::string::npos);
  EXPECT_NE(printed.find("jones"), std::string::npos);
  EXPECT_EQ(printed.back(), '\x0C');
}

// A summary report prints the groups and their totals but no record; a
// total condition keeps records out of the totals, and a column whose data
// is no number totals nothing.
TEST(TextReport, SummaryTotalsOnlyWhatItsConditionsLetIn) {
  openTypes();
  const fs::path file = scratch("summary.txt");
  const Value report = call("RPTBEGIN", Value(), Value(), Value(), Value(), Value(), true, Value(), Value(), false,
                            false, file.string(), Value(), "Summary");
  ASSERT_TRUE(report.isObject());
  send(report, "_cGrandTotal", "All");
  call("RPTADDCOLUMN", Value::array({text("Name")}), Value(), Value::array({fieldBlock("NAME")}));
  call("RPTADDCOLUMN", Value::array({text("Positive")}), Value(), Value::array({fieldBlock("N5")}), Value(), Value(),
       Value(), true, block([](Args&) { return Value(field("N5").asDouble() > 0); }));
  call("RPTADDCOLUMN", Value::array({text("Flag")}), Value(), Value::array({fieldBlock("FLAG1")}), Value(), Value(),
       Value(), true);
  call("RPTADDGROUP", fieldBlock("OK"), block([](Args&) { return Value("Group " + cValToChar(field("OK"))); }),
       text("End of group"));
  call("RPTEND");
  call("DBGOTOP");
  send(report, "Activate", block([](Args&) { return Value(!call("DELETED").asLogical()); }),
       block([](Args&) { return Value(call("RECNO").asInt() <= 9); }));
  const std::string printed = xbtest::readFile(file);
  EXPECT_EQ(printed.find("Smith"), std::string::npos) << "no data lines";
  EXPECT_NE(printed.find("Group .T."), std::string::npos);
  EXPECT_NE(printed.find("Group .F."), std::string::npos);
  EXPECT_NE(printed.find("End of group"), std::string::npos);
  // 12345 + 5 + 6 + 3: the negative and the zero values stay out; the flags
  // (left-aligned beside it) total 0.
  const size_t all = printed.find("All");
  ASSERT_NE(all, std::string::npos) << printed;
  const std::string line = printed.substr(all, printed.find("\r\n", all) - all);
  EXPECT_NE(line.find("12359 0"), std::string::npos) << line;
  call("DBCLOSEAREA");
}

// A report line's texts: Add appends, Ins inserts (at 1 by default, past
// the end appends), Del removes one line or a range; the fonts, pads and
// places follow each line.
TEST(ReportLine, AddInsertAndDeleteLines) {
  Value line = send(call("TRLINE"), "New", Value::array({text("A"), text("B")}), Value(), Value());
  const auto texts = [&] {
    std::string shown;
    for (const Value& b : send(line, "aLine").asArray()->items) shown += eval(b).asString();
    return shown;
  };
  const auto count = [&](const char* list) { return send(line, list).asArray()->items.size(); };
  const Value firstFont = send(line, "aFont").asArray()->items[0];
  send(line, "Add", text("C"), Value(), 3);
  EXPECT_EQ(texts(), "ABC");
  EXPECT_EQ(send(line, "aPad").asArray()->items[2].asInt(), 3);
  EXPECT_TRUE(send(line, "aFont").asArray()->items[2].sameAs(firstFont)) << "the first line's font by default";
  send(line, "Ins", Value(), text("Z"));
  EXPECT_EQ(texts(), "ZABC");
  EXPECT_EQ(send(line, "aPad").asArray()->items[0].asInt(), 1);
  send(line, "Ins", 99, text("Y"));
  EXPECT_EQ(texts(), "ZABCY");
  send(line, "Ins", 3);  // an empty line
  EXPECT_EQ(texts(), "ZABCY");
  EXPECT_EQ(count("aLine"), 6u);
  send(line, "Del", 2, 4);
  EXPECT_EQ(texts(), "ZCY");
  send(line, "Del");
  EXPECT_EQ(texts(), "CY");
  for (const char* list : {"aFont", "aPad", "aWidth", "aRow"}) EXPECT_EQ(count(list), 2u) << list;
}

// Lines added to or taken from a report's title once the report is laid
// out lay it out again (its column titles move down and back); before that
// they leave the layout to the run.
TEST(ReportLine, ChangesLayTheReportOutAgain) {
  const fs::path file = scratch("relayout.txt");
  Value report = call("RPTBEGIN", Value::array({text("Title")}), Value(), Value(), Value(), Value(), false, Value(),
                      Value(), false, false, file.string(), Value(), "Relayout");
  ASSERT_TRUE(report.isObject());
  call("RPTADDCOLUMN", Value::array({text("Name")}), Value(), Value::array({text("x")}));
  call("RPTEND");
  const Value title = send(report, "oTitle");
  send(title, "Add", text("Early"));
  EXPECT_FALSE(send(report, "lStable").asLogical());
  EXPECT_EQ(send(report, "nTitleRow").asInt(), 0);
  send(title, "Del", 2);
  send(report, "Stabilize");
  const int64_t row = send(report, "nTitleRow").asInt();
  EXPECT_EQ(row, 1) << "one title line of the text device";
  send(title, "Add", text("Second"));
  EXPECT_EQ(send(report, "nTitleRow").asInt(), row + 1);
  send(title, "Ins", 1, text("First"));
  EXPECT_EQ(send(report, "nTitleRow").asInt(), row + 2);
  send(title, "Del", 1, 2);
  EXPECT_EQ(send(report, "nTitleRow").asInt(), row);
  send(send(report, "oDevice"), "End");
  report = Value();
}
