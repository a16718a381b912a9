// The row browse over an indexed table of {ID N8, NAME C20} at two sizes
// (10,000 and 1,000,000 records unless given): opening a browse on the
// table and painting its first page, and 1,000 Page Downs (each draws the
// new page; a table shorter than that starts again from the top), with
// the time of each and the cost of one Page Down, which must not grow
// with the table.
//
//   wbrowse_bench [small [large [folder]]]
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/winbench.h"
#include "runtime/functions.h"
#include "runtime/object.h"
#include "runtime/os.h"
#include "runtime/value.h"

using namespace xb;
using winbench::pump;

namespace {

double since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

struct Figures {
  double build, open, pages;
  int64_t recno, restarts;
};

Figures measure(int records, const std::string& dir) {
  const std::string table = dir + "\\wbrowse_bench.dbf", index = dir + "\\wbrowse_bench.ntx";
  Figures f{};
  auto t0 = std::chrono::steady_clock::now();
  call("DBCREATE", table, Value::array({Value::array({"ID", "N", 8, 0}), Value::array({"NAME", "C", 20, 0})}));
  call("DBUSEAREA", true, "DBFNTX", table, "BENCH", false, false);
  // IDs in a shuffled order, so that the index order is not the file's.
  for (int i = 0; i < records; ++i) {
    call("DBAPPEND");
    call("FIELDPUT", 1, static_cast<int64_t>((static_cast<int64_t>(i) * 7919) % records));
    call("FIELDPUT", 2, "Name " + std::to_string(i));
  }
  call("DBCREATEINDEX", index, "ID");
  call("DBCLOSEAREA");
  f.build = since(t0);

  call("DBUSEAREA", true, "DBFNTX", table, "BENCH", false, false);
  call("DBSETINDEX", index);
  const Value wnd = send(call("TWINDOW"), "New", 0, 0, 600, 800, "Browse bench", Value(), Value(), Value(), Value(),
                         Value(), false, false, Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(),
                         true);
  HWND h = reinterpret_cast<HWND>(send(wnd, "hWnd").asInt());
  ShowWindow(h, SW_SHOWNORMAL);
  pump();

  t0 = std::chrono::steady_clock::now();
  const Value brw = send(call("TWBROWSE"), "New", 0, 0, 780, 560, Value(), Value(), Value(), wnd, Value(), Value(),
                         Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(),
                         Value(), true);
  HWND b = reinterpret_cast<HWND>(send(brw, "hWnd").asInt());
  UpdateWindow(b);
  pump();
  f.open = since(t0);

  t0 = std::chrono::steady_clock::now();
  // A table shorter than 1,000 pages starts again from the top.
  for (int i = 0; i < 1000; ++i) {
    if (send(brw, "lHitBottom").asLogical()) {
      send(brw, "GoTop");
      ++f.restarts;
    }
    send(brw, "PageDown");
  }
  pump();
  f.pages = since(t0);
  f.recno = call("RECNO").asInt();

  DestroyWindow(h);
  pump();
  call("DBCLOSEAREA");
  os::remove(table);
  os::remove(index);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const int small = argc > 1 ? std::atoi(argv[1]) : 10000;
  const int large = argc > 2 ? std::atoi(argv[2]) : 1000000;
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  std::string dir = argc > 3 ? argv[3] : std::string(temp);
  while (!dir.empty() && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
  const Figures a = measure(small, dir), b = measure(large, dir);

  std::printf("%-36s %12d %12d %8s\n", "records", small, large, "growth");
  auto row = [](const char* what, double x, double y) {
    std::printf("%-36s %11.4fs %11.4fs %8.2f\n", what, x, y, x > 0 ? y / x : 0.0);
  };
  row("table and index built (setup)", a.build, b.build);
  row("browse opened, first page painted", a.open, b.open);
  row("1,000 Page Downs", a.pages, b.pages);
  std::printf("%-36s %10.3fms %10.3fms %8.2f\n", "one Page Down", a.pages, b.pages, a.pages > 0 ? b.pages / a.pages : 0.0);
  std::printf("record after the Page Downs: %lld / %lld; restarts from the top: %lld / %lld\n",
              static_cast<long long>(a.recno), static_cast<long long>(b.recno), static_cast<long long>(a.restarts),
              static_cast<long long>(b.restarts));
  return 0;
}
