// The file functions and memo files: what the reference data does not
// cover.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "runtime/functions.h"

using namespace xb;
namespace fs = std::filesystem;

namespace {

class Files : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("xb-files-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string path(const char* name) const { return (dir_ / name).string(); }
  std::string bytes(const char* name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void write(const char* name, const std::string& data) const {
    std::ofstream(path(name), std::ios::binary) << data;
  }

  fs::path dir_;
};

}  // namespace

TEST_F(Files, MemoWritAddsOneEndByteAndMemoReadDropsOne) {
  EXPECT_TRUE(call("MEMOWRIT", path("a.txt"), "line\r\n").asLogical());
  EXPECT_EQ(bytes("a.txt"), "line\r\n\x1A");
  EXPECT_EQ(call("MEMOREAD", path("a.txt")).asString(), "line\r\n");

  // Only one final end byte goes; one inside the text stays.
  write("b.txt", "x\x1Ay\x1A\x1A");
  EXPECT_EQ(call("MEMOREAD", path("b.txt")).asString(), "x\x1Ay\x1A");
  write("c.txt", "plain");
  EXPECT_EQ(call("MEMOREAD", path("c.txt")).asString(), "plain");

  // Rewriting replaces the file whole and leaves no temporary file behind.
  EXPECT_TRUE(call("MEMOWRIT", path("a.txt"), "new").asLogical());
  EXPECT_EQ(bytes("a.txt"), "new\x1A");
  EXPECT_EQ(call("MEMOREAD", path("missing.txt")).asString(), "");
  EXPECT_FALSE(call("MEMOWRIT", path("no/such/dir/x.txt"), "x").asLogical());
  int files = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir_)) ++files;
  EXPECT_EQ(files, 3);
}

// A reader that holds the old file open for a moment, as another program
// reading it would, delays the rewrite but does not make it fail.
TEST_F(Files, MemoWritWaitsForAReaderOfTheOldFile) {
  write("read.txt", "old");
  std::thread reader;
  {
    auto in = std::make_shared<std::ifstream>(path("read.txt"), std::ios::binary);
    ASSERT_TRUE(in->is_open());
    reader = std::thread([in] { std::this_thread::sleep_for(std::chrono::milliseconds(200)); in->close(); });
  }
  EXPECT_TRUE(call("MEMOWRIT", path("read.txt"), "new").asLogical());
  reader.join();
  EXPECT_EQ(bytes("read.txt"), "new\x1A");
}

TEST_F(Files, LowLevelReadWriteSeekThroughHandles) {
  Value h = call("FCREATE", path("f.bin"));
  ASSERT_GE(h.asInt(), 0);
  EXPECT_EQ(call("FWRITE", h, "hello world").asInt(), 11);
  EXPECT_EQ(call("FWRITE", h, "abc", 2).asInt(), 2);
  EXPECT_EQ(call("FSEEK", h, 0, 2).asInt(), 13);
  EXPECT_EQ(call("FSEEK", h, 6).asInt(), 6);

  // FREAD fills the caller's variable, no more than it holds.
  Value buf = std::string(5, '.');
  EXPECT_EQ(call("FREAD", h, byRef(buf), 100).asInt(), 5);
  EXPECT_EQ(buf.asString(), "world");
  Value small = std::string(4, '.');
  EXPECT_EQ(call("FREAD", h, byRef(small), 2).asInt(), 2);
  EXPECT_EQ(small.asString(), "ab..");
  Value rest = std::string(8, '.');
  EXPECT_EQ(call("FREAD", h, byRef(rest), 8).asInt(), 0);  // at the end
  EXPECT_EQ(rest.asString(), std::string(8, '.'));
  EXPECT_TRUE(call("FCLOSE", h).asLogical());
  EXPECT_EQ(call("FERROR").asInt(), 0);

  // A closed handle, or a number the functions never gave out, is refused.
  EXPECT_FALSE(call("FCLOSE", h).asLogical());
  EXPECT_EQ(call("FERROR").asInt(), 6);
  EXPECT_EQ(call("FWRITE", 123456, "x").asInt(), 0);
  EXPECT_EQ(call("FERROR").asInt(), 6);

  EXPECT_EQ(call("FOPEN", path("none.bin")).asInt(), -1);
  EXPECT_EQ(call("FERROR").asInt(), 2);
}

TEST_F(Files, FileEraseRenameAndDirectory) {
  write("one.txt", "12345");
  write("two.TXT", "1");
  write("three.dat", "");
  fs::create_directories(dir_ / "sub");

  EXPECT_TRUE(call("FILE", path("one.txt")).asLogical());
  EXPECT_TRUE(call("FILE", path("*.txt")).asLogical());
  EXPECT_TRUE(call("FILE", path("t?o.txt")).asLogical());
  EXPECT_FALSE(call("FILE", path("*.xyz")).asLogical());
  EXPECT_FALSE(call("FILE", path("sub")).asLogical());

  Value d = call("DIRECTORY", path("*.txt"));
  ASSERT_EQ(d.asArray()->items.size(), 2u);
  ArrayData* row = d.asArray()->items[0].asArray();
  ASSERT_EQ(row->items.size(), 5u);
  EXPECT_EQ(row->items[0].asString(), "one.txt");
  EXPECT_EQ(row->items[1].asInt(), 5);
  EXPECT_TRUE(row->items[2].isDate());
  EXPECT_NE(row->items[2].asDate(), 0);
  EXPECT_EQ(row->items[3].asString().size(), 8u);  // hh:mm:ss
  EXPECT_EQ(d.asArray()->items[1].asArray()->items[0].asString(), "two.TXT");

  // Folders only when asked for.
  EXPECT_EQ(call("DIRECTORY", path("*.*")).asArray()->items.size(), 3u);
  Value all = call("DIRECTORY", path("*.*"), "D");
  ASSERT_EQ(all.asArray()->items.size(), 4u);
  EXPECT_EQ(all.asArray()->items[1].asArray()->items[4].asString(), "D");  // "sub" sorts second

  EXPECT_EQ(call("FRENAME", path("one.txt"), path("uno.txt")).asInt(), 0);
  EXPECT_EQ(call("FRENAME", path("uno.txt"), path("two.TXT")).asInt(), -1);  // the target exists
  EXPECT_EQ(call("FERASE", path("uno.txt")).asInt(), 0);
  EXPECT_EQ(call("FERASE", path("uno.txt")).asInt(), -1);
  EXPECT_FALSE(call("FILE", path("uno.txt")).asLogical());
}
