// A process killed while appending leaves a valid table: the header counts
// only records the file holds whole, each whole record holds what was put
// into it, and the next append makes the file length agree exactly again.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <csignal>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/runtime/dbf_manifest.h"

using namespace xb::rdd;
using namespace dbftest;

namespace {

std::string nameOf(std::uint32_t i) {
  std::string s = "row " + std::to_string(i);
  s.resize(20, ' ');
  return s;
}

std::string numberOf(std::uint32_t i) {
  char buf[8];
  formatInteger(i, 8, 0, buf);
  return std::string(buf, 8);
}

TEST(DbfCrash, KilledWhileAppendingLeavesAValidTable) {
  const int delaysMs[] = {1, 3, 7, 15, 30, 60};
  for (int delay : delaysMs) {
    SCOPED_TRACE("killed after " + std::to_string(delay) + " ms");
    std::string dir = scratchDir("crash");
    std::string path = dir + "append.dbf";
    Table::create(path, {{"NAME", 'C', 20, 0}, {"N", 'N', 8, 0}}, MemoType::None);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      try {
        auto t = Table::open(path, false, false);
        for (std::uint32_t i = 1;; ++i) {
          t->append();
          t->putField(0, nameOf(i));
          t->putField(1, numberOf(i));
        }
      } catch (...) {
      }
      _exit(1);
    }
    usleep(static_cast<useconds_t>(delay) * 1000);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    std::string bytes = readFile(path);
    auto le = [&](std::size_t o, int n) {
      std::uint32_t v = 0;
      for (int k = n - 1; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(bytes[o + k]);
      return v;
    };
    std::uint32_t count = le(4, 4), hdr = le(8, 2), recLen = le(10, 2);
    ASSERT_GE(bytes.size(), hdr + static_cast<std::size_t>(count) * recLen);
    // Beyond the counted records: the end mark, or records being appended
    // when the process died (a kill between a batch's write and the count's);
    // a kill inside a write can leave the last of them in part.
    std::size_t rest = bytes.size() - hdr - static_cast<std::size_t>(count) * recLen;
    EXPECT_GE(rest, 1u);
    if (rest == 1) {
      EXPECT_EQ(bytes.back(), '\x1A');
    }

    // The table opens with the records the file holds whole, as every
    // program counts them by the file's length: each holds what was put
    // into it; a part of one is not counted and the next append overwrites it.
    auto t = Table::open(path, false, false);
    const std::uint32_t held = t->lastRec();
    ASSERT_EQ(held, (bytes.size() - hdr) / recLen);
    ASSERT_GE(held, count);
    for (std::uint32_t i = 1; i <= held; ++i) {
      t->goTo(i);
      ASSERT_EQ(t->field(0), nameOf(i));
      ASSERT_EQ(t->field(1), numberOf(i));
      ASSERT_FALSE(t->deleted());
    }
    t->append();
    t->putField(0, nameOf(held + 1));
    t->close();
    EXPECT_EQ(readFile(path).size(), hdr + static_cast<std::size_t>(held + 1) * recLen + 1);
  }
}

// The moment a kill can fall into, made still: after each append, before
// its fields are put, the header on the disk must not count the new blank
// record, also where the append sends a full batch of records out.
TEST(DbfCrash, TheDiskNeverCountsTheRecordAnAppendHasJustBegun) {
  std::string path = scratchDir("crash_count") + "append.dbf";
  Table::create(path, {{"NAME", 'C', 20, 0}, {"N", 'N', 8, 0}}, MemoType::None);
  auto t = Table::open(path, false, false);
  for (std::uint32_t i = 1; i <= 5000; ++i) {  // past two full batches
    t->append();
    unsigned char header[8] = {};
    std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(header), sizeof header);
    std::uint32_t counted = 0;
    for (int k = 7; k >= 4; --k) counted = (counted << 8) | header[k];
    ASSERT_LT(counted, i) << "record " << i;
    t->putField(0, nameOf(i));
    t->putField(1, numberOf(i));
  }
  t->close();
}

}  // namespace
#endif
