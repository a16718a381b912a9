// The test program that process tests start (tests/programs/xbchild.cpp),
// built beside the test programs, and the record it keeps of its starts.
//
//   xbtest::besideTests("xbchild.exe")   the full path of a file beside the
//                                        running test program
//   xbtest::ChildRecord record;          children started while it lives
//   record.lines()                       append {path, command line, show}
#pragma once
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace xbtest {

inline std::string besideTests(const std::string& name) {
  char exe[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  return (std::filesystem::path(exe).parent_path() / name).string();
}

struct ChildStart {
  std::string program, commandLine;
  int show = -1;
};

// Points XB_CHILD_RECORD at a fresh file for the children started while it
// lives (they inherit the environment).
class ChildRecord {
public:
  ChildRecord() : path_(std::filesystem::temp_directory_path() / ("xbchild_" + std::to_string(GetCurrentProcessId()) +
                                                                   "_" + std::to_string(GetTickCount64()) + ".txt")) {
    std::filesystem::remove(path_);
    SetEnvironmentVariableA("XB_CHILD_RECORD", path_.string().c_str());
  }
  ~ChildRecord() {
    SetEnvironmentVariableA("XB_CHILD_RECORD", nullptr);
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  ChildRecord(const ChildRecord&) = delete;
  ChildRecord& operator=(const ChildRecord&) = delete;

  std::vector<ChildStart> lines() const {
    std::vector<ChildStart> starts;
    std::ifstream in(path_);
    for (std::string line; std::getline(in, line);) {
      const size_t a = line.find('\t'), b = line.rfind('\t');
      if (a == std::string::npos || a == b || b + 1 >= line.size()) continue;
      starts.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), std::stoi(line.substr(b + 1))});
    }
    return starts;
  }

private:
  std::filesystem::path path_;
};

}  // namespace xbtest
