// The table window's bar as a user meets it, through the real program
// under the PDF queue of scripts/cups-env: a table opened with "Use
// DataBase...", fast clicks on its New button each adding a record, its
// Print button making the report, which shows in the preview, and the
// preview's Print button sending it to the queue; the PDF holds the
// table's rows. The report of an empty table prints no row; a zoomed page
// scrolled by keys, the wheel and the scroll bar shows the view it moved
// to, not that view over the old one.
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/ambrel_app.h"
#include "tests/support/fixtures.h"
#include "tests/support/printjobs.h"
#include "tests/support/pump.h"
#include "tests/support/tablewindow.h"

namespace fs = std::filesystem;
using xbtest::AmbrelApp;

namespace {

// The buttons of the first bar of `window`, in their order.
std::vector<HWND> barButtonsOf(HWND window) {
  std::vector<HWND> buttons;
  for (HWND bar : AmbrelApp::controls(window, "TBAR")) {
    for (HWND b : AmbrelApp::controls(bar, "TBTNBMP"))
      if (GetParent(b) == bar) buttons.push_back(b);
    if (!buttons.empty()) break;
  }
  return buttons;
}

void clickCentre(HWND h) {
  RECT r{};
  GetClientRect(h, &r);
  AmbrelApp::click(h, {r.right / 2, r.bottom / 2});
}

// The table opened with "Use DataBase..." and its report previewed from
// the window's Print button: the table window, and the preview.
std::pair<HWND, HWND> previewOf(AmbrelApp& app, const fs::path& table) {
  const HWND window = xbtest::table::useDataBase(app, table).table;
  if (!window) return {};
  const std::vector<HWND> buttons = barButtonsOf(window);
  if (buttons.size() < 4) {
    ADD_FAILURE() << "the table window has no Print button";
    return {};
  }
  clickCentre(buttons[3]);
  return {window, app.waitWindow("TPREVIEWWINDOW")};
}

// The preview's Exit, the last of its bar's buttons, pressed: the preview
// closes.
void exitPreview(const std::vector<HWND>& buttons, HWND preview) {
  clickCentre(buttons.back());
  EXPECT_TRUE(xbtest::waitUntil([&] { return !IsWindow(preview); }, "the preview closed"));
}

// An empty scratch folder of that name.
fs::path freshFolder(const std::string& name) {
  const fs::path work = xbtest::tempFolder() / (name + "_" + std::to_string(GetCurrentProcessId()));
  std::error_code ignored;
  fs::remove_all(work, ignored);
  fs::create_directories(work);
  return work;
}

// Real input at a point of the screen.
void mouseAt(POINT screen, DWORD flags, DWORD data = 0) {
  SetCursorPos(screen.x, screen.y);
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  in.mi.mouseData = data;
  SendInput(1, &in, sizeof in);
  xbtest::pumpFor(std::chrono::milliseconds(100));
}

}  // namespace

TEST(ScenarioPrinting, TheTableWindowsReportReachesThePrinter) {
  ASSERT_FALSE(xbtest::printFolder().empty()) << "run under scripts/cups-env";
  const fs::path work = xbtest::fixtureCopies("ambrel_printing", {"types.dbf", "types.dbt"});
  {
    AmbrelApp app(work);
    ASSERT_TRUE(app.started());
    const HWND table = xbtest::table::useDataBase(app, work / "types.dbf").table;
    ASSERT_NE(table, nullptr);

    // New, Edit, Del, then Print.
    const std::vector<HWND> tableButtons = barButtonsOf(table);
    ASSERT_GE(tableButtons.size(), 4u);

    // Fast clicks on the bar are each a press: New clicked once and then
    // double-clicked adds three records.
    clickCentre(tableButtons[0]);
    xbtest::pumpFor(std::chrono::milliseconds(300));
    RECT newButton{};
    GetClientRect(tableButtons[0], &newButton);
    AmbrelApp::doubleClick(tableButtons[0], {newButton.right / 2, newButton.bottom / 2});
    xbtest::pumpFor(std::chrono::milliseconds(500));

    clickCentre(tableButtons[3]);
    const HWND preview = app.waitWindow("TPREVIEWWINDOW");
    ASSERT_NE(preview, nullptr) << "the report shows in the preview";
    const std::string document = xbtest::windowText(preview);

    // Top, Previous, Next, Bottom, Zoom, Two pages, then Print; a report of
    // more than one page asks which pages first.
    const std::vector<HWND> previewButtons = barButtonsOf(preview);
    ASSERT_EQ(previewButtons.size(), 8u);
    clickCentre(previewButtons[6]);
    xbtest::pumpFor(std::chrono::milliseconds(500));
    if (HWND pages = FindWindowA("#32770", "Print");
        pages && GetWindowThreadProcessId(pages, nullptr) == GetWindowThreadProcessId(preview, nullptr)) {
      ASSERT_TRUE(app.answer("Print", "&Print"));
    }

    const xbtest::PrintedPdf pdf = xbtest::printedPdf(document);
    ASSERT_TRUE(pdf.found()) << "no PDF of the job \"" << document << "\"";
    EXPECT_GE(pdf.pages(), 1);
    const std::string text = pdf.text();
    for (const char* name : {"Smith", "jones", "Rounding", "SMITH"})
      EXPECT_NE(text.find(name), std::string::npos) << name << " is not in the report:\n" << text;

    // The preview's Exit closes it; the table window stays.
    exitPreview(previewButtons, preview);
    EXPECT_TRUE(IsWindow(table));
    EXPECT_TRUE(app.quit());
  }
  // The header's record count (bytes 4 to 7): the 14 records and the three
  // added.
  const std::string header = xbtest::readFile(work / "types.dbf").substr(0, 8);
  ASSERT_EQ(header.size(), 8u);
  EXPECT_EQ(static_cast<unsigned char>(header[4]) | static_cast<unsigned char>(header[5]) << 8, 17);
  std::error_code ignored;
  fs::remove_all(work, ignored);
}

TEST(ScenarioPrinting, TheReportOfAnEmptyTablePrintsNoRow) {
  ASSERT_FALSE(xbtest::printFolder().empty()) << "run under scripts/cups-env";
  const fs::path work = xbtest::fixtureCopies("ambrel_printing_empty", {"empty.dbf", "empty.dbt"});
  {
    AmbrelApp app(work);
    ASSERT_TRUE(app.started());
    const auto [table, preview] = previewOf(app, work / "empty.dbf");
    ASSERT_NE(preview, nullptr) << "the report shows in the preview";
    const std::string document = xbtest::windowText(preview);
    const std::vector<HWND> previewButtons = barButtonsOf(preview);
    ASSERT_EQ(previewButtons.size(), 8u);
    const std::string before = xbtest::printedPdf(document).path();
    clickCentre(previewButtons[6]);
    ASSERT_TRUE(xbtest::waitUntil([&] { return xbtest::printedPdf(document).path() != before; }, "the job printed"));
    const xbtest::PrintedPdf pdf = xbtest::printedPdf(document);
    ASSERT_TRUE(pdf.found()) << "no PDF of the job \"" << document << "\"";
    EXPECT_EQ(pdf.pages(), 1);
    const std::string text = pdf.text();
    for (const char* header : {"NAME", "AMOUNT"}) EXPECT_NE(text.find(header), std::string::npos) << header;
    for (const char* phantom : {"<memo>", "0.00", ".F."})
      EXPECT_EQ(text.find(phantom), std::string::npos) << phantom << " of a record that does not exist:\n" << text;
    exitPreview(previewButtons, preview);
    EXPECT_TRUE(app.quit());
  }
  std::error_code ignored;
  fs::remove_all(work, ignored);
}

TEST(ScenarioPrinting, AZoomedPageScrollsToAClearView) {
  const fs::path work = xbtest::fixtureCopies("ambrel_printing_zoom", {"types.dbf", "types.dbt"});
  {
    AmbrelApp app(work);
    ASSERT_TRUE(app.started());
    const auto [table, preview] = previewOf(app, work / "types.dbf");
    ASSERT_NE(preview, nullptr) << "the report shows in the preview";
    const std::vector<HWND> previewButtons = barButtonsOf(preview);
    ASSERT_EQ(previewButtons.size(), 8u);
    const HWND page = AmbrelApp::control(preview, "TMETAFILE");
    ASSERT_NE(page, nullptr);

    // Zoom, then factor 2 chosen in the bar's combo box (the page then
    // has the focus).
    // (The scroll bars' ranges live in the program: a zoom shows them.)
    auto shows = [&](DWORD bar) { return (GetWindowLongA(preview, GWL_STYLE) & bar) != 0; };
    clickCentre(previewButtons[4]);
    ASSERT_TRUE(xbtest::waitUntil([&] { return shows(WS_VSCROLL) && !shows(WS_HSCROLL); }, "the page zoomed"));
    const HWND factor = AmbrelApp::control(preview, "ComboBox");
    ASSERT_NE(factor, nullptr);
    clickCentre(factor);
    AmbrelApp::key(VK_DOWN);
    AmbrelApp::key(VK_RETURN);
    ASSERT_TRUE(xbtest::waitUntil([&] { return shows(WS_HSCROLL); }, "the page zoomed by 2"));

    // What the page shows after each way of scrolling is what it shows
    // repainted.
    auto shownAsRepainted = [&](const char* way) {
      xbtest::pumpFor(std::chrono::milliseconds(300));
      const xbtest::Capture shown = app.capture(page, {}, false);
      const xbtest::Capture repainted = app.capture(page);
      EXPECT_EQ(shown.differing(repainted, shown.rect()), 0) << way;
      return repainted;
    };
    RECT client{};
    GetClientRect(preview, &client);
    POINT corner{client.right, client.bottom};
    ClientToScreen(preview, &corner);
    // The vertical bar's down arrow, above the bottom-right corner.
    const POINT downArrow{corner.x + GetSystemMetrics(SM_CXVSCROLL) / 2, corner.y - GetSystemMetrics(SM_CYVSCROLL) / 2};
    const xbtest::Capture top = shownAsRepainted("zoomed");
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"Down", [] { for (int i = 0; i < 4; ++i) AmbrelApp::key(VK_DOWN); }},
        {"Page Down", [] { AmbrelApp::key(VK_NEXT); }},
        {"wheel", [&] {
           RECT r{};
           GetClientRect(page, &r);
           POINT centre{r.right / 2, r.bottom / 2};
           ClientToScreen(page, &centre);
           mouseAt(centre, MOUSEEVENTF_WHEEL, static_cast<DWORD>(-WHEEL_DELTA));
         }},
        {"scroll bar arrow", [&] {
           mouseAt(downArrow, MOUSEEVENTF_LEFTDOWN);
           mouseAt(downArrow, MOUSEEVENTF_LEFTUP);
         }},
        {"Right", [] { for (int i = 0; i < 4; ++i) AmbrelApp::key(VK_RIGHT); }},
    };
    xbtest::Capture last = top;
    for (const auto& [way, act] : ways) {
      act();
      last = shownAsRepainted(way);
    }
    EXPECT_GT(last.differing(top, last.rect()), 0) << "the page scrolled";

    // Home and End move the page with the thumbs.
    AmbrelApp::key(VK_END);
    const xbtest::Capture end = shownAsRepainted("End");
    EXPECT_GT(end.differing(top, end.rect()), 0) << "End moves the page";
    AmbrelApp::key(VK_HOME);
    const xbtest::Capture home = shownAsRepainted("Home");
    EXPECT_EQ(home.differing(top, home.rect()), 0) << "Home shows the page's top-left again";

    exitPreview(previewButtons, preview);
    EXPECT_TRUE(app.quit());
  }
  std::error_code ignored;
  fs::remove_all(work, ignored);
}

// A field name with an underscore (types.dbf's N10_2) shows it in the
// browse's header: ink below the line the letters stand on, within the
// header line.
TEST(ScenarioPrinting, HeadersShowTheirUnderscores) {
  const fs::path work = xbtest::fixtureCopies("ambrel_underscore", {"types.dbf", "types.dbt"});
  {
    AmbrelApp app(work);
    ASSERT_TRUE(app.started());
    const xbtest::table::Window w = xbtest::table::useDataBase(app, work / "types.dbf");
    ASSERT_NE(w.table, nullptr);
    const HWND browse = w.browse;
    ASSERT_NE(browse, nullptr);
    const xbtest::Capture shot = app.capture(browse);
    const auto inked = [&](int x, int y) {
      const COLORREF p = shot.at(x, y);
      return GetRValue(p) + GetGValue(p) + GetBValue(p) < 240;
    };
    // The header line ends where the first row's mark cell begins.
    int header = 1;
    while (header < shot.height() &&
           GetRValue(shot.at(0, header)) + GetGValue(shot.at(0, header)) + GetBValue(shot.at(0, header)) > 3 * 235)
      ++header;
    // The letters' foot: the lowest ink of "NAME" (no descender), the
    // first column's header after the mark's.
    int foot = -1;
    for (int y = 0; y < header; ++y)
      for (int x = 18; x < 70; ++x)
        if (inked(x, y)) foot = y;
    ASSERT_GT(foot, 0) << "the header reads NAME";
    int below = 0;
    for (int y = foot + 1; y < header; ++y)
      for (int x = 0; x < shot.width(); ++x) below += inked(x, y);
    EXPECT_GE(below, 5) << "no underscore under the header's letters (header " << header << " high, foot at " << foot
                        << ")";
    EXPECT_TRUE(app.quit());
  }
  std::error_code ignored;
  fs::remove_all(work, ignored);
}

// Escape in the report's progress dialog is its Cancel: the report of a
// table of 3000 records stops at the page it was making, and the preview
// shows the pages made so far, far fewer than the whole report's.
TEST(ScenarioPrinting, EscapeCancelsTheReportsProgress) {
  ASSERT_FALSE(xbtest::printFolder().empty()) << "run under scripts/cups-env";
  const fs::path work = freshFolder("xb_scenario_printesc");
  std::vector<std::string> records;
  for (int n = 1; n <= 3000; ++n) {
    std::string name = "NAME" + std::to_string(n);
    name.resize(20, ' ');
    records.push_back(name);
  }
  xbtest::table::write(work / "big.dbf", {{"NAME", 'C', 20}}, records);
  {
    AmbrelApp app(work);
    ASSERT_TRUE(app.started());
    const HWND table = xbtest::table::useDataBase(app, work / "big.dbf").table;
    ASSERT_NE(table, nullptr);
    const std::vector<HWND> buttons = barButtonsOf(table);
    ASSERT_GE(buttons.size(), 4u);
    clickCentre(buttons[3]);
    // The progress dialog: the program's dialog with the page's number
    // (101) and Cancel.
    HWND progress = nullptr;
    ASSERT_TRUE(xbtest::waitUntil(
        [&] {
          for (const xbtest::AppWindow& aw : app.windows())
            if (aw.visible && aw.className == "#32770" && GetDlgItem(aw.hwnd, 101) && GetDlgItem(aw.hwnd, IDCANCEL))
              progress = aw.hwnd;
          return progress != nullptr;
        },
        "the report's progress", xbtest::table::kAppWait));
    ASSERT_TRUE(xbtest::waitUntil([&] { return std::atoi(xbtest::windowText(GetDlgItem(progress, 101)).c_str()) >= 2; },
                                  "the second page made", std::chrono::milliseconds(30000)));
    AmbrelApp::key(VK_ESCAPE);
    const HWND preview = app.waitWindow("TPREVIEWWINDOW", {}, std::chrono::milliseconds(60000));
    ASSERT_NE(preview, nullptr);
    // The bar's page label: "Page: 1 / n".
    std::string pages;
    for (HWND say : AmbrelApp::controls(preview, "Static"))
      if (const std::string text = xbtest::windowText(say); text.find(" / ") != std::string::npos) pages = text;
    ASSERT_FALSE(pages.empty()) << "the preview shows no page count";
    EXPECT_LT(std::atoi(pages.substr(pages.find(" / ") + 3).c_str()), 20) << pages;
    const std::vector<HWND> previewButtons = barButtonsOf(preview);
    ASSERT_EQ(previewButtons.size(), 8u);
    exitPreview(previewButtons, preview);
    EXPECT_TRUE(app.quit());
  }
  std::error_code ignored;
  fs::remove_all(work, ignored);
}

// The code window's Print puts the page's text on paper, without the
// ">> EOF <<" mark the screen shows under it: the paper holds one band of
// ink fewer than the screen, which holds the lines and the mark.
TEST(ScenarioPrinting, TheCodeWindowPrintsItsTextOnly) {
  ASSERT_FALSE(xbtest::printFolder().empty()) << "run under scripts/cups-env";
  const fs::path work = freshFolder("xb_scenario_printcode");
  {
    AmbrelApp app(work);
    ASSERT_TRUE(app.started());
    const HWND code = app.waitWindow("TWNDCODE");
    ASSERT_NE(code, nullptr);
    const HWND page = AmbrelApp::control(code, "TTXTEDIT");
    ASSERT_NE(page, nullptr);
    // The bands of ink down the page: each line and the mark.
    const auto bands = [](int height, int width, const std::function<bool(int, int)>& inked) {
      int count = 0;
      bool in = false;
      for (int y = 0; y < height; ++y) {
        bool row = false;
        for (int x = 0; x < width && !row; ++x) row = inked(x, y);
        if (row && !in) ++count;
        in = row;
      }
      return count;
    };
    const xbtest::Capture shot = app.capture(page);
    const int onScreen = bands(shot.height(), shot.width(), [&](int x, int y) {
      const COLORREF p = shot.at(x, y);
      return GetRValue(p) + GetGValue(p) + GetBValue(p) < 3 * 100;
    });
    ASSERT_GE(onScreen, 2) << "the page shows no line and mark";
    // The bar's Print: its thirteenth button (Close, Form, Top, Bottom,
    // Go to line, the three of Find, Cut, Copy, Paste, Delete, Print).
    const std::vector<HWND> buttons = barButtonsOf(code);
    ASSERT_GT(buttons.size(), 12u);
    const HWND print = buttons[12];
    // The job is named by the page's file; the queue's file of it, by that
    // name without its extension.
    const std::string document = fs::path(xbtest::windowText(page)).stem().string();
    const std::string before = xbtest::printedPdf(document).path();
    clickCentre(print);
    ASSERT_TRUE(xbtest::waitUntil([&] { return xbtest::printedPdf(document).path() != before; }, "the job printed",
                                  std::chrono::milliseconds(30000)));
    const xbtest::PdfImage paper = xbtest::printedPdf(document).page(1, 300);
    ASSERT_GT(paper.width, 0);
    const int onPaper = bands(paper.height, paper.width, [&](int x, int y) { return paper.at(x, y) < 100; });
    EXPECT_EQ(onPaper, onScreen - 1) << "screen " << onScreen << " paper " << onPaper;
    EXPECT_TRUE(app.quit());
  }
  std::error_code ignored;
  fs::remove_all(work, ignored);
}
