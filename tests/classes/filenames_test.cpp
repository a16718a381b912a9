// File names split into drive, folder, name and extension; fresh names;
// file facts, folder tests and searches; the log-file writers.
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/block.h"
#include "runtime/functions.h"

using namespace xb;
namespace fs = std::filesystem;

namespace {

// A fresh empty folder for one test, removed afterwards.
class Scratch : public ::testing::Test {
protected:
  // The folder name joins the process id and the test name, so each test of each process gets its
  // own; the first remove_all clears what an earlier run of the same name left, and throws if it
  // cannot.
  void SetUp() override {
    dir = fs::temp_directory_path() / ("xbfiles" + std::to_string(GetCurrentProcessId()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  // The error_code keeps a failed removal, such as a file still open, from throwing out of the
  // test; the folder then stays behind.
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  // Names may hold backslashes, as "s1\\A.TXT", to reach subfolders.
  std::string at(const std::string& name) const { return (dir / name).string(); }
  // The temporary stream closes at the end of the statement, so the content is on disk before the
  // next call looks at the file.
  void touch(const std::string& name, const std::string& content = "") const { std::ofstream(at(name)) << content; }
  // Binary mode keeps CR LF pairs as written, which the log checks compare byte for byte.
  std::string read(const std::string& name) const {
    std::ifstream in(at(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir;
};

// One path and the expected answer of each splitting function; name is the answer of both
// CFILENOPATH and CFILENAME.
struct NameCase {
  const char* path;
  const char *disc, *folder, *name, *noExt, *ext, *mask, *subdir;
};

}  // namespace

TEST(FileNames, SplittingAPath) {
  const NameCase cases[] = {
      {"c:\\work\\a.txt", "C:", "C:\\WORK\\", "A.TXT", "A", "TXT", "", "C:\\WORK\\"},
      {"c:\\work\\", "C:", "C:\\WORK\\", "\\WORK\\", "\\WORK\\", "", "", "C:\\"},
      {"a.b.txt", "", "", "A.B.TXT", "A", "TXT", "", ""},
      {"c:a.txt", "C:", "C:\\", "A.TXT", "A", "TXT", "", "C:\\"},
      {"d:\\src\\*.prg", "D:", "D:\\SRC\\", "*.PRG", "*", "PRG", "*.PRG", "D:\\SRC\\"},
      {"x\\name.", "", "X\\", "NAME.", "NAME", "", "", "X\\"},
      {"\\top\\ my file .txt", "", "\\TOP\\", " MY FILE .TXT", "MY FILE", "TXT", "", "\\TOP\\"},
      {"dir\\sub\\", "", "DIR\\SUB\\", "DIR\\SUB\\", "DIR\\SUB\\", "", "", "DIR\\"},
      {"file?.db", "", "", "FILE?.DB", "FILE?", "DB", "FILE?.DB", ""},
      {"", "", "", "", "", "", "", ""},
  };
  // Answers come in upper case; e.g. "d:\\src\\*.prg" gives disc "D:", folder "D:\\SRC\\", mask
  // "*.PRG" because of the wildcard, while paths without one give an empty mask.
  for (const NameCase& c : cases) {
    EXPECT_EQ(call("CFILEDISC", c.path).asString(), c.disc) << c.path;
    EXPECT_EQ(call("CFILEPATH", c.path).asString(), c.folder) << c.path;
    EXPECT_EQ(call("CFILENOPATH", c.path).asString(), c.name) << c.path;
    EXPECT_EQ(call("CFILENAME", c.path).asString(), c.name) << c.path;
    EXPECT_EQ(call("CFILENOEXT", c.path).asString(), c.noExt) << c.path;
    EXPECT_EQ(call("CFILEEXT", c.path).asString(), c.ext) << c.path;
    EXPECT_EQ(call("CFILEMASK", c.path).asString(), c.mask) << c.path;
    EXPECT_EQ(call("CFILESUBDIR", c.path).asString(), c.subdir) << c.path;
  }
  // A number in place of a path gives an empty text.
  EXPECT_EQ(call("CFILENOPATH", 12).asString(), "");
}

TEST_F(Scratch, NewFileNamesTakeTheFirstFreeNumber) {
  const std::string root = at("Form");
  // The extension is given without a dot and comes back with one; the first free number here is 1.
  EXPECT_EQ(call("CNEWFILENAME", root, "txt").asString(), root + "1.txt");
  touch("Form1.txt");
  touch("Form2.txt");
  EXPECT_EQ(call("CNEWFILENAME", root, "txt").asString(), root + "3.txt");
  for (int i = 3; i <= 9; ++i) touch("Form" + std::to_string(i) + ".txt");
  // With 1 to 9 taken the answer is 10: the number is not padded to a width.
  EXPECT_EQ(call("CNEWFILENAME", root, "txt").asString(), root + "10.txt");
}

TEST_F(Scratch, TempFileNamesAreNewEachTime) {
  const std::string prefix = at("tmp");
  const std::string first = call("CTEMPFILE", prefix, "tmp").asString();
  const std::string second = call("CTEMPFILE", prefix, ".tmp").asString();
  for (const std::string& name : {first, second}) {
    // rfind at position 0 is a starts-with test.
    ASSERT_EQ(name.rfind(prefix, 0), 0u) << name;
    // Room for at least one digit between the prefix and ".tmp".
    ASSERT_GT(name.size(), prefix.size() + 4);
    EXPECT_EQ(name.substr(name.size() - 4), ".tmp");
    const std::string ticks = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    EXPECT_EQ(ticks.find_first_not_of("0123456789"), std::string::npos) << name;
  }
  EXPECT_NE(first, second);
  // The second name now exists as a file, so a third call must answer another name.
  touch(fs::path(second).filename().string());
  EXPECT_NE(call("CTEMPFILE", prefix, "tmp").asString(), second);
}

TEST_F(Scratch, FileFacts) {
  touch("five.txt", "12345");
  const std::string file = at("five.txt");
  EXPECT_EQ(call("FSIZE", file).asInt(), 5);
  EXPECT_EQ(call("FDATE", file).asDate(), call("DATE").asDate());
  // FTIME answers eight characters with colons at 2 and 5.
  const std::string time = call("FTIME", file).asString();
  ASSERT_EQ(time.size(), 8u);
  EXPECT_EQ(time[2], ':');
  EXPECT_EQ(time[5], ':');
  const std::string missing = at("none.txt");
  // A missing file answers size 0, a date value of 0 rather than another type, and an empty time.
  EXPECT_EQ(call("FSIZE", missing).asInt(), 0);
  EXPECT_TRUE(call("FDATE", missing).isDate());
  EXPECT_EQ(call("FDATE", missing).asDate(), 0);
  EXPECT_EQ(call("FTIME", missing).asString(), "");
}

TEST_F(Scratch, IsDirNeedsExactlyOneFolder) {
  fs::create_directories(dir / "sub");
  fs::create_directories(dir / "sub2");
  touch("file.txt");
  EXPECT_TRUE(call("LISDIR", at("sub")).asLogical());
  EXPECT_TRUE(call("LISDIR", at("sub") + "\\").asLogical());
  EXPECT_TRUE(call("LISDIR", at("sub") + "/").asLogical());
  EXPECT_FALSE(call("LISDIR", at("file.txt")).asLogical());
  EXPECT_FALSE(call("LISDIR", at("none")).asLogical());
  // "sub*" matches both sub and sub2, so it names no single folder.
  EXPECT_FALSE(call("LISDIR", at("sub*")).asLogical());
  EXPECT_FALSE(call("LISDIR", "").asLogical());
  // A hidden folder still counts as a folder.
  SetFileAttributesA(at("sub2").c_str(), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);
  EXPECT_TRUE(call("LISDIR", at("sub2")).asLogical());
}

// Found in the folder and down to four levels below it; a fifth level is
// not entered.
TEST_F(Scratch, FindFileSearchesFourLevelsDown) {
  // s5 is the fifth level below the root, so its a.txt must not be found.
  fs::create_directories(dir / "s1" / "s2" / "s3" / "s4" / "s5");
  touch("a.txt");
  touch("s1\\A.TXT");
  touch("s1\\s2\\s3\\s4\\a.txt");
  touch("s1\\s2\\s3\\s4\\s5\\a.txt");
  touch("s1\\s2\\b.txt");
  const std::string root = dir.string();
  const Value found = call("AFINDFILE", "a.txt", root);
  ASSERT_TRUE(found.isArray());
  std::vector<std::string> names;
  for (const Value& v : found.asArray()->items) names.push_back(v.asString());
  // Found names keep the spelling searched for, a.txt, though the file in s1 was written A.TXT;
  // the root comes before the levels below it.
  EXPECT_EQ(names, (std::vector<std::string>{root + "\\a.txt", root + "\\s1\\a.txt", root + "\\s1\\s2\\s3\\s4\\a.txt"}));
  const Value into = Value::array({"before"});
  // A third argument collects the names: they are appended after "before" and the same array is
  // answered.
  EXPECT_EQ(call("AFINDFILE", "b.txt", root, into).asArray(), into.asArray());
  EXPECT_EQ(into.asArray()->items.size(), 2u);
  // A root that does not exist gives an empty array.
  EXPECT_EQ(call("AFINDFILE", "a.txt", at("none")).asArray()->items.size(), 0u);
}

TEST_F(Scratch, LogFileAppendsDatedLines) {
  const std::string log = at("app.log");
  call("LOGFILE", log, Value::array({"a", 1, true, Value()}));
  call("LOGFILE", log, Value::array({}));
  const std::string text = read("app.log");
  const std::string date = call("DTOC", call("DATE")).asString() + " ";
  const size_t first = text.find("\r\n");
  ASSERT_NE(first, std::string::npos);
  const std::string one = text.substr(0, first + 2), two = text.substr(first + 2);
  for (const std::string& line : {one, two}) {
    EXPECT_EQ(line.rfind(date, 0), 0u) << line;
    // date.size() + 8 skips the eight-character time that follows the date.
    EXPECT_EQ(line.substr(date.size() + 8, 2), ": ") << line;
  }
  // Four items give "a\t1\t.T.\t\t": each is followed by a tab, logicals read .T. and NIL writes
  // nothing.
  EXPECT_EQ(one.substr(date.size() + 10), "a\t1\t.T.\t\t\r\n");
  EXPECT_EQ(two.substr(date.size() + 10), "\r\n");
  // No error reaches the caller when the folder cannot be opened.
  call("LOGFILE", at("no\\such\\folder.log"), Value::array({"x"}));  // skipped silently
}

TEST_F(Scratch, LogStackWritesTheRunningProcedures) {
  char saved[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, saved);
  // LOGSTACK writes stack.txt into the current folder, hence the switch into the scratch folder
  // and back.
  SetCurrentDirectoryA(dir.string().c_str());
  // Calling through EVAL with 7 and "x" puts a line with the block and both arguments on the
  // stack.
  call("EVAL", block([](Args&) { return call("LOGSTACK"); }), 7, "x");
  SetCurrentDirectoryA(saved);
  const std::string text = read("stack.txt");
  EXPECT_EQ(text.rfind("\r\nLogStack() called\r\n=================\r\n", 0), 0u) << text;
  EXPECT_NE(text.find("EVAL( {|| ... }, 7, x )\r\n"), std::string::npos) << text;
}

TEST(Drives, DiskettesAndOtherDrives) {
  const auto names = [](const Value& v) {
    std::vector<std::string> out;
    for (const Value& d : v.asArray()->items) out.push_back(d.asString());
    return out;
  };
  // Without an argument ADRIVES gives all drives, 1 gives diskettes, 2 the others.
  const std::vector<std::string> all = names(call("ADRIVES")), diskettes = names(call("ADRIVES", 1)),
                                  others = names(call("ADRIVES", 2));
  EXPECT_NE(std::find(others.begin(), others.end(), "C:"), others.end());
  for (const std::string& d : diskettes) EXPECT_TRUE(d == "A:" || d == "B:") << d;
  std::vector<std::string> both = diskettes;
  both.insert(both.end(), others.begin(), others.end());
  // All drives are the diskettes followed by the other drives, in that order.
  EXPECT_EQ(all, both);
}

TEST_F(Scratch, KernelFrontEnds) {
  Value toCaller, total, free;
  // The three counts come back through references, in bytes, with the answer telling success.
  EXPECT_TRUE(call("GETDISKFREESPACEEX", "C:\\", byRef(toCaller), byRef(total), byRef(free)).asLogical());
  EXPECT_GT(total.asInt(), 0);
  EXPECT_LE(free.asInt(), total.asInt());
  EXPECT_LE(toCaller.asInt(), total.asInt());
  touch("from.txt", "x");
  EXPECT_TRUE(call("MOVEFILE", at("from.txt"), at("to.txt")).asLogical());
  EXPECT_FALSE(fs::exists(at("from.txt")));
  EXPECT_TRUE(fs::exists(at("to.txt")));
  // The source is gone after the first move, so a second one fails.
  EXPECT_FALSE(call("MOVEFILE", at("from.txt"), at("again.txt")).asLogical());
  fs::create_directories(dir / "empty");
  EXPECT_TRUE(call("REMOVEDIR", at("empty")).asLogical());
  EXPECT_FALSE(fs::exists(at("empty")));
  // Removing a folder that no longer exists answers false.
  EXPECT_FALSE(call("REMOVEDIR", at("empty")).asLogical());
}
