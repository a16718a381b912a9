// Starting other programs and waiting for them, pausing, the tick count,
// and the named mutex that tells a second instance of a program.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "runtime/functions.h"

namespace xb::native {

// The full path of a command line's program: the quoted text at its start,
// or its first word, searched for as Windows searches for programs (the
// program's folder, the current folder, the system folders, PATH), with
// ".exe" added to a name without extension. "" when there is no such file:
// an unquoted path with blanks is not guessed at piece by piece.
std::string programPath(const std::string& cmdLine);

// A started program: its process handle (the caller closes it), or the
// Windows error that kept it from starting.
struct StartedProgram {
  HANDLE process = nullptr;
  DWORD error = 0;
};

// Starts the command line with the show value `show` and the creation
// flags `flags`, naming the program by its full path.
StartedProgram startProgram(const std::string& cmdLine, int show, DWORD flags);

// Runs the command line and waits for it to end, handling the thread's
// messages while it waits; its exit code, -1 when it cannot be started.
int64_t waitRun(const std::string& cmdLine, int show);

// Starts the command line without waiting: 33 when it started, else the
// error number (below 32) that WinExec gives.
int64_t winExec(const std::string& cmdLine, int show);

}  // namespace xb::native

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(WAITRUN)
XB_FUNC_DECL(WINEXEC)
