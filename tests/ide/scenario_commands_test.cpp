// The environment's commands as a user meets them in the real program: the
// lower bar's buttons act from a fresh start; a palette kind chosen again
// places again, and the chosen button shows pressed; Find's line ends with
// the next typed key and Del then removes one character, and that line is
// no selection for Cut and Delete; Ctrl+Z undoes Select All and Del; Open >
// Search... with a name that is not there says so and opens nothing; Save
// As with a name typed without an extension writes a ".fpr"; a control
// name that is no name, or too long a name, is refused; a reopened form
// shows its menu bar as it was placed.
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/ambrel_app.h"
#include "tests/support/dialogsteps.h"
#include "tests/support/fixtures.h"
#include "tests/support/inspector.h"
#include "tests/support/pump.h"

namespace fs = std::filesystem;
using xbtest::AmbrelApp;

namespace {

// The palette's buttons (the pointer first) and the lower command bar's.
constexpr size_t kPalette = 14, kLowerBar = 8;

void clickCentre(HWND h) { AmbrelApp::click(h, xbtest::centreOf(h)); }

// Whether the form comes to hold more windows than `before`: a control
// placed.
bool placedOn(HWND form, size_t before) {
  return static_cast<bool>(xbtest::waitUntil([&] { return AmbrelApp::controls(form, "").size() > before; },
                                             "a control placed on the form"));
}

// Pixels of the lit face of a 2007 bar button (yellow to orange), which a
// pressed button shows; the unlit face is blue.
int litPixels(const xbtest::Capture& shot) {
  int lit = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const COLORREF c = shot.at(x, y);
      lit += GetRValue(c) >= 250 && GetBValue(c) <= 170 ? 1 : 0;
    }
  return lit;
}

std::string inspected(const AmbrelApp& app) {
  std::string entry = xbtest::windowText(AmbrelApp::control(app.window("TINSPECTOR"), "ComboBox"));
  entry.erase(entry.find_last_not_of(' ') + 1);
  return entry;
}

// Projects > Save, and the form's source once written.
std::string savedSource(const AmbrelApp& app, const fs::path& work) {
  EXPECT_TRUE(app.chooseMenu({"Projects", "Save"}));
  EXPECT_TRUE(xbtest::waitUntil([&] { return fs::exists(work / "form1.ffm"); }, "form1.ffm"));
  return xbtest::readFile(work / "form1.prg");
}

// Right after the start the lower bar's buttons act: the project manager
// shows, the project's setup opens.
TEST(ScenarioCommands, TheLowerBarActsFromAFreshStart) {
  const xbtest::ScratchFolder scratch{xbtest::tempFolder(), "ambrel_lowerbar"};
  AmbrelApp app(scratch.path());
  ASSERT_TRUE(app.started());
  const std::vector<HWND> lower = app.barButtons(kLowerBar);
  ASSERT_EQ(lower.size(), kLowerBar);
  EXPECT_EQ(app.window("TWNDPRJ"), nullptr);
  clickCentre(lower[0]);  // Project manager
  EXPECT_NE(app.waitWindow("TWNDPRJ"), nullptr);
  clickCentre(lower[3]);  // Project setup
  EXPECT_TRUE(app.answer("Project setup", "Cancel"));
  EXPECT_TRUE(app.quit());
}

// The palette's Button chosen, a button placed; the same palette button
// chosen again places another, and so does a quick double click on it. The chosen button shows pressed (lit) with
// the mouse away from it, the pointer and the other kinds do not.
TEST(ScenarioCommands, AKindChosenAgainPlacesAgainAndItsButtonShowsPressed) {
  const xbtest::ScratchFolder scratch{xbtest::tempFolder(), "ambrel_palette"};
  AmbrelApp app(scratch.path());
  ASSERT_TRUE(app.started());
  const HWND form = app.window("TDESIGNER", "Form1");
  ASSERT_NE(form, nullptr);
  const std::vector<HWND> palette = app.barButtons(kPalette);
  ASSERT_EQ(palette.size(), kPalette);
  AmbrelApp::click(form, {300, 250});
  xbtest::pumpFor(std::chrono::milliseconds(300));
  EXPECT_GT(litPixels(app.capture(palette[0])), 200) << "the pointer, chosen at the start, does not show pressed";

  // Chosen by a click, again by a click, then by a quick double click.
  for (const POINT at : {POINT{24, 24}, POINT{24, 120}, POINT{200, 24}}) {
    const size_t before = AmbrelApp::controls(form, "").size();
    if (at.x == 200)
      AmbrelApp::doubleClick(palette[2], xbtest::centreOf(palette[2]));
    else
      clickCentre(palette[2]);  // Button
    xbtest::pumpFor(std::chrono::milliseconds(100));
    AmbrelApp::click(form, at);
    ASSERT_TRUE(placedOn(form, before)) << "the kind chosen again placed nothing";
    xbtest::pumpFor(std::chrono::milliseconds(300));
  }
  EXPECT_NE(AmbrelApp::control(form, "Button", "&Button3"), nullptr);
  const xbtest::Capture chosen = app.capture(palette[2]);
  chosen.saveArtifact("chosen");
  EXPECT_GT(litPixels(chosen), 200);
  EXPECT_EQ(litPixels(app.capture(palette[0])), 0);
  EXPECT_EQ(litPixels(app.capture(palette[3])), 0);
  EXPECT_TRUE(app.quit());
}

// The code window's bar buttons: Find, and Cut.
enum { kFind = 5, kCut = 8 };
// The colour of the block's lines.
constexpr COLORREF kBlock = RGB(0, 0, 0x80);

// The code window shown from the Views menu: its page clicked, and its
// bar's buttons.
struct CodePage {
  HWND page = nullptr;
  std::vector<HWND> buttons;
};
void openPage(const AmbrelApp& app, CodePage& code) {
  ASSERT_TRUE(app.chooseMenu({"Views", "Source code editor"}));
  const HWND window = app.waitWindow("TWNDCODE");
  ASSERT_NE(window, nullptr);
  code.page = AmbrelApp::control(window, "TTXTEDIT");
  ASSERT_NE(code.page, nullptr);
  AmbrelApp::click(code.page, {200, 8});
  code.buttons = AmbrelApp::controls(window, "TBTNBMP");
  ASSERT_GT(code.buttons.size(), static_cast<size_t>(kCut));
}

// The page's line of ENDCLASS found from its top by the bar's Find and
// shown as the block.
void findEndclass(const AmbrelApp& app, CodePage& code) {
  ASSERT_NO_FATAL_FAILURE(openPage(app, code));
  AmbrelApp::key(VK_HOME, {VK_CONTROL});
  clickCentre(code.buttons[kFind]);
  const HWND find = app.waitDialog("Find");
  ASSERT_NE(find, nullptr);
  AmbrelApp::type(AmbrelApp::control(find, "Edit"), L"ENDCLASS");
  const HWND ok = AmbrelApp::control(find, "Button", "&Ok");
  ASSERT_NE(ok, nullptr);
  clickCentre(ok);
  ASSERT_TRUE(xbtest::waitUntil([&] { return !IsWindow(find) && app.capture(code.page).count(kBlock) > 1000; },
                                "the line found shown as the block"));
}

// Find shows the line of ENDCLASS; what is typed then goes before the text
// and ends the line's block, and Del removes the character after the
// caret: the line stays.
TEST(ScenarioCommands, TypingAfterFindEndsItsLineAndDelRemovesACharacter) {
  const xbtest::ScratchFolder scratch{xbtest::tempFolder(), "ambrel_findtype"};
  const fs::path& work = scratch.path();
  AmbrelApp app(work);
  ASSERT_TRUE(app.started());
  CodePage code;
  ASSERT_NO_FATAL_FAILURE(findEndclass(app, code));
  xbtest::input::text(L"// ");
  AmbrelApp::key(VK_DELETE);
  xbtest::pumpFor(std::chrono::milliseconds(300));
  EXPECT_EQ(app.capture(code.page).count(kBlock), 0) << "the found line is still shown after typing";
  const std::string source = savedSource(app, work);
  EXPECT_NE(source.find("\r\n// NDCLASS\r\n"), std::string::npos) << source;
  EXPECT_TRUE(app.quit());
}

// Find shows the line of ENDCLASS; the Edit menu's Cut and the bar's Cut
// take no line (the line found is no selection) and the Edit menu's
// Delete, as the Del key it shows, removes the character after the caret.
TEST(ScenarioCommands, AFoundLineIsNoSelectionForCutAndDelete) {
  const xbtest::ScratchFolder scratch{xbtest::tempFolder(), "ambrel_findcut"};
  const fs::path& work = scratch.path();
  AmbrelApp app(work);
  ASSERT_TRUE(app.started());
  CodePage code;
  ASSERT_NO_FATAL_FAILURE(findEndclass(app, code));
  ASSERT_TRUE(app.chooseMenu({"Edit", "Cut"}));
  xbtest::pumpFor(std::chrono::milliseconds(300));
  clickCentre(code.buttons[kCut]);
  xbtest::pumpFor(std::chrono::milliseconds(300));
  ASSERT_TRUE(app.chooseMenu({"Edit", "Delete"}));
  xbtest::pumpFor(std::chrono::milliseconds(300));
  const std::string source = savedSource(app, work);
  EXPECT_NE(source.find("\r\nNDCLASS\r\n"), std::string::npos) << source;
  EXPECT_TRUE(app.quit());
}

// Everything selected and deleted, Ctrl+Z takes the deletion back as the
// Edit menu's Undo does: the saved source is the page's whole text.
TEST(ScenarioCommands, CtrlZUndoesSelectAllAndDel) {
  const xbtest::ScratchFolder scratch{xbtest::tempFolder(), "ambrel_undoall"};
  const fs::path& work = scratch.path();
  AmbrelApp app(work);
  ASSERT_TRUE(app.started());
  CodePage code;
  ASSERT_NO_FATAL_FAILURE(openPage(app, code));
  ASSERT_TRUE(app.chooseMenu({"Edit", "Select All"}));
  xbtest::pumpFor(std::chrono::milliseconds(300));
  AmbrelApp::key(VK_DELETE);
  xbtest::pumpFor(std::chrono::milliseconds(300));
  AmbrelApp::key('Z', {VK_CONTROL});
  xbtest::pumpFor(std::chrono::milliseconds(300));
  const std::string source = savedSource(app, work);
  for (const char* part : {"CLASS ", " FROM TForm\r\n", "\r\nENDCLASS\r\n", "METHOD New"})
    EXPECT_NE(source.find(part), std::string::npos) << part << " is not in\n" << source;
  EXPECT_TRUE(app.quit());
}

// Open > Search... with a name typed that names no file: it says so, opens
// nothing, and ending writes no project of that name.
TEST(ScenarioCommands, SearchWithANameThatIsNotThereOpensNothing) {
  const xbtest::ScratchFolder scratch{xbtest::tempFolder(), "ambrel_searchnone"};
  const fs::path& work = scratch.path();
  AmbrelApp app(work);
  ASSERT_TRUE(app.started());
  const HWND form = app.window("TDESIGNER", "Form1");
  ASSERT_TRUE(app.chooseMenu({"Projects", "Open", "Search"}));
  ASSERT_TRUE(app.chooseFile("Select a AQXH Project to open", (work / "nothere.fpr").string()));
  std::string said;
  ASSERT_TRUE(app.answer("Alert", "OK", &said));
  EXPECT_NE(said.find("nothere.fpr not found!"), std::string::npos) << said;
  xbtest::pumpFor(std::chrono::milliseconds(300));
  EXPECT_EQ(xbtest::windowText(app.mainWindow()), "Ambrel Torvane for Harbour - project1.fpr");
  EXPECT_TRUE(IsWindowVisible(form)) << "the project's form closed";
  EXPECT_TRUE(app.quit());
  EXPECT_FALSE(fs::exists(work / "nothere.fpr"));
}

// Save As with a name typed without an extension writes the project file
// with the mask's ".fpr", and the project is named so.
TEST(ScenarioCommands, SaveAsWithoutAnExtensionWritesAnFpr) {
  const xbtest::ScratchFolder scratch{xbtest::tempFolder(), "ambrel_saveas"};
  const fs::path& work = scratch.path();
  AmbrelApp app(work);
  ASSERT_TRUE(app.started());
  ASSERT_TRUE(app.chooseMenu({"Projects", "Save as"}));
  ASSERT_TRUE(app.chooseFile("Select a project name", (work / "shop").string()));
  EXPECT_TRUE(xbtest::waitUntil([&] { return fs::exists(work / "shop.fpr"); }, "shop.fpr written"));
  EXPECT_FALSE(fs::exists(work / "shop"));
  EXPECT_TRUE(xbtest::windowText(app.mainWindow()).ends_with("shop.fpr")) << xbtest::windowText(app.mainWindow());
  EXPECT_TRUE(app.quit());
}

// A control name typed with a blank, or one longer than a name may be, is
// refused with the reason: the control keeps its name, and its DATA line
// too.
TEST(ScenarioCommands, AControlNameThatIsNoNameIsRefused) {
  const xbtest::ScratchFolder scratch{xbtest::tempFolder(), "ambrel_badname"};
  const fs::path& work = scratch.path();
  AmbrelApp app(work);
  ASSERT_TRUE(app.started());
  const HWND form = app.window("TDESIGNER", "Form1");
  ASSERT_NE(form, nullptr);
  clickCentre(app.barButtons(kPalette).at(2));  // Button
  xbtest::pumpFor(std::chrono::milliseconds(100));
  AmbrelApp::click(form, {24, 24});
  ASSERT_TRUE(placedOn(form, 0));
  ASSERT_TRUE(xbtest::waitUntil([&] { return inspected(app) == "oButton1 AS TBUTTON"; }, "the button inspected"));
  const std::string longName = "o" + std::string(119, 'B');
  const struct {
    std::string name, reason;
  } cases[] = {{"my btn", "my btn is not a name"},
               {longName, "A control's name is 100 characters at most; the name given has 120"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    xbtest::inspector::typeInRow(app, 1, std::wstring(c.name.begin(), c.name.end()));
    std::string said;
    ASSERT_TRUE(app.answer("Alert", "OK", &said));
    EXPECT_NE(said.find(c.reason), std::string::npos) << said;
    xbtest::pumpFor(std::chrono::milliseconds(300));
    EXPECT_EQ(inspected(app), "oButton1 AS TBUTTON");
  }
  const std::string source = savedSource(app, work);
  EXPECT_NE(source.find("   DATA   oButton1\r\n"), std::string::npos) << source;
  EXPECT_EQ(source.find("my btn"), std::string::npos) << source;
  EXPECT_EQ(source.find("oBBBB"), std::string::npos) << source;
  EXPECT_TRUE(app.quit());
}

// A form with a pulldown menu saved, its project closed and opened again:
// the form's menu bar shows as it did when the menu was placed.
TEST(ScenarioCommands, AReopenedFormShowsItsMenuBarAsPlaced) {
  const xbtest::ScratchFolder scratch{xbtest::tempFolder(), "ambrel_menubar"};
  const fs::path& work = scratch.path();
  AmbrelApp app(work);
  ASSERT_TRUE(app.started());
  HWND form = app.window("TDESIGNER", "Form1");
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(app.placePulldownMenu(form));
  const xbtest::Capture placed = app.captureMenuBar(form);
  placed.saveArtifact("placed");
  ASSERT_GT(placed.width(), 0);

  savedSource(app, work);
  ASSERT_TRUE(app.chooseMenu({"Projects", "Close Project"}));
  ASSERT_TRUE(xbtest::waitUntil([&] { return !IsWindow(form); }, "the form closed"));
  ASSERT_TRUE(app.chooseMenu({"Projects", "Open", "Search"}));
  ASSERT_TRUE(app.chooseFile("Select a AQXH Project to open", (work / "project1.fpr").string()));
  form = app.waitWindow("TDESIGNER", "Form1");
  ASSERT_NE(form, nullptr);
  xbtest::pumpFor(std::chrono::milliseconds(500));
  const xbtest::Capture reopened = app.captureMenuBar(form);
  reopened.saveArtifact("reopened");
  ASSERT_EQ(reopened.width(), placed.width());
  ASSERT_EQ(reopened.height(), placed.height());
  EXPECT_EQ(reopened.differing(placed, placed.rect()), 0);
  EXPECT_TRUE(app.quit());
}

}  // namespace
