// An open table with its memo file and index orders: the record cursor
// (record number, BOF, EOF, FOUND), the current record's buffer, navigation
// in natural or index order, record changes with index maintenance, and
// record and file locks.
//
// Keys and FOR conditions are computed by functions the caller supplies
// (compiled key expressions); they read the table's current record. A
// changed record is written when the cursor leaves it (or on flush), and
// its keys move in every order whose key or condition changed.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/rdd/dbf.h"
#include "runtime/rdd/memo.h"
#include "runtime/rdd/ntx.h"

namespace xb::rdd {

// Writes the key of the current record into `key` (fitted to the key size
// afterwards: padded with blanks or cut).
using KeyFn = std::function<void(std::string& key)>;
using CondFn = std::function<bool()>;

class Table {
public:
  struct Order {
    std::unique_ptr<NtxIndex> index;
    std::string name;  // the index file's name without folder and extension
    KeyFn key;
    char keyType = 'C';  // of the key's value: C, N, D or L
    CondFn cond;  // FOR, or empty
    bool flipped = false;  // the direction turned at run time
    NtxCursor cursor;
    std::string oldKey;  // of the record being changed
    bool oldIn = false;
    // The scope: the keys from `low` to `high` (each a key prefix, in the
    // index file's own order) are the order's visible part.
    std::optional<std::string> low, high;
    bool descending() const { return index->descending() != flipped; }
  };

  // Opens a table and the memo file its header names.
  static std::unique_ptr<Table> open(const std::string& path, bool shared, bool readOnly);
  static void create(const std::string& path, const std::vector<FieldSpec>& fields, MemoType memo,
                     int memoBlockSize = kDefaultFptBlockSize);

  // Key and FOR expressions run the program's code, which may reach back
  // into this table. While one is evaluated (an Evaluating lives) the table
  // refuses to close, to change or rebuild its orders, and to change the
  // current order: refuseWhileEvaluating raises the error for `what`.
  class Evaluating {
  public:
    explicit Evaluating(Table& t) : t_(t) { ++t_.evaluating_; }
    ~Evaluating() { --t_.evaluating_; }
    Evaluating(const Evaluating&) = delete;
    Evaluating& operator=(const Evaluating&) = delete;

  private:
    Table& t_;
  };
  bool evaluating() const { return evaluating_ > 0; }

  // While one lives the cursor stands on the blank record past the end
  // (the pending change written first); afterwards where it was.
  class BlankRecord {
  public:
    explicit BlankRecord(Table& t);
    ~BlankRecord();
    BlankRecord(const BlankRecord&) = delete;
    BlankRecord& operator=(const BlankRecord&) = delete;

  private:
    Table& t_;
    std::uint32_t recno_;
    bool bof_, eof_, found_;
  };
  void refuseWhileEvaluating(const char* what) const;

  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;
  // Writes what is pending and releases the locks and files. An error is
  // raised with the table still open, so that closing can be tried again.
  void close();
  // Gives up the current record's pending change (one that could not be
  // written): a changed record reads again as the file holds it; a new
  // one goes back to blank, its keys still to be written.
  void revert();
  // Releases the locks and files without the current record's pending
  // change: the record stays as the file holds it. Raises nothing.
  void discard() noexcept;

  DbfFile& file() { return *file_; }
  MemoFile* memo() { return memo_.get(); }
  const std::vector<Field>& fields() const { return file_->fields(); }
  bool shared() const { return file_->shared(); }
  bool readOnly() const { return file_->readOnly(); }

  // The record cursor.
  std::uint32_t recno() const { return recno_; }
  bool bof() const { return bof_; }
  bool eof() const { return eof_; }
  bool found() const { return found_; }
  std::uint32_t lastRec();

  // Visible records: a filter over the current record (the deleted
  // setting and the filter expression); empty for all. Moves pass over the
  // hidden records; key counts and positions count every key of the
  // order's scope, hidden or not.
  void setFilter(CondFn visible) { visible_ = std::move(visible); }
  bool filtered() const { return static_cast<bool>(visible_); }

  void goTo(std::uint32_t recno);
  void goTop();
  void goBottom();
  void skip(std::int64_t n);
  // Seeks in the current order; false when there is none. Soft: stops on
  // the first key after a missing one instead of at the end.
  void seek(std::string_view key, bool soft, bool last);

  // The current record (blank at the end of file).
  const std::uint8_t* record();
  bool deleted();
  std::string_view field(int i);
  // Changes the current record; false (nothing changed) at the end of file.
  bool putField(int i, std::string_view bytes);
  bool setDeleted(bool del);
  // Puts bytes into the current record as they are, at `offset`.
  bool putBytes(std::uint32_t offset, std::string_view bytes);
  // A memo field's text; `text` tells whether the memo file holds it as
  // text or as binary data.
  std::string readMemo(int i, bool* text = nullptr);
  bool writeMemo(int i, std::string_view data);
  // A variant field's text: up to its width less 2 in the field, its
  // length in the last two bytes; a longer one keeps its start there, the
  // block of the rest in the memo file before the length.
  std::string readVariant(int i);
  bool writeVariant(int i, std::string_view text);
  // Appends a blank record and makes it current. In shared use false,
  // with nothing changed, when the append lock or the new record's lock
  // cannot be had (another process holds it longer than an append takes).
  bool append(bool releaseLocks = true);
  // Writes the current record when it changed, and its keys.
  void flushRecord();
  // Writes everything pending to the table, memo and index files and asks
  // the system to put them on the disk.
  void commit();

  // Locks; in exclusive use they always succeed.
  bool lockRecord(std::uint32_t recno);
  void unlockRecord(std::uint32_t recno);
  bool lockFile();
  void unlockAll();
  bool isLocked(std::uint32_t recno) const;
  const std::vector<std::uint32_t>& lockedRecords() const { return locks_; }

  // Orders, numbered from 1; 0 is the natural order.
  int orderCount() const { return static_cast<int>(orders_.size()); }
  Order& order(int n) { return *orders_[static_cast<std::size_t>(n - 1)]; }
  int currentOrder() const { return current_; }
  void setOrder(int n);
  // Builds an index of every record (those `cond` accepts), adds it and
  // makes it current. `progress` runs after every `step` records read.
  void createIndex(const std::string& path, const NtxParams& params, KeyFn key, CondFn cond,
                   const std::function<void()>& progress = {}, std::uint32_t step = 0);
  // Adds an open index; one that a stopped process left half-changed is
  // rebuilt from the table first.
  int addOrder(std::unique_ptr<NtxIndex> index, KeyFn key, CondFn cond);
  void clearOrders();
  void reindex();
  // Remove the deleted records (pack) or all of them (zap) in place, in
  // exclusive use only, and build every order again; the table keeps its
  // header but for the count and the date, and its memo file (emptied by
  // a zap). Afterwards the cursor is on the top.
  void pack();
  void zap();
  // Sets or clears (nullopt) the current order's scope bounds; the cursor
  // does not move.
  void setScope(bool high, std::optional<std::string> key);
  std::uint32_t keyCount();
  std::uint32_t keyNo();
  bool keyGoto(std::uint32_t n);

private:
  class IndexLock;
  class OthersOut;
  Table() = default;
  bool lockIndex(Order& o, bool write, bool wait = true);
  std::vector<std::unique_ptr<IndexLock>> lockOrders(const std::vector<Order*>& orders);
  void recover(Order& o);
  // pack() and zap() around the change of the table: first alone with it
  // and every order marked, afterwards the orders rebuilt in place.
  void shrink(const char* what, const std::function<void()>& change);
  bool unkeyedBlank(Order& o, std::uint32_t r, std::string& key);
  void addMissingKeys(Order& o);
  void settleAppendNotes();
  std::vector<Order*> lockingOrder(const std::vector<Order*>& orders) const;
  void writeFiles(bool sync);
  void leave();
  void load();
  void makeHot();
  bool visible();
  void setEof();
  std::string keyOf(Order& o);
  bool inOrder(Order& o);
  // The entries of every record but `skip` (0: none).
  void buildEntries(const NtxParams& params, Order& o, NtxEntries& entries,
                    const std::function<void()>& progress = {}, std::uint32_t step = 0, std::uint32_t skip = 0);
  bool inScope(const Order& o, std::string_view key) const;
  bool scopeEnd(Order& o, bool high);
  // The 1-based index positions of the scope's first and last keys
  // (first > last when the scope holds none).
  void scopeRange(Order& o, std::uint32_t& first, std::uint32_t& last);
  // Index-order steps from the current record; false past the end.
  bool orderStep(Order& o, bool forward);
  bool placeCursor(Order& o);
  void takeEntry(Order& o);
  bool skipNatural(bool forward);
  void goEnd(bool top);
  void requireWrite();

  std::unique_ptr<DbfFile> file_;
  std::unique_ptr<MemoFile> memo_;
  std::vector<std::unique_ptr<Order>> orders_;
  int current_ = 0;
  CondFn visible_;

  std::uint32_t recno_ = 0;
  bool bof_ = true, eof_ = true, found_ = false;
  std::vector<std::uint8_t> buf_;
  bool loaded_ = false;
  bool hot_ = false;
  bool newRecord_ = false;
  // The new record's keys are not in the orders yet (they go in when it
  // is written).
  bool keysPending_ = false;
  // The current order's cursor stands on the current record.
  bool cursorOnRecord_ = false;

  std::vector<std::uint32_t> locks_;
  bool fileLocked_ = false;
  int evaluating_ = 0;
};

}  // namespace xb::rdd
