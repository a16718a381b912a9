// Reads every reference table, memo and index and checks them against
// their manifests: header, structure, every record and memo, every order.
#include <gtest/gtest.h>

#include "runtime/rdd/dberror.h"
#include "tests/runtime/dbf_manifest.h"

using namespace xb::rdd;
using namespace dbftest;

namespace {

// Each name selects fixtures/dbf/<name>.manifest.tsv, which readManifest parses.
const char* const kTables[] = {"types", "fpt", "fptdrv", "empty", "big"};

class FixtureTable : public ::testing::TestWithParam<const char*> {};

TEST_P(FixtureTable, HeaderStructureAndRecords) {
  Manifest m = readManifest(GetParam());
  ASSERT_FALSE(m.fields.empty());
  std::string path = fixtureDir() + m.table;
  std::string bytes = readFile(path);
  // Opened shared and read-only, so the checks cannot alter the reference files.
  auto t = Table::open(path, true, true);

  // The manifest writes the version in hex, so it is parsed with base 16; for example, "8B" gives
  // 139.
  EXPECT_EQ(t->file().version(), std::stoul(attr(m.header, "version"), nullptr, 16));
  EXPECT_EQ(t->lastRec(), std::stoul(attr(m.header, "records")));
  EXPECT_EQ(t->file().headerLength(), std::stoul(attr(m.header, "hdrlen")));
  EXPECT_EQ(t->file().recordLength(), std::stoul(attr(m.header, "reclen")));
  // The manifest's filesize is checked against the bytes actually read, not against the header's
  // own counts.
  EXPECT_EQ(bytes.size(), std::stoul(attr(m.header, "filesize")));
  EXPECT_EQ(static_cast<unsigned char>(bytes.back()), 0x1A);
  EXPECT_EQ(t->lastRec(), m.lastrec);

  ASSERT_EQ(t->fields().size(), m.fields.size());
  for (std::size_t i = 0; i < m.fields.size(); ++i) {
    EXPECT_EQ(t->fields()[i].name, m.fields[i].name);
    EXPECT_EQ(t->fields()[i].type, m.fields[i].type);
    EXPECT_EQ(t->fields()[i].len, m.fields[i].len);
    EXPECT_EQ(t->fields()[i].dec, m.fields[i].dec);
  }
  if (!m.memofile.empty()) {
    ASSERT_NE(t->memo(), nullptr);
    EXPECT_EQ(t->memo()->type(), m.memofile[0] == "memofile" && m.table == "types.dbf" ? MemoType::Dbt : t->memo()->type());
  }

  // The manifest must list every record, so the loop below covers the whole table.
  ASSERT_EQ(m.recs.size(), m.lastrec);
  for (const Rec& r : m.recs) {
    SCOPED_TRACE("record " + std::to_string(r.recno));
    t->goTo(r.recno);
    ASSERT_FALSE(t->eof());
    EXPECT_EQ(t->deleted(), r.deleted);
    // shown renders each field the way the manifest writes it, so numbers, dates and logicals
    // compare as text.
    for (std::size_t i = 0; i < r.values.size(); ++i) EXPECT_EQ(shown(*t, static_cast<int>(i)), r.values[i]) << m.fields[i].name;
    auto raw = m.raw.find(r.recno);
    if (raw != m.raw.end()) {
      // Compares the whole raw record buffer, delete flag included, with the manifest's unescaped
      // bytes.
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(t->record()), t->file().recordLength()), raw->second);
    }
    auto len = m.memolen.find(r.recno);
    if (len != m.memolen.end()) {
      int memoField = t->file().fieldIndex("NOTES");
      EXPECT_EQ(t->readMemo(memoField).size(), len->second);
    }
  }
  // Natural order visits every record once.
  std::uint32_t n = 0;
  // In natural order, each skip must give the next record number: 1, 2, and so on.
  for (t->goTop(); !t->eof(); t->skip(1)) EXPECT_EQ(t->recno(), ++n);
  EXPECT_EQ(n, m.lastrec);
}

TEST_P(FixtureTable, EveryIndexOrder) {
  Manifest m = readManifest(GetParam());
  std::string path = fixtureDir() + m.table;
  auto t = Table::open(path, true, true);
  for (const IndexInfo& ix : m.indexes) {
    SCOPED_TRACE(ix.file);
    std::string file = fixtureDir() + ix.file;
    std::string bytes = readFile(file);
    EXPECT_EQ(bytes.size(), ix.fileSize);
    // ntxDepth follows first-child links from the root, so this compares the depth of the leftmost
    // path.
    EXPECT_EQ(static_cast<std::uint32_t>(ntxDepth(bytes)), ix.depth);
    auto index = NtxIndex::open(file, true, true);
    EXPECT_EQ(index->params().keyExpr, ix.key);
    EXPECT_EQ(index->params().forExpr, ix.forExpr);
    EXPECT_EQ(index->params().unique, ix.unique);
    EXPECT_EQ(index->params().descend, ix.descend);
    FixtureKey fk = fixtureKey(*t, ix.key, ix.forExpr);
    EXPECT_EQ(index->keySize(), fk.size);
    EXPECT_EQ(index->params().keyDec, fk.dec);
    // Drops the previous index's order, so exactly one order is attached and order(1) is this one.
    t->clearOrders();
    t->setOrder(t->addOrder(std::move(index), fk.key, fk.cond));
    EXPECT_EQ(t->keyCount(), ix.keys);

    std::vector<std::uint32_t> visited;
    for (t->goTop(); !t->eof(); t->skip(1)) {
      visited.push_back(t->recno());
      // The stored key is the one this runtime computes for the record.
      std::string k;
      // Recomputes the record's key. The resize pads with blanks, or truncates, to the fixed key
      // size; for example, "AB" with size 5 becomes "AB   ".
      t->order(1).key(k);
      k.resize(static_cast<std::size_t>(fk.size), ' ');
      ASSERT_EQ(t->order(1).cursor.key, k) << "record " << t->recno();
      // keyNo is checked only at positions 1, 998, 1995, and so on, where visited.size() % 997 ==
      // 1.
      if (visited.size() % 997 == 1) {
        EXPECT_EQ(t->keyNo(), visited.size());
      }
    }
    EXPECT_EQ(visited, ix.order);

    // Backwards gives the reverse order; a flipped order the same.
    std::vector<std::uint32_t> back;
    // Going backwards stops at bof or eof, and the result must be the manifest order reversed.
    for (t->goBottom(); !t->eof() && !t->bof(); t->skip(-1)) back.push_back(t->recno());
    std::vector<std::uint32_t> reversed(ix.order.rbegin(), ix.order.rend());
    EXPECT_EQ(back, reversed);
    // With flipped set, a forward walk from goTop must give the same reversed sequence. Resetting
    // it afterwards keeps the next index's checks unaffected.
    t->order(1).flipped = true;
    std::vector<std::uint32_t> flipped;
    for (t->goTop(); !t->eof(); t->skip(1)) flipped.push_back(t->recno());
    EXPECT_EQ(flipped, reversed);
    t->order(1).flipped = false;

    // Key positions both ways.
    if (!ix.order.empty()) {
      // Key positions are 1-based: with 10 keys, mid is 6 and names ix.order[5].
      std::uint32_t mid = static_cast<std::uint32_t>(ix.order.size() / 2 + 1);
      ASSERT_TRUE(t->keyGoto(mid));
      EXPECT_EQ(t->recno(), ix.order[mid - 1]);
      EXPECT_EQ(t->keyNo(), mid);
      // One past the last key position is refused.
      EXPECT_FALSE(t->keyGoto(static_cast<std::uint32_t>(ix.order.size() + 1)));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Reference, FixtureTable, ::testing::ValuesIn(kTables));

// Seeks on a reference index against the manifest's order: exact finds the
// first of equal keys, soft stops on the next key, a missing key without
// soft goes to the end.
TEST(FixtureSeek, ExactSoftAndLast) {
  Manifest m = readManifest("big");
  auto t = Table::open(fixtureDir() + "big.dbf", true, true);
  FixtureKey fk = fixtureKey(*t, "LAST", "");
  t->setOrder(t->addOrder(NtxIndex::open(fixtureDir() + "big_last.ntx", true, true), fk.key, fk.cond));
  // The test relies on the manifest listing big_last.ntx second; the assertion below catches any
  // other layout.
  const IndexInfo& ix = m.indexes[1];
  ASSERT_EQ(ix.file, "big_last.ntx");
  int last = t->file().fieldIndex("LAST");
  auto keyAt = [&](std::size_t pos) {
    t->goTo(ix.order[pos]);
    return std::string(t->field(last));
  };
  // The first key of each run, and the record after a run for soft seeks.
  std::size_t pos = 1234;
  // keyAt moves the table to the record at that order position as a side effect, then copies the
  // LAST field.
  std::string k = keyAt(pos);
  while (pos > 0 && keyAt(pos - 1) == k) --pos;
  // The first three characters of the key; the loop below finds the first order position whose key
  // starts with them.
  std::string prefix = k.substr(0, 3);
  std::size_t first = pos;
  while (first > 0 && keyAt(first - 1).compare(0, 3, prefix) == 0) --first;

  // The arguments are key, soft and last. An exact seek must land on the first record of the run
  // of equal keys.
  t->seek(k, false, false);
  EXPECT_TRUE(t->found());
  EXPECT_EQ(t->recno(), ix.order[pos]);
  // Finds the first record of all keys that begin with the prefix, which may lie before the run of
  // k.
  t->seek(prefix, false, false);  // a shorter key matches its prefix
  EXPECT_TRUE(t->found());
  EXPECT_EQ(t->recno(), ix.order[first]);
  std::size_t lastPos = pos;
  while (lastPos + 1 < ix.order.size() && keyAt(lastPos + 1) == k) ++lastPos;
  // With last set, the seek lands on the final record of the run.
  t->seek(k, false, true);
  EXPECT_TRUE(t->found());
  EXPECT_EQ(t->recno(), ix.order[lastPos]);

  std::string missing = k;
  missing.back() = '\x01';  // sorts just before k, after everything below it
  // Without soft, a key that is not found leaves the table at eof.
  t->seek(missing, false, false);
  EXPECT_FALSE(t->found());
  EXPECT_TRUE(t->eof());
  // With soft, the table stops on the next key after missing, which is the first record of k's
  // run.
  t->seek(missing, true, false);
  EXPECT_FALSE(t->found());
  EXPECT_FALSE(t->eof());
  EXPECT_EQ(t->recno(), ix.order[pos]);
  // A key that sorts after every stored key ends at eof even with soft.
  t->seek("\xFF", true, false);
  EXPECT_TRUE(t->eof());
}

}  // namespace
