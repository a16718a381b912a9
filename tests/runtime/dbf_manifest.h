// Reads the manifests of the reference tables (fixtures/dbf/*.manifest.tsv)
// and gives the helpers the table tests share.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/block.h"
#include "runtime/error.h"
#include "runtime/rdd/fieldcodec.h"
#include "runtime/rdd/table.h"

namespace dbftest {

// Uses the XB_FIXTURES environment variable when set, else the relative path ../shared/fixtures.
// The result ends in "/dbf/", so callers append plain file names.
inline std::string fixtureDir() {
  const char* f = std::getenv("XB_FIXTURES");
  return std::string(f ? f : "../shared/fixtures") + "/dbf/";
}

// Undoes the fixtures' text escapes: \\ \t \n \r \xHH.
inline std::string unescape(const std::string& s) {
  std::string r;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 >= s.size()) {
      r += s[i];
      continue;
    }
    char c = s[++i];
    if (c == 't') r += '\t';
    else if (c == 'n') r += '\n';
    else if (c == 'r') r += '\r';
    else if (c == 'x' && i + 2 < s.size()) {
      // Needs two more characters (i + 2 < size), and \xHH becomes the byte with hex value HH.
      // With fewer characters it falls through and appends a plain 'x'. Characters that are not
      // hex make stoi throw.
      r += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else r += c;
  }
  return r;
}

// Always returns at least one column and keeps empty ones: "a\t\tb" gives {"a", "", "b"}, and a
// trailing tab gives an empty last column.
inline std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    std::size_t t = line.find('\t', start);
    out.push_back(line.substr(start, t == std::string::npos ? std::string::npos : t - start));
    if (t == std::string::npos) break;
    start = t + 1;
  }
  return out;
}

// "name=value" of a manifest attribute, the value up to the first blank.
inline std::string attr(const std::vector<std::string>& cols, const std::string& name) {
  // rfind(name + "=", 0) == 0 is a starts-with test, and the first matching column wins. With no
  // match the result is empty, so callers that pass it to stoul throw.
  for (const std::string& c : cols)
    if (c.rfind(name + "=", 0) == 0) {
      std::string v = c.substr(name.size() + 1);
      std::size_t sp = v.find(' ');
      return sp == std::string::npos ? v : v.substr(0, sp);
    }
  return {};
}

struct Rec {
  std::uint32_t recno = 0;
  bool deleted = false;
  // values holds one entry per field in the order of the rec line's columns from column 3 on.
  std::vector<std::string> values;  // unescaped, in field order
};

// One index line of a manifest, plus the record numbers of the ord lines that follow it, in key
// order.
struct IndexInfo {
  std::string file, key, forExpr, built;
  bool unique = false, descend = false;
  std::uint32_t keys = 0, depth = 0;
  std::uint64_t fileSize = 0;
  std::vector<std::uint32_t> order;
  // Filled only when an ord line has a third column.
  std::vector<std::string> orderKeys;  // as the manifest renders them (small tables)
};

struct Manifest {
  std::string table, driver, memo;
  // The whole header line, so that attr can read any name=value column from it.
  std::vector<std::string> header;  // the header line's columns
  std::vector<std::string> memofile;
  std::vector<xb::rdd::FieldSpec> fields;
  std::uint32_t lastrec = 0;
  std::vector<Rec> recs;
  // Exact record bytes keyed by record number, for the records the manifest gives raw lines for.
  std::map<std::uint32_t, std::string> raw;
  // Memo lengths by record number, taken from column 3 of each memolen line.
  std::map<std::uint32_t, std::size_t> memolen;
  std::vector<std::vector<std::string>> notes;
  std::vector<IndexInfo> indexes;
};

// Column 0 names the kind of each line, and unknown kinds are ignored. If the manifest cannot be
// opened, the loop never runs and an empty Manifest comes back.
inline Manifest readManifest(const std::string& name) {
  Manifest m;
  std::ifstream in(fixtureDir() + name + ".manifest.tsv", std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> c = splitTabs(line);
    const std::string& k = c[0];
    if (k == "table") m.table = c[1];
    else if (k == "driver") m.driver = c[1];
    else if (k == "memo") m.memo = c[1];
    else if (k == "header") m.header = c;
    else if (k == "memofile") m.memofile = c;
    else if (k == "field") m.fields.push_back({c[1], c[2][0], std::stoi(c[3]), std::stoi(c[4])});
    else if (k == "count") m.lastrec = static_cast<std::uint32_t>(std::stoul(attr(c, "lastrec")));
    else if (k == "note") m.notes.push_back(c);
    else if (k == "rec") {
      Rec r;
      r.recno = static_cast<std::uint32_t>(std::stoul(c[1]));
      // Only "T" marks a record deleted; any other text reads as not deleted.
      r.deleted = c[2] == "T";
      for (std::size_t i = 3; i < c.size(); ++i) r.values.push_back(unescape(c[i]));
      m.recs.push_back(std::move(r));
    } else if (k == "raw") m.raw[static_cast<std::uint32_t>(std::stoul(c[1]))] = unescape(c[2]);
    else if (k == "memolen") m.memolen[static_cast<std::uint32_t>(std::stoul(c[1]))] = std::stoul(c[3]);
    else if (k == "index") {
      IndexInfo ix;
      ix.file = c[1];
      ix.key = c[2];
      ix.forExpr = c[3];
      ix.unique = attr(c, "unique") == "T";
      ix.descend = attr(c, "descend") == "T";
      ix.keys = static_cast<std::uint32_t>(std::stoul(attr(c, "keys")));
      ix.depth = static_cast<std::uint32_t>(std::stoul(attr(c, "depth")));
      ix.fileSize = std::stoull(attr(c, "filesize"));
      for (const std::string& col : c)
        if (col.rfind("built=", 0) == 0) ix.built = col.substr(6);
      m.indexes.push_back(std::move(ix));
    } else if (k == "ord") {
      // An ord line belongs to the most recent index line. indexes.back() on an empty vector is
      // undefined, so an index line must come first.
      m.indexes.back().order.push_back(static_cast<std::uint32_t>(std::stoul(c[1])));
      if (c.size() > 2) m.indexes.back().orderKeys.push_back(c[2]);
    }
  }
  return m;
}

// Reads the whole file in binary, so 0x1A and 0x0D bytes survive unchanged.
inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Truncates, so the written copy is exactly these bytes even if a longer file was there before.
inline void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Records the errors that reach the error block and answers `answer`.
class ErrorTrap {
public:
  // Installs a block that keeps every ErrorObject passed as a[1] and returns answer to whoever
  // raised the error. Other argument types are ignored. The previous block is kept in old_ and
  // restored by the destructor, so the trap's lifetime bounds the capture.
  explicit ErrorTrap(xb::Value answer = xb::Value(false)) {
    old_ = xb::setErrorBlock(xb::block([this, answer](xb::Args& a) {
      if (auto* e = dynamic_cast<xb::ErrorObject*>(a[1].asObject())) errors.push_back(xb::Ref<xb::ErrorObject>(e));
      return answer;
    }));
  }
  ~ErrorTrap() { xb::setErrorBlock(old_); }
  std::vector<xb::Ref<xb::ErrorObject>> errors;

private:
  xb::Value old_;
};

// A fresh folder for one test's files.
inline std::string scratchDir(const std::string& name) {
  // Wipes any folder left under the same name first, so two tests using one name would clear each
  // other's files. The trailing slash lets callers append file names.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("xbdbf_" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string() + "/";
}

// A field's value as the manifest shows it: C and M as read, N as
// STR(value, len, dec), D as DTOS (8 blanks when empty), L as T/F.
inline std::string shown(xb::rdd::Table& t, int i) {
  // Dispatches on the field type; any type not listed is returned as its raw bytes.
  const xb::rdd::Field& f = t.fields()[static_cast<std::size_t>(i)];
  std::string_view v = t.field(i);
  switch (f.type) {
    case 'M': return t.readMemo(i);
    case 'N': {
      xb::rdd::Number n = xb::rdd::parseNumber(v.data(), v.size());
      std::string out(f.len, ' ');
      // Integral values with no decimals go through formatInteger, and all others through
      // formatNumber. If formatting reports failure, the value is shown as len asterisks.
      bool ok = n.integral && f.dec == 0 ? xb::rdd::formatInteger(n.i, f.len, f.dec, out.data())
                                          : xb::rdd::formatNumber(n.value(), f.len, f.dec, out.data());
      return ok ? out : std::string(f.len, '*');
    }
    case 'D': {
      std::string out(8, ' ');
      // Parses the stored date and writes it back as 8 characters, so the manifest's blank and
      // valid dates compare as it renders them.
      xb::rdd::dateToText(xb::rdd::dateFromText(v.data()), out.data());
      return out;
    }
    // T, t, Y and y give "T"; anything else, blanks included, gives "F".
    case 'L': return (v[0] == 'T' || v[0] == 't' || v[0] == 'Y' || v[0] == 'y') ? "T" : "F";
    default: return std::string(v);
  }
}

// Depth of an NTX file: pages from the root down the first child links.
inline int ntxDepth(const std::string& bytes) {
  auto le32 = [&](std::size_t o) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[o])) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[o + 1])) << 8) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[o + 2])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[o + 3])) << 24);
  };
  auto le16 = [&](std::size_t o) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[o])) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[o + 1])) << 8);
  };
  // Starts from the root page offset at byte 4. Each step follows the child link stored at the
  // start of the page's first item, whose offset is at page + 2.
  std::uint32_t page = le32(4);
  int depth = 0;
  // Stops on a zero link, after 64 pages, or when a 1024-byte page would not fit in the file. A
  // root that is itself a leaf gives depth 1.
  while (page != 0 && depth < 64 && page + 1024 <= bytes.size()) {
    ++depth;
    page = le32(page + le16(page + 2));
  }
  return depth;
}

}  // namespace dbftest

namespace dbftest {

// Only a to z are changed; other bytes, including those above 0x7F, stay as they are.
inline std::string upperAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

// The key of a field the way an index on that field keeps it.
inline std::string fieldKey(xb::rdd::Table& t, int i) {
  const xb::rdd::Field& f = t.fields()[static_cast<std::size_t>(i)];
  std::string_view v = t.field(i);
  // Numeric keys are rebuilt from the parsed value by ntxIntegerKey or ntxNumberKey, depending on
  // whether the value is integral, with the field's own length and decimals.
  if (f.type == 'N') {
    xb::rdd::Number n = xb::rdd::parseNumber(v.data(), v.size());
    std::string k(f.len, ' ');
    if (n.integral)
      xb::rdd::ntxIntegerKey(n.i, f.len, f.dec, k.data());
    else
      xb::rdd::ntxNumberKey(n.d, f.len, f.dec, k.data());
    return k;
  }
  // Date keys are the stored date parsed and rewritten as 8 characters, and any other type keys on
  // its raw bytes.
  if (f.type == 'D') {
    std::string k(8, ' ');
    xb::rdd::dateToText(xb::rdd::dateFromText(v.data()), k.data());
    return k;
  }
  return std::string(v);
}

// Key functions for the key and FOR expressions of the reference indexes,
// written out in C++ (the work-area tests compile the same expressions).
struct FixtureKey {
  // Writes the current record's key into its argument.
  xb::rdd::KeyFn key;
  // Left empty when the index has no recognised FOR expression.
  xb::rdd::CondFn cond;
  int size = 0, dec = 0;
};

// Knows the listed key expressions and takes any other text as a field name. The lambdas capture t
// by reference, so a FixtureKey must not outlive its Table.
inline FixtureKey fixtureKey(xb::rdd::Table& t, const std::string& expr, const std::string& forExpr) {
  FixtureKey k;
  auto fieldOf = [&](const char* name) { return t.file().fieldIndex(name); };
  if (expr == "UPPER( NAME )" || expr == "Upper( NAME )") {
    int f = fieldOf("NAME");
    k.key = [&t, f](std::string& out) { out = upperAscii(t.field(f)); };
    k.size = t.fields()[f].len;
  } else if (expr == "DToS( BORN )") {
    int f = fieldOf("BORN");
    k.key = [&t, f](std::string& out) { out = fieldKey(t, f); };
    k.size = 8;
  } else if (expr == "Upper( LAST ) + Str( AGE, 3 )") {
    int last = fieldOf("LAST"), age = fieldOf("AGE");
    k.key = [&t, last, age](std::string& out) {
      std::string_view a = t.field(age);
      xb::rdd::Number n = xb::rdd::parseNumber(a.data(), a.size());
      // formatInteger writes exactly 3 characters with no terminator, which is why the string is
      // built with an explicit length of 3.
      char s[3];
      xb::rdd::formatInteger(n.i, 3, 0, s);
      out = upperAscii(t.field(last)) + std::string(s, 3);
    };
    // The key size is LAST's length plus 3 for STR( AGE, 3 ); for example, a 20-byte LAST gives
    // 23.
    k.size = t.fields()[last].len + 3;
  } else {
    int f = fieldOf(expr.c_str());
    k.key = [&t, f](std::string& out) { out = fieldKey(t, f); };
    // Dates key on 8 characters, and other fields on their stored length. Only numeric fields
    // carry decimals into dec.
    k.size = t.fields()[f].type == 'D' ? 8 : t.fields()[f].len;
    k.dec = t.fields()[f].type == 'N' ? t.fields()[f].dec : 0;
  }
  if (forExpr == "AGE > 60") {
    int age = fieldOf("AGE");
    k.cond = [&t, age] {
      std::string_view a = t.field(age);
      // The condition parses AGE afresh for each record and keeps the record only when the value
      // exceeds 60.
      return xb::rdd::parseNumber(a.data(), a.size()).value() > 60;
    };
  }
  return k;
}

}  // namespace dbftest
