// Saving a project in the environment's real program (ambrel.exe beside
// this build's benchmarks, driven by real input as tests/support drives it):
// each round starts the program in a fresh folder, places nine controls on
// Form1 from the palette (a label, two buttons, a get, a check box, a list
// box, a combo box and both scroll bars), and chooses Projects / Save; the
// save is timed from the command until form1.ffm is written, every window
// the save made is gone and no window of the program waits to be painted.
// Then a control is dragged and the project saved again, timed the same way
// until the form file holds the move. Prints each round and the medians.
//
//   ambrel_save_bench [rounds [folder]]
//
// With a folder, the form file of the last round is copied there (to
// compare what two builds write).
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/winbench.h"
#include "tests/support/ambrel_app.h"
#include "tests/support/dialogsteps.h"
#include "tests/support/fixtures.h"
#include "tests/support/input.h"
#include "tests/support/layout.h"
#include "tests/support/pump.h"

namespace fs = std::filesystem;
using xbtest::AmbrelApp;
using winbench::Clock;
using winbench::median;
using winbench::msSince;

namespace {

// The program's windows, top-level ones and all their descendants.
std::vector<HWND> windowsOf(DWORD process) {
  struct Walk {
    DWORD process;
    std::vector<HWND> found;
  } walk{process, {}};
  EnumWindows(
      [](HWND top, LPARAM p) -> BOOL {
        auto* w = reinterpret_cast<Walk*>(p);
        DWORD owner = 0;
        GetWindowThreadProcessId(top, &owner);
        if (owner != w->process) return TRUE;
        w->found.push_back(top);
        const std::vector<HWND> children = AmbrelApp::controls(top, {});
        w->found.insert(w->found.end(), children.begin(), children.end());
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&walk));
  return walk.found;
}

// No window the save made is left and nothing waits to be painted.
bool settled(DWORD process, size_t windowsBefore) {
  const std::vector<HWND> windows = windowsOf(process);
  if (windows.size() > windowsBefore) return false;
  for (HWND h : windows)
    if (IsWindowVisible(h) && GetUpdateRect(h, nullptr, FALSE)) return false;
  return true;
}

// Waits (polling every millisecond, the test thread's messages pumped) for
// `done`; false after `timeout` milliseconds.
template <class F>
bool until(F done, double timeout = 30000) {
  const auto t0 = Clock::now();
  while (!done()) {
    if (msSince(t0) > timeout) return false;
    xbtest::pumpFor(std::chrono::milliseconds(0));
    Sleep(1);
  }
  return true;
}

std::string fileText(const fs::path& p) {
  std::error_code e;
  return fs::exists(p, e) ? xbtest::readFile(p) : std::string();
}

// The form's own controls (not the sizing dots, which are plain windows).
size_t controlsOn(HWND form) {
  size_t n = 0;
  for (HWND h : AmbrelApp::controls(form, ""))
    if (GetParent(h) == form && xbtest::windowClass(h) != "TWINDOW") ++n;
  return n;
}

// The command of the main menu's Projects / Save, read from the program's
// menu beforehand: reading it loads a probe into the program, which is no
// part of what a user's click costs.
WPARAM saveCommand(const AmbrelApp& app) {
  bool inProjects = false;
  for (const AmbrelApp::MenuEntry& e : app.menu()) {
    if (e.depth == 0) inProjects = xbtest::sameCaption(e.text, "Projects");
    if (inProjects && e.depth == 1 && xbtest::sameCaption(e.text, "Save")) return MAKEWPARAM(static_cast<WORD>(e.id), 0);
  }
  return 0;
}

struct Round {
  double first = 0, again = 0;
  const char* failure = nullptr;
};

Round failed(Round r, const char* why) {
  r.failure = why;
  return r;
}

Round round(const fs::path& work, const fs::path& keep) {
  Round r;
  AmbrelApp app(work);
  if (!app.started()) return failed(r, "the program did not start");
  // The splash goes with a click.
  for (const xbtest::AppWindow& w : app.windows())
    if (w.visible && w.className == "#32770" && w.title.empty()) AmbrelApp::click(w.hwnd, xbtest::centreOf(w.hwnd));
  xbtest::pumpFor(std::chrono::milliseconds(500));
  const std::vector<HWND> palette = app.barButtons(14);
  const HWND form = app.window("TDESIGNER", "Form1");
  if (palette.size() != 14 || !form) return failed(r, "no palette or no Form1");
  // The palette's kinds: 1 label, 2 button, 3 get, 5 check box, 7 list
  // box, 8 combo box, 9 and 10 the scroll bars.
  const int kinds[] = {1, 2, 2, 3, 5, 7, 8, 9, 10};
  int i = 0;
  for (int kind : kinds) {
    const size_t before = controlsOn(form);
    // A click that a loaded machine lets pass as part of a double click
    // places nothing: the kind is chosen and the form clicked again.
    bool placed = false;
    for (int attempt = 0; attempt < 3 && !placed; ++attempt) {
      AmbrelApp::click(palette[0], {10, 10});
      AmbrelApp::click(palette[static_cast<size_t>(kind)], {10, 10});
      xbtest::pumpFor(std::chrono::milliseconds(GetDoubleClickTime() + 50));
      AmbrelApp::click(form, {12 + (i % 3) * 170, 12 + (i / 3) * 110});
      placed = until([&] { return controlsOn(form) > before; }, 3000);
    }
    ++i;
    if (!placed) return failed(r, "a control was not placed");
  }
  xbtest::pumpFor(std::chrono::milliseconds(GetDoubleClickTime() + 300));
  const DWORD pid = app.processId();
  if (!until([&] { return settled(pid, SIZE_MAX); })) return failed(r, "the program did not settle");
  size_t windows = windowsOf(pid).size();

  const fs::path file = work / "form1.ffm";
  const WPARAM save = saveCommand(app);
  if (!save) return failed(r, "no Save command");
  if (!until([&] { return settled(pid, SIZE_MAX); })) return failed(r, "the program did not settle");
  const HWND main = app.mainWindow();
  auto t0 = Clock::now();
  PostMessageA(main, WM_COMMAND, save, 0);
  if (!until([&] { return fs::exists(file); }) || !until([&] { return settled(pid, windows); }))
    return failed(r, "the first save did not end");
  r.first = msSince(t0);

  // A control dragged by 16 pixels, the project saved again.
  const std::string saved = fileText(file);
  const HWND button = AmbrelApp::control(form, "Button", "Button1");
  if (!button) return failed(r, "no Button1");
  AmbrelApp::click(button, {10, 10});
  xbtest::pumpFor(std::chrono::milliseconds(GetDoubleClickTime() + 200));
  xbtest::input::drag(button, {10, 10}, {26, 26});
  xbtest::pumpFor(std::chrono::milliseconds(300));
  if (!until([&] { return settled(pid, SIZE_MAX); })) return failed(r, "the drag did not settle");
  windows = windowsOf(pid).size();
  t0 = Clock::now();
  PostMessageA(main, WM_COMMAND, save, 0);
  if (!until([&] { return fileText(file) != saved; }) || !until([&] { return settled(pid, windows); }))
    return failed(r, "the second save did not end");
  r.again = msSince(t0);

  if (!keep.empty()) {
    std::error_code e;
    fs::create_directories(keep, e);
    fs::copy_file(file, keep / "form1.ffm", fs::copy_options::overwrite_existing, e);
  }
  return app.quit() ? r : failed(r, "the program did not end");
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const fs::path keep = argc > 2 ? fs::path(argv[2]) : fs::path();
  std::vector<double> firsts, agains;
  for (int n = 1; n <= rounds; ++n) {
    const xbtest::ScratchFolder scratch{xbtest::tempFolder(), "ambrel_save_bench_" + std::to_string(n)};
    const Round r = round(scratch.path(), n == rounds ? keep : fs::path());
    if (r.failure) {
      std::printf("round %d failed: %s\n", n, r.failure);
      return 1;
    }
    firsts.push_back(r.first);
    agains.push_back(r.again);
    std::printf("round %d: first save %8.1f ms, after a drag %8.1f ms\n", n, r.first, r.again);
  }
  std::printf("median of %d: first save %8.1f ms, after a drag %8.1f ms\n", rounds, median(firsts), median(agains));
  return 0;
}
