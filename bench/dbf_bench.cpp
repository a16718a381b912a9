// The database runtime on one million records of {NAME C20, AGE N3,
// BORN D}: appending, INDEX ON UPPER(NAME) (the key compiled by the macro
// compiler), random seeks and a pass through the index order, each through
// the database functions as a program calls them. Prints each time beside
// the reference runtime's.
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "runtime/functions.h"
#include "runtime/os.h"
#include "runtime/value.h"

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

}  // namespace

int main(int argc, char** argv) {
  const int records = argc > 1 ? std::atoi(argv[1]) : 1000000;
  const int seeks = 100000;
  std::string dir = argc > 2 ? argv[2] : "/tmp";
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
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < records; ++i) {
    run(append);
    run(put, 1, names[static_cast<std::size_t>(i)]);
    run(put, 2, static_cast<int>(rng() % 100));
    run(put, 3, Value::date(2415021 + static_cast<std::int32_t>(rng() % 40000)));
  }
  call("DBCLOSEAREA");
  double tAppend = since(t0);

  call("DBUSEAREA", true, "DBFNTX", table, "BENCH", false, false);
  t0 = std::chrono::steady_clock::now();
  call("DBCREATEINDEX", index, "UPPER(NAME)");
  double tIndex = since(t0);

  std::vector<Value> keys;
  keys.reserve(seeks);
  for (int i = 0; i < seeks; ++i) {
    std::string k = names[rng() % names.size()];
    for (char& c : k)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    keys.emplace_back(k);
  }
  int found = 0;
  t0 = std::chrono::steady_clock::now();
  for (const Value& k : keys) found += run(seek, k).asLogical();
  double tSeek = since(t0);

  long visited = 0;
  t0 = std::chrono::steady_clock::now();
  for (run(gotop); !run(eof).asLogical(); run(skip)) ++visited;
  double tSkip = since(t0);
  call("DBCLOSEAREA");

  std::printf("records %d, seeks %d (%d found), visited %ld\n", records, seeks, found, visited);
  std::printf("%-34s %8s %10s\n", "", "this", "reference");
  std::printf("%-34s %7.2fs %9.2fs\n", "append 1M records", tAppend, 4.1);
  std::printf("%-34s %7.2fs %9.2fs\n", "INDEX ON UPPER(NAME)", tIndex, 0.46);
  std::printf("%-34s %7.2fs %9.2fs\n", "100,000 random DBSEEK", tSeek, 0.83);
  std::printf("%-34s %7.2fs %9.2fs\n", "skip through the index order", tSkip, 0.21);
  os::remove(table);
  os::remove(index);
  return 0;
}
