// A table shared with a program of the reference runtime, played by
// tests/programs/shareside.cpp: it appends with the platform's own locks in
// the reference's order (the table's append lock, the memo's first byte,
// the index) and writes the files itself. Both sides append records with
// memos at once; afterwards every record holds its own memo, and an append
// that found the other side holding the append lock for long reported
// NETERR() instead of an error.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "runtime/functions.h"
#include "runtime/workarea.h"
#include "tests/runtime/dbf_manifest.h"

using namespace xb;
using namespace dbftest;

namespace {

// The other side, started with `args` and waited for by exitCode().
class OtherSide {
public:
  explicit OtherSide(const std::vector<std::string>& args) {
#ifdef _WIN32
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string line = "\"" + (std::filesystem::path(self).parent_path() / "shareside.exe").string() + "\"";
    for (const std::string& a : args) line += " \"" + a + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    started_ = CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    if (started_) {
      process_ = pi.hProcess;
      CloseHandle(pi.hThread);
    }
#else
    const std::string program = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "shareside").string();
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    started_ = posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0;
#endif
  }
  ~OtherSide() { exitCode(); }
  OtherSide(const OtherSide&) = delete;
  OtherSide& operator=(const OtherSide&) = delete;

  bool started() const { return started_; }
  int exitCode() {
    if (!started_) return -1;
    if (waited_) return code_;
    waited_ = true;
#ifdef _WIN32
    WaitForSingleObject(process_, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process_, &code);
    CloseHandle(process_);
    code_ = static_cast<int>(code);
#else
    int status = 0;
    waitpid(pid_, &status, 0);
    code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
#endif
    return code_;
  }

private:
  bool started_ = false, waited_ = false;
  int code_ = -1;
#ifdef _WIN32
  HANDLE process_ = nullptr;
#else
  pid_t pid_ = 0;
#endif
};

void touch(const std::string& path) { writeFile(path, "go\n"); }

bool waitForFile(const std::string& path) {
  for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60); !std::filesystem::exists(path);) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

std::string memoOf(const std::string& who, std::int64_t recno, int units) {
  std::string text;
  for (int n = 0; n < units; ++n) text += who + ":" + std::to_string(recno) + ";";
  return text;
}

struct Shared : ::testing::Test {
  void TearDown() override { call("DBCLOSEALL"); }

  // {WHO C1, N N6, NOTE M10} with the memo file of `driver`, and an index
  // on N; answers the table's path.
  static std::string makeTable(const std::string& dir, const char* driver) {
    const std::string table = dir + "s.dbf";
    call("DBCREATE", table,
         Value::array({Value::array({"WHO", "C", 1, 0}), Value::array({"N", "N", 6, 0}),
                       Value::array({"NOTE", "M", 10, 0})}),
         driver);
    call("DBUSEAREA", true, "DBFNTX", table, "S", false, false);
    call("DBCREATEINDEX", dir + "s.ntx", "N");
    call("DBCLOSEAREA");
    return table;
  }

  // One record {A, 1} in the table and an index k.ntx on STR(N, 6), the
  // key the other side writes; answers the index's path.
  static std::string makeKeyIndex(const std::string& dir, const std::string& table) {
    const std::string index = dir + "k.ntx";
    call("DBUSEAREA", true, "DBFNTX", table, "S", false, false);
    call("DBAPPEND");
    call("FIELDPUT", 1, "A");
    call("FIELDPUT", 2, 1);
    call("DBCREATEINDEX", index, "STR(N, 6)");
    call("DBCLOSEAREA");
    return index;
  }
};

// Both sides append 3,000 records with memos at once, each memo taking the
// memo file's next free block under the memo lock: every record's memo is
// its own, and every append here succeeds or reports NETERR().
TEST_F(Shared, BothRuntimesAppendMemosToOneTable) {
  constexpr int kEach = 3000;
  for (const char* driver : {"DBFNTX", "DBFFPT"}) {
    const bool fpt = std::string(driver) == "DBFFPT";
    SCOPED_TRACE(fpt ? "FPT memos" : "DBT memos");
    const std::string dir = scratchDir(fpt ? "share_fpt" : "share_dbt");
    const std::string table = makeTable(dir, driver), go = dir + "go";
    call("DBUSEAREA", true, "DBFNTX", table, "S", true, false);
    call("DBSETINDEX", dir + "s.ntx");
    ErrorTrap trap;
    OtherSide other({"append", table, dir + (fpt ? "s.fpt" : "s.dbt"), dir + "s.ntx", std::to_string(kEach), "B", go});
    ASSERT_TRUE(other.started());
    // Both sides start at once, however long the other took to start.
    ASSERT_TRUE(waitForFile(go + ".ready"));
    touch(go);
    int netErrors = 0, appended = 0;
    for (int i = 0; i < kEach && netErrors < 100; ++i) {
      call("DBAPPEND");
      if (call("NETERR").asLogical()) {
        ++netErrors;
        --i;
        continue;
      }
      const std::int64_t recno = call("RECNO").asInt();
      call("FIELDPUT", 1, "A");
      call("FIELDPUT", 2, recno);
      call("FIELDPUT", 3, memoOf("A", recno, 1 + i % 37));
      call("DBUNLOCK");
      ++appended;
    }
    EXPECT_EQ(other.exitCode(), 0);
    EXPECT_EQ(appended, kEach);
    EXPECT_TRUE(trap.errors.empty()) << trap.errors.front()->Description.asString();

    // Every record: its number, and a memo of its own writer for it.
    int mismatches = 0, ours = 0, turns = 0;  // turns: neighbouring records of different sides
    std::string previous;
    EXPECT_EQ(call("LASTREC").asInt(), 2 * kEach);
    call("ORDSETFOCUS", 0);
    for (call("DBGOTOP"); !call("EOF").asLogical(); call("DBSKIP")) {
      const std::int64_t recno = call("RECNO").asInt();
      const std::string who = call("FIELDGET", 1).asString(), note = call("FIELDGET", 3).asString();
      const std::string unit = who + ":" + std::to_string(recno) + ";";
      bool own = call("FIELDGET", 2).asInt() == recno && !note.empty() && note.size() % unit.size() == 0;
      for (std::size_t at = 0; own && at < note.size(); at += unit.size()) own = note.compare(at, unit.size(), unit) == 0;
      mismatches += !own;
      ours += who == "A";
      turns += who != previous && !previous.empty();
      previous = who;
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(ours, kEach);
    EXPECT_GT(turns, 1) << "the two sides did not append at once";
    // Our records have their keys; the other side leaves the index alone.
    call("ORDSETFOCUS", 1);
    EXPECT_EQ(call("ORDKEYCOUNT").asInt(), kEach);
    std::printf("%s: %d + %d appends, %d NETERR, %d memos of another record, %d turns between the sides\n",
                fpt ? "FPT" : "DBT", appended, kEach, netErrors, mismatches, turns);
    call("DBCLOSEAREA");
  }
}

// The other side holds the append lock far longer than an append takes:
// DBAPPEND gives up after its wait with NETERR() and no error, and appends
// once the lock is free.
TEST_F(Shared, AppendLockHeldLongIsNetErr) {
  const std::string dir = scratchDir("share_hold");
  const std::string table = makeTable(dir, "DBFNTX");
  call("DBUSEAREA", true, "DBFNTX", table, "S", true, false);
  call("DBSETINDEX", dir + "s.ntx");
  ErrorTrap trap;
  OtherSide other({"hold", table, dir + "held", dir + "release"});
  ASSERT_TRUE(other.started());
  ASSERT_TRUE(waitForFile(dir + "held"));
  const auto t0 = std::chrono::steady_clock::now();
  call("DBAPPEND");
  const auto waited = std::chrono::steady_clock::now() - t0;
  EXPECT_TRUE(call("NETERR").asLogical());
  EXPECT_GE(waited, std::chrono::milliseconds(rdd::kAppendLockWaitMs));
  EXPECT_EQ(call("LASTREC").asInt(), 0);
  touch(dir + "release");
  EXPECT_EQ(other.exitCode(), 0);
  call("DBAPPEND");
  EXPECT_FALSE(call("NETERR").asLogical());
  EXPECT_EQ(call("LASTREC").asInt(), 1);
  EXPECT_TRUE(trap.errors.empty());
}

// The other side stands between writing a record and adding its key (where
// the reference runtime's writer takes the index lock only after the
// record) while a rebuild from the table starts here: opening an index a
// killed writer of ours left marked, or INDEX ON. The rebuild
// waits for that writer, so the record it wrote gets one key, from it; a
// writer stopped there past the wait leaves the index as it was (marked
// and unread, or not rebuilt), with a lock error, until the writer is done.
TEST_F(Shared, RebuildWaitsForAWriterBetweenItsRecordAndItsKeys) {
  for (const std::string how : {"open", "create"})
    for (const bool stoppedLong : {false, true}) {
      SCOPED_TRACE(how);
      SCOPED_TRACE(stoppedLong ? "stopped past the wait" : "resumed within the wait");
      const std::string dir = scratchDir("share_gap_" + how + (stoppedLong ? "_long" : ""));
      const std::string table = makeTable(dir, "DBFNTX"), index = makeKeyIndex(dir, table);
      if (how == "open") std::fstream(index, std::ios::in | std::ios::out | std::ios::binary).seekp(1020).write("BUSY", 4);
      const std::string before = readFile(index);
      call("DBUSEAREA", true, "DBFNTX", table, "S", true, false);
      auto rebuild = [&] {
        if (how == "open")
          call("DBSETINDEX", index);
        else
          call("DBCREATEINDEX", index, "STR(N, 6)");
      };

      OtherSide other({"gap", table, index, dir + "stopped", dir + "release"});
      ASSERT_TRUE(other.started());
      ASSERT_TRUE(waitForFile(dir + "stopped"));
      std::jthread resume;
      if (!stoppedLong)
        resume = std::jthread([&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(300));
          touch(dir + "release");
        });
      {
        ErrorTrap trap;
        const auto t0 = std::chrono::steady_clock::now();
        rebuild();
        const auto waited = std::chrono::steady_clock::now() - t0;
        if (stoppedLong) {
          ASSERT_EQ(trap.errors.size(), 1u);
          EXPECT_EQ(trap.errors.front()->GenCode.asInt(), EG_LOCK);
          EXPECT_GE(waited, std::chrono::milliseconds(rdd::kAppendLockWaitMs));
          EXPECT_EQ(readFile(index), before);
          touch(dir + "release");
        } else {
          EXPECT_TRUE(trap.errors.empty());
          EXPECT_GE(waited, std::chrono::milliseconds(300));
          resume.join();
        }
      }
      EXPECT_EQ(other.exitCode(), 0);
      if (stoppedLong) rebuild();
      EXPECT_EQ(call("ORDKEYCOUNT").asInt(), 2);
      call("DBCLOSEAREA");
      EXPECT_EQ(readFile(index).substr(1020, 4), std::string(4, '\0'));

      // Read afresh: one key for each record.
      call("DBUSEAREA", true, "DBFNTX", table, "S", false, false);
      call("DBSETINDEX", index);
      std::vector<std::int64_t> walked;
      for (call("DBGOTOP"); !call("EOF").asLogical(); call("DBSKIP")) walked.push_back(call("RECNO").asInt());
      EXPECT_EQ(walked, (std::vector<std::int64_t>{1, 2}));
      call("DBCLOSEAREA");
    }
}

// The other side holds the index open and appends records with their keys
// while INDEX ON builds that index again here, over and over: it is
// written in place under the index's lock, so the writer's keys land in
// the index both sides read, and none is lost. DBREINDEX in shared use is
// refused, as the reference refuses it, and leaves the index as it was.
TEST_F(Shared, IndexOnWritesAnIndexALiveWriterHoldsInPlace) {
  const std::string dir = scratchDir("share_live_index");
  const std::string table = makeTable(dir, "DBFNTX"), index = makeKeyIndex(dir, table);

  call("DBUSEAREA", true, "DBFNTX", table, "S", true, false);
  call("DBSETINDEX", index);
  ErrorTrap trap;
  OtherSide other({"writer", table, index, "40", dir + "go"});
  ASSERT_TRUE(other.started());
  ASSERT_TRUE(waitForFile(dir + "go.ready"));
  touch(dir + "go");
  int builds = 0;
  while (!std::filesystem::exists(dir + "go.done") && trap.errors.empty()) {
    call("DBCREATEINDEX", index, "STR(N, 6)");
    ++builds;
  }
  EXPECT_EQ(other.exitCode(), 0);
  EXPECT_TRUE(trap.errors.empty());
  EXPECT_GE(builds, 2);
  EXPECT_EQ(call("ORDCOUNT").asInt(), 1);

  const std::string before = readFile(index);
  call("DBREINDEX");
  ASSERT_EQ(trap.errors.size(), 1u);
  EXPECT_EQ(trap.errors.front()->GenCode.asInt(), EG_SHARED);
  EXPECT_EQ(trap.errors.front()->SubCode.asInt(), rdd::EDBF_SHARED);
  EXPECT_EQ(readFile(index), before);
  call("DBCLOSEAREA");

  call("DBUSEAREA", true, "DBFNTX", table, "S", true, false);
  call("DBSETINDEX", index);
  EXPECT_EQ(call("LASTREC").asInt(), 41);
  EXPECT_EQ(call("ORDKEYCOUNT").asInt(), 41);
  std::int64_t expected = 1;
  for (call("DBGOTOP"); !call("EOF").asLogical(); call("DBSKIP")) EXPECT_EQ(call("RECNO").asInt(), expected++);
  EXPECT_EQ(expected, 42);
}

#ifndef _WIN32
// A process of ours appends a record shared and stops (_exit, as a kill
// leaves the files) before the record is written; the other side then
// appends a record with its key after it, so the blank record is no longer
// the last. Opening the index finds it through the append's note and adds
// its key, and the note goes when the table is closed. While the other
// side holds the blank record's lock, as a live writer between its append
// and its keys, the open adds nothing and the note stays. Appends of ours
// that end well leave no note once the table is closed.
TEST_F(Shared, KeysAStoppedAppendLeftOutAreAddedAfterOthersAppended) {
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "the record's lock held" : "the record's lock free");
    const std::string dir = scratchDir(held ? "share_note_held" : "share_note");
    const std::string table = makeTable(dir, "DBFNTX"), index = makeKeyIndex(dir, table);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      call("DBUSEAREA", true, "DBFNTX", table, "S", true, false);
      call("DBSETINDEX", index);
      call("DBAPPEND");
      _exit(call("NETERR").asLogical() ? 2 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    touch(dir + "release");
    {
      OtherSide other({"gap", table, index, dir + "stopped", dir + "release"});
      EXPECT_EQ(other.exitCode(), 0);
    }
    std::unique_ptr<OtherSide> locker;
    if (held) {
      locker = std::make_unique<OtherSide>(std::vector<std::string>{"lock", table, "2", dir + "held", dir + "unlock"});
      ASSERT_TRUE(waitForFile(dir + "held"));
    }
    call("DBUSEAREA", true, "DBFNTX", table, "S", true, false);
    call("DBSETINDEX", index);
    EXPECT_EQ(call("LASTREC").asInt(), 3);
    EXPECT_EQ(call("ORDKEYCOUNT").asInt(), held ? 2 : 3);
    call("DBCLOSEAREA");
    const std::string note = readFile(index).substr(rdd::kNtxAppendNoteOffset, 4);
    EXPECT_EQ(note, held ? std::string("\x02\0\0\0", 4) : std::string(4, '\0'));
    if (held) {
      touch(dir + "unlock");
      EXPECT_EQ(locker->exitCode(), 0);
      call("DBUSEAREA", true, "DBFNTX", table, "S", true, false);
      call("DBSETINDEX", index);
      EXPECT_EQ(call("ORDKEYCOUNT").asInt(), 3);
      call("DBCLOSEAREA");
      EXPECT_EQ(readFile(index).substr(rdd::kNtxAppendNoteOffset, 4), std::string(4, '\0'));
    }
    // The blank record's key, STR of an empty number, comes first.
    call("DBUSEAREA", true, "DBFNTX", table, "S", true, false);
    call("DBSETINDEX", index);
    std::vector<std::int64_t> walked;
    for (call("DBGOTOP"); !call("EOF").asLogical(); call("DBSKIP")) walked.push_back(call("RECNO").asInt());
    EXPECT_EQ(walked, (std::vector<std::int64_t>{2, 1, 3}));
    for (int n = 4; n <= 5; ++n) {
      call("DBAPPEND");
      call("FIELDPUT", 2, n);
    }
    call("DBCLOSEAREA");
    EXPECT_EQ(readFile(index).substr(rdd::kNtxAppendNoteOffset, 4), std::string(4, '\0'));
    call("DBUSEAREA", true, "DBFNTX", table, "S", true, false);
    call("DBSETINDEX", index);
    EXPECT_EQ(call("ORDKEYCOUNT").asInt(), 5);
    call("DBCLOSEAREA");
  }
}
#endif

}  // namespace
