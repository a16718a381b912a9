// Copies of the reference tables (XB_FIXTURES/dbf) for tests that open,
// write or index them: a test never works on the fixture itself.
//
//   const fs::path dir = xbtest::fixtureCopies("wbrowse_scope", {"big.dbf", "big_id.ntx"});
//   ASSERT_TRUE(xbtest::copyFixtures(existingDir, {"types.dbf", "types.dbt"}));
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

}  // namespace xbtest
