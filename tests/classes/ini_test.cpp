// TIni: typed values in an ini file of a private temporary folder (and in
// win.ini under a section of the test's own), defaults written back.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "runtime/date.h"
#include "runtime/functions.h"
#include "runtime/object.h"

using namespace xb;

namespace {

// Fixture giving each test a folder of its own under the temporary directory and a TINI on
// setup.ini inside it; TearDown removes the folder with all it holds.
class Ini : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id in the folder name keeps test runs side by side from sharing one ini file.
    dir_ = std::filesystem::temp_directory_path() / ("xbini_" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(dir_);
    file_ = (dir_ / "setup.ini").string();
    // The name already ends in .ini, so cIniFile keeps the full path as given.
    ini_ = send(call("TINI"), "New", file_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The entry as the file holds it.
  std::string raw(const char* section, const char* entry) {
    return call("GETPVPROFSTRING", section, entry, "<none>", file_).asString();
  }
  void write(const char* section, const char* entry, const char* value) {
    // Writes through the Windows API, so the file can hold texts TINI would not write itself, such
    // as "yes" or "T".
    WritePrivateProfileStringA(section, entry, value, file_.c_str());
  }

  std::filesystem::path dir_;
  std::string file_;
  Value ini_;
};

}  // namespace

TEST(IniName, GetsIniAppendedWithoutAnExtension) {
  // "setup" has no extension and gets ".ini"; "a.cfg" has one and keeps it.
  EXPECT_EQ(send(send(call("TINI"), "New", "setup"), "cIniFile").asString(), "setup.ini");
  EXPECT_EQ(send(send(call("TINI"), "New", "a.cfg"), "cIniFile").asString(), "a.cfg");
  const Value profile = send(call("TINI"), "New");
  EXPECT_EQ(send(profile, "cIniFile").asString(), "");
  EXPECT_TRUE(send(profile, "lAutoSet").asLogical());
}

TEST_F(Ini, AMissingValueGivesItsDefaultAndWritesItBack) {
  // K is missing, so the default 10 comes back as a number and, with lAutoSet on, is written as
  // "10".
  const Value n = send(ini_, "Get", "S", "K", 10);
  ASSERT_TRUE(n.isNumber());
  EXPECT_EQ(n.asInt(), 10);
  EXPECT_EQ(raw("S", "K"), "10");
  EXPECT_EQ(send(ini_, "Get", "S", "T", "text").asString(), "text");
  EXPECT_EQ(raw("S", "T"), "text");
  // without lAutoSet nothing is written
  send(ini_, "_lAutoSet", false);
  EXPECT_EQ(send(ini_, "Get", "S", "N", 3).asInt(), 3);
  EXPECT_EQ(raw("S", "N"), "<none>");
}

TEST_F(Ini, ValuesComeBackTypedByTheDefault) {
  // Stored with Set, the date comes back as a date only because Get's default is a date; DTOS then
  // gives 19980307.
  const Value date = Value::date(julianFromYMD(1998, 3, 7));
  send(ini_, "Set", "Typed", "Count", 42);
  send(ini_, "Set", "Typed", "When", date);
  send(ini_, "Set", "Typed", "On", true);
  send(ini_, "Set", "Typed", "Name", "Ambrel");
  EXPECT_EQ(raw("Typed", "Count"), "42");
  EXPECT_EQ(raw("Typed", "On"), ".T.");

  EXPECT_EQ(send(ini_, "Get", "Typed", "Count", 0).asInt(), 42);
  const Value when = send(ini_, "Get", "Typed", "When", Value::date(0));
  ASSERT_TRUE(when.isDate());
  EXPECT_EQ(call("DTOS", when).asString(), "19980307");
  EXPECT_TRUE(send(ini_, "Get", "Typed", "On", false).asLogical());
  EXPECT_EQ(send(ini_, "Get", "Typed", "Name", "").asString(), "Ambrel");
  // with a nil default the type comes from uVar
  EXPECT_EQ(send(ini_, "Get", "Typed", "Count", Value(), 1).asInt(), 42);
  EXPECT_EQ(send(ini_, "Get", "Typed", "Name", Value(), "x").asString(), "Ambrel");
}

TEST_F(Ini, ALogicalIsTrueOnlyForDotTDot) {
  // Each value comes back logical because the default true is, but only ".T." in either case reads
  // as true; "yes" and "T" read as false.
  for (const auto& [text, expected] : {std::pair{"yes", false}, {".t.", true}, {".T.", true}, {"T", false}}) {
    write("L", "K", text);
    const Value v = send(ini_, "Get", "L", "K", true);
    ASSERT_TRUE(v.isLogical()) << text;
    EXPECT_EQ(v.asLogical(), expected) << text;
  }
}

TEST_F(Ini, SectionsAndDeletes) {
  send(ini_, "Set", "One", "a", 1);
  send(ini_, "Set", "One", "b", 2);
  send(ini_, "Set", "Two", "c", 3);
  const Value names = send(ini_, "Sections");
  ASSERT_TRUE(names.isArray());
  ASSERT_EQ(names.asArray()->items.size(), 2u);
  EXPECT_EQ(names.asArray()->items[0].asString(), "One");
  EXPECT_EQ(names.asArray()->items[1].asString(), "Two");

  send(ini_, "DelEntry", "One", "a");
  EXPECT_EQ(raw("One", "a"), "<none>");
  EXPECT_EQ(raw("One", "b"), "2");
  send(ini_, "DelSection", "One");
  // A nil entry asks for the section's entry names; an empty answer shows the section is gone.
  EXPECT_EQ(call("GETPVPROFSTRING", "One", Value(), "", file_).asString(), "");
  EXPECT_EQ(send(ini_, "Sections").asArray()->items.size(), 1u);
}

// Broken ini files are read as far as they make sense, values and lists
// held to the buffers, and left as they were; a size larger than the
// buffer given for the section names is held to the buffer.
TEST_F(Ini, BrokenFilesAreReadAsFarAsTheyGo) {
  std::string many;
  // 3000 sections of 11 to 17 bytes each, about 45000 bytes, far more than a section list buffer
  // of 4096 bytes.
  for (int i = 0; i < 3000; ++i) many += "[S" + std::to_string(i) + "]\r\nk=" + std::to_string(i) + "\r\n";
  struct Case {
    const char* what;
    std::string bytes;
    const char* value;  // of [One] a
  } cases[] = {
      {"truncated in a section name", "[One]\r\na=1\r\n[Tw", "1"},
      {"truncated in an entry", "[One]\r\na=1", "1"},
      {"no line ends", std::string("[One]a=1"), "<none>"},
      {"overlong line", "[One]\r\na=" + std::string(70000, 'v') + "\r\n", nullptr},
      {"wrong magic", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) + std::string(64, '\0'), "<none>"},
      {"many sections", "[One]\r\na=1\r\n" + many, "1"},
  };
  // With lAutoSet off, the Get calls below write no defaults, so the byte comparison at the end
  // can check that the file was left alone.
  send(ini_, "_lAutoSet", false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // The inner block closes the stream, so the bytes are on disk before the profile functions
      // read the file.
      std::ofstream out(file_, std::ios::binary | std::ios::trunc);
      out << c.bytes;
    }
    if (c.value) EXPECT_EQ(raw("One", "a"), c.value);
    else EXPECT_EQ(raw("One", "a"), std::string(1022, 'v'));
    // A number: the default only for an entry that is missing.
    const int64_t number = !c.value ? 0 : std::string(c.value) == "1" ? 1 : 5;
    // "1" gives 1, a missing entry gives the default 5, and the 1022 v's read as 0.
    EXPECT_EQ(send(ini_, "Get", "One", "a", 5).asInt(), number);
    const Value names = send(ini_, "Sections");
    ASSERT_TRUE(names.isArray());
    // With names of at least two characters plus a terminator, 4096 bytes hold at most 1365 of
    // them.
    EXPECT_LE(names.asArray()->items.size(), 4096u / 3);
    Value small(std::string(8, ' '));
    // The size asked for, 100000, is far larger than the 8-character text passed by reference, and
    // the text must not grow past it.
    call("GETPVPRFSE", byRef(small), 100000, file_);
    EXPECT_EQ(small.asString().size(), 8u);
    std::ifstream in(file_, std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == c.bytes);
  }
}

TEST(IniProfile, AnEmptyNameUsesWinIni) {
  // The process id keeps the section in the shared win.ini apart from other runs.
  const std::string section = "XbIniTest" + std::to_string(GetCurrentProcessId());
  const Value ini = send(call("TINI"), "New", "");
  send(ini, "Set", section, "Size", 12);
  EXPECT_EQ(call("GETPROFSTRING", section, "Size", "").asString(), "12");
  EXPECT_EQ(send(ini, "Get", section, "Size", 0).asInt(), 12);
  EXPECT_EQ(send(ini, "Get", section, "Text", "dflt").asString(), "dflt");
  // Text was missing, so its default was written into win.ini.
  EXPECT_EQ(call("GETPROFSTRING", section, "Text", "").asString(), "dflt");
  // Given only the section, this clears the test's section out of win.ini again.
  call("WRITEPROFSTRING", section);
}
