// PACK and ZAP change a table in place and keep it as its program wrote
// it: on tables of every kind the runtime opens (dBase III with and
// without a DBT, FoxPro FPT, Visual FoxPro 0x30-0x32 with a code page and
// binary fields, the reference's own 0xF5 and 0x83 tables) every header
// byte but the count and the date stays, the records kept are the same
// bytes in the same order, the memo file stays (a zap empties it to its
// header), and an independent reader (python3-dbfread) reads the same
// records and memos as before. The functions rebuild the indexes, refuse
// shared and read-only use, and a process killed in the middle of a pack
// loses no record that was not deleted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include "runtime/functions.h"
#include "runtime/rdd/bytes.h"
#include "runtime/rdd/dberror.h"
#include "runtime/workarea.h"
#include "tests/runtime/dbf_manifest.h"
#include "tests/support/dbfbytes.h"

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace xb::rdd;
using namespace dbftest;
using xb::call;
using xb::Value;

namespace {

namespace fs = std::filesystem;

struct Kind {
  const char* folder;  // under the fixtures
  const char* table;   // its name without extension
  const char* memo;    // the memo file's extension, or ""
  int codePage;        // written into byte 29 first, or -1
};

const Kind kKinds[] = {
    {"xbeval/db-4", "vplain", "", -1},     // dBase III, no memo
    {"dbf", "types", "dbt", -1},           // dBase III with a DBT
    {"xbeval/db-4", "dbt4", "dbt", -1},    // dBase IV memo blocks
    {"dbf", "empty", "dbt", -1},           // no records at all
    {"dbf", "fpt", "fpt", -1},             // FoxPro with its FPT
    {"xbeval/db-6", "xf", "fpt", -1},      // the reference's own 0xF5
    {"xbeval/db-6", "xd", "dbt", -1},      // the reference's own 0x83
    {"xbeval/db-4", "vfpall", "fpt", 0xC9},  // Visual FoxPro 0x30: I Y B T, nullable, Cyrillic
    {"xbeval/db-4", "vfpinc", "", -1},     // 0x31 with an autoincrement field
    {"xbeval/db-4", "vfpvar", "fpt", -1},  // 0x32 with V and Q fields
};

std::string fixtures() { return fixtureDir() + "../"; }

using xbtest::dbf::le;
using xbtest::dbf::steadyHeader;

class PackKinds : public ::testing::TestWithParam<Kind> {
protected:
  void SetUp() override {
    const Kind& k = GetParam();
    dir = scratchDir(std::string("pack_") + k.table);
    path = dir + k.table + ".dbf";
    fs::copy_file(fixtures() + k.folder + "/" + k.table + ".dbf", path);
    if (*k.memo) {
      memo = dir + k.table + "." + k.memo;
      fs::copy_file(fixtures() + k.folder + "/" + k.table + "." + k.memo, memo);
    }
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    for (const auto& e : fs::directory_iterator(dir)) fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add);
    if (k.codePage >= 0) {
      std::string b = readFile(path);
      b[29] = static_cast<char>(k.codePage);
      writeFile(path, b);
    }
    // Every second record deleted too; the records the table deleted stay
    // deleted.
    auto t = Table::open(path, false, false);
    for (std::uint32_t r = 2; r <= t->lastRec(); r += 2) {
      t->goTo(r);
      t->setDeleted(true);
    }
    t->close();
    before = readFile(path);
    memoBefore = memo.empty() ? "" : readFile(memo);
  }

  // The records not deleted, as the file holds them.
  std::string liveRecords() const {
    const std::size_t hdr = le(before, 8, 2), len = le(before, 10, 2);
    std::string out;
    for (std::size_t at = hdr; at + len <= before.size(); at += len)
      if (before[at] != '*') out += before.substr(at, len);
    return out;
  }

  std::string dir, path, memo, before, memoBefore;
};

TEST_P(PackKinds, PackKeepsTheTableAsItsProgramWroteIt) {
  const std::string live = liveRecords();
  const std::size_t len = le(before, 10, 2);
  auto t = Table::open(path, false, false);
  t->pack();
  EXPECT_EQ(t->lastRec(), live.size() / len);
  t->close();
  const std::string after = readFile(path);
  const std::size_t hdr = le(after, 8, 2);
  EXPECT_EQ(steadyHeader(after), steadyHeader(before));
  EXPECT_EQ(le(after, 4, 4), live.size() / len);
  EXPECT_EQ(after.substr(hdr), live) << "the records kept, in their order, and nothing after the last";
  if (!memo.empty()) {
    EXPECT_EQ(readFile(memo), memoBefore);
  }
}

TEST_P(PackKinds, ZapLeavesTheHeaderAndStartsTheCountersAgain) {
  std::vector<std::uint32_t> counters;  // the descriptors of autoincrement fields
  {
    auto t = Table::open(path, false, false);
    for (const Field& f : t->fields())
      if (f.autoIncrement) counters.push_back(f.descriptor);
    t->zap();
    EXPECT_EQ(t->lastRec(), 0u);
    EXPECT_TRUE(t->eof());
    t->close();
  }
  const std::string after = readFile(path);
  std::string want = steadyHeader(before);
  for (std::uint32_t d : counters) want.replace(d + 19, 4, std::string("\x01\x00\x00\x00", 4));
  EXPECT_EQ(steadyHeader(after), want);
  EXPECT_EQ(after.size(), le(after, 8, 2));
  EXPECT_EQ(le(after, 4, 4), 0u);
  if (!memo.empty()) {
    // The header stays, its next free block the first after it.
    const std::string m = readFile(memo);
    const bool fpt = GetParam().memo == std::string("fpt");
    const std::size_t header = fpt && memoBefore.compare(512, 9, "FlexFile3") == 0 ? 1024 : 512;
    ASSERT_EQ(m.size(), header);
    EXPECT_EQ(m.substr(4), memoBefore.substr(4, header - 4));
    const std::uint32_t block = fpt ? (static_cast<std::uint32_t>(static_cast<unsigned char>(m[6])) << 8) |
                                          static_cast<unsigned char>(m[7])
                                    : 512;
    const std::uint32_t next = fpt ? __builtin_bswap32(le(m, 0, 4)) : le(m, 0, 4);
    EXPECT_EQ(next, (header + block - 1) / block);
  }
  // An append after the zap takes the first value of each counter.
  auto t = Table::open(path, false, false);
  t->append();
  for (int i = 0; i < static_cast<int>(t->fields().size()); ++i) {
    if (t->fields()[static_cast<std::size_t>(i)].autoIncrement && t->field(i).size() == 4) {
      EXPECT_EQ(le(std::string(t->field(i)), 0, 4), 1u) << t->fields()[static_cast<std::size_t>(i)].name;
    }
  }
  t->close();
}

#ifndef _WIN32
// Every record with its memos as dbfread reads it (a field it cannot
// parse as its bytes), one table after the other.
const char* const kReader = R"PY(
import sys
from dbfread import DBF, FieldParser
class Lenient(FieldParser):
    def parse(self, field, data):
        try:
            return FieldParser.parse(self, field, data)
        except Exception:
            return data.hex()
class Table(DBF):
    def _check_headers(self):
        pass
for path in sys.argv[1:]:
    t = Table(path, encoding='latin-1', parserclass=Lenient, char_decode_errors='replace')
    print(len(t.records), len(t.deleted))
    for r in t.records:
        print('\t'.join(repr(v) for v in r.values()))
)PY";

std::string readBack(const std::string& script, const std::string& table) {
  FILE* p = popen(("/usr/bin/python3 '" + script + "' '" + table + "' 2>&1").c_str(), "r");
  if (!p) return "popen failed";
  std::string out;
  char buf[4096];
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  const int status = pclose(p);
  return status == 0 ? out : "the reader failed: " + out;
}

TEST_P(PackKinds, AnIndependentReaderReadsTheSameRecords) {
  const std::string script = dir + "read.py";
  writeFile(script, kReader);
  const std::string was = readBack(script, path);
  ASSERT_EQ(was.rfind("the reader failed", 0), std::string::npos) << was;
  auto t = Table::open(path, false, false);
  t->pack();
  t->close();
  const std::string now = readBack(script, path);
  // The live records and their memos as they were; no deleted one left.
  const std::size_t counts = was.find('\n');
  EXPECT_EQ(now.substr(now.find('\n')), was.substr(counts));
  EXPECT_EQ(now.substr(0, now.find('\n')), was.substr(0, was.find(' ')) + " 0");
}
#endif

INSTANTIATE_TEST_SUITE_P(Tables, PackKinds, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& i) { return std::string(i.param.table); });

// Through the functions: the indexes (one with a FOR condition) are
// rebuilt, the memos stay with their records, the cursor is on the top;
// shared and read-only use are refused with nothing changed.
TEST(PackFunctions, IndexesMemosAndRefusals) {
  const std::string dir = scratchDir("pack_functions");
  const std::string path = dir + "crew.dbf";
  call("DBCREATE", path,
       Value::array({Value::array({"NAME", "C", 10, 0}), Value::array({"AGE", "N", 3, 0}), Value::array({"NOTE", "M", 10, 0})}),
       "DBFFPT");
  call("DBUSEAREA", true, "DBFNTX", path, "CREW", false, false);
  const char* names[] = {"KIM", "ANN", "ZOE", "BOB", "CID", "EVE"};
  for (int i = 0; i < 6; ++i) {
    call("DBAPPEND");
    call("FIELDPUT", 1, names[i]);
    call("FIELDPUT", 2, 20 + 5 * i);
    call("FIELDPUT", 3, std::string("note of ") + names[i]);
  }
  call("DBCREATEINDEX", dir + "byname", "NAME", xb::block([](xb::Args&) { return call("FIELDGET", 1); }));
  call("ORDCONDSET", "AGE > 30");
  call("ORDCREATE", dir + "older", Value(), "NAME");
  call("DBCLEARINDEX");
  call("ORDLISTADD", dir + "byname");
  call("ORDLISTADD", dir + "older");
  for (int r : {2, 5}) {
    call("DBGOTO", r);
    call("DBDELETE");
  }
  call("ORDSETFOCUS", 1);
  call("__DBPACK");
  EXPECT_EQ(call("LASTREC").asInt(), 4);
  EXPECT_EQ(call("RECNO").asInt(), 3) << "on the top of the order: BOB";
  std::vector<std::string> walked;
  for (call("DBGOTOP"); !call("EOF").asLogical(); call("DBSKIP"))
    walked.push_back(call("FIELDGET", 1).asString() + call("FIELDGET", 3).asString());
  EXPECT_EQ(walked, (std::vector<std::string>{"BOB       note of BOB", "EVE       note of EVE", "KIM       note of KIM",
                                              "ZOE       note of ZOE"}));
  EXPECT_EQ(call("ORDKEYCOUNT", 2).asInt(), 2) << "BOB and EVE are over 30";
  call("__DBZAP");
  EXPECT_EQ(call("LASTREC").asInt(), 0);
  EXPECT_EQ(call("ORDKEYCOUNT", 1).asInt(), 0);
  EXPECT_EQ(call("ORDKEYCOUNT", 2).asInt(), 0);
  call("DBAPPEND");
  call("FIELDPUT", 1, "NEW");
  call("FIELDPUT", 2, 40);
  EXPECT_EQ(call("ORDKEYCOUNT", 2).asInt(), 1);
  call("DBDELETE");
  call("DBCLOSEAREA");

  struct Refused {
    bool shared, readOnly;
    int genCode, subCode;
  };
  for (const Refused& r : {Refused{true, false, xb::EG_SHARED, EDBF_SHARED}, Refused{false, true, xb::EG_READONLY, EDBF_READONLY}}) {
    for (const char* fn : {"__DBPACK", "__DBZAP"}) {
      SCOPED_TRACE(std::string(fn) + (r.shared ? " shared" : " read-only"));
      const std::string was = readFile(path);
      call("DBUSEAREA", true, "DBFNTX", path, "CREW", r.shared, r.readOnly);
      ErrorTrap trap;
      call(fn);
      ASSERT_EQ(trap.errors.size(), 1u);
      EXPECT_EQ(trap.errors[0]->GenCode.asInt(), r.genCode);
      EXPECT_EQ(trap.errors[0]->SubCode.asInt(), r.subCode);
      EXPECT_EQ(call("LASTREC").asInt(), 1);
      call("DBCLOSEAREA");
      EXPECT_EQ(readFile(path), was);
    }
  }
}

#ifndef _WIN32
// A child packs a table of 30,000 records of which every third is deleted
// (each record holding its number, some a memo naming it, two indexes)
// and is killed at moments from the first record moved on, through the
// moving of the records and the rebuilding of the indexes: the table
// opened again holds every record not deleted, none that was, each memo
// with its record, indexes that agree with it, and a second pack finishes
// the job.
TEST(PackKill, AKilledPackLosesNoRecordKept) {
  constexpr int kRecords = 30000, kFill = 200;
  const std::string dir = scratchDir("pack_kill");
  const std::string model = dir + "model.dbf", table = dir + "kill.dbf";
  call("DBCREATE", model,
       Value::array({Value::array({"ID", "N", 8, 0}), Value::array({"FILL", "C", kFill, 0}),
                     Value::array({"NOTE", "M", 10, 0})}),
       "DBFFPT");
  call("DBUSEAREA", true, "DBFNTX", model, "MODEL", false, false);
  for (int i = 1; i <= kRecords; ++i) {
    call("DBAPPEND");
    call("FIELDPUT", 1, i);
    call("FIELDPUT", 2, std::string(kFill, static_cast<char>('A' + i % 26)));
    if (i % 100 == 1) call("FIELDPUT", 3, "memo of " + std::to_string(i));
    if (i % 3 == 0) call("DBDELETE");
  }
  const std::uint64_t third = static_cast<std::uint64_t>(call("HEADER").asInt()) + 2 * call("RECSIZE").asInt() + 1;
  call("DBCLOSEAREA");
  const std::string modelBytes = readFile(model), modelMemo = readFile(dir + "model.fpt");
  const auto open = [&] {
    call("DBUSEAREA", true, "DBFNTX", table, "KILL", false, false);
    call("DBSETINDEX", dir + "kill_id");
    call("DBSETINDEX", dir + "kill_fill");
  };
  int beforeTheCut = 0;
  for (const long delayUs : {0L, 100L, 300L, 1000L, 2000L, 4000L, 8000L, 16000L, 32000L, 64000L, 128000L, 256000L}) {
    SCOPED_TRACE("killed " + std::to_string(delayUs) + " us after the first record moved");
    writeFile(table, modelBytes);
    writeFile(dir + "kill.fpt", modelMemo);
    call("DBUSEAREA", true, "DBFNTX", table, "KILL", false, false);
    call("DBCREATEINDEX", dir + "kill_id", "ID");
    call("ORDCONDSET", "!DELETED()");
    call("ORDCREATE", dir + "kill_fill", Value(), "FILL");
    call("DBCLOSEAREA");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      try {
        open();
        call("__DBPACK");
      } catch (...) {
        _exit(1);
      }
      _exit(0);
    }
    // The third record is deleted: the fourth takes its place first. The
    // file is watched outside the runtime, which would take the child's
    // exclusive open for a conflict.
    const int watch = ::open(table.c_str(), O_RDONLY);
    ASSERT_GE(watch, 0);
    char id[9] = {};
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (pread(watch, id, 8, static_cast<off_t>(third)) == 8 && std::string(id) == "       4") {
        usleep(static_cast<useconds_t>(delayUs));
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        break;
      }
    }
    ::close(watch);
    ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "the child's pack failed";
    open();
    const int count = static_cast<int>(call("LASTREC").asInt());
    beforeTheCut += count == kRecords;
    std::multiset<int> live;
    for (int r = 1; r <= count; ++r) {
      call("DBGOTO", r);
      if (call("DELETED").asLogical()) continue;
      const int n = static_cast<int>(call("FIELDGET", 1).asInt());
      live.insert(n);
      ASSERT_NE(n % 3, 0) << "record " << r << " was deleted";
      ASSERT_EQ(call("FIELDGET", 3).asString(), n % 100 == 1 ? "memo of " + std::to_string(n) : "") << "record " << r;
    }
    // Every record kept is there; only those of the chunk being moved when
    // the kill came may stand twice.
    int twice = 0;
    for (int n = 1; n <= kRecords; ++n) {
      if (n % 3 == 0) continue;
      ASSERT_GE(live.count(n), 1u) << "record " << n << " lost";
      twice += live.count(n) > 1;
    }
    EXPECT_LE(twice, 64 * 1024 / (kFill + 19));
    // The indexes hold every record, the FOR one the live ones.
    call("ORDSETFOCUS", 1);
    EXPECT_EQ(call("ORDKEYCOUNT").asInt(), count);
    call("ORDSETFOCUS", 2);
    EXPECT_EQ(static_cast<std::size_t>(call("ORDKEYCOUNT").asInt()), live.size());
    call("__DBPACK");
    EXPECT_EQ(static_cast<std::size_t>(call("LASTREC").asInt()), live.size());
    call("DBCLOSEAREA");
  }
  EXPECT_GE(beforeTheCut, 1) << "no kill came while the records were being moved";
}
#endif

}  // namespace
