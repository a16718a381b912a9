/*
 * Runs host shell commands from a Windows program under Wine. It writes a script on drive Z:,
 * starts /bin/sh on it and polls for the files the script leaves. hostCommand names those files
 * from the process id and a per-process serial. It waits until the exit-code file appears or time
 * runs out, then reads output and code and deletes the files. hostPython feeds a script to python3
 * through hostCommand.
 */
#include "tests/support/hostcmd.h"

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace xbtest {
namespace {

std::string readAll(const std::string& windowsFile) {
  std::ifstream in(windowsFile, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

std::string windowsPath(const std::string& hostPath) {
  // Example: /tmp/a/b.sh becomes Z:\tmp\a\b.sh.
  std::string p = "Z:" + hostPath;
  for (char& c : p)
    if (c == '/') c = '\\';
  return p;
}

std::string shellQuoted(const std::string& word) {
  std::string q = "'";
  // Each quote closes the quoting, adds an escaped quote and reopens: it's becomes 'it'\''s'.
  for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string hostCommand(const std::string& command, int* status, int seconds) {
  static int serial = 0;
  const std::string base = "/tmp/xbtest-host-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial);
  const std::string script = windowsPath(base + ".sh"), out = windowsPath(base + ".out"),
                    exitFile = windowsPath(base + ".status");
  // The exit code is renamed into place, so that a file found is whole and
  // the output before it complete.
  {
    std::ofstream s(script, std::ios::binary);
    // The braces gather the whole command, however many lines it has, under one redirection;
    // standard error is dropped.
    s << "{ " << command << "\n} >" << shellQuoted(base + ".out") << " 2>/dev/null\n"
      << "echo $? >" << shellQuoted(base + ".part") << "\n"
      << "mv " << shellQuoted(base + ".part") << " " << shellQuoted(base + ".status") << "\n";
  }
  std::string line = "Z:\\bin\\sh " + base + ".sh";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  int code = -1;
  std::string output;
  if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    CloseHandle(pi.hThread);
    // Both handles are closed at once, because the end is learnt from the status file.
    CloseHandle(pi.hProcess);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (GetFileAttributesA(exitFile.c_str()) == INVALID_FILE_ATTRIBUTES && std::chrono::steady_clock::now() < end)
      Sleep(10);
    // Output is read only once the status file exists; on timeout the code stays -1 and the output
    // empty.
    if (GetFileAttributesA(exitFile.c_str()) != INVALID_FILE_ATTRIBUTES) {
      code = std::atoi(readAll(exitFile).c_str());
      output = readAll(out);
    }
  }
  DeleteFileA(script.c_str());
  DeleteFileA(out.c_str());
  DeleteFileA(exitFile.c_str());
  if (status) *status = code;
  return output;
}

std::string hostPython(const std::string& script, const std::vector<std::string>& arguments, int* status) {
  // The script comes in on standard input, a here-document that no line
  // of a script ends early.
  std::string command = "/usr/bin/python3 -";
  for (const std::string& a : arguments) command += " " + shellQuoted(a);
  // The quoted delimiter keeps the shell from expanding $ or backquotes in the script. A missing
  // final newline is added so the delimiter stands on its own line: "print(1)" becomes print(1), a
  // newline, then XB_SCRIPT_END.
  command += " <<'XB_SCRIPT_END'\n" + script;
  if (!script.empty() && script.back() != '\n') command += "\n";
  return hostCommand(command + "XB_SCRIPT_END", status);
}

}  // namespace xbtest
