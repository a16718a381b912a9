// The environment as a user meets it: the real program started in a
// scratch folder and driven by real input through designing a form,
// saving it, starting again and reopening it.
#include <windows.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/ambrel_app.h"
#include "tests/support/fixtures.h"

namespace fs = std::filesystem;

namespace {

fs::path scratch(const std::string& name) {
  const fs::path dir = xbtest::tempFolder() / (name + "_" + std::to_string(GetCurrentProcessId()));
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  fs::create_directories(dir);
  return dir;
}

TEST(Scenario, StartsAndEndsAsked) {
  const fs::path work = scratch("ambrel_start");
  xbtest::AmbrelApp app(work);
  ASSERT_TRUE(app.started());
  EXPECT_EQ(xbtest::windowText(app.mainWindow()), "Ambrel Torvane for Harbour - project1.fpr");
  // A menu item chosen by its text: the project window shows.
  ASSERT_TRUE(app.chooseMenu({"Views", "Project Manager"}));
  EXPECT_NE(app.waitWindow("TWNDPRJ"), nullptr);
  // The form as the screen shows it: its grid of black dots.
  const xbtest::Capture form = xbtest::AmbrelApp::capture(app.window("TDESIGNER", "Form1"));
  EXPECT_GT(form.count(RGB(0, 0, 0)), 500);
  EXPECT_TRUE(app.quit());
  EXPECT_FALSE(fs::exists(work / "project1.fpr"));
}

}  // namespace
