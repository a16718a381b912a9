// What the environment's commands for other programs are made of: a path
// made full against the current folder, and a word quoted so that blanks
// in it do not cut it.
#pragma once
#include <windows.h>

#include <string>

namespace xb {

inline std::string fullPath(const std::string& name) {
  char path[MAX_PATH] = {};
  const DWORD n = GetFullPathNameA(name.c_str(), MAX_PATH, path, nullptr);
  return n > 0 && n < MAX_PATH ? std::string(path, n) : name;
}

inline std::string quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace xb
