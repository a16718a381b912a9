// The browse program DBFGEN writes for an open table, line for line, under
// the first free name of the alias in "Programs", opened in the program
// editor; an alias with no table is said so.
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "ide/dbfgen.h"
#include "runtime/functions.h"
#include "runtime/object.h"
#include "tests/support/dialogs.h"
#include "tests/support/pump.h"
#include "tests/support/steps.h"

using namespace xb;
namespace fs = std::filesystem;

namespace {

// Reads the file in binary mode, so the CRLF line ends and the trailing 0x1A byte are compared
// exactly as written; a file that cannot be opened reads as an empty string.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ProgramGenerator : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id in the folder name keeps runs in separate processes apart, and remove_all
    // clears whatever an earlier run with the same id left.
    folder = fs::temp_directory_path() / ("xb_dbfgen_" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(folder);
    fs::create_directories(folder / "Programs");
    char cwd[MAX_PATH] = {};
    // The current directory is saved here so TearDown can restore it after the test has worked
    // relative to the scratch folder.
    GetCurrentDirectoryA(sizeof cwd, cwd);
    saved = cwd;
    SetCurrentDirectoryA(folder.string().c_str());
  }
  void TearDown() override {
    // Work areas are closed before the folder is removed so that no table file is still held open;
    // the error_code form of remove_all reports a failure instead of throwing.
    call("DBCLOSEALL");
    SetCurrentDirectoryA(saved.c_str());
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  fs::path folder;
  std::string saved;
};

}  // namespace

TEST_F(ProgramGenerator, WritesTheBrowseProgramAndOpensIt) {
  call("DBCREATE", "customer.dbf",
       Value::array({Value::array({Value("NAME"), Value("C"), Value(30), Value(0)}),
                     Value::array({Value("SALARY"), Value("N"), Value(10), Value(2)})}));
  call("DBUSEAREA", true, Value(), "customer.dbf", "CUSTOMER", false);
  // With CUSTOM1.prg already present, the first free name is CUSTOM2, which is the editor title
  // and file the test then expects.
  std::ofstream(folder / "Programs" / "CUSTOM1.prg") << "taken";
  bool shown = false;
  xbtest::playSteps({[&] {
                      HWND editor = FindWindowA(nullptr, "Program: CUSTOM2");
                      shown = editor != nullptr;
                      // Posting WM_CLOSE to the editor lets the DBFGEN call end; shown records
                      // whether the window was found at all.
                      if (editor) PostMessageA(editor, WM_CLOSE, 0, 0);
                    }},
                    [] { fn::DBFGEN("CUSTOMER"); });
  EXPECT_TRUE(shown);
  // The separator is "//", then 75 dashes, then "//", which makes 79 characters.
  const std::string s = "//" + std::string(75, '-') + "//";
  std::string expected;
  for (const std::string& line :
       {std::string("// Torvane: Automatic code generation "), std::string("// for CUSTOMER.dbf"), std::string(),
        std::string("#include \"Torvane.ch\""), std::string(), s, std::string(), std::string("function Main()"),
        std::string(), std::string("   SET 3DLOOK ON"), std::string(), std::string("   if ! File( \"CUSTOMER.dbf\" )"),
        std::string("      DbCreate( \"CUSTOMER\",;"),
        std::string(20, ' ') + "{ { \"NAME\", \"C\", 30, 0},;",
        std::string(20, ' ') + "  { \"SALARY\", \"N\", 10, 2} } )", std::string("   endif"), std::string(),
        std::string("   USE CUSTOMER"), std::string("   Browse( \"DataBase: CUSTOMER\",, { ||CUSTOMER->( DbAppend() ) } )"),
        std::string("   USE"), std::string(), std::string("return nil"), std::string(), s})
    expected += line + "\r\n";
  EXPECT_EQ(readFile(folder / "Programs" / "CUSTOM2.prg"), expected + '\x1A');

  xbtest::DialogAnswerer alert(L"DBFGEN", IDOK);
  fn::DBFGEN("NOSUCH");
  // The pump gives the alert time to appear and be answered before the answers are counted.
  xbtest::pumpFor(std::chrono::milliseconds(50));
  ASSERT_EQ(alert.answered().size(), 1u);
  EXPECT_NE(alert.answered()[0].text.find(L"NOSUCH"), std::wstring::npos);
}
