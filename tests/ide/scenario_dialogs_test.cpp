// The environment's small dialogs as a user meets them in the real program:
// the run arguments typed past their field's room keep the focus in it, so
// the keys after press none of the dialog's buttons; the form's grid takes
// only distances above 0; the box a double click on Run ends with has the
// focus, so Enter answers it.
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/ambrel_app.h"
#include "tests/support/dialogsteps.h"
#include "tests/support/fixtures.h"
#include "tests/support/pump.h"

namespace fs = std::filesystem;
using xbtest::AmbrelApp;

namespace {

// The lower command bar's buttons; Run is the sixth.
constexpr size_t kLowerBar = 8, kRun = 5;

// The window hwnd's thread has its focus in is hwnd or one of its
// children.
bool focusIn(HWND hwnd) {
  const HWND focus = AmbrelApp::focusOf(hwnd);
  return focus && (focus == hwnd || IsChild(hwnd, focus));
}

// The field's text typed from its start, after a click into it.
void typeFromStart(HWND field, const std::wstring& text) {
  AmbrelApp::type(field, L"");
  AmbrelApp::key(VK_HOME);
  AmbrelApp::key(VK_END, {VK_SHIFT});
  xbtest::input::text(text);
  xbtest::pumpFor(std::chrono::milliseconds(100));
}

std::string trimmed(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// Typed past the field's 128 places, the run arguments keep the focus in
// it: the blank and the "c" typed after are not taken for OK or Cancel.
// Enter then stores the 128 characters, which the dialog shows again.
TEST(ScenarioDialogs, RunArgumentsTypedFullKeepTheFocus) {
  const xbtest::ScratchFolder scratch{xbtest::tempFolder(), "ambrel_arguments"};
  AmbrelApp app(scratch.path());
  ASSERT_TRUE(app.started());
  ASSERT_TRUE(app.chooseMenu({"Projects", "Arguments"}));
  HWND dlg = app.waitDialog("Arguments");
  ASSERT_NE(dlg, nullptr);
  HWND field = AmbrelApp::control(dlg, "Edit");
  ASSERT_NE(field, nullptr);
  const std::string full(128, 'x');
  typeFromStart(field, std::wstring(full.begin(), full.end()) + L"yy c");
  app.letInputLand();
  xbtest::pumpFor(std::chrono::milliseconds(300));
  ASSERT_TRUE(IsWindowVisible(dlg)) << "a key typed after the field was full closed the dialog";
  EXPECT_EQ(AmbrelApp::focusOf(dlg), field);
  EXPECT_EQ(xbtest::windowText(field), full);
  AmbrelApp::key(VK_RETURN);
  ASSERT_TRUE(xbtest::waitUntil([&] { return !IsWindow(dlg); }, "the dialog closed by Enter"));

  ASSERT_TRUE(app.chooseMenu({"Projects", "Arguments"}));
  dlg = app.waitDialog("Arguments");
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(trimmed(xbtest::windowText(AmbrelApp::control(dlg, "Edit"))), full);
  EXPECT_TRUE(app.answer("Arguments", "&Cancel"));
  EXPECT_TRUE(app.quit());
}

// The form's popup opens the grid dialog; a distance of 0 or below is
// refused on OK with a message, the dialog stays and the form keeps its
// grid (a grid of 0 painted it black); 16 is taken.
TEST(ScenarioDialogs, TheGridTakesOnlyDistancesAbove0) {
  const xbtest::ScratchFolder scratch{xbtest::tempFolder(), "ambrel_grid"};
  AmbrelApp app(scratch.path());
  ASSERT_TRUE(app.started());
  const HWND form = app.window("TDESIGNER", "Form1");
  ASSERT_NE(form, nullptr);
  const auto blackShare = [&] {
    const xbtest::Capture shot = app.capture(form);
    return static_cast<double>(shot.count(RGB(0, 0, 0))) / (shot.width() * shot.height());
  };
  ASSERT_LT(blackShare(), 0.1);
  AmbrelApp::click(form, {200, 200}, xbtest::Button::Right);
  xbtest::pumpFor(std::chrono::milliseconds(300));
  AmbrelApp::key('G');
  const HWND dlg = app.waitDialog("Form Grid Settings");
  ASSERT_NE(dlg, nullptr);
  const std::vector<HWND> fields = AmbrelApp::controls(dlg, "Edit");
  ASSERT_EQ(fields.size(), 2u);
  const HWND ok = AmbrelApp::control(dlg, "Button", "OK");
  ASSERT_NE(ok, nullptr);
  for (const wchar_t* distance : {L"0", L"-4"}) {
    SCOPED_TRACE(std::string(distance, distance + wcslen(distance)));
    for (const HWND field : fields) {
      typeFromStart(field, distance);
      AmbrelApp::key(VK_TAB);
    }
    xbtest::pumpFor(std::chrono::milliseconds(300));
    EXPECT_LT(blackShare(), 0.1) << "the form took the distance";
    AmbrelApp::click(ok, xbtest::centreOf(ok));
    std::string said;
    ASSERT_TRUE(app.answer("Alert", "OK", &said));
    EXPECT_NE(said.find("Vertical: the distance between grid dots is a whole number of pixels above 0"),
              std::string::npos)
        << said;
    xbtest::pumpFor(std::chrono::milliseconds(300));
    ASSERT_TRUE(IsWindowVisible(dlg)) << "the dialog closed on a distance refused";
    EXPECT_EQ(AmbrelApp::focusOf(dlg), fields[0]);
  }
  for (const HWND field : fields) typeFromStart(field, L"16");
  AmbrelApp::click(ok, xbtest::centreOf(ok));
  ASSERT_TRUE(xbtest::waitUntil([&] { return !IsWindow(dlg); }, "the dialog closed by OK"));
  EXPECT_LT(blackShare(), 0.1);
  EXPECT_TRUE(app.quit());
}

// No compiler where the project's settings name it: a double click on the
// bar's Run builds once and ends with the box that says why the program is
// not run. The box has the focus, so Enter answers it.
TEST(ScenarioDialogs, TheBoxADoubleClickOnRunEndsWithHasTheFocus) {
  const xbtest::ScratchFolder scratch{xbtest::tempFolder(), "ambrel_runtwice"};
  AmbrelApp app(scratch.path());
  ASSERT_TRUE(app.started());
  const std::vector<HWND> lower = app.barButtons(kLowerBar);
  ASSERT_EQ(lower.size(), kLowerBar);
  AmbrelApp::doubleClick(lower[kRun], xbtest::centreOf(lower[kRun]));
  const HWND box = app.waitDialog("Run", std::chrono::milliseconds(20000));
  ASSERT_NE(box, nullptr);
  EXPECT_NE(AmbrelApp::messageText(box).find("The program is not run."), std::string::npos)
      << AmbrelApp::messageText(box);
  xbtest::pumpFor(std::chrono::milliseconds(500));
  EXPECT_EQ(GetForegroundWindow(), box);
  EXPECT_TRUE(focusIn(box));
  AmbrelApp::key(VK_RETURN);
  EXPECT_TRUE(xbtest::waitUntil([&] { return !IsWindow(box); }, "the box answered by Enter"));
  xbtest::pumpFor(std::chrono::milliseconds(500));
  EXPECT_EQ(app.window("#32770", "Run"), nullptr) << "a second box";
  EXPECT_TRUE(app.quit());
}

}  // namespace
