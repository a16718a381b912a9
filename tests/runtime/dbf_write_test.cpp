// Writes the reference tables again with this runtime's storage layer and
// compares: header and record bytes with the reference files (the
// last-update date aside), memo file sizes and free-block figures, index
// orders, depths and sizes (the bulk-built pages item for item), and what
// an independent reader (python3-dbfread) finds in the new files.
#include <gtest/gtest.h>

#include <cstdio>

#include "runtime/rdd/dberror.h"
#include "tests/runtime/dbf_manifest.h"

using namespace xb::rdd;
using namespace dbftest;

namespace {

const char* const kTables[] = {"types", "fpt", "fptdrv", "empty", "big"};

MemoType memoOf(const Manifest& m) {
  if (m.memofile.empty()) return MemoType::None;
  return m.memo.rfind("FPT", 0) == 0 ? MemoType::Fpt : MemoType::Dbt;
}

bool blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// The reference stores '*' in a numeric field that overflowed; this
// runtime raises the error and leaves the field as it was (blank here).
std::string withoutOverflow(const Manifest& m, std::string raw) {
  std::size_t at = 1;
  for (const FieldSpec& f : m.fields) {
    if (f.type == 'N')
      for (std::size_t i = at; i < at + static_cast<std::size_t>(f.len); ++i)
        if (raw[i] == '*') raw[i] = ' ';
    at += static_cast<std::size_t>(f.len);
  }
  return raw;
}

std::string referenceRecord(const Manifest& m, const std::string& refBytes, std::uint32_t recno, std::size_t hdrLen,
                            std::size_t recLen) {
  auto raw = m.raw.find(recno);
  if (raw != m.raw.end()) return withoutOverflow(m, raw->second);
  return refBytes.substr(hdrLen + (recno - 1) * recLen, recLen);
}

// Memos written twice before reaching their final value ("first 'x', then ...").
std::map<std::uint32_t, std::string> firstMemoWrites(const Manifest& m) {
  std::map<std::uint32_t, std::string> out;
  for (const auto& n : m.notes) {
    if (n.size() < 5 || n[1] != "written" || n[4].rfind("first '", 0) != 0) continue;
    std::size_t end = n[4].find("', then");
    if (end != std::string::npos) out[static_cast<std::uint32_t>(std::stoul(n[2]))] = n[4].substr(7, end - 7);
  }
  return out;
}

// Writes the manifest's records into a new table at `path`, as the
// generator wrote them to the reference.
void writeRecords(const Manifest& m, Table& t, const std::string& refBytes) {
  std::map<std::uint32_t, std::string> firsts = firstMemoWrites(m);
  std::size_t hdr = t.file().headerLength(), recLen = t.file().recordLength();
  for (const Rec& r : m.recs) {
    t.append();
    std::string ref = referenceRecord(m, refBytes, r.recno, hdr, recLen);
    for (std::size_t i = 0; i < r.values.size(); ++i) {
      const Field& f = t.fields()[i];
      int fi = static_cast<int>(i);
      const std::string& v = r.values[i];
      std::string_view stored(ref.data() + f.offset, f.len);
      if (f.type == 'M') {
        auto fw = firsts.find(r.recno);
        if (fw != firsts.end()) t.writeMemo(fi, fw->second);
        if (!v.empty() || fw != firsts.end()) t.writeMemo(fi, v);
        continue;
      }
      if (blank(stored)) continue;
      if (f.type == 'N') {
        Number n = parseNumber(v.data(), v.size());
        std::string text(f.len, ' ');
        bool ok = n.integral && f.dec == 0 ? formatInteger(n.i, f.len, f.dec, text.data())
                                            : formatNumber(n.value(), f.len, f.dec, text.data());
        ASSERT_TRUE(ok) << f.name << " " << v;
        t.putField(fi, text);
      } else {
        t.putField(fi, v);  // C, D (DTOS form) and L as shown
      }
    }
    if (r.deleted) t.setDeleted(true);
  }
}

NtxParams paramsOf(const IndexInfo& ix, const FixtureKey& fk) {
  NtxParams p;
  p.keyExpr = ix.key;
  p.forExpr = ix.forExpr;
  p.keySize = fk.size;
  p.keyDec = fk.dec;
  p.unique = ix.unique;
  p.descend = ix.descend;
  return p;
}

std::uint32_t le32(const std::string& b, std::size_t o) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[o])) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(b[o + 1])) << 8) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(b[o + 2])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(b[o + 3])) << 24);
}
std::uint32_t le16(const std::string& b, std::size_t o) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[o])) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(b[o + 1])) << 8);
}

// The meaningful bytes of every index page: count, item offsets, and the
// items in use (child, record, key) with the rightmost child. What lies in
// unused items is whatever a writer left there.
void expectSamePages(const std::string& mine, const std::string& ref) {
  ASSERT_EQ(mine.size(), ref.size());
  EXPECT_EQ(mine.substr(0, 22), ref.substr(0, 22));
  EXPECT_EQ(mine.substr(22, 1024 - 22), ref.substr(22, 1024 - 22));
  std::uint32_t maxItems = le16(ref, 18), itemSize = le16(ref, 12);
  for (std::size_t pg = 1024; pg < ref.size(); pg += 1024) {
    std::uint32_t n = le16(ref, pg);
    ASSERT_EQ(le16(mine, pg), n) << "page " << pg / 1024;
    EXPECT_EQ(mine.substr(pg + 2, 2 * (maxItems + 1)), ref.substr(pg + 2, 2 * (maxItems + 1))) << "page " << pg / 1024;
    for (std::uint32_t i = 0; i <= n; ++i) {
      std::size_t a = pg + le16(mine, pg + 2 + 2 * i), b = pg + le16(ref, pg + 2 + 2 * i);
      std::size_t len = i < n ? itemSize : 4;
      ASSERT_EQ(mine.substr(a, len), ref.substr(b, len)) << "page " << pg / 1024 << " item " << i;
    }
  }
}

class WriteTable : public ::testing::TestWithParam<const char*> {};

TEST_P(WriteTable, SameBytesAsTheReference) {
  Manifest m = readManifest(GetParam());
  std::string dir = scratchDir(std::string("write_") + GetParam());
  std::string path = dir + m.table;
  std::string ref = readFile(fixtureDir() + m.table);
  MemoType memo = memoOf(m);
  Table::create(path, m.fields, memo, 64);
  {
    auto t = Table::open(path, false, false);
    // Incremental indexes exist before the records, as in the reference.
    for (const IndexInfo& ix : m.indexes)
      if (ix.built.rfind("incremental", 0) == 0) {
        FixtureKey fk = fixtureKey(*t, ix.key, ix.forExpr);
        t->createIndex(dir + ix.file, paramsOf(ix, fk), fk.key, fk.cond);
      }
    writeRecords(m, *t, ref);
    t->close();
  }
  std::string mine = readFile(path);
  ASSERT_EQ(mine.size(), ref.size());
  std::size_t hdrLen = std::stoul(attr(m.header, "hdrlen")), recLen = std::stoul(attr(m.header, "reclen"));
  EXPECT_EQ(mine[0], ref[0]);
  EXPECT_EQ(mine.substr(4, hdrLen - 4), ref.substr(4, hdrLen - 4));
  for (const Rec& r : m.recs)
    ASSERT_EQ(mine.substr(hdrLen + (r.recno - 1) * recLen, recLen), referenceRecord(m, ref, r.recno, hdrLen, recLen))
        << "record " << r.recno;
  EXPECT_EQ(mine.back(), '\x1A');

  if (memo != MemoType::None) {
    std::string memoBytes = readFile(MemoFile::pathFor(path, memo));
    EXPECT_EQ(std::to_string(memoBytes.size()), attr(m.memofile, "filesize"));
    if (memo == MemoType::Dbt) {
      EXPECT_EQ(std::to_string(le32(memoBytes, 0)), attr(m.memofile, "nextblock_le32"));
    } else {
      auto be = [&](std::size_t o, int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i) v = (v << 8) | static_cast<unsigned char>(memoBytes[o + i]);
        return v;
      };
      EXPECT_EQ(std::to_string(be(0, 4)), attr(m.memofile, "nextblock_be32"));
      EXPECT_EQ(std::to_string(be(6, 2)), attr(m.memofile, "blocksize_be16_at6"));
    }
  }

  // Read back through this runtime: every record as the manifest has it.
  auto t = Table::open(path, false, false);
  for (const Rec& r : m.recs) {
    t->goTo(r.recno);
    EXPECT_EQ(t->deleted(), r.deleted);
    for (std::size_t i = 0; i < r.values.size(); ++i) {
      std::string want = r.values[i];
      if (m.raw.count(r.recno) && m.raw.at(r.recno).find('*') != std::string::npos && t->fields()[i].type == 'N')
        continue;  // the overflowed fields stayed blank
      EXPECT_EQ(shown(*t, static_cast<int>(i)), want) << "record " << r.recno << " " << m.fields[i].name;
    }
  }

  // Indexes: the bulk ones built now, all compared with the reference.
  for (const IndexInfo& ix : m.indexes) {
    SCOPED_TRACE(ix.file);
    bool incremental = ix.built.rfind("incremental", 0) == 0;
    FixtureKey fk = fixtureKey(*t, ix.key, ix.forExpr);
    t->clearOrders();
    if (incremental)
      t->setOrder(t->addOrder(NtxIndex::open(dir + ix.file, false, false), fk.key, fk.cond));
    else
      t->createIndex(dir + ix.file, paramsOf(ix, fk), fk.key, fk.cond);
    std::vector<std::uint32_t> order;
    for (t->goTop(); !t->eof(); t->skip(1)) order.push_back(t->recno());
    EXPECT_EQ(order, ix.order);
    t->clearOrders();
    std::string bytes = readFile(dir + ix.file);
    EXPECT_EQ(static_cast<std::uint32_t>(ntxDepth(bytes)), ix.depth);
    // Built at once, the pages are the reference's; kept key by key, the
    // tree's shape depends on how full pages split, and may differ.
    if (!incremental) {
      EXPECT_EQ(bytes.size(), ix.fileSize);
      expectSamePages(bytes, readFile(fixtureDir() + ix.file));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Reference, WriteTable, ::testing::ValuesIn(kTables));

// A DBT memo ends at the first 0x1A, so a value holding one cannot be
// stored there: the write is refused and the memo keeps its old value. An
// FPT memo holds any bytes.
TEST(MemoWrite, DbtRefusesTheEndMarkFptKeepsEveryByte) {
  std::string dir = scratchDir("memo_ctrlz");
  std::vector<FieldSpec> fields{{"NOTES", 'M', 10, 0}};
  std::string binary("before\x1A" "after\0nul\x1A\x1A" "end", 21);
  Table::create(dir + "d.dbf", fields, MemoType::Dbt);
  {
    auto t = Table::open(dir + "d.dbf", false, false);
    t->append();
    t->writeMemo(0, "kept");
    try {
      t->writeMemo(0, binary);
      FAIL() << "no error";
    } catch (const DbError& e) {
      EXPECT_EQ(e.genCode, xb::EG_DATATYPE);
    }
    EXPECT_EQ(t->readMemo(0), "kept");
  }
  Table::create(dir + "f.dbf", fields, MemoType::Fpt, 32);
  auto t = Table::open(dir + "f.dbf", false, false);
  ASSERT_EQ(t->memo()->type(), MemoType::Fpt);
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  std::string big(70000, 'x');
  t->append();
  t->writeMemo(0, binary);
  t->append();
  t->writeMemo(0, all + big);
  t->close();
  t = Table::open(dir + "f.dbf", false, false);
  t->goTo(1);
  EXPECT_EQ(t->readMemo(0), binary);
  t->goTo(2);
  EXPECT_EQ(t->readMemo(0), all + big);
}

// Block reuse: in an FPT a memo rewritten no longer than its blocks stays
// in place, and a longer one grows in place when its blocks are the file's
// last; in a DBT every memo written goes to the next free block.
TEST(MemoWrite, BlockReuse) {
  std::string dir = scratchDir("memo_reuse");
  std::vector<FieldSpec> fields{{"NOTES", 'M', 10, 0}};
  for (MemoType type : {MemoType::Dbt, MemoType::Fpt}) {
    std::string path = dir + (type == MemoType::Dbt ? "d.dbf" : "f.dbf");
    Table::create(path, fields, type, 64);
    auto t = Table::open(path, false, false);
    std::uint32_t bs = t->memo()->blockSize();
    auto block = [&] { return parseNumber(t->field(0).data(), 10).i; };
    t->append();
    t->writeMemo(0, "short");
    std::int64_t first = block();
    // An FPT memo stays in blocks it fits; a DBT one goes to the next free
    // block whatever its old blocks hold.
    t->writeMemo(0, "other");
    EXPECT_EQ(block(), type == MemoType::Fpt ? first : first + 1);
    t->writeMemo(0, std::string(bs * 2, 'y'));  // longer, and the last memo
    std::int64_t grown = block();
    EXPECT_EQ(grown, type == MemoType::Fpt ? first : first + 2);
    t->append();
    t->writeMemo(0, "second");
    t->goTo(1);
    t->writeMemo(0, std::string(bs * 4, 'z'));  // longer, not the last: to the end
    EXPECT_GT(block(), grown);
    EXPECT_EQ(t->readMemo(0), std::string(bs * 4, 'z'));
    t->goTo(2);
    EXPECT_EQ(t->readMemo(0), "second");
  }
}

// The files this runtime writes read back through python3-dbfread, an
// independent reader from the system's packages.
#ifndef _WIN32
std::string python() { return std::system("/usr/bin/python3 -c 'import dbfread' 2>/dev/null") == 0 ? "/usr/bin/python3" : "python3"; }

const char* const kDbfRead = R"PY(
import sys
from dbfread import DBF
def esc(s):
    out = []
    for ch in s:
        o = ord(ch)
        if ch == '\\': out.append('\\\\')
        elif ch == '\t': out.append('\\t')
        elif ch == '\n': out.append('\\n')
        elif ch == '\r': out.append('\\r')
        elif o < 0x20 or o >= 0x7f: out.append('\\x%02X' % o)
        else: out.append(ch)
    return ''.join(out)
t = DBF(sys.argv[1], encoding='latin-1', char_decode_errors='strict')
def show(f, v):
    if v is None: return ''
    if f.type == 'N': return ('%.*f' % (f.decimal_count, v)) if f.decimal_count else str(int(v))
    if f.type == 'D': return '%04d%02d%02d' % (v.year, v.month, v.day)
    if f.type == 'L': return 'T' if v else 'F'
    if isinstance(v, bytes): v = v.decode('latin-1')
    return esc(v)
for kind, recs in (('F', t.records), ('T', t.deleted)):
    for r in recs:
        print(kind + '\t' + '\t'.join(show(f, r[f.name]) for f in t.fields))
)PY";

std::string escapeText(const std::string& s) {
  std::string out;
  char buf[8];
  for (unsigned char c : s) {
    if (c == '\\') out += "\\\\";
    else if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c < 0x20 || c >= 0x7F) {
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else out += static_cast<char>(c);
  }
  return out;
}

TEST_P(WriteTable, IndependentReaderAgrees) {
  if (std::system((python() + " -c 'import dbfread' 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "python3-dbfread is not installed";
  Manifest m = readManifest(GetParam());
  std::string dir = scratchDir(std::string("dbfread_") + GetParam());
  std::string path = dir + m.table;
  std::string ref = readFile(fixtureDir() + m.table);
  MemoType memo = memoOf(m);
  Table::create(path, m.fields, memo, 64);
  {
    auto t = Table::open(path, false, false);
    writeRecords(m, *t, ref);
  }
  writeFile(dir + "dump.py", kDbfRead);
  FILE* p = popen((python() + " '" + dir + "dump.py' '" + path + "'").c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[65536];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ASSERT_EQ(pclose(p), 0) << out;

  std::size_t hdrLen = std::stoul(attr(m.header, "hdrlen")), recLen = std::stoul(attr(m.header, "reclen"));
  std::string want;
  for (bool deleted : {false, true})
    for (const Rec& r : m.recs) {
      if (r.deleted != deleted) continue;
      std::string rec = referenceRecord(m, ref, r.recno, hdrLen, recLen);
      std::string line = deleted ? "T" : "F";
      for (std::size_t i = 0; i < r.values.size(); ++i) {
        const FieldSpec& f = m.fields[i];
        std::string v = r.values[i];
        bool empty = f.type != 'M' && blank(std::string_view(rec).substr(1 + [&] {
          std::size_t o = 0;
          for (std::size_t k = 0; k < i; ++k) o += static_cast<std::size_t>(m.fields[k].len);
          return o;
        }(), static_cast<std::size_t>(f.len)));
        if (f.type == 'C') {
          while (!v.empty() && (v.back() == ' ' || v.back() == '\0')) v.pop_back();
          v = escapeText(v);
        } else if (f.type == 'N' || f.type == 'D' || f.type == 'L') {
          v = empty ? "" : v.substr(v.find_first_not_of(' ') == std::string::npos ? v.size() : v.find_first_not_of(' '));
        } else if (f.type == 'M') {
          v = escapeText(v);
        }
        line += "\t" + v;
      }
      want += line + "\n";
    }
  EXPECT_EQ(out, want);
}
#endif

}  // namespace
