// The project build under Wine against stand-ins of the external tools
// (tests/ide/standins): the xBase compiler installed in a folder with
// blanks, the C compiler, resource compiler and linker in c:\bcc55\bin, the
// project in a folder with blanks. A project of two forms and two more
// programs builds: the files it writes are the expected texts byte for
// byte, the tools run in order with quoted paths in the project's folder,
// and the dialog "Building" shows the logs and "Done". An error line in a
// step's log stops the build there (a warning, or a program named
// "errors.prg", does not); Cancel stops it before the next tool starts.
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ide/prjbuild.h"
#include "ide/wndcode.h"
#include "ide/wndprj.h"
#include "runtime/object.h"
#include "source/classes/dialog.h"
#include "tests/support/child.h"
#include "tests/support/dialogs.h"
#include "tests/support/gui.h"
#include "tests/support/steps.h"

using namespace xb;
namespace fs = std::filesystem;

namespace {

constexpr const char* kIncludes = "c:\\harbour\\include;c:\\QXH\\include";

std::string padded(const std::string& s) { return s + std::string(128 - s.size(), ' '); }

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

HWND buildingDialog() {
  HWND h = FindWindowA("#32770", "Building");
  return h && IsWindowVisible(h) ? h : nullptr;
}

// The build dialogs of this process on screen.
int buildingDialogs() {
  int count = 0;
  EnumWindows(
      [](HWND h, LPARAM found) {
        char title[32] = {}, cls[32] = {};
        DWORD process = 0;
        GetWindowThreadProcessId(h, &process);
        GetWindowTextA(h, title, sizeof title);
        GetClassNameA(h, cls, sizeof cls);
        if (process == GetCurrentProcessId() && IsWindowVisible(h) && std::string(title) == "Building" &&
            std::string(cls) == "#32770")
          ++*reinterpret_cast<int*>(found);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  return count;
}

std::string itemText(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  std::string text(static_cast<size_t>(GetWindowTextLengthA(item)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(item, text.data(), static_cast<int>(text.size()))));
  return text;
}

// One start of a stand-in: its name, its command line (without the blanks
// the shell leaves where the redirection was) and its current folder.
struct Start {
  std::string tool, commandLine, folder;
};

// The response file of the project below, as the linker reads it.
std::string expectedResponseFile() {
  std::string text = "c0w32.obj +\r\nPROJECT1.obj FORM1.obj FORM2.obj ERRORS.obj , +\r\nproject1.exe, +\r\n"
                     "project1.map, +\r\nc:\\QXH\\lib\\TorvaneH.lib c:\\QXH\\lib\\TorvaneHC.lib + \r\n";
  for (const char* lib : {"hbrtl", "hbvm", "gtgui", "hblang", "hbmacro", "hbrdd", "rddntx", "rddcdx", "rddfpt",
                          "hbsix", "hbdebug", "hbcommon", "hbpp", "hbw32"})
    text += std::string("c:\\harbour\\lib\\") + lib + ".lib + \r\n";
  text += "c:\\bcc55\\lib\\cw32.lib + \r\n";
  for (const char* lib : {"odbc32", "nddeapi", "iphlpapi", "msimg32", "rasapi32"})
    text += std::string("c:\\bcc55\\lib\\psdk\\") + lib + ".lib + \r\n";
  return text + "c:\\bcc55\\lib\\import32.lib,\r\nproject1.res\r\n";
}

// A folder with blanks in its name holding the project's folder "my
// project" (the current folder while a test runs, with the icon and the
// manifest the resource script names) and the xBase compiler's stand-in in
// "harbour tools\bin"; the other tools' stand-ins go to c:\bcc55\bin, where
// the build runs them from.
class BuildFolder : public ::testing::Test {
protected:
  void SetUp() override {
    // A full build under Wine keeps the dialog up for longer than a
    // dialog nobody answers may stay.
    xbtest::setUnansweredDialogTimeout(std::chrono::seconds(60));
    root_ = fs::temp_directory_path() / ("prj build " + std::to_string(GetTickCount64()));
    fs::create_directories(folder());
    fs::create_directories(root_ / "harbour tools" / "bin");
    fs::copy_file(xbtest::besideTests("standins\\harbour.exe"), compiler());
    fs::create_directories("c:\\bcc55\\bin");
    for (const char* tool : {"bcc32.exe", "brc32.exe", "ilink32.exe"})
      fs::copy_file(xbtest::besideTests(std::string("standins\\") + tool), fs::path("c:\\bcc55\\bin") / tool,
                    fs::copy_options::overwrite_existing);
    setEnv("XB_STANDIN_RECORD", (root_ / "record.txt").string());
    char here[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, here);
    previous_ = here;
    SetCurrentDirectoryA(folder().string().c_str());
    for (const char* file : {"form.ico", "ambrelqx.man"}) writeFile(file, "data");
  }
  void TearDown() override {
    if (auto* dialog = as<TDialog>(dialog_); dialog && buildingDialog()) dialog->End();
    for (const std::string& name : set_) SetEnvironmentVariableA(name.c_str(), nullptr);
    SetCurrentDirectoryA(previous_.c_str());
    std::error_code ignored;
    fs::remove_all(root_, ignored);
    xbtest::setUnansweredDialogTimeout(std::chrono::seconds(20));
  }

  fs::path folder() const { return root_ / "my project"; }
  fs::path compiler() const { return root_ / "harbour tools" / "bin" / "harbour.exe"; }

  void setEnv(const std::string& name, const std::string& value) {
    SetEnvironmentVariableA(name.c_str(), value.c_str());
    set_.push_back(name);
  }

  std::vector<Start> starts() const {
    std::vector<Start> found;
    std::ifstream in(root_ / "record.txt");
    for (std::string line; std::getline(in, line);) {
      const size_t a = line.find('\t'), b = line.rfind('\t');
      if (a == std::string::npos || a == b) continue;
      std::string command = line.substr(a + 1, b - a - 1);
      command.erase(command.find_last_not_of(' ') + 1);
      found.push_back({line.substr(0, a), command, line.substr(b + 1)});
    }
    return found;
  }

  std::vector<std::string> toolsRun() const {
    std::vector<std::string> tools;
    for (const Start& s : starts()) tools.push_back(s.tool);
    return tools;
  }

  fs::path root_;
  std::string previous_;
  std::vector<std::string> set_;
  Value dialog_;
};

// The project: project1.prg, form1.prg and form2.prg with their form files,
// and errors.prg, whose compile gives a warning.
class ProjectBuild : public BuildFolder {
protected:
  void SetUp() override {
    BuildFolder::SetUp();
    writeProject();
  }
  void writeProject() {
    for (const char* program : {"project1.prg", "form1.prg", "form2.prg"})
      writeFile(program, "function Main()\r\nreturn nil\r\n");
    writeFile("errors.prg", "#warning Variable 'x' is never used\r\nfunction Errors()\r\nreturn nil\r\n");
    for (const char* file : {"form1.ffm", "form2.ffm"}) writeFile(file, "data");
  }

  // The project's data as the project window holds it: the settings padded
  // for their edit fields.
  prjbuild::Project project() const {
    return {"project1.fpr",
            {"project1.prg", "form1.prg", "form2.prg", "errors.prg"},
            {{"TForm1", "form1.ffm"}, {"TForm2", "form2.ffm"}},
            padded(compiler().string()),
            padded(kIncludes)};
  }

  prjbuild::Outcome build() { return prjbuild::build(project(), false, dialog_); }

  // The main program and one form: each step under Wine takes a good part
  // of a second.
  prjbuild::Outcome buildSmall() {
    prjbuild::Project small = project();
    small.programs.resize(1);
    small.forms.resize(1);
    return prjbuild::build(small, false, dialog_);
  }
};

// A new project in the project window, its compiler and include folders
// read from the ini file in its folder.
class ProjectWindowBuild : public BuildFolder {
protected:
  void SetUp() override {
    BuildFolder::SetUp();
    writeFile("Ambrel.ini", "[Compiler]\r\nName=" + compiler().string() + "\r\nInclude=" + kIncludes + "\r\n");
    project_ = create<TWndPrj>();
    ASSERT_NE(as<TWndPrj>(project_), nullptr);
  }
  void TearDown() override {
    if (auto* p = as<TWndPrj>(project_)) {
      const Value code = p->oWndCode;
      p->CloseProject();
      if (auto* c = as<TWndCode>(code)) c->Close();
    }
    project_ = Value();
    xbtest::pumpFor(std::chrono::milliseconds(0));
    BuildFolder::TearDown();
  }

  TWndPrj& prj() const { return *as<TWndPrj>(project_); }

  Value project_;
};

TEST(ProjectBuildFiles, TextsOfTheSteps) {
  prjbuild::Project p{"p.fpr", {"c:\\src\\Main.prg", "my form.prg"}, {{"TForm1", "Forms\\FORM1.FFM"}},
                      "c:\\harbour\\bin\\harbour.exe", kIncludes};
  // Settings read from the ini have no padding; a debug build puts /b
  // right after /n.
  EXPECT_EQ(prjbuild::compilerBatch(p, "c:\\src\\Main.prg", true),
            "\"c:\\harbour\\bin\\harbour.exe\" \"c:\\src\\Main.prg\" /n/b /i\"c:\\harbour\\include;c:\\QXH\\include\""
            " > \"comp_prg.log\" 2>&1");
  EXPECT_EQ(prjbuild::cCompilerBatch(p, "my form.prg"),
            "\"c:\\bcc55\\bin\\bcc32\" -c -I\"c:\\bcc55\\bin\\include;c:\\harbour\\include;c:\\QXH\\include\""
            " \"MY FORM.c\" > \"comp_c.log\" 2>&1");
  EXPECT_EQ(prjbuild::resourceScript(p), "1 ICON \"form.ico\"\r\n1 24 \"ambrelqx.man\"\r\nTForm1 FORMS \"form1.ffm\"\r\n");
  EXPECT_EQ(prjbuild::resourceBatch(p), "\"c:\\bcc55\\bin\\brc32\" -r \"main.rc\" > \"comp_rc.log\" 2>&1");
  // A module name with a blank stays one word of the response file.
  const std::string response = prjbuild::responseFile(p);
  EXPECT_EQ(response.substr(0, response.find("c:\\QXH")),
            "c0w32.obj +\r\nMAIN.obj \"MY FORM.obj\" , +\r\nmain.exe, +\r\nmain.map, +\r\n");
  EXPECT_EQ(prjbuild::linkerBatch(), "\"c:\\bcc55\\bin\\ilink32\" -Gn -aa -Tpe -s @\"b32.bc\" > \"link.log\" 2>&1");
}

TEST(ProjectBuildFiles, ErrorLinesOfEachTool) {
  using prjbuild::Tool;
  const struct {
    Tool tool;
    const char* log;
    bool error;
  } cases[] = {
      {Tool::Compiler, "Compiling 'errors.prg'...\r\nLines 3\r\nGenerating C source output to 'ERRORS.c'... Done.",
       false},
      {Tool::Compiler, "errors.prg(1) Warning W0001  Ambiguous reference 'x'", false},
      {Tool::Compiler, "Compiling 'a.prg'...\r\na.prg(12) Error E0030  Syntax error \"x\"\r\n", true},
      {Tool::Compiler, "my prog.prg(3) Error E0001  x", true},
      {Tool::Compiler, "Error F0002  Can't open input file: a.prg", true},
      {Tool::CCompiler, "ERRORS.c:\r\nWarning W8004 ERRORS.c 3: 'x' is assigned a value that is never used", false},
      {Tool::CCompiler, "Error E2194: Could not find file 'A.c'", true},
      {Tool::CCompiler, "Fatal F1003 A.c 1: Error directive: x", true},
      {Tool::ResourceCompiler, "errors.rc:", false},
      {Tool::ResourceCompiler, "Error p.rc 3 1: Cannot open file: form1.ffm", true},
      {Tool::Linker, "Turbo Incremental Link\r\nERRORS.OBJ", false},
      {Tool::Linker, "Error: Unresolved external '_HB_FUN_X' referenced from A.OBJ", true},
      {Tool::Linker, "Fatal: Unable to open file 'A.OBJ'", true},
  };
  for (const auto& c : cases) EXPECT_EQ(prjbuild::hasErrorLine(c.tool, c.log), c.error) << c.log;
}

TEST_F(ProjectBuild, BuildsTheProjectInFoldersWithBlanks) {
  const prjbuild::Outcome outcome = build();
  EXPECT_TRUE(outcome.ok) << outcome.reason;

  // The files left by the build, the batch files of the last program.
  const std::string includes = "/i\"c:\\harbour\\include;c:\\QXH\\include\"";
  const std::string quotedCompiler = "\"" + compiler().string() + "\"";
  EXPECT_EQ(readFile("comp_prg.bat"), quotedCompiler + " \"errors.prg\" /n " + includes + " > \"comp_prg.log\" 2>&1\r\n");
  EXPECT_EQ(readFile("comp_c.bat"),
            "\"c:\\bcc55\\bin\\bcc32\" -c -I\"c:\\bcc55\\bin\\include;c:\\harbour\\include;c:\\QXH\\include\" "
            "\"ERRORS.c\" > \"comp_c.log\" 2>&1\r\n");
  EXPECT_EQ(readFile("project1.rc"), "1 ICON \"form.ico\"\r\n1 24 \"ambrelqx.man\"\r\nTForm1 FORMS \"form1.ffm\"\r\n"
                                     "TForm2 FORMS \"form2.ffm\"\r\n\x1a");
  EXPECT_EQ(readFile("comp_rc.bat"), "\"c:\\bcc55\\bin\\brc32\" -r \"project1.rc\" > \"comp_rc.log\" 2>&1\r\n");
  EXPECT_EQ(readFile("b32.bc"), expectedResponseFile() + "\x1a");
  EXPECT_EQ(readFile("link32.bat"), "\"c:\\bcc55\\bin\\ilink32\" -Gn -aa -Tpe -s @\"b32.bc\" > \"link.log\" 2>&1\r\n");
  EXPECT_TRUE(fs::exists("project1.exe"));

  // The tools in order, each started in the project's folder with quoted
  // paths.
  const std::vector<Start> s = starts();
  ASSERT_EQ(toolsRun(), (std::vector<std::string>{"harbour", "bcc32", "harbour", "bcc32", "harbour", "bcc32",
                                                  "harbour", "bcc32", "brc32", "ilink32"}));
  EXPECT_EQ(s[0].commandLine, quotedCompiler + " \"project1.prg\" /n " + includes);
  EXPECT_EQ(s[3].commandLine,
            "\"c:\\bcc55\\bin\\bcc32\" -c -I\"c:\\bcc55\\bin\\include;c:\\harbour\\include;c:\\QXH\\include\" "
            "\"FORM1.c\"");
  EXPECT_EQ(s[8].commandLine, "\"c:\\bcc55\\bin\\brc32\" -r \"project1.rc\"");
  EXPECT_EQ(s[9].commandLine, "\"c:\\bcc55\\bin\\ilink32\" -Gn -aa -Tpe -s @\"b32.bc\"");
  for (const Start& start : s) EXPECT_TRUE(fs::equivalent(start.folder, folder())) << start.tool;

  // The dialog stays with the logs of every step.
  HWND dialog = buildingDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(itemText(dialog, 110), "Project: project1.fpr");
  EXPECT_EQ(itemText(dialog, 120), "Done");
  EXPECT_EQ(itemText(dialog, IDCANCEL), "&Close");
  const std::string log = itemText(dialog, 102);
  for (const char* line : {"Compiling 'project1.prg'...", "errors.prg(1) Warning W0001  Variable 'x' is never used",
                           "ERRORS.c:", "brc32 stand-in", "ilink32 stand-in"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
}

// A step whose log holds an error line stops the build there, its message
// shown; the old executable is deleted only when the linker is about to run.
// Each build ends the dialog of the one before.
TEST_F(ProjectBuild, AnErrorLineStopsTheBuild) {
  const struct {
    const char* what;
    std::function<void()> arrange;
    const char* stepLine;
    const char* message;
    const char* reason;
    size_t toolsRun;
    bool oldExecutable;
  } cases[] = {
      {"a compile error", [] { writeFile("project1.prg", "function Main()\r\n#error Missing ENDCLASS\r\n"); },
       "Errors in project1.prg", "project1.prg(2) Error E0001  Missing ENDCLASS",
       "The build stopped at errors in project1.prg.", 1, true},
      {"a resource missing", [] { fs::remove("form1.ffm"); }, "Errors in project1.rc",
       "Error project1.rc 3 1: Cannot open file: form1.ffm", "The build stopped at errors in project1.rc.", 3, true},
      {"a linking error",
       [this] {
         setEnv("XB_STANDIN_ILINK32_SAY", "Error: Unresolved external '_HB_FUN_TFORM3' referenced from FORM2.OBJ");
         setEnv("XB_STANDIN_ILINK32_EXIT", "2");
       },
       "Linking errors", "Error: Unresolved external '_HB_FUN_TFORM3'", "The build stopped at linking errors.", 4,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(root_ / "record.txt");
    writeProject();
    writeFile("project1.exe", "old");
    c.arrange();
    const prjbuild::Outcome outcome = buildSmall();
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(toolsRun().size(), c.toolsRun);
    EXPECT_EQ(readFile("project1.exe") == "old", c.oldExecutable);
    // Each build ended the dialog of the one before.
    EXPECT_EQ(buildingDialogs(), 1);
    HWND dialog = buildingDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(itemText(dialog, 120), c.stepLine);
    EXPECT_EQ(itemText(dialog, IDCANCEL), "&Close");
    EXPECT_NE(itemText(dialog, 102).find(c.message), std::string::npos);
    EXPECT_EQ(outcome.reason, c.reason);
  }
}

// A tool that is not installed starts nothing: the log names it and where
// it was looked for, the step line says which tool is missing. What a tool
// writes to standard error shows in the log like the rest of its output.
TEST_F(ProjectBuild, AMissingToolIsNamedAndStandardErrorIsShown) {
  setEnv("XB_STANDIN_HARBOUR_ERR", "harbour: a line on standard error");
  setEnv("PATHEXT", ".EXE;.BAT");
  fs::remove("c:\\bcc55\\bin\\brc32.exe");
  const prjbuild::Outcome outcome = buildSmall();
  EXPECT_EQ(toolsRun(), (std::vector<std::string>{"harbour", "bcc32"}));
  HWND dialog = buildingDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(itemText(dialog, 120), "Missing the resource compiler");
  const std::string log = itemText(dialog, 102);
  EXPECT_NE(log.find("harbour: a line on standard error"), std::string::npos) << log;
  const std::string message = "The resource compiler was not found: c:\\bcc55\\bin\\brc32 (looked for "
                              "c:\\bcc55\\bin\\brc32.EXE, c:\\bcc55\\bin\\brc32.BAT).";
  EXPECT_NE(log.find(message), std::string::npos) << log;
  EXPECT_EQ(outcome.reason, "The build stopped: " + message);

  // The xBase compiler of the setup, by a path and by a bare name.
  fs::copy_file(xbtest::besideTests("standins\\brc32.exe"), "c:\\bcc55\\bin\\brc32.exe");
  fs::remove(compiler());
  prjbuild::Project p = project();
  p.programs.resize(1);
  const prjbuild::Outcome byPath = prjbuild::build(p, false, dialog_);
  EXPECT_EQ(byPath.reason, "The build stopped: The xBase compiler was not found: " + compiler().string() +
                               " (looked for " + compiler().string() + ").");
  p.compiler = "no-such-harbour";
  const prjbuild::Outcome byName = prjbuild::build(p, false, dialog_);
  EXPECT_EQ(byName.reason, "The build stopped: The xBase compiler was not found: no-such-harbour (looked for the "
                           "current folder and the folders of PATH).");
  EXPECT_EQ(itemText(buildingDialog(), 120), "Missing the xBase compiler");
  EXPECT_EQ(toolsRun().size(), 2u);

  // A tool the shell would run through another extension is found.
  writeFile("c:\\bcc55\\bin\\wrapped.bat", "@echo off\r\n");
  std::string lookedAt;
  EXPECT_EQ(prjbuild::findTool("c:\\bcc55\\bin\\wrapped", lookedAt), "c:\\bcc55\\bin\\wrapped.BAT");
  fs::remove("c:\\bcc55\\bin\\wrapped.bat");
}

// Cancel pressed while the first compile runs: the dialog closes and no
// further tool starts; a new build ends the earlier dialog.
TEST_F(ProjectBuild, CancelStartsNothingMore) {
  const std::string eventName = "xb prjbuild cancel " + std::to_string(GetCurrentProcessId());
  HANDLE go = CreateEventA(nullptr, TRUE, FALSE, eventName.c_str());
  setEnv("XB_STANDIN_HARBOUR_WAIT", eventName);
  prjbuild::Outcome outcome;
  xbtest::driveSteps({[&] { return !starts().empty() && buildingDialog(); },
                      [&] {
                        HWND button = GetDlgItem(buildingDialog(), IDCANCEL);
                        RECT r{};
                        GetClientRect(button, &r);
                        xbtest::post::click(button, {r.right / 2, r.bottom / 2});
                        return true;
                      },
                      [&] {
                        if (buildingDialog()) return false;
                        SetEvent(go);
                        return true;
                      }},
                     [&] { outcome = buildSmall(); }, 300, [&] { SetEvent(go); });
  CloseHandle(go);
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.reason, "The build was cancelled.");
  EXPECT_EQ(toolsRun(), std::vector<std::string>{"harbour"});
  EXPECT_FALSE(fs::exists("comp_c.bat"));
  EXPECT_FALSE(fs::exists("project1.rc"));
}

}  // namespace

namespace {

HWND builtProgram() { return FindWindowA("XbBuiltProgram", "Built program project1"); }

// Run saves the project with its two new forms, builds it (the forms'
// classes and files in the resource script) and starts the program made,
// with the arguments as given; its window comes up.
TEST_F(ProjectWindowBuild, RunBuildsTheProjectAndStartsTheProgram) {
  prj().NewForm();
  prj().NewForm();
  prj().Run(Value("one \"two words\""), Value());
  // The program makes its window before it shows it.
  ASSERT_TRUE(xbtest::waitUntil([] { return builtProgram() && IsWindowVisible(builtProgram()); },
                                "the built program's window shown", std::chrono::seconds(10)));
  EXPECT_EQ(toolsRun(), (std::vector<std::string>{"harbour", "bcc32", "harbour", "bcc32", "harbour", "bcc32", "brc32",
                                                  "ilink32", "project1"}));
  EXPECT_EQ(starts().back().commandLine, "\"" + (folder() / "project1.exe").string() + "\" one \"two words\"");
  EXPECT_EQ(readFile("project1.rc"), "1 ICON \"form.ico\"\r\n1 24 \"ambrelqx.man\"\r\nTForm1 FORMS \"form1.ffm\"\r\n"
                                     "TForm2 FORMS \"form2.ffm\"\r\n\x1a");
  EXPECT_EQ(itemText(buildingDialog(), 120), "Done");
  PostMessageA(builtProgram(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(xbtest::waitUntil([] { return builtProgram() == nullptr; }, "the built program's end"));
}

// A program that does not compile: Run says why and starts nothing, and the
// old executable stays as it was.
TEST_F(ProjectWindowBuild, RunAfterAFailedBuildSaysWhyAndStartsNothing) {
  writeFile("bad.prg", "#error Unbalanced parentheses\r\n");
  prj().aPrograms.asArray()->items.push_back(Value::array({Value("bad.prg"), Value("")}));
  writeFile("project1.exe", "old");
  xbtest::DialogAnswerer alert(L"Run", IDOK);
  prj().Run(Value(), Value());
  ASSERT_EQ(alert.answered().size(), 1u);
  EXPECT_NE(alert.answered()[0].text.find(L"The build stopped at errors in bad.prg."), std::wstring::npos);
  EXPECT_EQ(toolsRun(), (std::vector<std::string>{"harbour", "bcc32", "harbour"}));
  EXPECT_EQ(readFile("project1.exe"), "old");
}

}  // namespace
