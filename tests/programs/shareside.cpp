// The other side of the shared-table tests: a program that appends to a
// table with memos the way the reference runtime does it, with the
// platform's own locks (fcntl here, LockFileEx on Windows) and its own
// writes of the files, none of the library's code. Its command line:
//
//   shareside append <dbf> <memo> <ntx or -> <count> <who> <go>
//       opens the files, writes the file <go>.ready, waits until the file
//       <go> exists, then appends <count> records
//       {WHO C1, N N6, NOTE M10}: N is the record's number and NOTE a memo
//       of "<who>:<N>;" repeated 1 to 40 times. Each append takes the
//       table's append lock, then the memo's lock (its first byte), then
//       the index's lock (not changing the index), each waiting, and
//       releases them in the other order; 0.2 ms pass between appends.
//   shareside hold <dbf> <held> <release>
//       takes the table's append lock, writes the file <held>, waits until
//       the file <release> exists and exits.
//   shareside gap <dbf> <ntx> <stopped> <release>
//       appends one record {WHO "B", N its number, NOTE none} as the
//       reference runtime does: the append lock, then the new record's
//       lock, the record and the header written, the append lock given
//       back; writes the file <stopped> and waits until the file <release>
//       exists (stopped between the record's write and its keys); then
//       takes the index's lock and adds the record's key, STR(N, 6), to
//       the index's root page, which must be a leaf with room, counts the
//       change in the header's version, and releases the index's lock and
//       the record's.
//   shareside writer <dbf> <ntx> <count> <go>
//       holds the table and the index open, writes the file <go>.ready,
//       waits until the file <go> exists, then appends <count> records as
//       gap does (without the stop), each with its key, 2 ms apart, and
//       writes the file <go>.done.
//   shareside lock <dbf> <recno> <held> <release>
//       takes record <recno>'s lock as the reference's record lock, waiting
//       for it, writes the file <held>, waits until the file <release>
//       exists and exits.
//
// Exits 0 when all went as asked, else 1 with the reason on stderr.
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The table's append lock and the index's lock; a record's lock is this
// plus its number.
constexpr std::uint64_t kLockBase = 1000000000ull;
constexpr std::uint64_t kMemoLock = 0;               // the memo file's lock

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "shareside: %s\n", what.c_str());
  std::exit(1);
}

bool exists(const std::string& path) { return static_cast<bool>(std::ifstream(path)); }

void waitFor(const std::string& path) {
  for (int i = 0; !exists(path); ++i) {
    if (i > 120000) fail("waited too long for " + path);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

class File {
public:
  explicit File(const std::string& path) : path_(path) {
#ifdef _WIN32
    h_ = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h_ == INVALID_HANDLE_VALUE) fail("cannot open " + path);
#else
    fd_ = ::open(path.c_str(), O_RDWR);
    if (fd_ < 0) fail("cannot open " + path);
#endif
  }
  ~File() {
#ifdef _WIN32
    CloseHandle(h_);
#else
    ::close(fd_);
#endif
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Write locks that wait, as the reference runtime takes them.
  void lock(std::uint64_t offset) {
#ifdef _WIN32
    OVERLAPPED ov = at(offset);
    if (!LockFileEx(h_, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &ov)) fail("cannot lock " + path_);
#else
    struct flock fl = range(F_WRLCK, offset);
    while (fcntl(fd_, F_SETLKW, &fl) != 0)
      if (errno != EINTR) fail("cannot lock " + path_);
#endif
  }
  void unlock(std::uint64_t offset) {
#ifdef _WIN32
    OVERLAPPED ov = at(offset);
    UnlockFileEx(h_, 0, 1, 0, &ov);
#else
    struct flock fl = range(F_UNLCK, offset);
    fcntl(fd_, F_SETLK, &fl);
#endif
  }

  void read(std::uint64_t offset, void* buf, std::size_t n) {
#ifdef _WIN32
    OVERLAPPED ov = at(offset);
    DWORD got = 0;
    if (!ReadFile(h_, buf, static_cast<DWORD>(n), &got, &ov) || got != n) fail("cannot read " + path_);
#else
    if (pread(fd_, buf, n, static_cast<off_t>(offset)) != static_cast<ssize_t>(n)) fail("cannot read " + path_);
#endif
  }
  void write(std::uint64_t offset, const void* buf, std::size_t n) {
#ifdef _WIN32
    OVERLAPPED ov = at(offset);
    DWORD put = 0;
    if (!WriteFile(h_, buf, static_cast<DWORD>(n), &put, &ov) || put != n) fail("cannot write " + path_);
#else
    if (pwrite(fd_, buf, n, static_cast<off_t>(offset)) != static_cast<ssize_t>(n)) fail("cannot write " + path_);
#endif
  }

private:
#ifdef _WIN32
  static OVERLAPPED at(std::uint64_t offset) {
    OVERLAPPED ov{};
    ov.Offset = static_cast<DWORD>(offset);
    ov.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return ov;
  }
#else
  static struct flock range(short type, std::uint64_t offset) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = 1;
    return fl;
  }
#endif

  std::string path_;
#ifdef _WIN32
  HANDLE h_;
#else
  int fd_;
#endif
};

std::uint32_t le(const std::uint8_t* p, int n) {
  std::uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
std::uint32_t be(const std::uint8_t* p, int n) {
  std::uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}
void putLe(std::uint8_t* p, std::uint32_t v, int n) {
  for (int i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void putBe(std::uint8_t* p, std::uint32_t v, int n) {
  for (int i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * (n - 1 - i)));
}

// Writes `text` as the next memo of a DBT or FPT file and answers its block.
std::uint32_t writeMemo(File& memo, bool fpt, const std::string& text) {
  std::uint8_t h[8];
  memo.read(0, h, 8);
  const std::uint32_t next = fpt ? be(h, 4) : le(h, 4);
  const std::uint32_t blockSize = fpt ? be(h + 6, 2) : 512;
  std::vector<std::uint8_t> bytes;
  if (fpt) {
    bytes.resize(8);
    putBe(bytes.data(), 1, 4);
    putBe(bytes.data() + 4, static_cast<std::uint32_t>(text.size()), 4);
    bytes.insert(bytes.end(), text.begin(), text.end());
  } else {
    bytes.assign(text.begin(), text.end());
    bytes.push_back(0x1A);
    bytes.push_back(0x1A);
  }
  const std::uint32_t blocks = static_cast<std::uint32_t>((bytes.size() + blockSize - 1) / blockSize);
  bytes.resize(static_cast<std::size_t>(blocks) * blockSize, 0);
  memo.write(static_cast<std::uint64_t>(next) * blockSize, bytes.data(), bytes.size());
  std::uint8_t n[4];
  fpt ? putBe(n, next + blocks, 4) : putLe(n, next + blocks, 4);
  memo.write(0, n, 4);
  return next;
}

// Writes record `recno` (its 18 bytes, then the end-of-file mark) after
// the table's `records` and counts it in the header, as the reference's
// append does under its append lock.
void writeRecord(File& dbf, std::uint32_t header, std::uint32_t records, std::uint32_t length, std::uint32_t recno,
                 const char* rec) {
  std::uint8_t bytes[19];
  std::memcpy(bytes, rec, 18);
  bytes[18] = 0x1A;
  dbf.write(header + static_cast<std::uint64_t>(records) * length, bytes, 19);
  std::uint8_t n[4];
  putLe(n, recno, 4);
  dbf.write(4, n, 4);
}

int append(const std::string& dbfPath, const std::string& memoPath, const std::string& ntxPath, int count,
           const std::string& who, const std::string& go) {
  File dbf(dbfPath), memo(memoPath);
  const bool fpt = memoPath.size() > 3 && (memoPath.substr(memoPath.size() - 3) == "fpt" ||
                                          memoPath.substr(memoPath.size() - 3) == "FPT");
  std::unique_ptr<File> index;
  if (ntxPath != "-") index = std::make_unique<File>(ntxPath);
  std::ofstream(go + ".ready") << "ready\n";
  waitFor(go);
  for (int i = 0; i < count; ++i) {
    dbf.lock(kLockBase);
    memo.lock(kMemoLock);
    if (index) index->lock(kLockBase);
    std::uint8_t h[12];
    dbf.read(0, h, 12);
    const std::uint32_t records = le(h + 4, 4), header = le(h + 8, 2), length = le(h + 10, 2);
    const std::uint32_t recno = records + 1;
    const std::string unit = who + ":" + std::to_string(recno) + ";";
    std::string text;
    for (int n = 1 + i % 40; n > 0; --n) text += unit;
    const std::uint32_t block = writeMemo(memo, fpt, text);
    if (length != 1 + 1 + 6 + 10) fail("the table is not {WHO C1, N N6, NOTE M10}");
    char rec[19];
    std::snprintf(rec, sizeof rec, " %s%6u%10u", who.c_str(), static_cast<unsigned>(recno), static_cast<unsigned>(block));
    writeRecord(dbf, header, records, length, recno, rec);
    if (index) index->unlock(kLockBase);
    memo.unlock(kMemoLock);
    dbf.unlock(kLockBase);
    // What a program does between two appends.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return 0;
}

// Appends one record {WHO "B", N its number, NOTE none} as the reference
// runtime does: the append lock, then the new record's lock, the record and
// the header written, the append lock given back. Answers the record's
// number; its lock stays.
std::uint32_t appendRecord(File& dbf) {
  dbf.lock(kLockBase);
  std::uint8_t h[12];
  dbf.read(0, h, 12);
  const std::uint32_t records = le(h + 4, 4), header = le(h + 8, 2), length = le(h + 10, 2);
  if (length != 1 + 1 + 6 + 10) fail("the table is not {WHO C1, N N6, NOTE M10}");
  const std::uint32_t recno = records + 1;
  dbf.lock(kLockBase + recno);
  char rec[19];
  std::snprintf(rec, sizeof rec, " B%6u%10s", static_cast<unsigned>(recno), "");
  writeRecord(dbf, header, records, length, recno, rec);
  dbf.unlock(kLockBase);
  return recno;
}

// Under the index's lock, adds record `recno`'s key, STR(N, 6), to the
// index's root page, which must be a leaf with room (the header read
// afresh, as another program may have written the index again), and counts
// the change in the header's version.
void addKey(File& index, std::uint32_t recno) {
  index.lock(kLockBase);
  std::uint8_t ih[24];
  index.read(0, ih, 24);
  const std::uint32_t root = le(ih + 4, 4), itemSize = le(ih + 12, 2), keySize = le(ih + 14, 2), maxItems = le(ih + 18, 2);
  if (keySize != 6) fail("the index key is not STR(N, 6)");
  std::vector<std::uint8_t> page(1024);
  index.read(root, page.data(), page.size());
  const std::uint32_t count = le(page.data(), 2);
  if (count >= maxItems) fail("the root page is full");
  auto slot = [&](std::uint32_t i) { return le(page.data() + 2 + 2 * i, 2); };
  if (le(page.data() + slot(count), 4) != 0) fail("the root page is not a leaf");
  // The new key is the greatest: it goes last, before the item that holds
  // only the rightmost child, in the free slot after it.
  const std::uint32_t free = slot(count + 1), right = slot(count);
  putLe(page.data() + 2 + 2 * count, free, 2);
  putLe(page.data() + 2 + 2 * (count + 1), right, 2);
  std::uint8_t* item = page.data() + free;
  std::memset(item, 0, itemSize);
  putLe(item + 4, recno, 4);
  char key[7];
  std::snprintf(key, sizeof key, "%6u", static_cast<unsigned>(recno));
  std::memcpy(item + 8, key, 6);
  putLe(page.data(), count + 1, 2);
  index.write(root, page.data(), page.size());
  putLe(ih + 2, le(ih + 2, 2) + 1, 2);
  index.write(2, ih + 2, 2);
  index.unlock(kLockBase);
}

int gap(const std::string& dbfPath, const std::string& ntxPath, const std::string& stopped, const std::string& release) {
  File dbf(dbfPath), index(ntxPath);
  const std::uint32_t recno = appendRecord(dbf);
  std::ofstream(stopped) << "stopped\n";
  waitFor(release);
  addKey(index, recno);
  dbf.unlock(kLockBase + recno);
  return 0;
}

int writer(const std::string& dbfPath, const std::string& ntxPath, int count, const std::string& go) {
  File dbf(dbfPath), index(ntxPath);
  std::ofstream(go + ".ready") << "ready\n";
  waitFor(go);
  for (int i = 0; i < count; ++i) {
    const std::uint32_t recno = appendRecord(dbf);
    addKey(index, recno);
    dbf.unlock(kLockBase + recno);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::ofstream(go + ".done") << "done\n";
  return 0;
}

int hold(const std::string& dbfPath, const std::string& held, const std::string& release) {
  File dbf(dbfPath);
  dbf.lock(kLockBase);
  std::ofstream(held) << "held\n";
  waitFor(release);
  dbf.unlock(kLockBase);
  return 0;
}

int lockRecord(const std::string& dbfPath, int recno, const std::string& held, const std::string& release) {
  File dbf(dbfPath);
  dbf.lock(kLockBase + static_cast<std::uint64_t>(recno));
  std::ofstream(held) << "held\n";
  waitFor(release);
  dbf.unlock(kLockBase + static_cast<std::uint64_t>(recno));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "append" && argc == 8) return append(argv[2], argv[3], argv[4], std::atoi(argv[5]), argv[6], argv[7]);
  if (mode == "hold" && argc == 5) return hold(argv[2], argv[3], argv[4]);
  if (mode == "gap" && argc == 6) return gap(argv[2], argv[3], argv[4], argv[5]);
  if (mode == "lock" && argc == 6) return lockRecord(argv[2], std::atoi(argv[3]), argv[4], argv[5]);
  if (mode == "writer" && argc == 6) return writer(argv[2], argv[3], std::atoi(argv[4]), argv[5]);
  fail("usage: shareside append <dbf> <memo> <ntx or -> <count> <who> <go> | hold <dbf> <held> <release> | "
       "gap <dbf> <ntx> <stopped> <release> | lock <dbf> <recno> <held> <release> | writer <dbf> <ntx> <count> <go>");
}
