// Indexes after a process stopped at any moment: an index being changed is
// marked in its header until a flush has written it whole; a marked index
// is rebuilt from its key and FOR expressions when it is opened (or, in
// shared use, when a lock finds it so), and every record then has its key.
#include <gtest/gtest.h>

#include <fstream>

#include "runtime/functions.h"
#include "runtime/workarea.h"
#include "tests/runtime/dbf_manifest.h"
#include "tests/runtime/kill_rounds.h"

using namespace xb;
using namespace dbftest;

namespace {

std::string headerMark(const std::string& path) {
  std::string bytes = readFile(path);
  return bytes.size() >= 1024 ? bytes.substr(1020, 4) : std::string();
}

void putBytes(const std::string& path, std::size_t offset, const std::string& bytes) {
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(static_cast<std::streamoff>(offset));
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The NAME of record i: ten characters, every one different.
std::string nameOf(int i) {
  std::string s = "k" + std::to_string(i * 7919 % 3001);
  s.resize(10, ' ');
  return s;
}

// A table of 3,000 records {N N6, NAME C10} with an index on NAME FOR N % 3
// > 0 (2,000 keys), closed.
struct Indexed {
  std::string dir = scratchDir("ntxmark"), table = dir + "t.dbf", index = dir + "t_name.ntx";
  Indexed() {
    call("DBCREATE", table, Value::array({Value::array({"N", "N", 6, 0}), Value::array({"NAME", "C", 10, 0})}));
    call("DBUSEAREA", true, "DBFNTX", table, "T", false, false);
    for (int i = 1; i <= 3000; ++i) {
      call("DBAPPEND");
      call("FIELDPUT", 1, i);
      call("FIELDPUT", 2, nameOf(i));
    }
    call("ORDCONDSET", "N % 3 > 0");
    call("ORDCREATE", index, "BYNAME", "NAME");
    call("DBCLOSEAREA");
  }
  // Opens the table and its index; checks every key against the records.
  void expectWhole(bool shared) {
    call("DBUSEAREA", true, "DBFNTX", table, "T", shared, false);
    call("DBSETINDEX", index);
    EXPECT_EQ(call("ORDKEYCOUNT").asInt(), 2000);
    for (int i = 1; i <= 3000; i += 7) {
      const bool in = i % 3 > 0;
      EXPECT_EQ(call("DBSEEK", nameOf(i)).asLogical(), in) << i;
      if (in) {
        EXPECT_EQ(call("RECNO").asInt(), i);
      }
    }
    call("DBCLOSEAREA");
  }
};

// A process that stopped while changing the index left it marked and its
// pages part old, part new: here a leaf page lost its keys.
TEST(NtxDurability, MarkedIndexIsRebuiltWhenOpened) {
  for (bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared" : "exclusive");
    Indexed x;
    EXPECT_EQ(headerMark(x.index), std::string(4, '\0'));
    putBytes(x.index, 1024, std::string(2, '\0'));  // the first page holds no keys now
    putBytes(x.index, 1020, "BUSY");
    x.expectWhole(shared);
    EXPECT_EQ(headerMark(x.index), std::string(4, '\0'));
    const std::string rebuilt = readFile(x.index);
    EXPECT_EQ(rebuilt.substr(538, 7), std::string("BYNAME\0", 7));  // the order keeps its name
    x.expectWhole(false);
    EXPECT_EQ(readFile(x.index), rebuilt);  // whole now: opened as it is
  }
}

#ifndef _WIN32
// The mark is set before the first change and stays until the changes are
// written whole (DBCOMMIT, close). (Windows lets no other handle read a file
// open exclusively.)
TEST(NtxDurability, MarkLastsFromTheFirstChangeToTheFlush) {
  Indexed x;
  call("DBUSEAREA", true, "DBFNTX", x.table, "T", false, false);
  call("DBSETINDEX", x.index);
  EXPECT_EQ(headerMark(x.index), std::string(4, '\0'));
  call("DBAPPEND");
  EXPECT_EQ(headerMark(x.index), "BUSY");  // before the table holds a record the index lacks
  call("FIELDPUT", 1, 3001);
  call("FIELDPUT", 2, "new");
  call("DBCOMMIT");
  EXPECT_EQ(headerMark(x.index), std::string(4, '\0'));
  call("DBGOTO", 1);
  call("FIELDPUT", 2, "renamed");
  call("DBSKIP");
  EXPECT_EQ(headerMark(x.index), "BUSY");
  call("DBSELECTAREA", 2);  // COMMIT reaches every area
  call("DBCOMMITALL");
  EXPECT_EQ(headerMark(x.index), std::string(4, '\0'));
  EXPECT_EQ(workAreas().currentNumber(), 2);
  call("DBSELECTAREA", 1);
  call("DBGOTO", 2);
  call("FIELDPUT", 2, "again");
  call("DBSKIP");
  EXPECT_EQ(headerMark(x.index), "BUSY");
  call("DBCLOSEAREA");
  EXPECT_EQ(headerMark(x.index), std::string(4, '\0'));
}
#endif

// A read-only open cannot rebuild a marked index: it is refused as damaged.
TEST(NtxDurability, ReadOnlyOpenRefusesAMarkedIndex) {
  Indexed x;
  putBytes(x.index, 1020, "BUSY");
  call("DBUSEAREA", true, "DBFNTX", x.table, "T", false, true);
  bool refused = false;
  try {
    call("DBSETINDEX", x.index);
  } catch (const std::exception&) {
    refused = true;
  }
  EXPECT_TRUE(refused);
  call("DBCLOSEAREA");
}

// In shared use another process may stop while it holds the index's write
// lock; the next lock finds the mark and rebuilds before reading.
TEST(NtxDurability, SharedLockRebuildsAnIndexLeftMarked) {
  Indexed x;
  call("DBUSEAREA", true, "DBFNTX", x.table, "T", true, false);
  call("DBSETINDEX", x.index);
  ASSERT_TRUE(call("DBSEEK", nameOf(2)).asLogical());
  putBytes(x.index, 1024, std::string(2, '\0'));
  putBytes(x.index, 1020, "BUSY");
  EXPECT_TRUE(call("DBSEEK", nameOf(1)).asLogical());
  EXPECT_EQ(call("RECNO").asInt(), 1);
  EXPECT_EQ(call("ORDKEYCOUNT").asInt(), 2000);
  EXPECT_EQ(headerMark(x.index), std::string(4, '\0'));
  call("DBCLOSEAREA");
  x.expectWhole(false);
}

// Another handle changed a page this one holds, in place: the same size and
// root, only the header's change counter tells.
TEST(NtxDurability, SharedCacheDropsPagesAnotherHandleChanged) {
  std::string dir = scratchDir("ntxstale"), path = dir + "s.ntx";
  rdd::NtxParams p;
  p.keyExpr = "K";
  p.keySize = 4;
  std::vector<std::uint8_t> entries;
  for (std::uint32_t r = 1; r <= 10; ++r) {
    const std::string key = "a" + std::to_string(100 + r);
    entries.insert(entries.end(), key.begin(), key.end());
    for (int b = 0; b < 4; ++b) entries.push_back(static_cast<std::uint8_t>(r >> (8 * b)));
  }
  rdd::NtxIndex::build(path, p, entries);
  auto a = rdd::NtxIndex::open(path, true, false), b = rdd::NtxIndex::open(path, true, false);
  rdd::NtxCursor c;
  a->lockRead();
  ASSERT_TRUE(a->seek(c, "a105"));
  a->unlock();
  const std::size_t size = readFile(path).size();
  b->lockWrite();
  ASSERT_TRUE(b->remove("a105", 5));
  b->insert("a1x5", 5);
  b->unlock();
  EXPECT_EQ(readFile(path).size(), size);
  a->lockRead();
  EXPECT_TRUE(a->seek(c, "a1x5"));
  EXPECT_EQ(c.recno, 5u);
  EXPECT_FALSE(a->seek(c, "a105") && c.key == "a105");
  EXPECT_EQ(a->count(), 10u);
  a->unlock();
}

// The last memo of an FPT grew in place past the next free block, and the
// writer stopped before the header moved that block on: the memo is whole
// and named by its record, and the file takes further memos after it.
TEST(MemoDurability, LastFptMemoGrownInPlaceKeepsTheFileWritable) {
  const std::string dir = scratchDir("memogrown"), table = dir + "g.dbf", memo = dir + "g.fpt";
  call("DBCREATE", table, Value::array({Value::array({"NOTE", "M", 10, 0})}), "DBFFPT");
  call("DBUSEAREA", true, "DBFFPT", table, "G", false, false);
  call("DBAPPEND");
  call("FIELDPUT", 1, "first");
  call("DBAPPEND");
  call("FIELDPUT", 1, "second");
  call("DBCLOSEAREA");
  const std::string header = readFile(memo).substr(0, 4);
  const std::string grown(300, 'g');
  call("DBUSEAREA", true, "DBFFPT", table, "G", false, false);
  call("DBGOTO", 2);
  call("FIELDPUT", 1, grown);
  call("DBCLOSEAREA");
  const std::size_t size = readFile(memo).size();
  ASSERT_NE(readFile(memo).substr(0, 4), header) << "the memo did not grow in place";
  putBytes(memo, 0, header);  // as the kill left it

  call("DBUSEAREA", true, "DBFFPT", table, "G", false, false);
  call("DBGOTO", 2);
  EXPECT_EQ(call("FIELDGET", 1).asString(), grown);
  call("DBGOTO", 1);
  call("FIELDPUT", 1, std::string(200, 'f'));  // no longer fits its block: goes to the end
  call("DBAPPEND");
  call("FIELDPUT", 1, "third");
  call("DBCLOSEAREA");
  EXPECT_GT(readFile(memo).size(), size);
  call("DBUSEAREA", true, "DBFFPT", table, "G", false, false);
  const std::string want[] = {std::string(200, 'f'), grown, "third"};
  for (int r = 1; r <= 3; ++r) {
    call("DBGOTO", r);
    EXPECT_EQ(call("FIELDGET", 1).asString(), want[r - 1]) << r;
  }
  call("DBCLOSEAREA");
}

// A writer stopped after its memo went in at the end and before the
// header took its blocks leaves that memo, named by no record, after the
// next free block; the next memo takes its place. When more lies there (a
// memo grown in place, or the rest of a longer one left behind), nothing
// of it is written over: the next memo goes after the file's end.
TEST(MemoDurability, MemoLeftByAStoppedWriterIsReused) {
  const std::string dir = scratchDir("memoleft"), table = dir + "m.dbf", memo = dir + "m.dbt";
  call("DBCREATE", table, Value::array({Value::array({"NOTE", "M", 10, 0})}));
  call("DBUSEAREA", true, "DBFNTX", table, "M", false, false);
  call("DBAPPEND");
  call("FIELDPUT", 1, "first");
  call("DBCLOSEAREA");
  const std::string records = readFile(table);
  std::string clean = readFile(memo);
  clean.resize(1024, '\0');  // "first" in block 1; block 2 is the next free one
  for (const std::string left : {"left behind\x1A\x1A", "left behind\x1A\x1A and more"}) {
    SCOPED_TRACE(left);
    std::ofstream(table, std::ios::binary | std::ios::trunc) << records;
    std::ofstream(memo, std::ios::binary | std::ios::trunc) << clean << left;
    call("DBUSEAREA", true, "DBFNTX", table, "M", false, false);
    call("DBAPPEND");
    call("FIELDPUT", 1, "second");
    call("DBCLOSEAREA");
    const std::string after = readFile(memo);
    if (left.size() == 13) {
      EXPECT_EQ(after.substr(1024, 8), "second\x1A\x1A");
    } else {
      EXPECT_EQ(after.substr(1024, left.size()), left) << "what lay past the next free block was written over";
      EXPECT_EQ(after.substr(1536, 8), "second\x1A\x1A");
    }
    call("DBUSEAREA", true, "DBFNTX", table, "M", false, false);
    for (int r = 1; r <= 2; ++r) {
      call("DBGOTO", r);
      EXPECT_EQ(call("FIELDGET", 1).asString(), r == 1 ? "first" : "second");
    }
    call("DBCLOSEAREA");
  }
}

// A damaged DBT header names a next free block inside a stored memo (here
// blocks 3-12, the header says 10): the bytes from there to the end mark
// are that memo's tail, not a memo left behind, and the next memo goes
// after the file's end.
TEST(MemoDurability, NextFreeBlockInsideAStoredMemoIsNotWrittenOver) {
  const std::string dir = scratchDir("memoinside"), table = dir + "m.dbf", memo = dir + "m.dbt";
  call("DBCREATE", table, Value::array({Value::array({"NOTE", "M", 10, 0})}));
  const std::string texts[] = {std::string(700, 'a'), std::string(5000, 'b'), std::string(300, 'c')};
  call("DBUSEAREA", true, "DBFNTX", table, "M", false, false);
  for (int r = 1; r <= 2; ++r) {
    call("DBAPPEND");
    call("FIELDPUT", 1, texts[r - 1]);
  }
  call("DBCLOSEAREA");
  ASSERT_EQ(readFile(memo).substr(0, 4), std::string("\x0D\0\0\0", 4)) << "the second memo is not in blocks 3-12";
  putBytes(memo, 0, std::string("\x0A\0\0\0", 4));
  call("DBUSEAREA", true, "DBFNTX", table, "M", false, false);
  call("DBAPPEND");
  call("FIELDPUT", 1, texts[2]);
  call("DBCLOSEAREA");
  const std::string after = readFile(memo);
  ASSERT_EQ(after.size(), 13 * 512 + 302u) << "the memo did not go after the file's end";
  EXPECT_EQ(after.substr(13 * 512), texts[2] + "\x1A\x1A");
  call("DBUSEAREA", true, "DBFNTX", table, "M", false, false);
  for (int r = 1; r <= 3; ++r) {
    call("DBGOTO", r);
    EXPECT_EQ(call("FIELDGET", 1).asString(), texts[r - 1]) << r;
  }
  call("DBCLOSEAREA");
}

#ifndef _WIN32
// A child appends, replaces, deletes, commits and reindexes and is killed
// at random moments; after each round the table, its memos (DBT, then FPT
// with the last memo growing in place) and both indexes agree and no
// committed record is missing.
TEST(NtxDurability, KilledProcessLeavesIndexesThatAgree) {
  for (bool fpt : {false, true}) {
    SCOPED_TRACE(fpt ? "FPT memos" : "DBT memos");
    killtest::Rounds rounds(scratchDir(fpt ? "ntxkill_fpt" : "ntxkill"), fpt);
    killtest::Outcome out;
    std::mt19937 rng(20261216);
    for (int i = 0; i < 16; ++i) rounds.round(out, 3000 + static_cast<long>(rng() % 40000), rng());
    EXPECT_EQ(out.firstProblem, "");
    EXPECT_EQ(out.lost + out.disagreements + out.badMemos + out.badRecords + out.childFailures, 0);
    EXPECT_GT(out.marked, 0);  // some kills did hit an index being changed
    EXPECT_GT(out.records, 0);
  }
}

// One process appends 30,000 records shared with an index open while this
// one opens the table and its index shared again and again, appending a
// record of its own at every tenth open: no open may take the growing
// files for damaged ones, and afterwards every record of both is there and
// has its key.
TEST(NtxDurability, SharedOpensWhileAnotherProcessAppends) {
  const std::string dir = scratchDir("ntxgrow"), table = dir + "g.dbf", index = dir + "g_id.ntx";
  call("DBCREATE", table, Value::array({Value::array({"ID", "N", 8, 0}), Value::array({"NAME", "C", 16, 0})}));
  call("DBUSEAREA", true, "DBFNTX", table, "G", false, false);
  call("DBCREATEINDEX", index, "ID");
  call("DBCLOSEAREA");
  constexpr int kRecords = 30000, kOpens = 2000, kOwnFrom = 100000;
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int code = 0;
    try {
      call("DBUSEAREA", true, "DBFNTX", table, "G", true, false);
      call("DBSETINDEX", index);
      for (int i = 1; i <= kRecords; ++i) {
        call("DBAPPEND");
        call("FIELDPUT", 1, i);
        call("FIELDPUT", 2, "appended " + std::to_string(i));
      }
      call("DBCLOSEAREA");
    } catch (...) {
      code = 1;
    }
    _exit(code);
  }
  int opened = 0, own = 0, during = 0;
  std::string failure;
  for (int i = 0; i < kOpens; ++i) {
    try {
      call("DBUSEAREA", true, "DBFNTX", table, "G", true, false);
      call("DBSETINDEX", index);
      call("DBGOBOTTOM");
      if (call("LASTREC").asInt() - own < kRecords) ++during;
      if (i % 10 == 0) {
        call("DBAPPEND");
        call("FIELDPUT", 1, kOwnFrom + own++);
      }
      call("DBCLOSEAREA");
      ++opened;
    } catch (const std::exception& e) {
      if (failure.empty()) failure = e.what();
      call("DBCLOSEAREA");
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(opened, kOpens) << failure;
  EXPECT_GT(during, 0);  // opens while the other process was appending
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  call("DBUSEAREA", true, "DBFNTX", table, "G", false, false);
  call("DBSETINDEX", index);
  EXPECT_EQ(call("LASTREC").asInt(), kRecords + own);
  EXPECT_EQ(call("ORDKEYCOUNT").asInt(), kRecords + own);
  std::vector<std::int64_t> ids, want;
  for (int i = 1; i <= kRecords; ++i) want.push_back(i);
  for (int i = 0; i < own; ++i) want.push_back(kOwnFrom + i);
  for (call("DBGOTOP"); !call("EOF").asLogical(); call("DBSKIP")) ids.push_back(call("FIELDGET", 1).asInt());
  EXPECT_EQ(ids, want);  // each once, in key order
  call("DBCLOSEAREA");
}
#endif

}  // namespace
