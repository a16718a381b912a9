// The index page cache under a bound far below the index's size: every key
// is still found, in order, through walks, seeks, counts and changes (whose
// pages leave the cache written), and the cache never holds more than the
// bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "runtime/rdd/dberror.h"
#include "tests/runtime/dbf_manifest.h"

using namespace xb::rdd;
using namespace dbftest;

namespace {

constexpr int kKeySize = 10;
constexpr std::size_t kBound = 48 * 1024;  // about 45 pages; the index has several hundred

std::string randomKey(std::mt19937& rng) {
  std::string k(kKeySize, ' ');
  for (char& c : k) c = static_cast<char>('A' + rng() % 26);
  return k;
}

using Entries = std::vector<std::pair<std::string, std::uint32_t>>;

void buildIndex(const std::string& path, const Entries& entries) {
  NtxParams p;
  p.keyExpr = "KEY";
  p.keySize = kKeySize;
  NtxEntries bytes(p, path);
  for (const auto& [key, recno] : entries) bytes.add(key.data(), recno);
  NtxIndex::build(path, p, bytes);
}

// Every entry in index order, checking the bound after each step.
Entries walk(NtxIndex& x) {
  Entries got;
  NtxCursor c;
  for (bool more = x.first(c); more; more = x.next(c)) {
    got.emplace_back(c.key, c.recno);
    EXPECT_LE(x.cacheBytes(), kBound);
  }
  return got;
}

}  // namespace

TEST(NtxCache, BoundedCacheKeepsEveryKeyInOrder) {
  std::string path = scratchDir("ntx_cache") + "bounded.ntx";
  std::mt19937 rng(7);
  Entries want;
  for (std::uint32_t r = 1; r <= 20000; ++r) want.emplace_back(randomKey(rng), r);
  buildIndex(path, want);
  std::sort(want.begin(), want.end());

  {
    auto x = NtxIndex::open(path, false, false);
    EXPECT_EQ(x->cacheLimit(), NtxIndex::defaultCacheLimit());
    EXPECT_GE(x->cacheLimit(), std::size_t{64} << 20);
    x->setCacheLimit(kBound);
    ASSERT_TRUE(walk(*x) == want);
    EXPECT_EQ(x->count(), want.size());
    std::vector<std::size_t> order(want.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), rng);
    for (std::size_t i : order) {
      NtxCursor c;
      ASSERT_TRUE(x->seekEntry(c, want[i].first, want[i].second));
      ASSERT_EQ(c.key, want[i].first);
      ASSERT_EQ(c.recno, want[i].second);
      ASSERT_EQ(x->position(c), i + 1);
    }
    EXPECT_LE(x->cacheBytes(), kBound);

    // Changes: inserted keys split pages, removed ones merge them; changed
    // pages leave the cache and must reach the file.
    for (std::uint32_t r = 20001; r <= 26000; ++r) {
      std::string k = randomKey(rng);
      x->insert(k, r);
      want.emplace_back(k, r);
      EXPECT_LE(x->cacheBytes(), kBound);
    }
    for (int i = 0; i < 4000; ++i) {
      std::size_t at = rng() % want.size();
      ASSERT_TRUE(x->remove(want[at].first, want[at].second));
      want.erase(want.begin() + static_cast<std::ptrdiff_t>(at));
      EXPECT_LE(x->cacheBytes(), kBound);
    }
    std::sort(want.begin(), want.end());
    ASSERT_TRUE(walk(*x) == want);
    EXPECT_LE(x->cachePeakBytes(), kBound);
  }

  // Opened again with the default bound: the file holds every change.
  auto again = NtxIndex::open(path, false, true);
  Entries got;
  NtxCursor c;
  for (bool more = again->first(c); more; more = again->next(c)) got.emplace_back(c.key, c.recno);
  EXPECT_TRUE(got == want);
  EXPECT_EQ(again->count(), want.size());
}

TEST(NtxCache, DefaultBoundAppliesToIndexesOpenedAfterwards) {
  std::string path = scratchDir("ntx_cache") + "default.ntx";
  std::mt19937 rng(11);
  Entries want;
  for (std::uint32_t r = 1; r <= 5000; ++r) want.emplace_back(randomKey(rng), r);
  buildIndex(path, want);
  std::sort(want.begin(), want.end());
  std::size_t saved = NtxIndex::defaultCacheLimit();
  NtxIndex::setDefaultCacheLimit(kBound);
  auto x = NtxIndex::open(path, false, true);
  NtxIndex::setDefaultCacheLimit(saved);
  EXPECT_EQ(x->cacheLimit(), kBound);
  EXPECT_TRUE(walk(*x) == want);
  EXPECT_GT(x->cachePeakBytes(), 0u);
  EXPECT_LE(x->cachePeakBytes(), kBound);
}

// The caches of all open indexes share one bound: the first index walked
// takes nearly all of it, the ones opened after it take their room from
// it until each holds an even share, and the process never holds more than
// the bound. Closed indexes give their room back, which the last one then
// fills again.
TEST(NtxCache, IndexesShareOneBoundAndGiveItBackOnClose) {
  std::string dir = scratchDir("ntx_cache");
  std::mt19937 rng(13);
  Entries want;
  for (std::uint32_t r = 1; r <= 5000; ++r) want.emplace_back(randomKey(rng), r);
  constexpr int kIndexes = 6;
  for (int i = 0; i < kIndexes; ++i) buildIndex(dir + "shared" + std::to_string(i) + ".ntx", want);
  std::sort(want.begin(), want.end());
  struct Restore {
    std::size_t bound;
    ~Restore() { NtxIndex::setDefaultCacheLimit(bound); }
  } restore{NtxIndex::defaultCacheLimit()};
  constexpr std::size_t kProcess = 2 * kBound;  // about 90 pages; each index has about 100
  NtxIndex::setDefaultCacheLimit(kProcess);
  const std::size_t before = NtxIndex::totalCacheBytes();

  std::vector<std::unique_ptr<NtxIndex>> open;
  auto walkAll = [&](NtxIndex& x) {
    Entries got;
    NtxCursor c;
    for (bool more = x.first(c); more; more = x.next(c)) {
      got.emplace_back(c.key, c.recno);
      EXPECT_LE(NtxIndex::totalCacheBytes(), before + kProcess);
    }
    return got == want;
  };
  for (int i = 0; i < kIndexes; ++i) {
    open.push_back(NtxIndex::open(dir + "shared" + std::to_string(i) + ".ntx", false, i % 2 == 0));
    ASSERT_TRUE(walkAll(*open.back()));
    if (i == 0) {
      EXPECT_GT(open[0]->cacheBytes(), kProcess - kBound / 8);
    }
  }
  // Walked once more, each in turn: every cache ends at about its share.
  for (auto& x : open) ASSERT_TRUE(walkAll(*x));
  std::size_t sum = 0;
  for (auto& x : open) {
    sum += x->cacheBytes();
    EXPECT_GE(x->cacheBytes(), kProcess / kIndexes - 3 * 1024);
    EXPECT_LE(x->cacheBytes(), kProcess / kIndexes + 3 * 1024);
  }
  EXPECT_EQ(NtxIndex::totalCacheBytes(), before + sum);

  // Changed pages stay with the index they belong to until its flush: one
  // index changed in the room two closed ones gave back, then a reopened
  // one changed while it takes its share back from the first; the files
  // then hold every change.
  open[3].reset();
  open[5].reset();
  std::vector<Entries> changed(2, want);
  auto change = [&](int which, std::uint32_t from) {
    for (std::uint32_t r = from; r < from + 1000; ++r) {
      std::string k = randomKey(rng);
      open[1 + 2 * which]->insert(k, r);
      changed[which].emplace_back(k, r);
    }
  };
  change(0, 5001);
  NtxCursor c;
  open[3] = NtxIndex::open(dir + "shared3.ntx", false, false);
  change(1, 6001);
  for (int which = 0; which < 2; ++which) {
    NtxIndex& x = *open[1 + 2 * which];
    x.setCacheLimit(x.cacheLimit());  // written, and read again from the file
    std::sort(changed[which].begin(), changed[which].end());
    Entries got;
    for (bool ok = x.first(c); ok; ok = x.next(c)) got.emplace_back(c.key, c.recno);
    EXPECT_TRUE(got == changed[which]);
  }

  std::unique_ptr<NtxIndex> last = std::move(open[3]);
  open.clear();
  EXPECT_EQ(NtxIndex::totalCacheBytes(), before + last->cacheBytes());
  for (bool more = last->first(c); more; more = last->next(c)) {
  }
  EXPECT_GT(last->cacheBytes(), kProcess - kBound / 8);
  last.reset();
  EXPECT_EQ(NtxIndex::totalCacheBytes(), before);
}

namespace {

Entries walkAll(NtxIndex& x) {
  Entries got;
  NtxCursor c;
  for (bool more = x.first(c); more; more = x.next(c)) got.emplace_back(c.key, c.recno);
  return got;
}

// An index at `path` of `n` random keys, records 1 to n; its entries.
Entries buildRandom(const std::string& path, std::uint32_t n, std::mt19937& rng) {
  Entries e;
  for (std::uint32_t r = 1; r <= n; ++r) e.emplace_back(randomKey(rng), r);
  buildIndex(path, e);
  return e;
}

void insertRandom(NtxIndex& x, Entries& want, std::mt19937& rng, std::uint32_t from, std::uint32_t to) {
  for (std::uint32_t r = from; r <= to; ++r) {
    std::string k = randomKey(rng);
    x.insert(k, r);
    want.emplace_back(k, r);
  }
}

struct RestoreBound {
  std::size_t bound = NtxIndex::defaultCacheLimit();
  ~RestoreBound() { NtxIndex::setDefaultCacheLimit(bound); }
};

}  // namespace

// In exclusive use an index whose file fits in the room the bound leaves is
// read through a view of its file, counted whole as soon as it is open and
// given back when it closes; one that does not fit, or one in shared use,
// reads its pages into slots as they are needed.
TEST(NtxCache, ExclusiveIndexThatFitsIsReadThroughAViewCountedInTheBound) {
  std::string dir = scratchDir("ntx_cache");
  std::mt19937 rng(17);
  Entries want = buildRandom(dir + "view0.ntx", 5000, rng);
  buildIndex(dir + "view1.ntx", want);
  std::sort(want.begin(), want.end());
  const std::size_t file = static_cast<std::size_t>(std::filesystem::file_size(dir + "view0.ntx"));
  RestoreBound restore;
  const std::size_t before = NtxIndex::totalCacheBytes();

  {
    auto shared = NtxIndex::open(dir + "view0.ntx", true, false);
    EXPECT_EQ(shared->cacheBytes(), 0u);
    EXPECT_TRUE(walkAll(*shared) == want);
  }
  // Room for one view: the second index reads into the slots the rest of
  // the bound allows.
  NtxIndex::setDefaultCacheLimit(file + kBound);
  auto first = NtxIndex::open(dir + "view0.ntx", false, true);
  EXPECT_EQ(first->cacheBytes(), file);
  EXPECT_EQ(NtxIndex::totalCacheBytes(), before + file);
  auto second = NtxIndex::open(dir + "view1.ntx", false, true);
  EXPECT_EQ(second->cacheBytes(), 0u);
  EXPECT_TRUE(walkAll(*second) == want);
  EXPECT_TRUE(walkAll(*first) == want);
  EXPECT_GE(first->cacheBytes(), file);  // and the slots of its inner pages
  EXPECT_LE(NtxIndex::totalCacheBytes(), before + file + kBound);
  first.reset();
  EXPECT_EQ(NtxIndex::totalCacheBytes(), before + second->cacheBytes());
  second.reset();
  EXPECT_EQ(NtxIndex::totalCacheBytes(), before);
}

// Pages changed in the view, pages added past its end and pages of the free
// list reused inside it all reach the file, with the bound leaving the view
// only a few slots (so that the inner pages it moves to slots and the new
// pages leave them again, written); a rewrite cuts the file back under the
// view and reads the new one through a view of its own.
TEST(NtxCache, ChangesThroughAViewReachTheFileAndARewriteReplacesIt) {
  std::string path = scratchDir("ntx_cache") + "viewchanged.ntx";
  std::mt19937 rng(19);
  Entries want = buildRandom(path, 5000, rng);
  const std::size_t file = static_cast<std::size_t>(std::filesystem::file_size(path));
  RestoreBound restore;
  NtxIndex::setDefaultCacheLimit(NtxIndex::totalCacheBytes() + file + 8 * 1024);
  {
    auto x = NtxIndex::open(path, false, false);
    ASSERT_EQ(x->cacheBytes(), file);
    insertRandom(*x, want, rng, 5001, 8000);
    for (int i = 0; i < 6000; ++i) {
      std::size_t at = rng() % want.size();
      ASSERT_TRUE(x->remove(want[at].first, want[at].second));
      want.erase(want.begin() + static_cast<std::ptrdiff_t>(at));
    }
    insertRandom(*x, want, rng, 8001, 9000);
    std::sort(want.begin(), want.end());
    ASSERT_TRUE(walkAll(*x) == want);
  }
  {
    auto x = NtxIndex::open(path, false, false);
    ASSERT_TRUE(walkAll(*x) == want);
    NtxParams p = x->params();
    NtxEntries fewer(p, path);
    want.resize(40);
    std::sort(want.begin(), want.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    for (const auto& [key, recno] : want) fewer.add(key.data(), recno);
    x->beginChange();
    x->rewrite(fewer);
    std::sort(want.begin(), want.end());
    EXPECT_TRUE(walkAll(*x) == want);
  }
  auto again = NtxIndex::open(path, false, true);
  EXPECT_TRUE(walkAll(*again) == want);
}

// A link to the page just past the file's end, which the view does not
// hold, is a damaged index rather than a read past the view.
TEST(NtxCache, LinkPastTheEndOfAViewedFileIsDamage) {
  std::string path = scratchDir("ntx_cache") + "viewlink.ntx";
  std::mt19937 rng(23);
  buildRandom(path, 5000, rng);
  const auto size = static_cast<std::uint32_t>(std::filesystem::file_size(path));
  {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    std::uint8_t b[4];
    f.seekg(4);
    f.read(reinterpret_cast<char*>(b), 4);
    const std::uint32_t root = b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    f.seekg(root + 2);
    f.read(reinterpret_cast<char*>(b), 2);  // the offset of the root's first item, whose first field is its child
    const std::uint32_t item = b[0] | b[1] << 8;
    const std::uint8_t past[4] = {static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
                                  static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(size >> 24)};
    f.seekp(root + item);
    f.write(reinterpret_cast<const char*>(past), 4);
  }
  auto x = NtxIndex::open(path, false, true);
  ASSERT_EQ(x->cacheBytes(), size);
  NtxCursor c;
  EXPECT_THROW(x->first(c), DbError);
  EXPECT_FALSE(c.onEntry());
}
