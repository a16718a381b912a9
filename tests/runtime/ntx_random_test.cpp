// Index maintenance under 20,000 random appends, changes and deletes: every
// order then equals a sort of the keys the records hold, equal keys in the
// order they entered (a changed key goes after the keys equal to it, as the
// reference runtime's index puts it), before and after the files are closed
// and opened again.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "tests/runtime/dbf_manifest.h"

using namespace xb::rdd;
using namespace dbftest;

namespace {

struct Spec {
  const char* file;
  bool descend, unique, forNotDeleted, numeric;
};

const Spec kOrders[] = {
    {"byname.ntx", false, false, false, false},
    {"live.ntx", false, false, true, false},
    {"byid_d.ntx", true, false, false, true},
    {"uname.ntx", false, true, false, false},
};

struct Keys {
  FixtureKey fk;
  Spec spec;
};

Keys keysFor(Table& t, const Spec& s) {
  Keys k{fixtureKey(t, s.numeric ? "ID" : "NAME", ""), s};
  if (s.forNotDeleted) k.fk.cond = [&t] { return !t.deleted(); };
  return k;
}

// When each record's key last entered an order: its key as the order
// holds it, and a count that grows with every entry.
struct Arrival {
  bool in = false;
  std::string key;
  std::uint64_t seq = 0;
};
using Arrivals = std::vector<Arrival>;  // by record number

// Notes the current record's keys as they stand now: one that entered or
// changed is the latest arrival.
void noteArrival(Table& t, const std::vector<Keys>& keys, std::vector<Arrivals>& arrivals, std::uint64_t& clock) {
  const std::uint32_t r = t.recno();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    Arrivals& a = arrivals[i];
    if (a.size() <= r) a.resize(r + 1);
    bool in = !keys[i].fk.cond || keys[i].fk.cond();
    std::string key;
    if (in) keys[i].fk.key(key);
    if (in && (!a[r].in || a[r].key != key)) a[r].seq = ++clock;
    a[r].in = in;
    a[r].key = key;
  }
}

// The entries an order must hold, from the records, in index order.
std::vector<std::pair<std::string, std::uint32_t>> expected(Table& t, const Keys& k, const Arrivals& arrivals) {
  std::vector<std::pair<std::string, std::uint32_t>> v;
  int saved = t.currentOrder();
  t.setOrder(0);
  for (t.goTop(); !t.eof(); t.skip(1)) {
    if (k.fk.cond && !k.fk.cond()) continue;
    std::string key;
    k.fk.key(key);
    v.emplace_back(key, t.recno());
  }
  std::sort(v.begin(), v.end(), [&](const auto& a, const auto& b) {
    if (a.first != b.first) return k.spec.descend ? a.first > b.first : a.first < b.first;
    return arrivals[a.second].seq < arrivals[b.second].seq;
  });
  t.setOrder(saved);
  return v;
}

std::vector<std::pair<std::string, std::uint32_t>> actual(Table& t, int order) {
  std::vector<std::pair<std::string, std::uint32_t>> v;
  t.setOrder(order);
  for (t.goTop(); !t.eof(); t.skip(1)) v.emplace_back(t.order(order).cursor.key, t.recno());
  return v;
}

void checkOrders(Table& t, const std::vector<Keys>& keys, const std::vector<Arrivals>& arrivals) {
  for (int n = 1; n <= t.orderCount(); ++n) {
    SCOPED_TRACE(keys[n - 1].spec.file);
    auto want = expected(t, keys[n - 1], arrivals[static_cast<std::size_t>(n - 1)]);
    auto got = actual(t, n);
    if (keys[n - 1].spec.unique) {
      // A unique order keeps one record per key: which one depends on the
      // history, but each entry is its record's key and no key repeats.
      for (std::size_t i = 0; i < got.size(); ++i) {
        ASSERT_TRUE(std::find(want.begin(), want.end(), got[i]) != want.end()) << got[i].first << " " << got[i].second;
        if (i) {
          ASSERT_LT(got[i - 1].first, got[i].first);
        }
      }
      continue;
    }
    ASSERT_EQ(got.size(), want.size());
    ASSERT_TRUE(got == want);
    t.setOrder(n);
    EXPECT_EQ(t.keyCount(), want.size());
    for (std::size_t pos : {std::size_t{1}, want.size() / 3, want.size()}) {
      if (pos == 0 || pos > want.size()) continue;
      ASSERT_TRUE(t.keyGoto(static_cast<std::uint32_t>(pos)));
      EXPECT_EQ(t.recno(), want[pos - 1].second);
      EXPECT_EQ(t.keyNo(), pos);
    }
    // An exact seek lands on the first of equal keys, the oldest entry.
    const std::string& k = want[want.size() / 2].first;
    std::size_t first = 0;
    while (want[first].first != k) ++first;
    t.seek(k, false, false);
    EXPECT_TRUE(t.found());
    EXPECT_EQ(t.recno(), want[first].second);
  }
}

TEST(NtxRandom, TwentyThousandAppendsChangesDeletes) {
  std::string dir = scratchDir("ntx_random");
  std::string path = dir + "random.dbf";
  Table::create(path, {{"ID", 'N', 8, 0}, {"NAME", 'C', 12, 0}}, MemoType::None);
  auto t = Table::open(path, false, false);
  std::vector<Keys> keys;
  for (const Spec& s : kOrders) {
    keys.push_back(keysFor(*t, s));
    NtxParams p;
    p.keyExpr = s.numeric ? "ID" : "NAME";
    p.forExpr = s.forNotDeleted ? "!DELETED()" : "";
    p.keySize = keys.back().fk.size;
    p.unique = s.unique;
    p.descend = s.descend;
    t->createIndex(dir + s.file, p, keys.back().fk.key, keys.back().fk.cond);
  }
  std::mt19937 rng(20240101);
  auto name = [&] {
    std::string s(1 + rng() % 5, ' ');
    for (char& c : s) c = static_cast<char>('a' + rng() % 3);
    return s;
  };
  auto id = [&] {
    char buf[8];
    formatInteger(static_cast<std::int64_t>(rng() % 10001) - 5000, 8, 0, buf);
    return std::string(buf, 8);
  };
  std::vector<Arrivals> arrivals(keys.size());
  std::uint64_t clock = 0;
  for (int op = 0; op < 20000; ++op) {
    t->setOrder(static_cast<int>(rng() % 5));
    unsigned kind = rng() % 10;
    std::uint32_t n = t->lastRec();
    if (kind < 4 || n == 0) {
      t->append();
      t->putField(0, id());
      t->putField(1, name());
    } else {
      t->goTo(1 + rng() % n);
      if (kind < 8) {
        if (rng() % 2) t->putField(0, id());
        if (rng() % 3) t->putField(1, name());
      } else {
        t->setDeleted(!t->deleted());
      }
    }
    noteArrival(*t, keys, arrivals, clock);
    if (op % 5000 == 4999) checkOrders(*t, keys, arrivals);
  }
  checkOrders(*t, keys, arrivals);
  t->close();

  t = Table::open(path, false, false);
  keys.clear();
  for (const Spec& s : kOrders) {
    keys.push_back(keysFor(*t, s));
    t->addOrder(NtxIndex::open(dir + s.file, false, false), keys.back().fk.key, keys.back().fk.cond);
  }
  checkOrders(*t, keys, arrivals);
}

}  // namespace
