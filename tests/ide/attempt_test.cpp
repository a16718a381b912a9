// Steps over the user's input: every failure ends the step with its
// reason, the session going on; the user's mistakes (a file that is no
// table, a name or an operand of an expression the user wrote) leave no
// report, while a fault of the program (an argument error, a message its
// object does not answer) leaves its report in "Error.log", as the error
// handler writes it.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "ide/attempt.h"
#include "runtime/error.h"
#include "runtime/fn_db.h"
#include "runtime/macro.h"
#include "runtime/object.h"
#include "tests/support/fixtures.h"

using namespace xb;
namespace fs = std::filesystem;

namespace {

void raiseArgumentError() {
  ErrorInfo info;
  info.genCode = EG_ARG;
  info.subCode = 1081;
  info.description = "Argument error";
  info.operation = "+";
  errorSubst(info);
}

TEST(Attempt, AFaultOfTheProgramLeavesItsReportAMistakeOfTheUserNone) {
  const xbtest::ScratchFolder scratch{xbtest::tempFolder(), "xb_attempt"};
  std::ofstream("notable.dbf", std::ios::binary) << "this is no table";
  struct Case {
    const char* what;
    std::function<void()> step;
    ide::Input input;
    bool reported;
  };
  const Case cases[] = {
      {"an argument error of the program", raiseArgumentError, ide::Input::Data, true},
      {"a message its object does not answer", [] { send(Value("text"), "NOSUCHMESSAGE"); },
       ide::Input::Data, true},
      {"an argument error of the user's expression", [] { macroEval("1 + 'a'"); }, ide::Input::Expression, false},
      {"a name the user wrote", [] { macroEval("nosuchname + 1"); }, ide::Input::Data, false},
      {"a file that is no table", [] { fn::DBUSEAREA(true, Value(), "notable.dbf", "NOTABLE", true, false); },
       ide::Input::Data, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove("Error.log");
    const std::string failure = ide::attempt(c.step, c.input);
    EXPECT_FALSE(failure.empty());
    EXPECT_EQ(fs::exists("Error.log"), c.reported);
    EXPECT_EQ(failure.find("Error.log") != std::string::npos, c.reported) << failure;
    if (c.reported) {
      const std::string report = xbtest::readFile("Error.log");
      EXPECT_NE(report.find("   Error description: Error BASE/"), std::string::npos) << report;
      EXPECT_NE(report.find("\r\nStack Calls\r\n"), std::string::npos);
    }
  }
  fn::DBCLOSEAREA();
}

}  // namespace
