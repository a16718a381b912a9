// Message boxes that a test provokes are answered by the support library.
#include <windows.h>

#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include "tests/support/gui.h"

namespace {

// The answerer exists before MessageBoxW so it is already watching when the modal box opens, and
// it records each box it answers.
TEST(Dialogs, AnswererPressesTheButtonOfTheNamedMessageBox) {
  xbtest::DialogAnswerer answerer(L"Smoke question", IDNO);
  EXPECT_EQ(MessageBoxW(nullptr, L"Go on?", L"Smoke question", MB_YESNO), IDNO);

  const auto answered = answerer.answered();
  ASSERT_EQ(answered.size(), 1u);
  EXPECT_EQ(answered[0].title, L"Smoke question");
  EXPECT_EQ(answered[0].text, L"Go on?");
  EXPECT_EQ(answered[0].button, IDNO);
}

int unansweredResult;

TEST(Dialogs, AnUnansweredDialogFailsTheTestAndIsClosed) {
  // A short timeout makes the stray box fail the test quickly; the 20000 ms set after the macro is
  // what later tests run with.
  xbtest::setUnansweredDialogTimeout(std::chrono::milliseconds(300));
  EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(
      unansweredResult = MessageBoxW(nullptr, L"Nobody reads this", L"Smoke stray", MB_OKCANCEL),
      "title \"Smoke stray\", text \"Nobody reads this\"");
  xbtest::setUnansweredDialogTimeout(std::chrono::milliseconds(20000));
  EXPECT_EQ(unansweredResult, IDOK);  // the default button
}

}  // namespace
