// The index page cache under a bound far below the index's size: every key
// is still found, in order, through walks, seeks, counts and changes (whose
// pages leave the cache written), and the cache never holds more than the
// bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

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
    EXPECT_EQ(x->cacheLimit(), std::size_t{64} << 20);  // the default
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

// The caches of open indexes share the default bound: one that came second
// has an eighth of it while the first holds the rest, and the room the
// first gave back when it closed.
TEST(NtxCache, IndexesShareTheDefaultBoundAndGiveItBackOnClose) {
  std::string dir = scratchDir("ntx_cache");
  std::mt19937 rng(13);
  Entries want;
  for (std::uint32_t r = 1; r <= 20000; ++r) want.emplace_back(randomKey(rng), r);
  buildIndex(dir + "first.ntx", want);
  buildIndex(dir + "second.ntx", want);
  std::sort(want.begin(), want.end());
  struct Restore {
    std::size_t bound;
    ~Restore() { NtxIndex::setDefaultCacheLimit(bound); }
  } restore{NtxIndex::defaultCacheLimit()};
  NtxIndex::setDefaultCacheLimit(4 * kBound);
  auto first = NtxIndex::open(dir + "first.ntx", false, true);
  auto second = NtxIndex::open(dir + "second.ntx", false, true);

  auto walkAll = [&](NtxIndex& x) {
    Entries got;
    NtxCursor c;
    for (bool more = x.first(c); more; more = x.next(c)) got.emplace_back(c.key, c.recno);
    return got == want;
  };
  ASSERT_TRUE(walkAll(*first));
  EXPECT_GT(first->cacheBytes(), 3 * kBound);
  EXPECT_LE(first->cacheBytes(), 4 * kBound);
  ASSERT_TRUE(walkAll(*second));
  EXPECT_LE(second->cachePeakBytes(), kBound / 2);
  EXPECT_LE(first->cacheBytes() + second->cacheBytes(), 4 * kBound + kBound / 2);

  first.reset();
  ASSERT_TRUE(walkAll(*second));
  EXPECT_GT(second->cacheBytes(), 3 * kBound);
  EXPECT_LE(second->cacheBytes(), 4 * kBound);
}
