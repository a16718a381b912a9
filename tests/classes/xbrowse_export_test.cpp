// The extended browse's spreadsheet export under Wine, against the
// spreadsheet stand-in: headers and column formats, the rows pasted in
// chunks with progress, a totals row or subtotals, the selected rows, a
// clipboard that cannot be opened, and the calls that fit and freeze the
// sheet.
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/block.h"
#include "runtime/fn_date.h"
#include "runtime/fn_string.h"
#include "runtime/functions.h"
#include "runtime/set.h"
#include "source/classes/xbrowse.h"
#include "source/classes/xbrowse_excel.h"
#include "source/classes/xbrwcolumn.h"
#include "tests/classes/spreadsheet_standin.h"
#include "tests/classes/text_controls.h"
#include "tests/support/dialogs.h"
#include "tests/support/gui.h"
#include "tests/support/steps.h"

using namespace xb;

namespace {

// Rows of {id, name, amount, day, paid}.
Value people(int n, size_t nameLength = 3) {
  std::vector<Value> rows;
  for (int i = 1; i <= n; ++i) {
    std::string name = "P" + std::to_string(i);
    name.resize(std::max(nameLength, name.size()), 'x');
    rows.push_back(Value::array({Value(int64_t{i}), Value(name), Value::number(i * 1.5, 8, 2),
                                 call("STOD", "2024013" + std::to_string(i % 2)), Value(i % 2 == 0)}));
  }
  return Value::array(rows);
}

class XBrowseExports : public xbtest::FormTest {
protected:
  void SetUp() override {
    FormTest::SetUp();
    spreadsheetWords() = SpreadsheetWords{};
  }
  Value browse(const Value& rows) {
    Value b = create<TXBrowse>(form);
    auto* x = as<TXBrowse>(b);
    x->nTop = 10;
    x->nLeft = 10;
    x->nBottom = 209;
    x->nRight = 369;
    x->SetArray(rows, Value(), Value(), Value());
    const char* headers[] = {"Id", "Name", "Amount", "Day", "Paid"};
    for (size_t i = 0; i < x->columns().size(); ++i) x->columns()[i]->cHeader = headers[i];
    if (x->columns().size() > 2) x->columns()[2]->cEditPicture = "99999.99";
    x->CreateFromCode();
    ShowWindow(xbtest::windowOf(b), SW_SHOW);
    xbtest::pumpFor(std::chrono::milliseconds(20));
    return b;
  }
  static TXBrowse& X(const Value& b) { return *as<TXBrowse>(b); }
  xbtest::SpreadsheetServer server;
  xbtest::Spreadsheet& sheet = server.sheet();
};

}  // namespace

// Five rows: the headers with each column's format, the rows as pasted
// text, a sum under the totalled column, bold header and totals rows, the
// fitted columns and the frozen header; the browse keeps its row.
TEST_F(XBrowseExports, TheRowsGoToANewWorkbookWithFormatsAndATotal) {
  Value b = browse(people(5));
  TXBrowse& x = X(b);
  x.columns()[2]->lTotal = true;
  x.GoDown(Value());
  const Value mark = x.bookMark();
  EXPECT_TRUE(x.ToExcel(Value(), Value()).sameAs(b));

  EXPECT_TRUE(sheet.called("Workbooks.Add"));
  const char* headers[] = {"Id", "Name", "Amount", "Day", "Paid"};
  for (long j = 1; j <= 5; ++j) EXPECT_EQ(sheet.at(1, j), headers[j - 1]);
  for (const char* call :
       {"Columns(1).NumberFormat=0", "Columns(1).HorizontalAlignment=-4152", "Columns(2).NumberFormat=@",
        "Columns(3).NumberFormat=0.00", "Columns(3).HorizontalAlignment=-4152", "Rows(1).Borders(9).LineStyle=1",
        "Rows(1).Borders(9).Weight=-4138", "Rows(1).Font.Bold=True", "Rows(7).Font.Bold=True",
        "Rows(7).Borders(8).LineStyle=1", "Cells(7,3).FormulaR1C1==SUBTOTAL(9,R2C3:R6C3)", "Rows(7).Borders(9).Weight=4",
        "ActiveWindow.SplitRow=1", "ActiveWindow.FreezePanes=True", "Visible=True"})
    EXPECT_TRUE(sheet.called(call)) << call;
  // The date column takes the date setting in lower case; logicals no format.
  const std::string dateFormat = "Columns(4).NumberFormat=" + fn::LOWER(setGet(SET_DATEFORMAT)).asString();
  EXPECT_TRUE(sheet.called(dateFormat)) << dateFormat;
  for (const std::string& c : sheet.calls) EXPECT_EQ(c.rfind("Columns(5).NumberFormat", 0), std::string::npos) << c;
  for (long j = 1; j <= 5; ++j) EXPECT_TRUE(sheet.called("Columns(" + std::to_string(j) + ").AutoFit")) << j;

  // One paste at row 2 with the clipboard texts of the cells.
  EXPECT_EQ(sheet.pastes, 1);
  EXPECT_TRUE(sheet.called("Cells(2,1).Select"));
  EXPECT_EQ(sheet.at(2, 1), "1");
  EXPECT_EQ(sheet.at(3, 2), "P2x");
  EXPECT_EQ(sheet.at(4, 3), "4.50");
  EXPECT_EQ(sheet.at(2, 4), "2024-01-31");
  EXPECT_EQ(sheet.at(3, 5), "TRUE");
  EXPECT_EQ(sheet.at(2, 5), "FALSE");
  EXPECT_EQ(sheet.at(6, 1), "5");
  EXPECT_EQ(sheet.at(7, 1), "");
  EXPECT_TRUE(sheet.visible);
  EXPECT_TRUE(fn::EQ(x.bookMark(), mark).asLogical());
}

// A German spreadsheet: "." groups thousands and "," marks decimals, dates
// get no format, logicals its own words and the sum its own function.
TEST_F(XBrowseExports, TheSpreadsheetsLanguageGivesItsWords) {
  sheet.language = 1031;
  const Value old = fn::XBRNUMFORMAT(Value(), true);
  Value b = browse(people(2));
  X(b).columns()[2]->lTotal = true;
  X(b).ToExcel(Value(), Value());
  fn::XBRNUMFORMAT(Value(), old.asArray()->items[1]);
  EXPECT_TRUE(sheet.called("Columns(1).NumberFormat=#.##0"));
  EXPECT_TRUE(sheet.called("Columns(3).NumberFormat=#.##0,00"));
  for (const std::string& c : sheet.calls) EXPECT_EQ(c.rfind("Columns(4).NumberFormat", 0), std::string::npos) << c;
  EXPECT_EQ(sheet.at(3, 5), "WAHR");
  EXPECT_EQ(sheet.at(2, 5), "FALSCH");
  EXPECT_TRUE(sheet.called("Cells(4,3).FormulaR1C1==SUMME(R2C3:R3C3)"));
}

// Long rows go in chunks of about 16000 characters, each pasted at its own
// first row; the progress block hears of every step of rows and may stop.
TEST_F(XBrowseExports, RowsArePastedInChunksWithProgress) {
  const struct {
    int rows;
    int stopAt;  // 0: never
    std::vector<int64_t> firstReports;
    bool chunked;
    long lastRow;
  } cases[] = {{250, 0, {0, 2, 4, 6}, true, 252}, {250, 10, {0, 2, 4, 6}, false, 12}};
  for (const auto& c : cases) {
    sheet = xbtest::Spreadsheet{};
    Value b = browse(people(c.rows, 100));
    std::vector<int64_t> done;
    const Value progress = block([&](Args& a) {
      EXPECT_EQ(a.ni(2), c.rows);
      done.push_back(a.ni(1));
      return Value(c.stopAt == 0 || a.ni(1) < c.stopAt);
    });
    X(b).ToExcel(progress, Value());
    ASSERT_GE(done.size(), 4u) << c.stopAt;
    EXPECT_EQ(std::vector<int64_t>(done.begin(), done.begin() + 4), c.firstReports) << c.stopAt;
    EXPECT_EQ(done.back(), c.rows) << c.stopAt;
    EXPECT_EQ(sheet.pastes > 1, c.chunked) << sheet.pastes;
    EXPECT_TRUE(sheet.called("Rows(" + std::to_string(c.lastRow) + ").Font.Bold=True")) << c.stopAt;
    // Each chunk lands at its own first row: the ids run on unbroken.
    for (long r = 2; r < c.lastRow; ++r) ASSERT_EQ(sheet.at(r, 1), std::to_string(r - 1)) << c.stopAt;
    EXPECT_EQ(sheet.at(c.lastRow, 1), "") << c.stopAt;
    X(b).End();
  }
}

// Selected rows are pasted with all their shown cells; a group column asks for
// subtotals of the totalled columns and writes no sum, and without a
// totalled column nothing is asked.
TEST_F(XBrowseExports, SelectedRowsAndSubtotals) {
  Value b = browse(people(5));
  TXBrowse& x = X(b);
  x.aSelected = Value::array({Value(int64_t{2}), Value(int64_t{4})});
  x.columns()[2]->lTotal = true;
  x.ToExcel(Value(), 1);
  EXPECT_EQ(sheet.at(2, 2), "P2x");
  EXPECT_EQ(sheet.at(3, 2), "P4x");
  EXPECT_EQ(sheet.at(4, 2), "");
  EXPECT_TRUE(sheet.called("Rows(4).Font.Bold=True"));
  EXPECT_TRUE(sheet.called("Activate"));
  EXPECT_TRUE(sheet.called("Selection.Subtotal(1,-4157,{3},True,False,True)"));
  for (const std::string& c : sheet.calls) EXPECT_EQ(c.find("FormulaR1C1"), std::string::npos) << c;

  sheet = xbtest::Spreadsheet{};
  x.columns()[2]->lTotal = false;
  x.ToExcel(Value(), 1);
  for (const std::string& c : sheet.calls) EXPECT_EQ(c.find("Subtotal"), std::string::npos) << c;
}

// Nothing to export: no rows, or no shown column; no spreadsheet starts.
TEST_F(XBrowseExports, NothingWithoutRowsOrShownColumns) {
  Value empty = browse(Value::array(size_t{0}));
  EXPECT_TRUE(X(empty).ToExcel(Value(), Value()).isNil());
  X(empty).End();
  Value b = browse(people(2));
  for (TXBrwColumn* c : X(b).columns()) c->lHide = true;
  EXPECT_TRUE(X(b).ToExcel(Value(), Value()).isNil());
  EXPECT_TRUE(sheet.calls.empty());
}

// A clipboard that another program holds cannot carry the rows: the export
// says so, leaves the headers and answers false.
TEST_F(XBrowseExports, AClipboardThatCannotBeOpenedIsReported) {
  Value b = browse(people(3));
  HANDLE opened = CreateEventA(nullptr, TRUE, FALSE, nullptr), release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread holder([&] {
    OpenClipboard(nullptr);
    SetEvent(opened);
    WaitForSingleObject(release, INFINITE);
    CloseClipboard();
  });
  WaitForSingleObject(opened, INFINITE);
  std::vector<xbtest::AnsweredDialog> answered;
  Value result;
  {
    xbtest::DialogAnswerer answer(L"Torvane: Class TXBrowse", IDOK);
    result = X(b).ToExcel(Value(), Value());
    answered = answer.answered();
  }
  SetEvent(release);
  holder.join();
  CloseHandle(opened);
  CloseHandle(release);
  ASSERT_EQ(answered.size(), 1u);
  EXPECT_NE(answered[0].text.find(L"clipboard"), std::wstring::npos);
  EXPECT_TRUE(result.isLogical() && !result.asLogical());
  EXPECT_EQ(sheet.pastes, 0);
  EXPECT_EQ(sheet.at(1, 2), "Name");
  EXPECT_EQ(sheet.at(2, 2), "");
}

namespace {

HWND childCaptioned(HWND parent, const char* caption) {
  struct Find {
    const char* caption;
    HWND found;
  } find{caption, nullptr};
  EnumChildWindows(
      parent,
      [](HWND h, LPARAM p) -> BOOL {
        auto* f = reinterpret_cast<Find*>(p);
        char text[32] = {};
        GetWindowTextA(h, text, sizeof text);
        if (std::string(text) != f->caption) return TRUE;
        f->found = h;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&find));
  return find.found;
}

int leftIn(HWND h) {
  RECT r;
  GetWindowRect(h, &r);
  MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
  return r.left;
}

}  // namespace

// The viewer: a modal dialog titled XBROWSE around a browse of the source,
// fitted to its columns (never narrower than 340 pixels) and centred, with
// Excel, Select and Close buttons that are no tab stops; Excel exports and
// Select hands the browse and its selected column to the block and closes.
TEST_F(XBrowseExports, TheViewerFitsItsBrowseAndItsButtonsAct) {
  const struct {
    Value source;
    bool narrowest;
  } cases[] = {{people(3, 60), false}, {Value::array({Value("a"), Value("b")}), true}};
  for (const auto& [source, narrowest] : cases) {
    sheet = xbtest::Spreadsheet{};
    Value brw, chosen;
    HWND dlg = nullptr;
    const Value setUp = block([&](Args& a) {
      brw = a[1];
      return Value();
    });
    const Value select = block([&](Args& a) {
      chosen = a[2];
      EXPECT_TRUE(a[1].sameAs(brw));
      return Value();
    });
    xbtest::playSteps(
        {[&] {
           HWND h = xbtest::windowOf(brw);
           ASSERT_NE(h, nullptr);
           dlg = GetParent(h);
           char title[16] = {};
           GetWindowTextA(dlg, title, sizeof title);
           EXPECT_STREQ(title, "XBROWSE");
           Args none;
           RECT r;
           GetWindowRect(dlg, &r);
           const int width = r.right - r.left;
           // The browse is 40 pixels narrower than its dialog, which is
           // narrower than it started.
           EXPECT_EQ(X(brw).nWidth(none).asInt(), width - 40);
           EXPECT_LT(width, GetSystemMetrics(SM_CXSCREEN) * 3 / 4);
           EXPECT_EQ(width == 340, narrowest) << width;
           EXPECT_NEAR((r.left + r.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 2);
           HWND close = childCaptioned(dlg, "Close"), choose = childCaptioned(dlg, "Select");
           ASSERT_TRUE(close && choose && childCaptioned(dlg, "Excel"));
           EXPECT_EQ(leftIn(close), width - 90);
           EXPECT_EQ(leftIn(choose), width - 166);
           EXPECT_FALSE(GetWindowLongPtrA(close, GWL_STYLE) & WS_TABSTOP);
           EXPECT_EQ(X(brw).nMarqueeStyle.asInt(), 3);
         },
         [&] { SendMessageA(childCaptioned(dlg, "Excel"), BM_CLICK, 0, 0); },
         [&] {
           EXPECT_TRUE(sheet.visible);
           EXPECT_EQ(sheet.pastes, 1);
           SendMessageA(childCaptioned(dlg, "Select"), BM_CLICK, 0, 0);
         }},
        [&] { call("XBROWSE", source, Value(), Value(), setUp, Value(), select); }, 200);
    EXPECT_TRUE(as<TXBrwColumn>(chosen) != nullptr);
    EXPECT_FALSE(IsWindow(dlg));
  }
}
