// Every dialog and window the environment and the library's stock dialogs
// show, opened on screen and looked at as a user reads them: no two
// visible controls overlap (a group box or frame around others aside),
// none sticks out of its window, and each control's text fits in it.
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ide/ambrelide.h"
#include "ide/dbfopen.h"
#include "ide/designer.h"
#include "ide/wndcode.h"
#include "ide/wndprj.h"
#include "runtime/memvar.h"
#include "tests/support/pump.h"
#include "runtime/callstack.h"
#include "runtime/error.h"
#include "runtime/functions.h"
#include "runtime/object.h"
#include "source/classes/bar.h"
#include "source/classes/meter.h"
#include "source/classes/tabs.h"
#include "source/classes/txtedit.h"
#include "source/classes/wbrowse.h"
#include "source/function/stockdialogs.h"
#include "tests/support/gui.h"
#include "tests/support/layout.h"
#include "tests/support/steps.h"

using namespace xb;
namespace fs = std::filesystem;

namespace {

HWND windowOf(const Value& v) { return reinterpret_cast<HWND>(static_cast<intptr_t>(v.asInt())); }

void expectLaidOut(HWND window, const std::string& what) {
  ASSERT_NE(window, nullptr) << what;
  for (const std::string& fault : xbtest::layoutFaults(window)) ADD_FAILURE() << what << ": " << fault;
}

// The visible dialog of this process with that title.
HWND dialogTitled(const char* title) {
  HWND h = FindWindowA("#32770", title);
  DWORD process = 0;
  if (h) GetWindowThreadProcessId(h, &process);
  return h && IsWindowVisible(h) && process == GetCurrentProcessId() ? h : nullptr;
}

// Opens a modal dialog by `open`, checks it once it shows and closes it;
// no object of it outlives it.
void checkModal(const char* title, const std::function<void()>& open) {
  SCOPED_TRACE(title);
  const int64_t before = HBObject::liveCount();
  HWND dlg = nullptr;
  bool closed = false;
  xbtest::driveSteps({[&] { return (dlg = dialogTitled(title)) != nullptr; },
                      [&] {
                        expectLaidOut(dlg, title);
                        PostMessageA(dlg, WM_CLOSE, 0, 0);
                        return closed = true;
                      }},
                     open, 300, [&] {
                       if (HWND h = dialogTitled(title)) PostMessageA(h, WM_CLOSE, 0, 0);
                     });
  EXPECT_TRUE(closed);
  xbtest::pumpFor(std::chrono::milliseconds(20));
  EXPECT_EQ(HBObject::liveCount(), before);
}

// The quit message an ended program posts, which would end the next loop.
void dropQuitMessages() {
  MSG m;
  while (PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

INT_PTR CALLBACK templateProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

class DialogLayout : public ::testing::Test {
protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("layout " + std::to_string(GetTickCount64()));
    fs::create_directories(root_);
    previous_ = fs::current_path();
    fs::current_path(root_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  fs::path root_, previous_;
};

TEST_F(DialogLayout, EveryDialogAndWindowKeepsItsControlsApartAndTheirTextsFit) {
  // The dialogs of the environment's and the library's templates, each as
  // its template lays it out (the classes of the library it names
  // registered as the library registers them).
  make<TMeter>()->Register(Value());
  make<TWBrowse>()->Register(Value());
  std::vector<std::string> names;
  EnumResourceNamesA(
      GetModuleHandleA(nullptr), reinterpret_cast<LPCSTR>(RT_DIALOG),
      [](HMODULE, LPCSTR, LPSTR name, LONG_PTR found) -> BOOL {
        if (!IS_INTRESOURCE(name)) reinterpret_cast<std::vector<std::string>*>(found)->push_back(name);
        return TRUE;
      },
      reinterpret_cast<LONG_PTR>(&names));
  EXPECT_GT(names.size(), 20u);
  // The pages of property sheets and folders are child dialogs: they go
  // into a window of their own.
  HWND host = CreateWindowExA(0, "#32770", "host", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr, nullptr,
                              nullptr);
  for (const std::string& name : names) {
    HWND dlg = CreateDialogParamA(GetModuleHandleA(nullptr), name.c_str(), host, templateProc, 0);
    EXPECT_NE(dlg, nullptr) << "the dialog " << name << " could not be made";
    if (!dlg) continue;
    ShowWindow(dlg, SW_SHOWNA);
    expectLaidOut(dlg, "the dialog " + name);
    DestroyWindow(dlg);
  }
  DestroyWindow(host);

  // The library's dialogs made in code.
  checkModal("Attention", [] { fn::ALERT("Save the changes before the window closes?", Value::array({"&Yes", "&No",
                                                                                                      "&Cancel"})); });
  {
    Value oldBlock = errorBlock();
    call("ERRORSYS");
    for (const auto& [retry, byDefault] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
      dropQuitMessages();
      checkModal("Torvane for Harbour", [retry = retry, byDefault = byDefault] {
        CallFrame frame("RAISER", 42);
        ErrorInfo e;
        e.genCode = EG_ARG;
        e.subCode = 1004;
        e.description = "No exported method";
        e.operation = "SAVE";
        e.canRetry = retry;
        e.canDefault = byDefault;
        try {
          errorLaunch(e);
        } catch (const QuitRequest&) {
          // Closed from its frame, the error window ends the program.
        }
      });
    }
    dropQuitMessages();
    setErrorBlock(oldBlock);
  }

  // The code window's Find prompt and the editor's Go To dialog.
  const Value code = create<TWndCode>();
  auto* window = as<TWndCode>(code);
  ASSERT_NE(window, nullptr);
  const Value page = window->AddPage("layout.prg", "line one\r\nline two\r\n");
  checkModal("Find", [&] {
    auto* bar = as<TBar>(window->oBar);
    HWND find = windowOf(as<TWindow>(bar->aControls.asArray()->items.at(5))->hWnd);
    SendMessageA(find, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(find, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  });
  checkModal("Go To", [&] { as<TTxtEdit>(page)->DlgGoLine(); });
  window->Close();

  // The environment's windows as it starts: the main window with its bars
  // and palette, the inspector, the code window, the project window and
  // the first form, and the dialog of a build.
  TDesigner::nForms = 0;
  const Value ide = create<TAmbrelIDE>();
  auto* env = as<TAmbrelIDE>(ide);
  ASSERT_NE(env, nullptr);
  auto* project = as<TWndPrj>(env->oProject);
  ASSERT_NE(project, nullptr);
  project->Show();
  as<TWndCode>(env->oWndCode)->Show();
  xbtest::pumpFor(std::chrono::milliseconds(100));
  for (const Value& w : {env->oWndMain, env->oInspector, env->oWndCode, env->oProject, env->oActiveForm})
    if (auto* shown = as<TWindow>(w)) expectLaidOut(windowOf(shown->hWnd), shown->className());
  project->Build(Value());
  expectLaidOut(dialogTitled("Building"), "Building");
  // The dialogs the designer and the inspector open: a form under test,
  // the tab strip's prompts and a memo's text.
  const Value form = env->oActiveForm;
  checkModal("Testing", [&] { call("DLGTEST", form, "Testing"); });
  const Value strip = create<TTabs>(2, 3, Value::array({"&One", "&Two"}), Value(), form);
  ASSERT_NE(as<TTabs>(strip), nullptr);
  checkModal("Edit prompts", [&] { as<TTabs>(strip)->EditPrompts(); });
  checkModal("Notes", [] { call("MEMOEDIT", Value("A memo's text"), "Notes"); });

  // A table's browse window (the first window runs the program's loop).
  ASSERT_TRUE(call("DBCREATE", "people.dbf",
                   Value::array({Value::array({"NAME", "C", 10, 0}), Value::array({"BORN", "D", 8, 0})}))
                  .asLogical());
  bool browsed = false;
  xbtest::driveSteps({[&] {
                       HWND table = FindWindowA(nullptr, "DataBase: PEOPLE");
                       if (!table) return false;
                       expectLaidOut(table, "DataBase: PEOPLE");
                       PostMessageA(table, WM_CLOSE, 0, 0);
                       return browsed = true;
                     }},
                     [] { fn::DBFOPEN("people.dbf", Value(), Value()); }, 300, [] {
                       if (HWND h = FindWindowA(nullptr, "DataBase: PEOPLE")) PostMessageA(h, WM_CLOSE, 0, 0);
                     });
  EXPECT_TRUE(browsed);
  call("DBCLOSEALL");
  env->Close();
  if (auto* main = as<TWindow>(env->oWndMain); main && IsWindow(windowOf(main->hWnd))) {
    main->bValid = Value();
    DestroyWindow(windowOf(main->hWnd));
  }
  memvarPublic("oIDE") = Value();
}

}  // namespace
