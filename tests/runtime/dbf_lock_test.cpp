// Shared and exclusive use, record, file and append locks, between two
// handles of this process (locks belong to a handle, as on Windows) and,
// on POSIX hosts, between two processes.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "runtime/os.h"
#include "runtime/rdd/dberror.h"
#include "tests/runtime/dbf_manifest.h"

using namespace xb::rdd;
using namespace dbftest;

namespace {

std::string makeTable(const std::string& name) {
  std::string dir = scratchDir(name);
  std::string path = dir + "people.dbf";
  Table::create(path, {{"NAME", 'C', 10, 0}, {"AGE", 'N', 3, 0}}, MemoType::None);
  auto t = Table::open(path, false, false);
  for (int i = 1; i <= 10; ++i) {
    t->append();
    t->putField(0, "name" + std::to_string(i));
  }
  return path;
}

int openError(const std::string& path, bool shared, bool readOnly) {
  try {
    Table::open(path, shared, readOnly);
  } catch (const DbError& e) {
    EXPECT_EQ(e.genCode, xb::EG_OPEN);
    EXPECT_TRUE(e.canDefault);
    return e.osCode;
  }
  return 0;
}

TEST(DbfShare, ExclusiveExcludesEveryOtherOpen) {
  std::string path = makeTable("share");
  {
    auto a = Table::open(path, false, false);
    EXPECT_EQ(openError(path, true, false), xb::os::ERR_SHARING);
    EXPECT_EQ(openError(path, true, true), xb::os::ERR_SHARING);
    EXPECT_EQ(openError(path, false, false), xb::os::ERR_SHARING);
  }
  auto a = Table::open(path, true, false);
  auto b = Table::open(path, true, true);
  EXPECT_EQ(openError(path, false, false), xb::os::ERR_SHARING);
  EXPECT_EQ(openError(fixtureDir() + "missing.dbf", true, false), xb::os::ERR_FILE_NOT_FOUND);
}

TEST(DbfShare, RecordFileAndAppendLocks) {
  std::string path = makeTable("locks");
  auto a = Table::open(path, true, false);
  auto b = Table::open(path, true, false);
  EXPECT_TRUE(a->lockRecord(5));
  EXPECT_FALSE(b->lockRecord(5));
  EXPECT_EQ(b->file().lastOsError(), xb::os::ERR_LOCK);
  EXPECT_TRUE(b->lockRecord(6));
  // A file lock first gives up the record locks, even when it fails.
  EXPECT_FALSE(a->lockFile());
  EXPECT_TRUE(b->lockRecord(5));
  b->unlockAll();
  EXPECT_TRUE(a->lockRecord(5));
  EXPECT_FALSE(b->lockFile());
  a->unlockRecord(5);
  EXPECT_TRUE(b->lockFile());
  EXPECT_FALSE(a->lockRecord(7));
  b->unlockAll();
  EXPECT_TRUE(a->lockRecord(7));

  // Writing needs the lock.
  b->goTo(7);
  try {
    b->putField(0, "nope");
    FAIL() << "no error";
  } catch (const DbError& e) {
    EXPECT_EQ(e.genCode, xb::EG_UNLOCKED);
  }

  // Appending needs the append lock (it waits for it a while, then gives
  // up with nothing changed), and locks the new record.
  ASSERT_TRUE(a->file().lockAppend());
  EXPECT_FALSE(b->append());
  EXPECT_EQ(b->lastRec(), 10u);
  a->file().unlockAppend();
  EXPECT_TRUE(b->append());
  EXPECT_EQ(b->recno(), 11u);
  b->putField(0, "eleven");
  EXPECT_FALSE(a->lockRecord(11));
  b->unlockAll();

  // The other handle sees the new record and its content.
  EXPECT_EQ(a->lastRec(), 11u);
  a->goTo(11);
  EXPECT_EQ(a->field(0), "eleven    ");
  a->goBottom();
  EXPECT_EQ(a->recno(), 11u);
}

// A record read before its lock is read again once locked: a change
// another handle committed meanwhile is seen, and writing the record keeps
// it. Moves read no record, so what a field, DELETED() or a change sees is
// the record as it stands when it is first needed after the move.
TEST(DbfShare, ALockReadsTheRecordAgain) {
  std::string path = makeTable("relock");
  auto a = Table::open(path, true, false);
  auto b = Table::open(path, true, false);
  for (bool fileLock : {false, true}) {
    SCOPED_TRACE(fileLock ? "file lock" : "record lock");
    const std::uint32_t r = fileLock ? 4 : 3;
    b->goTo(r - 1);
    b->skip(1);
    EXPECT_EQ(b->field(0), "name" + std::to_string(r) + "     ");
    ASSERT_TRUE(a->lockRecord(r));
    a->goTo(r);
    a->putField(0, "changed");
    a->unlockAll();
    ASSERT_TRUE(fileLock ? b->lockFile() : b->lockRecord(r));
    EXPECT_EQ(b->field(0), "changed   ");
    b->putField(1, "42");
    b->unlockAll();
    a->goTo(r);
    EXPECT_EQ(a->field(0), "changed   ");
    EXPECT_EQ(a->field(1), "42 ");
  }

  // Deleted by the other handle after this one stood on the record: a skip
  // back onto it sees the mark; a pending change is written before a move.
  ASSERT_TRUE(a->lockRecord(6));
  a->goTo(6);
  a->setDeleted(true);
  a->goTo(7);
  b->goTo(5);
  b->skip(1);
  EXPECT_TRUE(b->deleted());
  a->unlockAll();
}

TEST(DbfShare, SharedIndexSeesOtherWriters) {
  std::string path = makeTable("sharedindex");
  std::string ntx = path.substr(0, path.size() - 4) + ".ntx";
  auto a = Table::open(path, true, false);
  FixtureKey ka = fixtureKey(*a, "NAME", "");
  NtxParams p;
  p.keyExpr = "NAME";
  p.keySize = ka.size;
  a->createIndex(ntx, p, ka.key, ka.cond);
  auto b = Table::open(path, true, false);
  FixtureKey kb = fixtureKey(*b, "NAME", "");
  b->setOrder(b->addOrder(NtxIndex::open(ntx, true, false), kb.key, kb.cond));
  b->seek("zed", false, false);
  EXPECT_FALSE(b->found());
  // A new record's key goes in once, with its value, when the record is
  // written: before that the other side sees no key of it (a blank one
  // would be first), and the index changes under one lock (its header's
  // change counter moves by one).
  auto changes = [&] {
    const std::string h = readFile(ntx);
    return static_cast<unsigned char>(h[2]) | static_cast<unsigned char>(h[3]) << 8;
  };
  const int counted = changes();
  a->append();
  a->putField(0, "zed");
  EXPECT_EQ(b->keyCount(), 10u);
  b->goTop();
  EXPECT_EQ(b->recno(), 1u);
  EXPECT_EQ(changes(), counted);
  a->unlockAll();
  EXPECT_EQ(changes(), counted + 1);
  b->seek("zed", false, false);
  EXPECT_TRUE(b->found());
  EXPECT_EQ(b->recno(), 11u);
  b->seek("name1", false, false);
  ASSERT_TRUE(b->lockRecord(b->recno()));
  b->putField(0, "aaa");
  b->unlockAll();
  a->seek("aaa", false, false);
  EXPECT_TRUE(a->found());
  EXPECT_EQ(a->recno(), 1u);
  EXPECT_EQ(a->keyCount(), 11u);
}

#ifndef _WIN32
// Another process: its exclusive open and its locks exclude this one.
TEST(DbfShare, AnotherProcessIsExcluded) {
  std::string path = makeTable("process");
  int toChild[2], toParent[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(toParent), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    char c;
    {
      auto t = Table::open(path, false, false);
      (void)!write(toParent[1], "1", 1);
      (void)!read(toChild[0], &c, 1);
    }
    auto t = Table::open(path, true, false);
    t->lockRecord(3);
    (void)!write(toParent[1], "2", 1);
    (void)!read(toChild[0], &c, 1);
    _exit(0);
  }
  char c;
  ASSERT_EQ(read(toParent[0], &c, 1), 1);
  EXPECT_EQ(openError(path, true, false), xb::os::ERR_SHARING);
  ASSERT_EQ(write(toChild[1], "x", 1), 1);
  ASSERT_EQ(read(toParent[0], &c, 1), 1);
  auto t = Table::open(path, true, false);
  EXPECT_FALSE(t->lockRecord(3));
  EXPECT_TRUE(t->lockRecord(4));
  EXPECT_FALSE(t->lockFile());
  ASSERT_EQ(write(toChild[1], "x", 1), 1);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(t->lockRecord(3));
  EXPECT_TRUE(t->lockFile());
}
#endif

}  // namespace
