// WAITRUN, WINEXEC, SLEEP, GETTICKCOUNT and LMUTEXEXISTS.
#include "native/processes.h"

#include <string>

#include "native/loop.h"
#include "native/native.h"
#include "runtime/functions.h"

namespace xb::native {

namespace {

bool isFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The program part of a command line: the text between the opening quote
// and the next one, or everything up to the first blank.
std::string programWord(const std::string& cmdLine) {
  const size_t start = cmdLine.find_first_not_of(" \t");
  if (start == std::string::npos) return "";
  if (cmdLine[start] == '"') {
    const size_t end = cmdLine.find('"', start + 1);
    return end == std::string::npos ? "" : cmdLine.substr(start + 1, end - start - 1);
  }
  const size_t end = cmdLine.find_first_of(" \t", start);
  return cmdLine.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool hasExtension(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  return dot != std::string::npos && name.find_first_of("\\/", dot) == std::string::npos;
}

std::string fullPath(const std::string& name) {
  const DWORD size = GetFullPathNameA(name.c_str(), 0, nullptr, nullptr);
  if (!size) return "";
  std::string path(size, '\0');
  path.resize(GetFullPathNameA(name.c_str(), size, path.data(), nullptr));
  return path;
}

std::string searchedPath(const std::string& name) {
  const DWORD size = SearchPathA(nullptr, name.c_str(), ".exe", 0, nullptr, nullptr);
  if (!size) return "";
  std::string path(size, '\0');
  path.resize(SearchPathA(nullptr, name.c_str(), ".exe", size, path.data(), nullptr));
  return path;
}

// Why a command line names no program: its folder is missing
// (ERROR_PATH_NOT_FOUND) or the file is (ERROR_FILE_NOT_FOUND).
DWORD missingProgram(const std::string& cmdLine) {
  const std::string name = programWord(cmdLine);
  const size_t slash = name.find_last_of("\\/");
  if (slash == std::string::npos) return ERROR_FILE_NOT_FOUND;
  const DWORD attributes = GetFileAttributesA(name.substr(0, slash + 1).c_str());
  const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  return folder ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

}  // namespace

std::string programPath(const std::string& cmdLine) {
  const std::string name = programWord(cmdLine);
  if (name.empty()) return "";
  std::string path;
  if (name.find_first_of("\\/:") != std::string::npos) {
    path = fullPath(name);
    if (!path.empty() && !isFile(path) && !hasExtension(name)) path += ".exe";
  } else {
    path = searchedPath(name);
  }
  return !path.empty() && isFile(path) ? path : "";
}

StartedProgram startProgram(const std::string& cmdLine, int show, DWORD flags) {
  const std::string program = programPath(cmdLine);
  if (program.empty()) return {nullptr, missingProgram(cmdLine)};
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(show);
  std::string line = cmdLine;
  PROCESS_INFORMATION info{};
  if (!CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr, &startup,
                      &info))
    return {nullptr, GetLastError()};
  CloseHandle(info.hThread);
  return {info.hProcess, 0};
}

int64_t waitRun(const std::string& cmdLine, int show) {
  const StartedProgram started = startProgram(cmdLine, show, CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS);
  if (!started.process) return -1;
  // The window procedures of the thread run while the program does: the
  // wait ends for the process or for any message, and the messages are
  // handled as SYSREFRESH handles them. After a WM_QUIT the queue is left
  // alone and only the process is awaited.
  bool pumping = true;
  while (pumping) {
    const DWORD woke = MsgWaitForMultipleObjectsEx(1, &started.process, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woke != WAIT_OBJECT_0 + 1) break;
    pumping = sysRefresh();
  }
  if (!pumping) WaitForSingleObject(started.process, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(started.process, &code);
  CloseHandle(started.process);
  return code;
}

int64_t winExec(const std::string& cmdLine, int show) {
  const StartedProgram started = startProgram(cmdLine, show, 0);
  if (!started.process) return started.error < 32 ? started.error : ERROR_BAD_FORMAT;
  CloseHandle(started.process);
  return 33;
}

}  // namespace xb::native

using namespace xb;
using namespace xb::native;

// WAITRUN(cCmdLine, nShow = SW_SHOWNA)
XB_FUNC(WAITRUN) { return Value(waitRun(args.cs(1), args.isNil(2) ? SW_SHOWNA : intArg(args, 2))); }

// WINEXEC(cCmdLine, nShow = SW_SHOWNORMAL)
XB_FUNC(WINEXEC) { return Value(winExec(args.cs(1), args.isNil(2) ? SW_SHOWNORMAL : intArg(args, 2))); }

XB_FUNC(SLEEP) {
  Sleep(static_cast<DWORD>(args.ni(1)));
  return Value();
}

XB_FUNC(GETTICKCOUNT) { return Value(static_cast<int64_t>(GetTickCount())); }

// LMUTEXEXISTS(cName): whether a mutex of that name existed already. The
// mutex made here stays open for the life of the process, so the name
// stays taken for the next instance.
XB_FUNC(LMUTEXEXISTS) {
  HANDLE mutex = CreateMutexA(nullptr, TRUE, args.cs(1).c_str());
  const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
  if (mutex) ReleaseMutex(mutex);
  return Value(existed);
}
