/*
 * Reads and writes a dBase-style table file. open reads the header, parseHeader builds the field
 * list and record length, and the record count comes from the file's size, not the header's count
 * field. Reads come straight from the file, from a read-ahead window when an exclusive table is
 * read in order, or from the in-memory append batch; diskCount_ counts the records on disk and
 * count_ adds those still in batch_. An exclusive table collects appends in batch_ until
 * writeBatch, flush or commit; a shared one writes each append and the header count at once, and
 * locks single bytes from kDbfLockBase on for records, the whole file and appends. pack, zap and
 * cutAfter shrink the file; layout and create make a new one.
 */
#include "runtime/rdd/dbf.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>

#include "runtime/rdd/bytes.h"
#include "runtime/rdd/dberror.h"
#include "runtime/rdd/fieldcodec.h"

namespace xb::rdd {

namespace {

// The append batch is written once another record would take it past this size; pack reads and
// moves records in chunks of the same size.
constexpr std::size_t kBatchBytes = 64 * 1024;
constexpr std::size_t kWindowBytes = 64 * 1024;


// The version bytes that open: dBase III (03, 83), Visual FoxPro (30-32),
// FoxPro with its memo file (F5), and the others the reference reads (06,
// 07, 86, 87, E5). The rest (dBase IV, dBase 7, SQL tables...) it refuses.
bool knownVersion(std::uint8_t v) {
  switch (v) {
    case 0x03: case 0x06: case 0x07: case 0x30: case 0x31: case 0x32: case 0x83: case 0x86: case 0x87:
    case 0xE5: case 0xF5:
      return true;
    default:
      return false;
  }
}

bool visualFoxPro(std::uint8_t v) { return v == 0x30 || v == 0x31 || v == 0x32; }

// The types that may carry the autoincrement flag.
bool numericField(char t) { return t == 'N' || t == 'F' || t == 'I' || t == 'Y' || t == 'B' || t == '^' || t == '+'; }

// The type letters a table may hold; '0' only for the hidden null flags.
bool knownType(char t) {
  switch (t) {
    case 'C': case 'N': case 'F': case 'D': case 'L': case 'M': case 'I': case 'Y': case 'B': case 'T':
    case '@': case '=': case '^': case '+': case '8': case 'V': case 'Q': case 'W': case 'G': case 'P':
      return true;
    default:
      return false;
  }
}

// Bits of the descriptor's flags byte (byte 18).
constexpr std::uint8_t kFlagSystem = 0x01, kFlagNullable = 0x02, kFlagBinary = 0x04, kFlagAutoInc = 0x08;

std::string hexByte(std::uint8_t b) {
  const char* digits = "0123456789ABCDEF";
  return {digits[b >> 4], digits[b & 0x0F]};
}

// A type byte as a message names it: the letter, or its code.
std::string typeName(std::uint8_t t) {
  // Printable ASCII appears as its letter, anything else in hex: 0x01 reads "0x01".
  if (t > 0x20 && t < 0x7F) return std::string(1, static_cast<char>(t));
  return "0x" + hexByte(t);
}

std::string upperAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

// The date of the last update, as the header holds it: asked of the
// system once a second, since a shared write stamps it on every record.
void today(std::uint8_t* out) {
  thread_local std::time_t taken = -1;
  thread_local std::uint8_t date[3];
  const std::time_t second = std::time(nullptr);
  if (second != taken) {
    const os::LocalTime t = os::now();
    // The header keeps the year less 1900, the month and the day, one byte each.
    date[0] = static_cast<std::uint8_t>(t.year - 1900);
    date[1] = static_cast<std::uint8_t>(t.month);
    date[2] = static_cast<std::uint8_t>(t.day);
    taken = second;
  }
  std::memcpy(out, date, 3);
}

}  // namespace

// Only a writable, open table has a batch or header left to write.
DbfFile::~DbfFile() {
  if (!readOnly_ && file_.valid()) {
    try {
      flush();
    } catch (...) {
      // Nothing more can be done at close; what was written stays valid.
    }
  }
}

// Every I/O failure carries the OS module's last error as the DbError's osCode.
void DbfFile::ioError(int genCode, int subCode, const char* what) const {
  raise(genCode, subCode, path_, what, os::lastError());
}

std::unique_ptr<DbfFile> DbfFile::open(const std::string& path, bool shared, bool readOnly) {
  std::unique_ptr<DbfFile> t(new DbfFile);
  t->path_ = path;
  t->shared_ = shared;
  t->readOnly_ = readOnly;
  int mode = (readOnly ? os::FO_READ : os::FO_READWRITE) | (shared ? os::FO_DENYNONE : os::FO_EXCLUSIVE);
  t->file_.reset(os::open(path, mode));
  // An open failure allows both default and retry, unlike the read failures below.
  if (!t->file_.valid()) raise(EG_OPEN, EDBF_OPEN_DBF, path, {}, os::lastError(), true, true);
  // The header first, then the size the record count comes from.
  std::uint8_t fixed[32];
  // The fixed 32 bytes first: the header length at bytes 8 and 9 says how much more to read.
  std::int64_t got = os::readAt(t->file_.get(), 0, fixed, 32);
  if (got < 0) t->ioError(EG_READ, EDBF_READ, "cannot read the header");
  if (got < 32) corrupt(path, "the file is shorter than a table header");
  std::uint16_t hdrLen = le16(fixed + 8);
  // 64 is the fixed header plus room for a single field descriptor.
  if (hdrLen < 32 + 32) corrupt(path, "the header length is too small for one field");
  std::vector<std::uint8_t> hdr(hdrLen);
  got = os::readAt(t->file_.get(), 0, hdr.data(), hdrLen);
  if (got < 0) t->ioError(EG_READ, EDBF_READ, "cannot read the header");
  if (got < hdrLen) corrupt(path, "the header is longer than the file");
  std::int64_t size = os::size(t->file_.get());
  if (size < 0) t->ioError(EG_READ, EDBF_READ, "cannot read the file size");
  t->parseHeader(hdr, static_cast<std::uint64_t>(size));
  t->fileSize_ = static_cast<std::uint64_t>(size);
  return t;
}

void DbfFile::parseHeader(const std::vector<std::uint8_t>& hdr, std::uint64_t fileSize) {
  const std::uint8_t* h = hdr.data();
  if (!knownVersion(h[0])) unsupported(path_, "Table format not supported", "version byte 0x" + hexByte(h[0]));
  version_ = h[0];
  // Bit 0x02 of byte 28 matters only for Visual FoxPro versions, in memoType.
  memoFlag_ = (h[28] & 0x02) != 0;
  std::memcpy(lastUpdate_, h + 1, 3);
  hdrLen_ = le16(h + 8);
  const bool vfp = visualFoxPro(version_);
  // The header length decides how many descriptors there are. Outside
  // Visual FoxPro the flags byte is trusted only while every descriptor
  // looks clean: its reserved bytes zero (but for the hidden _NullFlags
  // field's, which the runtime's own tables give its offset in the record),
  // a C field's flags only nullable and binary.
  bool flagsTrusted = true;
  std::uint32_t at = 1;
  for (std::size_t pos = 32; !vfp && pos + 32 <= hdr.size() && h[pos] != 0x0D; pos += 32) {
    const std::uint8_t* d = h + pos;
    const std::uint32_t reserved = le32(d + 12);
    const bool ownNullFlags = d[11] == '0' && (d[18] & kFlagSystem) && reserved == at;
    if ((reserved != 0 && !ownNullFlags) || (d[11] == 'C' && (d[18] & ~(kFlagNullable | kFlagBinary)) != 0))
      flagsTrusted = false;
    // A C field's length takes byte 17 as its high byte: 0x10 and 0x01 give 272.
    at += d[11] == 'C' ? d[16] + d[17] * 256u : d[16];
  }
  std::uint32_t offset = 1;
  // Descriptors run in 32-byte steps until the 0x0D terminator or the end of the header.
  for (std::size_t pos = 32; pos + 32 <= hdr.size() && h[pos] != 0x0D; pos += 32) {
    const std::uint8_t* d = h + pos;
    std::size_t n = 0;
    while (n < 11 && d[n] != 0) ++n;
    std::size_t first = 0;
    while (first < n && d[first] == ' ') ++first;
    if (first == n) corrupt(path_, "a field descriptor has no name");
    Field f;
    f.name = upperAscii(std::string_view(reinterpret_cast<const char*>(d) + first, n - first));
    f.type = static_cast<char>(d[11]);
    f.descriptor = static_cast<std::uint32_t>(pos);
    // Untrusted flags read as 0: no field is then nullable, binary, autoincrement or hidden.
    const std::uint8_t flags = flagsTrusted ? d[18] : 0;
    std::uint32_t len = d[16];
    std::uint32_t dec = d[17];
    if (f.type == 'C') {
      len += dec * 256;
      dec = 0;
    }
    if (len == 0) corrupt(path_, "field " + f.name + " has no length");
    // A '0' field counts as hidden only with the system flag; otherwise knownType refuses it
    // below.
    const bool hidden = f.type == '0' && (flags & kFlagSystem);
    if (!hidden && !knownType(f.type)) unsupported(path_, "Field type not supported", "field " + f.name + " has type " + typeName(d[11]));
    if (f.type == '+' && len == 8) unsupported(path_, "Field type not supported", "field " + f.name + " is an autoincrement 8 bytes long");
    // Outside Visual FoxPro a V field is the runtime's variant field; as a
    // text it needs its two length bytes and room for a memo block.
    if (f.type == 'V' && !vfp && len < kVariantTextMin)
      unsupported(path_, "Field type not supported", "field " + f.name + " is a variant field " + std::to_string(len) + " bytes long");
    // The stored letters are folded: '@' is kept as T and '8' as B; listedType shows T as '@'
    // again.
    if (f.type == '@') f.type = 'T';
    if (f.type == '8') f.type = 'B';
    // N 5 with 5 decimals is damaged; any length with 0 decimals passes.
    if ((f.type == 'N' || f.type == 'F') && dec > 0 && dec >= len)
      corrupt(path_, "field " + f.name + " has more decimals than digits");
    if (f.type == 'D' && len != 8) corrupt(path_, "field " + f.name + " is a date that is not 8 bytes long");
    f.len = static_cast<std::uint16_t>(len);
    f.dec = static_cast<std::uint8_t>(dec);
    f.offset = offset;
    f.nullable = (flags & kFlagNullable) != 0;
    f.binary = (flags & kFlagBinary) != 0;
    // Visual FoxPro marks an autoincrement field with 0x08; the runtime's
    // own + field carries 0x04.
    f.autoIncrement = numericField(f.type) && ((flags & kFlagAutoInc) || (f.type == '+' && (flags & kFlagBinary)));
    // A Visual FoxPro varchar is the var-length text (Q), its varbinary
    // always binary.
    if (vfp && f.type == 'V') f.type = 'Q';
    else if (vfp && f.type == 'Q') f.binary = true;
    // offset started at 1 for the deletion mark each record begins with; a hidden field advances
    // it too, since it takes room in the record.
    offset += len;
    if (offset > 65536) corrupt(path_, "the fields are longer than a record can be");
    if (hidden) {
      // Only the first hidden field is kept as _NullFlags.
      if (!nullFlags_) nullFlags_ = std::move(f);
    } else {
      fields_.push_back(std::move(f));
    }
  }
  if (fields_.empty()) corrupt(path_, "the table has no fields");
  // Each var-length (Q) field takes a bit of _NullFlags for its length,
  // then each nullable field one for its null mark, in field order.
  int bits = 0;
  // Bits are numbered in field order: a nullable Q then a nullable N give Q's length bit 0, Q's
  // null bit 1 and N's null bit 2, so _NullFlags needs at least one byte.
  for (Field& f : fields_) {
    if (f.type == 'Q') f.lengthBit = bits++;
    if (f.nullable) f.nullBit = bits++;
  }
  if (bits > 0 && (!nullFlags_ || bits > nullFlags_->len * 8))
    corrupt(path_, "nullable or var-length fields without their _NullFlags field");
  if (offset > kMaxRecordLen) corrupt(path_, "the fields are longer than a record can be");
  recLen_ = static_cast<std::uint16_t>(offset);
  // Header length 97, record length 20 and a file of 158 bytes give (158 - 97) / 20 = 3 records;
  // the division drops an end byte or a partial record.
  count_ = diskCount_ = countFromSize(fileSize);
}

std::uint32_t DbfFile::countFromSize(std::uint64_t size) const {
  // The count is capped at 0xFFFFFFFF.
  if (size <= hdrLen_) return 0;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>((size - hdrLen_) / recLen_, 0xFFFFFFFFu));
}

bool memoField(const Field& f) {
  // A B field is a double only at 8 bytes; at any other length it points into the memo file.
  return f.type == 'M' || f.type == 'G' || f.type == 'P' || f.type == 'W' || (f.type == 'B' && f.len != 8);
}

std::string listedType(const Field& f) {
  std::string t(1, f.type == 'T' ? '@' : f.type);
  std::string flags;
  if (f.nullable) flags += 'N';
  // A nullable binary C field lists as "C:NB", a T field as "@".
  if (f.binary && (f.type == 'C' || f.type == 'M' || f.type == 'Q')) flags += 'B';
  if (f.autoIncrement && f.type != '+') flags += '+';
  return flags.empty() ? t : t + ":" + flags;
}

bool binaryField(const Field& f) {
  switch (f.type) {
    case 'I': case 'Y': case 'T': case '=': case '^': case '+': case 'V': case 'Q':
      return true;
    case 'B':
      return f.len == 8;
    default:
      // A memo field 4 bytes long holds its block number in binary, not as digits.
      return memoField(f) && f.len == 4;
  }
}

// Visual FoxPro versions have an FPT memo only when the header's memo flag is set.
MemoType DbfFile::memoType() const {
  switch (version_) {
    case 0x83: case 0x86: case 0x87:
      return MemoType::Dbt;
    case 0xF5:
      return MemoType::Fpt;
    case 0xE5:
      return MemoType::Smt;
    case 0x30: case 0x31: case 0x32:
      return memoFlag_ ? MemoType::Fpt : MemoType::None;
    default:
      return MemoType::None;
  }
}

bool DbfFile::hasMemoFields() const {
  return std::any_of(fields_.begin(), fields_.end(), [](const Field& f) { return memoField(f); });
}

// Compared in ASCII upper case; the first field of that name wins, and -1 means none.
int DbfFile::fieldIndex(std::string_view name) const {
  std::string u = upperAscii(name);
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].name == u) return static_cast<int>(i);
  return -1;
}

void DbfFile::refresh() {
  // An exclusive table cannot change under it, and count_ there also counts batch records that the
  // file does not yet hold.
  if (!shared_) return;
  std::int64_t size = os::size(file_.get());
  if (size < 0) ioError(EG_READ, EDBF_READ, "cannot read the file size");
  count_ = diskCount_ = countFromSize(static_cast<std::uint64_t>(size));
  fileSize_ = static_cast<std::uint64_t>(size);
}

void DbfFile::read(std::uint32_t recno, std::uint8_t* buf) {
  if (recno < 1 || recno > count_) raise(EG_READ, EDBF_READ, path_, "record number out of range");
  if (recno > diskCount_) {
    // A record past the disk count is in the batch: with diskCount_ 10, record 12 is the batch's
    // second.
    std::memcpy(buf, batch_.data() + static_cast<std::size_t>(recno - diskCount_ - 1) * recLen_, recLen_);
    return;
  }
  // Shared tables always read the file, since another program may have written the record.
  if (!shared_) {
    if (recno >= windowFirst_ && recno < windowFirst_ + windowCount_) {
      std::memcpy(buf, window_.data() + static_cast<std::size_t>(recno - windowFirst_) * recLen_, recLen_);
      lastRead_ = recno;
      return;
    }
    // The window is filled only when this read follows the previous record directly: with records
    // of 100 bytes it holds 655 of them, or fewer near the end of the disk records.
    if (lastRead_ != 0 && recno == lastRead_ + 1) {
      std::uint32_t per = static_cast<std::uint32_t>(std::max<std::size_t>(1, kWindowBytes / recLen_));
      std::uint32_t n = std::min(per, diskCount_ - recno + 1);
      window_.resize(static_cast<std::size_t>(n) * recLen_);
      std::uint64_t off = hdrLen_ + static_cast<std::uint64_t>(recno - 1) * recLen_;
      if (os::readAt(file_.get(), off, window_.data(), window_.size()) != static_cast<std::int64_t>(window_.size())) {
        // Cleared before raising, so a half-filled window is never served.
        windowCount_ = 0;
        ioError(EG_READ, EDBF_READ, "the file ends inside a record");
      }
      windowFirst_ = recno;
      windowCount_ = n;
      std::memcpy(buf, window_.data(), recLen_);
      lastRead_ = recno;
      return;
    }
    lastRead_ = recno;
  }
  std::uint64_t off = hdrLen_ + static_cast<std::uint64_t>(recno - 1) * recLen_;
  if (os::readAt(file_.get(), off, buf, recLen_) != recLen_) ioError(EG_READ, EDBF_READ, "the file ends inside a record");
}

void DbfFile::readMany(std::uint32_t first, std::uint32_t n, std::uint8_t* buf) {
  if (n == 0) return;
  // Checked in 64 bits so that first + n cannot wrap around.
  if (first < 1 || first - 1 + static_cast<std::uint64_t>(n) > count_)
    raise(EG_READ, EDBF_READ, path_, "record number out of range");
  // The part on disk, then the rest from the batch: with diskCount_ 10, first 9 and n 4, two come
  // from the file and two from batch index 9 + 2 - 10 - 1 = 0.
  std::uint32_t fromDisk = first <= diskCount_ ? std::min(n, diskCount_ - first + 1) : 0;
  if (fromDisk) {
    std::uint64_t off = hdrLen_ + static_cast<std::uint64_t>(first - 1) * recLen_;
    std::size_t bytes = static_cast<std::size_t>(fromDisk) * recLen_;
    if (os::readAt(file_.get(), off, buf, bytes) != static_cast<std::int64_t>(bytes))
      ioError(EG_READ, EDBF_READ, "the file ends inside a record");
  }
  if (fromDisk < n) {
    std::uint32_t b = first + fromDisk - diskCount_ - 1;
    std::memcpy(buf + static_cast<std::size_t>(fromDisk) * recLen_, batch_.data() + static_cast<std::size_t>(b) * recLen_,
                static_cast<std::size_t>(n - fromDisk) * recLen_);
  }
}

// Text gets spaces and binary fields zero bytes; in _NullFlags each nullable field's null bit and
// each Q field's length bit is set: bit 10 is byte 1, mask 0x04.
std::vector<std::uint8_t> DbfFile::blankRecord() const {
  std::vector<std::uint8_t> rec(recLen_, ' ');
  for (const Field& f : fields_)
    if (binaryField(f)) std::memset(rec.data() + f.offset, 0, f.len);
  if (nullFlags_) {
    std::uint8_t* bits = rec.data() + nullFlags_->offset;
    std::memset(bits, 0, nullFlags_->len);
    for (const Field& f : fields_)
      for (int bit : {f.nullBit, f.lengthBit})
        if (bit >= 0) bits[bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
  }
  return rec;
}

void DbfFile::takeCounters(std::uint8_t* buf) {
  for (const Field& f : fields_) {
    if (!f.autoIncrement) continue;
    // The next value (4 bytes) and the step (1 byte) after the flags.
    std::uint8_t c[5];
    // Each counter's next value sits 19 bytes into its descriptor, with its step in the fifth
    // byte.
    if (os::readAt(file_.get(), f.descriptor + 19, c, 5) != 5) ioError(EG_READ, EDBF_READ, "cannot read the header");
    const std::uint32_t next = le32(c);
    if (f.type == 'N' || f.type == 'F') {
      char text[256];
      // Numeric fields take the value as digits only when formatInteger fits it into the width;
      // other types take it in binary only at 4 bytes.
      if (formatInteger(next, f.len, f.dec, text)) std::memcpy(buf + f.offset, text, f.len);
    } else if (f.len == 4) {
      put32(buf + f.offset, next);
    }
    // The header is written with next plus step: next 7, step 1 puts 7 in the record and 8 in the
    // header.
    put32(c, next + c[4]);
    unsynced_ = true;
    if (!os::writeAt(file_.get(), f.descriptor + 19, c, 4)) ioError(EG_WRITE, EDBF_WRITE, "cannot write the header");
  }
}

void DbfFile::requireWritable() const {
  if (readOnly_) raise(EG_READONLY, EDBF_READONLY, path_, "the table is open read-only");
}

void DbfFile::write(std::uint32_t recno, const std::uint8_t* buf) {
  requireWritable();
  if (recno < 1 || recno > count_) raise(EG_WRITE, EDBF_WRITE, path_, "record number out of range");
  if (recno > diskCount_) {
    std::memcpy(batch_.data() + static_cast<std::size_t>(recno - diskCount_ - 1) * recLen_, buf, recLen_);
    return;
  }
  std::uint64_t off = hdrLen_ + static_cast<std::uint64_t>(recno - 1) * recLen_;
  unsynced_ = true;
  if (!os::writeAt(file_.get(), off, buf, recLen_)) ioError(EG_WRITE, EDBF_WRITE, "cannot write a record");
  // A window that holds the record is patched so a later read from it sees the new bytes.
  if (recno >= windowFirst_ && recno < windowFirst_ + windowCount_)
    std::memcpy(window_.data() + static_cast<std::size_t>(recno - windowFirst_) * recLen_, buf, recLen_);
  if (shared_) {
    // Only the date: the count belongs to whoever holds the append lock.
    std::uint8_t date[3];
    today(date);
    if (std::memcmp(date, lastUpdate_, 3) != 0) {
      if (!os::writeAt(file_.get(), 1, date, 3)) ioError(EG_WRITE, EDBF_WRITE, "cannot write the header");
      std::memcpy(lastUpdate_, date, 3);
    }
  } else {
    // An exclusive table writes the date and count once, at flush.
    headerDirty_ = true;
  }
}

std::uint32_t DbfFile::append(const std::uint8_t* buf) {
  requireWritable();
  if (count_ == 0xFFFFFFFFu) raise(EG_LIMIT, EDBF_LIMITEXCEEDED, path_, "too many records");
  if (shared_) {
    // A shared append writes the record with the 0x1A end byte after it, at the place the current
    // count gives, then the new count into the header.
    std::vector<std::uint8_t> rec(buf, buf + recLen_);
    rec.push_back(0x1A);
    std::uint64_t off = hdrLen_ + static_cast<std::uint64_t>(count_) * recLen_;
    unsynced_ = true;
    if (!os::writeAt(file_.get(), off, rec.data(), rec.size())) ioError(EG_WRITE, EDBF_WRITE, "cannot append a record");
    // The write may fall on bytes that are already there, so the size never shrinks.
    fileSize_ = std::max<std::uint64_t>(fileSize_, off + rec.size());
    ++count_;
    ++diskCount_;
    writeHeaderCount();
    return count_;
  }
  // A full batch goes out before the new record joins it: the disk counts
  // a record only once it holds what was put into it, never the blank one
  // an append has just begun.
  if (batch_.size() + recLen_ > kBatchBytes) writeBatch();
  // The record is counted in count_ but not in diskCount_ until writeBatch.
  batch_.insert(batch_.end(), buf, buf + recLen_);
  ++count_;
  return count_;
}

void DbfFile::writeBatch() {
  if (batch_.empty()) return;
  // With diskCount_ 3, two records of 50 bytes and a header of 129, the batch goes to offset 279
  // as 101 bytes and the file ends at 380.
  std::uint64_t off = hdrLen_ + static_cast<std::uint64_t>(diskCount_) * recLen_;
  batch_.push_back(0x1A);
  unsynced_ = true;
  bool ok = os::writeAt(file_.get(), off, batch_.data(), batch_.size());
  // The end byte leaves the vector again so that batch indices still match record numbers.
  batch_.pop_back();
  if (!ok) ioError(EG_WRITE, EDBF_WRITE, "cannot append records");
  std::uint64_t end = off + batch_.size() + 1;
  // Bytes past the end mark (an append the previous writer did not finish)
  // would make the file disagree with its record count.
  if (fileSize_ > end && !os::truncate(file_.get(), end)) ioError(EG_WRITE, EDBF_WRITE, "cannot truncate the file");
  fileSize_ = end;
  // All records up to count_ are now on disk.
  diskCount_ = count_;
  batch_.clear();
  writeHeaderCount();
}

void DbfFile::writeHeaderCount() {
  std::uint8_t h[7];
  today(h);
  // Bytes 1 to 3 take the date and 4 to 7 the count, little-endian, in one write.
  put32(h + 3, diskCount_);
  unsynced_ = true;
  if (!os::writeAt(file_.get(), 1, h, 7)) ioError(EG_WRITE, EDBF_WRITE, "cannot write the header");
  std::memcpy(lastUpdate_, h, 3);
  headerDirty_ = false;
}

void DbfFile::pack() {
  requireWritable();
  // The batch and header are on disk before records start to move.
  flush();
  const std::uint32_t per = static_cast<std::uint32_t>(std::max<std::size_t>(1, kBatchBytes / recLen_));
  std::vector<std::uint8_t> chunk(static_cast<std::size_t>(per) * recLen_), kept(chunk.size());
  auto at = [&](std::uint32_t recno) { return hdrLen_ + static_cast<std::uint64_t>(recno - 1) * recLen_; };
  std::uint32_t live = 0;  // the records kept so far, in their new places 1..live
  // first is 64-bit so that adding per near the largest count cannot wrap.
  for (std::uint64_t first = 1; first <= count_; first += per) {
    const std::uint32_t from = static_cast<std::uint32_t>(first);
    const std::uint32_t n = std::min<std::uint32_t>(per, count_ - from + 1);
    readMany(from, n, chunk.data());
    std::uint32_t k = 0;
    for (std::uint32_t i = 0; i < n; ++i)
      if (chunk[static_cast<std::size_t>(i) * recLen_] != '*')
        std::memcpy(kept.data() + static_cast<std::size_t>(k++) * recLen_, chunk.data() + static_cast<std::size_t>(i) * recLen_,
                    recLen_);
    const std::uint32_t to = live + 1;
    live += k;
    if (to == from && k == n) continue;  // nothing deleted so far: nothing moves
    // Written from the front: a place is written over only by a record
    // from at or after it, so the record it held is in its own new place
    // by then.
    unsynced_ = true;
    if (k > 0 && !os::writeAt(file_.get(), at(to), kept.data(), static_cast<std::size_t>(k) * recLen_))
      ioError(EG_WRITE, EDBF_WRITE, "cannot write a record");
    // The places of this chunk past the new ones still hold the records
    // just copied: marked deleted, so that a pack stopped here leaves each
    // of them once.
    const std::uint32_t stale = std::max(live + 1, from);
    // Those places are rewritten only when at least one of them was not already marked.
    bool copied = false;
    for (std::uint32_t r = stale; r < from + n; ++r) {
      std::uint8_t& mark = chunk[static_cast<std::size_t>(r - from) * recLen_];
      copied = copied || mark != '*';
      mark = '*';
    }
    if (copied && !os::writeAt(file_.get(), at(stale), chunk.data() + static_cast<std::size_t>(stale - from) * recLen_,
                               static_cast<std::size_t>(from + n - stale) * recLen_))
      ioError(EG_WRITE, EDBF_WRITE, "cannot write a record");
  }
  cutAfter(live);
}

void DbfFile::zap() {
  requireWritable();
  // Unwritten batch records are dropped with the rest.
  batch_.clear();
  cutAfter(0);
  // After the records are gone: a counter never starts again under them.
  for (const Field& f : fields_) {
    if (!f.autoIncrement) continue;
    std::uint8_t one[4];
    // Each counter goes back to 1.
    put32(one, 1);
    if (!os::writeAt(file_.get(), f.descriptor + 19, one, 4)) ioError(EG_WRITE, EDBF_WRITE, "cannot write the header");
  }
}

// The count first: the header never counts a record the file lacks. The
// file is cut where the last record ends, with no end byte after it, as
// the reference leaves a packed table.
void DbfFile::cutAfter(std::uint32_t records) {
  count_ = diskCount_ = records;
  writeHeaderCount();
  const std::uint64_t end = hdrLen_ + static_cast<std::uint64_t>(records) * recLen_;
  if (!os::truncate(file_.get(), end)) ioError(EG_WRITE, EDBF_WRITE, "cannot truncate the file");
  fileSize_ = end;
  // The window and the sequential-read mark are dropped, since the records they describe may be
  // gone.
  windowCount_ = 0;
  lastRead_ = 0;
}

void DbfFile::flush() {
  if (readOnly_) return;
  writeBatch();
  if (headerDirty_) writeHeaderCount();
}

void DbfFile::commit() {
  if (readOnly_) return;
  flush();
  // unsynced_ records any write since the last sync, so FlushFileBuffers is skipped when nothing
  // changed.
  if (unsynced_ && !os::flush(file_.get())) ioError(EG_WRITE, EDBF_WRITE, "cannot write the table to the disk");
  unsynced_ = false;
}

bool DbfFile::lockRecord(std::uint32_t recno) {
  if (!shared_) return true;
  // One byte past kDbfLockBase per record number, not waited for; an exclusive open needs no lock.
  if (os::lock(file_.get(), kDbfLockBase + recno, 1)) return true;
  lastOsError_ = os::lastError();
  return false;
}

void DbfFile::unlockRecord(std::uint32_t recno) {
  if (shared_) os::unlock(file_.get(), kDbfLockBase + recno, 1);
}

bool DbfFile::lockFile() {
  if (!shared_) return true;
  // The file lock covers the bytes of records 1 to kDbfFileLockSize, so it conflicts with any
  // record lock held in that range.
  if (os::lock(file_.get(), kDbfLockBase + 1, kDbfFileLockSize)) return true;
  lastOsError_ = os::lastError();
  return false;
}

void DbfFile::unlockFile() {
  if (shared_) os::unlock(file_.get(), kDbfLockBase + 1, kDbfFileLockSize);
}

namespace {

// The parts of the file lock's range that lie between the records in
// `own`, each as {offset, length}.
std::vector<std::pair<std::uint64_t, std::uint64_t>> rangesBeside(std::vector<std::uint32_t> own) {
  // With own {3, 1} the lock range is split into the byte of record 2 and everything from record 4
  // on; records outside the range and repeats are skipped.
  std::sort(own.begin(), own.end());
  std::vector<std::pair<std::uint64_t, std::uint64_t>> out;
  std::uint64_t from = kDbfLockBase + 1;
  const std::uint64_t end = kDbfLockBase + 1 + kDbfFileLockSize;
  for (std::uint32_t r : own) {
    const std::uint64_t at = kDbfLockBase + r;
    if (at < from || at >= end) continue;
    if (at > from) out.emplace_back(from, at - from);
    from = at + 1;
  }
  if (from < end) out.emplace_back(from, end - from);
  return out;
}

}  // namespace

// Every gap is locked under one deadline, each call given the time left rounded up; on failure the
// gaps taken so far are released in reverse order, so no partial lock stays.
bool DbfFile::lockOthersOut(const std::vector<std::uint32_t>& own) {
  if (!shared_) return true;
  const auto ranges = rangesBeside(own);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAppendLockWaitMs);
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !os::lockWithin(file_.get(), ranges[i].first, ranges[i].second,
                                             static_cast<std::uint32_t>(left.count()))) {
      lastOsError_ = left.count() <= 0 ? os::ERR_LOCK : os::lastError();
      while (i > 0) {
        --i;
        os::unlock(file_.get(), ranges[i].first, ranges[i].second);
      }
      return false;
    }
  }
  return true;
}

void DbfFile::unlockOthersOut(const std::vector<std::uint32_t>& own) {
  if (!shared_) return;
  for (const auto& r : rangesBeside(own)) os::unlock(file_.get(), r.first, r.second);
}

bool DbfFile::lockAppend() {
  if (!shared_) return true;
  // The append lock is the byte at kDbfLockBase itself, outside the file lock's range.
  if (os::lockWithin(file_.get(), kDbfLockBase, 1, kAppendLockWaitMs)) return true;
  lastOsError_ = os::lastError();
  return false;
}

bool DbfFile::tryLockAppend() {
  if (!shared_) return true;
  if (os::lock(file_.get(), kDbfLockBase, 1)) return true;
  lastOsError_ = os::lastError();
  return false;
}

void DbfFile::unlockAppend() {
  if (shared_) os::unlock(file_.get(), kDbfLockBase, 1);
}

std::vector<Field> DbfFile::layout(const std::string& path, const std::vector<FieldSpec>& specs) {
  // Every refusal of a spec is a create error on the new table's path.
  auto bad = [&](const std::string& why) { raise(EG_CREATE, EDBF_CREATE_DBF, path, why); };
  if (specs.empty()) bad("a table needs at least one field");
  if (specs.size() > static_cast<std::size_t>(kMaxFields)) bad("too many fields");
  std::vector<Field> out;
  std::uint32_t offset = 1;
  for (const FieldSpec& s : specs) {
    Field f;
    // Upper-cased, trimmed and cut to 10 characters: " cust_name_long " becomes "CUST_NAME_".
    std::string name = upperAscii(s.name);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    while (!name.empty() && name.front() == ' ') name.erase(name.begin());
    if (name.size() > 10) name.resize(10);
    if (name.empty()) bad("a field has no name");
    f.name = name;
    f.type = static_cast<char>(s.type >= 'a' && s.type <= 'z' ? s.type - 'a' + 'A' : s.type);
    switch (f.type) {
      case 'C':
        if (s.len < 1 || s.len > kMaxCharLen) bad("field " + name + ": a character length must be 1 to 65535");
        f.len = static_cast<std::uint16_t>(s.len);
        break;
      case 'N':
      case 'F':
        if (s.len < 1 || s.len > kMaxNumLen) bad("field " + name + ": a numeric length must be 1 to 255");
        // The decimals need room for the point and one digit: N 5 allows up to 3.
        if (s.dec < 0 || s.dec > 15 || (s.dec > 0 && s.dec > s.len - 2))
          bad("field " + name + ": the decimals do not fit the length");
        f.len = static_cast<std::uint16_t>(s.len);
        f.dec = static_cast<std::uint8_t>(s.dec);
        break;
      case 'D': f.len = 8; break;
      case 'L': f.len = 1; break;
      case 'M': f.len = 10; break;
      default:
        // Any other type is a data-type error, not a create error.
        raise(EG_DATATYPE, EDBF_DATATYPE, path, std::string("field ") + name + ": type " + f.type + " cannot be created");
    }
    f.offset = offset;
    offset += f.len;
    if (offset > static_cast<std::uint32_t>(kMaxRecordLen)) bad("the record would be longer than 65535 bytes");
    out.push_back(std::move(f));
  }
  return out;
}

void DbfFile::create(const std::string& path, const std::vector<FieldSpec>& specs, MemoType memo) {
  std::vector<Field> fields = layout(path, specs);
  bool memoFields = std::any_of(fields.begin(), fields.end(), [](const Field& f) { return f.type == 'M'; });
  if (memoFields && memo == MemoType::None) raise(EG_CREATE, EDBF_CREATE_DBF, path, "memo fields need a memo file");
  // 32 bytes, 32 per field, then the 0x0D terminator and a zero; one byte more holds the 0x1A end
  // mark, so the new file counts 0 records.
  std::size_t hdrLen = 32 + 32 * fields.size() + 2;
  std::vector<std::uint8_t> h(hdrLen + 1, 0);
  // No memo field gives version 0x03; with memos, FPT gives 0xF5 and any other memo type 0x83.
  h[0] = !memoFields ? 0x03 : memo == MemoType::Fpt ? 0xF5 : 0x83;
  today(h.data() + 1);
  put16(h.data() + 8, static_cast<std::uint32_t>(hdrLen));
  std::uint32_t recLen = 1;
  for (const Field& f : fields) recLen += f.len;
  put16(h.data() + 10, recLen);
  std::uint8_t* d = h.data() + 32;
  for (const Field& f : fields) {
    std::memcpy(d, f.name.data(), f.name.size());
    d[11] = static_cast<std::uint8_t>(f.type);
    d[16] = static_cast<std::uint8_t>(f.len & 0xFF);
    // A C field's length high byte goes where the decimals go, as parseHeader reads it.
    d[17] = f.type == 'C' ? static_cast<std::uint8_t>(f.len >> 8) : f.dec;
    d += 32;
  }
  d[0] = 0x0D;
  d[1] = 0x00;
  h[hdrLen] = 0x1A;
  os::File file(os::create(path, os::FO_READWRITE | os::FO_EXCLUSIVE));
  if (!file.valid()) raise(EG_CREATE, EDBF_CREATE_DBF, path, {}, os::lastError(), true, true);
  if (!os::writeAt(file.get(), 0, h.data(), h.size()))
    raise(EG_WRITE, EDBF_WRITE, path, "cannot write the new table", os::lastError());
}

}  // namespace xb::rdd
