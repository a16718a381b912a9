// The operating-system module on POSIX systems.
//
// Locks are open-file-description locks where the system has them, so that
// they belong to a handle as on Windows (two handles of one process exclude
// each other, and closing one handle does not drop the other's locks).
// Share modes, which POSIX lacks, are kept with shared locks on four bytes at
// the far end of the offset range: one per access kind held and one per
// access kind denied. An open takes its own bytes first and then looks for
// conflicting bytes of other handles, so of two racing opens neither wins
// wrongly.
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/mman.h>
#ifdef __linux__
#include <sys/vfs.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/os.h"

namespace xb::os {

namespace {

thread_local int t_lastError = 0;

#ifdef F_OFD_SETLK
constexpr int kSetLock = F_OFD_SETLK;
constexpr int kSetLockWait = F_OFD_SETLKW;
constexpr int kGetLock = F_OFD_GETLK;
#else
constexpr int kSetLock = F_SETLK;
constexpr int kSetLockWait = F_SETLKW;
constexpr int kGetLock = F_GETLK;
#endif

// The share bytes: access read, access write, deny read, deny write.
constexpr off_t kShareBase = LLONG_MAX - 16;
enum ShareByte { kHasRead = 0, kHasWrite = 1, kDenyRead = 2, kDenyWrite = 3 };

int mapErrno(int e) {
  switch (e) {
    case 0: return 0;
    case ENOENT: return ERR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG: return ERR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE: return ERR_TOO_MANY_FILES;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ERR_ACCESS_DENIED;
    case EBADF: return ERR_INVALID_HANDLE;
    case EEXIST: return ERR_FILE_EXISTS;
    case EAGAIN: return ERR_LOCK;
    case ENOSPC:
    case EFBIG: return ERR_DISK_FULL;
    case EINVAL: return ERR_INVALID_PARAMETER;
    default: return 31;  // general failure
  }
}

bool fail() {
  t_lastError = mapErrno(errno);
  return false;
}
bool ok() {
  t_lastError = 0;
  return true;
}

struct flock rangeLock(short type, std::uint64_t offset, std::uint64_t length) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  fl.l_pid = 0;
  return fl;
}

bool holdShareByte(int fd, ShareByte b) {
  struct flock fl = rangeLock(F_RDLCK, kShareBase + b, 1);
  return fcntl(fd, kSetLock, &fl) == 0;
}

// True when another handle holds the byte.
bool otherHolds(int fd, ShareByte b) {
  struct flock fl = rangeLock(F_WRLCK, kShareBase + b, 1);
  if (fcntl(fd, kGetLock, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

// Takes the share bytes of an open with the given access and share mode;
// false (with ERR_SHARING) when another handle's mode conflicts.
bool applyShareMode(int fd, bool rd, bool wr, int share) {
  bool denyRd = share == FO_EXCLUSIVE || share == FO_DENYREAD;
  bool denyWr = share == FO_EXCLUSIVE || share == FO_DENYWRITE;
  if ((rd && !holdShareByte(fd, kHasRead)) || (wr && !holdShareByte(fd, kHasWrite)) ||
      (denyRd && !holdShareByte(fd, kDenyRead)) || (denyWr && !holdShareByte(fd, kDenyWrite)))
    return fail();
  bool conflict = (rd && otherHolds(fd, kDenyRead)) || (wr && otherHolds(fd, kDenyWrite)) ||
                  (denyRd && otherHolds(fd, kHasRead)) || (denyWr && otherHolds(fd, kHasWrite));
  if (conflict) {
    t_lastError = ERR_SHARING;
    return false;
  }
  return true;
}

Handle openWith(const std::string& path, int mode, bool create, int attr) {
  int access = mode & 3;
  int share = mode & 0x70;
  if (access > FO_READWRITE || (share != FO_COMPAT && share != FO_EXCLUSIVE && share != FO_DENYWRITE &&
                                share != FO_DENYREAD && share != FO_DENYNONE)) {
    t_lastError = ERR_INVALID_PARAMETER;
    return kBadHandle;
  }
  if (create) access = FO_READWRITE;
  int flags = O_CLOEXEC | (access == FO_READ ? O_RDONLY : access == FO_WRITE ? O_WRONLY : O_RDWR);
  if (create) flags |= O_CREAT;
  int fd;
  do {
    fd = ::open(path.c_str(), flags, (attr & FC_READONLY) ? 0444 : 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    fail();
    return kBadHandle;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    t_lastError = ERR_ACCESS_DENIED;
    return kBadHandle;
  }
  // Compatibility mode shares like deny-none, as the runtime does.
  if (!applyShareMode(fd, access != FO_WRITE, access != FO_READ, share == FO_COMPAT ? FO_DENYNONE : share)) {
    int e = t_lastError;
    ::close(fd);
    t_lastError = e;
    return kBadHandle;
  }
  if (create && ftruncate(fd, 0) != 0) {
    fail();
    int e = t_lastError;
    ::close(fd);
    t_lastError = e;
    return kBadHandle;
  }
  t_lastError = 0;
  return fd;
}

}  // namespace

int lastError() noexcept { return t_lastError; }
void setLastError(int code) noexcept { t_lastError = code; }

Handle open(const std::string& path, int mode) noexcept { return openWith(path, mode, false, FC_NORMAL); }

Handle create(const std::string& path, int mode, int attr) noexcept { return openWith(path, mode, true, attr); }

// The file has no name from the start: nothing is left behind.
Handle createScratch() noexcept {
  const char* dir = std::getenv("TMPDIR");
  std::string name = std::string(dir && *dir ? dir : "/tmp") + "/xbscratchXXXXXX";
  int fd;
  do {
    fd = mkostemp(name.data(), O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    fail();
    return kBadHandle;
  }
  ::unlink(name.c_str());
  ok();
  return fd;
}

bool close(Handle h) noexcept {
  if (h == kBadHandle) {
    t_lastError = ERR_INVALID_HANDLE;
    return false;
  }
  return ::close(static_cast<int>(h)) == 0 ? ok() : fail();
}

std::int64_t read(Handle h, void* buf, std::size_t n) noexcept {
  std::size_t done = 0;
  while (done < n) {
    ssize_t r = ::read(static_cast<int>(h), static_cast<char*>(buf) + done, n - done);
    if (r < 0) {
      if (errno == EINTR) continue;
      fail();
      return -1;
    }
    if (r == 0) break;
    done += static_cast<std::size_t>(r);
  }
  ok();
  return static_cast<std::int64_t>(done);
}

std::int64_t write(Handle h, const void* buf, std::size_t n) noexcept {
  std::size_t done = 0;
  while (done < n) {
    ssize_t r = ::write(static_cast<int>(h), static_cast<const char*>(buf) + done, n - done);
    if (r < 0) {
      if (errno == EINTR) continue;
      fail();
      return done ? static_cast<std::int64_t>(done) : -1;
    }
    done += static_cast<std::size_t>(r);
  }
  ok();
  return static_cast<std::int64_t>(done);
}

std::int64_t seek(Handle h, std::int64_t offset, int origin) noexcept {
  int whence = origin == FS_RELATIVE ? SEEK_CUR : origin == FS_END ? SEEK_END : SEEK_SET;
  off_t r = ::lseek(static_cast<int>(h), static_cast<off_t>(offset), whence);
  if (r < 0) {
    fail();
    return -1;
  }
  ok();
  return r;
}

std::int64_t readAt(Handle h, std::uint64_t offset, void* buf, std::size_t n) noexcept {
  std::size_t done = 0;
  while (done < n) {
    ssize_t r = ::pread(static_cast<int>(h), static_cast<char*>(buf) + done, n - done,
                        static_cast<off_t>(offset + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      fail();
      return -1;
    }
    if (r == 0) break;
    done += static_cast<std::size_t>(r);
  }
  ok();
  return static_cast<std::int64_t>(done);
}

bool writeAt(Handle h, std::uint64_t offset, const void* buf, std::size_t n) noexcept {
  std::size_t done = 0;
  while (done < n) {
    ssize_t r = ::pwrite(static_cast<int>(h), static_cast<const char*>(buf) + done, n - done,
                         static_cast<off_t>(offset + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      return fail();
    }
    done += static_cast<std::size_t>(r);
  }
  return ok();
}

std::int64_t size(Handle h) noexcept {
#ifdef STATX_SIZE
  // The size alone: a query of the file's times (as fstat makes) obliges
  // the next write to it to stamp a fine-grained time, which costs that
  // write about a microsecond more.
  struct statx sx {};
  if (statx(static_cast<int>(h), "", AT_EMPTY_PATH, STATX_SIZE, &sx) == 0 && (sx.stx_mask & STATX_SIZE)) {
    ok();
    return static_cast<std::int64_t>(sx.stx_size);
  }
#endif
  struct stat st {};
  if (fstat(static_cast<int>(h), &st) != 0) {
    fail();
    return -1;
  }
  ok();
  return st.st_size;
}

bool truncate(Handle h, std::uint64_t length) noexcept {
  return ftruncate(static_cast<int>(h), static_cast<off_t>(length)) == 0 ? ok() : fail();
}

bool flush(Handle h) noexcept { return fsync(static_cast<int>(h)) == 0 ? ok() : fail(); }

bool flushFolderOf(const std::string& path) noexcept {
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  int fd;
  do {
    fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return fail();
  const bool synced = fsync(fd) == 0;
  const int e = errno;
  ::close(fd);
  if (synced) return ok();
  errno = e;
  return fail();
}

bool fileId(Handle h, FileId& id) noexcept {
  struct stat st {};
  if (fstat(static_cast<int>(h), &st) != 0) return fail();
  id.volume = static_cast<std::uint64_t>(st.st_dev);
  id.index = static_cast<std::uint64_t>(st.st_ino);
  return ok();
}

bool lock(Handle h, std::uint64_t offset, std::uint64_t length, bool exclusive, bool wait) noexcept {
  if (length == 0 || offset + length > static_cast<std::uint64_t>(kShareBase)) {
    t_lastError = ERR_INVALID_PARAMETER;
    return false;
  }
  struct flock fl = rangeLock(exclusive ? F_WRLCK : F_RDLCK, offset, length);
  while (fcntl(static_cast<int>(h), wait ? kSetLockWait : kSetLock, &fl) != 0) {
    if (errno == EINTR) continue;
    if (errno == EACCES || errno == EAGAIN) {
      t_lastError = ERR_LOCK;
      return false;
    }
    return fail();
  }
  return ok();
}

bool lockWithin(Handle h, std::uint64_t offset, std::uint64_t length, std::uint32_t milliseconds) noexcept {
  // The whole wait, measured by the clock that does not round it down.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  // Short pauses: a holder that takes the lock again soon after giving it
  // up leaves short gaps.
  for (long pause = 100000;; pause = pause < 1000000 ? pause * 2 : pause) {
    if (lock(h, offset, length, true, false)) return true;
    if (t_lastError != ERR_LOCK || std::chrono::steady_clock::now() >= until) return false;
    struct timespec d {0, pause};
    while (nanosleep(&d, &d) != 0 && errno == EINTR) {
    }
  }
}

bool unlock(Handle h, std::uint64_t offset, std::uint64_t length) noexcept {
  if (length == 0 || offset + length > static_cast<std::uint64_t>(kShareBase)) {
    t_lastError = ERR_INVALID_PARAMETER;
    return false;
  }
  struct flock fl = rangeLock(F_UNLCK, offset, length);
  return fcntl(static_cast<int>(h), kSetLock, &fl) == 0 ? ok() : fail();
}

bool exists(const std::string& path) noexcept {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool remove(const std::string& path) noexcept { return ::unlink(path.c_str()) == 0 ? ok() : fail(); }

bool rename(const std::string& from, const std::string& to, bool replace) noexcept {
  if (!replace && exists(to)) {
    t_lastError = ERR_ALREADY_EXISTS;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0 ? ok() : fail();
}

LocalTime now() noexcept {
  struct timespec ts {};
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm tmv {};
  time_t secs = ts.tv_sec;
  localtime_r(&secs, &tmv);
  return LocalTime{tmv.tm_year + 1900, tmv.tm_mon + 1, tmv.tm_mday, tmv.tm_hour, tmv.tm_min,
                   tmv.tm_sec, static_cast<int>(ts.tv_nsec / 1000000)};
}

std::uint64_t physicalMemory() noexcept {
  const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  return pages > 0 && pageSize > 0 ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) : 0;
}

void preferLargePages([[maybe_unused]] void* block, [[maybe_unused]] std::size_t bytes) noexcept {
#ifdef MADV_HUGEPAGE
  madvise(block, bytes, MADV_HUGEPAGE);
#endif
}

void* mapCopy(Handle h, std::size_t bytes) noexcept {
  const int fd = static_cast<int>(h);
#ifdef __linux__
  // File systems of other machines (NFS, SMB, CIFS, FUSE such as sshfs).
  struct statfs fs {};
  if (fstatfs(fd, &fs) != 0) return nullptr;
  for (unsigned long remote : {0x6969ul, 0x517Bul, 0xFF534D42ul, 0xFE534D42ul, 0x65735546ul})
    if (static_cast<unsigned long>(fs.f_type) == remote) return nullptr;
#endif
  void* view = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
  return view == MAP_FAILED ? nullptr : view;
}

void unmapCopy(void* view, std::size_t bytes) noexcept {
  if (view) munmap(view, bytes);
}

void tone(int, std::uint32_t milliseconds) noexcept {
  struct timespec ts {};
  ts.tv_sec = static_cast<time_t>(milliseconds / 1000);
  ts.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
  while (nanosleep(&ts, &ts) == -1 && errno == EINTR) {
  }
}

}  // namespace xb::os
