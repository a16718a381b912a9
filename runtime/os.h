// The operating-system module: files, byte-range locks, the clock and the
// speaker. The
// only part of the runtime that talks to the operating system; it has a
// Windows form (os_win.cpp) and a POSIX form (os_posix.cpp).
//
// Errors follow the xBase file functions: every call sets the code of its
// outcome (0 on success), read with lastError(), in the numbering of the
// Windows system errors (2 file not found, 5 access denied, 32 sharing
// violation, 33 lock violation...), which the POSIX form maps its errors to.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace xb::os {

// A native file handle: a HANDLE on Windows, a descriptor elsewhere.
using Handle = std::intptr_t;
inline constexpr Handle kBadHandle = -1;

// Open modes: one access mode plus one share mode, as FOPEN takes them.
enum OpenMode : int {
  FO_READ = 0, FO_WRITE = 1, FO_READWRITE = 2,
  FO_COMPAT = 0, FO_EXCLUSIVE = 16, FO_DENYWRITE = 32, FO_DENYREAD = 48, FO_DENYNONE = 64, FO_SHARED = 64,
};
// File attributes for create, as FCREATE takes them.
enum CreateAttr : int { FC_NORMAL = 0, FC_READONLY = 1, FC_HIDDEN = 2, FC_SYSTEM = 4 };
// Origins for seek.
enum SeekOrigin : int { FS_SET = 0, FS_RELATIVE = 1, FS_END = 2 };

// Error codes used by the runtime itself.
enum ErrorCode : int {
  ERR_FILE_NOT_FOUND = 2, ERR_PATH_NOT_FOUND = 3, ERR_TOO_MANY_FILES = 4, ERR_ACCESS_DENIED = 5,
  ERR_INVALID_HANDLE = 6, ERR_SHARING = 32, ERR_LOCK = 33, ERR_HANDLE_EOF = 38, ERR_FILE_EXISTS = 80,
  ERR_INVALID_PARAMETER = 87, ERR_DISK_FULL = 112, ERR_ALREADY_EXISTS = 183,
};

// The code of the last call's outcome (FERROR); 0 after a success.
int lastError() noexcept;
void setLastError(int code) noexcept;

// Opens an existing file; kBadHandle on failure.
Handle open(const std::string& path, int mode) noexcept;
// Creates a file, or truncates an existing one, opened for reading and
// writing with the share part of `mode`.
Handle create(const std::string& path, int mode = FO_READWRITE | FO_EXCLUSIVE, int attr = FC_NORMAL) noexcept;
bool close(Handle h) noexcept;
// A new file for scratch data in the system's folder of temporary files,
// opened for reading and writing by this handle alone. It goes when the
// handle is closed, and also when the process is killed. kBadHandle when
// none can be made there.
Handle createScratch() noexcept;

// Sequential access at the handle's position.
std::int64_t read(Handle h, void* buf, std::size_t n) noexcept;  // bytes read, -1 on failure
std::int64_t write(Handle h, const void* buf, std::size_t n) noexcept;  // bytes written, -1 on failure
std::int64_t seek(Handle h, std::int64_t offset, int origin) noexcept;  // new position, -1 on failure

// Positional access; a handle used with these is not used sequentially.
std::int64_t readAt(Handle h, std::uint64_t offset, void* buf, std::size_t n) noexcept;
// Writes all n bytes or fails.
bool writeAt(Handle h, std::uint64_t offset, const void* buf, std::size_t n) noexcept;

std::int64_t size(Handle h) noexcept;  // -1 on failure
bool truncate(Handle h, std::uint64_t length) noexcept;
bool flush(Handle h) noexcept;  // to the disk
// Puts the folder holding `path` on the disk (its entries: a rename into
// it), where the system keeps folders apart from their files; true where
// there is nothing to do.
bool flushFolderOf(const std::string& path) noexcept;

// What a handle's file is, whatever name opened it: two handles of one
// file have equal ids. False when the system cannot tell.
struct FileId {
  std::uint64_t volume = 0, index = 0;
  bool operator==(const FileId&) const = default;
};
bool fileId(Handle h, FileId& id) noexcept;

// Byte-range locks; they exclude other handles and other processes. A
// shared lock excludes only exclusive ones. Without `wait` a conflict fails
// at once with ERR_LOCK.
bool lock(Handle h, std::uint64_t offset, std::uint64_t length, bool exclusive = true, bool wait = false) noexcept;
// An exclusive lock that waits for a conflicting one to go, at most
// `milliseconds`; then fails with ERR_LOCK.
bool lockWithin(Handle h, std::uint64_t offset, std::uint64_t length, std::uint32_t milliseconds) noexcept;
bool unlock(Handle h, std::uint64_t offset, std::uint64_t length) noexcept;

bool exists(const std::string& path) noexcept;  // a file (not a folder)
bool remove(const std::string& path) noexcept;
// Renames a file; with `replace` an existing target is replaced.
bool rename(const std::string& from, const std::string& to, bool replace = false) noexcept;

struct LocalTime {
  int year, month, day;          // 1-based month and day
  int hour, minute, second, millisecond;
};
LocalTime now() noexcept;

// The machine's physical memory in bytes; 0 when the system does not say.
std::uint64_t physicalMemory() noexcept;
// Asks the system to back a block of memory (aligned to its size, a
// multiple of 2 MB) with large pages where it gives them to any process;
// Windows gives them only to processes with the right to lock memory, so
// there it asks nothing.
void preferLargePages(void* block, std::size_t bytes) noexcept;
// A copy-on-write view of the first `bytes` of a file: it reads as the
// file's bytes, each memory page taken from the system's cache of the file
// when first touched (no copy, no fresh memory); what the process writes
// into it stays its own. The file must not get shorter than the view while
// the view lasts. Null where the system gives none, and for a file on
// another machine or (on Windows) on anything but a fixed disk, whose read
// errors a view could not answer as errors.
void* mapCopy(Handle h, std::size_t bytes) noexcept;
void unmapCopy(void* view, std::size_t bytes) noexcept;

// Sounds a tone of `frequency` Hz for `milliseconds` and returns when it
// has ended; a frequency the system cannot sound is a pause as long. The
// POSIX form is always the pause (it has no speaker to drive).
void tone(int frequency, std::uint32_t milliseconds) noexcept;

// An owned handle, closed on destruction.
class File {
public:
  File() noexcept = default;
  explicit File(Handle h) noexcept : h_(h) {}
  File(File&& o) noexcept : h_(o.release()) {}
  File& operator=(File&& o) noexcept {
    if (this != &o) reset(o.release());
    return *this;
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() { reset(); }

  bool valid() const noexcept { return h_ != kBadHandle; }
  Handle get() const noexcept { return h_; }
  Handle release() noexcept {
    Handle h = h_;
    h_ = kBadHandle;
    return h;
  }
  void reset(Handle h = kBadHandle) noexcept {
    if (h_ != kBadHandle) os::close(h_);
    h_ = h;
  }

private:
  Handle h_ = kBadHandle;
};

}  // namespace xb::os
