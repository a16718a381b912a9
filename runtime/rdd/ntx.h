// NTX index files: a 1024-byte header (key expression at 22, FOR
// expression at 282, the order's name at 538 when one was given) and a
// B-tree of 1024-byte pages. A page holds a count, a table of item offsets
// and items of {child page offset, record number, key}; the item after the
// last key carries only the rightmost child. A build puts equal keys in
// record-number order; a key inserted afterwards goes after the keys equal
// to it, as the runtime's own index puts it, so equal keys need not stay
// in record-number order.
//
// A new index is built from all its keys at once: sorted, then written page
// by page from the leaves up, full pages first and the last two pages of a
// level evened out, as the runtime builds them. Afterwards every change is
// an insertion or removal in the tree.
//
// Pages are cached, up to one bound in bytes for the caches of all open
// indexes together (an eighth of the machine's memory, at least 64 MB, at
// most 128 MB in a 32-bit process, unless set otherwise): each takes room
// as its pages are read, and once the bound is reached one that holds
// less than an even share takes its room from the one that holds the
// most; an index closed gives its room back. When the cache is full a leaf
// page not used lately gives its buffer to the page read, so that the root
// and the inner pages stay; a changed page leaving the cache is written
// first. The pages one operation is working
// on stay until it ends (the bound gives way only when one operation needs
// more pages than it allows). In exclusive use an index whose file fits in
// the room left reads its pages through a copy-on-write view of the file
// instead (counted whole against the bound), so that a page not yet used
// costs neither a read nor fresh memory. In exclusive use changes are
// written at flush() or as they leave the cache; in shared use readers and writers
// take the index lock, and a writer bumps the header's version so that
// other processes drop their cached pages.
//
// A process can die between any two writes, so an index being changed is
// marked as such in its header (bytes the runtime's other readers leave
// alone) before its first change, and the mark is cleared by the flush
// that has written every changed page. An index found marked (at open, or
// in shared use when a lock is taken) is not whole: its owner rebuilds it
// from its key and FOR expressions before using it.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/os.h"

namespace xb::rdd {

inline constexpr std::uint32_t kNtxPageSize = 1024;
inline constexpr int kNtxMaxKeySize = 256;
inline constexpr int kNtxMaxExprLen = 255;
inline constexpr std::size_t kNtxMaxNameLen = 10;

// The header field of an order's name: up to kNtxMaxNameLen bytes, ended
// by a zero byte.
inline constexpr std::size_t kNtxNameOffset = 538;

struct NtxParams {
  std::string keyExpr;
  std::string forExpr;
  std::string name;  // the order's name (upper case), empty when none was given
  int keySize = 0;
  int keyDec = 0;
  bool unique = false;
  bool descend = false;
};

// The entries of a new index, as build() and rewrite() take them: each the
// key's bytes and the record number, added in record order. Up to a bound
// they are held in memory; past it, each time the bound is reached the
// entries held are sorted and written as a run to a scratch file in the
// system's folder of temporary files, and the runs are merged as the index
// is written: a build holds about 8 MB whatever the table's size.
// Where no scratch file can be made, all of them are held in memory.
class NtxEntries {
public:
  NtxEntries(const NtxParams& p, const std::string& indexPath);
  ~NtxEntries();
  NtxEntries(const NtxEntries&) = delete;
  NtxEntries& operator=(const NtxEntries&) = delete;
  // Room for as many entries as are coming, within the bound.
  void reserve(std::size_t entries);
  // `key` holds keySize bytes.
  void add(const char* key, std::uint32_t recno);
  std::size_t size() const { return count_; }
  // A record a shared append of this process made whose keys are left out
  // and still to come (0: none): an index written from the entries notes it
  // (NtxIndex::appendNote).
  void setLeftOut(std::uint32_t recno) { leftOut_ = recno; }
  std::uint32_t leftOut() const { return leftOut_; }
  // An entry held as its sort sees it: its first key bytes as a number
  // and its place among the entries held.
  struct SortItem {
    std::uint64_t prefix;
    std::uint32_t index;
  };
  // Hands every entry ({key, record number as 4 bytes, low first}) to
  // `out` in index order: by key, equal keys in the order they came.
  // Once: the entries are used up. (Made for the index writer, beside
  // which it is defined.)
  template <class Out>
  void visit(Out&& out);

private:
  struct Run {
    std::uint64_t offset;
    std::size_t count;
  };
  void spill();
  void sortHeld();
  [[noreturn]] void ioError(const char* what) const;

  const NtxParams p_;
  const std::size_t es_;
  const std::size_t heldLimit_;  // bytes of entries held before a run is written
  std::string indexPath_;
  os::File scratch_;
  bool inMemory_ = false;  // no scratch file could be made
  std::uint32_t leftOut_ = 0;
  std::vector<std::uint8_t> held_;  // the entries held, in its first used_ bytes
  std::size_t used_ = 0;
  std::vector<SortItem> items_, spare_;  // the entries held in index order; working space of their sort
  std::vector<Run> runs_;
  std::uint64_t scratchSize_ = 0;
  std::size_t count_ = 0;
};

// A position on an entry: the path of (page, item) from the root down.
struct NtxCursor {
  struct Frame {
    std::uint32_t page;
    std::uint16_t pos;
  };
  std::vector<Frame> path;  // empty: on no entry
  std::uint64_t generation = 0;
  std::string key;  // the entry, to find it again after the index changed
  std::uint32_t recno = 0;
  bool onEntry() const { return !path.empty(); }
};

class NtxIndex {
public:
  // Writes a new index file holding the entries, which it uses up. A
  // unique index keeps the first entry of each key. An existing index is
  // replaced whole by a new file, or written again in place where another
  // program may have it open (`shared`: under its lock, waited for) or no
  // new file can be made beside it; until its new header is written it is
  // then marked as being changed.
  static void build(const std::string& path, const NtxParams& params, NtxEntries& entries, bool shared = false);
  static std::unique_ptr<NtxIndex> open(const std::string& path, bool shared, bool readOnly);

  ~NtxIndex();
  NtxIndex(const NtxIndex&) = delete;
  NtxIndex& operator=(const NtxIndex&) = delete;

  const std::string& path() const { return path_; }
  const NtxParams& params() const { return params_; }
  int keySize() const { return params_.keySize; }
  // The runtime flips the direction of a live order without rewriting it.
  bool descending() const { return params_.descend; }

  // Shared use: hold the index lock while reading or changing. Nested use
  // is counted; in exclusive use these do nothing. A lock the process
  // holds through another handle of the same file is refused with an
  // error instead of waited for. lockWrite without `wait` answers false
  // when another process holds the lock.
  void lockRead() {
    if (shared_) lockReadShared();
  }
  bool lockWrite(bool wait = true);
  void unlock() {
    if (shared_) unlockShared();
  }

  // Navigation in index order. Each answers false, leaving the cursor on
  // no entry, when there is no such entry; one that raises an error leaves
  // it on no entry too.
  bool first(NtxCursor& c);
  bool last(NtxCursor& c);
  bool next(NtxCursor& c);
  bool prev(NtxCursor& c);
  // The first entry whose key begins with `key` or follows it (with
  // `last`, the last entry whose key begins with it or precedes it).
  bool seek(NtxCursor& c, std::string_view key, bool last = false);
  // The entry (key, recno), or the first after it, where equal keys are in
  // record-number order.
  bool seekEntry(NtxCursor& c, std::string_view key, std::uint32_t recno);
  // Finds the entry (key, recno) wherever it stands among equal keys;
  // false when there is none (the cursor is then where seekEntry puts it).
  bool findEntry(NtxCursor& c, std::string_view key, std::uint32_t recno);
  // Puts a cursor whose index has changed back on its entry; false when
  // the entry is gone (the cursor is then on the entry after it, if any).
  bool revalidate(NtxCursor& c);

  // All keys, and the 1-based position of the cursor's entry.
  std::uint32_t count();
  std::uint32_t position(NtxCursor& c);
  bool gotoPosition(NtxCursor& c, std::uint32_t n);

  // Changes. A unique index ignores a key it already holds.
  // `place`, when given, is where findPlace() put `key` with the index
  // as it still stands (else the key's place is looked for again).
  void insert(std::string_view key, std::uint32_t recno, const NtxCursor* place = nullptr);
  // Puts `c` on the path to the leaf item before which insert() puts `key`.
  void findPlace(NtxCursor& c, std::string_view key);
  bool remove(std::string_view key, std::uint32_t recno);

  // Marks the index as being changed, ahead of a change to it or to its
  // table that the index does not yet reflect; insert and remove do it
  // themselves. In shared use only under the write lock.
  void beginChange();
  // Writes every changed page and then the header, which clears the mark.
  void flush();
  // A change begun could not be made whole (an error between the table's
  // write and the index's): the mark stays, and the index is rebuilt
  // before its next use.
  void abandonChange() { whole_ = false; }
  // flush(), then asks the system to put the file on the disk.
  void commit();
  // False when the index was found marked as being changed by a process
  // that did not finish: its keys cannot be trusted until rewrite().
  bool whole() const { return whole_; }
  // Replaces every key with `entries` (as build() takes them), in place,
  // under the write lock in shared use. Until the new header is written the
  // file stays marked.
  void rewrite(NtxEntries& entries);
  // The first record that a shared append of this library may have left
  // without keys (0: none), kept in the header: an append notes its record
  // before writing it, and the write of the record's keys, or an open that
  // found them, moves the note on past them. It never moves past the
  // record after the table's last, so an append that found it there or
  // before can leave it. appendNote as the header read under the lock
  // holds it; readAppendNote from the file, without the lock;
  // setAppendNote writes it and moveAppendNote leaves it to the next
  // flush, both under the write lock in shared use.
  std::uint32_t appendNote() const;
  std::uint32_t readAppendNote();
  void setAppendNote(std::uint32_t recno);
  void moveAppendNote(std::uint32_t recno);

  // The page caches' bound in bytes, counting each page's buffer and its
  // bookkeeping. The default bounds what the caches of all indexes hold
  // together, and is the bound of each index opened afterwards; an index's
  // own bound can only be lower.
  static void setDefaultCacheLimit(std::size_t bytes);
  static std::size_t defaultCacheLimit();
  void setCacheLimit(std::size_t bytes);
  std::size_t cacheLimit() const { return cacheLimit_; }
  // The bytes the cache holds now, and the most it has held since the
  // index was opened or its bound set.
  std::size_t cacheBytes() const;
  std::size_t cachePeakBytes() const { return peakBytes_; }
  // The bytes the caches of all open indexes hold now.
  static std::size_t totalCacheBytes();

private:
  struct Page;
  struct Slot;
  class SlotPool;
  static SlotPool& slotPool();
  struct Entry {
    std::uint32_t child;
    std::uint32_t recno;
    std::string key;
  };

  NtxIndex() = default;
  // The page at `offset`, read when not cached. It stays cached until the
  // operation ends, unless `keep` is false (a walk that reads what it
  // needs of the page at once).
  Page& page(std::uint32_t offset, bool keep = true);
  // page() for a page not cached or not yet checked.
  Page& loadPage(std::uint32_t offset, bool keep);
  Page* cachedPage(std::uint32_t offset) const;
  Page* freeSlot(bool mayGrow);
  Page* newSlot();
  // The slot of a page the clock hand lets go (with `clean`, only one of a
  // page not changed since the last flush); kNoSlot when none can go.
  std::size_t clockVictim(bool clean);
  // A slot taken from the index holding the most, for one below its share
  // of the process's bound; null when none can be spared.
  Page* takeSlot();
  Page* giveSlot();
  void release(Page& p);
  void hold(Page& p, std::uint32_t offset);
  std::size_t slotLimit() const;
  static std::size_t heldSlots();
  void openView();
  void closeView();
  // Whether the page is one of the view's.
  bool inView(const Page* p) const;
  void beginOperation() { ++operation_; }
  void validate(Page& p);
  void loadHeader(const std::uint8_t* h, std::uint64_t fileSize);
  void readHeader();
  void checkVersion();
  void dropCache();
  // Marks a cached page as changed, to be written by the next flush.
  void markDirty(Page& p);
  void changed();
  std::uint32_t allocPage();
  void freePage(std::uint32_t offset);
  void writeHeader();
  int compare(const std::uint8_t* key, std::uint32_t rec, std::string_view k, std::uint32_t r) const;
  int comparePrefix(const std::uint8_t* key, std::string_view k) const;
  unsigned lowerBound(Page& p, std::string_view key, std::uint32_t recno) const;
  void descendLeft(NtxCursor& c, std::uint32_t page);
  void descendRight(NtxCursor& c, std::uint32_t page);
  bool settleForward(NtxCursor& c);
  bool settleBackward(NtxCursor& c);
  // The page of a cursor's frame, its position checked against the page's
  // keys: on one of them, or (onKey false) also just after the last.
  Page& framePage(const NtxCursor::Frame& f, bool onKey);
  bool capture(NtxCursor& c);
  // capture() where `p` is the page of the cursor's last frame, its
  // position on one of the page's keys.
  bool capture(NtxCursor& c, Page& p);
  void ensureCurrent(NtxCursor& c);
  std::uint32_t subtree(std::uint32_t page, int depth);
  std::vector<Entry> entriesOf(Page& p, std::uint32_t& right);
  void store(Page& p, const std::vector<Entry>& items, std::size_t from, std::size_t to, std::uint32_t right);
  void insertAt(Page& p, std::uint16_t pos, std::string_view key, std::uint32_t recno, std::uint32_t child);
  void setChild(Page& p, std::uint16_t pos, std::uint32_t child);
  void removeAt(Page& p, std::uint16_t pos);
  void rebalance(std::vector<NtxCursor::Frame>& path, std::size_t depth);
  void lockReadShared();
  void unlockShared();
  void refuseSecondLock(bool write) const;
  void tookLock(bool write);
  [[noreturn]] void damaged(const std::string& what) const;
  [[noreturn]] void ioError(int genCode, int subCode, const char* what) const;

  std::string path_;
  os::File file_;
  os::FileId fileId_;
  bool identified_ = false;
  bool shared_ = false;
  bool readOnly_ = false;
  NtxParams params_;
  std::uint16_t signature_ = 6;
  std::uint16_t version_ = 1;
  std::uint32_t root_ = 0;
  std::uint32_t nextFree_ = 0;
  std::uint16_t itemSize_ = 0;
  std::uint16_t maxItems_ = 0;
  std::uint16_t half_ = 0;
  // The item a new page keeps at each byte of a page (kOffGrid between
  // them): how validate() sees that a page's items do not overlap.
  static constexpr std::uint8_t kOffGrid = 0xFF;
  std::array<std::uint8_t, kNtxPageSize> gridPlace_{};
  // The item offsets as a new page has them, in order, as bytes of the
  // page: a page that still has them all (as built) needs no other check.
  std::array<std::uint8_t, kNtxPageSize> gridSlots_{};
  std::uint64_t fileSize_ = 0;
  std::array<std::uint8_t, kNtxPageSize> header_{};  // as last read or written

  // The page cache: the slots holding pages (each with its own buffer,
  // reused for the next page; from the process's pool of slots), the cached
  // ones by page number, the clock hand choosing the next slot to reuse,
  // the operation running.
  std::vector<Page*> pages_;
  std::vector<Page*> slots_;
  // The view of the file that holds its first pages in exclusive use (null:
  // none), its bytes, and the pages it holds (by page number).
  std::uint8_t* view_ = nullptr;
  std::size_t viewBytes_ = 0;
  std::vector<Page> viewPages_;
  static constexpr std::size_t kMinSlots = 8;  // a walk from the root
  static constexpr std::size_t kNoSlot = ~std::size_t{0};
  static constexpr std::size_t kReadRun = 64;  // pages read at once, at most
  std::size_t hand_ = 0;
  std::size_t cacheLimit_ = defaultCacheLimit();
  std::size_t peakBytes_ = 0;
  std::uint32_t operation_ = 1;
  std::uint32_t lastMiss_ = 0;
  bool evictedWrites_ = false;  // changed pages written as they left
  std::vector<Page*> dirty_;  // the slots of pages changed since the last flush
  std::vector<std::uint8_t> readBuf_;
  std::unordered_map<std::uint32_t, std::uint32_t> counts_;  // keys under a page, while unchanged
  std::uint64_t generation_ = 1;
  bool headerDirty_ = false;
  int lockDepth_ = 0;
  bool writeLocked_ = false;
  bool modifiedUnderLock_ = false;
  bool changing_ = false;  // the mark is set in the file
  bool whole_ = true;
  bool unsynced_ = false;  // written since the last commit
};

// The lock byte of NTX files in shared use.
inline constexpr std::uint64_t kNtxLockOffset = 1000000000ull;

// The mark of an index being changed: four bytes at the end of the header,
// which the runtime writes as zeros and never reads.
inline constexpr std::uint32_t kNtxChangingOffset = 1020;
// Four more such bytes: the append note (NtxIndex::appendNote), low byte
// first.
inline constexpr std::uint32_t kNtxAppendNoteOffset = 1016;
inline constexpr char kNtxChangingMark[4] = {'B', 'U', 'S', 'Y'};

}  // namespace xb::rdd
