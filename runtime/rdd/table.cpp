#include "runtime/rdd/table.h"

#include <algorithm>
#include <cstring>

#include "runtime/rdd/bytes.h"
#include "runtime/rdd/dberror.h"
#include "runtime/rdd/fieldcodec.h"

namespace xb::rdd {

namespace {

constexpr std::uint32_t kScanChunk = 4096;  // records read at once while indexing

}  // namespace

// Holds an index lock for one operation. done() releases it where an error
// may still be raised; the destructor releases it on the way out of one.
class Table::IndexLock {
public:
  IndexLock(Table& t, Order& o, bool write, bool wait = true) : index_(*o.index), held_(t.lockIndex(o, write, wait)) {}
  bool held() const { return held_; }
  ~IndexLock() {
    if (held_) try {
        index_.unlock();
      } catch (...) {
        // Already leaving with an error.
      }
  }
  void done() {
    held_ = false;
    index_.unlock();
  }
  IndexLock(const IndexLock&) = delete;
  IndexLock& operator=(const IndexLock&) = delete;

private:
  NtxIndex& index_;
  bool held_;
};

namespace {

std::string baseName(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

void fit(std::string& key, int size) { key.resize(static_cast<std::size_t>(size), ' '); }


// The memo block a memo field names: 4 bytes binary, or digits; 0 for none.
// The block a memo field names: 4 bytes in binary, else digits between
// blanks (or zeros); letters there are damage.
std::uint32_t memoBlock(const std::string& path, const Field& f, std::string_view v) {
  if (f.len == 4) return le32(reinterpret_cast<const std::uint8_t*>(v.data()));
  std::uint64_t n = 0;
  std::size_t i = 0;
  auto space = [&](std::size_t k) { return v[k] == ' ' || v[k] == '\0'; };
  while (i < v.size() && space(i)) ++i;
  for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) n = std::min<std::uint64_t>(n * 10 + (v[i] - '0'), 0x100000000ull);
  while (i < v.size() && space(i)) ++i;
  if (i < v.size() || n > 0xFFFFFFFFull) corrupt(path, "a memo field holds no block number");
  return static_cast<std::uint32_t>(n);
}

}  // namespace

// Takes an order's index lock. In shared use the index may turn out to be
// left half-changed by a process that stopped while it held the lock: it is
// rebuilt first. Without `wait`, false when another process holds the lock
// (or the index needs rebuilding, which waits).
bool Table::lockIndex(Order& o, bool write, bool wait) {
  for (;;) {
    if (write) {
      if (!o.index->lockWrite(wait)) return false;
    } else {
      o.index->lockRead();
    }
    if (o.index->whole()) return true;
    o.index->unlock();
    if (!wait) return false;
    recover(o);
  }
}

// Write-locks the indexes of several orders. Only the first lock taken
// waits, while no other is held; a later one that is busy gives them all
// back and is waited for first in the next try. So whatever order another
// program takes the same locks in, the two never wait for each other.
std::vector<std::unique_ptr<Table::IndexLock>> Table::lockOrders(const std::vector<Order*>& orders) {
  std::vector<Order*> todo = lockingOrder(orders);
  std::vector<std::unique_ptr<IndexLock>> held;
  for (;;) {
    std::size_t busy = todo.size();
    for (std::size_t i = 0; i < todo.size(); ++i) {
      held.push_back(std::make_unique<IndexLock>(*this, *todo[i], true, i == 0));
      if (!held.back()->held()) {
        busy = i;
        break;
      }
    }
    if (busy == todo.size()) return held;
    while (!held.empty()) held.pop_back();
    std::rotate(todo.begin(), todo.begin() + static_cast<std::ptrdiff_t>(busy), todo.begin() + static_cast<std::ptrdiff_t>(busy) + 1);
  }
}

// In shared use, holds every other program out of the table's records
// while it lives: the file lock's range but for this process's own record
// locks, which waits for a writer between a record's write and its keys
// (it holds that record's lock). Raises a lock error saying `why` when they
// do not go within the append lock's bound.
class Table::OthersOut {
public:
  OthersOut(Table& t, const std::string& path, const char* why) : t_(t), held_(t.file_->shared() && !t.fileLocked_) {
    if (held_ && !t_.file_->lockOthersOut(t_.locks_)) raise(EG_LOCK, EDBF_LOCKED, path, why, t_.file_->lastOsError());
  }
  ~OthersOut() {
    if (held_) t_.file_->unlockOthersOut(t_.locks_);
  }
  OthersOut(const OthersOut&) = delete;
  OthersOut& operator=(const OthersOut&) = delete;

private:
  Table& t_;
  bool held_;
};

// Rebuilds an index that is not whole from its key and FOR condition, in
// place and under its write lock; the current record stays as it was. In
// shared use another program may have written a record and not yet taken
// the index lock to add its keys (the reference runtime writes a record
// first): a rebuild then would hold that key already, and the writer
// would add it again. So the rebuild first locks every other program out
// of the table's records; a record this process appended and has not
// written yet is left out, its keys still to come.
void Table::recover(Order& o) {
  NtxIndex& x = *o.index;
  if (readOnly())
    corrupt(x.path(), "the index was left half-written by a program that stopped; it is rebuilt when opened for writing");
  OthersOut out(*this, x.path(),
                "the index was left half-written by a program that stopped; it is rebuilt when no other program is "
                "writing the table");
  x.lockWrite();
  try {
    if (x.whole()) {
      x.unlock();
      return;
    }
    const std::uint32_t recno = recno_;
    const bool loaded = loaded_;
    const std::vector<std::uint8_t> buf = buf_;
    auto restore = [&] {
      recno_ = recno;
      loaded_ = loaded;
      buf_ = buf;
    };
    NtxEntries entries(x.params(), x.path());
    try {
      buildEntries(x.params(), o, entries, {}, 0, keysPending_ ? recno : 0);
    } catch (...) {
      restore();
      throw;
    }
    restore();
    file_->flush();
    x.rewrite(entries);
  } catch (...) {
    try {
      x.unlock();
    } catch (...) {
      // Leaving with the first error.
    }
    throw;
  }
  x.unlock();
}

// Reads record `r` into the buffer: true, with its key in `key`, when it
// is blank, as an append leaves it, and the order should hold its entry
// and does not.
bool Table::unkeyedBlank(Order& o, std::uint32_t r, std::string& key) {
  file_->read(r, buf_.data());
  recno_ = r;
  loaded_ = true;
  if (buf_ != file_->blankRecord() || !inOrder(o)) return false;
  key = keyOf(o);
  IndexLock lock(*this, o, false);
  NtxCursor c;
  const bool found = o.index->findEntry(c, key, r);
  lock.done();
  return !found;
}

// A process killed between a shared append and the write of its record
// leaves that record blank and without keys in an index that is not
// marked, and other programs may append after it. An order opened for
// writing looks for such records and adds their keys: from the last record
// back while they are blank (a writer of the reference runtime leaves its
// record last; one record read and one seek when there is none), and from
// the first record an append of this library noted (appendNote) to the
// last, when there is a note. Only blank records are taken, as an append
// leaves them, so an index whose keys this program computes otherwise is
// not filled with them. In shared use a key is added only for a record
// whose lock this process gets without waiting: a writer still between its
// append and its keys holds that lock and adds them itself, and the note
// stays on its record. Under the lock the record is read again and its
// entry looked for again under the index's write lock.
void Table::addMissingKeys(Order& o) {
  if (readOnly()) return;
  NtxIndex& x = *o.index;
  struct Restore {
    Table& t;
    std::uint32_t recno;
    bool loaded;
    std::vector<std::uint8_t> buf;
    ~Restore() {
      t.recno_ = recno;
      t.loaded_ = loaded;
      t.buf_ = std::move(buf);
    }
  } restore{*this, recno_, loaded_, buf_};
  const std::uint32_t total = lastRec();
  IndexLock reading(*this, o, false);
  const std::uint32_t note = x.appendNote();
  reading.done();
  std::vector<std::uint32_t> missing;
  std::string key;
  std::uint32_t r = total;
  for (; r > 0 && unkeyedBlank(o, r, key); --r) missing.push_back(r);
  std::reverse(missing.begin(), missing.end());
  if (note != 0 && note <= r) {
    // The blank records from the note on, read in chunks.
    std::vector<std::uint32_t> noted;
    const std::size_t recLen = file_->recordLength();
    const std::vector<std::uint8_t> blank = file_->blankRecord();
    std::vector<std::uint8_t> chunk(std::min(r - note + 1, kScanChunk) * recLen);
    for (std::uint32_t first = note; first <= r; first += kScanChunk) {
      const std::uint32_t n = std::min(kScanChunk, r - first + 1);
      file_->readMany(first, n, chunk.data());
      for (std::uint32_t i = 0; i < n; ++i)
        if (std::memcmp(chunk.data() + i * recLen, blank.data(), recLen) == 0 && unkeyedBlank(o, first + i, key))
          noted.push_back(first + i);
    }
    missing.insert(missing.begin(), noted.begin(), noted.end());
  }
  std::uint32_t stillOpen = 0;  // the first record a live writer holds
  for (const std::uint32_t m : missing) {
    const bool ownLock = isLocked(m);
    if (!ownLock && !lockRecord(m)) {
      if (stillOpen == 0) stillOpen = m;
      continue;
    }
    struct Release {
      Table& t;
      std::uint32_t r;
      bool own;
      ~Release() {
        if (!own) t.unlockRecord(r);
      }
    } release{*this, m, ownLock};
    IndexLock lock(*this, o, true);
    if (unkeyedBlank(o, m, key)) o.index->insert(key, m);
    lock.done();
  }
  if (note == 0 || (shared() && note == total + 1 && stillOpen == 0)) return;
  // The note moves on to a live writer's record, else past the last
  // record (in exclusive use it goes): records appended since the table
  // was read come after that, and their appends found the note before them.
  IndexLock lock(*this, o, true);
  std::uint32_t next = stillOpen != 0 ? stillOpen : shared() ? lastRec() + 1 : 0;
  const std::uint32_t now = x.appendNote();
  if (now != note && now != 0) next = next != 0 ? std::min(next, now) : now;
  if (next != now) x.setAppendNote(next);
  lock.done();
}

// Orders whose locks are held together are first tried in the order of
// their files' names.
std::vector<Table::Order*> Table::lockingOrder(const std::vector<Order*>& orders) const {
  std::vector<Order*> v = orders;
  std::sort(v.begin(), v.end(), [](const Order* a, const Order* b) { return a->index->path() < b->index->path(); });
  return v;
}

std::unique_ptr<Table> Table::open(const std::string& path, bool shared, bool readOnly) {
  std::unique_ptr<Table> t(new Table);
  t->file_ = DbfFile::open(path, shared, readOnly);
  // The memo file the header names must be there, memo fields or not; a
  // memo field in a table that names none cannot be read.
  MemoType type = t->file_->memoType();
  if (type != MemoType::None)
    t->memo_ = MemoFile::open(MemoFile::pathFor(path, type), type, shared, readOnly);
  else if (t->file_->hasMemoFields())
    raise(EG_OPEN, EDBF_MEMO_UNNAMED, path, "the table has memo fields but its header names no memo file");
  t->buf_ = t->file_->blankRecord();
  t->goTop();
  return t;
}

void Table::create(const std::string& path, const std::vector<FieldSpec>& fields, MemoType memo, int memoBlockSize) {
  bool memoFields = std::any_of(fields.begin(), fields.end(), [](const FieldSpec& f) { return f.type == 'M' || f.type == 'm'; });
  if (memoFields && memo == MemoType::None) memo = MemoType::Dbt;
  DbfFile::create(path, fields, memoFields ? memo : MemoType::None);
  if (memoFields) {
    try {
      MemoFile::create(MemoFile::pathFor(path, memo), memo, memo == MemoType::Dbt ? 512 : memoBlockSize);
    } catch (...) {
      os::remove(path);
      throw;
    }
  }
}

void Table::refuseWhileEvaluating(const char* what) const {
  if (evaluating_ > 0)
    raise(EG_UNSUPPORTED, EDBF_UNSUPPORTED, file_ ? file_->path() : std::string(),
          std::string("the work area cannot ") + what + " while its own index key or FOR condition is being evaluated");
}

Table::~Table() {
  try {
    close();
  } catch (...) {
    discard();
  }
}

void Table::revert() {
  if (!hot_) return;
  if (newRecord_) {
    buf_ = file_->blankRecord();
    return;
  }
  hot_ = false;
  loaded_ = false;
}

void Table::discard() noexcept {
  hot_ = false;
  newRecord_ = false;
  loaded_ = false;
  try {
    close();
  } catch (...) {
    // What could be written is written; the files are released below. The
    // table may lack records the indexes have keys of: they stay marked.
    for (auto& o : orders_) o->index->abandonChange();
  }
  orders_.clear();
  memo_.reset();
  file_.reset();
}

// After this process's shared appends the indexes' notes stand on the
// record after the last. Where no append is under way (the append lock is
// free) and no note stands before, they go, so that a table closed cleanly
// leaves its indexes as the reference's writers leave them.
void Table::settleAppendNotes() {
  if (!shared() || readOnly() || orders_.empty() || !file_->tryLockAppend()) return;
  try {
    const std::uint32_t past = lastRec() + 1;
    for (auto& o : orders_) {
      if (o->index->readAppendNote() != past) continue;
      IndexLock lock(*this, *o, true);
      if (o->index->appendNote() == past) o->index->setAppendNote(0);
      lock.done();
    }
  } catch (...) {
    file_->unlockAppend();
    throw;
  }
  file_->unlockAppend();
}

void Table::close() {
  if (!file_) return;
  refuseWhileEvaluating("be closed");
  flushRecord();
  unlockAll();
  settleAppendNotes();
  writeFiles(true);
  orders_.clear();
  memo_.reset();
  file_.reset();
}

std::uint32_t Table::lastRec() {
  file_->refresh();
  return file_->recordCount();
}

void Table::load() {
  if (loaded_) return;
  if (recno_ >= 1 && recno_ <= file_->recordCount())
    file_->read(recno_, buf_.data());
  else
    buf_ = file_->blankRecord();
  loaded_ = true;
}

const std::uint8_t* Table::record() {
  load();
  return buf_.data();
}

bool Table::deleted() { return record()[0] == '*'; }

std::string_view Table::field(int i) {
  const Field& f = fields()[static_cast<std::size_t>(i)];
  return std::string_view(reinterpret_cast<const char*>(record()) + f.offset, f.len);
}

inline bool Table::visible() {
  if (!visible_) return true;
  load();
  return visible_();
}

void Table::setEof() {
  recno_ = file_->recordCount() + 1;
  loaded_ = false;
  eof_ = true;
  cursorOnRecord_ = false;
}

// Leaves the current record for another: writes it when changed.
void Table::leave() {
  if (hot_) flushRecord();
  found_ = false;
  if (file_->shared()) file_->refresh();
  cursorOnRecord_ = false;
}

void Table::goTo(std::uint32_t recno) {
  leave();
  loaded_ = false;
  if (recno >= 1 && recno <= file_->recordCount()) {
    recno_ = recno;
    bof_ = eof_ = false;
  } else {
    setEof();
    bof_ = true;
  }
}

Table::BlankRecord::BlankRecord(Table& t) : t_(t), recno_(t.recno_), bof_(t.bof_), eof_(t.eof_), found_(t.found_) {
  t_.leave();
  t_.setEof();
}

Table::BlankRecord::~BlankRecord() {
  t_.recno_ = recno_;
  t_.bof_ = bof_;
  t_.eof_ = eof_;
  t_.found_ = found_;
  t_.loaded_ = false;
  t_.cursorOnRecord_ = false;
}

std::string Table::keyOf(Order& o) {
  std::string k;
  Evaluating busy(*this);
  o.key(k);
  fit(k, o.index->keySize());
  return k;
}

bool Table::inOrder(Order& o) {
  if (!o.cond) return true;
  Evaluating busy(*this);
  return o.cond();
}

inline void Table::takeEntry(Order& o) {
  std::uint32_t r = o.cursor.recno;
  if (r == 0 || r > file_->recordCount()) {
    file_->refresh();
    if (r == 0 || r > file_->recordCount()) corrupt(o.index->path(), "an index key points past the last record");
  }
  recno_ = r;
  loaded_ = false;
  cursorOnRecord_ = true;
}

// Puts the order's cursor on the current record's entry; false when the
// record has none there (the cursor is then on the entry after its place).
bool Table::placeCursor(Order& o) {
  std::string k = keyOf(o);
  bool exact = o.index->findEntry(o.cursor, k, recno_);
  cursorOnRecord_ = exact;
  return exact;
}

namespace {

// A key against a scope bound (a prefix), in the index file's order.
int boundCompare(const Table::Order& o, std::string_view key, const std::string& bound) {
  std::size_t n = std::min(bound.size(), key.size());
  int c = n ? std::memcmp(key.data(), bound.data(), n) : 0;
  return o.index->descending() ? -c : c;
}

}  // namespace

inline bool Table::inScope(const Order& o, std::string_view key) const {
  return (!o.low || boundCompare(o, key, *o.low) >= 0) && (!o.high || boundCompare(o, key, *o.high) <= 0);
}

// Puts the cursor on the first (or, `high`, the last) key of the scope, in
// the index file's order; false when the scope holds no key.
bool Table::scopeEnd(Order& o, bool high) {
  bool ok;
  if (high)
    ok = o.high ? o.index->seek(o.cursor, *o.high, true) : o.index->last(o.cursor);
  else
    ok = o.low ? o.index->seek(o.cursor, *o.low, false) : o.index->first(o.cursor);
  return ok && inScope(o, o.cursor.key);
}

void Table::scopeRange(Order& o, std::uint32_t& first, std::uint32_t& last) {
  std::uint32_t total = o.index->count();
  first = 1;
  last = total;
  NtxCursor c;
  if (o.low) first = o.index->seek(c, *o.low, false) ? o.index->position(c) : total + 1;
  if (o.high) last = o.index->seek(c, *o.high, true) ? o.index->position(c) : 0;
}

bool Table::orderStep(Order& o, bool forward) {
  IndexLock lock(*this, o, false);
  bool natural = forward != o.flipped;  // the direction in the index file
  // Off the record until a step succeeds: after an error the next step
  // finds the record's entry again.
  bool onRecord = cursorOnRecord_;
  cursorOnRecord_ = false;
  bool ok;
  if (eof_ || recno_ == 0 || recno_ > file_->recordCount()) {
    ok = natural ? false : scopeEnd(o, true);
  } else if (!onRecord && !placeCursor(o)) {
    // From a record the order does not hold: back to the entry before its
    // place; on to the entry after it, or, in a unique order (which holds
    // another record of that key), to the end, as the reference goes.
    if (forward && o.index->params().unique)
      ok = false;
    else
      ok = natural ? o.cursor.onEntry() : (o.cursor.onEntry() ? o.index->prev(o.cursor) : o.index->last(o.cursor));
  } else {
    cursorOnRecord_ = false;  // placeCursor found the entry; the step has not been made
    ok = natural ? o.index->next(o.cursor) : o.index->prev(o.cursor);
  }
  ok = ok && inScope(o, o.cursor.key);
  if (ok) takeEntry(o);
  lock.done();
  return ok;
}

bool Table::skipNatural(bool forward) {
  std::uint32_t n = file_->recordCount();
  if (forward) {
    if (eof_ || recno_ >= n) return false;
    ++recno_;
  } else {
    if (eof_ || recno_ > n) {
      if (n == 0) return false;
      recno_ = n;
    } else {
      if (recno_ <= 1) return false;
      --recno_;
    }
  }
  loaded_ = false;
  return true;
}

void Table::goTop() { goEnd(true); }

void Table::goBottom() { goEnd(false); }

// The first (top) or last visible record of the current order.
void Table::goEnd(bool top) {
  leave();
  bof_ = eof_ = false;
  bool ok;
  if (current_ == 0) {
    ok = file_->recordCount() > 0;
    if (ok) {
      recno_ = top ? 1 : file_->recordCount();
      loaded_ = false;
    }
  } else {
    Order& o = order(current_);
    IndexLock lock(*this, o, false);
    ok = scopeEnd(o, o.flipped == top);
    if (ok) takeEntry(o);
    lock.done();
  }
  while (ok && !visible()) ok = current_ == 0 ? skipNatural(top) : orderStep(order(current_), top);
  if (!ok) {
    setEof();
    bof_ = true;
  }
}

void Table::skip(std::int64_t n) {
  if (n == 0) {
    flushRecord();
    file_->refresh();
    loaded_ = false;
    return;
  }
  bool keep = cursorOnRecord_ && !hot_;
  leave();
  cursorOnRecord_ = keep;
  bool forward = n > 0;
  std::uint64_t steps = forward ? static_cast<std::uint64_t>(n) : 0 - static_cast<std::uint64_t>(n);
  bof_ = false;
  if (forward && eof_) return;
  for (std::uint64_t i = 0; i < steps; ++i) {
    bool ok;
    do {
      ok = current_ == 0 ? skipNatural(forward) : orderStep(order(current_), forward);
      if (ok) eof_ = false;
    } while (ok && !visible());
    if (!ok) {
      if (forward) {
        setEof();
      } else {
        goTop();
        bof_ = true;
      }
      return;
    }
  }
}

// A last-match seek lands on the last visible key that matches; a soft
// one with no match on the last key below the value, at the end of file
// when none is below it.
void Table::seek(std::string_view key, bool soft, bool last) {
  leave();
  if (current_ == 0) raise(EG_NOORDER, EDBF_NOTINDEXED, file_->path(), "no index order is active");
  Order& o = order(current_);
  std::size_t n = std::min(key.size(), static_cast<std::size_t>(o.index->keySize()));
  auto matches = [&] { return std::memcmp(o.cursor.key.data(), key.data(), n) == 0; };
  IndexLock lock(*this, o, false);
  bool ok = o.index->seek(o.cursor, key, o.flipped ? !last : last);
  bool match = ok && matches();
  if (!match && soft && !last) ok = o.index->seek(o.cursor, key, o.flipped);
  if (ok && !inScope(o, o.cursor.key)) {
    // Outside the scope: a soft seek before its top stops on the top, a
    // soft last-match seek after its bottom on the bottom.
    const std::optional<std::string>& bound = (o.flipped != last) ? o.high : o.low;
    int side = bound ? boundCompare(o, o.cursor.key, *bound) : 0;
    bool beyond = (o.flipped != last) ? side > 0 : side < 0;
    match = false;
    ok = soft && beyond && scopeEnd(o, o.flipped != last);
  }
  if (ok && (match || soft)) takeEntry(o);
  lock.done();
  bof_ = eof_ = false;
  if (ok && (match || soft)) {
    bool seen = true;
    while (seen && !visible()) seen = orderStep(o, !last);
    if (seen) {
      match = match && matches();
      if (match || soft) {
        found_ = match;
        return;
      }
    }
  }
  setEof();
  found_ = false;
}

void Table::requireWrite() {
  file_->requireWritable();
  if (!isLocked(recno_)) raise(EG_UNLOCKED, EDBF_UNLOCKED, file_->path(), "the record is not locked");
}

void Table::makeHot() {
  if (hot_) return;
  load();
  if (!newRecord_)
    for (auto& o : orders_) {
      o->oldIn = inOrder(*o);
      o->oldKey = o->oldIn ? keyOf(*o) : std::string();
    }
  hot_ = true;
}

bool Table::putField(int i, std::string_view bytes) {
  if (eof_ || recno_ == 0 || recno_ > file_->recordCount()) return false;
  requireWrite();
  makeHot();
  const Field& f = fields()[static_cast<std::size_t>(i)];
  std::size_t n = std::min<std::size_t>(bytes.size(), f.len);
  std::memcpy(buf_.data() + f.offset, bytes.data(), n);
  std::memset(buf_.data() + f.offset + n, ' ', f.len - n);
  return true;
}

bool Table::putBytes(std::uint32_t offset, std::string_view bytes) {
  if (eof_ || recno_ == 0 || recno_ > file_->recordCount()) return false;
  requireWrite();
  makeHot();
  std::memcpy(buf_.data() + offset, bytes.data(), std::min<std::size_t>(bytes.size(), buf_.size() - offset));
  return true;
}

bool Table::setDeleted(bool del) {
  if (eof_ || recno_ == 0 || recno_ > file_->recordCount()) return false;
  requireWrite();
  makeHot();
  buf_[0] = del ? '*' : ' ';
  return true;
}

std::string Table::readMemo(int i, bool* text) {
  const Field& f = fields()[static_cast<std::size_t>(i)];
  if (text) *text = true;
  if (!memo_ || !memoField(f)) return {};
  return memo_->read(memoBlock(file_->path(), f, field(i)), text);
}

bool Table::writeMemo(int i, std::string_view data) {
  if (eof_ || recno_ == 0 || recno_ > file_->recordCount()) return false;
  const Field& f = fields()[static_cast<std::size_t>(i)];
  if (!memo_ || !memoField(f)) raise(EG_DATATYPE, EDBF_DATATYPE, file_->path(), "field " + f.name + " is not a memo");
  requireWrite();
  std::uint32_t block = memo_->write(memoBlock(file_->path(), f, field(i)), data);
  std::string stored(f.len, ' ');
  if (f.len == 4)
    put32(reinterpret_cast<std::uint8_t*>(stored.data()), block);
  else if (block != 0 && !formatInteger(block, f.len, 0, stored.data()))
    raise(EG_DATAWIDTH, EDBF_DATAWIDTH, file_->path(), "field " + f.name + " is too short for the memo's block number");
  makeHot();
  std::memcpy(buf_.data() + f.offset, stored.data(), f.len);
  return true;
}

std::string Table::readVariant(int i) {
  const Field& f = fields()[static_cast<std::size_t>(i)];
  const std::string_view v = field(i);
  const auto* p = reinterpret_cast<const std::uint8_t*>(v.data());
  const std::size_t n = le16(p + f.len - 2);
  if (n <= f.len - 2u) return std::string(v.substr(0, n));
  const std::size_t inField = f.len - 6u;
  if (!memo_) corrupt(file_->path(), "field " + f.name + " names a memo block and the table has no memo file");
  return std::string(v.substr(0, inField)) + memo_->readRaw(le32(p + inField), n - inField);
}

bool Table::writeVariant(int i, std::string_view text) {
  if (eof_ || recno_ == 0 || recno_ > file_->recordCount()) return false;
  const Field& f = fields()[static_cast<std::size_t>(i)];
  requireWrite();
  // A text that fits keeps the bytes after it in the field.
  std::string stored(field(i));
  if (text.size() <= f.len - 2u) {
    stored.replace(0, text.size(), text);
  } else {
    const std::size_t inField = f.len - 6u;
    if (text.size() > 0xFFFF || !memo_)
      raise(EG_DATAWIDTH, EDBF_DATAWIDTH, file_->path(), "field " + f.name + " cannot hold a text that long");
    const std::uint32_t block = memo_->writeRaw(text.substr(inField));
    stored.replace(0, inField, text.substr(0, inField));
    put32(reinterpret_cast<std::uint8_t*>(stored.data()) + inField, block);
  }
  put16(reinterpret_cast<std::uint8_t*>(stored.data()) + f.len - 2, static_cast<std::uint32_t>(text.size()));
  makeHot();
  std::memcpy(buf_.data() + f.offset, stored.data(), f.len);
  return true;
}

bool Table::append(bool releaseLocks) {
  flushRecord();
  found_ = false;
  file_->requireWritable();
  std::vector<std::uint8_t> blank = file_->blankRecord();
  std::uint32_t r;
  if (file_->shared()) {
    // As the reference runtime appends: the table's append lock, waited
    // for within a bound, then the new record's lock; the blank record is
    // written and the append lock given back. Its keys go in once, with
    // their final values, when the record is written (at its unlock, as
    // the reference's do): no other program sees a blank key meanwhile.
    // Until then the indexes note the record, so that the keys are found
    // missing even when this process stops and others append after it; a
    // note already on it or before stays (one read), else it is set under
    // the index's lock.
    if (!file_->lockAppend()) return false;
    try {
      file_->refresh();
      if (releaseLocks)
        while (!locks_.empty()) unlockRecord(locks_.back());
      const std::uint32_t next = file_->recordCount() + 1;
      if (!lockRecord(next)) {
        file_->unlockAppend();
        return false;
      }
      for (auto& o : orders_) {
        const std::uint32_t note = o->index->readAppendNote();
        if (note != 0 && note <= next) continue;
        IndexLock lock(*this, *o, true);
        if (o->index->appendNote() == 0 || o->index->appendNote() > next) o->index->setAppendNote(next);
        lock.done();
      }
      file_->takeCounters(blank.data());
      r = file_->append(blank.data());
    } catch (...) {
      file_->unlockAppend();
      throw;
    }
    file_->unlockAppend();
  } else {
    // Marked before the table holds a record the indexes do not.
    for (auto& o : orders_) o->index->beginChange();
    file_->takeCounters(blank.data());
    r = file_->append(blank.data());
  }
  keysPending_ = true;
  recno_ = r;
  buf_ = std::move(blank);
  loaded_ = true;
  hot_ = true;
  newRecord_ = true;
  bof_ = eof_ = false;
  cursorOnRecord_ = false;
  return true;
}

void Table::flushRecord() {
  if (!hot_) return;
  bool created = keysPending_;
  struct Change {
    Order* order;
    bool in;
    std::string key;
    NtxCursor place;  // where the new key goes
  };
  std::vector<Change> changes;
  std::vector<Order*> changing;
  for (auto& op : orders_) {
    Order& o = *op;
    bool in = inOrder(o);
    std::string k = in ? keyOf(o) : std::string();
    if (!created && o.oldIn == in && o.oldKey == k) continue;
    changes.push_back({&o, in, std::move(k), {}});
    changing.push_back(&o);
  }
  // The orders that change stay locked from before the record is written
  // until its keys have moved, each marked as being changed: whenever the
  // process stops, an index either holds the record's keys or is marked.
  // Walking to both places first finds a damaged index before anything is
  // written; the new key's insertion then takes the path found, unless
  // the old key's removal changed the index in between.
  std::vector<std::unique_ptr<IndexLock>> held = lockOrders(changing);
  for (Order* o : changing) {
    NtxCursor probe;
    if (!created && o->oldIn) o->index->seekEntry(probe, o->oldKey, recno_);
    o->index->beginChange();
  }
  // The mark now stands for the new record's keys: its append's note
  // moves on to the next record, with the header the flush writes.
  if (created && shared())
    for (Order* o : changing)
      if (o->index->appendNote() == recno_) o->index->moveAppendNote(recno_ + 1);
  for (Change& c : changes)
    if (c.in) c.order->index->findPlace(c.place, c.key);
  file_->write(recno_, buf_.data());
  hot_ = false;
  newRecord_ = false;
  keysPending_ = false;
  cursorOnRecord_ = false;
  try {
    for (Change& c : changes) {
      if (!created && c.order->oldIn) c.order->index->remove(c.order->oldKey, recno_);
      if (c.in) c.order->index->insert(c.key, recno_, &c.place);
    }
  } catch (...) {
    for (Change& c : changes) c.order->index->abandonChange();
    throw;
  }
  for (auto it = held.rbegin(); it != held.rend(); ++it) (*it)->done();
}

void Table::commit() {
  flushRecord();
  writeFiles(true);
}

// The memo and the table go first: an index clears its mark only when the
// table holds every record it has keys of.
void Table::writeFiles(bool sync) {
  if (sync) {
    if (memo_) memo_->commit();
    file_->commit();
  } else {
    file_->flush();
  }
  for (auto& o : orders_) sync ? o->index->commit() : o->index->flush();
}

bool Table::isLocked(std::uint32_t recno) const {
  return !file_->shared() || fileLocked_ || std::find(locks_.begin(), locks_.end(), recno) != locks_.end();
}

// A lock newly taken in shared use reads the current record again when
// it covers it: another process may have changed it before the lock.
bool Table::lockRecord(std::uint32_t recno) {
  if (isLocked(recno)) return true;
  if (!file_->lockRecord(recno)) return false;
  locks_.push_back(recno);
  if (recno == recno_ && !hot_) loaded_ = false;  // a pending change stays
  return true;
}

void Table::unlockRecord(std::uint32_t recno) {
  auto it = std::find(locks_.begin(), locks_.end(), recno);
  if (it == locks_.end()) return;
  if (recno == recno_) flushRecord();
  file_->unlockRecord(recno);
  locks_.erase(it);
}

bool Table::lockFile() {
  if (fileLocked_) return true;
  flushRecord();
  while (!locks_.empty()) unlockRecord(locks_.back());
  if (!file_->lockFile()) return false;
  fileLocked_ = file_->shared();
  loaded_ = false;
  return true;
}

void Table::unlockAll() {
  flushRecord();
  while (!locks_.empty()) unlockRecord(locks_.back());
  if (fileLocked_) {
    file_->unlockFile();
    fileLocked_ = false;
  }
}

void Table::setScope(bool high, std::optional<std::string> key) {
  if (current_ == 0) return;
  Order& o = order(current_);
  if (key && key->size() > static_cast<std::size_t>(o.index->keySize())) key->resize(static_cast<std::size_t>(o.index->keySize()));
  (high ? o.high : o.low) = std::move(key);
}

void Table::setOrder(int n) {
  if (n < 0 || n > orderCount()) return;
  if (n != current_) refuseWhileEvaluating("change its order");
  current_ = n;
  cursorOnRecord_ = false;
}

void Table::buildEntries(const NtxParams& params, Order& o, NtxEntries& entries,
                         const std::function<void()>& progress, std::uint32_t step, std::uint32_t skip) {
  Evaluating busy(*this);
  std::uint32_t total = lastRec();
  entries.reserve(total);
  entries.setLeftOut(skip);
  const std::uint16_t recLen = file_->recordLength();
  std::vector<std::uint8_t> chunk(static_cast<std::size_t>(std::min<std::uint32_t>(std::max<std::uint32_t>(total, 1), kScanChunk)) * recLen);
  std::string k;
  for (std::uint32_t first = 1; first <= total; first += kScanChunk) {
    std::uint32_t n = std::min(kScanChunk, total - first + 1);
    file_->readMany(first, n, chunk.data());
    for (std::uint32_t i = 0; i < n; ++i) {
      std::memcpy(buf_.data(), chunk.data() + static_cast<std::size_t>(i) * recLen, recLen);
      recno_ = first + i;
      loaded_ = true;
      if (progress && step && recno_ % step == 0) progress();
      if (recno_ == skip || (o.cond && !o.cond())) continue;
      o.key(k);
      fit(k, params.keySize);
      entries.add(k.data(), recno_);
    }
  }
  loaded_ = false;
}

void Table::createIndex(const std::string& path, const NtxParams& params, KeyFn key, CondFn cond,
                        const std::function<void()>& progress, std::uint32_t step) {
  refuseWhileEvaluating("build an index");
  flushRecord();
  file_->flush();  // the index holds keys only of records the table holds
  auto o = std::make_unique<Order>();
  o->key = std::move(key);
  o->cond = std::move(cond);
  o->name = baseName(path);
  NtxEntries entries(params, path);
  {
    OthersOut out(*this, path, "the index is built only when no other program is writing the table");
    buildEntries(params, *o, entries, progress, step);
    NtxIndex::build(path, params, entries, file_->shared());
  }
  o->index = NtxIndex::open(path, file_->shared(), false);
  orders_.push_back(std::move(o));
  current_ = orderCount();
  goTop();
}

int Table::addOrder(std::unique_ptr<NtxIndex> index, KeyFn key, CondFn cond) {
  refuseWhileEvaluating("open an index");
  // A pending change is written first: the new order holds the record's
  // key as the file has it, not the key before the change.
  flushRecord();
  auto o = std::make_unique<Order>();
  o->name = baseName(index->path());
  o->index = std::move(index);
  o->key = std::move(key);
  o->cond = std::move(cond);
  orders_.push_back(std::move(o));
  try {
    if (!orders_.back()->index->whole()) recover(*orders_.back());
    addMissingKeys(*orders_.back());
  } catch (...) {
    orders_.pop_back();
    throw;
  }
  return orderCount();
}

void Table::clearOrders() {
  refuseWhileEvaluating("close its indexes");
  flushRecord();
  settleAppendNotes();
  writeFiles(false);
  orders_.clear();
  current_ = 0;
  cursorOnRecord_ = false;
}

// Other programs may have the indexes open and write them: as the
// reference runtime, a table in shared use is not reindexed.
void Table::reindex() {
  refuseWhileEvaluating("be reindexed");
  if (shared()) raise(EG_SHARED, EDBF_SHARED, file_->path(), "the indexes are rebuilt only in exclusive use");
  flushRecord();
  writeFiles(false);
  for (auto& op : orders_) {
    Order& o = *op;
    NtxParams params = o.index->params();
    std::string path = o.index->path();
    o.index->flush();
    o.index.reset();
    try {
      NtxEntries entries(params, path);
      buildEntries(params, o, entries);
      NtxIndex::build(path, params, entries);
    } catch (...) {
      // The index as the failed build left it: the old one, or one marked
      // as being changed, which is rebuilt before it is read; an order
      // whose file cannot be opened any more goes.
      try {
        o.index = NtxIndex::open(path, false, false);
      } catch (...) {
        const auto at = std::find(orders_.begin(), orders_.end(), op);
        const int n = static_cast<int>(at - orders_.begin()) + 1;
        orders_.erase(at);
        current_ = current_ == n ? 0 : current_ > n ? current_ - 1 : current_;
        cursorOnRecord_ = false;
      }
      throw;
    }
    o.index = NtxIndex::open(path, false, false);
    o.flipped = false;
  }
  goTop();
}

// Every order is marked before the first record moves: a process stopped
// on the way, or an error, leaves indexes that are rebuilt before their
// next use. Each is then rebuilt in place and stays marked until its new
// header is written.
void Table::shrink(const char* what, const std::function<void()>& change) {
  refuseWhileEvaluating(what);
  file_->requireWritable();
  if (file_->shared())
    raise(EG_SHARED, EDBF_SHARED, file_->path(), std::string("the table can ") + what + " only in exclusive use");
  flushRecord();
  writeFiles(false);
  for (auto& o : orders_) o->index->beginChange();
  try {
    change();
    for (auto& op : orders_) {
      Order& o = *op;
      NtxEntries entries(o.index->params(), o.index->path());
      buildEntries(o.index->params(), o, entries);
      o.index->rewrite(entries);
    }
  } catch (...) {
    // The table half changed: the indexes keep their marks.
    for (auto& o : orders_) o->index->abandonChange();
    throw;
  }
  goTop();
}

void Table::pack() {
  shrink("be packed", [&] { file_->pack(); });
}

void Table::zap() {
  shrink("be zapped", [&] {
    file_->zap();
    if (memo_) memo_->zap();
  });
}

std::uint32_t Table::keyCount() {
  flushRecord();
  if (current_ == 0) return lastRec();
  Order& o = order(current_);
  IndexLock lock(*this, o, false);
  std::uint32_t first, last;
  scopeRange(o, first, last);
  lock.done();
  return last >= first ? last - first + 1 : 0;
}

std::uint32_t Table::keyNo() {
  flushRecord();
  if (eof_ || recno_ == 0 || recno_ > file_->recordCount()) return 0;
  if (current_ == 0) return recno_;
  Order& o = order(current_);
  IndexLock lock(*this, o, false);
  std::uint32_t pos = 0;
  if ((cursorOnRecord_ || placeCursor(o)) && inScope(o, o.cursor.key)) {
    std::uint32_t first, last;
    scopeRange(o, first, last);
    pos = o.index->position(o.cursor) - first + 1;
    if (o.flipped) pos = last - first + 1 - pos + 1;
  }
  lock.done();
  return pos;
}

bool Table::keyGoto(std::uint32_t n) {
  if (n == 0) return false;
  leave();
  bool ok;
  if (current_ == 0) {
    ok = n <= file_->recordCount();
    if (ok) {
      recno_ = n;
      loaded_ = false;
    }
  } else {
    Order& o = order(current_);
    IndexLock lock(*this, o, false);
    std::uint32_t first, last;
    scopeRange(o, first, last);
    ok = last >= first && n <= last - first + 1 &&
         o.index->gotoPosition(o.cursor, o.flipped ? last - n + 1 : first + n - 1);
    if (ok) takeEntry(o);
    lock.done();
  }
  if (ok) {
    bof_ = eof_ = false;
  } else {
    // Past the count: the phantom record, at both ends.
    setEof();
    bof_ = true;
  }
  return ok;
}

}  // namespace xb::rdd
