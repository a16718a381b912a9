// The extended browse scrolling a work area row by row and page by page, on
// tables of 10,000, 100,000 and 1,000,000 records: each step moves the
// current record, scrolls the data band and paints the new row (a page
// repaints the browse); neither reaches the table's end. Prints the time
// per step at each size and the growth from the smallest table to the
// largest, which stays near 1 when a step's cost does not depend on the
// table's size.
//
//   xbrowse_bench [folder]
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "runtime/block.h"
#include "runtime/fn_db.h"
#include "runtime/functions.h"
#include "source/classes/xbrowse.h"

using namespace xb;

namespace {

double since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

struct Figures {
  double row, page;  // microseconds per step
};

constexpr int kRowSteps = 3000, kPageSteps = 300;

Figures measure(int records, const std::string& dir, const Value& wnd) {
  const std::string table = dir + "\\xbrowse_bench" + std::to_string(records);
  call("DBCREATE", table, Value::array({Value::array({"ID", "N", 8, 0}), Value::array({"NAME", "C", 20, 0})}));
  call("DBUSEAREA", true, Value(), table, "BENCH", false);
  for (int i = 1; i <= records; ++i) {
    call("DBAPPEND");
    fn::FIELDPUT(1, i);
    fn::FIELDPUT(2, "Name " + std::to_string(i));
  }
  call("DBGOTOP");
  Value b = create<TXBrowse>(wnd);
  auto* x = as<TXBrowse>(b);
  x->nTop = 0;
  x->nLeft = 0;
  x->nBottom = 399;
  x->nRight = 399;
  x->SetRDD(Value(), Value(), Value());
  x->CreateFromCode();
  HWND h = reinterpret_cast<HWND>(static_cast<intptr_t>(x->hWnd.asInt()));
  UpdateWindow(h);
  // Start in the middle of the table, then step on.
  call("DBGOTO", records / 2);
  x->Refresh(Value());
  UpdateWindow(h);
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kRowSteps; ++i) x->GoDown(Value());
  const double row = since(t0) * 1e6 / kRowSteps;
  // The pages from a quarter of the table on, so that the smallest one's
  // end is not reached either (a step at the end only moves the cursor).
  call("DBGOTO", records / 4);
  x->Refresh(Value());
  UpdateWindow(h);
  t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kPageSteps; ++i) {
    x->PageDown(Value());
    UpdateWindow(h);
  }
  const double page = since(t0) * 1e6 / kPageSteps;
  x->End();
  call("DBCLOSEAREA");
  DeleteFileA((table + ".dbf").c_str());
  return {row, page};
}

}  // namespace

int main(int argc, char** argv) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const std::string dir = argc > 1 ? argv[1] : std::string(temp);
  Value wnd = call("TWINDOW");
  wnd = send(wnd, "New", 0, 0, 420, 420, "Bench", Value(), Value(), Value(), Value(), Value(), false, false, Value(),
             Value(), Value(), Value(), Value(), Value(), Value(), Value(), true);
  ShowWindow(reinterpret_cast<HWND>(static_cast<intptr_t>(send(wnd, "hWnd").asInt())), SW_SHOW);
  const int sizes[] = {10'000, 100'000, 1'000'000};
  Figures figures[3];
  for (int i = 0; i < 3; ++i) {
    figures[i] = measure(sizes[i], dir, wnd);
    std::printf("%9d records: %8.1f us per row step, %9.1f us per page step\n", sizes[i], figures[i].row,
                figures[i].page);
  }
  std::printf("growth 10,000 -> 1,000,000: rows x%.2f, pages x%.2f\n", figures[2].row / figures[0].row,
              figures[2].page / figures[0].page);
  return 0;
}
