// Reports on a print job: the grouped report over a copy of the types
// fixture table printed to the PDF queue (its pages hold the titles, the
// column titles, the data and the totals, and its fonts end once), the same
// report to the preview, whose window shows the recorded pages on screen, a
// report too wide for portrait printed in landscape and one too wide for
// landscape declined; the extended browse's report (all rows grouped by a
// column, then the selected rows) and the row browse's; and the report's
// decorations (separators, grids, shadows, underlines, title rules, joined
// rules, boxed totals), each found on the rendered page where the layout
// puts it, and only when it is on.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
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

// The row browse over a table without records: the page with its titles
// and column headers, and no row (the record past the end is none).
TEST_F(BrowseReport, RowBrowseOfAnEmptyTablePrintsNoRow) {
  const fs::path dir = xbtest::fixtureCopies("row_report_empty", {"empty.dbf", "empty.dbt"});
  call("DBSELECTAREA", 0);
  call("DBUSEAREA", false, Value(), (dir / "empty.dbf").string(), "EMPTY", false);
  const Value brw = xbtest::newObject("TWBROWSE", {0, 0, 380, 200, Value(), Value(), Value(), form, Value(), Value(),
                                                   Value(), Value(), Value(), Value(), Value(), Value(), Value(),
                                                   Value(), Value(), Value(), Value(), true});
  EXPECT_TRUE(send(brw, "Report", "Empty table", false).isObject());
  const xbtest::PrintedPdf pdf = xbtest::printedPdf("Torvane Report");
  ASSERT_TRUE(pdf.found());
  EXPECT_EQ(pdf.pages(), 1);
  const std::string printed = pdf.text();
  for (const char* expected : {"Empty table", "NAME", "AMOUNT", "Page:"})
    EXPECT_NE(printed.find(expected), std::string::npos) << expected;
  for (const char* phantom : {"<memo>", "0.00", ".F."}) EXPECT_EQ(printed.find(phantom), std::string::npos) << phantom;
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

namespace {

// Where a report put its parts on the page, in device units, read while it
// ran: the column titles' row, the first and the last record's rows, the
// columns' edges, the gap, the rule pen's and the columns' pen's widths, and
// where the printable area lies on the sheet.
struct Layout {
  double titleRow = 0, firstRow = 0, endRow = 0, line = 0, rule = 0, gap = 0, pen = 0;
  std::vector<std::pair<double, double>> columns;
  int records = 0;
  double offsetX = 0, offsetY = 0, sheetWidth = 0, sheetHeight = 0;
  int dpi = 0;
};

// An area of the page in device units.
struct Area {
  double top, left, bottom, right;
};

// What an area of a printed page shows: the horizontal rules that cross
// (nearly) all of its width, the vertical ones down (nearly) all of its
// height, and whether most of it is the shadow's grey.
struct Marks {
  int across = 0, down = 0;
  bool shaded = false;
  bool operator==(const Marks&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Marks& m) {
  return out << "{across " << m.across << ", down " << m.down << (m.shaded ? ", shaded}" : "}");
}

Marks marksIn(const xbtest::PdfImage& page, const Layout& l, const Area& a) {
  // Device units to pixels of the sheet as rendered.
  const auto pixel = [](double dev, double offset, double sheet, int pixels) {
    return std::clamp<int>(static_cast<int>(std::lround((dev + offset) * pixels / sheet)), 0, pixels);
  };
  const auto x = [&](double dev) { return pixel(dev, l.offsetX, l.sheetWidth, page.width); };
  const auto y = [&](double dev) { return pixel(dev, l.offsetY, l.sheetHeight, page.height); };
  const int x0 = x(a.left), x1 = x(a.right), y0 = y(a.top), y1 = y(a.bottom);
  Marks m;
  if (x1 <= x0 || y1 <= y0) return m;
  const auto dark = [&](int px, int py) { return page.at(px, py) < 128; };
  // Runs of rows (columns) that are dark across 90% of the area.
  bool inRule = false;
  for (int py = y0; py < y1; ++py) {
    int n = 0;
    for (int px = x0; px < x1; ++px) n += dark(px, py);
    const bool rule = n * 10 >= (x1 - x0) * 9;
    m.across += rule && !inRule;
    inRule = rule;
  }
  inRule = false;
  for (int px = x0; px < x1; ++px) {
    int n = 0;
    for (int py = y0; py < y1; ++py) n += dark(px, py);
    const bool rule = n * 10 >= (y1 - y0) * 9;
    m.down += rule && !inRule;
    inRule = rule;
  }
  int grey = 0;
  for (int py = y0; py < y1; ++py)
    for (int px = x0; px < x1; ++px) grey += page.at(px, py) >= 150 && page.at(px, py) <= 230;
  m.shaded = grey * 2 > (x1 - x0) * (y1 - y0);
  return m;
}

// The areas the decorations mark, for column c (0 the names, 1 the amounts).
Area records(const Layout& l, int c) {
  // Down to just past the last record's underline, above the page total's rule.
  return {l.firstRow, l.columns[c].first, l.endRow + 0.3 * l.rule, l.columns[c].second};
}
Area recordsAndGaps(const Layout& l, int c) {
  return {l.firstRow, l.columns[c].first - l.gap, l.endRow, l.columns[c].second + l.gap};
}
// The strip just left of a column, inside the grid line half a gap out.
Area leftOfColumn(const Layout& l, int c) {
  return {l.firstRow, l.columns[c].first - 2 * l.pen + 1, l.endRow, l.columns[c].first - 1};
}
Area titles(const Layout& l, int c) { return {l.titleRow, l.columns[c].first, l.firstRow, l.columns[c].second}; }
Area titleGap(const Layout& l) { return {l.titleRow, l.columns[0].second, l.firstRow, l.columns[1].first}; }
Area totals(const Layout& l, int c) {
  return {l.endRow, l.columns[c].first, l.endRow + 2 * l.rule + 2 * l.line, l.columns[c].second};
}
// The line of the totals, with the gaps on either side of the column.
Area totalLine(const Layout& l, int c) {
  return {l.endRow + l.rule, l.columns[c].first - l.gap, l.endRow + l.rule + l.line, l.columns[c].second + l.gap};
}

Value column(const Value& report, size_t n) { return native::item(send(report, "aColumns"), n); }

// One decoration: how it is switched (on, or off in the same report), the
// area it marks and what that area shows either way.
struct Decoration {
  const char* name;
  std::function<void(const Value& report, bool on)> set;
  std::function<Area(const Layout&)> area;
  Marks off, on;
};

}  // namespace

// Names and amounts of the types table's records 1 to 9 without the
// deleted one (8 records), the amounts totalled, printed with a decoration
// and without it: each decoration's mark shows where the layout puts it and
// only when it is on.
TEST_F(PrintedReport, DecorationsMarkThePageWhereTheLayoutPutsThem) {
  const auto flag = [](size_t col, const char* data) {
    return [col, data](const Value& report, bool on) { send(column(report, col), data, on); };
  };
  const Decoration decorations[] = {
      {"separators between records", [](const Value& r, bool on) { send(r, "_lSeparator", on); },
       [](const Layout& l) { return records(l, 0); }, {}, {7, 0, false}},
      {"grid half a gap beside the column", flag(1, "_lGrid"), [](const Layout& l) { return recordsAndGaps(l, 0); },
       {}, {0, 2, false}},
      {"shadow over the column", flag(1, "_lShadow"), [](const Layout& l) { return records(l, 0); }, {},
       {0, 0, true}},
      {"shadow widened past a grid column",
       [](const Value& r, bool on) {
         send(column(r, 1), "_lGrid", true);
         send(column(r, 1), "_lShadow", on);
       },
       [](const Layout& l) { return leftOfColumn(l, 0); }, {}, {0, 0, true}},
      {"underline under each value", flag(2, "_lUnderline"), [](const Layout& l) { return records(l, 1); }, {},
       {8, 0, false}},
      {"double underline under each value",
       [](const Value& r, bool on) {
         send(column(r, 2), "_lUnderline", on);
         send(column(r, 2), "_lDobleUnd", true);
       },
       [](const Layout& l) { return records(l, 1); }, {}, {16, 0, false}},
      {"single rule under the column titles", [](const Value& r, bool on) { send(r, "_nTitleDnLine", on ? 1 : 0); },
       [](const Layout& l) { return titles(l, 0); }, {2, 0, false}, {3, 0, false}},
      {"double rule under the column titles", [](const Value& r, bool on) { send(r, "_nTitleDnLine", on ? 2 : 0); },
       [](const Layout& l) { return titles(l, 0); }, {2, 0, false}, {4, 0, false}},
      {"title rules joined across the gap", [](const Value& r, bool on) { send(r, "_lJoin", on); },
       [](const Layout& l) { return titleGap(l); }, {}, {4, 0, false}},
      {"boxed totals: a rule below them too", [](const Value& r, bool on) { send(r, "_lBoxOnTotal", on); },
       [](const Layout& l) { return totals(l, 1); }, {2, 0, false}, {4, 0, false}},
      {"boxed totals: the grid down their sides",
       [](const Value& r, bool on) {
         send(column(r, 2), "_lGrid", true);
         send(r, "_lBoxOnTotal", on);
       },
       [](const Layout& l) { return totalLine(l, 1); }, {}, {0, 2, false}},
  };
  int job = 0;
  for (const Decoration& d : decorations) {
    SCOPED_TRACE(d.name);
    for (const bool on : {false, true}) {
      const std::string document = "Decoration " + std::to_string(++job);
      auto layout = std::make_shared<Layout>();
      const Value report = call("RPTBEGIN", Value::array({text("Decorations")}), Value(), Value(), Value(), Value(),
                                false, Value(), Value(), true, false, Value(), Value(), document);
      ASSERT_TRUE(report.isObject());
      call("RPTADDCOLUMN", Value::array({text("Name")}), Value(), Value::array({fieldBlock("NAME")}));
      call("RPTADDCOLUMN", Value::array({text("Amount")}), Value(), Value::array({fieldBlock("N10_2")}), Value(),
           Value(), Value(), true);
      call("RPTEND");
      d.set(report, on);
      send(report, "_bStartRecord", block([layout](Args&) {
             ++layout->records;
             return Value();
           }));
      // The layout is read once the titles are printed, the last row as the
      // last page is finished.
      const Value init = block([layout](Args& a) {
        const Value r = a[1];
        Layout& l = *layout;
        l.titleRow = send(r, "nTitleRow").asDouble();
        l.firstRow = send(r, "nRow").asDouble();
        l.line = send(r, "nStdLineHeight").asDouble();
        l.gap = send(r, "nSeparator").asDouble();
        l.rule = send(send(r, "oPenHorz"), "nWidth").asDouble() * 10;
        l.pen = send(native::item(send(r, "aPen"), 1), "nWidth").asDouble();
        l.dpi = static_cast<int>(send(r, "nLogPixY").asInt());
        for (size_t c = 1; c <= 2; ++c) {
          const double left = native::item(send(r, "aCols"), c).asDouble();
          l.columns.emplace_back(left, left + send(column(r, c), "nWidth").asDouble());
        }
        const HDC dc = reinterpret_cast<HDC>(static_cast<intptr_t>(send(send(r, "oDevice"), "hDC").asInt()));
        l.offsetX = GetDeviceCaps(dc, PHYSICALOFFSETX);
        l.offsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
        l.sheetWidth = GetDeviceCaps(dc, PHYSICALWIDTH);
        l.sheetHeight = GetDeviceCaps(dc, PHYSICALHEIGHT);
        return Value();
      });
      const Value end = block([layout](Args& a) {
        layout->endRow = send(a[1], "nRow").asDouble();
        return Value();
      });
      call("DBGOTOP");
      send(report, "Activate", block([](Args&) { return Value(!call("DELETED").asLogical()); }),
           block([](Args&) { return Value(call("RECNO").asInt() <= 9); }), init, end);
      ASSERT_EQ(layout->records, 8);
      ASSERT_GT(layout->sheetWidth, 0);
      const xbtest::PrintedPdf pdf = xbtest::printedPdf(document);
      ASSERT_TRUE(pdf.found()) << document;
      ASSERT_EQ(pdf.pages(), 1);
      const xbtest::PdfImage page = pdf.page(1, layout->dpi);
      ASSERT_GT(page.width, 0);
      EXPECT_EQ(marksIn(page, *layout, d.area(*layout)), on ? d.on : d.off)
          << (on ? "on" : "off") << ", " << pdf.path();
    }
  }
}
