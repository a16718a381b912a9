// Building an index of a large table in the index builder, as the table
// window's index list opens it: a table of 60,000 records (WORD C(20),
// words out of their order) open in a work area, the builder's dialog
// running, its Index and Expression boxes typed into (WORD), Build
// pressed; timed from the press until "Index successfully created" shows
// (the meter moving, the messages handled, the file written). Beside it
// the runtime's own INDEX ON of the same table and key (ORDCREATE without
// a progress block). Several rounds of each; prints each, the medians and
// their ratio.
//
// Runs under Wine as a Windows program, e.g.
//   scripts/wine-env build/win64 -- scripts/wine-run build/win64/bench/idxbuild_bench.exe [rounds [records]]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/winbench.h"
#include "ide/idxbuild.h"
#include "runtime/fn_db.h"
#include "runtime/functions.h"

using namespace xb;
using winbench::Clock;
using winbench::median;
using winbench::msSince;

namespace {

// A dBase III table of WORD C(20): record n holds a word made from a
// scrambled n, so the keys come out of the records' order.
void writeTable(const std::filesystem::path& file, int records) {
  std::string t(32, '\0');
  t[0] = 0x03;
  t[1] = 126, t[2] = 1, t[3] = 1;
  const auto put = [&](size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) t[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  put(4, static_cast<uint32_t>(records), 4);
  put(8, 32 + 32 + 1, 2);
  put(10, 21, 2);
  std::string d(32, '\0');
  d.replace(0, 4, "WORD");
  d[11] = 'C';
  d[16] = 20;
  t += d;
  t += '\x0D';
  t.reserve(t.size() + static_cast<size_t>(records) * 21 + 1);
  for (int n = 1; n <= records; ++n) {
    uint32_t x = static_cast<uint32_t>(n) * 2654435761u;
    std::string word;
    for (int i = 0; i < 8; ++i, x /= 26) word += static_cast<char>('a' + x % 26);
    word.resize(20, ' ');
    t += ' ' + word;
  }
  t += '\x1A';
  std::ofstream(file, std::ios::binary) << t;
}

HWND visibleDialog(const char* title) {
  HWND h = FindWindowA("#32770", title);
  return h && IsWindowVisible(h) ? h : nullptr;
}

void typeInto(HWND dialog, int id, const char* text) {
  const HWND field = GetDlgItem(dialog, id);
  SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(field), TRUE);
  for (const char* c = text; *c; ++c) SendMessageA(field, WM_CHAR, static_cast<WPARAM>(*c), 1);
}

// One build in the builder's dialog, driven from a thread timer while the
// dialog runs: the time from Build pressed to the builder's word that the
// index was created.
struct Run {
  int step = 0;
  Clock::time_point pressed;
  double ms = -1;
};
Run* current = nullptr;

void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
  Run& r = *current;
  switch (r.step) {
    case 0:
      if (HWND builder = visibleDialog("Torvane - Index Builder")) {
        typeInto(builder, 110, "words");
        typeInto(builder, 130, "WORD");
        r.pressed = Clock::now();
        r.step = 1;
        PostMessageA(builder, WM_COMMAND, MAKEWPARAM(180, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(builder, 180)));
      }
      break;
    case 1:
      if (HWND said = visibleDialog("Information")) {
        r.ms = msSince(r.pressed);
        r.step = 2;
        PostMessageA(said, WM_COMMAND, IDOK, 0);
      }
      break;
    case 2:
      if (!visibleDialog("Information"))
        if (HWND builder = visibleDialog("Torvane - Index Builder")) {
          r.step = 3;
          PostMessageA(builder, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(builder, IDCANCEL)));
        }
      break;
    default:
      break;
  }
}

double builderRound() {
  Run r;
  current = &r;
  const UINT_PTR timer = SetTimer(nullptr, 0, 10, &tick);
  fn::IDXBUILDER();
  KillTimer(nullptr, timer);
  current = nullptr;
  return r.ms;
}

double indexOnRound() {
  const auto t0 = Clock::now();
  fn::ORDCREATE("plain", Value(), "WORD", Value(), false);
  return msSince(t0);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const int records = argc > 2 ? std::max(1, std::atoi(argv[2])) : 60000;
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const std::filesystem::path dir = std::filesystem::path(temp) / ("idxbuild_bench_" + std::to_string(GetCurrentProcessId()));
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  writeTable(dir / "words.dbf", records);
  fn::DBUSEAREA(true, "DBFNTX", "words.dbf", "WORDS", true, false);

  std::vector<double> builder, indexOn;
  for (int r = 0; r < rounds; ++r) {
    indexOn.push_back(indexOnRound());
    call("ORDLISTCLEAR");
    builder.push_back(builderRound());
    call("ORDLISTCLEAR");
    std::printf("round %d: INDEX ON %8.1f ms, the index builder %8.1f ms\n", r + 1, indexOn.back(), builder.back());
  }
  const double b = median(builder), i = median(indexOn);
  std::printf("%d records, median of %d: INDEX ON %.1f ms, the index builder %.1f ms (%.2f times)\n", records, rounds, i,
              b, i > 0 ? b / i : 0.0);

  call("DBCLOSEALL");
  std::filesystem::current_path(temp);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return 0;
}
