// Text lines read through the runtime's file handles, the key expression
// of NTX index headers and the production-index flag of DBF headers.
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "runtime/functions.h"

using namespace xb;
namespace fs = std::filesystem;

namespace {

class RawFiles : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("xbrawfiles" + std::to_string(GetCurrentProcessId()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  std::string write(const std::string& name, const std::string& content) const {
    const std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  std::string read(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir;
};

// A reference index file, as the fixtures folder holds it; under Wine a
// POSIX path is reached through drive Z:.
std::string fixture(const std::string& name) {
  const char* root = std::getenv("XB_FIXTURES");
  if (!root) return "";
  std::string path = std::string(root) + "/dbf/" + name;
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  return path;
}

int64_t position(const Value& h) { return call("FSEEK", h, 0, 1).asInt(); }

TEST_F(RawFiles, LfReadLineGivesEachLineWithItsEnd) {
  const Value h = call("FOPEN", write("two.txt", "first\r\nsecond\r\n"));
  ASSERT_GE(h.asInt(), 0);
  Value line;
  EXPECT_TRUE(call("LFREADLINE", h, byRef(line)).asLogical());
  EXPECT_EQ(line.asString(), "first\r\n");
  EXPECT_EQ(position(h), 7);
  EXPECT_TRUE(call("LFREADLINE", h, byRef(line), 0).asLogical());
  EXPECT_EQ(line.asString(), "second\r\n");
  EXPECT_FALSE(call("LFREADLINE", h, byRef(line)).asLogical());
  EXPECT_EQ(line.asString(), "");
  call("FCLOSE", h);

  // nMax bounds the read; a lone CR does not end the line; no CR LF at the
  // end gives what was read.
  const Value g = call("FOPEN", write("odd.txt", "abc\rdef\r\nxyz"));
  EXPECT_TRUE(call("LFREADLINE", g, byRef(line), 5).asLogical());
  EXPECT_EQ(line.asString(), "abc\rd");
  EXPECT_TRUE(call("LFREADLINE", g, byRef(line)).asLogical());
  EXPECT_EQ(line.asString(), "ef\r\n");
  EXPECT_TRUE(call("LFREADLINE", g, byRef(line)).asLogical());
  EXPECT_EQ(line.asString(), "xyz");
  EXPECT_FALSE(call("LFREADLINE", g, byRef(line)).asLogical());
  call("FCLOSE", g);

  EXPECT_FALSE(call("LFREADLINE", 9999, byRef(line)).asLogical());  // not an open handle
}

TEST_F(RawFiles, CfReadLineDropsTheLineEnd) {
  const std::string longLine(1500, 'w');
  const Value h = call("FOPEN", write("lines.txt", "one\r\n\r\n" + longLine + "\r\nlast"));
  EXPECT_EQ(call("CFREADLINE", h).asString(), "one");
  EXPECT_EQ(position(h), 5);
  EXPECT_EQ(call("CFREADLINE", h).asString(), "");  // an empty line
  EXPECT_EQ(call("CFREADLINE", h).asString(), longLine);
  EXPECT_EQ(call("CFREADLINE", h).asString(), "last");
  EXPECT_EQ(call("CFREADLINE", h).asString(), "");  // the end
  call("FCLOSE", h);
}

TEST_F(RawFiles, LineCounts) {
  struct Case {
    const char* content;
    int64_t lines;
  } cases[] = {
      {"a\r\nb\r\nc\r\n", 3}, {"a\r\nb\r\nc", 3}, {"", 0}, {"\r\n\r\n", 2}, {"one line", 1}, {"x\ry\rz\r", 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(call("NFLINECOUNT", write("count.txt", c.content)).asInt(), c.lines) << c.content;
  EXPECT_EQ(call("NFLINECOUNT", (dir / "missing.txt").string()).asInt(), 0);
}

TEST_F(RawFiles, NtxKeyOfAReferenceIndex) {
  const std::string ntx = fixture("big_comp.ntx");
  ASSERT_FALSE(ntx.empty()) << "XB_FIXTURES must name the fixtures folder";
  EXPECT_EQ(call("CNTXKEY", ntx).asString(), "Upper( LAST ) + Str( AGE, 3 )");
  EXPECT_EQ(call("CNTXKEY", fixture("big_id.ntx")).asString(), "ID");
  EXPECT_EQ(call("CNTXKEY", (dir / "missing.ntx").string()).asString(), "");
  // A file too short for a header gives what it holds after offset 22.
  EXPECT_EQ(call("CNTXKEY", write("short.ntx", std::string(22, '\x01') + "KEY")).asString(), "KEY");
  EXPECT_EQ(call("CNTXKEY", write("tiny.ntx", "x")).asString(), "");
}

TEST_F(RawFiles, DbfClearFlagZeroesByte28) {
  std::string header(32, '\x03');
  header[28] = '\x01';
  const std::string dbf = write("flag.dbf", header);
  EXPECT_TRUE(call("DBFCLEARFLAG", dbf).asLogical());
  std::string expected = header;
  expected[28] = '\0';
  EXPECT_EQ(read(dbf), expected);
  EXPECT_FALSE(call("DBFCLEARFLAG", (dir / "missing.dbf").string()).asLogical());
}

}  // namespace
