// The project window under Wine: the bytes of a fresh project's files;
// saving asks only when the project file would change and never replaces
// a file the project did not read or write unasked; a project saved with
// two forms, closed and opened again has its programs, forms and names
// back; opening a form whose source is missing opens nothing; the settings
// a first start writes; the setup dialog driven with the mouse writing its
// radio buttons' choices on OK and nothing on Cancel; the bar's buttons,
// the tabs and the browse as a user sees and clicks them.
#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ide/designer.h"
#include "ide/wndcode.h"
#include "ide/wndprj.h"
#include "runtime/object.h"
#include "source/classes/bar.h"
#include "source/classes/tabs.h"
#include "source/classes/txtedit.h"
#include "source/classes/wbrowse.h"
#include "tests/support/dialogsteps.h"
#include "tests/support/fixtures.h"
#include "tests/support/gui.h"
#include "tests/support/steps.h"

using namespace xb;
namespace fs = std::filesystem;

namespace {

const std::string kSeparator = "//" + std::string(71, '-') + "//";

HWND handleOf(const Value& v) { return reinterpret_cast<HWND>(static_cast<intptr_t>(v.asInt())); }

void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
  return text;
}

std::vector<std::string> names(const Value& list) {
  std::vector<std::string> out;
  for (const Value& item : list.asArray()->items)
    out.push_back(item.isArray() ? item.asArray()->items[0].asString() : send(item, "cFileName").asString());
  return out;
}

// A button (check box, radio button) of a dialog or of its pages by text.
HWND buttonTitled(HWND parent, const char* text) {
  struct Search {
    const char* text;
    HWND found;
  } search{text, nullptr};
  EnumChildWindows(
      parent,
      [](HWND h, LPARAM p) {
        auto* s = reinterpret_cast<Search*>(p);
        char cls[16] = {}, caption[64] = {};
        GetClassNameA(h, cls, sizeof cls);
        GetWindowTextA(h, caption, sizeof caption);
        if (std::string(cls) == "Button" && std::string(caption) == s->text) {
          s->found = h;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

class Project : public ::testing::Test {
protected:
  void TearDown() override { close(); }

  // The project window, shown; without a name the new project1.fpr.
  TWndPrj& open(const Value& name = Value()) {
    project = name.isNil() ? create<TWndPrj>() : create<TWndPrj>(name);
    TWndPrj& p = prj();
    ShowWindow(handleOf(p.hWnd), SW_SHOWNORMAL);
    xbtest::pumpFor(std::chrono::milliseconds(0));
    return p;
  }
  TWndPrj& prj() { return *as<TWndPrj>(project); }

  // Closes the project with its code window, as the environment does.
  void close() {
    auto* p = as<TWndPrj>(project);
    if (!p) return;
    const Value code = p->oWndCode;
    p->CloseProject();
    if (auto* c = as<TWndCode>(code)) c->Close();
    project = Value();
    xbtest::pumpFor(std::chrono::milliseconds(0));
  }

  std::string iniValue(const char* section, const char* key) {
    char value[256] = {};
    GetPrivateProfileStringA(section, key, "(missing)", value, sizeof value, (folder / "Ambrel.ini").string().c_str());
    return value;
  }

  TTxtEdit& page(size_t i) {
    return *as<TTxtEdit>(as<TWndCode>(prj().oWndCode)->aSources.asArray()->items.at(i - 1));
  }

  xbtest::ScratchFolder scratch{xbtest::tempFolder(), "xb_wndprj"};
  const fs::path folder = scratch.path();
  Value project;
};

const std::string kMainProgram =
    joined({"#include \"Torvane.ch\"", "", kSeparator, "", "function Main()", "", "   public oApplication, oForm1", "",
            "   oApplication = TApplication():New()", "", "   oApplication:AddForm( oForm1 := TForm1():New() )", "",
            "   oApplication:Run()", "", "return nil", "", kSeparator});

std::string formClass(const std::string& cls) {
  return joined({"#include \"Torvane.ch\"", "", kSeparator, "", "CLASS " + cls + " FROM TForm", "",
                 "   METHOD New() CONSTRUCTOR", "", "ENDCLASS", "", kSeparator, "", "METHOD New() CLASS " + cls, "",
                 "   Super:New()", "", "return Self", "", kSeparator});
}

// A fresh project with one form: the project file's exact bytes, the
// form's stream record and both sources as the templates give them.
TEST_F(Project, FreshProjectWritesItsFiles) {
  TWndPrj& p = open();
  EXPECT_EQ(p.cName.asString(), "project1.fpr");
  char caption[64] = {};
  GetWindowTextA(handleOf(p.hWnd), caption, sizeof caption);
  EXPECT_STREQ(caption, "Project manager: project1.fpr");
  const Value form = p.NewForm();
  ASSERT_TRUE(as<TDesigner>(form));
  EXPECT_EQ(send(form, "cClassName").asString(), "TForm1");
  EXPECT_TRUE(send(form, "oEdit").sameAs(Value(&page(2))));

  EXPECT_TRUE(p.SaveProject().asLogical());
  EXPECT_EQ(xbtest::readFile("project1.fpr"),
            "[PROGRAMS]\r\n1=project1.prg\r\n2=form1.prg\r\n\r\n[FORMS]\r\n1=form1.ffm\r\n\r\n\x1A");
  // The editor ends every line it writes, the last one too.
  EXPECT_EQ(xbtest::readFile("project1.prg"), kMainProgram + "\r\n");
  EXPECT_EQ(xbtest::readFile("form1.prg"), formClass("TForm1") + "\r\n");
  const std::string record = xbtest::readFile("form1.ffm");
  ASSERT_GT(record.size(), 12u);
  EXPECT_EQ(record[0], 'O');
  EXPECT_NE(record.find("TDESIGNER"), std::string::npos);
  EXPECT_EQ(record.back(), '\x1A');
}

// Saving again without changes asks nothing; a changed form list asks the
// overwrite question, No keeps the old project file (the new form's files
// are written all the same) and Yes writes it. A page is written again
// only once it changed.
TEST_F(Project, SaveAsksOnlyWhenTheProjectFileWouldChange) {
  TWndPrj& p = open();
  p.NewForm();
  ASSERT_TRUE(p.SaveProject().asLogical());
  const std::string first = xbtest::readFile("project1.fpr");
  {
    xbtest::DialogAnswerer no(L"Select an option", IDNO);
    EXPECT_TRUE(p.SaveProject().asLogical());
    EXPECT_TRUE(no.answered().empty());
    EXPECT_FALSE(fs::exists("project1.prg.bak") || fs::exists("project1.BAK")) << "an unchanged page is not rewritten";

    p.NewForm();
    EXPECT_FALSE(p.SaveProject().asLogical());
    ASSERT_EQ(no.answered().size(), 1u);
    EXPECT_EQ(no.answered()[0].text, L"project1.fpr already exists on disk\r\nDo you want to overwrite it ?");
    EXPECT_EQ(xbtest::readFile("project1.fpr"), first);
    EXPECT_TRUE(fs::exists("form2.ffm"));
    EXPECT_EQ(xbtest::readFile("form2.prg"), formClass("TForm2") + "\r\n");
  }
  {
    xbtest::DialogAnswerer yes(L"Select an option", IDYES);
    page(1).InsLine(1, "// changed");
    EXPECT_TRUE(p.SaveProject().asLogical());
    EXPECT_EQ(yes.answered().size(), 1u);
    EXPECT_NE(xbtest::readFile("project1.fpr").find("3=form2.prg\r\n\r\n[FORMS]\r\n1=form1.ffm\r\n2=form2.ffm\r\n"),
              std::string::npos);
    EXPECT_EQ(xbtest::readFile("project1.prg").rfind("// changed", 0), 0u);
  }
}

// A new project and its new form take the first numbers whose files are
// not in the folder, so the files there stay as they are and nothing is
// asked; a file of the project's names that appears on disk before the
// save (written by another program) is replaced only when the user
// agrees: No keeps it (and the project is not saved), Yes writes the
// project's; a page that shows its file as it is asks nothing.
TEST_F(Project, ForeignFilesAreReplacedOnlyWhenTheUserAgrees) {
  writeFile("project1.fpr", "another project");
  writeFile("form1.ffm", "another form");
  writeFile("form1.prg", "another program");
  for (const int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer);
    TWndPrj& p = open();
    EXPECT_EQ(p.cName.asString(), "project2.fpr");
    EXPECT_EQ(page(1).cFileName.asString(), "project2.prg");
    EXPECT_NE(page(1).GetText().asString().find("oForm2 := TForm2():New()"), std::string::npos);
    EXPECT_EQ(send(p.NewForm(), "cFileName").asString(), "form2.ffm");
    writeFile("form2.ffm", "a form written meanwhile");
    writeFile("form2.prg", "a program written meanwhile");
    // A program opened into the code window as it is on disk is not asked
    // about: its lines are the file's.
    writeFile("mine.prg", "function Mine()\r\nreturn nil");
    as<TWndCode>(p.oWndCode)->AddPage("mine.prg", "function Mine()\r\nreturn nil");
    xbtest::DialogAnswerer ask(L"Select an option", answer);
    EXPECT_EQ(p.SaveProject().asLogical(), answer == IDYES);
    std::vector<std::wstring> asked;
    for (const auto& a : ask.answered()) asked.push_back(a.text.substr(0, a.text.find(L' ')));
    EXPECT_EQ(asked, (std::vector<std::wstring>{L"form2.prg", L"form2.ffm"}));
    EXPECT_EQ(xbtest::readFile("form2.prg") == "a program written meanwhile", answer == IDNO);
    EXPECT_EQ(xbtest::readFile("form2.ffm") == "a form written meanwhile", answer == IDNO);
    EXPECT_EQ(xbtest::readFile("mine.prg"), "function Mine()\r\nreturn nil");
    EXPECT_EQ(xbtest::readFile("project1.fpr"), "another project");
    EXPECT_EQ(xbtest::readFile("form1.ffm"), "another form");
    EXPECT_EQ(xbtest::readFile("form1.prg"), "another program");
    close();
    for (const char* file : {"project2.fpr", "project2.prg", "form2.ffm", "form2.prg"}) fs::remove(file);
  }
}

// A project with two forms, saved, closed and opened again as the
// environment opens one (the project window, then OpenForm for each entry
// of [FORMS]): its programs come back once each, the main program from its
// file, the forms with their names, sources and class names, the form
// counter past them; saving it again asks nothing and the project file is
// read without anything written back; a source and a form changed on disk
// since are not replaced unasked.
TEST_F(Project, ReopenedProjectHasItsProgramsAndFormsBack) {
  {
    TWndPrj& p = open();
    p.NewForm();
    p.NewForm();
    page(1).InsLine(1, "// my main program");
    ASSERT_TRUE(p.SaveProject().asLogical());
    close();
  }
  EXPECT_EQ(TDesigner::nForms.asInt(), 0);
  const std::string saved = xbtest::readFile("project1.fpr");

  TWndPrj& p = open("project1.fpr");
  for (int i = 1;; ++i) {
    char form[64] = {};
    GetPrivateProfileStringA("FORMS", std::to_string(i).c_str(), "", form, sizeof form,
                             (folder / "project1.fpr").string().c_str());
    if (!*form) break;
    ASSERT_TRUE(as<TDesigner>(p.OpenForm(form))) << form;
  }
  EXPECT_EQ(names(p.aPrograms), (std::vector<std::string>{"project1.prg", "form1.prg", "form2.prg"}));
  EXPECT_EQ(names(p.aForms), (std::vector<std::string>{"form1.ffm", "form2.ffm"}));
  const std::vector<Value>& forms = p.aForms.asArray()->items;
  EXPECT_EQ(send(forms[0], "cClassName").asString(), "TForm1");
  EXPECT_EQ(send(forms[1], "cClassName").asString(), "TForm2");
  EXPECT_EQ(as<TWndCode>(p.oWndCode)->aSources.asArray()->items.size(), 3u);
  EXPECT_TRUE(send(forms[1], "oEdit").sameAs(Value(&page(3))));
  EXPECT_EQ(page(1).GetText().asString().rfind("// my main program", 0), 0u);
  EXPECT_TRUE(IsWindowVisible(handleOf(send(forms[0], "hWnd"))));
  EXPECT_EQ(TDesigner::nForms.asInt(), 2);
  EXPECT_EQ(xbtest::readFile("project1.fpr"), saved);

  xbtest::DialogAnswerer no(L"Select an option", IDNO);
  EXPECT_TRUE(p.SaveProject().asLogical());
  EXPECT_TRUE(no.answered().empty());

  // Another program changed a source and a form file meanwhile: changed
  // here too, neither is replaced unasked, and No keeps them: the project
  // is not saved.
  writeFile("form1.prg", "changed by another program");
  writeFile("form1.ffm", "changed by another program");
  page(2).InsLine(1, "// mine");
  send(forms[0], "_cCaption", "Mine");
  EXPECT_FALSE(p.SaveProject().asLogical());
  std::vector<std::wstring> asked;
  for (const auto& a : no.answered()) asked.push_back(a.text);
  EXPECT_EQ(asked, (std::vector<std::wstring>{
                       L"form1.prg has changed on disk since it was read\r\nDo you want to overwrite it ?",
                       L"form1.ffm has changed on disk since it was read\r\nDo you want to overwrite it ?"}));
  EXPECT_EQ(xbtest::readFile("form1.prg"), "changed by another program");
  EXPECT_EQ(xbtest::readFile("form1.ffm"), "changed by another program");

  // A form file that cannot be written (its folder is gone) is said, and
  // the project is not saved either.
  send(forms[1], "_cFileName", "gone\\form2.ffm");
  xbtest::DialogAnswerer alert(L"Alert", IDOK);
  EXPECT_FALSE(p.SaveProject().asLogical());
  ASSERT_EQ(alert.answered().size(), 1u);
  EXPECT_EQ(alert.answered()[0].text, L"The form file gone\\form2.ffm could not be written");
  send(forms[1], "_cFileName", "form2.ffm");
  EXPECT_EQ(send(p.NewForm(), "cFileName").asString(), "form3.ffm");
}

// A project file whose main program is missing gets the template under
// that program's name; a listed program that exists is read back, one
// that is missing stays listed.
TEST_F(Project, AMissingMainProgramGetsTheTemplate) {
  writeFile("other.fpr", "[PROGRAMS]\r\n1=gone.prg\r\n2=tools.prg\r\n3=lost.prg\r\n\r\n[FORMS]\r\n\r\n\x1A");
  writeFile("tools.prg", "function Tools()\r\nreturn nil");
  TWndPrj& p = open("other.fpr");
  EXPECT_EQ(names(p.aPrograms), (std::vector<std::string>{"gone.prg", "tools.prg", "lost.prg"}));
  ASSERT_EQ(as<TWndCode>(p.oWndCode)->aSources.asArray()->items.size(), 2u);
  EXPECT_EQ(page(1).cFileName.asString(), "gone.prg");
  // The editor answers its text with every line ended.
  EXPECT_EQ(page(1).GetText().asString(), kMainProgram + "\r\n");
  EXPECT_EQ(page(2).GetText().asString(), "function Tools()\r\nreturn nil\r\n");
}

// Broken project files open as far as they make sense: the programs they
// list, or the template's main program under the project's name; the file
// is left as it was.
TEST_F(Project, BrokenProjectFilesOpenAsFarAsTheyGo) {
  std::string many = "[PROGRAMS]\r\n";
  for (int i = 1; i <= 2000; ++i) many += std::to_string(i) + "=p" + std::to_string(i) + ".prg\r\n";
  const std::string longName(5000, 'l');
  struct Case {
    const char* what;
    std::string bytes;
    size_t programs;
    std::string first;
  } cases[] = {
      {"truncated", "[PROGRAMS]\r\n1=tools.prg\r\n2=ot", 2, "tools.prg"},
      // An entry is read up to the profile functions' 1022 characters.
      {"overlong line", "[PROGRAMS]\r\n1=" + longName + ".prg\r\n[FORMS]\r\n", 1, longName.substr(0, 1022)},
      {"huge count", many, 2000, "p1.prg"},
      {"wrong magic", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) + std::string(200, '\x01'), 1,
       "broken.prg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile("broken.fpr", c.bytes);
    TWndPrj& p = open("broken.fpr");
    const std::vector<std::string> programs = names(p.aPrograms);
    ASSERT_EQ(programs.size(), c.programs);
    EXPECT_TRUE(programs.front() == c.first) << programs.front().substr(0, 40);
    EXPECT_EQ(as<TWndCode>(p.oWndCode)->aSources.asArray()->items.size(), 1u);
    EXPECT_EQ(page(1).GetText().asString(), kMainProgram + "\r\n");
    close();
    EXPECT_TRUE(xbtest::readFile("broken.fpr") == c.bytes);
  }
}

// A missing form file or a missing source stops OpenForm with its alert
// and opens nothing; a form opened alone takes its class and number from
// its file and source rather than from the order of opening.
TEST_F(Project, OpenFormTakesItsNamesFromItsFiles) {
  TWndPrj& p = open();
  struct Case {
    const char* file;
    std::wstring alert;
  };
  writeFile("form3.ffm", "");
  for (const Case& c : {Case{"form9.ffm", L"Form form9.ffm not found!"},
                        Case{"form3.ffm", L"Source code FORM3.prg of Form form3.ffm not found!"}}) {
    SCOPED_TRACE(c.file);
    xbtest::DialogAnswerer alert(L"Alert", IDOK);
    EXPECT_TRUE(p.OpenForm(c.file).isNil());
    ASSERT_EQ(alert.answered().size(), 1u);
    EXPECT_EQ(alert.answered()[0].text, c.alert);
    EXPECT_TRUE(p.aForms.asArray()->items.empty());
    EXPECT_EQ(p.aPrograms.asArray()->items.size(), 1u);
    EXPECT_EQ(as<TWndCode>(p.oWndCode)->aSources.asArray()->items.size(), 1u);
  }

  {
    const Value made = p.NewForm();
    ASSERT_TRUE(p.SaveProject().asLogical());
  }
  fs::rename("form1.ffm", "form3.ffm");
  writeFile("FORM3.prg", "#include \"Torvane.ch\"\r\n\r\nCLASS TForm3 FROM TForm\r\nENDCLASS\r\n");
  const Value form = p.OpenForm("form3.ffm");
  ASSERT_TRUE(as<TDesigner>(form));
  EXPECT_EQ(send(form, "cClassName").asString(), "TForm3");
  EXPECT_EQ(send(form, "cPrgName").asString(), "FORM3.prg");
  EXPECT_EQ(TDesigner::nForms.asInt(), 3);
  EXPECT_TRUE(p.OpenForm("form3.ffm").sameAs(form)) << "a form of the project is not opened twice";
  EXPECT_EQ(names(p.aPrograms), (std::vector<std::string>{"project1.prg", "form1.prg", "FORM3.prg"}));
}

// On a first start without a settings file the reading writes the entries
// whose value read equals the default (not the compiler's blank-padded
// Name and Include); values in the file are read back.
TEST_F(Project, FirstStartWritesTheSettingsReadAsDefaults) {
  {
    TWndPrj& p = open();
    EXPECT_EQ(p.cCompiler.asString(), "c:\\harbour\\bin\\harbour.exe");
    EXPECT_EQ(p.cChPath.asString(), "c:\\harbour\\include;c:\\QXH\\include");
    EXPECT_EQ(p.nRcType.asInt(), 1);
    EXPECT_EQ(p.nRcPlace.asInt(), 1);
  }
  const std::vector<std::pair<const char*, const char*>> compiler = {
      {"Name", "(missing)"}, {"Include", "(missing)"}, {"MemVar", ".T."},   {"Warnings", ".T."},
      {"Debug", ".F."},      {"NoLines", ".F."},      {"OneModule", ".T."}};
  for (const auto& [key, value] : compiler) EXPECT_EQ(iniValue("Compiler", key), value) << key;
  const std::vector<std::pair<const char*, const char*>> linker = {
      {"Name", "ilink32.exe"}, {"MapFile", ".F."}, {"RC", "brc32.exe"}, {"RcType", "external"}, {"RcPlace", "1"}};
  for (const auto& [key, value] : linker) EXPECT_EQ(iniValue("Linker", key), value) << key;
  close();

  const std::string ini = (folder / "Ambrel.ini").string();
  WritePrivateProfileStringA("Compiler", "Name", "d:\\xb\\harbour.exe", ini.c_str());
  WritePrivateProfileStringA("Compiler", "Debug", ".t.", ini.c_str());
  WritePrivateProfileStringA("Linker", "RcType", "whatever", ini.c_str());
  WritePrivateProfileStringA("Linker", "RcPlace", "2", ini.c_str());
  TWndPrj& p = open();
  EXPECT_EQ(p.cCompiler.asString(), "d:\\xb\\harbour.exe");
  EXPECT_TRUE(p.lDebug.asLogical());
  EXPECT_EQ(p.nRcType.asInt(), 2);
  EXPECT_EQ(p.nRcPlace.asInt(), 2);
}

// The setup dialog driven with the mouse: on the Resources page
// "&Linker built-in flag:" and "&Inside DLL", on the Compiler page the
// memvar switch; OK writes RcType, RcPlace and MemVar, Cancel writes
// nothing and leaves the choices in the project's data.
TEST_F(Project, SetupWritesTheChoicesOnOk) {
  for (const int button : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(button);
    TWndPrj& p = open();
    const auto dialog = [] { return xbtest::visibleDialog("Project setup"); };
    xbtest::driveSteps(
        {[&] {
           HWND d = dialog();
           if (!d) return false;
           xbtest::captureClient(d).saveArtifact("setup_compiler");
           xbtest::post::click(buttonTitled(d, "&Automatic memvar declaration"),
                               xbtest::centreOf(buttonTitled(d, "&Automatic memvar declaration")));
           HWND tabs = GetDlgItem(d, 110);
           RECT r{};
           SendMessageA(tabs, TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
           xbtest::input::click(tabs, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
           return true;
         },
         [&] {
           HWND d = dialog(), dll = buttonTitled(d, "&Inside DLL"), flag = buttonTitled(d, "&Linker built-in flag:");
           if (!IsWindowVisible(dll)) return false;
           xbtest::post::click(dll, xbtest::centreOf(dll));
           xbtest::post::click(flag, xbtest::centreOf(flag));
           return true;
         },
         [&] {
           HWND d = dialog();
           if (SendMessageA(buttonTitled(d, "&Linker built-in flag:"), BM_GETCHECK, 0, 0) != BST_CHECKED) return false;
           xbtest::captureClient(d).saveArtifact("setup_resources");
           HWND b = GetDlgItem(d, button);
           xbtest::post::click(b, xbtest::centreOf(b));
           return true;
         }},
        [&] { p.Setup(); }, 200, xbtest::cancelDialog("Project setup"));
    EXPECT_EQ(p.nRcType.asInt(), 2);
    EXPECT_EQ(p.nRcPlace.asInt(), 2);
    EXPECT_FALSE(p.lMemVar.asLogical());
    const bool ok = button == IDOK;
    EXPECT_EQ(iniValue("Linker", "RcType"), ok ? "linker built-in" : "external");
    EXPECT_EQ(iniValue("Linker", "RcPlace"), ok ? "2" : "1");
    EXPECT_EQ(iniValue("Compiler", "MemVar"), ok ? ".F." : ".T.");
    EXPECT_EQ(iniValue("Compiler", "Name"), ok ? "c:\\harbour\\bin\\harbour.exe" : "(missing)");
    close();
  }
}

// Lines of black text in the browse's Name column, from the header down:
// a row highlighted by the focus shows none.
int textLines(HWND browse) {
  const xbtest::Capture shot = xbtest::captureClient(browse);
  int lines = 0;
  bool inLine = false;
  for (int y = 0; y < shot.height(); ++y) {
    const bool text = shot.count(RGB(0, 0, 0), {16, y, 95, y + 1}) > 0;
    if (text && !inLine) ++lines;
    inLine = text;
  }
  return lines;
}

// The window as a user sees it: the bar's Delete button removes the last
// program of a fresh project (the form's), not the highlighted main
// program; the Forms tab clicked shows the forms; the Add button asks for a
// file, refuses a missing one and appends one that exists; the browse
// rows follow on screen.
TEST_F(Project, BarButtonsAndTabsAsAUserClicksThem) {
  TWndPrj& p = open();
  p.NewForm();
  auto* browse = as<TWBrowse>(p.oBrw);
  HWND hBrowse = handleOf(browse->hWnd), hTabs = handleOf(send(p.oBottom, "hWnd"));
  ASSERT_TRUE(IsWindowVisible(hBrowse));
  const std::vector<Value>& buttons = send(p.oBar, "aControls").asArray()->items;
  const std::vector<std::string> tips = {"Add item", "Delete item", "Setup", "Build", "Run", "Debug"};
  ASSERT_EQ(buttons.size(), tips.size());
  for (size_t i = 0; i < tips.size(); ++i) EXPECT_EQ(send(buttons[i], "cToolTip").asString(), tips[i]);
  const auto click = [](const Value& control) { xbtest::post::click(handleOf(send(control, "hWnd")), {12, 12}); };

  xbtest::pumpFor(std::chrono::milliseconds(50));
  xbtest::captureClient(handleOf(p.hWnd)).saveArtifact("project_window");
  EXPECT_EQ(textLines(hBrowse), 2) << "the header and the second row; the first is highlighted";
  browse->GoTop();
  click(buttons[1]);
  XB_WAIT_UNTIL(p.aPrograms.asArray()->items.size() == 1);
  EXPECT_EQ(names(p.aPrograms), (std::vector<std::string>{"project1.prg"}));
  EXPECT_EQ(p.aForms.asArray()->items.size(), 1u) << "a removed program's form stays";
  xbtest::pumpFor(std::chrono::milliseconds(50));
  EXPECT_EQ(textLines(hBrowse), 1);

  // The Forms tab.
  auto* tabs = as<TTabs>(p.oBottom);
  RECT client{};
  GetClientRect(hTabs, &client);
  const int64_t left = tabs->aLeft.asArray()->items[1].asInt();
  xbtest::post::click(hTabs, {static_cast<int>(left) + 10, client.bottom / 2});
  XB_WAIT_UNTIL(tabs->nOption.asInt() == 2);
  browse->GoTop();
  const std::vector<Value> row = p.GetItems().asArray()->items;
  ASSERT_EQ(row.size(), 3u);
  EXPECT_EQ(row[1].asString(), "form1.ffm");

  // The Programs tab again and the Add button: a missing file, then one
  // that exists.
  tabs->SetOption(1);
  p.SelItems(1);
  writeFile("extra.prg", "function Extra()\r\nreturn nil\r\n");
  xbtest::DialogAnswerer stop(L"Stop", IDOK);
  for (const char* file : {"missing.prg", "extra.prg"}) {
    SCOPED_TRACE(file);
    bool done = false;
    xbtest::driveSteps({[&] { return xbtest::chooseFile("Select a Program", (folder / file).string()); },
                        xbtest::whenGone({"Select a Program", "Stop"}, [&] { done = true; })},
                       [&] {
                         click(buttons[0]);
                         xbtest::waitUntil([&] { return done; }, "the Add button's file dialog");
                       },
                       200);
  }
  ASSERT_EQ(stop.answered().size(), 1u);
  EXPECT_EQ(stop.answered()[0].text, L"I can't find that file!");
  EXPECT_EQ(p.aPrograms.asArray()->items.size(), 2u);
  xbtest::pumpFor(std::chrono::milliseconds(50));
  EXPECT_EQ(textLines(hBrowse), 2);
  EXPECT_EQ(p.GetItems().asArray()->items[1].asString(), "project1.prg");
}

// The list keeps its scroll bars on the tabs that list nothing: shown,
// with nothing to scroll, and back in use on a tab with rows.
TEST_F(Project, TheListKeepsItsScrollBarsOnEmptyTabs) {
  TWndPrj& p = open();
  const HWND list = handleOf(as<TWBrowse>(p.oBrw)->hWnd);
  const auto bars = [&] { return GetWindowLongA(list, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL); };
  xbtest::pumpFor(std::chrono::milliseconds(50));
  const LONG shown = bars();
  EXPECT_EQ(shown, WS_VSCROLL | WS_HSCROLL);
  for (int64_t tab : {4, 2, 6, 1}) {
    SCOPED_TRACE(tab);
    p.SelItems(tab);
    xbtest::pumpFor(std::chrono::milliseconds(30));
    EXPECT_EQ(bars(), shown);
  }
}

// Closing the window from its frame only hides it, and Show brings it
// back with its forms; Close ends the forms and the window for good and
// resets the form numbering; the closed project's commands do nothing.
TEST_F(Project, CloseEndsTheProject) {
  TWndPrj& p = open();
  HWND form = handleOf(send(p.NewForm(), "hWnd")), window = handleOf(p.hWnd);
  PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  XB_WAIT_UNTIL(!IsWindowVisible(window));
  EXPECT_TRUE(IsWindow(window));
  p.Show();
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_TRUE(IsWindowVisible(form));

  const Value code = p.oWndCode;
  p.CloseProject();
  as<TWndCode>(code)->Close();
  XB_WAIT_UNTIL(!IsWindow(form) && !IsWindow(window));
  EXPECT_EQ(TDesigner::nForms.asInt(), 0);
  EXPECT_TRUE(p.oWndCode.isNil());
  EXPECT_FALSE(p.SaveProject().asLogical());
  EXPECT_TRUE(p.NewForm().isNil());
  EXPECT_FALSE(fs::exists("project1.fpr"));
  project = Value();
}

}  // namespace
