#include "runtime/rdd/ntx.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <new>

#include "runtime/rdd/bytes.h"
#include "runtime/rdd/dberror.h"

namespace xb::rdd {

namespace {

constexpr std::size_t kMaxDepth = 64;  // deeper than any real tree: a loop of pages

// What a desktop program may take for its index pages: an eighth of the
// machine's memory, at least 64 MB, and in a 32-bit process no more than
// 128 MB of its address space (which the cache's aligned chunks take twice).
std::size_t machineShare() {
  constexpr std::uint64_t floor = std::uint64_t{64} << 20;
  constexpr std::uint64_t most = std::numeric_limits<std::size_t>::max() / 32 + 1;
  return static_cast<std::size_t>(std::min(std::max(os::physicalMemory() / 8, floor), most));
}

std::size_t g_defaultCacheLimit = machineShare();
// The open indexes, and the page slots their caches hold together.
std::vector<NtxIndex*> g_open;
std::size_t g_slotsHeld = 0;
std::size_t g_viewBytes = 0;  // the bytes of their views
// The indexes of this process that hold their lock now.
std::vector<const NtxIndex*> g_lockHolders;

// Runs a navigation; one that fails part-way (a damaged page, a read
// error) leaves the cursor on no entry, so that the next one starts afresh
// from a key instead of from a half-moved position.
template <class F>
bool moving(NtxCursor& c, F&& f) {
  try {
    return f();
  } catch (...) {
    c.path.clear();
    throw;
  }
}

// The page layout, on raw page bytes.
std::uint16_t countOf(const std::uint8_t* d) { return le16(d); }
std::uint16_t slotOf(const std::uint8_t* d, unsigned i) { return le16(d + 2 + 2 * i); }
void setSlot(std::uint8_t* d, unsigned i, std::uint16_t v) { put16(d + 2 + 2 * i, v); }
std::uint16_t firstItem(unsigned maxItems) { return static_cast<std::uint16_t>(2 + 2 * (maxItems + 1)); }

// Copies a key or an entry: short and copied a million times in a build,
// by words where they can be, the last word overlapping the one before.
inline void copyShort(std::uint8_t* to, const std::uint8_t* from, std::size_t n) {
  if (n < 8) {
    for (std::size_t k = 0; k < n; ++k) to[k] = from[k];
    return;
  }
  std::size_t k = 0;
  for (; k + 8 < n; k += 8) std::memcpy(to + k, from + k, 8);
  std::memcpy(to + n - 8, from + n - 8, 8);
}

// An empty page: count 0 and the item offsets in order.
void initPage(std::uint8_t* d, unsigned maxItems, unsigned itemSize) {
  std::memset(d, 0, kNtxPageSize);
  for (unsigned i = 0; i <= maxItems; ++i) setSlot(d, i, static_cast<std::uint16_t>(firstItem(maxItems) + i * itemSize));
}

// Items per page: as many as fit with their offsets, kept even so that a
// full page splits into two halves around a middle key.
void pageCapacity(int keySize, std::uint16_t& maxItems, std::uint16_t& half) {
  int m = 1022 / (keySize + 10) - 1;
  half = static_cast<std::uint16_t>(m / 2);
  maxItems = static_cast<std::uint16_t>(half * 2);
}

// Writes a new index bottom-up from entries in index order. Every level
// keeps its page being filled and the one filled before, which the finish
// may still even out.
class Builder {
public:
  Builder(os::Handle h, const std::string& path, int keySize, std::uint16_t maxItems, std::uint16_t half)
      : h_(h), path_(path), keySize_(keySize), itemSize_(static_cast<std::uint16_t>(keySize + 8)), max_(maxItems),
        half_(half) {}

  void add(const std::uint8_t* key, std::uint32_t recno) { push(0, key, recno, 0); }

  // Closes every level and answers the root's offset.
  std::uint32_t finish() {
    if (levels_.empty()) levels_.emplace_back(*this);
    std::uint32_t below = 0;
    for (Level& l : levels_) {
      setChild(l.cur().data, countOf(l.cur().data), below);
      l.cur().number = next_++;
      below = l.cur().number * kNtxPageSize;
    }
    for (std::size_t i = levels_.size() - 1; i-- > 0;) {
      Level& l = levels_[i];
      if (l.hasPrev && countOf(l.cur().data) < half_) even(l.prev().data, l.cur().data, levels_[i + 1].cur().data);
    }
    for (Level& l : levels_) {
      if (l.hasPrev) write(l.prev());
      write(l.cur());
    }
    return levels_.back().cur().number * kNtxPageSize;
  }

private:
  struct BPage {
    std::uint8_t data[kNtxPageSize];
    std::uint32_t number = 0;
  };
  // The two pages take turns: the one filled before becomes the next to
  // fill once it is written.
  struct Level {
    explicit Level(const Builder& b) {
      initPage(pages[0].data, b.max_, b.itemSize_);
      initPage(pages[1].data, b.max_, b.itemSize_);
    }
    BPage& cur() { return pages[turn]; }
    BPage& prev() { return pages[turn ^ 1]; }
    BPage pages[2];
    unsigned turn = 0;
    bool hasPrev = false;
  };

  std::uint8_t* item(std::uint8_t* d, unsigned i) const { return d + slotOf(d, i); }
  void setChild(std::uint8_t* d, unsigned i, std::uint32_t child) const { put32(item(d, i), child); }

  void push(std::size_t level, const std::uint8_t* key, std::uint32_t recno, std::uint32_t child) {
    if (level == levels_.size()) levels_.emplace_back(*this);
    Level& l = levels_[level];
    std::uint16_t n = countOf(l.cur().data);
    if (n == max_) {
      // The page is full: it closes with this key's left side as its
      // rightmost child, and the key goes up.
      setChild(l.cur().data, n, child);
      std::uint32_t closed = l.cur().number = next_++;
      if (l.hasPrev) write(l.prev());
      l.turn ^= 1;
      l.hasPrev = true;
      initPage(l.cur().data, max_, itemSize_);
      push(level + 1, key, recno, closed * kNtxPageSize);
      return;
    }
    std::uint8_t* it = item(l.cur().data, n);
    put32(it, child);
    put32(it + 4, recno);
    copyShort(it + 8, key, static_cast<std::size_t>(keySize_));
    put16(l.cur().data, n + 1);
  }

  // Moves keys from the full page `left` through the parent's last key
  // into `right`, so that both hold about as many.
  void even(std::uint8_t* left, std::uint8_t* right, std::uint8_t* parent) {
    unsigned a = countOf(left), b = countOf(right);
    unsigned n = (a - b) / 2;
    if (n == 0) return;
    unsigned sep = countOf(parent) - 1;
    // Make room at the front of `right`, keeping its items where they are.
    for (unsigned i = b + 1; i-- > 0;) {
      std::uint16_t t = slotOf(right, i + n);
      setSlot(right, i + n, slotOf(right, i));
      setSlot(right, i, t);
    }
    for (unsigned t = 0; t + 1 < n; ++t) std::memcpy(item(right, t), item(left, a - n + 1 + t), itemSize_);
    std::uint8_t* last = item(right, n - 1);
    put32(last, le32(item(left, a)));  // the left page's rightmost child
    std::memcpy(last + 4, item(parent, sep) + 4, 4 + keySize_);
    std::memcpy(item(parent, sep) + 4, item(left, a - n) + 4, 4 + keySize_);
    put16(left, a - n);
    put16(right, b + n);
  }

  // Pages mostly come in order of their numbers: consecutive ones are
  // gathered and written together.
  void write(const BPage& p) {
    if (!run_.empty() && (p.number != runFirst_ + run_.size() / kNtxPageSize || run_.size() >= kRunBytes)) flushRun();
    if (run_.empty()) runFirst_ = p.number;
    run_.insert(run_.end(), p.data, p.data + kNtxPageSize);
  }

public:
  void flushRun() {
    if (run_.empty()) return;
    if (!os::writeAt(h_, static_cast<std::uint64_t>(runFirst_) * kNtxPageSize, run_.data(), run_.size()))
      raise(EG_WRITE, EDBF_WRITE, path_, "cannot write the index", os::lastError());
    run_.clear();
  }

private:
  static constexpr std::size_t kRunBytes = 256 * kNtxPageSize;
  os::Handle h_;
  const std::string& path_;
  std::vector<std::uint8_t> run_;
  std::uint32_t runFirst_ = 0;
  int keySize_;
  std::uint16_t itemSize_, max_, half_;
  std::uint32_t next_ = 1;
  std::vector<Level> levels_;
};


// Index order: by key, equal keys by record number (descending indexes
// turn the key comparison round). The entries come in record order, so a
// stable sort by key gives it: a sort of a list of {the entry's first
// eight key bytes as a number, its place} by number and place, and of
// entries whose eight bytes agree by the rest of the key.

// The number that orders an entry by its key bytes from `at` (up to eight;
// those past the key count as zeros).
inline std::uint64_t keyPrefix(const std::uint8_t* at, std::size_t bytes, bool descend) {
  std::uint64_t v = 0;
  if (bytes >= 8) {
    std::memcpy(&v, at, 8);
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  } else {
    for (std::size_t k = 0; k < 8; ++k) v = (v << 8) | (k < bytes ? at[k] : 0);
  }
  return descend ? ~v : v;
}

using SortItem = NtxEntries::SortItem;

// A type of its own rather than a function, so that the sort calls it
// inline.
struct PrefixBefore {
  bool operator()(const SortItem& x, const SortItem& y) const {
    return x.prefix != y.prefix ? x.prefix < y.prefix : x.index < y.index;
  }
};

// Sorts items [0, n), which agree on the prefix bytes above `shift`, by
// prefix and then place, into `items` (`back`) or into `spare`, which holds
// as many: distributed whole by their next byte from the one into the
// other, and each group again by the byte after it from there, until a
// group is small enough to be sorted where it lies.
void sortItems(SortItem* items, SortItem* spare, std::size_t n, int shift, bool back) {
  std::uint32_t starts[257];
  for (;; shift -= 8) {  // a byte of one value everywhere is passed over
    if (n <= 64 || shift < 0) {
      // With all eight bytes agreeing the places are in order already.
      if (n <= 64) std::sort(items, items + n, PrefixBefore{});
      if (!back) std::copy(items, items + n, spare);
      return;
    }
    std::fill(starts, starts + 257, 0u);
    for (std::size_t i = 0; i < n; ++i) ++starts[((items[i].prefix >> shift) & 0xFF) + 1];
    if (starts[((items[0].prefix >> shift) & 0xFF) + 1] != n) break;
  }
  for (int d = 0; d < 256; ++d) starts[d + 1] += starts[d];
  std::uint32_t at[256];
  std::copy(starts, starts + 256, at);
  for (std::size_t i = 0; i < n; ++i) spare[at[(items[i].prefix >> shift) & 0xFF]++] = items[i];
  for (int d = 0; d < 256; ++d) {
    const std::uint32_t from = starts[d], m = starts[d + 1] - from;
    if (m > 1)
      sortItems(spare + from, items + from, m, shift - 8, !back);
    else if (m == 1 && back)
      items[from] = spare[from];
  }
}

}  // namespace

// ---- the entries of a new index -----------------------------------------

namespace {

constexpr std::size_t kSortBytes = 8u << 20;  // the entries held and the lists of their sort
constexpr std::size_t kRunBuffer = 256u << 10;  // bytes of a run read or written at once

}  // namespace

NtxEntries::NtxEntries(const NtxParams& p, const std::string& indexPath)
    : p_(p), es_(static_cast<std::size_t>(p.keySize) + 4),
      heldLimit_(kSortBytes / (es_ + 2 * sizeof(SortItem)) * es_), indexPath_(indexPath) {}

NtxEntries::~NtxEntries() = default;

void NtxEntries::ioError(const char* what) const { raise(EG_WRITE, EDBF_WRITE, indexPath_, what, os::lastError()); }

void NtxEntries::reserve(std::size_t entries) {
  held_.resize(std::min(heldLimit_, std::max<std::size_t>(entries, 1) * es_));
}

void NtxEntries::add(const char* key, std::uint32_t recno) {
  if (used_ + es_ > held_.size()) {
    if (used_ + es_ > heldLimit_ && !inMemory_) spill();
    if (used_ + es_ > held_.size()) {
      const std::size_t more = std::max(2 * held_.size(), es_ * 1024);
      held_.resize(inMemory_ ? more : std::min(more, heldLimit_));
    }
  }
  std::uint8_t* at = held_.data() + used_;
  copyShort(at, reinterpret_cast<const std::uint8_t*>(key), es_ - 4);
  put32(at + es_ - 4, recno);
  used_ += es_;
  ++count_;
}

// Puts the places of the entries held in index order in `items_`. The
// lists stay for the next run.
void NtxEntries::sortHeld() {
  const std::size_t n = used_ / es_, ks = es_ - 4;
  const std::uint8_t* g = held_.data();
  items_.resize(n);
  spare_.resize(n);
  const bool descend = p_.descend;
  for (std::size_t i = 0; i < n; ++i)
    items_[i] = SortItem{keyPrefix(g + i * es_, std::min<std::size_t>(8, ks), descend), static_cast<std::uint32_t>(i)};
  sortItems(items_.data(), spare_.data(), n, 56, true);
  if (ks <= 8) return;
  const std::size_t tail = ks - 8;
  for (std::size_t i = 0; i < n;) {
    std::size_t j = i + 1;
    while (j < n && items_[j].prefix == items_[i].prefix) ++j;
    if (j - i > 1)
      std::stable_sort(items_.begin() + static_cast<std::ptrdiff_t>(i), items_.begin() + static_cast<std::ptrdiff_t>(j),
                       [&](const SortItem& x, const SortItem& y) {
                         int c = std::memcmp(g + x.index * es_ + 8, g + y.index * es_ + 8, tail);
                         return (descend ? -c : c) < 0;
                       });
    i = j;
  }
}

// The entries held, sorted, as a run at the end of the scratch file, made
// at the first run in the system's folder of temporary files. Where none
// can be made there, every entry stays in memory instead.
void NtxEntries::spill() {
  if (!scratch_.valid()) {
    scratch_.reset(os::createScratch());
    if (!scratch_.valid()) {
      inMemory_ = true;
      return;
    }
  }
  sortHeld();
  runs_.push_back(Run{scratchSize_, items_.size()});
  const std::size_t perWrite = std::max<std::size_t>(1, kRunBuffer / es_);
  std::vector<std::uint8_t> buf(std::min(perWrite, items_.size()) * es_);
  for (std::size_t i = 0; i < items_.size();) {
    const std::size_t n = std::min(perWrite, items_.size() - i);
    for (std::size_t k = 0; k < n; ++k) {
      if (i + k + 8 < items_.size()) __builtin_prefetch(held_.data() + items_[i + k + 8].index * es_);
      copyShort(buf.data() + k * es_, held_.data() + items_[i + k].index * es_, es_);
    }
    if (!os::writeAt(scratch_.get(), scratchSize_, buf.data(), n * es_)) ioError("cannot write the scratch file of the index's sort");
    scratchSize_ += n * es_;
    i += n;
  }
  used_ = 0;
}

// Without runs the entries are sorted where they are held; with them the
// last entries make a run too and the runs are merged: the smallest key
// first, of equal keys the one of the earliest run (runs come in the
// order of their entries, and each keeps that order among equal keys).
template <class Out>
void NtxEntries::visit(Out&& out) {
  if (!runs_.empty() && used_ > 0) spill();
  if (runs_.empty()) {
    sortHeld();
    for (const SortItem& it : items_) out(held_.data() + it.index * es_);
  }
  std::vector<std::uint8_t>().swap(held_);
  std::vector<SortItem>().swap(items_);
  std::vector<SortItem>().swap(spare_);
  used_ = 0;
  if (runs_.empty()) return;
  const std::size_t ks = es_ - 4, pre = std::min<std::size_t>(8, ks);
  const bool descend = p_.descend;
  struct Reader {
    std::uint64_t next;  // in the file
    std::size_t left;  // entries not yet read
    std::vector<std::uint8_t> buf;
    std::size_t at = 0;
    bool done = false;
  };
  const std::size_t perRead = std::max<std::size_t>(1, kRunBuffer / es_);
  std::vector<Reader> readers;
  readers.reserve(runs_.size());
  // Each run's next entry's first key bytes as a number; the highest at
  // its end.
  std::vector<std::uint64_t> heads(runs_.size());
  auto fill = [&](Reader& r) {
    const std::size_t n = std::min(perRead, r.left);
    r.buf.resize(n * es_);
    if (os::readAt(scratch_.get(), r.next, r.buf.data(), r.buf.size()) != static_cast<std::int64_t>(r.buf.size()))
      raise(EG_READ, EDBF_READ, indexPath_, "cannot read the scratch file of the index's sort", os::lastError());
    r.next += r.buf.size();
    r.left -= n;
    r.at = 0;
  };
  // Moves a run on to its next entry, reading more when its buffer is used.
  auto advance = [&](std::size_t i) {
    Reader& r = readers[i];
    if (r.at == r.buf.size()) {
      if (r.left == 0) {
        r.done = true;
        heads[i] = ~std::uint64_t{0};
        return;
      }
      fill(r);
    }
    heads[i] = keyPrefix(r.buf.data() + r.at, pre, descend);
  };
  for (const Run& run : runs_) {
    readers.push_back(Reader{run.offset, run.count, {}});
    advance(readers.size() - 1);
  }
  // Whether run a's next entry comes before run b's when their first key
  // bytes agree; a run at its end comes after every other.
  auto tieBefore = [&](std::size_t a, std::size_t b) {
    const Reader &x = readers[a], &y = readers[b];
    if (x.done || y.done) return !x.done && (y.done || a < b);
    if (ks > 8) {
      int c = std::memcmp(x.buf.data() + x.at + 8, y.buf.data() + y.at + 8, ks - 8);
      if (c != 0) return (descend ? -c : c) < 0;
    }
    return a < b;
  };
  auto before = [&](std::size_t a, std::size_t b) {
    return heads[a] != heads[b] ? heads[a] < heads[b] : tieBefore(a, b);
  };
  // A tree of losers: each inner node holds the run that lost the match
  // between the first entries of its two sides, the top the first of
  // all; after each entry its run plays its way up again.
  const std::size_t k = readers.size();
  constexpr std::size_t kEmpty = static_cast<std::size_t>(-1);
  std::vector<std::size_t> tree(k, kEmpty);
  for (std::size_t i = 0; i < k; ++i) {
    std::size_t w = i, n = (i + k) / 2;
    for (; n > 0; n /= 2) {
      if (tree[n] == kEmpty) {
        tree[n] = w;
        break;
      }
      if (before(tree[n], w)) std::swap(tree[n], w);
    }
    if (n == 0) tree[0] = w;
  }
  // The way up is chosen without branches: which of two runs comes first
  // is as likely one as the other.
  for (;;) {
    std::size_t w = tree[0];
    Reader& r = readers[w];
    if (r.done) break;
    out(r.buf.data() + r.at);
    r.at += es_;
    advance(w);
    std::uint64_t hw = heads[w];
    for (std::size_t n = (w + k) / 2; n > 0; n /= 2) {
      const std::size_t t = tree[n];
      const std::uint64_t ht = heads[t];
      bool first = ht < hw;
      if (ht == hw) [[unlikely]]
        first = tieBefore(t, w);
      const std::size_t swap = (t ^ w) & (std::size_t{0} - first);
      const std::uint64_t swapHead = (ht ^ hw) & (std::uint64_t{0} - first);
      tree[n] = t ^ swap;
      w ^= swap;
      hw ^= swapHead;
    }
    tree[0] = w;
  }
  runs_.clear();
  scratch_.reset();
}

namespace {

// The entries sorted and written as the pages of a tree; answers the
// root's offset. A unique index keeps the first entry of each key.
std::uint32_t writePages(os::Handle file, const std::string& path, const NtxParams& p, NtxEntries& entries,
                         std::uint16_t maxItems, std::uint16_t half) {
  Builder b(file, path, p.keySize, maxItems, half);
  const std::size_t ks = static_cast<std::size_t>(p.keySize);
  // The previous entry's key: the one handed over may not outlive the call.
  std::vector<std::uint8_t> previous;
  entries.visit([&](const std::uint8_t* e) {
    if (p.unique && !previous.empty() && std::memcmp(previous.data(), e, ks) == 0) return;
    b.add(e, le32(e + ks));
    if (p.unique) previous.assign(e, e + ks);
  });
  std::uint32_t root = b.finish();
  b.flushRun();
  return root;
}

// The header of an index of `p` whose root is at `root`; `marked`, it
// says the index is being changed.
void writeNewHeader(os::Handle file, const std::string& path, const NtxParams& p, std::uint16_t version,
                    std::uint32_t root, std::uint32_t note, std::uint16_t maxItems, std::uint16_t half, bool marked) {
  std::uint8_t h[kNtxPageSize] = {};
  put16(h, p.forExpr.empty() ? 6 : 7);
  put16(h + 2, version);
  put32(h + 4, root);
  put16(h + 12, static_cast<std::uint32_t>(p.keySize + 8));
  put16(h + 14, static_cast<std::uint32_t>(p.keySize));
  put16(h + 16, static_cast<std::uint32_t>(p.keyDec));
  put16(h + 18, maxItems);
  put16(h + 20, half);
  std::memcpy(h + 22, p.keyExpr.data(), p.keyExpr.size());
  h[278] = p.unique ? 1 : 0;
  h[280] = p.descend ? 1 : 0;
  std::memcpy(h + 282, p.forExpr.data(), p.forExpr.size());
  std::memcpy(h + kNtxNameOffset, p.name.data(), std::min(p.name.size(), kNtxMaxNameLen));
  put32(h + kNtxAppendNoteOffset, note);
  if (marked) std::memcpy(h + kNtxChangingOffset, kNtxChangingMark, sizeof kNtxChangingMark);
  if (!os::writeAt(file, 0, h, sizeof h))
    raise(EG_WRITE, EDBF_WRITE, path, "cannot write the index header", os::lastError());
}

// Writes the index of `p` holding the entries into the open file `file`,
// over whatever it held. The header goes first, already the new one but
// marked as being changed, and the file is cut back to it; then the pages,
// put on the disk, and the header without the mark last. A process killed
// on the way leaves a marked index of the new key, which its next open
// rebuilds.
void writeIndex(os::Handle file, const std::string& path, const NtxParams& p, NtxEntries& entries,
                std::uint16_t version) {
  std::uint16_t maxItems, half;
  pageCapacity(p.keySize, maxItems, half);
  writeNewHeader(file, path, p, version, 0, 0, maxItems, half, true);
  if (!os::truncate(file, kNtxPageSize)) raise(EG_WRITE, EDBF_WRITE, path, "cannot truncate the index", os::lastError());
  const std::uint32_t root = writePages(file, path, p, entries, maxItems, half);
  if (!os::flush(file)) raise(EG_WRITE, EDBF_WRITE, path, "cannot write the index to the disk", os::lastError());
  writeNewHeader(file, path, p, version, root, entries.leftOut(), maxItems, half, false);
}

}  // namespace

namespace {

// Asks for every line of a page at once: a search through it then waits
// for the memory about once instead of at each of its steps.
template <class P>
void prefetch(const P& p) {
  for (std::size_t at = 0; at < kNtxPageSize; at += 64) __builtin_prefetch(p.data + at);
}

}  // namespace

struct NtxIndex::Page {
  std::uint8_t* data = nullptr;  // the page's bytes: its slot's buffer, or its place in the file's view
  std::uint32_t offset = 0;  // 0: the slot holds no page
  std::uint32_t operation = 0;  // the last operation that kept it
  bool dirty = false;
  bool validated = false;
  bool used = false;  // since the clock hand last passed
  bool listed = false;  // in the index's list of changed pages

  std::uint16_t count() const { return countOf(data); }
  void setCount(unsigned n) { put16(data, n); }
  std::uint16_t slot(unsigned i) const { return slotOf(data, i); }
  std::uint8_t* item(unsigned i) { return data + slot(i); }
  std::uint32_t child(unsigned i) { return le32(item(i)); }
  std::uint32_t rec(unsigned i) { return le32(item(i) + 4); }
  const std::uint8_t* key(unsigned i) { return item(i) + 8; }
};

// A slot of the pool: a buffer and the page it holds, whose data is the
// buffer (the slot's first bytes, which the pool takes back).
struct NtxIndex::Slot {
  alignas(64) std::uint8_t buffer[kNtxPageSize];
  Page page;
};

// The memory of the page slots of all open indexes: chunks of many slots,
// each one allocation (in large memory pages where the system gives them:
// a cache of many pages then costs few page faults and few TLB entries).
// A slot given back is taken again first; a chunk whose slots are all back
// goes back to the system, but for the last one (a program that opens and
// closes a small index again and again keeps its chunk).
class NtxIndex::SlotPool {
public:
  void* take() {
    while (roomy_ < chunks_.size() && chunks_[roomy_]->taken == kPerChunk) ++roomy_;
    if (roomy_ == chunks_.size()) grow();
    Chunk& c = *chunks_[roomy_];
    void* slot;
    if (c.free) {
      slot = c.free;
      c.free = *static_cast<void**>(slot);
    } else {
      slot = reinterpret_cast<std::byte*>(&c) + kFirst + c.fresh++ * kSlotBytes;
    }
    ++c.taken;
    return slot;
  }

  void give(void* slot) {
    Chunk& c = *reinterpret_cast<Chunk*>(reinterpret_cast<std::uintptr_t>(slot) & ~(kChunkBytes - 1));
    if (--c.taken == 0 && chunks_.size() > 1) {
      const std::size_t at = c.at;
      chunks_[at] = chunks_.back();
      chunks_[at]->at = at;
      chunks_.pop_back();
      ::operator delete(&c, std::align_val_t{kChunkBytes});
      roomy_ = 0;
      return;
    }
    *static_cast<void**>(slot) = c.free;
    c.free = slot;
    roomy_ = std::min(roomy_, c.at);
  }

private:
  struct Chunk {
    std::size_t at;  // in chunks_
    std::size_t taken = 0, fresh = 0;  // slots given out; slots never given out start at `fresh`
    void* free = nullptr;  // the slots given back, each holding the next
  };
  static constexpr std::size_t kChunkBytes = std::size_t{2} << 20;
  static constexpr std::size_t kSlotBytes = sizeof(Slot);
  static constexpr std::size_t kFirst = (sizeof(Chunk) + alignof(Slot) - 1) / alignof(Slot) * alignof(Slot);
  static constexpr std::size_t kPerChunk = (kChunkBytes - kFirst) / kSlotBytes;

  void grow() {
    void* memory = ::operator new(kChunkBytes, std::align_val_t{kChunkBytes});
    os::preferLargePages(memory, kChunkBytes);
    Chunk* c = new (memory) Chunk;
    c->at = chunks_.size();
    chunks_.push_back(c);
  }

  std::vector<Chunk*> chunks_;
  std::size_t roomy_ = 0;  // no chunk before it has a free slot
};

// Never destroyed: indexes that live until the process ends (those of
// tables closed at exit) give their slots back after every other static.
NtxIndex::SlotPool& NtxIndex::slotPool() {
  static SlotPool* pool = new SlotPool;
  return *pool;
}

NtxIndex::~NtxIndex() {
  std::erase(g_lockHolders, this);
  if (!readOnly_ && file_.valid()) {
    try {
      flush();
    } catch (...) {
      // An index can be rebuilt; nothing more can be done here.
    }
  }
  closeView();
  std::erase(g_open, this);
  g_slotsHeld -= slots_.size();
  for (Page* p : slots_) slotPool().give(p->data);
}

void NtxIndex::damaged(const std::string& what) const { corrupt(path_, what); }

void NtxIndex::ioError(int genCode, int subCode, const char* what) const {
  raise(genCode, subCode, path_, what, os::lastError());
}

namespace {

// Writes the index into the existing file `path`, in place. In shared use
// under the index's lock, taken as the reference runtime's writers take it
// (waiting), with a new version in the header, so that every program that
// has the file open drops the pages it holds and reads the new tree.
void buildInPlace(const std::string& path, const NtxParams& p, NtxEntries& entries, bool shared) {
  os::File file(os::open(path, os::FO_READWRITE | (shared ? os::FO_DENYNONE : os::FO_EXCLUSIVE)));
  if (!file.valid()) raise(EG_CREATE, EDBF_CREATE_INDEX, path, {}, os::lastError(), true, true);
  if (shared && !os::lock(file.get(), kNtxLockOffset, 1, true, true))
    raise(EG_LOCK, EDBF_LOCKED, path, "cannot lock the index", os::lastError());
  std::uint8_t h[4] = {};
  std::uint16_t version = 1;
  if (os::readAt(file.get(), 0, h, sizeof h) == static_cast<std::int64_t>(sizeof h) && (le16(h) & ~1u) == 6)
    version = static_cast<std::uint16_t>(le16(h + 2) + 1);
  try {
    writeIndex(file.get(), path, p, entries, version);
    if (!os::flush(file.get())) raise(EG_WRITE, EDBF_WRITE, path, "cannot write the index to the disk", os::lastError());
  } catch (...) {
    if (shared) os::unlock(file.get(), kNtxLockOffset, 1);
    throw;
  }
  if (shared) os::unlock(file.get(), kNtxLockOffset, 1);
}

}  // namespace

void NtxIndex::build(const std::string& path, const NtxParams& p, NtxEntries& entries, bool shared) {
  if (p.keySize < 1 || p.keySize > kNtxMaxKeySize)
    raise(EG_CREATE, EDBF_CREATE_INDEX, path, "the key must be 1 to 256 bytes long");
  if (p.keyExpr.size() > kNtxMaxExprLen || p.forExpr.size() > kNtxMaxExprLen)
    raise(EG_CREATE, EDBF_CREATE_INDEX, path, "the key or FOR expression is longer than 255 characters");
  // Another program may have an existing index open: it is written again
  // in place, never replaced by another file, which that program would
  // not see.
  if (shared && os::exists(path)) return buildInPlace(path, p, entries, true);
  // Otherwise the index is written beside its file and takes its name only
  // when whole, so a build that fails or is broken off leaves an existing
  // index as it was. The new file is on the disk before it takes the name,
  // and the name after the rename: after a power cut the index is the old
  // or the new one, never an empty file. One that a build stopped before
  // its rename left behind goes first. Where no new file can be made
  // there, an existing index is written in place.
  const std::string temp = path + ".~ntx";
  os::remove(temp);
  os::File file(os::create(temp, os::FO_READWRITE | os::FO_EXCLUSIVE));
  if (!file.valid()) {
    const int error = os::lastError();
    if (os::exists(path)) return buildInPlace(path, p, entries, false);
    raise(EG_CREATE, EDBF_CREATE_INDEX, path, {}, error, true, true);
  }
  try {
    writeIndex(file.get(), path, p, entries, 1);
    if (!os::flush(file.get())) raise(EG_WRITE, EDBF_WRITE, path, "cannot write the new index to the disk", os::lastError());
  } catch (...) {
    file.reset();
    os::remove(temp);
    throw;
  }
  file.reset();
  if (!os::rename(temp, path, true)) {
    const int error = os::lastError();
    os::remove(temp);
    raise(EG_CREATE, EDBF_CREATE_INDEX, path, {}, error, true, true);
  }
  if (!os::flushFolderOf(path)) raise(EG_WRITE, EDBF_WRITE, path, "cannot write the index's folder to the disk", os::lastError());
}

std::unique_ptr<NtxIndex> NtxIndex::open(const std::string& path, bool shared, bool readOnly) {
  std::unique_ptr<NtxIndex> x(new NtxIndex);
  g_open.push_back(x.get());
  x->path_ = path;
  x->shared_ = shared;
  x->readOnly_ = readOnly;
  int mode = (readOnly ? os::FO_READ : os::FO_READWRITE) | (shared ? os::FO_DENYNONE : os::FO_EXCLUSIVE);
  x->file_.reset(os::open(path, mode));
  if (!x->file_.valid()) raise(EG_OPEN, EDBF_OPEN_INDEX, path, {}, os::lastError(), true, true);
  x->identified_ = os::fileId(x->file_.get(), x->fileId_);
  // In shared use the header and the size are read under the read lock: a
  // writer changes them only while it holds the write lock, so the two
  // always belong together.
  if (shared) x->refuseSecondLock(false);
  if (shared && !os::lock(x->file_.get(), kNtxLockOffset, 1, false, true))
    raise(EG_LOCK, EDBF_LOCKED, path, "cannot lock the index", os::lastError());
  try {
    x->readHeader();
  } catch (...) {
    if (shared) os::unlock(x->file_.get(), kNtxLockOffset, 1);
    throw;
  }
  if (shared) os::unlock(x->file_.get(), kNtxLockOffset, 1);
  x->openView();
  return x;
}

void NtxIndex::readHeader() {
  std::int64_t size = os::size(file_.get());
  if (size < 0) ioError(EG_READ, EDBF_READ, "cannot read the file size");
  std::uint8_t h[kNtxPageSize];
  if (size < static_cast<std::int64_t>(kNtxPageSize)) damaged("the index file is shorter than a header and a page");
  if (os::readAt(file_.get(), 0, h, sizeof h) != static_cast<std::int64_t>(sizeof h))
    ioError(EG_READ, EDBF_READ, "cannot read the index header");
  loadHeader(h, static_cast<std::uint64_t>(size));
}

void NtxIndex::loadHeader(const std::uint8_t* h, std::uint64_t fileSize) {
  // A marked index is rebuilt from its header's expressions; its pages are
  // not looked at.
  whole_ = std::memcmp(h + kNtxChangingOffset, kNtxChangingMark, sizeof kNtxChangingMark) != 0;
  std::memcpy(header_.data(), h, header_.size());
  std::uint16_t sig = le16(h);
  if ((sig & ~1u) != 6) damaged("not an NTX index (unknown signature)");
  signature_ = sig;
  version_ = le16(h + 2);
  root_ = le32(h + 4);
  nextFree_ = le32(h + 8);
  itemSize_ = le16(h + 12);
  params_.keySize = le16(h + 14);
  params_.keyDec = le16(h + 16);
  maxItems_ = le16(h + 18);
  half_ = le16(h + 20);
  auto text = [](const std::uint8_t* p, std::size_t most = 256) {
    std::size_t n = 0;
    while (n < most && p[n]) ++n;
    return std::string(reinterpret_cast<const char*>(p), n);
  };
  params_.keyExpr = text(h + 22);
  params_.unique = h[278] != 0;
  params_.descend = h[280] != 0;
  params_.forExpr = (sig & 1) ? text(h + 282) : std::string();
  params_.name = text(h + kNtxNameOffset, kNtxMaxNameLen);
  if (params_.keySize < 1 || params_.keySize > kNtxMaxKeySize || itemSize_ != params_.keySize + 8)
    damaged("the key size in the index header is not valid");
  if (params_.keyDec > params_.keySize) damaged("the key decimals in the index header are not valid");
  if (maxItems_ < 2 || half_ < 1 || half_ > maxItems_ / 2 ||
      2 + static_cast<std::uint32_t>(maxItems_ + 1) * (2 + itemSize_) > kNtxPageSize)
    damaged("the page capacity in the index header is not valid");
  gridPlace_.fill(kOffGrid);
  for (unsigned i = 0; i <= maxItems_; ++i) gridPlace_[firstItem(maxItems_) + i * itemSize_] = static_cast<std::uint8_t>(i);
  initPage(gridSlots_.data(), maxItems_, itemSize_);
  fileSize_ = fileSize;
  if (!whole_) return;
  auto pageOk = [&](std::uint32_t off) {
    return off >= kNtxPageSize && off % kNtxPageSize == 0 && off + static_cast<std::uint64_t>(kNtxPageSize) <= fileSize;
  };
  if (fileSize < 2 * static_cast<std::uint64_t>(kNtxPageSize)) damaged("the index file is shorter than a header and a page");
  if (!pageOk(root_)) damaged("the root page lies outside the index");
  if (nextFree_ != 0 && !pageOk(nextFree_)) damaged("the free page list lies outside the index");
}

// ---- the page cache -----------------------------------------------------

void NtxIndex::setDefaultCacheLimit(std::size_t bytes) { g_defaultCacheLimit = bytes; }
std::size_t NtxIndex::defaultCacheLimit() { return g_defaultCacheLimit; }

void NtxIndex::setCacheLimit(std::size_t bytes) {
  flush();
  dropCache();
  g_slotsHeld -= slots_.size();
  for (Page* p : slots_) slotPool().give(p->data);
  slots_.clear();
  hand_ = 0;
  cacheLimit_ = bytes;
  peakBytes_ = 0;
  openView();
}

std::size_t NtxIndex::cacheBytes() const { return slots_.size() * sizeof(Slot) + viewBytes_; }
std::size_t NtxIndex::totalCacheBytes() { return g_slotsHeld * sizeof(Slot) + g_viewBytes; }

// The slots the caches of the process hold, counting the views as slots
// of their bytes.
std::size_t NtxIndex::heldSlots() { return g_slotsHeld + (g_viewBytes + sizeof(Slot) - 1) / sizeof(Slot); }

// Slots the bounds allow: the index's own, and of the process's what the
// other caches leave, or an even share of it when they hold more (both less
// the index's view); never fewer than a walk from the root needs.
std::size_t NtxIndex::slotLimit() const {
  const std::size_t process = g_defaultCacheLimit / sizeof(Slot), view = (viewBytes_ + sizeof(Slot) - 1) / sizeof(Slot);
  const std::size_t free = process > heldSlots() ? process - heldSlots() : 0;
  const std::size_t share = process / g_open.size(), own = cacheLimit_ / sizeof(Slot);
  return std::max(kMinSlots, std::min(own > view ? own - view : 0, std::max(slots_.size() + free, share > view ? share - view : 0)));
}

// In exclusive use no other program changes the file, so an index whose
// file fits in the room its bounds leave reads its pages through a view of
// the file: a page is found where the view has it, its bytes taken from
// the system's cache of the file when first touched, and a changed page is
// the process's own copy until it is written. Pages added past the view's
// end go to slots. The view counts whole against the bounds.
void NtxIndex::openView() {
  if (shared_ || !whole_ || view_) return;
  const std::size_t bytes = static_cast<std::size_t>(fileSize_ / kNtxPageSize * kNtxPageSize);
  const std::size_t room = g_defaultCacheLimit > totalCacheBytes() ? g_defaultCacheLimit - totalCacheBytes() : 0;
  if (bytes < 2 * kNtxPageSize || bytes > std::min(room, cacheLimit_ - std::min(cacheLimit_, cacheBytes()))) return;
  view_ = static_cast<std::uint8_t*>(os::mapCopy(file_.get(), bytes));
  if (!view_) return;
  viewBytes_ = bytes;
  g_viewBytes += bytes;
  const std::size_t n = bytes / kNtxPageSize;
  viewPages_.resize(n);
  if (pages_.size() < n) pages_.resize(n, nullptr);
  for (std::size_t i = 1; i < n; ++i) {
    viewPages_[i].data = view_ + i * kNtxPageSize;
    viewPages_[i].offset = static_cast<std::uint32_t>(i * kNtxPageSize);
    pages_[i] = &viewPages_[i];
  }
  peakBytes_ = std::max(peakBytes_, cacheBytes());
}

bool NtxIndex::inView(const Page* p) const {
  return !viewPages_.empty() && p >= viewPages_.data() && p < viewPages_.data() + viewPages_.size();
}

// Leaves the view, its pages (and their changes not yet written) with it.
void NtxIndex::closeView() {
  if (!view_) return;
  for (std::size_t i = 1; i < viewPages_.size() && i < pages_.size(); ++i) pages_[i] = nullptr;
  std::erase_if(dirty_, [&](const Page* p) { return inView(p); });
  viewPages_ = {};
  os::unmapCopy(view_, viewBytes_);
  g_viewBytes -= viewBytes_;
  view_ = nullptr;
  viewBytes_ = 0;
}

inline NtxIndex::Page* NtxIndex::cachedPage(std::uint32_t offset) const {
  std::size_t n = offset / kNtxPageSize;
  return n < pages_.size() ? pages_[n] : nullptr;
}

// A slot for a page about to be read or made: a new one while the bounds
// allow, one taken from another index while this one holds less than its
// share, else the one the clock hand finds (a new one past the bound only
// for the few pages a walk from the root needs). With every page kept by
// the operation, a new slot (when `mayGrow`) or none.
NtxIndex::Page* NtxIndex::freeSlot(bool mayGrow) {
  if (slots_.size() < slotLimit()) {
    if (heldSlots() < g_defaultCacheLimit / sizeof(Slot)) return newSlot();
    if (Page* p = takeSlot()) return p;
    if (slots_.size() < kMinSlots) return newSlot();
  }
  const std::size_t at = clockVictim(false);
  if (at != kNoSlot) {
    release(*slots_[at]);
    return slots_[at];
  }
  return mayGrow ? newSlot() : nullptr;
}

// Leaves go first, a page used since the hand last passed it gets one more
// round, and the pages of the running operation stay; only when no leaf
// can go does an inner page.
std::size_t NtxIndex::clockVictim(bool clean) {
  const std::size_t n = slots_.size();
  // A page not yet checked (read ahead, not used) counts as a leaf.
  auto inner = [](const Page& p) { return p.offset != 0 && p.validated && le32(p.data + slotOf(p.data, 0)) != 0; };
  for (std::size_t step = 0; step < 2 * n; ++step) {
    const std::size_t at = hand_;
    Page& p = *slots_[at];
    hand_ = (hand_ + 1) % n;
    if (p.operation == operation_ || (clean && p.listed)) continue;
    // The used mark first: it is in the slot, the page's kind in its bytes.
    if (p.used) {
      p.used = false;
      continue;
    }
    if (!inner(p)) return at;
  }
  for (std::size_t step = 0; step < n; ++step) {
    const std::size_t at = hand_;
    const Page& p = *slots_[at];
    hand_ = (hand_ + 1) % n;
    if (p.operation != operation_ && !(clean && p.listed)) return at;
  }
  return kNoSlot;
}

NtxIndex::Page* NtxIndex::takeSlot() {
  NtxIndex* richest = nullptr;
  for (NtxIndex* x : g_open)
    if (x != this && (!richest || x->slots_.size() > richest->slots_.size())) richest = x;
  if (!richest || richest->slots_.size() <= slots_.size() + 1) return nullptr;
  Page* p = richest->giveSlot();
  if (!p) return nullptr;
  p->operation = 0;
  p->used = false;
  slots_.push_back(p);
  peakBytes_ = std::max(peakBytes_, cacheBytes());
  return p;
}

// A page not changed since the last flush leaves the cache, and its slot
// the index. Changed pages stay: the list of them holds their slots.
NtxIndex::Page* NtxIndex::giveSlot() {
  const std::size_t at = clockVictim(true);
  if (at == kNoSlot) return nullptr;
  release(*slots_[at]);
  Page* p = slots_[at];
  slots_[at] = slots_.back();
  slots_.pop_back();
  if (hand_ >= slots_.size()) hand_ = 0;
  return p;
}

NtxIndex::Page* NtxIndex::newSlot() {
  Slot* s = new (slotPool().take()) Slot;
  Page* p = &s->page;
  p->data = s->buffer;
  slots_.push_back(p);
  ++g_slotsHeld;
  peakBytes_ = std::max(peakBytes_, cacheBytes());
  return p;
}

// Empties a slot, writing its page first when it changed.
void NtxIndex::release(Page& p) {
  if (p.offset == 0) return;
  if (p.dirty) {
    unsynced_ = true;
    if (!os::writeAt(file_.get(), p.offset, p.data, kNtxPageSize)) ioError(EG_WRITE, EDBF_WRITE, "cannot write an index page");
    p.dirty = false;
    evictedWrites_ = true;
  }
  // A page of the view is found there again, as the slot held it: the view
  // does not show what was written from the slot once a change to a page
  // beside it made their memory page the process's own copy.
  const std::size_t n = p.offset / kNtxPageSize;
  if (n < viewPages_.size()) {
    if (std::memcmp(viewPages_[n].data, p.data, kNtxPageSize) != 0) std::memcpy(viewPages_[n].data, p.data, kNtxPageSize);
    pages_[n] = &viewPages_[n];
  } else {
    pages_[n] = nullptr;
  }
  p.offset = 0;
}

void NtxIndex::hold(Page& p, std::uint32_t offset) {
  std::size_t n = offset / kNtxPageSize;
  if (pages_.size() <= n) pages_.resize(n + 1, nullptr);
  pages_[n] = &p;
  p.offset = offset;
  p.operation = operation_;
  p.dirty = false;
  p.validated = false;
  p.used = false;
}

inline NtxIndex::Page& NtxIndex::page(std::uint32_t offset, bool keep) {
  // A page cached and checked: small enough to be inlined where the
  // index is walked.
  Page* p = offset % kNtxPageSize == 0 && offset >= kNtxPageSize && offset + std::uint64_t{kNtxPageSize} <= fileSize_
                ? cachedPage(offset)
                : nullptr;
  if (!p || !p->validated) return loadPage(offset, keep);
  if (keep) {
    p->operation = operation_;
    p->used = true;
  }
  return *p;
}

NtxIndex::Page& NtxIndex::loadPage(std::uint32_t offset, bool keep) {
  if (offset < kNtxPageSize || offset % kNtxPageSize != 0 || offset + static_cast<std::uint64_t>(kNtxPageSize) > fileSize_)
    damaged("a page link points outside the index");
  Page* p = cachedPage(offset);
  const std::uint32_t leafRun = lastMiss_;
  bool single = false;
  if (!p) {
    // While the cache has room, the uncached pages after the page come in
    // the same read; when it is full, only a page after the one missed
    // last starts such a run. Cached pages right after a run count as
    // missed with it: a walk through the leaves passes over the inner
    // pages written among them, which stay cached.
    std::size_t n = offset / kNtxPageSize, last = static_cast<std::size_t>(fileSize_ / kNtxPageSize);
    std::size_t count = 1, room = slotLimit() - std::min(slotLimit(), slots_.size());
    std::size_t run = room >= kReadRun ? kReadRun : n == lastMiss_ + 1u ? std::min(kReadRun, slotLimit() / 8) : 1;
    while (count < run && n + count < last && !cachedPage(static_cast<std::uint32_t>((n + count) * kNtxPageSize))) ++count;
    std::size_t end = n + count;
    while (end < last && end - n < 2 * run && cachedPage(static_cast<std::uint32_t>(end * kNtxPageSize))) ++end;
    lastMiss_ = static_cast<std::uint32_t>(end - 1);
    std::size_t bytes = count * kNtxPageSize;
    if (count == 1) {  // straight into the slot's buffer
      Page* slot = freeSlot(true);
      if (os::readAt(file_.get(), offset, slot->data, bytes) != static_cast<std::int64_t>(bytes))
        ioError(EG_READ, EDBF_READ, "cannot read an index page");
      hold(*slot, offset);
      count = 0;
      single = true;
    } else {
      readBuf_.resize(bytes);
      if (os::readAt(file_.get(), offset, readBuf_.data(), bytes) != static_cast<std::int64_t>(bytes))
        ioError(EG_READ, EDBF_READ, "cannot read an index page");
    }
    for (std::size_t i = 0; i < count; ++i) {
      Page* slot = freeSlot(i == 0);
      if (!slot) break;
      std::memcpy(slot->data, readBuf_.data() + i * kNtxPageSize, kNtxPageSize);
      hold(*slot, static_cast<std::uint32_t>((n + i) * kNtxPageSize));
      if (i > 0) slot->operation = 0;  // read ahead: not kept
    }
    p = cachedPage(offset);
    if (!keep) p->operation = 0;
  } else if (keep) {
    p->operation = operation_;
    p->used = true;
  }
  if (!p->validated) {
    validate(*p);
    // An inner page of the view, used by every walk through it, moves to a
    // slot: slots lie in large memory pages, the view in small ones, whose
    // address translations a walk would otherwise miss at each level.
    if (p->child(0) != 0 && inView(p)) {
      Page* slot = freeSlot(true);
      std::memcpy(slot->data, p->data, kNtxPageSize);
      hold(*slot, offset);
      slot->validated = true;
      if (!keep) slot->operation = 0;
      p = slot;
    }
  }
  // An inner page read alone, on the way down to the next leaf of a walk,
  // does not end the walk's run of leaves.
  if (single && p->child(0) != 0) lastMiss_ = leafRun;
  return *p;
}

// Checks a page read from the file before anything uses it.
void NtxIndex::validate(Page& p) {
  if (p.count() > maxItems_) damaged("an index page holds more keys than a page can");
  const unsigned n = maxItems_ + 1u;
  if (std::memcmp(p.data + 2, gridSlots_.data() + 2, 2 * n) == 0) {  // each item where a new page has it
    p.validated = true;
    return;
  }
  std::uint16_t slots[kNtxPageSize / 2];
  const unsigned first = firstItem(maxItems_);
  bool onGrid = true;  // every item at one of the places a new page has
  std::uint64_t taken[kNtxPageSize / 128 + 1] = {};
  for (unsigned i = 0; i < n; ++i) {
    slots[i] = p.slot(i);
    if (slots[i] < first || slots[i] + itemSize_ > kNtxPageSize) damaged("an index page has an item outside the page");
    unsigned place = gridPlace_[slots[i]];
    std::uint64_t bit = std::uint64_t{1} << (place % 64);
    if (place != kOffGrid && !(taken[place / 64] & bit))
      taken[place / 64] |= bit;
    else
      onGrid = false;
  }
  if (onGrid) {  // n items at n distinct places: none overlaps another
    p.validated = true;
    return;
  }
  std::sort(slots, slots + n);
  for (unsigned i = 1; i < n; ++i)
    if (slots[i] - slots[i - 1] < itemSize_) damaged("an index page has overlapping items");
  p.validated = true;
}

// A lock that another handle of this process holds, or would hold against
// this one, would be waited for by the one thread that could release it.
void NtxIndex::refuseSecondLock(bool write) const {
  if (!identified_) return;
  for (const NtxIndex* other : g_lockHolders)
    if (other != this && other->identified_ && other->fileId_ == fileId_ && (write || other->writeLocked_))
      raise(EG_LOCK, EDBF_LOCKED, path_, "the index is locked by this program in another work area");
}

void NtxIndex::lockReadShared() {
  if (lockDepth_ > 0) {
    ++lockDepth_;
    return;
  }
  refuseSecondLock(false);
  if (!os::lock(file_.get(), kNtxLockOffset, 1, false, true))
    raise(EG_LOCK, EDBF_LOCKED, path_, "cannot lock the index", os::lastError());
  tookLock(false);
}

bool NtxIndex::lockWrite(bool wait) {
  if (readOnly_) raise(EG_READONLY, EDBF_READONLY, path_, "the index is open read-only");
  if (!shared_) return true;
  if (lockDepth_ > 0) {
    if (!writeLocked_) raise(EG_LOCK, EDBF_LOCKED, path_, "the index is locked for reading");
    ++lockDepth_;
    return true;
  }
  refuseSecondLock(true);
  if (!os::lock(file_.get(), kNtxLockOffset, 1, true, wait)) {
    if (!wait && os::lastError() == os::ERR_LOCK) return false;
    raise(EG_LOCK, EDBF_LOCKED, path_, "cannot lock the index", os::lastError());
  }
  tookLock(true);
  return true;
}

// The lock is held now: counted, known to the process, and the pages
// another writer changed meanwhile dropped.
void NtxIndex::tookLock(bool write) {
  lockDepth_ = 1;
  writeLocked_ = write;
  g_lockHolders.push_back(this);
  try {
    checkVersion();
  } catch (...) {
    unlock();
    throw;
  }
}

void NtxIndex::unlockShared() {
  if (lockDepth_ == 0) return;
  if (--lockDepth_ > 0) return;
  if (writeLocked_ && modifiedUnderLock_) {
    ++version_;
    flush();
  }
  modifiedUnderLock_ = false;
  writeLocked_ = false;
  std::erase(g_lockHolders, this);
  os::unlock(file_.get(), kNtxLockOffset, 1);
}

// Every writer counts its change in the header's version, so a header as
// it was means a file as it was; only a changed one needs the file's size.
void NtxIndex::checkVersion() {
  std::uint8_t h[kNtxPageSize];
  if (os::readAt(file_.get(), 0, h, sizeof h) != static_cast<std::int64_t>(sizeof h))
    ioError(EG_READ, EDBF_READ, "cannot read the index header");
  const bool marked = std::memcmp(h + kNtxChangingOffset, kNtxChangingMark, sizeof kNtxChangingMark) == 0;
  // The append note changes without a new version.
  std::memcpy(header_.data() + kNtxAppendNoteOffset, h + kNtxAppendNoteOffset, 4);
  if (!marked && whole_ && le16(h + 2) == version_ && le32(h + 4) == root_ && le32(h + 8) == nextFree_) return;
  const std::int64_t size = os::size(file_.get());
  if (size < 0) ioError(EG_READ, EDBF_READ, "cannot read the file size");
  dropCache();
  loadHeader(h, static_cast<std::uint64_t>(size));
}

void NtxIndex::markDirty(Page& p) {
  if (p.dirty) return;
  p.dirty = true;
  if (p.listed) return;
  p.listed = true;
  dirty_.push_back(&p);
}

void NtxIndex::dropCache() {
  closeView();
  pages_.clear();
  dirty_.clear();
  for (auto& s : slots_) {
    s->offset = 0;
    s->dirty = false;
    s->listed = false;
  }
  lastMiss_ = 0;
  counts_.clear();
  ++generation_;
}

void NtxIndex::changed() {
  ++generation_;
  counts_.clear();
  modifiedUnderLock_ = true;
}

// The whole header in one write: its fields, the mark as it stands, and the
// rest as the file had it.
void NtxIndex::writeHeader() {
  std::uint8_t* h = header_.data();
  put16(h, signature_);
  put16(h + 2, version_);
  put32(h + 4, root_);
  put32(h + 8, nextFree_);
  unsynced_ = true;
  if (!os::writeAt(file_.get(), 0, h, header_.size())) ioError(EG_WRITE, EDBF_WRITE, "cannot write the index header");
  headerDirty_ = false;
}

void NtxIndex::flush() {
  if (readOnly_) return;
  bool any = evictedWrites_;
  // A page written as it left the cache stays listed, and its slot with
  // the index; the slot may hold another page since.
  for (Page* p : dirty_) {
    if (p->offset == 0 || !p->dirty) continue;
    unsynced_ = true;
    if (!os::writeAt(file_.get(), p->offset, p->data, kNtxPageSize))
      ioError(EG_WRITE, EDBF_WRITE, "cannot write an index page");
    p->dirty = false;
    any = true;
  }
  for (Page* p : dirty_) p->listed = false;
  dirty_.clear();
  evictedWrites_ = false;
  if (!any && !headerDirty_ && !changing_) return;
  if (!shared_ && any) ++version_;
  // After every page the mark covered, the header clears it. An index that
  // was not whole keeps the mark of the process that left it so.
  if (changing_ && whole_) std::memset(header_.data() + kNtxChangingOffset, 0, sizeof kNtxChangingMark);
  writeHeader();
  changing_ = false;
}

void NtxIndex::commit() {
  if (readOnly_) return;
  flush();
  if (unsynced_ && !os::flush(file_.get())) ioError(EG_WRITE, EDBF_WRITE, "cannot write the index to the disk");
  unsynced_ = false;
}

void NtxIndex::beginChange() {
  if (readOnly_) raise(EG_READONLY, EDBF_READONLY, path_, "the index is open read-only");
  modifiedUnderLock_ = true;
  if (changing_) return;
  unsynced_ = true;
  if (!os::writeAt(file_.get(), kNtxChangingOffset, kNtxChangingMark, sizeof kNtxChangingMark))
    ioError(EG_WRITE, EDBF_WRITE, "cannot write the index header");
  std::memcpy(header_.data() + kNtxChangingOffset, kNtxChangingMark, sizeof kNtxChangingMark);
  changing_ = true;
}

std::uint32_t NtxIndex::appendNote() const { return le32(header_.data() + kNtxAppendNoteOffset); }

std::uint32_t NtxIndex::readAppendNote() {
  std::uint8_t b[4];
  if (os::readAt(file_.get(), kNtxAppendNoteOffset, b, sizeof b) != static_cast<std::int64_t>(sizeof b))
    ioError(EG_READ, EDBF_READ, "cannot read the index header");
  return le32(b);
}

void NtxIndex::moveAppendNote(std::uint32_t recno) {
  put32(header_.data() + kNtxAppendNoteOffset, recno);
  headerDirty_ = true;
}

void NtxIndex::setAppendNote(std::uint32_t recno) {
  if (readOnly_) raise(EG_READONLY, EDBF_READONLY, path_, "the index is open read-only");
  std::uint8_t b[4];
  put32(b, recno);
  unsynced_ = true;
  if (!os::writeAt(file_.get(), kNtxAppendNoteOffset, b, sizeof b)) ioError(EG_WRITE, EDBF_WRITE, "cannot write the index header");
  std::memcpy(header_.data() + kNtxAppendNoteOffset, b, sizeof b);
}

void NtxIndex::rewrite(NtxEntries& entries) {
  beginChange();
  dropCache();  // the view too: the file is cut back before it is written again
  // A new version, so that other processes drop the pages they hold.
  writeIndex(file_.get(), path_, params_, entries, static_cast<std::uint16_t>(version_ + 1));
  readHeader();
  changing_ = false;
  evictedWrites_ = false;
  openView();
}

std::uint32_t NtxIndex::allocPage() {
  std::uint32_t off;
  if (nextFree_ != 0) {
    off = nextFree_;
    Page& p = page(off);
    std::uint32_t next = p.child(0);
    if (next != 0 && (next % kNtxPageSize != 0 || next < kNtxPageSize || next + static_cast<std::uint64_t>(kNtxPageSize) > fileSize_))
      damaged("the free page list points outside the index");
    nextFree_ = next;
    initPage(p.data, maxItems_, itemSize_);
    markDirty(p);
  } else {
    if (fileSize_ % kNtxPageSize) fileSize_ += kNtxPageSize - fileSize_ % kNtxPageSize;
    if (fileSize_ + kNtxPageSize > 0xFFFFFFFFull) raise(EG_LIMIT, EDBF_LIMITEXCEEDED, path_, "the index is full");
    Page* p = freeSlot(true);
    off = static_cast<std::uint32_t>(fileSize_);
    fileSize_ += kNtxPageSize;
    hold(*p, off);
    initPage(p->data, maxItems_, itemSize_);
    markDirty(*p);
    p->validated = true;
  }
  headerDirty_ = true;
  return off;
}

void NtxIndex::freePage(std::uint32_t off) {
  Page& p = page(off);
  initPage(p.data, maxItems_, itemSize_);
  put32(p.item(0), nextFree_);
  markDirty(p);
  nextFree_ = off;
  headerDirty_ = true;
}

int NtxIndex::compare(const std::uint8_t* key, std::uint32_t rec, std::string_view k, std::uint32_t r) const {
  int c = std::memcmp(key, k.data(), static_cast<std::size_t>(params_.keySize));
  if (c != 0) return params_.descend ? -c : c;
  return rec < r ? -1 : rec > r ? 1 : 0;
}

// The first item of the page not below (key, recno).
unsigned NtxIndex::lowerBound(Page& p, std::string_view key, std::uint32_t recno) const {
  unsigned lo = 0, hi = p.count();
  while (lo < hi) {
    unsigned mid = (lo + hi) / 2;
    if (compare(p.key(mid), p.rec(mid), key, recno) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

int NtxIndex::comparePrefix(const std::uint8_t* key, std::string_view k) const {
  std::size_t n = std::min(k.size(), static_cast<std::size_t>(params_.keySize));
  int c = n ? std::memcmp(key, k.data(), n) : 0;
  return params_.descend ? -c : c;
}

inline NtxIndex::Page& NtxIndex::framePage(const NtxCursor::Frame& f, bool onKey) {
  Page& p = page(f.page);
  if (f.pos > p.count() || (onKey && f.pos == p.count())) damaged("an index position lies past the keys of its page");
  return p;
}

bool NtxIndex::capture(NtxCursor& c) { return capture(c, framePage(c.path.back(), true)); }

inline bool NtxIndex::capture(NtxCursor& c, Page& p) {
  unsigned i = c.path.back().pos;
  const std::size_t n = static_cast<std::size_t>(params_.keySize);
  const std::uint8_t* item = p.item(i);
  c.recno = le32(item + 4);
  c.generation = generation_;
  if (c.key.size() != n) [[unlikely]]
    c.key.resize(n);  // the first key, or one of another index: the rest are copied over
  std::memcpy(c.key.data(), item + 8, n);
  return true;
}

void NtxIndex::descendLeft(NtxCursor& c, std::uint32_t pg) {
  for (;;) {
    if (c.path.size() >= kMaxDepth) damaged("the index pages form a loop");
    Page& p = page(pg);
    c.path.push_back({pg, 0});
    std::uint32_t child = p.child(0);
    if (child == 0) return;
    pg = child;
  }
}

void NtxIndex::descendRight(NtxCursor& c, std::uint32_t pg) {
  for (;;) {
    if (c.path.size() >= kMaxDepth) damaged("the index pages form a loop");
    Page& p = page(pg);
    std::uint16_t n = p.count();
    c.path.push_back({pg, n});
    std::uint32_t child = p.child(n);
    if (child == 0) return;
    pg = child;
  }
}

// The top frame stands before position pos of its page: the entry at pos,
// or, past the page's last key, the entry after this page in the parent.
bool NtxIndex::settleForward(NtxCursor& c) {
  while (!c.path.empty()) {
    if (c.path.back().pos < framePage(c.path.back(), false).count()) return capture(c);
    c.path.pop_back();
  }
  return false;
}

// The top frame stands after position pos-1: the entry there, or before
// this page, the entry in the parent.
bool NtxIndex::settleBackward(NtxCursor& c) {
  while (!c.path.empty()) {
    if (c.path.back().pos > 0) {
      --c.path.back().pos;
      return capture(c);
    }
    c.path.pop_back();
  }
  return false;
}

inline void NtxIndex::ensureCurrent(NtxCursor& c) {
  beginOperation();
  if (c.onEntry() && c.generation != generation_) revalidate(c);
}

bool NtxIndex::first(NtxCursor& c) {
  return moving(c, [&] {
    ensureCurrent(c);
    c.path.clear();
    descendLeft(c, root_);
    return settleForward(c);
  });
}

bool NtxIndex::last(NtxCursor& c) {
  return moving(c, [&] {
    ensureCurrent(c);
    c.path.clear();
    descendRight(c, root_);
    return settleBackward(c);
  });
}

bool NtxIndex::next(NtxCursor& c) {
  return moving(c, [&] {
    ensureCurrent(c);
    if (!c.onEntry()) return false;
    NtxCursor::Frame& f = c.path.back();
    Page& p = framePage(f, true);
    ++f.pos;
    std::uint32_t child = p.child(f.pos);
    if (child)
      descendLeft(c, child);
    else if (f.pos < p.count())
      return capture(c, p);  // the next key of the same leaf
    return settleForward(c);
  });
}

bool NtxIndex::prev(NtxCursor& c) {
  return moving(c, [&] {
    ensureCurrent(c);
    if (!c.onEntry()) return false;
    NtxCursor::Frame& f = c.path.back();
    Page& p = framePage(f, true);
    std::uint32_t child = p.child(f.pos);
    if (child) {
      descendRight(c, child);
    } else if (f.pos > 0) {
      --f.pos;
      return capture(c, p);  // the key before on the same leaf
    }
    return settleBackward(c);
  });
}

bool NtxIndex::seek(NtxCursor& c, std::string_view key, bool last) {
  return moving(c, [&] {
    ensureCurrent(c);
    c.path.clear();
    std::uint32_t pg = root_;
    for (;;) {
      if (c.path.size() >= kMaxDepth) damaged("the index pages form a loop");
      Page& p = page(pg);
      prefetch(p);
      unsigned lo = 0, hi = p.count();
      while (lo < hi) {
        unsigned mid = (lo + hi) / 2;
        int cmp = comparePrefix(p.key(mid), key);
        if (last ? cmp <= 0 : cmp < 0)
          lo = mid + 1;
        else
          hi = mid;
      }
      c.path.push_back({pg, static_cast<std::uint16_t>(lo)});
      std::uint32_t child = p.child(lo);
      if (child == 0) break;
      pg = child;
    }
    return last ? settleBackward(c) : settleForward(c);
  });
}

bool NtxIndex::seekEntry(NtxCursor& c, std::string_view key, std::uint32_t recno) {
  return moving(c, [&] {
    ensureCurrent(c);
    c.path.clear();
    std::uint32_t pg = root_;
    for (;;) {
      if (c.path.size() >= kMaxDepth) damaged("the index pages form a loop");
      Page& p = page(pg);
      unsigned lo = lowerBound(p, key, recno);
      c.path.push_back({pg, static_cast<std::uint16_t>(lo)});
      if (lo < p.count() && compare(p.key(lo), p.rec(lo), key, recno) == 0) return capture(c);
      std::uint32_t child = p.child(lo);
      if (child == 0) break;
      pg = child;
    }
    return settleForward(c);
  });
}

// Equal keys are in record order as built, but not after updates: the
// search through them is the way back when the tree's search misses.
bool NtxIndex::findEntry(NtxCursor& c, std::string_view key, std::uint32_t recno) {
  if (seekEntry(c, key, recno) && c.recno == recno && c.key == key) return true;
  bool more = seek(c, key);
  while (more && c.key == key) {
    if (c.recno == recno) return true;
    more = next(c);
  }
  seekEntry(c, key, recno);
  return false;
}

bool NtxIndex::revalidate(NtxCursor& c) {
  std::string key = c.key;
  std::uint32_t recno = c.recno;
  c.generation = generation_;
  return findEntry(c, key, recno);
}

std::uint32_t NtxIndex::subtree(std::uint32_t pg, int depth) {
  if (depth >= static_cast<int>(kMaxDepth)) damaged("the index pages form a loop");
  auto it = counts_.find(pg);
  if (it != counts_.end()) return it->second;
  // The walk keeps no page: it takes what it needs before going down.
  Page& p = page(pg, false);
  const unsigned keys = p.count();
  std::uint32_t children[kNtxPageSize / 8];  // more than a page has items
  for (unsigned i = 0; i <= keys; ++i) children[i] = p.child(i);
  std::uint64_t n = keys;
  for (unsigned i = 0; i <= keys; ++i)
    if (children[i]) n += subtree(children[i], depth + 1);
  if (n > 0xFFFFFFFFull) damaged("the index holds more keys than it can");
  counts_[pg] = static_cast<std::uint32_t>(n);
  return static_cast<std::uint32_t>(n);
}

std::uint32_t NtxIndex::count() {
  NtxCursor none;
  ensureCurrent(none);
  return subtree(root_, 0);
}

std::uint32_t NtxIndex::position(NtxCursor& c) {
  ensureCurrent(c);
  if (!c.onEntry()) return 0;
  std::uint64_t n = 0;
  for (std::size_t d = 0; d < c.path.size(); ++d) {
    bool entry = d + 1 == c.path.size();
    Page& p = framePage(c.path[d], entry);
    unsigned pos = c.path[d].pos;
    for (unsigned j = 0; j < pos + (entry ? 1u : 0u); ++j)
      if (std::uint32_t child = p.child(j)) n += subtree(child, static_cast<int>(d + 1));
    n += pos;
  }
  return static_cast<std::uint32_t>(n + 1);
}

bool NtxIndex::gotoPosition(NtxCursor& c, std::uint32_t n) {
  return moving(c, [&] {
    ensureCurrent(c);
    c.path.clear();
    if (n == 0) return false;
    std::uint32_t pg = root_;
    std::uint64_t left = n;
    for (;;) {
      if (c.path.size() >= kMaxDepth) damaged("the index pages form a loop");
      Page& p = page(pg);
      bool descended = false;
      for (unsigned j = 0; j <= p.count(); ++j) {
        std::uint32_t child = p.child(j);
        std::uint32_t under = child ? subtree(child, static_cast<int>(c.path.size() + 1)) : 0;
        if (left <= under) {
          c.path.push_back({pg, static_cast<std::uint16_t>(j)});
          pg = child;
          descended = true;
          break;
        }
        left -= under;
        if (j < p.count()) {
          if (left == 1) {
            c.path.push_back({pg, static_cast<std::uint16_t>(j)});
            return capture(c);
          }
          --left;
        }
      }
      if (!descended) {
        c.path.clear();
        return false;
      }
    }
  });
}

std::vector<NtxIndex::Entry> NtxIndex::entriesOf(Page& p, std::uint32_t& right) {
  std::vector<Entry> v;
  v.reserve(p.count() + 1u);
  for (unsigned i = 0; i < p.count(); ++i)
    v.push_back(Entry{p.child(i), p.rec(i), std::string(reinterpret_cast<const char*>(p.key(i)), params_.keySize)});
  right = p.child(p.count());
  return v;
}

void NtxIndex::store(Page& p, const std::vector<Entry>& items, std::size_t from, std::size_t to, std::uint32_t right) {
  initPage(p.data, maxItems_, itemSize_);
  unsigned n = static_cast<unsigned>(to - from);
  for (unsigned i = 0; i < n; ++i) {
    const Entry& e = items[from + i];
    std::uint8_t* it = p.item(i);
    put32(it, e.child);
    put32(it + 4, e.recno);
    std::memcpy(it + 8, e.key.data(), static_cast<std::size_t>(params_.keySize));
  }
  put32(p.item(n), right);
  p.setCount(n);
  markDirty(p);
}

void NtxIndex::insertAt(Page& p, std::uint16_t pos, std::string_view key, std::uint32_t recno, std::uint32_t child) {
  unsigned n = p.count();
  std::uint16_t free = p.slot(n + 1);
  std::memmove(p.data + 2 + 2 * (pos + 1), p.data + 2 + 2 * pos, 2 * (n + 1 - pos));
  setSlot(p.data, pos, free);
  std::uint8_t* it = p.item(pos);
  put32(it, child);
  put32(it + 4, recno);
  std::memcpy(it + 8, key.data(), static_cast<std::size_t>(params_.keySize));
  p.setCount(n + 1);
  markDirty(p);
}

void NtxIndex::setChild(Page& p, std::uint16_t pos, std::uint32_t child) {
  put32(p.item(pos), child);
  markDirty(p);
}

void NtxIndex::removeAt(Page& p, std::uint16_t pos) {
  unsigned n = p.count();
  std::uint16_t freed = p.slot(pos);
  std::memmove(p.data + 2 + 2 * pos, p.data + 2 + 2 * (pos + 1), 2 * (n - pos));
  setSlot(p.data, n, freed);
  p.setCount(n - 1);
  markDirty(p);
}

void NtxIndex::findPlace(NtxCursor& c, std::string_view key) {
  moving(c, [&] {
    c.path.clear();
    std::uint32_t pg = root_;
    for (;;) {
      if (c.path.size() >= kMaxDepth) damaged("the index pages form a loop");
      Page& p = page(pg);
      // After every key equal to it, whatever their records: no record
      // number is as high as the one taken here.
      unsigned lo = lowerBound(p, key, 0xFFFFFFFFu);
      c.path.push_back({pg, static_cast<std::uint16_t>(lo)});
      std::uint32_t child = p.child(lo);
      if (child == 0) break;
      pg = child;
    }
    c.generation = generation_;
    return true;
  });
}

void NtxIndex::insert(std::string_view key, std::uint32_t recno, const NtxCursor* place) {
  beginChange();
  beginOperation();
  NtxCursor c;
  if (params_.unique && seek(c, key) && comparePrefix(reinterpret_cast<const std::uint8_t*>(c.key.data()), key) == 0)
    return;
  if (place && place->onEntry() && place->generation == generation_)
    c.path = place->path;
  else
    findPlace(c, key);
  std::string k(key);
  std::uint32_t r = recno, leftChild = 0, rightChild = 0;
  for (std::size_t d = c.path.size(); d-- > 0;) {
    Page& p = page(c.path[d].page);
    std::uint16_t pos = c.path[d].pos;
    if (p.count() < maxItems_) {
      insertAt(p, pos, k, r, leftChild);
      if (rightChild) setChild(p, static_cast<std::uint16_t>(pos + 1), rightChild);
      changed();
      return;
    }
    // A full page splits: the lower half stays, the upper half moves to a
    // new page, and the middle key goes up between them.
    std::uint32_t right;
    std::vector<Entry> items = entriesOf(p, right);
    items.insert(items.begin() + pos, Entry{leftChild, r, k});
    if (rightChild) {
      if (pos + 1u < items.size())
        items[pos + 1].child = rightChild;
      else
        right = rightChild;
    }
    std::size_t h = half_;
    Entry middle = items[h];
    std::uint32_t newOff = allocPage();
    Page& np = page(newOff);
    store(p, items, 0, h, middle.child);
    store(np, items, h + 1, items.size(), right);
    k = middle.key;
    r = middle.recno;
    leftChild = p.offset;
    rightChild = newOff;
  }
  // The root split: a new root holds the middle key.
  std::uint32_t newRoot = allocPage();
  Page& rp = page(newRoot);
  store(rp, std::vector<Entry>{Entry{leftChild, r, k}}, 0, 1, rightChild);
  root_ = newRoot;
  headerDirty_ = true;
  changed();
}

bool NtxIndex::remove(std::string_view key, std::uint32_t recno) {
  beginChange();
  NtxCursor c;
  if (!findEntry(c, key, recno)) return false;
  std::vector<NtxCursor::Frame> path = c.path;
  Page& p = page(path.back().page);
  std::uint16_t pos = path.back().pos;
  if (std::uint32_t child = p.child(pos)) {
    // A key with a subtree on its left takes the place of the last key of
    // that subtree, which leaves its leaf instead.
    std::uint32_t pg = child;
    for (;;) {
      if (path.size() >= kMaxDepth) damaged("the index pages form a loop");
      Page& q = page(pg);
      path.push_back({pg, q.count()});
      std::uint32_t next = q.child(q.count());
      if (next == 0) break;
      pg = next;
    }
    Page& leaf = page(path.back().page);
    std::uint16_t n = leaf.count();
    if (n == 0) damaged("an index page is empty");
    std::memcpy(p.item(pos) + 4, leaf.item(n - 1u) + 4, 4 + static_cast<std::size_t>(params_.keySize));
    markDirty(p);
    path.back().pos = static_cast<std::uint16_t>(n - 1);
    removeAt(leaf, static_cast<std::uint16_t>(n - 1));
  } else {
    removeAt(p, pos);
  }
  changed();
  rebalance(path, path.size() - 1);
  return true;
}

// Restores the least fill of the pages on the path after a removal: a
// page short of keys borrows one from a sibling through the parent, or
// merges with it.
void NtxIndex::rebalance(std::vector<NtxCursor::Frame>& path, std::size_t d) {
  for (; d > 0; --d) {
    Page& x = page(path[d].page);
    if (x.count() >= half_) return;
    Page& pa = page(path[d - 1].page);
    std::uint16_t j = path[d - 1].pos;
    std::uint32_t xr;
    std::vector<Entry> xs = entriesOf(x, xr);
    if (j > 0) {
      Page& l = page(pa.child(j - 1u));
      if (l.count() > half_) {
        std::uint32_t lr;
        std::vector<Entry> ls = entriesOf(l, lr);
        xs.insert(xs.begin(), Entry{lr, pa.rec(j - 1u),
                                    std::string(reinterpret_cast<const char*>(pa.key(j - 1u)), params_.keySize)});
        Entry up = ls.back();
        ls.pop_back();
        store(l, ls, 0, ls.size(), up.child);
        store(x, xs, 0, xs.size(), xr);
        put32(pa.item(j - 1u) + 4, up.recno);
        std::memcpy(pa.item(j - 1u) + 8, up.key.data(), static_cast<std::size_t>(params_.keySize));
        markDirty(pa);
        return;
      }
    }
    if (j < pa.count()) {
      Page& r = page(pa.child(j + 1u));
      if (r.count() > half_) {
        std::uint32_t rr;
        std::vector<Entry> rs = entriesOf(r, rr);
        xs.push_back(Entry{xr, pa.rec(j), std::string(reinterpret_cast<const char*>(pa.key(j)), params_.keySize)});
        Entry up = rs.front();
        rs.erase(rs.begin());
        store(x, xs, 0, xs.size(), up.child);
        store(r, rs, 0, rs.size(), rr);
        put32(pa.item(j) + 4, up.recno);
        std::memcpy(pa.item(j) + 8, up.key.data(), static_cast<std::size_t>(params_.keySize));
        markDirty(pa);
        return;
      }
    }
    if (j > 0) {
      std::uint32_t lOff = pa.child(j - 1u);
      Page& l = page(lOff);
      std::uint32_t lr;
      std::vector<Entry> all = entriesOf(l, lr);
      all.push_back(Entry{lr, pa.rec(j - 1u), std::string(reinterpret_cast<const char*>(pa.key(j - 1u)), params_.keySize)});
      all.insert(all.end(), xs.begin(), xs.end());
      store(l, all, 0, all.size(), xr);
      removeAt(pa, static_cast<std::uint16_t>(j - 1));
      setChild(pa, static_cast<std::uint16_t>(j - 1), lOff);
      freePage(x.offset);
      path[d - 1].pos = static_cast<std::uint16_t>(j - 1);
    } else if (j < pa.count()) {
      std::uint32_t rOff = pa.child(j + 1u);
      Page& r = page(rOff);
      std::uint32_t rr;
      std::vector<Entry> rs = entriesOf(r, rr);
      xs.push_back(Entry{xr, pa.rec(j), std::string(reinterpret_cast<const char*>(pa.key(j)), params_.keySize)});
      xs.insert(xs.end(), rs.begin(), rs.end());
      store(x, xs, 0, xs.size(), rr);
      removeAt(pa, j);
      setChild(pa, j, x.offset);
      freePage(rOff);
    } else {
      return;  // a page without siblings: a damaged parent; leave it as it is
    }
  }
  // A root left without keys gives its place to its only child.
  Page& rootPage = page(root_);
  if (rootPage.count() == 0 && rootPage.child(0) != 0) {
    std::uint32_t old = root_;
    root_ = rootPage.child(0);
    freePage(old);
    headerDirty_ = true;
  }
}

}  // namespace xb::rdd
