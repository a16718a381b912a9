// Keys of plain fields made from the record's bytes: for every kind of
// table the runtime opens and every shape of key they take, the key of
// every record (deleted and blank ones, numbers and dates holding bytes
// that are not numbers or dates, high bytes) is the one the evaluator
// makes; other shapes are left to the evaluator, and so is a key whose
// function the program has registered again. An index built from them is
// the file the evaluator's keys build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "runtime/fieldkey.h"
#include "runtime/fn_string.h"
#include "runtime/functions.h"
#include "runtime/macro.h"
#include "runtime/workarea.h"
#include "tests/runtime/dbf_manifest.h"

using namespace xb;
using namespace dbftest;

namespace {

struct FieldKeys : ::testing::Test {
  void TearDown() override { call("DBCLOSEALL"); }
};

rdd::Table& current() { return *workAreas().current().table; }

// The shapes a key of the table's fields can take: each field alone, the
// functions of its kind over it, and the texts of the fields joined.
std::vector<std::string> shapesOf(rdd::Table& t) {
  std::vector<std::string> shapes, texts;
  for (const rdd::Field& f : t.fields()) {
    const std::string& n = f.name;
    switch (f.type) {
      case 'C':
        shapes.push_back(n);
        shapes.push_back("upper( " + n + " )");
        texts.push_back(texts.size() % 2 ? n : "UPPER(" + n + ")");
        break;
      case 'N':
      case 'F':
        shapes.push_back(n);
        for (std::string s : {"STR(" + n + ")", "STR(" + n + ", " + std::to_string(f.len) + ")", "STR(" + n + ",4,1)",
                              "STR(" + n + ",3)"}) {
          shapes.push_back(s);
          texts.push_back(s);
        }
        break;
      case 'D':
        shapes.push_back(n);
        shapes.push_back("DTOS(" + n + ")");
        texts.push_back("DTOS(" + n + ")");
        break;
      case 'L': shapes.push_back(n); break;
      default: break;
    }
  }
  // Joined in pairs, and all of them while the key stays short enough.
  std::string all;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i + 1 < texts.size()) shapes.push_back(texts[i] + " + " + texts[i + 1]);
    if (all.size() < 60) all += (all.empty() ? "" : "+") + texts[i];
  }
  if (texts.size() > 2) shapes.push_back(all);
  return shapes;
}

// Every record's key (and the blank record's past the last) made as the
// order makes it, against the evaluator's through a block of the same text.
void expectKeysAsEvaluated(const std::string& table) {
  rdd::Table& t = current();
  WorkArea& a = workAreas().current();
  int compared = 0;
  for (const std::string& text : shapesOf(t)) {
    SCOPED_TRACE(table + ": " + text);
    ASSERT_TRUE(FieldKey::compile(text, t)) << "a plain field key is left to the evaluator";
    KeySpec direct, evaluated;
    try {
      rdd::Table::BlankRecord blank(t);
      direct = keySpecFor(a, macroCompile(text), Value());
      evaluated = keySpecFor(a, macroCompile(text), macroExprBlock(text));
    } catch (const rdd::DbError&) {
      continue;  // not a key (too long)
    }
    EXPECT_EQ(direct.type, evaluated.type);
    rdd::KeyFn fast = keyFunction(a, direct), slow = keyFunction(a, evaluated);
    for (std::uint32_t r = 1; r <= t.lastRec() + 1; ++r) {
      t.goTo(r);
      std::string want, got;
      slow(want);
      fast(got);
      ASSERT_EQ(got, want) << "record " << r;
      ++compared;
    }
  }
  EXPECT_GT(compared, 0);
}

// A table whose numbers, dates and logicals hold what no program writes.
void writeOddTable(const std::string& path) {
  call("DBCREATE", path,
       Value::array({Value::array({"NAME", "C", 8, 0}), Value::array({"AGE", "N", 5, 0}),
                     Value::array({"PAY", "N", 7, 2}), Value::array({"BORN", "D", 8, 0}),
                     Value::array({"OK", "L", 1, 0}), Value::array({"RATE", "F", 9, 3})}));
  // The deletion mark, NAME, AGE, PAY, BORN, OK and RATE as the record
  // holds them.
  const std::vector<std::vector<std::string>> records = {
      {" ", "ab\xe4\xff z9", "   42", "  -3.50", "20240229", "T", "    1.500"},  // high bytes, a leap day
      {"*", "Deleted", "    7", "  12.00", "19991231", "F", "   -0.25"},            // deleted
      {" ", "", "", "   0.00", "", "?", ""},                                        // blanks, a mark no logical uses
      {" ", "x", " 12a4", "1,234.5", "20231340", "0", "0.5E+02"},                  // letters, a comma, month 13, an exponent
      {" ", "y", "*****", "*******", "2023XX01", "y", " -1.0E-01"},                // overflow, letters in a date
      {" ", "zZ", "  -  ", "    .  ", "00000000", "n", "."},                        // lone signs and points, the zero date
      {" ", "Q", "  1e2", "  1e2", "99999999", "Y", "1e500"},                      // exponents, a date past 9999
      {" ", "`{@[\xe1\xfa" "az", "", "", "", "", ""},                                  // bytes beside the letters
  };
  const std::size_t widths[] = {1, 8, 5, 7, 8, 1, 9};
  call("DBUSEAREA", true, "DBFNTX", path, "ODD", false, false);
  for (std::size_t i = 0; i < records.size(); ++i) call("DBAPPEND");
  call("DBCLOSEAREA");
  const std::string h = readFile(path);
  const std::size_t hdr = static_cast<unsigned char>(h[8]) | static_cast<unsigned char>(h[9]) << 8;
  std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
  for (std::size_t i = 0; i < records.size(); ++i) {
    std::string rec;
    for (std::size_t k = 0; k < std::size(widths); ++k) {
      std::string v = records[i][k];
      v.resize(widths[k], ' ');
      rec += v;
    }
    f.seekp(static_cast<std::streamoff>(hdr + i * rec.size()));
    f.write(rec.data(), static_cast<std::streamsize>(rec.size()));
  }
}

TEST_F(FieldKeys, EveryTableKindGivesTheEvaluatorsKeys) {
  const std::string dir = scratchDir("fieldkey_kinds");
  writeOddTable(dir + "odd.dbf");
  struct Kind {
    std::string path, driver;
  };
  const std::string x4 = fixtureDir() + "../xbeval/db-4/", x6 = fixtureDir() + "../xbeval/db-6/";
  const Kind kinds[] = {
      {dir + "odd.dbf", "DBFNTX"},           {fixtureDir() + "types.dbf", "DBFNTX"},
      {fixtureDir() + "big.dbf", "DBFNTX"},  {fixtureDir() + "fpt.dbf", "DBFNTX"},
      {fixtureDir() + "fptdrv.dbf", "DBFFPT"}, {x6 + "xf.dbf", "DBFNTX"},
      {x4 + "kindsn.dbf", "DBFNTX"},         {x4 + "floats.dbf", "DBFNTX"},
      {x4 + "vfpall.dbf", "DBFFPT"},
      {x4 + "vplain.dbf", "DBFNTX"},         {x4 + "flags3.dbf", "DBFNTX"},
      {x6 + "xn.dbf", "DBFNTX"},
  };
  for (const Kind& k : kinds) {
    call("DBUSEAREA", true, k.driver, k.path, "T", false, true);
    ASSERT_TRUE(call("USED").asLogical()) << k.path;
    expectKeysAsEvaluated(std::filesystem::path(k.path).filename().string());
    call("DBCLOSEAREA");
  }
}

TEST_F(FieldKeys, OtherShapesAreLeftToTheEvaluator) {
  const std::string dir = scratchDir("fieldkey_shapes");
  writeOddTable(dir + "odd.dbf");
  call("DBUSEAREA", true, "DBFNTX", dir + "odd.dbf", "ODD", false, true);
  rdd::Table& t = current();
  const struct {
    const char* text;
    bool taken;
  } shapes[] = {
      {"NAME", true},           {"upper(name)+str(age,3,0)+dtos(born)", true},
      {"NAME+NAME", true},      {"UPPER(NAME)+1", false},
      {"LOWER(NAME)", false},   {"UPPER(NOSUCH)", false},
      {"UPPER(AGE)", false},    {"DTOS(NAME)", false},
      {"STR(NAME)", false},     {"STR(AGE,3,)", false},
      {"STR(AGE,3.5)", false},  {"STR(AGE,N)", false},
      {"NAME+AGE", false},      {"AGE+AGE", false},
      {"OK+NAME", false},       {"DTOS(BORN)+BORN", false},
      {"ODD->NAME", false},     {"FIELD->NAME", false},
      {"&NAME", false},         {"UPPER(UPPER(NAME))", false},
      {"(NAME)", false},        {"NAME+", false},
      {"", false},              {"NAME NAME", false},
  };
  for (const auto& s : shapes) EXPECT_EQ(FieldKey::compile(s.text, t).has_value(), s.taken) << s.text;
}

// A key over a function the program registers again is the new function's,
// for the order's later keys as well.
TEST_F(FieldKeys, ARegisteredFunctionIsNotPassedBy) {
  const std::string dir = scratchDir("fieldkey_udf");
  writeOddTable(dir + "odd.dbf");
  call("DBUSEAREA", true, "DBFNTX", dir + "odd.dbf", "ODD", false, true);
  WorkArea& a = workAreas().current();
  KeySpec s = keySpecFor(a, macroCompile("UPPER(NAME)+DTOS(BORN)"), Value());
  rdd::KeyFn key = keyFunction(a, s);
  current().goTo(1);
  std::string k;
  key(k);
  EXPECT_EQ(k, "AB\xe4\xff Z9 20240229");
  FunctionTable::instance().add("UPPER", &xbfn_LOWER);
  key(k);
  FunctionTable::instance().add("UPPER", &xbfn_UPPER);
  EXPECT_EQ(k, "ab\xe4\xff z9 20240229");
  key(k);
  EXPECT_EQ(k, "AB\xe4\xff Z9 20240229");
}

// INDEX ON of a key of fields writes the file the evaluator's keys write.
TEST_F(FieldKeys, TheIndexIsTheEvaluatorsIndex) {
  const std::string dir = scratchDir("fieldkey_index");
  std::filesystem::copy_file(fixtureDir() + "big.dbf", dir + "big.dbf");
  std::filesystem::permissions(dir + "big.dbf", std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  call("DBUSEAREA", true, "DBFNTX", dir + "big.dbf", "BIG", false, false);
  for (const char* text : {"UPPER(LAST)+STR(AGE,3)", "DTOS(BORN)+FIRST", "SALARY", "BORN"}) {
    SCOPED_TRACE(text);
    call("DBCREATEINDEX", dir + "fast.ntx", text);
    call("DBCREATEINDEX", dir + "block.ntx", text, macroExprBlock(text));
    call("DBCLEARINDEX");  // an open order keeps its file from other readers on Windows
    const std::string fast = readFile(dir + "fast.ntx");
    EXPECT_GT(fast.size(), 20000u);
    EXPECT_TRUE(fast == readFile(dir + "block.ntx"));
  }
}

}  // namespace
