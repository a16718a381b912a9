// Appending with an index open, as a program does it through the database
// functions: random names on {NAME C20, AGE N3} with an index on
// UPPER(NAME), exclusively without DBCOMMIT, exclusively with DBCOMMIT every
// 10,000 records, and shared. Prints each time.
//
//   dbf_append_bench [exclusive records [shared records [folder]]]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "runtime/functions.h"
#include "runtime/os.h"
#include "runtime/value.h"

using namespace xb;

namespace {

double appendRun(const std::string& dir, int records, bool shared, int commitEvery) {
  const std::string table = dir + "/dbf_append_bench.dbf", index = dir + "/dbf_append_bench.ntx";
  call("DBCREATE", table, Value::array({Value::array({"NAME", "C", 20, 0}), Value::array({"AGE", "N", 3, 0})}));
  call("DBUSEAREA", true, "DBFNTX", table, "BENCH", false, false);
  call("DBCREATEINDEX", index, "UPPER(NAME)");
  call("DBCLOSEAREA");
  call("DBUSEAREA", true, "DBFNTX", table, "BENCH", shared, false);
  call("DBSETINDEX", index);
  std::mt19937 rng(4711);
  std::string name;
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 1; i <= records; ++i) {
    name.resize(8 + rng() % 13);
    for (char& c : name) c = static_cast<char>((rng() % 2 ? 'a' : 'A') + rng() % 26);
    call("DBAPPEND");
    call("FIELDPUT", 1, name);
    call("FIELDPUT", 2, static_cast<int>(rng() % 100));
    if (commitEvery && i % commitEvery == 0) call("DBCOMMIT");
  }
  call("DBCLOSEAREA");
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  os::remove(table);
  os::remove(index);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const int exclusive = argc > 1 ? std::atoi(argv[1]) : 200000;
  const int shared = argc > 2 ? std::atoi(argv[2]) : 30000;
  const std::string dir = argc > 3 ? argv[3] : "/tmp";
  std::printf("%-44s %9.3fs\n", ("exclusive, " + std::to_string(exclusive) + " appends").c_str(),
              appendRun(dir, exclusive, false, 0));
  std::printf("%-44s %9.3fs\n", "exclusive, DBCOMMIT every 10000", appendRun(dir, exclusive, false, 10000));
  std::printf("%-44s %9.3fs\n", ("shared, " + std::to_string(shared) + " appends").c_str(),
              appendRun(dir, shared, true, 0));
  return 0;
}
