// The environment under Wine, driven as a user drives it: menu commands
// as the WM_COMMAND of the real menu's items, palette tabs and buttons by
// clicks, message boxes and file dialogs answered by title. Each test
// starts the environment in a folder of its own, runs its main window's
// loop and ends it through "Want to end ?".
//
// Shown: the palette's tabs (3 to 6 only the pointer, 7 one button, 1 to 2
// leaves buttons 13 and 14 disabled and blank) and its chosen kind; the
// Search item opens a project and its cancel does nothing; a .prg or .dbf
// argument opens the program editor or the table browse before the main
// window, a .txt is ignored; No to "Want to end ?" keeps running and Yes
// saves nothing of an untouched new project; run arguments are trimmed;
// new programs are numbered; a closed project leaves no form behind; a
// whole session (a button placed from the palette, its DATA line, save,
// close, reopen) and a project of three forms; every branch of Open (by its
// dialog's filter), Open Form and Open Program with a file there, one
// missing and a cancelled dialog; Save As and reopening from the
// recent-projects list.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "ide/ambrelide.h"
#include "ide/designer.h"
#include "ide/wndcode.h"
#include "ide/wndprj.h"
#include "native/native.h"
#include "runtime/fn_db.h"
#include "runtime/memvar.h"
#include "runtime/object.h"
#include "source/classes/bar.h"
#include "source/classes/btnbmp.h"
#include "source/classes/menu.h"
#include "source/classes/panel.h"
#include "source/classes/tabs.h"
#include "source/classes/txtedit.h"
#include "source/classes/window.h"
#include "tests/support/dialogsteps.h"
#include "tests/support/gui.h"
#include "tests/support/live.h"
#include "tests/support/steps.h"

using namespace xb;
namespace fs = std::filesystem;

namespace {

// The file dialogs' filter combo (cmb1).
constexpr int kFileTypes = 0x470;

HWND handleOf(const Value& v) { return reinterpret_cast<HWND>(static_cast<intptr_t>(v.asInt())); }

HWND visibleWindow(const char* title) {
  HWND h = FindWindowA(nullptr, title);
  return h && IsWindowVisible(h) ? h : nullptr;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The project's files in a folder: programs, forms and project files.
std::vector<std::string> projectFiles(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder))
    for (const char* ext : {".prg", ".ffm", ".fpr"})
      if (_stricmp(entry.path().extension().string().c_str(), ext) == 0) found.push_back(entry.path().filename().string());
  return found;
}

// The item of a menu (or of its submenus) with that prompt.
TMenuItem* findItem(const Value& menu, const std::string& prompt) {
  auto* m = as<TMenu>(menu);
  if (!m || !m->aMenuItems.isArray()) return nullptr;
  for (const Value& v : m->aMenuItems.asArray()->items) {
    auto* it = as<TMenuItem>(v);
    if (!it) continue;
    if (it->cPrompt.isString() && it->cPrompt.asString() == prompt) return it;
    if (TMenuItem* inner = findItem(it->bAction, prompt)) return inner;
  }
  return nullptr;
}

std::vector<std::string> prompts(const Value& menu) {
  std::vector<std::string> out;
  if (auto* m = as<TMenu>(menu); m && m->aMenuItems.isArray())
    for (const Value& v : m->aMenuItems.asArray()->items)
      if (auto* it = as<TMenuItem>(v)) out.push_back(it->cPrompt.isString() ? it->cPrompt.asString() : "");
  return out;
}

class Ambrel : public ::testing::Test {
protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("ambrel " + std::to_string(GetTickCount64()));
    fs::create_directories(root_);
    char here[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, here);
    previous_ = here;
    SetCurrentDirectoryA(root_.string().c_str());
    start();
  }
  void TearDown() override {
    finish();
    SetCurrentDirectoryA(previous_.c_str());
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // A new environment, its forms numbered from 1 as in a new process.
  void start() {
    TDesigner::nForms = 0;
    ide_ = create<TAmbrelIDE>();
    ASSERT_NE(env(), nullptr);
    ASSERT_NE(main(), nullptr);
  }
  // Whatever the test left open is closed without asking.
  void finish() {
    if (TAmbrelIDE* e = env()) {
      e->Close();
      if (auto* w = main(); w && IsWindow(handleOf(w->hWnd))) {
        w->bValid = Value();
        DestroyWindow(handleOf(w->hWnd));
      }
    }
    ide_ = Value();
    memvarPublic("oIDE") = Value();
  }

  TAmbrelIDE* env() const { return as<TAmbrelIDE>(ide_); }
  TWindow* main() const { return as<TWindow>(env()->oWndMain); }
  HWND mainWindow() const { return handleOf(main()->hWnd); }
  TWndPrj* project() const { return as<TWndPrj>(env()->oProject); }
  TWndCode* code() const { return as<TWndCode>(env()->oWndCode); }
  Value formsPopup() const { return as<TMenuItem>(env()->oItForms)->bAction; }

  // The menu command, as a click on the real menu's item sends it.
  void choose(const std::string& prompt) {
    TMenuItem* it = findItem(main()->oMenu, prompt);
    ASSERT_NE(it, nullptr) << prompt;
    PostMessageA(mainWindow(), WM_COMMAND, static_cast<WPARAM>(it->nId.asInt()), 0);
  }

  std::vector<TBtnBmp*> palette() const {
    std::vector<TBtnBmp*> out;
    for (const Value& v : as<TBar>(env()->oToolBar)->aControls.asArray()->items) out.push_back(as<TBtnBmp>(v));
    return out;
  }
  void clickTab(int n) {
    auto* tabs = as<TTabs>(as<TWindow>(as<TBar>(env()->oToolBar)->oWnd)->oBottom);
    ASSERT_NE(tabs, nullptr);
    const auto& left = tabs->aLeft.asArray()->items;
    const auto& size = tabs->aSizes.asArray()->items;
    RECT r{};
    GetClientRect(handleOf(tabs->hWnd), &r);
    const int x = static_cast<int>(left[n - 1].asInt() + size[n - 1].asInt() / 2);
    xbtest::post::click(handleOf(tabs->hWnd), {x, r.bottom / 2});
  }
  void clickButton(TBtnBmp* b) { xbtest::post::click(handleOf(b->hWnd), {10, 10}); }

  // The command-bar button with that tooltip (the bars lie along the
  // panels' edges).
  TBtnBmp* barButton(const std::string& toolTip) const {
    for (const Value& panel : main()->aControls.asArray()->items)
      if (auto* p = as<TPanel>(panel))
        for (const Value* edge : {&p->oTop, &p->oBottom})
          if (auto* bar = as<TBar>(*edge); bar && bar->aControls.isArray())
            for (const Value& c : bar->aControls.asArray()->items)
              if (auto* button = as<TBtnBmp>(c); button && button->cToolTip.asString() == toolTip) return button;
    ADD_FAILURE() << "no command-bar button " << toolTip;
    return nullptr;
  }

  // Runs the environment's main window with `steps` (each done when it
  // answers true), then ends it through "Want to end ?" answered Yes.
  void run(std::vector<std::function<bool()>> steps, const Value& file = Value()) {
    steps.push_back([this] {
      xbtest::DialogAnswerer yes(L"Select an option", IDYES);
      env()->End();
      return true;
    });
    xbtest::driveSteps(std::move(steps), [&] { env()->Activate(file); }, 400, [this] {
      main()->bValid = Value();
      PostMessageA(mainWindow(), WM_CLOSE, 0, 0);
    });
  }

  static std::function<bool()> act(std::function<void()> f) {
    return [f = std::move(f)] {
      f();
      return true;
    };
  }

  fs::path root_;
  std::string previous_;
  Value ide_;
};

// The environment made: one project with its main program and one form,
// the project window hidden, the main menu's popups in order.
TEST_F(Ambrel, StartsWithOneProjectAndOneForm) {
  ASSERT_NE(project(), nullptr);
  EXPECT_EQ(project()->cName.asString(), "project1.fpr");
  EXPECT_FALSE(IsWindowVisible(handleOf(project()->hWnd)));
  ASSERT_NE(code(), nullptr);
  ASSERT_EQ(code()->aSources.asArray()->items.size(), 2u);
  EXPECT_EQ(as<TTxtEdit>(code()->aSources.asArray()->items[0])->cFileName.asString(), "project1.prg");
  EXPECT_EQ(as<TTxtEdit>(code()->aSources.asArray()->items[1])->cFileName.asString(), "form1.prg");
  EXPECT_NE(as<TDesigner>(env()->oActiveForm), nullptr);
  EXPECT_EQ(prompts(formsPopup()), std::vector<std::string>{"oForm1"});
  EXPECT_EQ(prompts(main()->oMenu),
            (std::vector<std::string>{"&Projects", "&Edit", "&Databases", "&Tools", "&Views", "&Help"}));
  EXPECT_EQ(main()->cCaption.asString(), "Ambrel Torvane for Harbour - project1.fpr");
  EXPECT_EQ(env()->cArguments.asString(), "");
  // The bars' commands on the project are enabled from the start.
  for (const char* tip :
       {"Save", "New form", "New program", "Project manager", "Source editor", "Project setup", "Build", "Run", "Debug"})
    EXPECT_TRUE(IsWindowEnabled(handleOf(barButton(tip)->hWnd))) << tip;
}

// A form read from its text gets its own Forms item even when an open form
// has the same variable name.
TEST_F(Ambrel, FormsOfOneNameEachHaveTheirItem) {
  const fs::path text = root_ / "again.frm";
  std::ofstream(text, std::ios::binary) << "OBJECT oForm1 AS TForm1\r\n\r\nENDOBJECT";
  const Value first = env()->oActiveForm;
  env()->LoadForm(Value(text.string()));
  ASSERT_FALSE(env()->oActiveForm.sameAs(first));
  EXPECT_EQ(prompts(formsPopup()), (std::vector<std::string>{"oForm1", "oForm1"}));
  if (auto* w = as<TWindow>(env()->oActiveForm)) w->End();
}

// The palette's tabs by clicks on the strip: which buttons are enabled and
// what they hold; a chosen button sets the pending kind and releases the
// others, and chosen again once its kind was taken sets it again; a tab
// change keeps the kind.
TEST_F(Ambrel, PaletteTabsAndChosenKind) {
  struct Case {
    int tab;
    std::vector<std::string> kinds;  // the enabled buttons after the pointer
  };
  const std::vector<Case> cases = {
      {2, {"Pulldown menu", "Bitmap", "Image", "Folder", "TreeView", "Tabs", "Meter", "MsgBar", "Icon", "Panel",
           "TBtnBmp"}},
      {3, {}},
      {4, {}},
      {5, {}},
      {6, {}},
      {7, {"Shell Explorer"}},
      {1, {"Label", "Button", "Get", "Get multiline", "CheckBox", "RadioButton", "ListBox", "ComboBox",
           "Horizontal scroll", "Vertical scroll", "Group", "Progress bar", "Slider"}},
  };
  std::vector<std::function<bool()>> steps;
  steps.push_back([this] { return IsWindowVisible(mainWindow()) != FALSE; });
  for (const Case& c : cases) {
    steps.push_back(act([this, c] { clickTab(c.tab); }));
    steps.push_back([this, c] {
      if (env()->nToolBar.asInt() != c.tab) return false;
      const std::vector<TBtnBmp*> buttons = palette();
      EXPECT_EQ(buttons.size(), 14u);
      EXPECT_TRUE(IsWindowEnabled(handleOf(buttons[0]->hWnd)));
      EXPECT_TRUE(buttons[0]->lPressed.asLogical()) << "tab " << c.tab;
      for (size_t i = 1; i < buttons.size(); ++i) {
        const bool used = i - 1 < c.kinds.size();
        EXPECT_EQ(IsWindowEnabled(handleOf(buttons[i]->hWnd)) != FALSE, used) << "tab " << c.tab << " button " << i + 1;
        EXPECT_EQ(buttons[i]->cToolTip.asString(), used ? c.kinds[i - 1] : "") << "tab " << c.tab;
        EXPECT_EQ(buttons[i]->hBitmap1.asInt() != 0, used) << "tab " << c.tab << " button " << i + 1;
      }
      return true;
    });
  }
  steps.push_back(act([this] { clickButton(palette()[2]); }));
  steps.push_back([this] {
    if (!env()->cToolControl.isString()) return false;
    EXPECT_EQ(env()->cToolControl.asString(), "Button");
    EXPECT_TRUE(palette()[2]->lPressed.asLogical());
    EXPECT_FALSE(palette()[0]->lPressed.asLogical());
    // The kind taken, as a rectangle placed takes it: the button stays
    // pressed, and chosen again it chooses its kind again.
    env()->cToolControl = Value();
    clickButton(palette()[2]);
    return true;
  });
  steps.push_back([this] {
    if (!env()->cToolControl.isString()) return false;
    EXPECT_EQ(env()->cToolControl.asString(), "Button");
    EXPECT_TRUE(palette()[2]->lPressed.asLogical());
    return true;
  });
  steps.push_back(act([this] { clickTab(7); }));
  steps.push_back([this] {
    if (env()->nToolBar.asInt() != 7) return false;
    EXPECT_EQ(env()->cToolControl.asString(), "Button");
    return true;
  });
  // On tab 7 the pointer is shown pressed again: the explorer, then the
  // pointer, are chosen.
  steps.push_back(act([this] { clickButton(palette()[1]); }));
  steps.push_back([this] { return env()->cToolControl.asString() == "Shell Explorer"; });
  steps.push_back(act([this] { clickButton(palette()[0]); }));
  steps.push_back([this] {
    if (env()->cToolControl.asString() != "Pointer") return false;
    for (size_t i = 1; i < palette().size(); ++i) EXPECT_FALSE(palette()[i]->lPressed.asLogical());
    return true;
  });
  run(std::move(steps));
}

// No to "Want to end ?" keeps the environment; Yes ends it, and a new
// project nobody touched leaves no file behind.
TEST_F(Ambrel, WantToEndNoKeepsRunningAndNothingIsSaved) {
  bool asked = false;
  run({[&] {
         xbtest::DialogAnswerer no(L"Select an option", IDNO);
         env()->End();
         asked = !no.answered().empty() && no.answered()[0].text == L"Want to end ?";
         return true;
       },
       [&] {
         EXPECT_TRUE(asked);
         EXPECT_TRUE(IsWindowVisible(mainWindow()));
         return true;
       }});
  EXPECT_FALSE(IsWindow(mainWindow()));
  EXPECT_TRUE(projectFiles(root_).empty()) << "the untouched new project was saved";
}

// A changed project is saved when the environment ends.
TEST_F(Ambrel, EndingSavesAChangedProject) {
  run({act([this] { choose("New &Program..."); }),
       [this] { return code()->aSources.asArray()->items.size() == 3; }});
  EXPECT_TRUE(fs::exists(root_ / "project1.fpr"));
  EXPECT_TRUE(fs::exists(root_ / "noname1.prg"));
  EXPECT_NE(readFile(root_ / "project1.fpr").find("=noname1.prg"), std::string::npos);
}

// New programs are numbered and listed in the project.
TEST_F(Ambrel, NewProgramsAreNumbered) {
  run({act([this] { choose("New &Program..."); }), act([this] { choose("New &Program..."); }),
       [this] {
         const auto& pages = code()->aSources.asArray()->items;
         if (pages.size() < 4) return false;
         EXPECT_EQ(as<TTxtEdit>(pages[2])->cFileName.asString(), "noname1.prg");
         EXPECT_EQ(as<TTxtEdit>(pages[3])->cFileName.asString(), "noname2.prg");
         const std::string text = as<TTxtEdit>(pages[3])->GetText().asString();
         EXPECT_NE(text.find("function Noname()"), std::string::npos);
         EXPECT_EQ(project()->aPrograms.asArray()->items.size(), 4u);
         return true;
       }});
}

// Run arguments typed with blanks around them are kept without the
// trailing ones; Cancel keeps the old value.
TEST_F(Ambrel, RunArgumentsAreTrimmed) {
  auto typeInto = [](const wchar_t* text) {
    return [text] {
      HWND dlg = visibleWindow("Arguments");
      if (!dlg) return false;
      HWND field = GetDlgItem(dlg, 110);
      xbtest::post::key(field, VK_HOME);
      xbtest::post::text(field, text);
      PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDOK)));
      return true;
    };
  };
  run({act([this] { choose("&Arguments..."); }), typeInto(L"  -v data.dbf   "),
       [this] { return env()->cArguments.asString() == "  -v data.dbf"; },
       act([this] { choose("&Arguments..."); }),
       [] {
         HWND dlg = visibleWindow("Arguments");
         if (!dlg) return false;
         char text[200] = {};
         GetDlgItemTextA(dlg, 110, text, sizeof text);
         EXPECT_EQ(std::string(text).find("  -v data.dbf "), 0u);
         xbtest::post::text(GetDlgItem(dlg, 110), L"other");
         PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                      reinterpret_cast<LPARAM>(GetDlgItem(dlg, IDCANCEL)));
         return true;
       },
       [this] {
         if (visibleWindow("Arguments")) return false;
         EXPECT_EQ(env()->cArguments.asString(), "  -v data.dbf");
         return true;
       }});
}

// The command-line argument: a program or header opens the program editor
// and a table the browse window, both once the main window runs maximised
// and asks before it ends; a text file is ignored. Ending the environment
// closes the program editor (unchanged, it asks nothing).
TEST_F(Ambrel, ArgumentOpensProgramOrTable) {
  writeFile(root_ / "hello.prg", "function Main()\r\nreturn nil\r\n");
  writeFile(root_ / "defs.ch", "#define ONE 1\r\n");
  writeFile(root_ / "notes.txt", "text");
  std::vector<Value> specs = {Value::array({"NAME", "C", 10, 0})};
  ASSERT_TRUE(fn::DBCREATE((root_ / "people.dbf").string(), Value::array(specs)).asLogical());
  struct Case {
    const char* file;
    const char* window;  // the window it opens, nullptr for none
  };
  for (const Case& c : {Case{"hello.prg", "Program: HELLO"}, Case{"defs.ch", "Program: DEFS"},
                        Case{"people.dbf", "DataBase: PEOPLE"}, Case{"notes.txt", nullptr}}) {
    SCOPED_TRACE(c.file);
    if (!env()) start();
    bool opened = false;
    HWND other = nullptr;
    std::vector<std::function<bool()>> steps;
    if (c.window)
      steps.push_back([&] {
        other = visibleWindow(c.window);
        if (!other) return false;
        opened = !main()->bValid.isNil() && IsZoomed(mainWindow());
        if (std::string_view(c.window).starts_with("DataBase")) PostMessageA(other, WM_CLOSE, 0, 0);
        return true;
      });
    steps.push_back([this] { return IsWindowVisible(mainWindow()) && !main()->bValid.isNil(); });
    steps.push_back([&] {
      xbtest::pumpFor(std::chrono::milliseconds(100));
      for (const char* title : {"Program: NOTES", "DataBase: PEOPLE"}) EXPECT_EQ(visibleWindow(title), nullptr) << title;
      return true;
    });
    run(std::move(steps), Value((root_ / c.file).string()));
    EXPECT_EQ(opened, c.window != nullptr);
    xbtest::pumpFor(std::chrono::milliseconds(100));
    if (other) {
      EXPECT_FALSE(IsWindow(other)) << c.window << " outlived the environment";
    }
    finish();
  }
}

// The question box titled "Select an option" whose message holds `part`
// answered with the button `id` (posted, as a click sends it).
std::function<bool()> answerBox(const wchar_t* part, int id) {
  return [part, id] {
    HWND box = FindWindowW(L"#32770", L"Select an option");
    if (!box || !IsWindowVisible(box)) return false;
    wchar_t text[512] = {};
    GetDlgItemTextW(box, 0xFFFF, text, 512);
    if (std::wstring(text).find(part) == std::wstring::npos) return false;
    PostMessageA(box, WM_COMMAND, id, 0);
    return true;
  };
}

// A project that a save does not write whole stays open: No to replacing
// the project file keeps the environment running at its end, with every
// page and form as it was, and keeps the project open at Close Project,
// whose Cancel (Escape, the close box) keeps it too and whose No closes it
// unsaved.
TEST_F(Ambrel, AProjectNotSavedWholeStaysOpen) {
  const auto noBox = [] {
    HWND box = FindWindowW(L"#32770", L"Select an option");
    return !box || !IsWindowVisible(box);
  };
  const auto stillOpen = [this](size_t pages) {
    EXPECT_TRUE(IsWindowVisible(mainWindow()));
    EXPECT_TRUE(env()->oProject.isObject());
    if (code()) {
      EXPECT_EQ(code()->aSources.asArray()->items.size(), pages);
    }
    EXPECT_EQ(readFile(root_ / "project1.fpr"), "[PROGRAMS]\r\n1=other.prg\r\n");
  };
  run({act([this] { choose("New &Program..."); }),
       [this] {
         if (code()->aSources.asArray()->items.size() != 3) return false;
         writeFile(root_ / "project1.fpr", "[PROGRAMS]\r\n1=other.prg\r\n");
         PostMessageA(mainWindow(), WM_SYSCOMMAND, SC_CLOSE, 0);
         return true;
       },
       answerBox(L"Want to end ?", IDYES), answerBox(L"already exists on disk", IDNO),
       [&] {
         if (!noBox()) return false;
         xbtest::pumpFor(std::chrono::milliseconds(100));
         stillOpen(3);
         EXPECT_TRUE(fs::exists(root_ / "noname1.prg"));
         choose("Close Project");
         return true;
       },
       answerBox(L"before closing it ?", IDCANCEL),
       [&] {
         if (!noBox()) return false;
         stillOpen(3);
         choose("Close Project");
         return true;
       },
       answerBox(L"before closing it ?", IDYES), answerBox(L"already exists on disk", IDNO),
       [&] {
         if (!noBox()) return false;
         stillOpen(3);
         choose("Close Project");
         return true;
       },
       answerBox(L"before closing it ?", IDNO),
       [&] {
         if (env()->oProject.isObject()) return false;
         EXPECT_EQ(readFile(root_ / "project1.fpr"), "[PROGRAMS]\r\n1=other.prg\r\n");
         return true;
       }});
  EXPECT_FALSE(IsWindow(mainWindow()));
}

// A form's source page stays while the form is open: closing it is
// refused with a stop box, and the form's next control still gets its
// DATA line there. Another page closes.
TEST_F(Ambrel, AFormsPageStaysWhileTheFormIsOpen) {
  auto* form = as<TDesigner>(env()->oActiveForm);
  ASSERT_NE(form, nullptr);
  const Value page = form->oEdit;
  xbtest::DialogAnswerer stop(L"Close this file", IDOK);
  code()->setActiveEdit(page);
  code()->CloseActivePage();
  ASSERT_EQ(stop.answered().size(), 1u);
  EXPECT_EQ(stop.answered()[0].text, L"form1.prg is the source of the form oForm1 and stays open while the form is open.");
  EXPECT_EQ(code()->aSources.asArray()->items.size(), 2u);
  code()->AddData("oButton1");
  EXPECT_NE(as<TTxtEdit>(page)->GetText().asString().find("   DATA   oButton1"), std::string::npos);
  code()->setActiveEdit(code()->aSources.asArray()->items[0]);
  code()->CloseActivePage();
  EXPECT_EQ(code()->aSources.asArray()->items.size(), 1u);
  EXPECT_EQ(stop.answered().size(), 1u);
}

// Close Project leaves no project, forms or Forms items, and the project
// commands then do nothing.
TEST_F(Ambrel, ClosedProjectLeavesNothing) {
  HWND form = handleOf(as<TWindow>(env()->oActiveForm)->hWnd);
  run({act([this] { choose("Close Project"); }),
       [&] {
         if (env()->oProject.isObject()) return false;
         EXPECT_TRUE(env()->oActiveForm.isNil());
         EXPECT_TRUE(env()->oWndCode.isNil());
         EXPECT_TRUE(env()->oInspector.isNil());
         EXPECT_TRUE(prompts(formsPopup()).empty());
         EXPECT_FALSE(IsWindow(form));
         EXPECT_EQ(main()->cCaption.asString(), "Ambrel Torvane for Harbour");
         return true;
       },
       act([this] {
         choose("New &Form...");
         choose("New &Program...");
         choose("&Save...");
       }),
       [this] {
         xbtest::pumpFor(std::chrono::milliseconds(100));
         EXPECT_TRUE(env()->oProject.isNil());
         return true;
       }});
  EXPECT_TRUE(projectFiles(root_).empty());
}

// A whole session: a button placed on the form from the palette, its DATA
// line in the form's page, the project saved, closed and opened again with
// the Search item: the form, its button and its code are back. Cancelling
// the Search dialog changes nothing.
TEST_F(Ambrel, SessionPlaceSaveCloseReopen) {
  Value firstProject;
  std::unique_ptr<xbtest::DialogAnswerer> answer;
  run({[this] { return IsWindowVisible(mainWindow()) != FALSE; },
       act([this] { clickButton(palette()[2]); }),
       [this] { return env()->cToolControl.asString() == "Button"; },
       act([this] {
         HWND form = handleOf(as<TWindow>(env()->oActiveForm)->hWnd);
         xbtest::post::mouseDown(form, {24, 24});
         xbtest::post::mouseMove(form, {120, 60}, MK_LBUTTON);
         xbtest::post::mouseUp(form, {120, 60});
       }),
       [this] {
         auto* form = as<TWindow>(env()->oActiveForm);
         if (!form->aControls.isArray() || form->aControls.asArray()->items.empty()) return false;
         const std::string text = as<TTxtEdit>(as<TDesigner>(env()->oActiveForm)->oEdit)->GetText().asString();
         EXPECT_NE(text.find("   DATA   oButton1"), std::string::npos) << text;
         return true;
       },
       act([this] { choose("&Save..."); }),
       [this] { return fs::exists(root_ / "project1.fpr") && fs::exists(root_ / "form1.ffm"); },
       [&] {
         firstProject = env()->oProject;
         answer = std::make_unique<xbtest::DialogAnswerer>(L"Select a AQXH Project to open", IDCANCEL);
         choose("&Search... ");
         return true;
       },
       [&] {
         if (answer->answered().empty()) return false;
         xbtest::pumpFor(std::chrono::milliseconds(300));
         EXPECT_TRUE(env()->oProject.sameAs(firstProject)) << "a cancelled Search changed the project";
         answer.reset();
         return true;
       },
       act([this] { choose("Close Project"); }),
       [this] { return env()->oProject.isNil(); },
       [&] {
         answer = std::make_unique<xbtest::DialogAnswerer>(L"Select a AQXH Project to open", IDOK,
                                                           (root_ / "project1.fpr").wstring());
         choose("&Search... ");
         return true;
       },
       [this] {
         if (!env()->oProject.isObject() || !env()->oActiveForm.isObject()) return false;
         auto* form = as<TDesigner>(env()->oActiveForm);
         EXPECT_EQ(form->cFileName.asString(), "form1.ffm");
         EXPECT_EQ(form->aControls.asArray()->items.size(), 1u);
         const std::string text = as<TTxtEdit>(form->oEdit)->GetText().asString();
         EXPECT_NE(text.find("   DATA   oButton1"), std::string::npos) << text;
         EXPECT_EQ(prompts(formsPopup()), std::vector<std::string>{"oForm1"});
         EXPECT_EQ(main()->cCaption.asString().find("Ambrel Torvane for Harbour - "), 0u);
         return true;
       }});
}

// A project whose file lists three forms opens all three, each with its
// page, each in the Forms popup.
TEST_F(Ambrel, ProjectOfThreeFormsOpensThemAll) {
  std::unique_ptr<xbtest::DialogAnswerer> answer;
  run({act([this] {
         choose("New &Form...");
         choose("New &Form...");
       }),
       [this] { return project()->aForms.asArray()->items.size() == 3; },
       act([this] { choose("&Save..."); }),
       [this] { return fs::exists(root_ / "form3.ffm") && fs::exists(root_ / "project1.fpr"); },
       act([this] { choose("Close Project"); }),
       [this] { return env()->oProject.isNil(); },
       [&] {
         answer = std::make_unique<xbtest::DialogAnswerer>(L"Select a AQXH Project to open", IDOK,
                                                           (root_ / "project1.fpr").wstring());
         choose("&Search... ");
         return true;
       },
       [this] {
         if (!env()->oProject.isObject() || project()->aForms.asArray()->items.size() < 3) return false;
         EXPECT_EQ(prompts(formsPopup()), (std::vector<std::string>{"oForm1", "oForm2", "oForm3"}));
         std::vector<std::string> pages;
         for (const Value& p : code()->aSources.asArray()->items)
           pages.push_back(as<TTxtEdit>(p)->cFileName.asString());
         for (const char* form : {"FORM1.prg", "FORM2.prg", "FORM3.prg"})
           EXPECT_NE(std::find_if(pages.begin(), pages.end(),
                                  [&](const std::string& p) { return _stricmp(p.c_str(), form) == 0; }),
                     pages.end())
               << form;
         EXPECT_EQ(pages.size(), 4u) << "a page attached twice";
         return true;
       }});
}

// What one open command left: the project, its pages, programs and forms,
// the Forms popup and the active form.
struct Opened {
  Value project, active;
  size_t pages = 0, programs = 0;
  std::vector<std::string> forms;
};

// Every branch of the open commands, each in an environment of its own: the
// bar's Open by the filter chosen in its dialog (a project, a program, a
// header, a form text, any file), Open Form and Open Program, each with a
// file that is there, one that is not and a cancelled dialog. A missing file
// shows its box and changes nothing; nothing of an environment outlives it.
TEST_F(Ambrel, EveryOpenBranch) {
  const auto path = [this](const char* name) { return (root_ / name).string(); };
  const auto wpath = [this](const char* name) { return (root_ / name).wstring(); };
  // The project to open: the environment's own, saved under another name.
  project()->cName = path("shop.fpr");
  env()->Save();
  ASSERT_TRUE(fs::exists(root_ / "shop.fpr") && fs::exists(root_ / "form1.ffm") && fs::exists(root_ / "form1.prg"));
  fs::copy_file(root_ / "form1.ffm", root_ / "form2.ffm");
  std::string copied = readFile(root_ / "form1.prg");  // its class renamed, as a copy's would be
  for (size_t at; (at = copied.find("TForm1")) != std::string::npos;) copied.replace(at, 6, "TForm2");
  writeFile(root_ / "form2.prg", copied);
  fs::copy_file(root_ / "form1.ffm", root_ / "form3.ffm");  // without its source
  const std::string program = "function Hello()\r\nreturn nil\r\n";
  writeFile(root_ / "hello.prg", program);
  writeFile(root_ / "defs.ch", "#define ONE 1\r\n");
  writeFile(root_ / "notes.txt", "some notes");
  writeFile(root_ / "again.frm", "OBJECT oForm2 AS TForm2\r\n\r\nENDOBJECT");
  run({});  // a first run fills what stays for good (fonts, brushes)
  finish();

  Opened before;
  const auto now = [this] {
    Opened o;
    o.project = env()->oProject;
    o.active = env()->oActiveForm;
    o.pages = code() ? code()->aSources.asArray()->items.size() : 0;
    o.programs = project() ? project()->aPrograms.asArray()->items.size() : 0;
    o.forms = prompts(formsPopup());
    return o;
  };
  const auto lastPage = [this] { return as<TTxtEdit>(code()->aSources.asArray()->items.back()); };
  // A page opened with a file's text, outside the project's programs.
  const auto page = [&](const char* file, std::string text) {
    return [&, file, text] {
      if (code()->aSources.asArray()->items.size() == before.pages) return false;
      EXPECT_EQ(lastPage()->cFileName.asString(), path(file));
      EXPECT_EQ(lastPage()->GetText().asString(), text);
      EXPECT_EQ(project()->aPrograms.asArray()->items.size(), before.programs);
      EXPECT_TRUE(env()->oProject.sameAs(before.project));
      return true;
    };
  };

  enum class Command { Open, OpenForm, OpenProgram };
  struct Case {
    const char* label;
    Command command;
    int filter;             // chosen in the Open dialog
    const char* file;       // nullptr: the dialog is cancelled
    const wchar_t* box;     // the title of the box shown, nullptr for none
    std::wstring message;   // its text
    std::function<bool()> opened;  // done and checked; empty: nothing opens
  };
  const std::wstring gone = L"I can't find that file!";
  const std::vector<Case> cases = {
      {"Open cancelled", Command::Open, 1, nullptr, nullptr, {}, {}},
      {"a project", Command::Open, 1, "shop.fpr", nullptr, {},
       [&] {
         if (env()->oProject.sameAs(before.project) || !env()->oActiveForm.isObject()) return false;
         EXPECT_EQ(project()->cName.asString(), path("shop.fpr"));
         EXPECT_EQ(main()->cCaption.asString(), "Ambrel Torvane for Harbour - " + path("shop.fpr"));
         EXPECT_EQ(prompts(formsPopup()), std::vector<std::string>{"oForm1"});
         EXPECT_EQ(as<TDesigner>(env()->oActiveForm)->cFileName.asString(), "form1.ffm");
         return true;
       }},
      {"a program", Command::Open, 2, "hello.prg", nullptr, {}, page("hello.prg", program)},
      {"a header", Command::Open, 3, "defs.ch", nullptr, {}, page("defs.ch", "#define ONE 1\r\n")},
      {"a form text", Command::Open, 4, "again.frm", nullptr, {},
       [&] {
         if (env()->oActiveForm.sameAs(before.active)) return false;
         auto* form = as<TDesigner>(env()->oActiveForm);
         EXPECT_NE(form, nullptr);
         EXPECT_TRUE(form && IsWindowVisible(handleOf(form->hWnd)));
         std::vector<std::string> forms = before.forms;
         forms.push_back("oForm2");
         EXPECT_EQ(prompts(formsPopup()), forms);
         EXPECT_EQ(project()->aForms.asArray()->items.size(), 1u) << "a form text joined the project";
         if (form) {  // no project's form: Close Project leaves it open
           form->bValid = Value();
           form->End();
         }
         return true;
       }},
      {"any file", Command::Open, 5, "notes.txt", nullptr, {}, page("notes.txt", "some notes\r\n")},
      {"a missing project", Command::Open, 1, "gone.fpr", L"Alert", L"File " + wpath("gone.fpr") + L" not found!", {}},
      {"a missing program", Command::Open, 2, "gone.prg", L"Alert", L"File " + wpath("gone.prg") + L" not found!", {}},
      {"a missing header", Command::Open, 3, "gone.ch", L"Alert", L"File " + wpath("gone.ch") + L" not found!", {}},
      {"a missing form text", Command::Open, 4, "gone.frm", L"Alert", L"File " + wpath("gone.frm") + L" not found!",
       {}},
      {"a missing file", Command::Open, 5, "gone.txt", L"Alert", L"File " + wpath("gone.txt") + L" not found!", {}},
      {"Open Form cancelled", Command::OpenForm, 0, nullptr, nullptr, {}, {}},
      {"a form", Command::OpenForm, 0, "form2.ffm", nullptr, {},
       [&] {
         if (env()->oActiveForm.sameAs(before.active)) return false;
         EXPECT_EQ(as<TDesigner>(env()->oActiveForm)->cFileName.asString(), path("form2.ffm"));
         std::vector<std::string> forms = before.forms;
         forms.push_back("oForm2");
         EXPECT_EQ(prompts(formsPopup()), forms);
         EXPECT_EQ(project()->aForms.asArray()->items.size(), 2u);
         EXPECT_EQ(_stricmp(lastPage()->cFileName.asString().c_str(), "form2.prg"), 0) << lastPage()->cFileName.asString();
         return true;
       }},
      {"a missing form", Command::OpenForm, 0, "gone.ffm", L"Information", gone, {}},
      {"a form without its source", Command::OpenForm, 0, "form3.ffm", L"Alert",
       L"Source code FORM3.prg of Form " + wpath("form3.ffm") + L" not found!", {}},
      {"Open Program cancelled", Command::OpenProgram, 0, nullptr, nullptr, {}, {}},
      {"a program of the project", Command::OpenProgram, 0, "hello.prg", nullptr, {},
       [&] {
         if (code()->aSources.asArray()->items.size() == before.pages) return false;
         EXPECT_EQ(lastPage()->cFileName.asString(), path("hello.prg"));
         EXPECT_EQ(lastPage()->GetText().asString(), program);
         const auto& programs = project()->aPrograms.asArray()->items;
         EXPECT_EQ(programs.size(), before.programs + 1);
         EXPECT_EQ(programs.back().asArray()->items[0].asString(), path("hello.prg"));
         return true;
       }},
      {"a missing program", Command::OpenProgram, 0, "gone.prg", L"Information", gone, {}},
  };

  // Counted over the whole table: a font shared by the forms of one case
  // goes with the next.
  const int64_t live = xbtest::liveObjects();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    start();
    before = now();
    const char* title = c.command == Command::Open       ? "Select a file to open"
                        : c.command == Command::OpenForm ? "Select a Form"
                                                         : "Select a PRG, CH or C";
    std::unique_ptr<xbtest::DialogAnswerer> box;
    if (c.box) box = std::make_unique<xbtest::DialogAnswerer>(c.box, IDOK);
    std::vector<std::function<bool()>> steps{
        [this] { return IsWindowVisible(mainWindow()) != FALSE; },
        act([&] {
          if (c.command == Command::Open) clickButton(barButton("Open"));
          else choose(c.command == Command::OpenForm ? "Open F&orm..." : "Open P&rogram...");
        }),
        xbtest::whenDialog(title, [&](HWND dialog) {
          if (c.filter) {
            HWND types = GetDlgItem(dialog, kFileTypes);
            SendMessageA(types, CB_SETCURSEL, static_cast<WPARAM>(c.filter - 1), 0);
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kFileTypes, CBN_SELENDOK), reinterpret_cast<LPARAM>(types));
          }
          if (c.file)
            xbtest::chooseFile(title, path(c.file));
          else
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        }),
        xbtest::whenGone({title}),
    };
    if (c.opened) steps.push_back(c.opened);
    if (c.box) steps.push_back([&] { return !box->answered().empty(); });
    if (!c.opened)
      steps.push_back([&] {
        xbtest::pumpFor(std::chrono::milliseconds(200));
        const Opened after = now();
        EXPECT_TRUE(after.project.sameAs(before.project));
        EXPECT_TRUE(after.active.sameAs(before.active));
        EXPECT_EQ(after.pages, before.pages);
        EXPECT_EQ(after.programs, before.programs);
        EXPECT_EQ(after.forms, before.forms);
        return true;
      });
    run(std::move(steps));
    if (box) {
      ASSERT_EQ(box->answered().size(), 1u);
      EXPECT_EQ(box->answered()[0].text, c.message);
    }
    box.reset();
    before = Opened{};
    finish();
  }
  // What the environments' windows still had posted frees the rest.
  EXPECT_TRUE(xbtest::waitUntil([&] { return xbtest::liveObjects() <= live; }, "the environments' objects to go",
                                std::chrono::milliseconds(2000)))
      << xbtest::liveObjects() - live << " objects outlived the environments";
}


// Save As: cancelled it names and writes nothing; given a name the project
// takes it in both titles, is written under it and heads the recent list,
// which follows the Search item after a separator. Chosen from that list
// after Close Project the project opens again, its form and its form's
// page with it, and stays one entry of the list; chosen again while the
// project has a change, the change is saved first.
TEST_F(Ambrel, SaveAsAndTheRecentList) {
  const std::string name = (root_ / "Named.fpr").string();
  const Value openPopup = findItem(main()->oMenu, "&Open...")->bAction;
  Value openedBefore;
  std::unique_ptr<xbtest::DialogAnswerer> answer;
  run({[this] { return IsWindowVisible(mainWindow()) != FALSE; },
       [&] {
         answer = std::make_unique<xbtest::DialogAnswerer>(L"Select a project name", IDCANCEL);
         choose("Save &as...");
         return true;
       },
       [&] {
         if (answer->answered().empty()) return false;
         xbtest::pumpFor(std::chrono::milliseconds(200));
         EXPECT_EQ(main()->cCaption.asString(), "Ambrel Torvane for Harbour - project1.fpr");
         EXPECT_TRUE(projectFiles(root_).empty());
         EXPECT_EQ(prompts(openPopup), std::vector<std::string>{"&Search... "});
         answer = std::make_unique<xbtest::DialogAnswerer>(L"Select a project name", IDOK, fs::path(name).wstring());
         choose("Save &as...");
         return true;
       },
       [&] {
         if (!fs::exists(name)) return false;
         answer.reset();
         EXPECT_EQ(project()->cName.asString(), name);
         EXPECT_EQ(main()->cCaption.asString(), "Ambrel Torvane for Harbour - " + name);
         EXPECT_EQ(as<TWindow>(env()->oProject)->cCaption.asString(), "Project manager: " + name);
         EXPECT_TRUE(fs::exists(root_ / "form1.ffm"));
         EXPECT_EQ(prompts(openPopup), (std::vector<std::string>{"&Search... ", "", "&1 " + name}));
         EXPECT_NE(readFile(root_ / "Ambrel.ini").find("[MRU-Projects]\r\n1=" + name + "\r\n"), std::string::npos)
             << readFile(root_ / "Ambrel.ini");
         return true;
       },
       act([this] { choose("Close Project"); }),
       [this] {
         if (!env()->oProject.isNil()) return false;
         EXPECT_FALSE(IsWindowEnabled(handleOf(barButton("Save")->hWnd))) << "Save enabled without a project";
         return true;
       },
       act([&] { choose("&1 " + name); }),
       [&] {
         if (!env()->oProject.isObject() || !env()->oActiveForm.isObject()) return false;
         EXPECT_EQ(project()->cName.asString(), name);
         EXPECT_EQ(main()->cCaption.asString(), "Ambrel Torvane for Harbour - " + name);
         EXPECT_EQ(prompts(formsPopup()), std::vector<std::string>{"oForm1"});
         EXPECT_EQ(as<TDesigner>(env()->oActiveForm)->cFileName.asString(), "form1.ffm");
         EXPECT_TRUE(IsWindowEnabled(handleOf(barButton("Save")->hWnd))) << "Save disabled with a project open";
         const auto& pages = code()->aSources.asArray()->items;
         EXPECT_NE(std::find_if(pages.begin(), pages.end(),
                                [](const Value& p) { return _stricmp(as<TTxtEdit>(p)->cFileName.asString().c_str(),
                                                                     "form1.prg") == 0; }),
                   pages.end());
         return true;
       },
       // Chosen while the open project has a change: the change is saved
       // first, and the project opens with it.
       act([this] { choose("New &Program..."); }),
       [&] {
         if (code()->aSources.asArray()->items.size() != 3) return false;
         openedBefore = env()->oProject;
         answer = std::make_unique<xbtest::DialogAnswerer>(L"Select an option", IDYES);
         choose("&1 " + name);
         return true;
       },
       [&] {
         if (env()->oProject.sameAs(openedBefore) || !env()->oProject.isObject()) return false;
         const std::vector<xbtest::AnsweredDialog> asked = answer->answered();
         answer.reset();
         EXPECT_EQ(asked.size(), 1u);
         if (!asked.empty()) {
           EXPECT_EQ(asked[0].text, fs::path(name).wstring() + L" already exists on disk\r\nDo you want to overwrite it ?");
         }
         EXPECT_TRUE(fs::exists(root_ / "noname1.prg"));
         const auto& programs = project()->aPrograms.asArray()->items;
         EXPECT_NE(std::find_if(programs.begin(), programs.end(),
                                [](const Value& p) { return p.asArray()->items[0].asString() == "noname1.prg"; }),
                   programs.end());
         return true;
       }});
  // Ending saved the reopened project: still the one entry.
  const std::string ini = readFile(root_ / "Ambrel.ini");
  EXPECT_NE(ini.find("1=" + name), std::string::npos) << ini;
  EXPECT_EQ(ini.find("2="), std::string::npos) << ini;
}

}  // namespace
