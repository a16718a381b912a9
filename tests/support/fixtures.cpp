/*
 * Prepares files for tests. Fixture tables are found under the folder that XB_FIXTURES names, then
 * copied with retries into a test's own folder and made writable. A ScratchFolder recreates a
 * folder for this process and makes it the current directory until it is destroyed. fixtureCopies
 * builds on copyFixtures, which builds on dbfFixture.
 */
#include "tests/support/fixtures.h"

#include <windows.h>

#include <cstdlib>
#include <system_error>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace xbtest {

fs::path dbfFixture(const std::string& name) {
  const char* root = std::getenv("XB_FIXTURES");
  if (!root) {
    ADD_FAILURE() << "XB_FIXTURES must name the fixtures folder";
    // The bare name still gives callers a path; the failure is already recorded.
    return fs::path(name);
  }
  return fs::path(root) / "dbf" / name;
}

bool copyFixtures(const fs::path& dir, std::initializer_list<const char*> files) {
  std::error_code failed;
  fs::create_directories(dir, failed);
  bool all = true;
  for (const char* f : files) {
    // Another test program may hold the fixture open for a moment (the
    // runtime's tests open the same tables): the copy is tried again.
    const fs::path from = dbfFixture(f);
    failed.clear();
    // Up to 100 tries 50 ms apart, about five seconds, before the last error stands.
    for (int tries = 0; tries < 100 && !fs::copy_file(from, dir / f, fs::copy_options::overwrite_existing, failed);
         ++tries)
      Sleep(50);
    if (failed) {
      ADD_FAILURE() << f << ": " << failed.message();
      all = false;
      continue;
    }
    // Adds write permission so a test can write its copy even when the fixture file was read-only.
    fs::permissions(dir / f, fs::perms::owner_write, fs::perm_options::add, failed);
  }
  return all;
}

fs::path fixtureCopies(const std::string& prefix, std::initializer_list<const char*> files) {
  const fs::path dir = fs::temp_directory_path() / (prefix + "_" + std::to_string(GetTickCount64()));
  copyFixtures(dir, files);
  return dir;
}

fs::path tempFolder() {
  char temp[MAX_PATH] = {};
  GetTempPathA(sizeof temp, temp);
  // Converts in place: a short 8.3 component of the temporary path becomes its long form.
  GetLongPathNameA(temp, temp, sizeof temp);
  return fs::path(temp);
}

ScratchFolder::ScratchFolder(const fs::path& parent, const std::string& name)
    : path_(parent / (name + "_" + std::to_string(GetCurrentProcessId()))) {
  std::error_code ignored;
  // A folder left behind with the same name is removed first; create_directories without an error
  // code throws when it cannot make the folder.
  fs::remove_all(path_, ignored);
  fs::create_directories(path_);
  char cwd[MAX_PATH] = {};
  GetCurrentDirectoryA(sizeof cwd, cwd);
  previous_ = cwd;
  SetCurrentDirectoryA(path_.string().c_str());
}

ScratchFolder::~ScratchFolder() {
  SetCurrentDirectoryA(previous_.c_str());
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

}  // namespace xbtest
