// The GDI-object log: while switched on, the handles that the native layer
// creates for the class code, each with its kind, kept in a global-memory
// vector; free entries have handle 0 and are reused.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "native/globalmem.h"
#include "native/native.h"
#include "native/resources.h"
#include "runtime/functions.h"

namespace xb::native {
namespace {

constexpr char kLogFile[] = "res.log";
constexpr unsigned kInitialEntries = 10;

// One entry: the handle at the build's width, then the kind text.
struct LogEntry {
  const void* handle;
  char kind[36];
};

struct LogState {
  bool enabled = false;
  HGLOBAL entries = nullptr;  // made on the first entry
};

LogState& logState() noexcept {
  static LogState state;
  return state;
}

// Appends one line ended by CR LF to the log file.
void appendLine(const char* text) noexcept {
  HANDLE file = CreateFileA(kLogFile, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  SetFilePointer(file, 0, nullptr, FILE_END);
  DWORD written = 0;
  WriteFile(file, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
  WriteFile(file, "\r\n", 2, &written, nullptr);
  CloseHandle(file);
}

}  // namespace

bool ResLogEnabled() noexcept { return logState().enabled; }

void ResLogAdd(const void* handle, const char* kind) noexcept {
  auto& [enabled, entries] = logState();
  if (!enabled) return;
  if (!entries && !(entries = GmVecCreate(sizeof(LogEntry), kInitialEntries))) return;
  LogEntry entry{};
  entry.handle = handle;
  std::strncpy(entry.kind, kind, sizeof entry.kind - 1);
  const unsigned free = GmVecForEach(entries, [](void* e) { return static_cast<LogEntry*>(e)->handle == nullptr; }, 0, 0);
  if (free)
    GmVecSet(entries, free, &entry);
  else
    GmVecAppend(entries, &entry);
}

void ResLogRemove(const void* handle) noexcept {
  if (!ResLogEnabled()) return;
  GmVecForEach(logState().entries, [handle](void* e) {
    auto* entry = static_cast<LogEntry*>(e);
    if (entry->handle != handle) return 0;
    entry->handle = nullptr;
    return 1;
  }, 0, 0);
}

void ResLogWrite() noexcept {
  if (!ResLogEnabled()) return;
  HGLOBAL entries = logState().entries;
  const unsigned count = GmVecCount(entries);
  for (unsigned pos = 1; pos <= count; ++pos) {
    LogEntry entry{};
    GmVecGet(entries, pos, &entry);
    char number[32];
    std::snprintf(number, sizeof number, "%11lld", static_cast<long long>(reinterpret_cast<intptr_t>(entry.handle)));
    appendLine(number);
    entry.kind[sizeof entry.kind - 1] = '\0';
    appendLine(entry.kind);
  }
}

void ResLogFreeAll() noexcept {
  if (!ResLogEnabled()) return;
  GmVecForEach(logState().entries, [](void* e) {
    auto* entry = static_cast<LogEntry*>(e);
    if (!entry->handle) return 0;
    auto handle = const_cast<void*>(entry->handle);
    if (GetObjectType(handle) != 0)
      DeleteObject(handle);
    else if (std::strcmp(entry->kind, "CUR") == 0)
      DestroyCursor(static_cast<HCURSOR>(handle));
    entry->handle = nullptr;
    return 0;
  }, 0, 0);
}

}  // namespace xb::native

using namespace xb;
using namespace xb::native;

XB_FUNC(SETRESDEBUG) {
  bool& enabled = logState().enabled;
  if (args.count() == 1) {
    enabled = args.lg(1);
    if (enabled) DeleteFileA(kLogFile);
  }
  return enabled;
}
