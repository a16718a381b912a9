#include "runtime/rdd/memo.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/rdd/dberror.h"

namespace xb::rdd {

namespace {

constexpr std::uint32_t kFptHeaderBytes = 1024;  // the FPT header and the FlexFile header after it
constexpr std::uint32_t kFptTextType = 1;
constexpr std::uint8_t kFptBlockEnd = 0xAF;

std::uint32_t be32(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}
std::uint32_t le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
void putBe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}
void putLe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Serialises the writers of one memo file in shared use, ours and the
// reference runtime's alike: a waiting write lock on the header's first
// byte, held from reading the next free block until it has moved. Where
// locks are mandatory (Windows) no other handle reads that byte meanwhile,
// so a shared open reads the header under a read lock of it (which a
// read-only handle can take too).
class HeaderLock {
public:
  HeaderLock(os::Handle h, bool shared, const std::string& path, bool write = true) : h_(h), held_(shared) {
    if (held_ && !os::lock(h, kMemoLockOffset, kMemoLockLength, write, true))
      raise(EG_LOCK, EDBF_LOCKED, path, "cannot lock the memo file", os::lastError());
  }
  ~HeaderLock() {
    if (held_) os::unlock(h_, kMemoLockOffset, kMemoLockLength);
  }
  HeaderLock(const HeaderLock&) = delete;
  HeaderLock& operator=(const HeaderLock&) = delete;

private:
  os::Handle h_;
  bool held_;
};

}  // namespace

std::string MemoFile::pathFor(const std::string& tablePath, MemoType type) {
  std::size_t slash = tablePath.find_last_of("/\\");
  std::size_t dot = tablePath.find_last_of('.');
  std::string base = (dot != std::string::npos && (slash == std::string::npos || dot > slash)) ? tablePath.substr(0, dot)
                                                                                                 : tablePath;
  std::string ext = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? tablePath.substr(dot + 1) : "";
  bool upper = !ext.empty();
  for (char c : ext)
    if (c >= 'a' && c <= 'z') upper = false;
  const char* e = type == MemoType::Fpt   ? (upper ? ".FPT" : ".fpt")
                  : type == MemoType::Smt ? (upper ? ".SMT" : ".smt")
                                          : (upper ? ".DBT" : ".dbt");
  return base + e;
}

MemoFile::~MemoFile() = default;

void MemoFile::ioError(int genCode, int subCode, const char* what) const {
  raise(genCode, subCode, path_, what, os::lastError());
}

std::unique_ptr<MemoFile> MemoFile::open(const std::string& path, MemoType type, bool shared, bool readOnly) {
  std::unique_ptr<MemoFile> m(new MemoFile);
  m->path_ = path;
  m->type_ = type;
  m->shared_ = shared;
  m->readOnly_ = readOnly;
  int mode = (readOnly ? os::FO_READ : os::FO_READWRITE) | (shared ? os::FO_DENYNONE : os::FO_EXCLUSIVE);
  m->file_.reset(os::open(path, mode));
  if (!m->file_.valid()) raise(EG_OPEN, EDBF_OPEN_MEMO, path, {}, os::lastError(), true, true);
  if (type == MemoType::Smt) raise(EG_UNSUPPORTED, EDBF_UNSUPPORTED, path, "SMT memo files are not read");
  std::int64_t size = os::size(m->file_.get());
  if (size < 0) m->ioError(EG_READ, EDBF_READ, "cannot read the file size");
  m->fileSize_ = static_cast<std::uint64_t>(size);
  std::uint8_t h[8];
  std::int64_t got;
  {
    HeaderLock lock(m->file_.get(), shared, path, false);
    got = os::readAt(m->file_.get(), 0, h, 8);
  }
  if (type == MemoType::Fpt) {
    if (size < 512 || got != 8) corrupt(path, "the memo header is truncated");
    std::uint32_t bs = be32(h + 4);
    if (bs == 0 || bs > 0xFFFF) bs = static_cast<std::uint32_t>((h[6] << 8) | h[7]);
    if (bs == 0) corrupt(path, "the memo block size is 0");
    m->blockSize_ = bs;
    std::uint8_t flex[10];
    m->flexFile_ = size >= kFptHeaderBytes && os::readAt(m->file_.get(), 512, flex, 10) == 10 &&
                   std::memcmp(flex, "FlexFile3\x03", 10) == 0;
    std::uint32_t header = m->flexFile_ ? kFptHeaderBytes : 512;
    m->firstBlock_ = (header + bs - 1) / bs;
  } else {
    // Whatever the header says (a dBase IV block size, or no header at
    // all in an empty file), the blocks are 512 bytes.
    m->blockSize_ = 512;
    m->firstBlock_ = 1;
  }
  return m;
}

void MemoFile::create(const std::string& path, MemoType type, int blockSize) {
  std::vector<std::uint8_t> h;
  if (type == MemoType::Fpt) {
    if (blockSize < 1 || blockSize > 0xFFFF) raise(EG_CREATE, EDBF_CREATE_MEMO, path, "memo block size out of range");
    h.assign(kFptHeaderBytes, 0);
    std::uint32_t bs = static_cast<std::uint32_t>(blockSize);
    putBe32(h.data(), (kFptHeaderBytes + bs - 1) / bs);
    putBe32(h.data() + 4, bs);
    std::memcpy(h.data() + 512, "FlexFile3\x03", 10);
  } else {
    h.assign(512, 0);
    putLe32(h.data(), 1);
    h[5] = 0x02;  // 512, the block size, as the runtime writes it
  }
  os::File file(os::create(path, os::FO_READWRITE | os::FO_EXCLUSIVE));
  if (!file.valid()) raise(EG_CREATE, EDBF_CREATE_MEMO, path, {}, os::lastError(), true, true);
  if (!os::writeAt(file.get(), 0, h.data(), h.size()))
    raise(EG_WRITE, EDBF_WRITE, path, "cannot write the new memo file", os::lastError());
}

std::uint32_t MemoFile::blocksFor(std::uint64_t bytes) const {
  return static_cast<std::uint32_t>((bytes + blockSize_ - 1) / blockSize_);
}

std::uint32_t MemoFile::readNextFree() {
  std::uint8_t b[4];
  if (os::readAt(file_.get(), 0, b, 4) != 4) ioError(EG_READ, EDBF_READ, "cannot read the memo header");
  std::int64_t size = os::size(file_.get());
  if (size < 0) ioError(EG_READ, EDBF_READ, "cannot read the file size");
  fileSize_ = static_cast<std::uint64_t>(size);
  std::uint32_t next = type_ == MemoType::Fpt ? be32(b) : le32(b);
  if (next < firstBlock_) corrupt(path_, "the next free memo block lies inside the header");
  if (static_cast<std::uint64_t>(next) * blockSize_ < fileSize_ && !leftAtEnd(next)) {
    // More than one memo lies past the next free block: the last memo grown
    // in place by a writer stopped before the header moved on (the memo is
    // named by its record), or a shorter memo that took the place of one a
    // stopped writer left there, with the rest of that one after it. None of
    // it is written over: the next free block is the file's end.
    const std::uint64_t end = (fileSize_ + blockSize_ - 1) / blockSize_;
    if (end > 0xFFFFFFFFull) corrupt(path_, "the memo file is longer than its block numbers reach");
    next = static_cast<std::uint32_t>(end);
    writeNextFree(next);
  }
  // The last memo need not fill its last block; a block beyond that is not
  // the end of this file.
  if (static_cast<std::uint64_t>(next - 1) * blockSize_ >= fileSize_)
    corrupt(path_, "the next free memo block lies past the end of the memo file");
  return next;
}

// A memo goes in at the end before the header takes its blocks: a writer
// stopped in between leaves one memo, which no record names yet, as all
// the file holds from the next free block on. The next memo takes its place.
// A DBT memo has no header of its own, so bytes that run from the next free
// block to an end mark may as well be the tail of a stored memo that the
// next free block lies inside (a damaged header): they are a memo left
// there only when the block before ends a memo, as the block before every
// memo appended does (or is the header).
bool MemoFile::leftAtEnd(std::uint32_t next) {
  const std::uint64_t off = static_cast<std::uint64_t>(next) * blockSize_;
  if (type_ == MemoType::Fpt) {
    std::uint8_t h[8];
    if (off + 8 > fileSize_ || os::readAt(file_.get(), off, h, 8) != 8 || be32(h) > 2) return false;
    const std::uint64_t stored = 8 + static_cast<std::uint64_t>(be32(h + 4));
    return off + stored == fileSize_ || off + static_cast<std::uint64_t>(blocksFor(stored)) * blockSize_ == fileSize_;
  }
  std::uint8_t buf[4096];
  if (next > firstBlock_) {
    const std::int64_t got = os::readAt(file_.get(), off - blockSize_, buf, blockSize_);
    if (got != static_cast<std::int64_t>(blockSize_) || !std::memchr(buf, 0x1A, blockSize_)) return false;
  }
  std::uint64_t at = off;
  while (at < fileSize_) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buf, fileSize_ - at));
    const std::int64_t got = os::readAt(file_.get(), at, buf, want);
    if (got <= 0) return false;
    const void* end = std::memchr(buf, 0x1A, static_cast<std::size_t>(got));
    if (end) return at + static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - buf) + 2 == fileSize_;
    at += static_cast<std::uint64_t>(got);
  }
  return false;
}

void MemoFile::writeNextFree(std::uint32_t next) {
  std::uint8_t b[4];
  if (type_ == MemoType::Fpt)
    putBe32(b, next);
  else
    putLe32(b, next);
  if (!os::writeAt(file_.get(), 0, b, 4)) ioError(EG_WRITE, EDBF_WRITE, "cannot write the memo header");
}

std::uint64_t MemoFile::storedLength(std::uint32_t block) {
  if (block < firstBlock_) corrupt(path_, "a memo block number points into the memo header");
  std::uint64_t off = static_cast<std::uint64_t>(block) * blockSize_;
  if (type_ == MemoType::Fpt) {
    std::uint8_t h[8];
    if (off + 8 > fileSize_ || os::readAt(file_.get(), off, h, 8) != 8)
      corrupt(path_, "a memo block number is past the end of the memo file");
    std::uint64_t len = be32(h + 4);
    if (off + 8 + len > fileSize_) corrupt(path_, "a memo runs past the end of the memo file");
    return len;
  }
  std::uint8_t buf[4096];
  std::uint64_t len = 0;
  while (off + len < fileSize_) {
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buf, fileSize_ - off - len));
    std::int64_t got = os::readAt(file_.get(), off + len, buf, want);
    if (got <= 0) ioError(EG_READ, EDBF_READ, "cannot read a memo");
    const void* end = std::memchr(buf, 0x1A, static_cast<std::size_t>(got));
    if (end) return len + static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - buf);
    len += static_cast<std::uint64_t>(got);
  }
  return len;  // no end mark: the memo runs to the end of the file
}

std::string MemoFile::read(std::uint32_t block, bool* text) {
  if (text) *text = true;
  if (block == 0) return {};
  if (shared_) {
    std::int64_t size = os::size(file_.get());
    if (size < 0) ioError(EG_READ, EDBF_READ, "cannot read the file size");
    fileSize_ = static_cast<std::uint64_t>(size);
  }
  std::uint64_t off = static_cast<std::uint64_t>(block) * blockSize_;
  // A DBT block past the end holds nothing; an FPT one cannot be read.
  if (type_ == MemoType::Dbt && off >= fileSize_) return {};
  if (type_ == MemoType::Fpt && off + 8 > fileSize_)
    raise(EG_READ, EDBF_READ, path_, "a memo block lies past the end of the memo file");
  std::uint64_t len = storedLength(block);
  if (type_ == MemoType::Fpt) {
    std::uint8_t h[4];
    if (os::readAt(file_.get(), off, h, 4) != 4) ioError(EG_READ, EDBF_READ, "cannot read a memo");
    if (text) *text = be32(h) == kFptTextType;
    off += 8;
  }
  std::string data(static_cast<std::size_t>(len), '\0');
  if (len && os::readAt(file_.get(), off, data.data(), data.size()) != static_cast<std::int64_t>(len))
    ioError(EG_READ, EDBF_READ, "cannot read a memo");
  return data;
}

std::uint32_t MemoFile::write(std::uint32_t oldBlock, std::string_view data) {
  if (readOnly_) raise(EG_READONLY, EDBF_READONLY, path_, "the memo file is open read-only");
  if (data.empty()) return 0;
  if (type_ == MemoType::Dbt && data.find('\x1A') != std::string_view::npos)
    raise(EG_DATATYPE, EDBF_DATATYPE, path_, "a DBT memo cannot hold the byte 0x1A; use an FPT memo file");
  if (data.size() > 0xFFFFFFFFull - 8) raise(EG_LIMIT, EDBF_LIMITEXCEEDED, path_, "the memo is too long");
  HeaderLock lock(file_.get(), shared_, path_);
  unsynced_ = true;
  std::uint32_t next = readNextFree();
  std::uint64_t stored = data.size() + (type_ == MemoType::Fpt ? 8 : 2);
  std::uint32_t blocks = blocksFor(stored);
  std::uint32_t block = 0;
  // A DBT memo always goes to the next free block, as the reference
  // writes it: the old one may be another program's layout.
  if (oldBlock != 0 && type_ == MemoType::Fpt) {
    // A field pointing past the end is damage, not an old memo to replace.
    std::uint64_t oldLen = storedLength(oldBlock);
    std::uint32_t oldBlocks = blocksFor(oldLen + 8);
    if (blocks <= oldBlocks)
      block = oldBlock;
    else if (oldBlock + oldBlocks == next)
      block = oldBlock;  // the last memo of the file grows in place
  }
  bool atEnd = block == 0 || block + blocks > next;
  if (block == 0) block = next;
  if (static_cast<std::uint64_t>(block) + blocks > 0xFFFFFFFFull)
    raise(EG_LIMIT, EDBF_LIMITEXCEEDED, path_, "the memo file is full");
  std::uint64_t off = static_cast<std::uint64_t>(block) * blockSize_;
  std::vector<std::uint8_t> buf;
  if (type_ == MemoType::Fpt) {
    buf.resize(8 + data.size());
    putBe32(buf.data(), kFptTextType);
    putBe32(buf.data() + 4, static_cast<std::uint32_t>(data.size()));
    std::memcpy(buf.data() + 8, data.data(), data.size());
    if (stored % blockSize_ != 0) {
      // The last byte of the last block marks the end of the allocation.
      buf.resize(static_cast<std::size_t>(blocks) * blockSize_, 0);
      buf.back() = kFptBlockEnd;
    }
  } else {
    buf.resize(data.size() + 2);
    std::memcpy(buf.data(), data.data(), data.size());
    buf[data.size()] = 0x1A;
    buf[data.size() + 1] = 0x1A;
  }
  // A memo rewritten in place keeps the bytes after it; only a memo at the
  // end of the file is written with its padding.
  std::size_t n = buf.size();
  if (type_ == MemoType::Fpt && !atEnd && stored % blockSize_ != 0) n = static_cast<std::size_t>(stored);
  if (!os::writeAt(file_.get(), off, buf.data(), n)) ioError(EG_WRITE, EDBF_WRITE, "cannot write a memo");
  fileSize_ = std::max<std::uint64_t>(fileSize_, off + n);
  if (atEnd) writeNextFree(block + blocks);
  if (flexFile_) {
    // The FlexFile counter of the runtime: one more for every memo written.
    std::uint8_t c[4];
    if (os::readAt(file_.get(), 532, c, 4) == 4) {
      putLe32(c, le32(c) + 1);
      if (!os::writeAt(file_.get(), 532, c, 4)) ioError(EG_WRITE, EDBF_WRITE, "cannot write the memo header");
    }
  }
  return block;
}

std::string MemoFile::readRaw(std::uint32_t block, std::size_t n) {
  if (block < firstBlock_) corrupt(path_, "a variant field's block number points into the memo header");
  std::string data(n, '\0');
  const std::uint64_t off = static_cast<std::uint64_t>(block) * blockSize_;
  const std::int64_t got = os::readAt(file_.get(), off, data.data(), n);
  if (got < 0) ioError(EG_READ, EDBF_READ, "cannot read a memo");
  if (static_cast<std::size_t>(got) != n) corrupt(path_, "a variant field's text runs past the end of the memo file");
  return data;
}

std::uint32_t MemoFile::writeRaw(std::string_view data) {
  if (readOnly_) raise(EG_READONLY, EDBF_READONLY, path_, "the memo file is open read-only");
  HeaderLock lock(file_.get(), shared_, path_);
  unsynced_ = true;
  const std::uint32_t block = readNextFree();
  const std::uint32_t blocks = std::max<std::uint32_t>(1, blocksFor(data.size()));
  if (static_cast<std::uint64_t>(block) + blocks > 0xFFFFFFFFull)
    raise(EG_LIMIT, EDBF_LIMITEXCEEDED, path_, "the memo file is full");
  const std::uint64_t off = static_cast<std::uint64_t>(block) * blockSize_;
  if (!os::writeAt(file_.get(), off, data.data(), data.size())) ioError(EG_WRITE, EDBF_WRITE, "cannot write a memo");
  fileSize_ = std::max<std::uint64_t>(fileSize_, off + data.size());
  writeNextFree(block + blocks);
  return block;
}

void MemoFile::zap() {
  if (readOnly_) raise(EG_READONLY, EDBF_READONLY, path_, "the memo file is open read-only");
  unsynced_ = true;
  writeNextFree(firstBlock_);
  const std::uint64_t end = std::min<std::uint64_t>(fileSize_, static_cast<std::uint64_t>(firstBlock_) * blockSize_);
  if (!os::truncate(file_.get(), end)) ioError(EG_WRITE, EDBF_WRITE, "cannot truncate the memo file");
  fileSize_ = end;
}

void MemoFile::commit() {
  if (unsynced_ && !os::flush(file_.get())) ioError(EG_WRITE, EDBF_WRITE, "cannot write the memo file to the disk");
  unsynced_ = false;
}

}  // namespace xb::rdd
