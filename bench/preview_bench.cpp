// The print preview of a one-page table report, as the table window's Print
// button makes it: a row browse over a table of 30 records of {NAME C20,
// AMOUNT N10.2} in a shown window, its report sent to the preview; from the
// browse's Report to the preview's window shown with its first page painted
// (the report laid out, its page recorded, the window, its bar and the page
// built and drawn), and to Report's return once the window was closed. The
// first round is the first preview of the program. Several rounds; prints
// each and the median.
//
// Needs a printer: run under scripts/cups-env, e.g. (one command)
//   scripts/cups-env build/win64/bench-cups -- scripts/wine-env build/win64 --
//   scripts/wine-run build/win64/bench/preview_bench.exe [rounds [folder]]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "native/loop.h"
#include "runtime/block.h"
#include "bench/winbench.h"
#include "runtime/functions.h"
#include "runtime/object.h"
#include "source/classes/window.h"

using namespace xb;
using winbench::Clock;
using winbench::median;
using winbench::msSince;
using winbench::pump;

namespace {

// The preview's window, once it is shown.
HWND previewWindow() {
  HWND found = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND h, LPARAM p) {
        const Value wnd = windowObject(h);
        if (!IsWindowVisible(h) || !wnd.isObject() || wnd.asObject()->className() != "TPREVIEWWINDOW") return TRUE;
        *reinterpret_cast<HWND*>(p) = h;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

struct Round {
  Clock::time_point start;
  double shown = 0;  // the window shown, its first page painted
  bool closed = false;
};
Round* running = nullptr;

// Looks for the painted preview whenever the thread's loop runs the timer.
void CALLBACK watch(HWND, UINT, UINT_PTR, DWORD) {
  if (!running || running->closed) return;
  HWND h = previewWindow();
  if (!h) return;
  const Value preview = send(windowObject(h), "oPreview");
  if (!preview.isObject()) return;
  HWND page = reinterpret_cast<HWND>(send(send(preview, "oMeta1"), "hWnd").asInt());
  if (!IsWindowVisible(page) || GetUpdateRect(page, nullptr, FALSE) || GetUpdateRect(h, nullptr, FALSE)) return;
  running->shown = msSince(running->start);
  running->closed = true;
  PostMessageA(h, WM_CLOSE, 0, 0);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  std::string dir = argc > 2 ? argv[2] : std::string(temp);
  while (!dir.empty() && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
  const std::string table = dir + "\\preview_bench";

  call("DBCREATE", table, Value::array({Value::array({"NAME", "C", 20, 0}), Value::array({"AMOUNT", "N", 10, 2})}));
  call("DBUSEAREA", true, Value(), table, "BENCH", false);
  for (int i = 1; i <= 30; ++i) {
    call("DBAPPEND");
    call("FIELDPUT", 1, "Name " + std::to_string(i));
    call("FIELDPUT", 2, i * 12.5);
  }
  const Value wnd = send(call("TWINDOW"), "New", 0, 0, 400, 600, "Table", Value(), Value(), Value(), Value(),
                         Value(), false, false, Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(),
                         true);
  ShowWindow(reinterpret_cast<HWND>(send(wnd, "hWnd").asInt()), SW_SHOWNORMAL);
  const Value brw = send(call("TWBROWSE"), "New", 0, 0, 580, 360, Value(), Value(), Value(), wnd, Value(), Value(),
                         Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(),
                         Value(), true);
  pump();
  const UINT_PTR timer = SetTimer(nullptr, 0, 1, &watch);

  std::vector<double> shown, whole;
  for (int r = 0; r < rounds; ++r) {
    Round round;
    round.start = Clock::now();
    running = &round;
    send(brw, "Report", "Bench table", true);
    const double all = msSince(round.start);
    running = nullptr;
    native::loopState().mainWindow = nullptr;
    if (!round.closed) {
      std::printf("round %d: the preview was not seen\n", r + 1);
      return 1;
    }
    std::printf("round %d: preview shown and painted %8.1f ms, closed and returned %8.1f ms\n", r + 1, round.shown,
                all);
    shown.push_back(round.shown);
    whole.push_back(all);
  }
  KillTimer(nullptr, timer);
  DestroyWindow(reinterpret_cast<HWND>(send(wnd, "hWnd").asInt()));
  pump();
  call("DBCLOSEAREA");
  DeleteFileA((table + ".dbf").c_str());
  std::printf("median of %d: preview shown and painted %8.1f ms, closed and returned %8.1f ms\n", rounds,
              median(shown), median(whole));
  return 0;
}
