// The print preview of a table report, as the table window's Print button
// makes it in the running program: a row browse over a table of 30 records
// (or as many as asked for) of {NAME C20, AMOUNT N10.2} in a shown window, the message loop
// running, and the browse's report sent to the preview from inside the loop
// (as a button's click runs it). Timed from the report's start to the
// preview shown maximised, every window of the program painted (the
// preview's window, bar, status line and page, and the browse it covers,
// which the report refreshes) and the loop idle again; then the preview is
// closed. The first round is the first preview of the program. Several
// rounds; prints each and the median.
//
// Needs a printer: run under scripts/cups-env, e.g. (one command)
//   scripts/cups-env build/win64/bench-cups -- scripts/wine-env build/win64 --
//   scripts/wine-run build/win64/bench/preview_bench.exe [rounds [folder [records]]]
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

// Whether a shown window of the thread, or one of its controls, still has
// something to paint.
bool anyUnpainted() {
  bool found = false;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND h, LPARAM p) {
        auto& unpainted = *reinterpret_cast<bool*>(p);
        if (!IsWindowVisible(h)) return TRUE;
        unpainted = GetUpdateRect(h, nullptr, FALSE) != FALSE;
        if (!unpainted)
          EnumChildWindows(
              h,
              [](HWND c, LPARAM q) {
                if (!IsWindowVisible(c) || !GetUpdateRect(c, nullptr, FALSE)) return TRUE;
                *reinterpret_cast<bool*>(q) = true;
                return FALSE;
              },
              p);
        return unpainted ? FALSE : TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

struct Bench {
  Value brw;
  HWND table = nullptr;
  int rounds = 0, done = 0;
  bool inReport = false, waitingGone = false;
  Clock::time_point start;
  std::vector<double> ready;
  bool failed = false;
};
Bench* bench = nullptr;

// Runs on the thread's timer, which the loop dispatches only once no input,
// posted message or paint is pending: each tick is a moment of idleness.
void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
  Bench& b = *bench;
  if (b.inReport) return;
  if (b.waitingGone) {
    if (previewWindow() || anyUnpainted()) return;
    b.waitingGone = false;
  }
  if (b.done > 0 && b.ready.size() < static_cast<size_t>(b.done)) {
    // A round runs: done when the preview is maximised and all is painted.
    HWND h = previewWindow();
    if (!h || !IsZoomed(h) || anyUnpainted()) {
      if (msSince(b.start) > 30000) {
        std::printf("round %d: the preview was not seen\n", b.done);
        b.failed = true;
        PostQuitMessage(1);
      }
      return;
    }
    b.ready.push_back(msSince(b.start));
    std::printf("round %d: preview shown maximised, painted and idle %8.1f ms\n", b.done, b.ready.back());
    std::fflush(stdout);
    PostMessageA(h, WM_CLOSE, 0, 0);
    b.waitingGone = true;
    return;
  }
  if (b.done == b.rounds) {
    PostQuitMessage(0);
    return;
  }
  ++b.done;
  b.inReport = true;
  b.start = Clock::now();
  send(b.brw, "Report", "Bench table", true);
  b.inReport = false;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  std::string dir = argc > 2 ? argv[2] : std::string(temp);
  const int records = argc > 3 ? std::max(1, std::atoi(argv[3])) : 30;
  while (!dir.empty() && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
  const std::string table = dir + "\\preview_bench";

  call("DBCREATE", table, Value::array({Value::array({"NAME", "C", 20, 0}), Value::array({"AMOUNT", "N", 10, 2})}));
  call("DBUSEAREA", true, Value(), table, "BENCH", false);
  for (int i = 1; i <= records; ++i) {
    call("DBAPPEND");
    call("FIELDPUT", 1, "Name " + std::to_string(i));
    call("FIELDPUT", 2, i * 12.5);
  }
  const Value wnd = send(call("TWINDOW"), "New", 0, 0, 400, 600, "Table", Value(), Value(), Value(), Value(),
                         Value(), false, false, Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(),
                         true);
  Bench b;
  bench = &b;
  b.rounds = rounds;
  b.table = reinterpret_cast<HWND>(send(wnd, "hWnd").asInt());
  ShowWindow(b.table, SW_SHOWNORMAL);
  b.brw = send(call("TWBROWSE"), "New", 0, 0, 580, 360, Value(), Value(), Value(), wnd, Value(), Value(), Value(),
               Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(), true);
  pump();
  // The program's loop runs (the preview leaves it running and returns).
  const UINT_PTR timer = SetTimer(nullptr, 0, 1, &tick);
  native::winRun(b.table);
  KillTimer(nullptr, timer);
  DestroyWindow(b.table);
  pump();
  call("DBCLOSEAREA");
  DeleteFileA((table + ".dbf").c_str());
  if (b.failed) return 1;
  std::printf("%d records, median of %d: preview shown maximised, painted and idle %8.1f ms\n", records, rounds, median(b.ready));
  return 0;
}
