// The DBF table file: header, field descriptors and fixed-length records,
// in the dBASE III layout the runtime writes (a 0x0D 0x00 terminator after
// the descriptors, the '*' deletion mark, the 0x1A end byte). Tables of
// other writers open as the reference runtime opens them: the version byte
// decides what opens and which memo file it needs, the record count comes
// from the file's size, the record length from the fields, and the Visual
// FoxPro field flags and hidden _NullFlags field are read.
//
// Records are read and written whole, by number. In exclusive use, appended
// records are gathered and written in batches: each batch goes to the file
// with its end byte first and the header's record count after it, so that
// the header never counts a record the file does not hold, whenever the
// process stops. In shared use every append is written at once under the
// append lock, and the record count is read again from the header whenever
// it matters.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/os.h"

namespace xb::rdd {

enum class MemoType : std::uint8_t { None, Dbt, Fpt, Smt };

struct Field {
  std::string name;  // upper case
  // As stored, but for '@' (a timestamp, kept as 'T'), '8' (kept as 'B')
  // and a Visual FoxPro table's 'V' (kept as 'Q'): C N F D L M, the binary
  // I Y B T = ^ +, the var-length Q, the runtime's variant V (outside
  // Visual FoxPro) and the memo-like W G P.
  char type = 'C';
  std::uint16_t len = 0;
  std::uint8_t dec = 0;
  std::uint32_t offset = 0;  // within the record; the deletion mark is byte 0
  bool nullable = false;
  bool binary = false;
  bool autoIncrement = false;  // its next value and step are in its descriptor
  // Bits of the _NullFlags field: a nullable field's null bit; a V or Q
  // field's length bit (set: the field's last byte holds the length).
  int nullBit = -1;
  int lengthBit = -1;
  std::uint32_t descriptor = 0;  // the offset of its descriptor in the header
};

// The type DBSTRUCT lists for a field: the letter (T as '@'), then after
// a colon N for nullable, B for binary, + for autoincrement (but on the
// runtime's own + field).
std::string listedType(const Field& f);
bool memoField(const Field& f);
// Fields whose record bytes are binary: a blank record holds zeros there.
bool binaryField(const Field& f);

// A field to create: name, type (C N D L M), length and decimals.
struct FieldSpec {
  std::string name;
  char type = 'C';
  int len = 0;
  int dec = 0;
};

// Limits of the format as the runtime writes it.
inline constexpr int kMaxCharLen = 65535;  // C fields keep the high byte of the length in the decimals byte
inline constexpr int kMaxNumLen = 255;
inline constexpr int kMaxFields = 2046;   // a 16-bit header length
inline constexpr int kMaxRecordLen = 65535;
// The narrowest variant field read as a text: its length and, for a
// longer text, a memo block.
inline constexpr int kVariantTextMin = 6;

class DbfFile {
public:
  // Opens a table; raises DbError (open error with the OS code, or
  // corruption) without writing anything.
  static std::unique_ptr<DbfFile> open(const std::string& path, bool shared, bool readOnly);
  // Creates (or replaces) a table with no records; raises DbError.
  static void create(const std::string& path, const std::vector<FieldSpec>& fields, MemoType memo);
  // Checks a structure as create would, raising the same errors.
  static std::vector<Field> layout(const std::string& path, const std::vector<FieldSpec>& fields);

  ~DbfFile();
  DbfFile(const DbfFile&) = delete;
  DbfFile& operator=(const DbfFile&) = delete;

  const std::string& path() const { return path_; }
  bool shared() const { return shared_; }
  bool readOnly() const { return readOnly_; }
  std::uint8_t version() const { return version_; }
  // The memo file the version byte (and a Visual FoxPro table's flag)
  // says the table has: it must be there, whether memo fields use it or
  // not.
  MemoType memoType() const;
  bool hasMemoFields() const;
  // The fields a program sees: not the hidden _NullFlags field.
  const std::vector<Field>& fields() const { return fields_; }
  // The hidden _NullFlags field, null when the table has none.
  const Field* nullFlags() const { return nullFlags_ ? &*nullFlags_ : nullptr; }
  // The first field of that name; -1 when absent; case-insensitive.
  int fieldIndex(std::string_view name) const;
  std::uint16_t recordLength() const { return recLen_; }
  std::uint16_t headerLength() const { return hdrLen_; }

  // The record count, from the file's size as the reference runtime takes
  // it (the header's count is written, not trusted). In shared use,
  // refresh() reads it again first.
  std::uint32_t recordCount() const { return count_; }
  void refresh();

  // Reads record `recno` (1..recordCount) into buf (recordLength bytes).
  void read(std::uint32_t recno, std::uint8_t* buf);
  // Reads `n` consecutive records starting at `first` into buf.
  void readMany(std::uint32_t first, std::uint32_t n, std::uint8_t* buf);
  // A new record as the runtime makes it: blanks, zeros in binary fields,
  // every null and length bit set.
  std::vector<std::uint8_t> blankRecord() const;
  // Gives the record's autoincrement fields their next values and moves
  // the counters in the header on (in shared use under the append lock).
  void takeCounters(std::uint8_t* buf);
  // Writes an existing record.
  void write(std::uint32_t recno, const std::uint8_t* buf);
  // Appends a record; answers its number. In shared use the caller holds
  // the append lock.
  std::uint32_t append(const std::uint8_t* buf);
  // Removes the deleted records in place: the others move down in their
  // order, then the header's count goes down and the file is cut after the
  // last record. A process stopped on the way loses no record kept: each
  // record is written in its new place before its old place is written
  // over, and a record's old place, once it is copied, is marked deleted.
  void pack();
  // Removes every record: the count in the header goes to 0, the file ends
  // after the header, and the autoincrement counters start again at 1.
  void zap();
  // Writes what is gathered and the header.
  void flush();
  // flush(), then asks the system to put the file on the disk.
  void commit();

  // Locks, at the runtime's offsets. False with the OS code on conflict.
  bool lockRecord(std::uint32_t recno);
  void unlockRecord(std::uint32_t recno);
  bool lockFile();
  void unlockFile();
  // The file lock but for the records in `own` (this process's record
  // locks), waited for up to kAppendLockWaitMs: while it is held no other
  // program holds a record lock or the file lock, so none is between
  // writing a record and changing its keys.
  bool lockOthersOut(const std::vector<std::uint32_t>& own);
  void unlockOthersOut(const std::vector<std::uint32_t>& own);
  // The append lock waits for another holder up to kAppendLockWaitMs;
  // tryLockAppend does not wait.
  bool lockAppend();
  bool tryLockAppend();
  void unlockAppend();
  int lastOsError() const { return lastOsError_; }

  // Raises the write-not-allowed error in read-only use.
  void requireWritable() const;

private:
  DbfFile() = default;
  void parseHeader(const std::vector<std::uint8_t>& hdr, std::uint64_t fileSize);
  std::uint32_t countFromSize(std::uint64_t size) const;
  void writeBatch();
  void writeHeaderCount();
  // The header counts `records`, the file ends after the last of them.
  void cutAfter(std::uint32_t records);
  [[noreturn]] void ioError(int genCode, int subCode, const char* what) const;

  std::string path_;
  os::File file_;
  bool shared_ = false;
  bool readOnly_ = false;
  std::uint8_t version_ = 0x03;
  bool memoFlag_ = false;  // a Visual FoxPro header's "has a memo file"
  std::uint8_t lastUpdate_[3] = {};
  std::uint16_t hdrLen_ = 0;
  std::uint16_t recLen_ = 0;
  std::vector<Field> fields_;
  std::optional<Field> nullFlags_;

  std::uint32_t count_ = 0;      // records, including those gathered
  std::uint32_t diskCount_ = 0;  // records the header on disk counts
  std::uint64_t fileSize_ = 0;
  bool headerDirty_ = false;
  bool unsynced_ = false;  // written since the last commit

  // Appended records not yet written: numbers diskCount_+1 .. count_.
  std::vector<std::uint8_t> batch_;
  // Read-ahead of consecutive records in exclusive use.
  std::vector<std::uint8_t> window_;
  std::uint32_t windowFirst_ = 0, windowCount_ = 0, lastRead_ = 0;

  int lastOsError_ = 0;
};

// The DBF lock offsets of the runtime's default scheme.
inline constexpr std::uint64_t kDbfLockBase = 1000000000ull;
inline constexpr std::uint64_t kDbfFileLockSize = 1000000000ull;
// How long an append waits for another process's append lock before it
// gives up (the program sees NETERR()).
inline constexpr std::uint32_t kAppendLockWaitMs = 3000;

}  // namespace xb::rdd
