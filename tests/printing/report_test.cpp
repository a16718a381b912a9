// Reports on a print job: the grouped report over a copy of the types
// fixture table printed to the PDF queue (its pages hold the titles, the
// column titles, the data and the totals, and its fonts end once), the same
// report to the preview, whose window shows the recorded pages on screen, a
// report too wide for portrait printed in landscape and one too wide for
// landscape declined; the extended browse's report (all rows grouped by a
// column, then the selected rows) and the row browse's.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "native/arrays.h"
#include "native/loop.h"
#include "runtime/block.h"
#include "runtime/functions.h"
#include "runtime/object.h"
#include "source/function/valtext.h"
#include "source/classes/xbrowse.h"
#include "tests/classes/text_controls.h"
#include "tests/support/capture.h"
#include "tests/support/dialogs.h"
#include "tests/support/fixtures.h"
#include "tests/support/printjobs.h"
#include "tests/support/pump.h"
#include "tests/support/steps.h"

using namespace xb;

namespace fs = std::filesystem;

namespace {

Value field(const char* name) { return call("FIELDGET", call("FIELDPOS", name)); }

Value fieldBlock(const char* name) {
  return block([name](Args&) { return field(name); });
}

Value text(const std::string& s) {
  return block([s](Args&) { return Value(s); });
}

class PrintedReport : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(xbtest::printFolder().empty()) << "run under scripts/cups-env";
    call("PRINTERINIT");
    const fs::path dir = fs::temp_directory_path() / ("printed_report_" + std::to_string(GetTickCount64()));
    ASSERT_TRUE(xbtest::copyFixtures(dir, {"types.dbf", "types.dbt"}));
    call("DBSELECTAREA", 0);
    call("DBUSEAREA", false, Value(), (dir / "types.dbf").string(), "TYPES", false);
    ASSERT_TRUE(call("USED").asLogical());
  }
  void TearDown() override {
    call("DBCLOSEAREA");
    *made = Value();
  }

  // The types table's records 1 to 9 without the deleted one, grouped by
  // OK with a new page after each group and by FLAG1, two totalled columns.
  Value typesReport(const char* name, bool preview) {
    const Value footer = block([m = made](Args&) { return Value("Page " + cValToChar(send(*m, "nPage"))); });
    const Value report = call("RPTBEGIN", Value::array({text("Types by flag")}), Value::array({text("Fixture table")}),
                              Value::array({footer}), Value(), Value(), false, Value(), Value(), !preview, preview,
                              Value(), Value(), name);
    *made = report;
    send(report, "_cGrandTotal", "Grand total");
    call("RPTADDCOLUMN", Value::array({text("Name")}), Value(), Value::array({fieldBlock("NAME")}));
    call("RPTADDCOLUMN", Value::array({text("Small")}), Value(), Value::array({fieldBlock("N5")}), Value(), Value(),
         Value(), true);
    call("RPTADDCOLUMN", Value::array({text("Amount")}), Value(), Value::array({fieldBlock("N10_2")}), Value(),
         Value(), Value(), true);
    call("RPTADDGROUP", fieldBlock("OK"), block([](Args&) { return Value("OK " + cValToChar(field("OK"))); }),
         text("Total OK"), Value(), true);
    call("RPTADDGROUP", fieldBlock("FLAG1"), Value(), text(""));
    return call("RPTEND");
  }
  void activate(const Value& report) {
    call("DBGOTOP");
    send(report, "Activate", block([](Args&) { return Value(!call("DELETED").asLogical()); }),
         block([](Args&) { return Value(call("RECNO").asInt() <= 9); }));
  }
  std::shared_ptr<Value> made = std::make_shared<Value>();
};

// The window of that title that is not a dialog (the progress dialog has
// the report's name too).
HWND windowTitled(const std::string& title) {
  for (HWND h = FindWindowExA(nullptr, nullptr, nullptr, title.c_str()); h;
       h = FindWindowExA(nullptr, h, nullptr, title.c_str())) {
    char cls[32] = {};
    GetClassNameA(h, cls, sizeof cls);
    if (std::string(cls) != "#32770" && IsWindowVisible(h)) return h;
  }
  return nullptr;
}

}  // namespace

TEST_F(PrintedReport, PagesHoldTitlesColumnsAndTotals) {
  const bool logged = fs::exists("resources.txt");
  const Value report = typesReport("Report of types", false);
  ASSERT_TRUE(report.isObject());
  const Value font = native::item(send(report, "aFont"), 1);
  activate(report);
  EXPECT_EQ(send(font, "nCount").asInt(), 0) << "ended once";
  EXPECT_EQ(send(report, "nPage").asInt(), 3);
  // The report's fonts were ended once each: no failed deletion logged.
  EXPECT_EQ(fs::exists("resources.txt"), logged);
  const xbtest::PrintedPdf pdf = xbtest::printedPdf("Report of types");
  ASSERT_TRUE(pdf.found());
  EXPECT_EQ(pdf.pages(), 3);
  const std::string printed = pdf.text();
  for (const char* expected : {"Types by flag", "Fixture table", "Name", "Small", "Amount", "Smith", "jones",
                               "Rounding", "OK .T.", "OK .F.", "Total OK", "-1220", "0.52", "Grand total", "11125",
                               "1234568.41", "Page 1", "Page 3"})
    EXPECT_NE(printed.find(expected), std::string::npos) << expected;
  // A new page after each OK group: the pages part where the groups do.
  std::vector<std::string> pages;
  for (size_t from = 0, ff; (ff = printed.find('\f', from)) != std::string::npos; from = ff + 1)
    pages.push_back(printed.substr(from, ff - from));
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_NE(pages[0].find("Smith"), std::string::npos);
  EXPECT_EQ(pages[0].find("jones"), std::string::npos);
  EXPECT_NE(pages[1].find("jones"), std::string::npos);
  EXPECT_NE(pages[2].find("A value longer"), std::string::npos);
  EXPECT_NE(pages[2].find("Grand total"), std::string::npos);
}

TEST_F(PrintedReport, PreviewShowsTheRecordedPages) {
  const Value report = typesReport("Previewed types", true);
  ASSERT_TRUE(report.isObject());
  Value preview;
  std::vector<Value> files;
  xbtest::driveSteps(
      {[&] {
         HWND h = windowTitled("Previewed types");
         if (!h) return false;
         preview = send(call("OWNDFROMHWND", reinterpret_cast<intptr_t>(h)), "oPreview");
         return preview.isObject();
       },
       [&] {
         const Value job = send(preview, "oDevice");
         files = send(job, "aMeta").asArray()->items;
         EXPECT_EQ(files.size(), 3u);
         for (const Value& f : files) EXPECT_TRUE(fs::exists(f.asString())) << f.asString();
         EXPECT_EQ(send(send(preview, "oPage"), "cCaption").asString(), "Page: 1 / 3");
         // The first page shows dark text near its top (titles) on white.
         HWND page = reinterpret_cast<HWND>(send(send(preview, "oMeta1"), "hWnd").asInt());
         RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
         const xbtest::Capture cap = xbtest::captureClient(page);
         int top = 0, bottom = 0;
         for (int y = 0; y < cap.height(); ++y)
           for (int x = 0; x < cap.width(); ++x) {
             const COLORREF c = cap.at(x, y);
             if (GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128) (y < cap.height() / 3 ? top : bottom)++;
           }
         EXPECT_GT(top, 0) << "titles, column titles and the first group on the page";
         EXPECT_GT(bottom, 0) << "the footer at the foot of the page";
         SendMessageA(reinterpret_cast<HWND>(send(send(preview, "oWnd"), "hWnd").asInt()), WM_CLOSE, 0, 0);
         return true;
       }},
      [&] { activate(report); }, 300,
      [&] {
        if (HWND h = windowTitled("Previewed types")) SendMessageA(h, WM_CLOSE, 0, 0);
      });
  xb::native::loopState().mainWindow = nullptr;
  for (const Value& f : files) EXPECT_FALSE(fs::exists(f.asString())) << "the preview's end erases " << f.asString();
}

namespace {

// The browses print on the form of the classes' tests.
class BrowseReport : public xbtest::FormTest {
protected:
  void SetUp() override {
    ASSERT_FALSE(xbtest::printFolder().empty()) << "run under scripts/cups-env";
    call("PRINTERINIT");
    FormTest::SetUp();
  }
};

}  // namespace

// The extended browse over an array: every row printed, grouped by the
// third column (its header and text head each group).
TEST_F(BrowseReport, ExtendedBrowsePrintsItsRows) {
  std::vector<Value> rows;
  const char* names[] = {"Ann", "Bob", "Cid", "Dee", "Eve"};
  for (int i = 0; i < 5; ++i) rows.push_back(Value::array({Value(i + 1), Value(names[i]), Value(i < 3 ? "north" : "south")}));
  const Value brw = create<TXBrowse>(form);
  auto* x = as<TXBrowse>(brw);
  x->nTop = 10;
  x->nLeft = 10;
  x->nBottom = 209;
  x->nRight = 309;
  x->SetArray(Value::array(rows), Value(), Value(), Value());
  x->CreateFromCode();
  const Value third = native::item(x->GetVisibleCols(), 3);
  const std::string header = send(third, "cHeader").asString();
  EXPECT_TRUE(send(brw, "Report", "Browse rows", false, false, Value(), 3).isObject());
  const xbtest::PrintedPdf pdf = xbtest::printedPdf("Torvane Report");
  ASSERT_TRUE(pdf.found());
  const std::string printed = pdf.text();
  for (const std::string& expected : {std::string("Browse rows"), std::string("Ann"), std::string("Eve"),
                                     header + " north", header + " south"})
    EXPECT_NE(printed.find(expected), std::string::npos) << expected;
  EXPECT_LT(printed.find("Cid"), printed.find(header + " south")) << "the north rows come first";
  EXPECT_EQ(x->keyNo(), 1) << "the browse is back at its saved row";

  // With rows selected, only those, in the order they were selected.
  x->aSelected = Value::array({Value(4), Value(2)});
  EXPECT_TRUE(send(brw, "Report", "Selected rows", false, false).isObject());
  const std::string chosen = xbtest::printedPdf("Torvane Report").text();
  ASSERT_NE(chosen.find("Selected rows"), std::string::npos);
  EXPECT_LT(chosen.find("Dee"), chosen.find("Bob"));
  for (const char* other : {"Ann", "Cid", "Eve"}) EXPECT_EQ(chosen.find(other), std::string::npos) << other;
}

// The row browse over the types table: every record, with the date and
// time line and the page footer.
TEST_F(BrowseReport, RowBrowsePrintsItsRows) {
  const fs::path dir = xbtest::fixtureCopies("row_report", {"types.dbf", "types.dbt"});
  call("DBSELECTAREA", 0);
  call("DBUSEAREA", false, Value(), (dir / "types.dbf").string(), "TYPES", false);
  call("DBGOTO", 5);
  const Value brw = xbtest::newObject("TWBROWSE", {0, 0, 380, 200, Value(), Value(), Value(), form, Value(), Value(),
                                                   Value(), Value(), Value(), Value(), Value(), Value(), Value(),
                                                   Value(), Value(), Value(), Value(), true});
  EXPECT_TRUE(send(brw, "Report", "Row browse", false).isObject());
  EXPECT_EQ(call("RECNO").asInt(), 5) << "the record is restored";
  const xbtest::PrintedPdf pdf = xbtest::printedPdf("Torvane Report");
  ASSERT_TRUE(pdf.found());
  const std::string printed = pdf.text();
  for (const char* expected : {"Row browse", "Date: ", "Time: ", "Page:", "Smith", "jones", "Rounding", "SMITH"})
    EXPECT_NE(printed.find(expected), std::string::npos) << expected;
  call("DBCLOSEAREA");
}

namespace {

// A report of one column of `patterns` "B" characters, its width measured
// against the page of the default printer.
Value wideReport(const char* name, double pageWidths) {
  const Value report = call("RPTBEGIN", Value(), Value(), Value(), Value(), Value(), false, Value(), Value(), true,
                            false, Value(), Value(), name);
  const Value device = send(report, "oDevice");
  const double b = send(device, "GetTextWidth", "B", native::item(send(report, "aFont"), 1)).asDouble();
  const double page = std::max(send(device, "nHorzRes").asDouble(), send(device, "nVertRes").asDouble());
  call("RPTADDCOLUMN", Value::array({text("Wide")}), Value(), Value::array({text("wide record")}),
       static_cast<int64_t>(page * pageWidths / b));
  call("RPTEND");
  return report;
}

}  // namespace

// Wider than a portrait page: landscape without a question. Wider than a
// landscape page: the question, and nothing printed when declined.
TEST_F(PrintedReport, TooWideForPortraitTurnsToLandscape) {
  const Value report = wideReport("Wide report", 0.85);
  call("DBGOTOP");
  send(report, "Activate", Value(), block([](Args&) { return Value(call("RECNO").asInt() <= 2); }));
  EXPECT_TRUE(send(report, "lIsNarrow").asLogical());
  const xbtest::PrintedPdf pdf = xbtest::printedPdf("Wide report");
  ASSERT_TRUE(pdf.found());
  const auto [width, height] = pdf.pageSize();
  EXPECT_GT(width, height);
  EXPECT_NE(pdf.text().find("wide record"), std::string::npos);
  EXPECT_EQ(call("PRNGETORIENTATION").asInt(), 1) << "the printer is back in portrait";

  xbtest::DialogAnswerer no(L"Report wider than the page", IDNO);
  const Value wider = wideReport("Wider report", 1.3);
  call("DBGOTOP");
  send(wider, "Activate");
  ASSERT_EQ(no.answered().size(), 1u);
  EXPECT_EQ(no.answered()[0].text, L"The report is wider than the page. Print it anyway?");
  EXPECT_FALSE(send(wider, "lStable").asLogical());
  EXPECT_FALSE(xbtest::printedPdf("Wider report").found());
}
