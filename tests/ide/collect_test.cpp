// The environment's windows whose blocks hold the window, its browse, its
// bar's buttons or its parts: the table window, the menu designer and the
// program editor, each closed with a real WM_CLOSE from its own loop,
// leave nothing once a collection ran.
#include <windows.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "ide/dbfopen.h"
#include "ide/mnudesign.h"
#include "ide/prgedit.h"
#include "runtime/functions.h"
#include "tests/support/fixtures.h"
#include "tests/support/live.h"
#include "tests/support/steps.h"

using namespace xb;

namespace {

class EnvironmentWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(call("DBCREATE", "people.dbf",
                     Value::array({Value::array({"NAME", "C", 10, 0}), Value::array({"AGE", "N", 3, 0})}))
                    .asLogical());
  }
  void TearDown() override { call("DBCLOSEALL"); }

  xbtest::ScratchFolder scratch{"Z:\\tmp", "xb_ide_collect"};
};

// Opens the window titled so, which runs the program's loop, and closes it
// from there.
std::function<void()> closedFromItsLoop(const char* title, std::function<void()> open) {
  return [title, open = std::move(open)] {
    xbtest::driveSteps({[title] {
                         HWND h = FindWindowA(nullptr, title);
                         if (!h) return false;
                         PostMessageA(h, WM_CLOSE, 0, 0);
                         return true;
                       }},
                       open, 600);
    EXPECT_EQ(FindWindowA(nullptr, title), nullptr);
  };
}

}  // namespace

TEST_F(EnvironmentWindows, ClosedWindowsGoWithTheirCycles) {
  const struct {
    const char* name;
    std::function<void()> once;
  } cases[] = {
      {"the table window", closedFromItsLoop("DataBase: PEOPLE", [] { fn::DBFOPEN("people.dbf"); })},
      {"the menu designer", closedFromItsLoop("Menu: held.mnu", [] { fn::MNUOPEN("held.mnu"); })},
      {"the program editor", closedFromItsLoop("Program: HELD", [] { fn::PRGOPEN("held.prg"); })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    xbtest::expectGoesWithTheGarbage(c.once, c.name);
  }
}
