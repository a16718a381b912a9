// The operating-system module on Windows.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cwchar>

#include <chrono>

#include "runtime/os.h"

namespace xb::os {

namespace {

thread_local int t_lastError = 0;

HANDLE native(Handle h) { return reinterpret_cast<HANDLE>(h); }

bool fail() {
  t_lastError = static_cast<int>(GetLastError());
  if (t_lastError == 0) t_lastError = 31;
  return false;
}
bool ok() {
  t_lastError = 0;
  return true;
}

Handle openWith(const std::string& path, int mode, bool create, int attr) {
  int access = mode & 3;
  int share = mode & 0x70;
  if (access > FO_READWRITE) {
    t_lastError = ERR_INVALID_PARAMETER;
    return kBadHandle;
  }
  if (create) access = FO_READWRITE;
  DWORD desired = access == FO_READ ? GENERIC_READ : access == FO_WRITE ? GENERIC_WRITE : GENERIC_READ | GENERIC_WRITE;
  DWORD shareFlags;
  switch (share) {
    case FO_EXCLUSIVE: shareFlags = 0; break;
    case FO_DENYWRITE: shareFlags = FILE_SHARE_READ; break;
    case FO_DENYREAD: shareFlags = FILE_SHARE_WRITE; break;
    case FO_COMPAT:
    case FO_DENYNONE: shareFlags = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    default: t_lastError = ERR_INVALID_PARAMETER; return kBadHandle;
  }
  DWORD attributes = FILE_ATTRIBUTE_NORMAL;
  if (create && attr != FC_NORMAL) {
    attributes = 0;
    if (attr & FC_READONLY) attributes |= FILE_ATTRIBUTE_READONLY;
    if (attr & FC_HIDDEN) attributes |= FILE_ATTRIBUTE_HIDDEN;
    if (attr & FC_SYSTEM) attributes |= FILE_ATTRIBUTE_SYSTEM;
  }
  HANDLE h = CreateFileA(path.c_str(), desired, shareFlags, nullptr, create ? CREATE_ALWAYS : OPEN_EXISTING,
                         attributes, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    fail();
    return kBadHandle;
  }
  t_lastError = 0;
  return reinterpret_cast<Handle>(h);
}

OVERLAPPED at(std::uint64_t offset) {
  OVERLAPPED ov{};
  ov.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  ov.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return ov;
}

}  // namespace

int lastError() noexcept { return t_lastError; }
void setLastError(int code) noexcept { t_lastError = code; }

Handle open(const std::string& path, int mode) noexcept { return openWith(path, mode, false, FC_NORMAL); }

Handle create(const std::string& path, int mode, int attr) noexcept { return openWith(path, mode, true, attr); }

Handle createScratch() noexcept {
  char folder[MAX_PATH + 1] = {};
  char name[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathA(sizeof folder, folder);
  if (n == 0 || n > MAX_PATH || !GetTempFileNameA(folder, "xbs", 0, name)) {
    fail();
    return kBadHandle;
  }
  HANDLE h = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    fail();
    const int error = t_lastError;
    DeleteFileA(name);
    t_lastError = error;
    return kBadHandle;
  }
  t_lastError = 0;
  return reinterpret_cast<Handle>(h);
}

bool close(Handle h) noexcept {
  if (h == kBadHandle) {
    t_lastError = ERR_INVALID_HANDLE;
    return false;
  }
  return CloseHandle(native(h)) ? ok() : fail();
}

std::int64_t read(Handle h, void* buf, std::size_t n) noexcept {
  std::size_t done = 0;
  while (done < n) {
    DWORD chunk = static_cast<DWORD>(n - done > 0x40000000u ? 0x40000000u : n - done);
    DWORD got = 0;
    if (!ReadFile(native(h), static_cast<char*>(buf) + done, chunk, &got, nullptr)) {
      fail();
      return -1;
    }
    if (got == 0) break;
    done += got;
  }
  ok();
  return static_cast<std::int64_t>(done);
}

std::int64_t write(Handle h, const void* buf, std::size_t n) noexcept {
  std::size_t done = 0;
  while (done < n) {
    DWORD chunk = static_cast<DWORD>(n - done > 0x40000000u ? 0x40000000u : n - done);
    DWORD put = 0;
    if (!WriteFile(native(h), static_cast<const char*>(buf) + done, chunk, &put, nullptr)) {
      fail();
      return done ? static_cast<std::int64_t>(done) : -1;
    }
    done += put;
  }
  ok();
  return static_cast<std::int64_t>(done);
}

std::int64_t seek(Handle h, std::int64_t offset, int origin) noexcept {
  LARGE_INTEGER dist;
  dist.QuadPart = offset;
  LARGE_INTEGER pos;
  DWORD method = origin == FS_RELATIVE ? FILE_CURRENT : origin == FS_END ? FILE_END : FILE_BEGIN;
  if (!SetFilePointerEx(native(h), dist, &pos, method)) {
    fail();
    return -1;
  }
  ok();
  return pos.QuadPart;
}

std::int64_t readAt(Handle h, std::uint64_t offset, void* buf, std::size_t n) noexcept {
  std::size_t done = 0;
  while (done < n) {
    DWORD chunk = static_cast<DWORD>(n - done > 0x40000000u ? 0x40000000u : n - done);
    DWORD got = 0;
    OVERLAPPED ov = at(offset + done);
    if (!ReadFile(native(h), static_cast<char*>(buf) + done, chunk, &got, &ov)) {
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      fail();
      return -1;
    }
    if (got == 0) break;
    done += got;
  }
  ok();
  return static_cast<std::int64_t>(done);
}

bool writeAt(Handle h, std::uint64_t offset, const void* buf, std::size_t n) noexcept {
  std::size_t done = 0;
  while (done < n) {
    DWORD chunk = static_cast<DWORD>(n - done > 0x40000000u ? 0x40000000u : n - done);
    DWORD put = 0;
    OVERLAPPED ov = at(offset + done);
    if (!WriteFile(native(h), static_cast<const char*>(buf) + done, chunk, &put, &ov)) return fail();
    if (put == 0) {
      t_lastError = ERR_DISK_FULL;
      return false;
    }
    done += put;
  }
  return ok();
}

std::int64_t size(Handle h) noexcept {
  LARGE_INTEGER sz;
  if (!GetFileSizeEx(native(h), &sz)) {
    fail();
    return -1;
  }
  ok();
  return sz.QuadPart;
}

bool truncate(Handle h, std::uint64_t length) noexcept {
  FILE_END_OF_FILE_INFO info;
  info.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
  return SetFileInformationByHandle(native(h), FileEndOfFileInfo, &info, sizeof info) ? ok() : fail();
}

bool flush(Handle h) noexcept { return FlushFileBuffers(native(h)) ? ok() : fail(); }

// A folder's entries go to the disk with the files' own metadata here.
bool flushFolderOf(const std::string&) noexcept { return ok(); }

bool fileId(Handle h, FileId& id) noexcept {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(native(h), &info)) return fail();
  id.volume = info.dwVolumeSerialNumber;
  id.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return ok();
}

bool lock(Handle h, std::uint64_t offset, std::uint64_t length, bool exclusive, bool wait) noexcept {
  if (length == 0) {
    t_lastError = ERR_INVALID_PARAMETER;
    return false;
  }
  OVERLAPPED ov = at(offset);
  DWORD flags = (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0) | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
  if (LockFileEx(native(h), flags, 0, static_cast<DWORD>(length & 0xFFFFFFFFu), static_cast<DWORD>(length >> 32),
                 &ov))
    return ok();
  fail();
  if (t_lastError == ERROR_LOCK_VIOLATION || t_lastError == ERROR_IO_PENDING) t_lastError = ERR_LOCK;
  return false;
}

bool lockWithin(Handle h, std::uint64_t offset, std::uint64_t length, std::uint32_t milliseconds) noexcept {
  // The whole wait, measured by the clock that does not round it down.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  // The shortest pause: a holder that takes the lock again soon after
  // giving it up leaves short gaps.
  for (;;) {
    if (lock(h, offset, length, true, false)) return true;
    if (t_lastError != ERR_LOCK || std::chrono::steady_clock::now() >= until) return false;
    Sleep(1);
  }
}

bool unlock(Handle h, std::uint64_t offset, std::uint64_t length) noexcept {
  if (length == 0) {
    t_lastError = ERR_INVALID_PARAMETER;
    return false;
  }
  OVERLAPPED ov = at(offset);
  return UnlockFileEx(native(h), 0, static_cast<DWORD>(length & 0xFFFFFFFFu), static_cast<DWORD>(length >> 32), &ov)
             ? ok()
             : fail();
}

bool exists(const std::string& path) noexcept {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool remove(const std::string& path) noexcept { return DeleteFileA(path.c_str()) ? ok() : fail(); }

// A file that another program holds open refuses to be replaced for as
// long as it is open (most programs open a file without delete sharing),
// and readers such as indexers, virus scanners or a second program's
// MEMOREAD hold it only for a moment: the replace is tried again for up to
// a second before it fails.
bool rename(const std::string& from, const std::string& to, bool replace) noexcept {
  const DWORD flags = replace ? MOVEFILE_REPLACE_EXISTING : 0;
  for (int tries = 0;; ++tries) {
    if (MoveFileExA(from.c_str(), to.c_str(), flags)) return ok();
    const DWORD error = GetLastError();
    if (!replace || tries == 40 || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)) return fail();
    Sleep(25);
  }
}

LocalTime now() noexcept {
  SYSTEMTIME st;
  GetLocalTime(&st);
  return LocalTime{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds};
}

std::uint64_t physicalMemory() noexcept {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
}

void preferLargePages(void*, std::size_t) noexcept {}

void* mapCopy(Handle h, std::size_t bytes) noexcept {
  // A file of another machine answers for its protocol; a local one does not.
  FILE_REMOTE_PROTOCOL_INFO remote{};
  if (GetFileInformationByHandleEx(native(h), FileRemoteProtocolInfo, &remote, sizeof remote)) return nullptr;
  // Only a fixed disk's file ("\\?\C:\..."): a medium taken out while the
  // view lasts would be a read error the view cannot answer as one.
  wchar_t path[MAX_PATH + 8];
  const DWORD length = GetFinalPathNameByHandleW(native(h), path, MAX_PATH + 8, VOLUME_NAME_DOS);
  if (length < 7 || length >= MAX_PATH + 8 || std::wcsncmp(path, L"\\\\?\\", 4) != 0 || path[5] != L':') return nullptr;
  const wchar_t root[] = {path[4], L':', L'\\', 0};
  if (GetDriveTypeW(root) != DRIVE_FIXED) return nullptr;
  HANDLE section = CreateFileMappingW(native(h), nullptr, PAGE_WRITECOPY, 0, 0, nullptr);
  if (!section) return nullptr;
  void* view = MapViewOfFile(section, FILE_MAP_COPY, 0, 0, bytes);
  CloseHandle(section);  // the view keeps the section
  return view;
}

void unmapCopy(void* view, std::size_t) noexcept {
  if (view) UnmapViewOfFile(view);
}

void tone(int frequency, std::uint32_t milliseconds) noexcept {
  // Beep takes 37 to 32767 Hz and returns once the tone has ended; where it
  // returns sooner (no speaker, or Wine) the rest of the time is waited.
  ULONGLONG start = GetTickCount64();
  if (frequency >= 37 && frequency <= 32767) Beep(static_cast<DWORD>(frequency), milliseconds);
  ULONGLONG spent = GetTickCount64() - start;
  if (spent < milliseconds) Sleep(static_cast<DWORD>(milliseconds - spent));
}

}  // namespace xb::os
