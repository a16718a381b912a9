// Damaged tables, memo files and indexes: each gives a corruption error
// naming the file, and no file is changed.
#include <gtest/gtest.h>

#include <functional>

#include "runtime/functions.h"
#include "runtime/rdd/dberror.h"
#include "tests/runtime/dbf_manifest.h"

using namespace xb::rdd;
using namespace dbftest;

namespace {

// Writes the low 16 bits of v little-endian, low byte first, at offset o. For example, put16(b, 8,
// 0xFFF0) stores 0xF0 at 8 and 0xFF at 9. Nothing checks bounds, so o + 1 must lie inside b.
void put16(std::string& b, std::size_t o, unsigned v) {
  b[o] = static_cast<char>(v & 0xFF);
  b[o + 1] = static_cast<char>((v >> 8) & 0xFF);
}
// Writes v as four little-endian bytes at o through o + 3, by shifting v right by 0, 8, 16 and 24
// bits.
void put32(std::string& b, std::size_t o, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[o + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
// Writes v as four big-endian bytes, high byte first. For example, 100000 (0x000186A0) becomes 00
// 01 86 A0. The FPT cases use it for their memo-file words.
void putBe32(std::string& b, std::size_t o, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[o + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
}
// Reads a little-endian 16-bit value. The casts to unsigned char stop bytes above 0x7F from
// sign-extending into the result.
std::uint16_t get16(const std::string& b, std::size_t o) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[o]) | (static_cast<unsigned char>(b[o + 1]) << 8));
}

// One damage scenario. The parameterised test copies the fixture files, applies damage only to the
// copy whose kind equals damaged, runs action, and then checks that every copy is byte for byte
// what it wrote.
struct Case {
  const char* name;
  const char* table;     // fixture table copied with its memo file
  // An empty string means no index is copied; the test checks this with *c.index.
  const char* index;     // fixture index copied too, or ""
  const char* damaged;   // which of the copies is damaged: "dbf", "memo", "ntx"
  // Edits the file's bytes in memory before they are written to the scratch folder.
  std::function<void(std::string&)> damage;
  std::function<void(const std::string& dir)> action;  // must raise the corruption error
};

// gtest finds this overload through argument-dependent lookup. Without it, a failing case would be
// printed as raw bytes rather than by its name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Opens the copied table exclusive and read-write (shared = false, readOnly = false). An unwanted
// write would therefore be possible and would show in the after-check.
std::unique_ptr<Table> openTypes(const std::string& dir) { return Table::open(dir + "types.dbf", false, false); }

// Opens the copy of types.dbf and attaches types_name.ntx, with the key function for UPPER( NAME )
// built by fixtureKey. That order is made the controlling one, so any later move reads the index
// pages.
std::unique_ptr<Table> openWithName(const std::string& dir) {
  auto t = openTypes(dir);
  FixtureKey fk = fixtureKey(*t, "UPPER( NAME )", "");
  t->setOrder(t->addOrder(NtxIndex::open(dir + "types_name.ntx", false, false), fk.key, fk.cond));
  return t;
}

// The first page of types_name.ntx starts at 1024; its items at 80.
const Case kCases[] = {
    {"truncated header", "types", "", "dbf", [](std::string& b) { b.resize(20); }, [](const std::string& d) { openTypes(d); }},
    {"header longer than the file", "types", "", "dbf", [](std::string& b) { put16(b, 8, 0xFFF0); },
     [](const std::string& d) { openTypes(d); }},
    {"field without length", "types", "", "dbf", [](std::string& b) { b[32 + 16] = 0; },
     [](const std::string& d) { openTypes(d); }},
    {"numeric field with as many decimals as digits", "types", "", "dbf", [](std::string& b) { b[32 + 3 * 32 + 17] = 5; },
     [](const std::string& d) { openTypes(d); }},
    {"date field not 8 bytes long", "types", "", "dbf",
     [](std::string& b) {
       // Shortens the ninth field descriptor's length byte (descriptors start at 32 and are 32
       // bytes each; the length is at +16) to 6. The record length at offset 10 drops by 2 to
       // match, so the only fault left is the date length.
       b[32 + 8 * 32 + 16] = 6;
       put16(b, 10, get16(b, 10) - 2);
     },
     [](const std::string& d) { openTypes(d); }},
    {"not a table", "types", "", "dbf", [](std::string& b) { b[0] = 'B'; }, [](const std::string& d) { openTypes(d); }},
    {"memo field holding letters", "types", "", "dbf", [](std::string& b) { b.replace(386 + 76, 10, "     9x999"); },
     [](const std::string& d) {
       // The action goes as far as reading record 1's NOTES memo. The damaged block-number text
       // only matters when that memo is read.
       auto t = openTypes(d);
       t->goTo(1);
       t->readMemo(t->file().fieldIndex("NOTES"));
     }},
    {"FPT memo header truncated", "fpt", "", "memo", [](std::string& b) { b.resize(100); },
     [](const std::string& d) { Table::open(d + "fpt.dbf", false, false); }},
    {"DBT next free block past the end", "types", "", "memo", [](std::string& b) { put32(b, 0, 1000); },
     [](const std::string& d) {
       // Writing 600 bytes needs fresh blocks, so the next-free word at offset 0, set to 1000, is
       // consulted. Because the after-check compares the files, the error has to come before
       // anything is written.
       auto t = openTypes(d);
       t->goTo(1);
       t->writeMemo(t->file().fieldIndex("NOTES"), std::string(600, 'x'));
     }},
    {"FPT next free block past the end", "fpt", "", "memo", [](std::string& b) { putBe32(b, 0, 100000); },
     [](const std::string& d) {
       // Writes a 600-byte memo into field 1 of record 2, which needs the FPT next-free pointer
       // that was set far past the end.
       auto t = Table::open(d + "fpt.dbf", false, false);
       t->goTo(2);
       t->writeMemo(1, std::string(600, 'x'));
     }},
    {"FPT memo longer than the file", "fpt", "", "memo", [](std::string& b) { putBe32(b, 16 * 64 + 4, 0x7FFFFFFF); },
     [](const std::string& d) {
       // Reads field 1 of record 1 after the length word at 16 * 64 + 4 was set to 0x7FFFFFFF. The
       // read has to refuse that length instead of reading past the file's end.
       auto t = Table::open(d + "fpt.dbf", false, false);
       t->goTo(1);
       t->readMemo(1);
     }},
    {"FPT next free block inside the header", "fpt", "", "memo", [](std::string& b) { putBe32(b, 0, 1); },
     [](const std::string& d) {
       // Even a short text needs a block. The next-free pointer of 1 points inside the header, and
       // using it would overwrite the header.
       auto t = Table::open(d + "fpt.dbf", false, false);
       t->goTo(2);
       t->writeMemo(1, "new text");
     }},
    {"index signature", "types", "types_name", "ntx", [](std::string& b) { put16(b, 0, 0x1234); },
     [](const std::string& d) { NtxIndex::open(d + "types_name.ntx", false, false); }},
    {"index key size", "types", "types_name", "ntx", [](std::string& b) { put16(b, 12, 40); },
     [](const std::string& d) { NtxIndex::open(d + "types_name.ntx", false, false); }},
    {"index root past the end", "types", "types_name", "ntx", [](std::string& b) { put32(b, 4, 0x100000); },
     [](const std::string& d) { NtxIndex::open(d + "types_name.ntx", false, false); }},
    {"index page with too many keys", "types", "types_name", "ntx", [](std::string& b) { put16(b, 1024, 200); },
     [](const std::string& d) { openWithName(d)->goTop(); }},
    {"index page with overlapping items", "types", "types_name", "ntx",
     [](std::string& b) { put16(b, 1024 + 4, get16(b, 1024 + 2) + 3); }, [](const std::string& d) { openWithName(d)->goTop(); }},
    {"index link outside the file", "types", "types_name", "ntx",
     [](std::string& b) { put32(b, 1024 + get16(b, 1024 + 2), 0x7FFFF000); },
     [](const std::string& d) { openWithName(d)->goTop(); }},
    {"index pages in a loop", "types", "types_name", "ntx", [](std::string& b) { put32(b, 1024 + get16(b, 1024 + 2), 1024); },
     [](const std::string& d) { openWithName(d)->goTop(); }},
    {"record change over a damaged index", "types", "types_name", "ntx", [](std::string& b) { put16(b, 1024, 200); },
     [](const std::string& d) {
       // Natural order (setOrder(0)) lets goTo(2) move without reading the damaged page. The
       // change to field 0 must still reach the attached index, where the page count of 200 raises
       // the error. The after-check then shows that the table record was not written either.
       auto t = openWithName(d);
       t->setOrder(0);
       t->goTo(2);
       t->putField(0, "Changed");
       t->flushRecord();
     }},
};

// Empty fixture, used only to parameterise the test over kCases.
class Damaged : public ::testing::TestWithParam<Case> {};

TEST_P(Damaged, RaisesAndWritesNothing) {
  const Case& c = GetParam();
  // Gives a freshly emptied folder, so copies from an earlier run cannot affect this one.
  std::string dir = scratchDir("corrupt");
  Manifest m = readManifest(c.table);
  std::vector<std::string> files{m.table};
  // memofile holds the whole manifest line; column 1 is the memo file's name. Tables without a
  // memo skip it.
  if (!m.memofile.empty()) files.push_back(m.memofile[1]);
  if (*c.index) files.push_back(std::string(c.index) + ".ntx");
  std::map<std::string, std::string> before;
  for (const std::string& f : files) {
    std::string bytes = readFile(fixtureDir() + f);
    // Sorts each file into one of the three kinds that Case::damaged names: the table itself,
    // anything containing .ntx, and otherwise the memo file.
    std::string kind = f == m.table ? "dbf" : f.find(".ntx") != std::string::npos ? "ntx" : "memo";
    if (kind == c.damaged) c.damage(bytes);
    writeFile(dir + f, bytes);
    // before stores the bytes as written, damage included. The final check therefore asks that the
    // action changed nothing, not that the fixture is intact.
    before[f] = bytes;
  }
  try {
    c.action(dir);
    // ADD_FAILURE rather than FAIL, so the unchanged-files check below still runs when no error
    // was raised.
    ADD_FAILURE() << "no error for " << c.name;
  } catch (const DbError& e) {
    EXPECT_EQ(e.genCode, xb::EG_CORRUPTION) << e.what();
    EXPECT_EQ(e.subCode, EDBF_CORRUPT);
    // The error must name the scratch copy, so its file name contains the scratch folder path.
    EXPECT_NE(e.fileName.find(dir), std::string::npos);
    EXPECT_FALSE(e.detail.empty());
  }
  for (const auto& [f, bytes] : before) EXPECT_EQ(readFile(dir + f), bytes) << f << " was changed";
}

// gtest parameter names may only hold letters, digits and underscores, so every other character
// becomes '_'. For example, "index page with too many keys" becomes index_page_with_too_many_keys.
INSTANTIATE_TEST_SUITE_P(Files, Damaged, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string n;
  for (char ch : std::string(info.param.name)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return n;
});

// A DBT memo whose end mark is missing (a file cut short) ends at the end
// of the file.
TEST(DamagedMemo, ADbtMemoWithoutEndMarkEndsAtTheEndOfTheFile) {
  std::string dir = scratchDir("corrupt_memo_end");
  Table::create(dir + "m.dbf", {{"NOTES", 'M', 10, 0}}, MemoType::Dbt);
  {
    // The inner block drops the handle before the raw read below, so both memos are on disk when
    // the .dbt is read.
    auto t = Table::open(dir + "m.dbf", false, false);
    for (const char* text : {"first memo", "last memo"}) {
      t->append();
      t->writeMemo(0, text);
    }
  }
  std::string dbt = readFile(dir + "m.dbt");
  // The last memo is the last thing in the file and ends with two 0x1A bytes. This assertion
  // checks that before cutting them off.
  ASSERT_EQ(dbt.substr(dbt.size() - 2), "\x1A\x1A");
  dbt.resize(dbt.size() - 2);
  writeFile(dir + "m.dbt", dbt);
  // Reopened read-only (third argument true), so reading cannot repair the cut file.
  auto t = Table::open(dir + "m.dbf", false, true);
  t->goTo(2);
  // The memo whose end mark was cut stops at the end of the file, and the earlier memo, whose mark
  // is intact, still reads the same.
  EXPECT_EQ(t->readMemo(0), "last memo");
  t->goTo(1);
  EXPECT_EQ(t->readMemo(0), "first memo");
}

// A memo field one digit long (as another program may have declared it):
// a block number it cannot hold is refused, not silently left out.
TEST(DamagedMemo, AMemoFieldTooShortForItsBlockNumber) {
  std::string dir = scratchDir("corrupt_memo_field");
  Table::create(dir + "m.dbf", {{"NOTES", 'M', 10, 0}}, MemoType::Dbt);
  std::string dbf = readFile(dir + "m.dbf");
  // Sets the NOTES descriptor's length byte to 1 and the record length at offset 10 to 2 (the
  // delete flag plus one digit).
  dbf[32 + 16] = 1;
  put16(dbf, 10, 2);
  writeFile(dir + "m.dbf", dbf);
  auto t = Table::open(dir + "m.dbf", false, false);
  const std::string first(5000, 'a');  // blocks 1 to 10: the next memo starts at block 11
  t->append();
  t->writeMemo(0, first);
  t->append();
  try {
    // This memo would start at block 11, whose number needs two digits in a one-digit field.
    t->writeMemo(0, "second");
    FAIL() << "no error";
  } catch (const DbError& e) {
    // A number that does not fit is a data-width error, not a corruption error.
    EXPECT_EQ(e.genCode, xb::EG_DATAWIDTH) << e.what();
  }
  // The failed write leaves record 2's field blank, so its memo still reads as empty.
  EXPECT_EQ(t->readMemo(0), "");
  t->goTo(1);
  EXPECT_EQ(t->readMemo(0), first);
}

// Every link of the index's one page but the first points outside the
// file: each skip from the first key meets one. The error leaves the
// record where it was, and the next skip starts again from it (rather
// than from a position the failed skip had already advanced).
TEST(DamagedIndex, AFailedSkipLeavesTheRecordAndTheNextStartsAfresh) {
  std::string dir = scratchDir("corrupt_skip");
  for (const char* f : {"types.dbf", "types.dbt"}) writeFile(dir + f, readFile(fixtureDir() + f));
  std::string ntx = readFile(fixtureDir() + "types_name.ntx");
  // root is where the file's leading comment says the first page starts. maxItems is read from the
  // header at offset 18.
  const unsigned root = 1024, maxItems = get16(ntx, 18);
  // The item offsets sit at root + 2 + 2 * i, and each item begins with its child link. Items 1 to
  // maxItems get a link outside the file, while item 0's link is left intact so goTop still works.
  for (unsigned i = 1; i <= maxItems; ++i) put32(ntx, root + get16(ntx, root + 2 + 2 * i), 0x7FFFF000);
  writeFile(dir + "types_name.ntx", ntx);
  auto t = openWithName(dir);
  t->goTop();
  const std::uint32_t top = t->recno();
  // Each of 600 attempts must raise, keep the table on the top record and not set eof. Any state a
  // failed skip advanced would show up in a later attempt.
  for (int i = 0; i < 600; ++i) {
    try {
      t->skip(1);
      FAIL() << "skip " << i << " moved to record " << t->recno();
    } catch (const DbError& e) {
      ASSERT_EQ(e.genCode, xb::EG_CORRUPTION) << e.what();
    }
    ASSERT_EQ(t->recno(), top);
    ASSERT_FALSE(t->eof());
  }
  // From the top record a skip back reaches bof and stays on that record.
  t->skip(-1);
  EXPECT_TRUE(t->bof());
  EXPECT_EQ(t->recno(), top);
}

}  // namespace

// A sound table in a format this runtime does not read keeps the codes of
// the corruption error, as the reference raises it, and says what is not
// supported, naming the version byte or the field's type; a damaged table
// still says it is damaged. The program's error object says the same.
TEST(NotRead, ASoundTableOfAnotherFormatIsNotCalledDamaged) {
  // One hand-built table: its version byte and one field F1 with this type and length. said is the
  // expected description and named the expected detail.
  struct C {
    const char* file;
    std::uint8_t version;
    char type;
    int len;
    const char* said;
    const char* named;
  };
  const C cases[] = {
      {"dbase4", 0x8B, 'C', 10, "Table format not supported", "version byte 0x8B"},
      {"kinds", 0x03, '7', 8, "Field type not supported", "field F1 has type 7"},
      {"control", 0x03, '\x01', 4, "Field type not supported", "field F1 has type 0x01"},
      {"variant", 0x83, 'V', 4, "Field type not supported", "field F1 is a variant field 4 bytes long"},
      {"nolength", 0x03, 'C', 0, "Corruption detected", "field F1 has no length"},
  };
  const std::string dir = scratchDir("not_read");
  for (const C& c : cases) {
    SCOPED_TRACE(c.file);
    // A 32-byte table header followed by one 32-byte field descriptor. The header length of 65
    // counts the 0x0D terminator added at write time, and the record length is 1 + len for the
    // delete flag.
    std::string h(32 + 32, '\0');
    h[0] = static_cast<char>(c.version);
    put16(h, 8, 32 + 32 + 1);
    put16(h, 10, static_cast<unsigned>(1 + c.len));
    h.replace(32, 2, "F1");
    h[32 + 11] = c.type;
    h[32 + 16] = static_cast<char>(c.len);
    const std::string path = dir + c.file + ".dbf";
    // The table holds no records: the header, its terminator, then the end mark 0x1A.
    writeFile(path, h + "\x0D" + "\x1A");
    writeFile(dir + c.file + ".dbt", std::string(512, '\0'));
    try {
      // Opened shared and read-only (shared = true, readOnly = true).
      Table::open(path, false, true);
      ADD_FAILURE() << "opened";
    } catch (const DbError& e) {
      EXPECT_EQ(e.genCode, xb::EG_CORRUPTION);
      EXPECT_EQ(e.subCode, EDBF_CORRUPT);
      EXPECT_EQ(e.description(), c.said);
      EXPECT_EQ(e.detail, c.named);
    }
    // The trap collects the error object that the work-area open raises, and answers it with the
    // trap's default of false.
    ErrorTrap trap;
    xb::call("DBUSEAREA", true, "DBFNTX", path, xb::Value(), false, true);
    ASSERT_EQ(trap.errors.size(), 1u);
    EXPECT_EQ(trap.errors[0]->GenCode.asInt(), xb::EG_CORRUPTION);
    EXPECT_EQ(trap.errors[0]->SubCode.asInt(), EDBF_CORRUPT);
    // The error object's Description joins the description and the detail with ": ".
    EXPECT_EQ(trap.errors[0]->Description.asString(), std::string(c.said) + ": " + c.named);
    // The failed DBUSEAREA leaves no table in use in the current area.
    EXPECT_FALSE(xb::call("USED").asLogical());
  }
}
