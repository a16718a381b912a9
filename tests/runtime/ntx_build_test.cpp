// An index built at once holds its entries in index order, whatever the
// keys are like: groups larger than the sort keeps in the cache, keys that
// agree on many leading bytes or entirely, keys shorter than eight bytes,
// descending and unique indexes. The order walked is a stable sort of the
// keys (record order among equal keys), a unique index keeping the first
// record of each key.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>

#include "tests/runtime/dbf_manifest.h"

using namespace xb::rdd;
using namespace dbftest;

namespace {

using Entries = std::vector<std::pair<std::string, std::uint32_t>>;

// Sets (or, with nullptr, clears) an environment variable naming the
// system's temporary folder, for the system's calls too.
void setTemp(const char* name, const char* value) {
#ifdef _WIN32
  SetEnvironmentVariableA(name, value);
#else
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
#endif
}

struct Case {
  const char* what;
  int keySize;
  std::function<std::string(std::mt19937&, std::uint32_t)> key;
  bool descend, unique;
  std::uint32_t records = 30000;
};

std::string letters(std::mt19937& rng, int n, int from) {
  std::string k(static_cast<std::size_t>(n), ' ');
  for (int i = from; i < n; ++i) k[static_cast<std::size_t>(i)] = static_cast<char>('A' + rng() % 26);
  return k;
}

TEST(NtxBuild, EntriesInIndexOrderForEveryKind) {
  const Case cases[] = {
      // More entries than a build holds at once (8 MB with its sort): sorted
      // runs in a scratch file, merged; equal keys in every run.
      {"random letters, in runs", 20, [](std::mt19937& r, std::uint32_t) { return letters(r, 20, 0); }, false, false,
       400000},
      {"few values, unique descending, in runs", 16,
       [](std::mt19937& r, std::uint32_t) { return std::string(12, 'Q') + std::to_string(1000 + r() % 40); }, true,
       true, 300000},
      {"random letters, descending, in runs", 20, [](std::mt19937& r, std::uint32_t) { return letters(r, 20, 0); },
       true, false, 400000},
      // Descending, a key of zero bytes comes first of all; a run that
      // has ended must still come after it.
      {"zero bytes among few values, descending, in runs", 4,
       [](std::mt19937& r, std::uint32_t) { return r() % 3 ? std::string(4, '\0') : std::string(3, '\0') + char('A' + r() % 3); },
       true, false, 500000},
      {"few values, in runs", 16,
       [](std::mt19937& r, std::uint32_t) { return std::string(12, 'Q') + std::to_string(1000 + r() % 40); }, false,
       false, 300000},
      {"random letters", 20, [](std::mt19937& r, std::uint32_t) { return letters(r, 20, 0); }, false, false},
      {"random letters, descending", 20, [](std::mt19937& r, std::uint32_t) { return letters(r, 20, 0); }, true, false},
      // Twelve equal leading bytes, then a few values: long runs of equal
      // keys past the first eight bytes.
      {"common prefix, few values", 16,
       [](std::mt19937& r, std::uint32_t) { return std::string(12, 'Q') + std::to_string(1000 + r() % 40); }, false,
       false},
      {"common prefix, unique", 16,
       [](std::mt19937& r, std::uint32_t) { return std::string(12, 'Q') + std::to_string(1000 + r() % 40); }, false,
       true},
      {"common prefix, unique descending", 16,
       [](std::mt19937& r, std::uint32_t) { return std::string(12, 'Q') + std::to_string(1000 + r() % 40); }, true,
       true},
      {"one key everywhere", 10, [](std::mt19937&, std::uint32_t) { return std::string(10, 'K'); }, false, false},
      {"short keys", 3, [](std::mt19937& r, std::uint32_t) { return letters(r, 3, 1); }, false, false},
      {"short keys, descending", 3, [](std::mt19937& r, std::uint32_t) { return letters(r, 3, 1); }, true, false},
      {"numbers, blanks in front", 8,
       [](std::mt19937& r, std::uint32_t) {
         std::string s = std::to_string(r() % 100000);
         return std::string(8 - s.size(), ' ') + s;
       },
       false, false},
  };
  std::string dir = scratchDir("ntx_build");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::mt19937 rng(7);
    Entries want;
    NtxParams p;
    p.keyExpr = "KEY";
    p.keySize = c.keySize;
    p.descend = c.descend;
    p.unique = c.unique;
    NtxEntries entries(p, dir + "x.ntx");
    for (std::uint32_t r = 1; r <= c.records; ++r) {
      std::string k = c.key(rng, r);
      ASSERT_EQ(k.size(), static_cast<std::size_t>(c.keySize));
      want.emplace_back(k, r);
      entries.add(k.data(), r);
    }
    std::stable_sort(want.begin(), want.end(),
                     [&](const auto& a, const auto& b) { return c.descend ? a.first > b.first : a.first < b.first; });
    if (c.unique)
      want.erase(std::unique(want.begin(), want.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                 want.end());

    NtxIndex::build(dir + "x.ntx", p, entries);
    EXPECT_EQ(entries.size(), c.records);
    EXPECT_FALSE(std::filesystem::exists(dir + "x.ntx.~srt"));
    auto x = NtxIndex::open(dir + "x.ntx", false, true);
    Entries got;
    NtxCursor cur;
    for (bool more = x->first(cur); more; more = x->next(cur)) got.emplace_back(cur.key, cur.recno);
    EXPECT_TRUE(got == want) << got.size() << " entries walked, " << want.size() << " expected";
  }
}

// A build stopped before its rename left the new file beside the index,
// longer than the next one: the next build over the same index takes its
// place and leaves nothing beside the index.
TEST(NtxBuild, StaleBuildFileGoes) {
  std::string dir = scratchDir("ntx_stale");
  writeFile(dir + "x.ntx.~ntx", std::string(100000, 'J'));
  NtxParams p;
  p.keyExpr = "KEY";
  p.keySize = 4;
  NtxEntries entries(p, dir + "x.ntx");
  entries.add("abcd", 1);
  NtxIndex::build(dir + "x.ntx", p, entries);
  EXPECT_FALSE(std::filesystem::exists(dir + "x.ntx.~ntx"));
  EXPECT_EQ(std::filesystem::file_size(dir + "x.ntx"), 2048u);
  auto x = NtxIndex::open(dir + "x.ntx", false, true);
  NtxCursor cur;
  ASSERT_TRUE(x->first(cur));
  EXPECT_EQ(cur.key, "abcd");
}

// Where no new file can be made, neither a scratch file in the system's
// temporary folder (it names a folder that is not there) nor the new index
// beside the old one (a folder holds that name), an index larger than the
// sort holds at once is still built: sorted in memory and written over the
// old index in place. A rebuild of the index in place works there too.
TEST(NtxBuild, WhereNoNewFileCanBeMadeTheIndexIsSortedInMemoryAndWrittenInPlace) {
  const std::string dir = scratchDir("ntx_nowhere");
  const std::string missing = dir + "no such folder";
  struct Temp {
    const char* name;
    std::optional<std::string> old;
  };
  std::vector<Temp> temps;
  for (const char* name : {"TMPDIR", "TMP", "TEMP"}) {
    const char* v = std::getenv(name);
    temps.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
    setTemp(name, missing.c_str());
  }
  NtxParams p;
  p.keyExpr = "KEY";
  p.keySize = 20;
  {
    NtxEntries old(p, dir + "x.ntx");
    old.add("old key             ", 1);
    NtxIndex::build(dir + "x.ntx", p, old);
  }
  std::filesystem::create_directories(dir + "x.ntx.~ntx");
  writeFile(dir + "x.ntx.~ntx/held", "a file");
  std::mt19937 rng(3);
  Entries want;
  NtxEntries entries(p, dir + "x.ntx");
  for (std::uint32_t r = 1; r <= 250000; ++r) {
    want.emplace_back(letters(rng, 20, 0), r);
    entries.add(want.back().first.data(), r);
  }
  std::stable_sort(want.begin(), want.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  NtxIndex::build(dir + "x.ntx", p, entries);
  auto walk = [&] {
    auto x = NtxIndex::open(dir + "x.ntx", false, false);
    EXPECT_TRUE(x->whole());
    Entries got;
    NtxCursor cur;
    for (bool more = x->first(cur); more; more = x->next(cur)) got.emplace_back(cur.key, cur.recno);
    EXPECT_TRUE(got == want) << got.size() << " entries walked";
    return x;
  };
  {
    auto x = walk();
    NtxEntries again(p, dir + "x.ntx");
    for (const auto& [key, r] : want) again.add(key.data(), r);
    x->beginChange();
    x->rewrite(again);
  }
  walk();
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"x.ntx", "x.ntx.~ntx"}));
  for (const Temp& t : temps) setTemp(t.name, t.old ? t.old->c_str() : nullptr);
}

}  // namespace
