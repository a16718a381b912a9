// Saving a project in the environment: a new project with one form on which
// the palette placed nine controls (a label, a button, a get, a memo, a
// check box, a list box, a combo box, a scroll bar and a group), saved as the
// Save command saves it (the form's object stream, its source page, the
// main program and the project file), until the messages the save left are
// done and the program is idle again. Times the first save, then rounds of
// a control moved and the project saved again; prints each and the median.
//
//   project_save_bench [rounds [folder]]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/winbench.h"
#include "ide/ambrelide.h"
#include "ide/designer.h"
#include "ide/inspector.h"
#include "ide/toolbar.h"
#include "ide/wndcode.h"
#include "ide/wndprj.h"
#include "runtime/functions.h"
#include "runtime/memvar.h"
#include "runtime/object.h"
#include "source/classes/control.h"

using namespace xb;
using winbench::Clock;
using winbench::msSince;
using winbench::pump;

namespace {

HWND handleOf(const Value& hWnd) { return reinterpret_cast<HWND>(static_cast<intptr_t>(hWnd.asInt())); }

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const std::filesystem::path dir =
      std::filesystem::path(argc > 2 ? argv[2] : temp) / ("project_save_bench_" + std::to_string(GetCurrentProcessId()));
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);

  const Value env(make<TAmbrelIDE>().get());
  memvarPublic("oIDE") = env;
  auto* ide = as<TAmbrelIDE>(env);
  ide->oInspector = create<TInspector>();
  ide->oWndCode = create<TWndCode>();
  ide->oProject = create<TWndPrj>();
  auto* project = as<TWndPrj>(ide->oProject);
  ShowWindow(handleOf(project->hWnd), SW_SHOWNORMAL);
  const Value form = project->NewForm();
  auto* designer = as<TDesigner>(form);
  designer->Move(0, 300, 544, 360, true);
  designer->Show();
  ide->oActiveForm = form;
  const Value palette = create<TToolBar>();
  auto* tools = as<TToolBar>(palette);
  pump();

  using Add = Value (TToolBar::*)(const Value&, const Value&);
  const Add kinds[] = {&TToolBar::AddLabel,   &TToolBar::AddButton, &TToolBar::AddGet,
                       &TToolBar::AddMGet,    &TToolBar::AddCheck,  &TToolBar::AddListBox,
                       &TToolBar::AddCombo,   &TToolBar::AddHScroll, &TToolBar::AddGroup};
  int row = 8;
  for (Add kind : kinds) {
    (tools->*kind)(row, 16);
    row += 32;
  }
  pump();
  const size_t controls = designer->aControls.asArray()->items.size();

  auto t0 = Clock::now();
  ide->Save();
  pump();
  const double first = msSince(t0);
  std::printf("%zu controls; first save %8.1f ms\n", controls, first);

  std::vector<double> saves;
  auto* moved = as<TControl>(designer->aControls.asArray()->items.front());
  for (int r = 0; r < rounds; ++r) {
    moved->Move(8 + (r % 2 ? 0 : 8), 16, Value(), Value(), true);
    pump();
    t0 = Clock::now();
    ide->Save();
    // What the save left queued (the ends of the controls it compared the
    // form's with) runs before the program is idle again.
    pump();
    saves.push_back(msSince(t0));
    std::printf("round %d: a control moved, the project saved %8.1f ms\n", r + 1, saves.back());
  }
  std::sort(saves.begin(), saves.end());
  std::printf("median of %d: the project saved %8.1f ms (first save %.1f ms)\n", rounds, saves[saves.size() / 2],
              first);

  tools->bValid = Value();
  tools->End();
  project->CloseProject();
  if (auto* code = as<TWndCode>(ide->oWndCode)) code->Close();
  if (auto* inspector = as<TInspector>(ide->oInspector)) inspector->Close();
  pump();
  memvarRelease("oIDE");
  std::filesystem::current_path(temp);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return 0;
}
