// Ini files through the profile functions, in a private temporary folder,
// and win.ini under a section of the test's own.
#include <windows.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "runtime/functions.h"

using namespace xb;

namespace {

// Each test process gets its own folder under the temp directory, named by process id so that
// concurrent runs never share an ini file; TearDown removes the folder with everything written
// into it.
class Profile : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("xbprofile_" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(dir_);
    // The ini path is kept as a Value so that it can be passed straight through as the last
    // argument of the private-profile calls.
    file_ = Value((dir_ / "test.ini").string());
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The default is empty text, so a missing entry read without a default comes back as "".
  Value read(const Value& section, const Value& entry, const Value& def = Value("")) {
    return call("GETPVPROFSTRING", section, entry, def, file_);
  }

  std::filesystem::path dir_;
  Value file_;
};

}  // namespace

TEST_F(Profile, WritesAndReadsTextAndNumbers) {
  EXPECT_TRUE(call("WRITEPPROSTRING", "Main", "Name", "Torvane", file_).asLogical());
  EXPECT_TRUE(call("WRITEPPROSTRING", "Main", "Size", "42", file_).asLogical());
  EXPECT_EQ(read("Main", "Name").asString(), "Torvane");
  EXPECT_EQ(call("GETPVPROFINT", "Main", "Size", 0, file_).asInt(), 42);
  // A missing entry answers the default passed in, here 7.
  EXPECT_EQ(call("GETPVPROFINT", "Main", "Missing", 7, file_).asInt(), 7);
  EXPECT_EQ(read("Main", "Missing", "dflt").asString(), "dflt");
  EXPECT_EQ(read("Main", "Missing", "").asString(), "");
  // A nil default reads the same as empty text.
  EXPECT_EQ(read("Main", "Missing", Value()).asString(), "");
}

TEST_F(Profile, NilEntryListsTheKeysEachEndedByANul) {
  call("WRITEPPROSTRING", "Keys", "alpha", "1", file_);
  call("WRITEPPROSTRING", "Keys", "b", "2", file_);
  // The expected text is built with an explicit length because it holds NULs: "alpha" (5) + NUL +
  // "b" + NUL gives 8 bytes.
  EXPECT_EQ(read("Keys", Value()).asString(), std::string("alpha\0b\0", 8));
  EXPECT_EQ(read("NoSuchSection", Value()).asString(), "");
}

TEST_F(Profile, DeletesEntriesAndSections) {
  call("WRITEPPROSTRING", "S", "a", "1", file_);
  call("WRITEPPROSTRING", "S", "b", "2", file_);
  call("WRITEPPROSTRING", "T", "c", "3", file_);
  EXPECT_TRUE(call("DELINIENTRY", "S", "a", file_).asLogical());
  // Once "a" is gone, only "b" and its NUL are left, which is 2 bytes.
  EXPECT_EQ(read("S", Value()).asString(), std::string("b\0", 2));
  EXPECT_TRUE(call("DELINISECTION", "S", file_).asLogical());
  EXPECT_EQ(read("S", Value()).asString(), "");
  // Deleting section S leaves section T and its entry untouched.
  EXPECT_EQ(read("T", "c").asString(), "3");
  // a nil value also deletes
  EXPECT_TRUE(call("WRITEPPROSTRING", "T", "c", Value(), file_).asLogical());
  EXPECT_EQ(read("T", "c", "gone").asString(), "gone");
}

TEST_F(Profile, LongValuesAreCutTo1022Characters) {
  std::string longText(1500, 'x');
  // The text cycles through a..z, so a cut at the wrong place would show up as a wrong letter
  // rather than go unnoticed.
  for (size_t i = 0; i < longText.size(); ++i) longText[i] = static_cast<char>('a' + i % 26);
  call("WRITEPPROSTRING", "Long", "v", longText, file_);
  // Of the 1500 characters written, only the first 1022 are read back.
  EXPECT_EQ(read("Long", "v").asString(), longText.substr(0, 1022));
  const std::string exact(1022, 'q');
  call("WRITEPPROSTRING", "Long", "w", exact, file_);
  // A value of exactly 1022 characters comes back whole.
  EXPECT_EQ(read("Long", "w").asString(), exact);
}

// Works on win.ini without a file argument; the section name carries the process id and is removed
// at the end, and the key listing follows the order of writing: Text, then Number.
TEST(WinIniProfile, WritesReadsAndRemovesASection) {
  const std::string section = "XbProfileTest" + std::to_string(GetCurrentProcessId());
  EXPECT_TRUE(call("WRITEPROFSTRING", section, "Text", "value").asLogical());
  EXPECT_TRUE(call("WRITEPROFSTRING", section, "Number", "12").asLogical());
  EXPECT_EQ(call("GETPROFSTRING", section, "Text", "").asString(), "value");
  EXPECT_EQ(call("GETPROFINT", section, "Number", 0).asInt(), 12);
  EXPECT_EQ(call("GETPROFSTRING", section, Value(), "").asString(), std::string("Text\0Number\0", 12));
  // a nil entry removes the section
  EXPECT_TRUE(call("WRITEPROFSTRING", section, Value(), Value()).asLogical());
  EXPECT_EQ(call("GETPROFSTRING", section, "Text", "gone").asString(), "gone");
}
