// The database runtime on tables of {NAME C20, AGE N3, BORN D}, at 100,000
// and at 1,000,000 records (and, when asked, at a third size such as
// 4,000,000, whose index is larger than 64 MB): appending, INDEX ON
// UPPER(NAME) (the key compiled by the macro compiler), 100,000 random
// seeks into the index just opened and 100,000 more, and a pass through
// the index order, each through the database
// functions as a program calls them. Prints each time at every size, the
// growth from the first size to the second (the large time over the small
// one), the most page bytes the open index held and (on Linux) how far
// INDEX ON raised the process's resident memory.
//
//   dbf_bench [small [large [folder [index cache bound in MB [huge]]]]]
//   (a bound of 0 keeps the default)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "runtime/functions.h"
#include "runtime/os.h"
#include "runtime/value.h"
#include "runtime/workarea.h"

using namespace xb;

namespace {

NativeFn fn(const char* name) { return FunctionTable::instance().find(name)->fn; }

template <class... A>
Value run(NativeFn f, A&&... a) {
  ArgPack<sizeof...(A)> pack(std::forward<A>(a)...);
  Args args = pack.args();
  return f(args);
}

double since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

#ifdef __linux__
// A field of /proc/self/status in MB ("VmRSS", "VmHWM").
double statusMB(const std::string& field) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.compare(0, field.size() + 1, field + ":") == 0) return std::atof(line.c_str() + field.size() + 1) / 1024.0;
  return 0;
}
#endif

struct Figures {
  double append, index, seek, seekMore, skip;
  double peakMB, buildMB = -1;
  int found;
  long visited;
};

Figures measure(int records, const std::string& dir) {
  const int seeks = 100000;
  std::string table = dir + "/dbf_bench.dbf", index = dir + "/dbf_bench.ntx";

  std::mt19937 rng(12345);
  std::vector<std::string> names(static_cast<std::size_t>(records));
  for (auto& n : names) {
    n.resize(8 + rng() % 13);
    for (char& c : n) c = static_cast<char>((rng() % 2 ? 'a' : 'A') + rng() % 26);
  }

  call("DBCREATE", table,
       Value::array({Value::array({"NAME", "C", 20, 0}), Value::array({"AGE", "N", 3, 0}),
                     Value::array({"BORN", "D", 8, 0})}));
  call("DBUSEAREA", true, "DBFNTX", table, "BENCH", false, false);

  NativeFn append = fn("DBAPPEND"), put = fn("FIELDPUT"), seek = fn("DBSEEK"), skip = fn("DBSKIP"),
           eof = fn("EOF"), gotop = fn("DBGOTOP");
  Figures f{};
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < records; ++i) {
    run(append);
    run(put, 1, names[static_cast<std::size_t>(i)]);
    run(put, 2, static_cast<int>(rng() % 100));
    run(put, 3, Value::date(2415021 + static_cast<std::int32_t>(rng() % 40000)));
  }
  call("DBCLOSEAREA");
  f.append = since(t0);

  call("DBUSEAREA", true, "DBFNTX", table, "BENCH", false, false);
#ifdef __linux__
  std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from what is resident now
  const double before = statusMB("VmRSS");
#endif
  t0 = std::chrono::steady_clock::now();
  call("DBCREATEINDEX", index, "UPPER(NAME)");
  f.index = since(t0);
#ifdef __linux__
  f.buildMB = statusMB("VmHWM") - before;
#endif
  // Seeks and skips go through the index as opened from its file.
  call("DBCLOSEAREA");
  call("DBUSEAREA", true, "DBFNTX", table, "BENCH", false, false);
  call("DBSETINDEX", index);

  // Seeks into the index just opened, then as many more into the pages
  // it has read by then.
  for (double* took : {&f.seek, &f.seekMore}) {
    std::vector<Value> keys;
    keys.reserve(seeks);
    for (int i = 0; i < seeks; ++i) {
      std::string k = names[rng() % names.size()];
      for (char& c : k)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      keys.emplace_back(k);
    }
    t0 = std::chrono::steady_clock::now();
    for (const Value& k : keys) f.found += run(seek, k).asLogical();
    *took = since(t0);
  }

  t0 = std::chrono::steady_clock::now();
  for (run(gotop); !run(eof).asLogical(); run(skip)) ++f.visited;
  f.skip = since(t0);
  f.peakMB = static_cast<double>(workAreas().current().table->order(1).index->cachePeakBytes()) / (1024.0 * 1024.0);
  call("DBCLOSEAREA");
  os::remove(table);
  os::remove(index);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const int small = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int large = argc > 2 ? std::atoi(argv[2]) : 1000000;
  std::string dir = argc > 3 ? argv[3] : "/tmp";
  if (argc > 4 && std::atof(argv[4]) > 0)
    rdd::NtxIndex::setDefaultCacheLimit(static_cast<std::size_t>(std::atof(argv[4]) * 1024 * 1024));
  const int huge = argc > 5 ? std::atoi(argv[5]) : 0;
  std::vector<int> sizes{small, large};
  if (huge > 0) sizes.push_back(huge);
  std::vector<Figures> f;
  for (int n : sizes) f.push_back(measure(n, dir));

  std::printf("index cache bound %.0f MB\n", static_cast<double>(rdd::NtxIndex::defaultCacheLimit()) / (1024.0 * 1024.0));
  std::printf("%-32s", "records");
  for (int n : sizes) std::printf(" %10d", n);
  std::printf(" %8s\n", "growth");
  auto row = [&](const char* what, double Figures::*field, const char* unit, bool growth) {
    std::printf("%-32s", what);
    for (const Figures& x : f) std::printf(" %9.*f%s", *unit == 's' ? 3 : 2, x.*field, unit);
    if (growth) std::printf(" %8.2f", f[0].*field > 0 ? f[1].*field / f[0].*field : 0.0);
    std::printf("\n");
  };
  std::printf("%-32s", "200000 seeks found");
  for (const Figures& x : f) std::printf(" %10d", x.found);
  std::printf("\n%-32s", "skip visited");
  for (const Figures& x : f) std::printf(" %10ld", x.visited);
  std::printf("\n");
  row("append", &Figures::append, "s", true);
  row("INDEX ON UPPER(NAME)", &Figures::index, "s", true);
  row("100000 random DBSEEK", &Figures::seek, "s", true);
  row("100000 more random DBSEEK", &Figures::seekMore, "s", true);
  row("skip through the index order", &Figures::skip, "s", true);
  row("index pages held (peak)", &Figures::peakMB, "MB", false);
  if (f[0].buildMB >= 0) row("INDEX ON raised the peak by", &Figures::buildMB, "MB", false);
  return 0;
}
