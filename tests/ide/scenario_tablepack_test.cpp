// Pack and Zap from the table window's "&Table" menu as a user meets them
// through the real program, on a Visual FoxPro table (version 0x30, an FPT
// memo file, the Cyrillic code page 0xC9, integer, currency, double,
// timestamp and nullable fields): a record deleted with the bar's Del
// button, Pack refused while a second window has the table, then packed
// and zapped. The table keeps every header byte but the count and the
// date, the records kept are its bytes, the FPT stays (emptied to its
// header by the zap), and an independent DBF reader (python3-dbfread)
// reads the records and memos kept as it read them before.
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/ambrel_app.h"
#include "tests/support/dbfbytes.h"
#include "tests/support/fixtures.h"
#include "tests/support/hostcmd.h"
#include "tests/support/pump.h"
#include "tests/support/tablewindow.h"

namespace fs = std::filesystem;
using xbtest::AmbrelApp;
using namespace xbtest::table;

namespace {

using xbtest::dbf::le;
using xbtest::dbf::record;
using xbtest::dbf::steadyHeader;

// The records not deleted, each with its memos, as dbfread reads them.
const char* const kReader = R"PY(
import sys
from dbfread import DBF
t = DBF(sys.argv[1], encoding='cp1251')
for r in t.records:
    print('\t'.join(repr(v) for v in r.values()))
)PY";


// A command of the window's "&Table" menu, by its letter.
void chooseTable(HWND browse, char letter) {
  RECT r{};
  GetClientRect(browse, &r);
  AmbrelApp::click(browse, {100, r.bottom - 5});
  AmbrelApp::key('T', {VK_MENU});
  AmbrelApp::key(static_cast<WORD>(letter));
}

TEST(ScenarioTablePack, AVisualFoxProTableKeepsItsLayout) {
  const std::string unixFolder = "/tmp/xb_scenario_tablepack_" + std::to_string(GetCurrentProcessId());
  const fs::path work = xbtest::windowsPath(unixFolder);
  std::error_code ignored;
  fs::remove_all(work, ignored);
  fs::create_directories(work / "was");
  // The table and a copy of it as it was, for the reader.
  for (const char* ext : {".dbf", ".fpt"}) {
    for (const fs::path& to : {work / (std::string("cyr") + ext), work / "was" / (std::string("cyr") + ext)}) {
      fs::copy_file(xbtest::dbfFixture(std::string("../xbeval/db-4/vfpall") + ext), to);
      fs::permissions(to, fs::perms::owner_write, fs::perm_options::add);
    }
  }
  for (const fs::path& table : {work / "cyr.dbf", work / "was" / "cyr.dbf"}) {
    std::string bytes = xbtest::readFile(table);
    bytes[29] = static_cast<char>(0xC9);
    std::ofstream(table, std::ios::binary | std::ios::trunc) << bytes;
  }
  const std::string original = xbtest::readFile(work / "cyr.dbf"), memo = xbtest::readFile(work / "cyr.fpt");
  ASSERT_EQ(le(original, 4, 4), 3u);
  ASSERT_EQ(record(original, 2)[0], '*');
  int status = -1;
  const std::string read = xbtest::hostPython(kReader, {unixFolder + "/was/cyr.dbf"}, &status);
  ASSERT_EQ(status, 0) << "is python3-dbfread installed? " << read;

  AmbrelApp app(work);
  ASSERT_TRUE(app.started());
  const Window w = useDataBase(app, work / "cyr.dbf");
  ASSERT_NE(w.table, nullptr);
  // The first record deleted from the bar: the table keeps the third.
  const std::vector<HWND> buttons = AmbrelApp::controls(w.table, "TBTNBMP");
  ASSERT_GE(buttons.size(), 3u);
  AmbrelApp::click(buttons[2], {10, 10});
  ASSERT_TRUE(xbtest::waitUntil([&] { return record(xbtest::readFile(work / "cyr.dbf"), 1)[0] == '*'; },
                                "the first record deleted", kAppWait));

  // A second window on the table: asked, then refused, nothing changed.
  ASSERT_TRUE(app.chooseMenu({"Databases", "Use DataBase..."}));
  ASSERT_TRUE(app.chooseFile("Select a DataBase to use", (work / "cyr.dbf").string()));
  const HWND second = app.waitWindow("TWNDAREA", "DataBase: CYR2");
  ASSERT_NE(second, nullptr);
  const std::string deleted = xbtest::readFile(work / "cyr.dbf");
  chooseTable(w.browse, 'P');
  ASSERT_TRUE(app.answer("Pack", "&Yes"));
  std::string said;
  ASSERT_TRUE(app.answer("Pack", "OK", &said));
  EXPECT_NE(said.find("open elsewhere"), std::string::npos) << said;
  EXPECT_EQ(xbtest::readFile(work / "cyr.dbf"), deleted);
  PostMessageA(second, WM_CLOSE, 0, 0);
  ASSERT_TRUE(xbtest::waitUntil([&] { return !IsWindow(second); }, "the second window closed", kAppWait));

  // Packed: the third record alone, the header and the memo file as they
  // were, and the reader finds what it found in the third record.
  chooseTable(w.browse, 'P');
  ASSERT_TRUE(app.answer("Pack", "&Yes", &said));
  EXPECT_EQ(said, "Remove the deleted records of the table?");
  const std::size_t header = le(original, 8, 2), length = le(original, 10, 2);
  ASSERT_TRUE(xbtest::waitUntil([&] { return xbtest::readFile(work / "cyr.dbf").size() == header + length; },
                                "the table packed", kAppWait));
  const std::string packed = xbtest::readFile(work / "cyr.dbf");
  EXPECT_EQ(packed[0], '\x30');
  EXPECT_EQ(packed[29], '\xC9');
  EXPECT_EQ(steadyHeader(packed), steadyHeader(original));
  EXPECT_EQ(le(packed, 4, 4), 1u);
  EXPECT_EQ(packed.substr(header), record(original, 3));
  EXPECT_EQ(xbtest::readFile(work / "cyr.fpt"), memo);
  EXPECT_FALSE(fs::exists(work / "cyr.dbt"));
  const std::string reread = xbtest::hostPython(kReader, {unixFolder + "/cyr.dbf"}, &status);
  EXPECT_EQ(status, 0) << reread;
  EXPECT_EQ(reread, read.substr(read.find('\n') + 1)) << "the third record and its memos";

  // Zapped: the header alone, the memo file its header.
  chooseTable(w.browse, 'Z');
  ASSERT_TRUE(app.answer("Zap", "&Yes", &said));
  EXPECT_EQ(said, "Remove every record of the table?");
  ASSERT_TRUE(xbtest::waitUntil([&] { return xbtest::readFile(work / "cyr.dbf").size() == header; }, "the table zapped",
                                kAppWait));
  EXPECT_EQ(steadyHeader(xbtest::readFile(work / "cyr.dbf")), steadyHeader(original));
  const std::string emptied = xbtest::readFile(work / "cyr.fpt");
  ASSERT_EQ(emptied.size(), 512u);
  EXPECT_EQ(emptied.substr(4), memo.substr(4, 508));
  EXPECT_EQ(xbtest::hostPython(kReader, {unixFolder + "/cyr.dbf"}, &status), "");
  EXPECT_EQ(status, 0);

  PostMessageA(w.table, WM_CLOSE, 0, 0);
  ASSERT_TRUE(xbtest::waitUntil([&] { return !IsWindow(w.table); }, "the table closed", kAppWait));
  EXPECT_FALSE(fs::exists(work / "Error.log"));
  EXPECT_TRUE(app.quit());
  for (const auto& e : fs::directory_iterator(work)) {
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(name == "was" || name == "cyr.dbf" || name == "cyr.fpt" || name == "Ambrel.ini")
        << name << " left beside the table";
  }
  fs::remove_all(work, ignored);
}

}  // namespace
