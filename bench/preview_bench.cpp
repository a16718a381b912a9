// The print preview of a table report as users make it: a FoxPro table of
// 60 fields (text, numbers, dates, logicals, and a memo field last, which
// lies beyond the page) and 1,000 records (or as many as asked for),
// opened in the environment's table window (DBFOPEN), whose Print button
// is pressed from inside the running message loop. The report is wider
// than the page, and the question it asks is answered "Yes" as soon as it
// shows. Timed from the press to the preview shown maximised, every window
// of the program painted (the preview's window, bar, status line and page,
// and the table window it covers, which the report refreshes) and the loop
// idle again; then the preview is closed. The first round is the first
// preview of the program. Several rounds; prints each and the median.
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

#include "bench/winbench.h"
#include "ide/dbfopen.h"
#include "runtime/functions.h"
#include "runtime/object.h"
#include "source/classes/window.h"

using namespace xb;
using winbench::Clock;
using winbench::median;
using winbench::msSince;
using winbench::pump;

namespace {

// The shown window of the thread of a class of the library, or one of
// Windows' own class (a message box) with that title.
HWND shownWindow(const char* libraryClass, const char* title = nullptr) {
  struct Look {
    const char* cls;
    const char* title;
    HWND found;
  } look{libraryClass, title, nullptr};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND h, LPARAM p) {
        auto& l = *reinterpret_cast<Look*>(p);
        if (!IsWindowVisible(h)) return TRUE;
        if (l.title) {
          char text[128] = {};
          GetWindowTextA(h, text, sizeof text);
          if (std::string(text) != l.title) return TRUE;
        } else {
          const Value wnd = windowObject(h);
          if (!wnd.isObject() || wnd.asObject()->className() != l.cls) return TRUE;
        }
        l.found = h;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&look));
  return look.found;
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

// The table window's Print button: the fourth button of its bar.
HWND printButton(HWND table) {
  std::vector<HWND> buttons;
  EnumChildWindows(
      table,
      [](HWND h, LPARAM p) {
        const Value ctl = windowObject(h);
        if (ctl.isObject() && ctl.asObject()->className() == "TBTNBMP")
          reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&buttons));
  return buttons.size() >= 4 ? buttons[3] : nullptr;
}

struct Bench {
  HWND table = nullptr;
  int rounds = 0, done = 0;
  bool inReport = false, answered = false, waitingGone = false;
  Clock::time_point start;
  std::vector<double> ready;
  bool failed = false;
};
Bench* bench = nullptr;

constexpr const char* kTooWide = "Report wider than the page";

// Runs on the thread's timer, which a loop dispatches only once no input,
// posted message or paint is pending: each tick is a moment of idleness.
// While the report runs, its own loops dispatch it too: then it only
// answers the report's question.
void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
  Bench& b = *bench;
  if (b.inReport) {
    if (b.answered) return;
    if (HWND box = shownWindow(nullptr, kTooWide)) {
      b.answered = true;
      PostMessageA(box, WM_COMMAND, IDYES, 0);
    }
    return;
  }
  if (!b.table) {
    b.table = shownWindow("TWNDAREA");
    if (!b.table) return;
  }
  if (b.waitingGone) {
    if (shownWindow("TPREVIEWWINDOW") || anyUnpainted()) return;
    b.waitingGone = false;
  }
  if (b.done > 0 && b.ready.size() < static_cast<size_t>(b.done)) {
    // A round runs: done when the preview is maximised and all is painted.
    HWND h = shownWindow("TPREVIEWWINDOW");
    if (!h || !IsZoomed(h) || anyUnpainted()) {
      if (msSince(b.start) > 120000) {
        std::printf("round %d: the preview was not seen\n", b.done);
        b.failed = true;
        PostMessageA(b.table, WM_CLOSE, 0, 0);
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
    PostMessageA(b.table, WM_CLOSE, 0, 0);
    return;
  }
  HWND print = printButton(b.table);
  if (!print) {
    std::printf("the table window has no Print button\n");
    b.failed = true;
    PostMessageA(b.table, WM_CLOSE, 0, 0);
    return;
  }
  ++b.done;
  b.inReport = true;
  b.answered = false;
  b.start = Clock::now();
  // A press and release at the button's middle: the report runs, and the
  // preview is made, before the release returns.
  RECT r{};
  GetClientRect(print, &r);
  const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
  SendMessageA(print, WM_MOUSEMOVE, 0, at);
  SendMessageA(print, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageA(print, WM_LBUTTONUP, 0, at);
  b.inReport = false;
  if (!b.answered) {
    std::printf("round %d: the report did not ask about its width\n", b.done);
    b.failed = true;
  }
}

// The table: 59 fields of the usual kinds, then the memo.
void makeTable(const std::string& path, int records) {
  std::vector<Value> fields;
  for (int i = 1; i <= 59; ++i) {
    const std::string name = "F" + std::to_string(i);
    switch (i % 5) {
      case 0: fields.push_back(Value::array({name, "C", 20, 0})); break;
      case 1: fields.push_back(Value::array({name, "N", 10, 2})); break;
      case 2: fields.push_back(Value::array({name, "D", 8, 0})); break;
      case 3: fields.push_back(Value::array({name, "L", 1, 0})); break;
      default: fields.push_back(Value::array({name, "C", 8, 0})); break;
    }
  }
  fields.push_back(Value::array({"NOTES", "M", 4, 0}));
  call("DBCREATE", path, Value::array(fields), "DBFFPT");
  call("DBUSEAREA", true, "DBFFPT", path, "MADE", false);
  const std::string note(600, 'n');
  for (int r = 1; r <= records; ++r) {
    call("DBAPPEND");
    for (int i = 1; i <= 59; ++i) {
      switch (i % 5) {
        case 0: call("FIELDPUT", i, "Text " + std::to_string(r) + " of " + std::to_string(i)); break;
        case 1: call("FIELDPUT", i, r * 1.25 + i); break;
        case 2: call("FIELDPUT", i, call("STOD", "2024" + std::string(r % 9 < 1 ? "01" : "0" + std::to_string(r % 9)) + "15")); break;
        case 3: call("FIELDPUT", i, (r + i) % 2 == 0); break;
        default: call("FIELDPUT", i, "C" + std::to_string(r % 1000)); break;
      }
    }
    call("FIELDPUT", 60, "Record " + std::to_string(r) + ": " + note);
  }
  call("DBCLOSEAREA");
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  std::string dir = argc > 2 ? argv[2] : std::string(temp);
  const int records = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1000;
  while (!dir.empty() && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
  const std::string table = dir + "\\preview_bench";
  makeTable(table + ".dbf", records);

  Bench b;
  bench = &b;
  b.rounds = rounds;
  // The table window is the program's first window: activated, it runs the
  // loop until it closes.
  const UINT_PTR timer = SetTimer(nullptr, 0, 1, &tick);
  fn::DBFOPEN(table + ".dbf", Value(), Value());
  KillTimer(nullptr, timer);
  pump();
  call("DBCLOSEALL");
  DeleteFileA((table + ".dbf").c_str());
  DeleteFileA((table + ".fpt").c_str());
  if (b.failed || static_cast<int>(b.ready.size()) != rounds) return 1;
  std::printf("%d records of 60 fields, median of %d: preview shown maximised, painted and idle %8.1f ms\n", records,
              rounds, median(b.ready));
  return 0;
}
