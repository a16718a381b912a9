// The table window's bar as a user meets it, through the real program
// under the PDF queue of scripts/cups-env: a table opened with "Use
// DataBase...", fast clicks on its New button each adding a record, its
// Print button making the report, which shows in the preview, and the
// preview's Print button sending it to the queue; the PDF holds the
// table's rows.
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/ambrel_app.h"
#include "tests/support/fixtures.h"
#include "tests/support/printjobs.h"
#include "tests/support/pump.h"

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

}  // namespace

TEST(ScenarioPrinting, TheTableWindowsReportReachesThePrinter) {
  ASSERT_FALSE(xbtest::printFolder().empty()) << "run under scripts/cups-env";
  const fs::path work = xbtest::fixtureCopies("ambrel_printing", {"types.dbf", "types.dbt"});
  {
    AmbrelApp app(work);
    ASSERT_TRUE(app.started());
    ASSERT_TRUE(app.chooseMenu({"Databases", "Use DataBase..."}));
    ASSERT_TRUE(app.chooseFile("Select a DataBase to use", (work / "types.dbf").string()));
    const HWND table = app.waitWindow("TWNDAREA", "DataBase: TYPES");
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
    clickCentre(previewButtons[7]);
    EXPECT_TRUE(xbtest::waitUntil([&] { return !IsWindow(preview); }, "the preview closed"));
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
