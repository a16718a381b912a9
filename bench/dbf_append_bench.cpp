// Appending with an index open, as a program does it through the database
// functions: random names on {NAME C20, AGE N3} with an index on
// UPPER(NAME), exclusively without DBCOMMIT, exclusively with DBCOMMIT every
// 10,000 records, and shared. Prints each time, and the time of the shared
// append's system calls made alone (the same calls on the same bytes of two
// scratch files, with no other work): the least a shared append can take
// while it keeps the locking protocol and the index's mark.
//
//   dbf_append_bench [exclusive records [shared records [folder]]]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "runtime/functions.h"
#include "runtime/rdd/dbf.h"
#include "runtime/rdd/ntx.h"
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

// One shared append with the index open, call for call: the table's append
// lock, its size, the previous record's unlock and the new record's lock, the
// index's note, the blank record and the count, the append unlock; then, as
// the record is flushed, the index lock, its header, the mark, the record,
// the key's page, the header and the index unlock.
double callsAlone(const std::string& dir, int records) {
  const std::string table = dir + "/dbf_append_bench_calls.dbf", index = dir + "/dbf_append_bench_calls.ntx";
  os::Handle t = os::create(table, os::FO_READWRITE | os::FO_SHARED), x = os::create(index, os::FO_READWRITE | os::FO_SHARED);
  if (t == os::kBadHandle || x == os::kBadHandle) return -1;
  constexpr std::uint64_t header = 98, width = 24, lock = rdd::kDbfLockBase;
  char head[1024] = {}, page[1024] = {}, blank[width + 1], note[4], count[7] = {};
  std::string(width, ' ').copy(blank, width);
  blank[width] = 0x1A;
  os::writeAt(t, 0, head, header);
  for (int i = 0; i < 64; ++i) os::writeAt(x, 1024u * static_cast<unsigned>(i), page, sizeof page);
  const auto t0 = std::chrono::steady_clock::now();
  for (std::uint64_t r = 1; r <= static_cast<std::uint64_t>(records); ++r) {
    const std::uint64_t at = header + (r - 1) * width;
    os::lock(t, lock, 1);
    os::size(t);
    if (r > 1) os::unlock(t, lock + r - 1, 1);
    os::lock(t, lock + r, 1);
    os::readAt(x, 1016, note, sizeof note);
    os::writeAt(t, at, blank, sizeof blank);
    os::writeAt(t, 1, count, sizeof count);
    os::unlock(t, lock, 1);
    os::lock(x, rdd::kNtxLockOffset, 1, true, true);
    os::readAt(x, 0, head, sizeof head);
    os::writeAt(x, 1020, "BUSY", 4);
    os::writeAt(t, at, blank, width);
    os::writeAt(x, 1024 * (1 + r % 63), page, sizeof page);
    os::writeAt(x, 0, head, sizeof head);
    os::unlock(x, rdd::kNtxLockOffset, 1);
  }
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  os::close(t);
  os::close(x);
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
  std::printf("%-44s %9.3fs\n", "shared, its system calls alone", callsAlone(dir, shared));
  return 0;
}
