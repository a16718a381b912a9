// Files for tests: copies of the reference tables (XB_FIXTURES/dbf) for
// tests that open, write or index them (a test never works on the fixture
// itself), and a scratch folder that is the current directory while a
// test runs.
//
//   const fs::path dir = xbtest::fixtureCopies("wbrowse_scope", {"big.dbf", "big_id.ntx"});
//   ASSERT_TRUE(xbtest::copyFixtures(existingDir, {"types.dbf", "types.dbt"}));
//   xbtest::ScratchFolder scratch{xbtest::tempFolder(), "xb_tools"};   // a fixture's member
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>

namespace xbtest {

// The fixture table file `name` (a test failure when XB_FIXTURES is not set).
std::filesystem::path dbfFixture(const std::string& name);

// Copies the fixture files named into `dir` (made when missing), writable,
// over files of the same names; false, with a test failure, when one is not
// copied.
bool copyFixtures(const std::filesystem::path& dir, std::initializer_list<const char*> files);

// A fresh folder of the temporary folder, named from `prefix`, holding
// copies of the fixture files named.
std::filesystem::path fixtureCopies(const std::string& prefix, std::initializer_list<const char*> files);

// The temporary folder, by its long name (the name the program's own paths
// show).
std::filesystem::path tempFolder();

// A fresh folder `name`_<process id> under `parent`, the current directory
// while it lives; when it goes, the directory before it is current again and
// the folder is removed with what it holds.
class ScratchFolder {
public:
  ScratchFolder(const std::filesystem::path& parent, const std::string& name);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

private:
  std::filesystem::path path_;
  std::string previous_;
};

}  // namespace xbtest
