// Rounds of a child process that changes an indexed table with a memo
// field until it kills itself with SIGKILL at a random moment, each round
// followed by the parent opening the table again and checking table, memo
// and indexes against each other. POSIX only (fork); shared by the kill
// test and the kill benchmark.
//
// The table: ID N8 (the record number, or blank in a record appended
// and not yet written), NAME C12, NOTE M (empty or
// "ID:<id>;" repeated), in a DBT or an FPT memo file. Two indexes: NAME
// FOR !DELETED(), and ID. The child appends, replaces names and memos,
// deletes and recalls, now and then commits (then writes how many records
// the commit covered to a promise file) or reindexes; even rounds open the
// table exclusively, odd ones shared. A shared append's keys go in when
// its record is written, so a child killed before that may leave a blank
// last record without keys, which the check counts and reindexes. With
// FPT memos it mostly grows the memo written last, which an FPT grows in
// place at the end of the file. Its index page cache is small, so that
// changed pages leave it (and are written) all the time.
#pragma once
#ifndef _WIN32
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "runtime/functions.h"
#include "runtime/os.h"
#include "runtime/value.h"
#include "runtime/workarea.h"

namespace killtest {

struct Outcome {
  int rounds = 0;         // rounds checked
  int marked = 0;         // index files found marked, to be rebuilt on open
  int memoPastHeader = 0; // memo files found holding bytes past the header's next free block
  int keylessBlanks = 0;  // blank last records of shared rounds without their keys in an order
  long records = 0;       // records in the table after the last round
  long lost = 0;          // committed records no longer in the table
  long disagreements = 0; // index entries missing, extra or out of order; wrong key counts
  long badMemos = 0;
  long badRecords = 0;    // an ID that is not the record number
  int childFailures = 0;  // a child that stopped with an error instead of being killed
  std::string firstProblem;
};

class Rounds {
public:
  explicit Rounds(std::string dir, bool fpt = false) : dir_(std::move(dir)), fpt_(fpt) {
    using xb::call;
    using xb::Value;
    table_ = dir_ + "/kill.dbf";
    names_ = dir_ + "/kill_name.ntx";
    ids_ = dir_ + "/kill_id.ntx";
    promise_ = dir_ + "/kill.promise";
    for (const std::string& f : {table_, names_, ids_, promise_, dir_ + "/kill.dbt", dir_ + "/kill.fpt"}) xb::os::remove(f);
    call("DBCREATE", table_,
         Value::array({Value::array({"ID", "N", 8, 0}), Value::array({"NAME", "C", 12, 0}),
                       Value::array({"NOTE", "M", 10, 0})}),
         fpt ? "DBFFPT" : "DBFNTX");
    call("DBUSEAREA", true, "DBFNTX", table_, "KILL", false, false);
    call("ORDCONDSET", "!DELETED()");
    call("ORDCREATE", names_, xb::Value(), "NAME");
    call("DBCREATEINDEX", ids_, "ID");
    call("DBCLOSEAREA");
  }

  // One round: the child runs for `delayUs` microseconds (or until it has
  // done `maxOps` changes and waits), then the check.
  void round(Outcome& out, long delayUs, unsigned seed) {
    const bool shared = out.rounds % 2 == 1;
    pid_t pid = fork();
    if (pid < 0) {
      problem(out, "fork failed");
      return;
    }
    if (pid == 0) child(shared, delayUs, seed);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
      ++out.childFailures;
      problem(out, "the child stopped without being killed (status " + std::to_string(status) + ")");
    }
    check(out, shared);
    ++out.rounds;
  }

private:
  static void killSelf(int) { kill(getpid(), SIGKILL); }

  [[noreturn]] void child(bool shared, long delayUs, unsigned seed) {
    using xb::call;
    using xb::Value;
    std::mt19937 rng(seed);
    std::signal(SIGALRM, killSelf);
    xb::rdd::NtxIndex::setDefaultCacheLimit(16 * 1024);
    itimerval t{};
    t.it_value.tv_sec = delayUs / 1000000;
    t.it_value.tv_usec = delayUs % 1000000;
    try {
      call("DBUSEAREA", true, "DBFNTX", table_, "KILL", shared, false);
      call("DBSETINDEX", names_);
      call("DBSETINDEX", ids_);
      setitimer(ITIMER_REAL, &t, nullptr);
      int lastMemo = 0;  // the record whose memo was written last
      for (;;) {
        const unsigned op = rng() % 1000;
        const int last = static_cast<int>(call("LASTREC").asInt());
        if (fpt_ && lastMemo != 0 && rng() % 3 == 0) {
          // The memo written last, longer: in place at the end of the file.
          call("DBGOTO", lastMemo);
          if (shared && !call("DBRLOCK", lastMemo).asLogical()) continue;
          const std::string unit = "ID:" + std::to_string(lastMemo) + ";";
          std::string note = call("FIELDGET", 3).asString();
          for (unsigned n = 1 + rng() % 40; n > 0; --n) note += unit;
          call("FIELDPUT", 3, note);
          if (shared) call("DBRUNLOCK", lastMemo);
          continue;
        }
        if (op < 450 || last == 0) {
          call("DBAPPEND");
          const int id = static_cast<int>(call("RECNO").asInt());
          call("FIELDPUT", 1, id);
          call("FIELDPUT", 2, name(rng));
          if (rng() % 2) {
            call("FIELDPUT", 3, memo(id, rng));
            lastMemo = id;
          }
        } else if (op < 980) {
          const int r = 1 + static_cast<int>(rng() % static_cast<unsigned>(last));
          call("DBGOTO", r);
          if (shared && !call("DBRLOCK", r).asLogical()) continue;
          if (op < 800) {
            call("FIELDPUT", 2, name(rng));
            if (rng() % 2) {
              call("FIELDPUT", 3, memo(r, rng));
              lastMemo = r;
            }
          } else {
            call(call("DELETED").asLogical() ? "DBRECALL" : "DBDELETE");
          }
          if (shared) call("DBRUNLOCK", r);
        } else if (op < 998) {
          call("DBCOMMIT");
          const long promised = static_cast<long>(call("LASTREC").asInt());
          std::ofstream(promise_, std::ios::trunc) << promised << '\n';
        } else if (!shared) {
          call("DBREINDEX");
        }
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "kill round child: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "kill round child: an error\n");
    }
    _exit(3);
  }

  static std::string name(std::mt19937& rng) {
    std::string s(4 + rng() % 9, ' ');
    for (char& c : s) c = static_cast<char>('A' + rng() % 26);
    return s;
  }

  static std::string memo(int id, std::mt19937& rng) {
    const std::string unit = "ID:" + std::to_string(id) + ";";
    std::string s;
    for (unsigned n = 1 + rng() % 120; n > 0; --n) s += unit;
    return s;
  }

  static bool marked(const std::string& path) {
    char m[4] = {};
    std::ifstream f(path, std::ios::binary);
    f.seekg(1020);
    f.read(m, 4);
    return f && std::equal(m, m + 4, "BUSY");
  }

  // A kill between a memo's write and the header's: the memo left at the
  // end, or the last memo of an FPT grown in place.
  bool memoPastHeader() const {
    std::ifstream f(dir_ + (fpt_ ? "/kill.fpt" : "/kill.dbt"), std::ios::binary | std::ios::ate);
    const std::streamoff size = f.tellg();
    unsigned char h[8] = {};
    f.seekg(0);
    f.read(reinterpret_cast<char*>(h), 8);
    if (!f) return false;
    const std::uint64_t next = fpt_ ? (std::uint64_t{h[0]} << 24 | h[1] << 16 | h[2] << 8 | h[3])
                                    : (h[0] | h[1] << 8 | h[2] << 16 | std::uint64_t{h[3]} << 24);
    const std::uint64_t block = fpt_ ? (h[6] << 8 | h[7]) : 512;
    return next * block < static_cast<std::uint64_t>(size);
  }

  void problem(Outcome& out, const std::string& what) {
    if (out.firstProblem.empty()) out.firstProblem = "round " + std::to_string(out.rounds) + ": " + what;
  }

  // The record numbers of an order, walked from the top.
  static std::vector<std::uint32_t> walk(xb::rdd::Table& t, int order) {
    std::vector<std::uint32_t> v;
    t.setOrder(order);
    for (t.goTop(); !t.eof(); t.skip(1)) v.push_back(t.recno());
    return v;
  }

  // A shared append puts a record's keys in only when the record is
  // written, as the reference runtime's do, so a child killed in between
  // leaves its last record blank, and without keys in each order that was
  // not rebuilt after the kill.
  void check(Outcome& out, bool shared) {
    using xb::call;
    out.marked += marked(names_) + marked(ids_);
    out.memoPastHeader += memoPastHeader();
    long promised = 0;
    std::ifstream(promise_) >> promised;
    try {
      call("DBUSEAREA", true, "DBFNTX", table_, "KILL", false, false);
      call("DBSETINDEX", names_);
      call("DBSETINDEX", ids_);
      xb::rdd::Table& t = *xb::workAreas().current().table;
      const long count = static_cast<long>(t.lastRec());
      const long kept = std::max(promised, verified_);
      if (count < kept) {
        out.lost += kept - count;
        problem(out, std::to_string(kept - count) + " committed records lost");
      }
      verified_ = count;
      out.records = count;
      // What the orders must hold, from the records themselves.
      std::vector<std::pair<std::string, std::uint32_t>> byName;
      std::vector<std::pair<long, std::uint32_t>> byId;  // a blank ID keys as 0
      t.setOrder(0);
      for (std::uint32_t r = 1; r <= static_cast<std::uint32_t>(count); ++r) {
        t.goTo(r);
        // A record appended but never written stays blank.
        const std::string id(t.field(0));
        const bool blank = id.find_first_not_of(' ') == std::string::npos;
        if (!blank && std::stol(id) != static_cast<long>(r)) {
          ++out.badRecords;
          problem(out, "record " + std::to_string(r) + " holds ID " + id);
        }
        const std::string note = t.readMemo(2), unit = "ID:" + std::to_string(r) + ";";
        bool memoOk = note.size() % unit.size() == 0;
        for (std::size_t i = 0; memoOk && i < note.size(); i += unit.size()) memoOk = note.compare(i, unit.size(), unit) == 0;
        if (!memoOk) {
          ++out.badMemos;
          problem(out, "record " + std::to_string(r) + " has a memo of another record");
        }
        if (!t.deleted()) byName.emplace_back(std::string(t.field(1)), r);
        byId.emplace_back(blank ? 0 : static_cast<long>(r), r);
      }
      // The blank last record of a shared round: in each order with its
      // key or without (an order rebuilt after the kill has it).
      const std::vector<std::uint32_t> walkedNames = walk(t, 1), walkedIds = walk(t, 2);
      t.setOrder(0);
      t.goTo(static_cast<std::uint32_t>(count));
      bool keyless = false;
      if (shared && count > 0 && std::string(t.field(0)).find_first_not_of(' ') == std::string::npos) {
        auto unkeyed = [&](const std::vector<std::uint32_t>& walked, auto& want) {
          if (std::find(walked.begin(), walked.end(), static_cast<std::uint32_t>(count)) != walked.end()) return;
          keyless = true;
          if (!want.empty() && want.back().second == static_cast<std::uint32_t>(count)) want.pop_back();
        };
        unkeyed(walkedNames, byName);
        unkeyed(walkedIds, byId);
      }
      out.keylessBlanks += keyless;
      std::vector<std::string> nameOf(static_cast<std::size_t>(count) + 1);
      std::vector<long> idOf(static_cast<std::size_t>(count) + 1);
      for (const auto& e : byName) nameOf[e.second] = e.first;
      for (const auto& e : byId) idOf[e.second] = e.first;
      std::sort(byName.begin(), byName.end());
      std::vector<std::uint32_t> names;
      for (auto& e : byName) names.push_back(e.second);
      compare(out, "NAME", byKey(walkedNames, nameOf), names);
      t.setOrder(1);
      if (t.keyCount() != names.size()) {
        ++out.disagreements;
        problem(out, "ORDKEYCOUNT of NAME is " + std::to_string(t.keyCount()) + ", not " + std::to_string(names.size()));
      }
      std::sort(byId.begin(), byId.end());
      std::vector<std::uint32_t> ids;
      for (auto& e : byId) ids.push_back(e.second);
      compare(out, "ID", byKey(walkedIds, idOf), ids);
      // Later rounds find the record with its keys, as a reindex gives them.
      if (keyless) call("DBREINDEX");
      call("DBCLOSEAREA");
    } catch (const std::exception& e) {
      ++out.disagreements;
      problem(out, std::string("reopening failed: ") + e.what());
      call("DBCLOSEAREA");
    }
  }

  // Equal keys stand in the order they entered the index, not by record
  // number: a walk whose keys are in order is taken with its equal keys by
  // record number, to compare with the records; one out of order as it is.
  template <class K>
  static std::vector<std::uint32_t> byKey(std::vector<std::uint32_t> walked, const std::vector<K>& keyOf) {
    auto key = [&](std::uint32_t r) { return r < keyOf.size() ? keyOf[r] : K{}; };
    auto byKeyOnly = [&](std::uint32_t a, std::uint32_t b) { return key(a) < key(b); };
    if (!std::is_sorted(walked.begin(), walked.end(), byKeyOnly)) return walked;
    std::stable_sort(walked.begin(), walked.end(), [&](std::uint32_t a, std::uint32_t b) {
      return key(a) != key(b) ? key(a) < key(b) : a < b;
    });
    return walked;
  }

  void compare(Outcome& out, const char* order, const std::vector<std::uint32_t>& got,
               const std::vector<std::uint32_t>& want) {
    if (got == want) return;
    std::vector<std::uint32_t> a = got, b = want, missing, extra;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(missing));
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(extra));
    out.disagreements += std::max<long>(1, static_cast<long>(missing.size() + extra.size()));
    problem(out, std::string("the ") + order + " order lacks " + std::to_string(missing.size()) + " keys, has " +
                     std::to_string(extra.size()) + " too many, or is out of order");
  }

  std::string dir_, table_, names_, ids_, promise_;
  bool fpt_;
  long verified_ = 0;
};

}  // namespace killtest
#endif
