// The program the process tests start. Its command line, after the
// program's name, holds words in any order:
//   <number>       the exit code (0 without one)
//   wait=<name>    waits (up to 30 s) until the named event is set
//   write=<path>   then writes "written" to the file
// When the environment variable XB_CHILD_RECORD names a file, the program
// first appends to it one line: its own path, its command line and the show
// value it was started with (-1 when none was given), separated by tabs.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  char record[MAX_PATH] = {};
  if (GetEnvironmentVariableA("XB_CHILD_RECORD", record, MAX_PATH)) {
    STARTUPINFOA startup{};
    GetStartupInfoA(&startup);
    const int show = (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : -1;
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    if (FILE* f = std::fopen(record, "ab")) {
      std::fprintf(f, "%s\t%s\t%d\n", self, GetCommandLineA(), show);
      std::fclose(f);
    }
  }
  int code = 0;
  std::string file;
  for (int i = 1; i < __argc; ++i) {
    const std::string word = __argv[i];
    if (word.rfind("wait=", 0) == 0) {
      if (HANDLE event = OpenEventA(SYNCHRONIZE, FALSE, word.c_str() + 5)) {
        WaitForSingleObject(event, 30000);
        CloseHandle(event);
      }
    } else if (word.rfind("write=", 0) == 0) {
      file = word.substr(6);
    } else {
      code = std::atoi(word.c_str());
    }
  }
  if (!file.empty())
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
      std::fputs("written", f);
      std::fclose(f);
    }
  return code;
}
