/*
 * Tests the runtime's life cycle. runtimeInit runs each registered init procedure, answers the
 * program's own arguments and creates GETLIST. QUIT ends the body given to runProgram. runtimeExit
 * runs the exit procedures only once and answers the error level. An unhandled error leaves level
 * one.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "runtime/error.h"
#include "runtime/functions.h"
#include "runtime/memvar.h"
#include "runtime/program.h"

using namespace xb;

namespace {
// Records, in order, which init and exit procedures ran.
std::vector<std::string> g_ran;
}  // namespace

XB_INIT_PROC(TestInitA, "TESTINIT$A") { g_ran.push_back("init a"); }
XB_INIT_PROC(TestInitB, "TESTINIT$B") { g_ran.push_back("init b"); }
XB_EXIT_PROC(TestExitA, "TESTEXIT$A") {
  g_ran.push_back("exit a");
  call("QUIT");  // ends this procedure only
}
XB_EXIT_PROC(TestExitB, "TESTEXIT$B") { g_ran.push_back("exit b"); }

TEST(Program, LifeCycleRunsInitAndExitOnceInOrder) {
  auto names = initProcNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "TESTINIT$A"), names.end());
  g_ran.clear();
  const char* argv[] = {"prog.exe", "//hb:gc", "file.prg", "--hb:x", "//info", "-d"};
  // Of the six arguments, the program name and the //hb:, --hb: and //info switches are dropped,
  // leaving the script and its own switch.
  auto args = runtimeInit(6, const_cast<char**>(argv));
  EXPECT_EQ(args, (std::vector<std::string>{"file.prg", "-d"}));
  ASSERT_NE(memvarFind("GETLIST"), nullptr);
  EXPECT_TRUE(memvarFind("GETLIST")->isArray());
  EXPECT_EQ(g_ran, (std::vector<std::string>{"init a", "init b"}));

  setErrorLevel(0);
  EXPECT_EQ(call("ERRORLEVEL", 3).asInt(), 0);  // answers the previous level
  EXPECT_EQ(call("ERRORLEVEL").asInt(), 3);
  bool after = false;
  runProgram([&] {
    call("QUIT");
    after = true;
  });
  EXPECT_FALSE(after);

  g_ran.clear();
  // The 3 set through ERRORLEVEL survives runProgram's QUIT and comes back as the exit code.
  EXPECT_EQ(runtimeExit(), 3);
  EXPECT_EQ(g_ran, (std::vector<std::string>{"exit a", "exit b"}));
  EXPECT_EQ(memvarFind("GETLIST"), nullptr);
  g_ran.clear();
  // A second exit finds nothing left to run.
  runtimeExit();
  EXPECT_TRUE(g_ran.empty());
  setErrorLevel(0);
}

TEST(Program, UnhandledErrorEndsTheProgramWithLevelOne) {
  // Without an error block, the unknown function's error goes unhandled; the old block is restored
  // at the end.
  Value old = setErrorBlock(Value());
  setErrorLevel(0);
  runProgram([] { call("NO_SUCH_FUNCTION"); });
  EXPECT_EQ(errorLevel(), 1);
  setErrorLevel(0);
  setErrorBlock(old);
}
