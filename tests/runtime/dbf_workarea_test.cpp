// The database functions through the function table, with keys, filters
// and fields reached by compiled expressions: the reference tables and
// their orders, values read and written as the reference stores them, work
// areas and aliases, index orders, drivers, and the errors a handler turns
// into NETERR.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

#include "runtime/block.h"
#include "runtime/error.h"
#include "runtime/functions.h"
#include "runtime/macro.h"
#include "runtime/memvar.h"
#include "runtime/operators.h"
#include "runtime/set.h"
#include "runtime/workarea.h"
#include "tests/runtime/dbf_manifest.h"

using namespace xb;
using namespace dbftest;

namespace {

struct Closed : ::testing::Test {
  void TearDown() override {
    call("DBCLOSEALL");
    setPut(SET_DELETED, Value(false));
    setPut(SET_SOFTSEEK, Value(false));
    setPut(SET_EXCLUSIVE, Value(true));
    call("RDDSETDEFAULT", "DBFNTX");
  }
};

std::string shownValue(const Value& v, const rdd::FieldSpec& f) {
  switch (f.type) {
    case 'N': {
      EXPECT_EQ(v.width() + (f.dec ? f.dec + 1 : 0), f.len);
      EXPECT_EQ(v.decimals(), f.dec);
      std::string out(static_cast<std::size_t>(f.len), ' ');
      bool ok = v.isIntegral() ? rdd::formatInteger(v.asInt(), f.len, f.dec, out.data())
                               : rdd::formatNumber(v.asDouble(), f.len, f.dec, out.data());
      return ok ? out : std::string(static_cast<std::size_t>(f.len), '*');
    }
    case 'D': return v.asDate() ? call("DTOS", v).asString() : std::string(8, ' ');
    case 'L': return v.asLogical() ? "T" : "F";
    default: return v.asString();
  }
}

using Reference = Closed;

std::string fileBase(const std::string& f) { return f.substr(0, f.find('.')); }

// Every reference table and order, through DBUSEAREA, DBSETINDEX and the
// key expressions the indexes store, compiled.
TEST_F(Reference, TablesAndOrdersThroughTheFunctions) {
  for (const char* name : {"types", "fpt", "empty", "big"}) {
    SCOPED_TRACE(name);
    Manifest m = readManifest(name);
    call("DBUSEAREA", true, "DBFNTX", fixtureDir() + m.table, Value(), false, true);
    ASSERT_TRUE(call("USED").asLogical());
    EXPECT_EQ(call("ALIAS").asString(), upperAscii(name));
    EXPECT_EQ(call("LASTREC").asInt(), m.lastrec);
    Value st = call("DBSTRUCT");
    ASSERT_EQ(st.asArray()->items.size(), m.fields.size());
    for (std::size_t i = 0; i < m.fields.size(); ++i) {
      auto& row = st.asArray()->items[i].asArray()->items;
      EXPECT_EQ(row[0].asString(), m.fields[i].name);
      EXPECT_EQ(row[1].asString(), std::string(1, m.fields[i].type));
      EXPECT_EQ(row[2].asInt(), m.fields[i].len);
      EXPECT_EQ(row[3].asInt(), m.fields[i].dec);
    }
    for (const Rec& r : m.recs) {
      if (r.recno % 97 != 1 && m.lastrec > 100) continue;
      call("DBGOTO", r.recno);
      EXPECT_EQ(call("DELETED").asLogical(), r.deleted);
      for (std::size_t i = 0; i < m.fields.size(); ++i) {
        Value v = call("FIELDGET", static_cast<int>(i + 1));
        if (m.fields[i].type == 'M') {
          EXPECT_EQ(v.valType(), 'M');
        }
        EXPECT_EQ(shownValue(v, m.fields[i]), r.values[i]) << "record " << r.recno << " " << m.fields[i].name;
      }
    }
    for (const IndexInfo& ix : m.indexes) {
      SCOPED_TRACE(ix.file);
      EXPECT_TRUE(call("DBSETINDEX", fixtureDir() + ix.file).asLogical());
      int n = static_cast<int>(call("ORDNUMBER", fileBase(ix.file)).asInt());
      ASSERT_GT(n, 0);
      call("ORDSETFOCUS", n);
      EXPECT_EQ(call("ORDKEY").asString(), ix.key);
      EXPECT_EQ(call("ORDFOR").asString(), ix.forExpr);
      EXPECT_EQ(call("ORDNAME").asString(), upperAscii(fileBase(ix.file)));
      EXPECT_EQ(call("ORDBAGNAME").asString(), fileBase(ix.file));
      EXPECT_EQ(call("ORDDESCEND").asLogical(), ix.descend);
      EXPECT_EQ(call("ORDISUNIQUE").asLogical(), ix.unique);
      EXPECT_EQ(call("ORDKEYCOUNT").asInt(), ix.keys);
      std::vector<std::uint32_t> order;
      for (call("DBGOTOP"); !call("EOF").asLogical(); call("DBSKIP")) order.push_back(static_cast<std::uint32_t>(call("RECNO").asInt()));
      EXPECT_EQ(order, ix.order);
    }
    call("DBCLOSEAREA");
  }
}


// The values the reference's generator wrote, written again through
// FIELDPUT: the same bytes where it stored them; where it raised the data
// width error the error comes the same, and the field keeps its value.
TEST_F(Reference, WrittenValuesAreStoredAsTheReferenceStoresThem) {
  Manifest m = readManifest("types");
  std::string dir = scratchDir("wa_values");
  call("DBUSEAREA", true, "DBFNTX", fixtureDir() + m.table, Value(), false, true);
  Value st = call("DBSTRUCT");
  call("DBCLOSEAREA");
  ASSERT_TRUE(call("DBCREATE", dir + "types.dbf", st, "DBFNTX", true).asLogical());
  int checked = 0;
  for (const auto& n : m.notes) {
    if (n.size() < 5 || n[1] != "written" || n[4].find("->") == std::string::npos) continue;
    SCOPED_TRACE(n[2] + " " + n[3] + " " + n[4]);
    std::string text = n[4].substr(0, n[4].find(" ->"));
    Value v = text == "1/3" ? Value(1.0 / 3) : text.find('.') != std::string::npos ? Value(std::stod(text))
                                                                                 : Value(std::stoll(text));
    call("DBAPPEND");
    int field = static_cast<int>(call("FIELDPOS", n[3]).asInt());
    ErrorTrap trap;
    call("FIELDPUT", field, v);
    rdd::Table& t = *workAreas().current().table;
    std::string stored(t.field(field - 1));
    if (n[4].find("ERROR 34 1021") != std::string::npos) {
      ASSERT_EQ(trap.errors.size(), 1u);
      EXPECT_EQ(trap.errors[0]->GenCode.asInt(), EG_DATAWIDTH);
      EXPECT_EQ(trap.errors[0]->SubCode.asInt(), 1021);
      EXPECT_EQ(trap.errors[0]->Description.asString(), "Data width error");
      EXPECT_EQ(trap.errors[0]->SubSystem.asString(), "DBFNTX");
      EXPECT_TRUE(trap.errors[0]->CanDefault.asLogical());
      EXPECT_EQ(stored, std::string(stored.size(), ' '));
    } else {
      EXPECT_TRUE(trap.errors.empty());
      std::size_t a = n[4].find('[') + 1;
      EXPECT_EQ(stored, n[4].substr(a, n[4].find(']', a) - a));
    }
    ++checked;
  }
  EXPECT_GE(checked, 14);
  // A value of the wrong kind: the data type error, nothing written.
  ErrorTrap trap;
  call("FIELDPUT", 1, 42);
  ASSERT_EQ(trap.errors.size(), 1u);
  EXPECT_EQ(trap.errors[0]->GenCode.asInt(), EG_DATATYPE);
  EXPECT_EQ(call("FIELDGET", 1).asString(), std::string(15, ' '));
}

TEST_F(Closed, WorkAreasAliasesAndFields) {
  std::string dir = scratchDir("wa_areas");
  setPut(SET_EXCLUSIVE, Value(false));
  Value st = Value::array({Value::array({"NAME", "C", 10, 0}), Value::array({"AGE", "N", 3, 0}),
                           Value::array({"BORN", "D", 8, 0}), Value::array({"NOTES", "M", 10, 0})});
  ASSERT_TRUE(call("DBCREATE", dir + "people", st).asLogical());
  EXPECT_TRUE(os::exists(dir + "people.dbf"));
  EXPECT_TRUE(os::exists(dir + "people.dbt"));
  call("DBUSEAREA", true, Value(), dir + "people", "P");
  EXPECT_EQ(call("SELECT").asInt(), 1);
  EXPECT_EQ(call("ALIAS").asString(), "P");
  EXPECT_EQ(call("RDDNAME").asString(), "DBFNTX");
  for (int i = 1; i <= 3; ++i) {
    call("DBAPPEND");  // shared: locks the new record
    call("FIELDPUT", 1, "name" + std::to_string(i));
    call("FIELDPUT", 2, i * 10);
  }
  macroEval("P->NOTES := 'a memo'");
  call("DBUSEAREA", true, Value(), dir + "people", "Q", true, true);
  EXPECT_EQ(call("SELECT").asInt(), 2);
  EXPECT_EQ(call("SELECT", "p").asInt(), 1);
  EXPECT_EQ(call("SELECT", "none").asInt(), 0);
  // alias->(expr) runs in that area and comes back.
  EXPECT_EQ(macroEval("P->(RECNO())").asInt(), 3);
  EXPECT_EQ(macroEval("P->NAME").asString(), "name3     ");
  EXPECT_EQ(call("SELECT").asInt(), 2);
  macroEval("P->(DBSKIP(0))");  // writes P's record for the other handle
  call("DBGOTO", 3);
  EXPECT_EQ(macroEval("NAME").asString(), "name3     ");
  EXPECT_EQ(macroEval("NOTES").asString(), "a memo");
  EXPECT_EQ(macroEval("AGE + 1").asInt(), 31);
  EXPECT_EQ(call("FCOUNT").asInt(), 4);
  EXPECT_EQ(call("FIELDNAME", 2).asString(), "AGE");
  EXPECT_EQ(call("FIELDNAME", 9).asString(), "");
  EXPECT_EQ(call("FIELDPOS", "born").asInt(), 3);
  EXPECT_TRUE(call("FIELDGET", 3).isDate());

  call("DBSELECTAREA", "P");
  EXPECT_EQ(call("SELECT").asInt(), 1);
  call("DBSELECTAREA", 0);
  EXPECT_EQ(call("SELECT").asInt(), 3);
  EXPECT_FALSE(call("USED").asLogical());
  EXPECT_EQ(call("ALIAS").asString(), "");
  EXPECT_EQ(call("ALIAS", 2).asString(), "Q");
  EXPECT_EQ(call("RECNO").asInt(), 0);
  {
    ErrorTrap trap;
    call("DBSELECTAREA", "NOPE");
    call("DBUSEAREA", false, Value(), dir + "people", "P");
    call("DBUSEAREA", false, Value(), dir + "people", "1BAD");
    call("DBGOTOP");
    ASSERT_EQ(trap.errors.size(), 4u);
    EXPECT_EQ(trap.errors[0]->GenCode.asInt(), EG_NOALIAS);
    EXPECT_EQ(trap.errors[1]->GenCode.asInt(), EG_DUPALIAS);
    EXPECT_EQ(trap.errors[2]->GenCode.asInt(), EG_BADALIAS);
    EXPECT_EQ(trap.errors[3]->GenCode.asInt(), EG_NOTABLE);
    EXPECT_FALSE(call("USED").asLogical());
  }
  call("DBCLOSEALL");
  EXPECT_EQ(call("SELECT").asInt(), 1);
  EXPECT_FALSE(call("USED").asLogical());
  EXPECT_EQ(call("ALIAS", 2).asString(), "");
}

TEST_F(Closed, IndexOrders) {
  std::string dir = scratchDir("wa_orders");
  Value st = Value::array({Value::array({"NAME", "C", 10, 0}), Value::array({"N", "N", 5, 0})});
  call("DBCREATE", dir + "t", st, Value(), true);
  ASSERT_TRUE(call("USED").asLogical());
  std::vector<std::pair<std::string, int>> rows;  // upper(name), recno
  for (int i = 1; i <= 1000; ++i) {
    std::string name = std::string(1, static_cast<char>('a' + (i * 7) % 26)) + std::to_string(i % 37);
    call("DBAPPEND");
    call("FIELDPUT", 1, name);
    call("FIELDPUT", 2, i % 100);
    name.resize(10, ' ');
    rows.emplace_back(upperAscii(name), i);
  }
  std::sort(rows.begin(), rows.end());
  // The evaluation block runs for every record, on that record.
  std::vector<std::int64_t> seen;
  Value keyBlock = block([&](Args&) {
    seen.push_back(call("RECNO").asInt());
    return macroEval("UPPER(NAME)");
  });
  call("DBCREATEINDEX", dir + "t_name", "UPPER(NAME)", keyBlock);
  ASSERT_EQ(seen.size(), 1001u);  // once more to learn the key's size
  for (std::size_t i = 1; i < seen.size(); ++i) ASSERT_EQ(seen[i], static_cast<std::int64_t>(i));
  EXPECT_EQ(call("ORDKEYCOUNT").asInt(), 1000);
  EXPECT_EQ(call("ORDKEY").asString(), "UPPER(NAME)");
  EXPECT_EQ(call("ORDNAME").asString(), "T_NAME");
  EXPECT_EQ(call("INDEXORD").asInt(), 1);
  EXPECT_EQ(call("RECNO").asInt(), rows[0].second);
  std::vector<int> order;
  for (call("DBGOTOP"); !call("EOF").asLogical(); call("DBSKIP")) order.push_back(static_cast<int>(call("RECNO").asInt()));
  ASSERT_EQ(order.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) ASSERT_EQ(order[i], rows[i].second);

  // Seeks: exact on the first of equal keys, a prefix, soft, SET SOFTSEEK.
  EXPECT_TRUE(call("DBSEEK", rows[500].first).asLogical());
  auto firstOf = [&](const std::string& prefix) {
    for (const auto& r : rows)
      if (r.first.compare(0, prefix.size(), prefix) >= 0) return r.second;
    return 0;
  };
  EXPECT_EQ(call("RECNO").asInt(), firstOf(rows[500].first));
  EXPECT_TRUE(call("DBSEEK", "C").asLogical());
  EXPECT_EQ(call("RECNO").asInt(), firstOf("C"));
  EXPECT_FALSE(call("DBSEEK", "C99").asLogical());
  EXPECT_TRUE(call("EOF").asLogical());
  EXPECT_FALSE(call("DBSEEK", "C99", true).asLogical());
  EXPECT_EQ(call("RECNO").asInt(), firstOf("C99"));
  setPut(SET_SOFTSEEK, Value(true));
  EXPECT_FALSE(call("DBSEEK", "C99").asLogical());
  EXPECT_FALSE(call("EOF").asLogical());
  EXPECT_FALSE(call("FOUND").asLogical());
  setPut(SET_SOFTSEEK, Value(false));

  // A new index replaces the open ones; DBSETINDEX adds one.
  call("DBCREATEINDEX", dir + "t_n", "N");
  EXPECT_EQ(call("ORDNAME").asString(), "T_N");
  EXPECT_TRUE(call("DBSEEK", 42).asLogical());
  EXPECT_EQ(call("RECNO").asInt(), 42);
  EXPECT_EQ(call("FIELDGET", 2).asInt(), 42);
  call("DBSETINDEX", dir + "t_name");
  EXPECT_EQ(call("ORDNUMBER", "T_NAME").asInt(), 2);
  EXPECT_EQ(call("ORDSETFOCUS", "t_name").asString(), "T_N");
  EXPECT_EQ(call("INDEXORD").asInt(), 2);
  EXPECT_EQ(call("ORDKEYCOUNT", 1).asInt(), 1000);
  EXPECT_EQ(call("INDEXKEY", 1).asString(), "N");

  ASSERT_TRUE(call("ORDKEYGOTO", 500).asLogical());
  EXPECT_EQ(call("RECNO").asInt(), rows[499].second);
  EXPECT_EQ(call("ORDKEYNO").asInt(), 500);
  EXPECT_FALSE(call("ORDKEYGOTO", 1001).asLogical());

  // The direction of a live order turns over.
  EXPECT_FALSE(call("ORDDESCEND", Value(), Value(), true).asLogical());
  EXPECT_TRUE(call("ORDDESCEND").asLogical());
  call("DBGOTOP");
  EXPECT_EQ(call("RECNO").asInt(), rows.back().second);
  EXPECT_EQ(call("ORDKEYNO").asInt(), 1);
  call("ORDDESCEND", Value(), Value(), false);

  // Changing a key moves the record in every order.
  call("DBGOTO", 5);
  call("FIELDPUT", 1, "zzz");
  call("FIELDPUT", 2, 99999);
  call("DBGOBOTTOM");
  EXPECT_EQ(call("RECNO").asInt(), 5);
  call("ORDSETFOCUS", 1);
  call("DBGOBOTTOM");
  EXPECT_EQ(call("RECNO").asInt(), 5);

  // SET DELETED hides deleted records from moves but not from the key
  // count (as the reference counts); a filter hides records from both.
  call("DBDELETE");
  EXPECT_TRUE(call("DELETED").asLogical());
  setPut(SET_DELETED, Value(true));
  call("DBGOBOTTOM");
  EXPECT_NE(call("RECNO").asInt(), 5);
  EXPECT_EQ(call("ORDKEYCOUNT").asInt(), 1000);
  setPut(SET_DELETED, Value(false));
  call("DBGOTO", 5);
  call("DBRECALL");
  EXPECT_FALSE(call("DELETED").asLogical());
  call("DBSETFILTER", macroExprBlock("N > 50 .AND. N < 99999"), "N > 50 .AND. N < 99999");
  EXPECT_EQ(call("DBFILTER").asString(), "N > 50 .AND. N < 99999");
  int visible = 0;
  for (call("DBGOTOP"); !call("EOF").asLogical(); call("DBSKIP")) {
    ++visible;
    ASSERT_GT(call("FIELDGET", 2).asInt(), 50);
  }
  EXPECT_EQ(visible, 490);
  // The count is of every key, as the reference runtime counts them.
  EXPECT_EQ(call("ORDKEYCOUNT").asInt(), 1000);
  call("DBCLEARFILTER");
  EXPECT_EQ(call("DBFILTER").asString(), "");

  // Rebuilt, the orders keep their contents.
  call("DBREINDEX");
  EXPECT_EQ(call("ORDKEYCOUNT").asInt(), 1000);
  call("ORDSETFOCUS", "T_NAME");
  EXPECT_TRUE(call("DBSEEK", "ZZZ").asLogical());
  EXPECT_EQ(call("RECNO").asInt(), 5);
  EXPECT_EQ(call("DBSKIPPER", 5).asInt(), 0);
  call("DBGOTOP");
  EXPECT_EQ(call("DBSKIPPER", 5).asInt(), 5);
  EXPECT_EQ(call("DBSKIPPER", -10).asInt(), -5);
  EXPECT_TRUE(call("BOF").asLogical());
}

TEST_F(Closed, Drivers) {
  std::string dir = scratchDir("wa_drivers");
  Value list = call("RDDLIST");
  std::vector<std::string> names;
  for (const Value& v : list.asArray()->items) names.push_back(v.asString());
  EXPECT_EQ(names, (std::vector<std::string>{"DBF", "DBFNTX", "DBFFPT", "DBFBLOB"}));
  EXPECT_EQ(call("RDDSETDEFAULT", "dbffpt").asString(), "DBFNTX");
  EXPECT_EQ(call("RDDSETDEFAULT").asString(), "DBFFPT");
  call("RDDSETDEFAULT", "DBFNTX");
  Value st = Value::array({Value::array({"NAME", "C", 10, 0}), Value::array({"NOTES", "M", 10, 0})});
  for (const char* name : {"DBFCDX", "DBFMDX", "DBFNDX", "DBPX"}) {
    SCOPED_TRACE(name);
    ErrorTrap trap;
    EXPECT_FALSE(call("DBCREATE", dir + "x", st, name).asLogical());
    call("DBUSEAREA", true, name, fixtureDir() + "types.dbf", Value(), false, true);
    call("RDDSETDEFAULT", name);
    ASSERT_EQ(trap.errors.size(), 3u);
    for (auto& e : trap.errors) {
      EXPECT_EQ(e->GenCode.asInt(), EG_ARG);
      EXPECT_EQ(e->SubSystem.asString(), "DBCMD");
    }
    EXPECT_FALSE(call("USED").asLogical());
    EXPECT_EQ(call("RDDSETDEFAULT").asString(), "DBFNTX");
    EXPECT_FALSE(os::exists(dir + "x.dbf"));
  }
  // DBFFPT: FPT memos, binary-safe, and no NTX indexes.
  ASSERT_TRUE(call("DBCREATE", dir + "f", st, "DBFFPT", true).asLogical());
  EXPECT_TRUE(os::exists(dir + "f.fpt"));
  EXPECT_EQ(call("RDDNAME").asString(), "DBFFPT");
  std::string binary("a\x1A\0b", 4);
  call("DBAPPEND");
  call("FIELDPUT", 2, binary);
  call("DBSKIP", 0);
  EXPECT_EQ(call("FIELDGET", 2).asString(), binary);
  ErrorTrap trap;
  call("DBCREATEINDEX", dir + "f_name", "NAME");
  ASSERT_EQ(trap.errors.size(), 1u);
  EXPECT_EQ(trap.errors[0]->GenCode.asInt(), EG_UNSUPPORTED);
  EXPECT_EQ(trap.errors[0]->SubSystem.asString(), "DBFFPT");
  EXPECT_EQ(trap.errors[0]->Description.asString().rfind("Operation not supported", 0), 0u);
}

// Closing an area with a changed record and open orders: the change
// reaches the table and every order while the area is whole, and is found
// through the orders after reopening (a changed record, then a new one).
TEST_F(Closed, ClosingWritesThePendingChangeAndItsKeys) {
  std::string dir = scratchDir("wa_close");
  ErrorTrap trap;
  Value st = Value::array({Value::array({"CODE", "C", 6, 0}), Value::array({"N", "N", 3, 0})});
  call("DBCREATE", dir + "s", st);
  call("DBUSEAREA", true, Value(), dir + "s", "S");
  for (const char* code : {"B200", "A100", "C300"}) {
    call("DBAPPEND");
    call("FIELDPUT", 1, code);
    call("FIELDPUT", 2, call("RECNO"));
  }
  call("DBCREATEINDEX", dir + "s_code", "CODE");
  call("DBCREATEINDEX", dir + "s_n", "-N");
  call("DBSETINDEX", dir + "s_code");
  auto reopen = [&] {
    call("DBUSEAREA", true, Value(), dir + "s", "S");
    call("DBSETINDEX", dir + "s_code");
    call("DBSETINDEX", dir + "s_n");
  };
  auto orderOf = [&](int n) {
    call("ORDSETFOCUS", n);
    std::string r;
    for (call("DBGOTOP"); !call("EOF").asLogical(); call("DBSKIP")) r += std::to_string(call("RECNO").asInt());
    return r;
  };
  call("DBGOTO", 1);
  call("FIELDPUT", 1, "Z999");
  call("FIELDPUT", 2, 9);
  call("DBCLOSEAREA");
  EXPECT_FALSE(call("USED").asLogical());
  reopen();
  EXPECT_EQ(orderOf(1), "231");
  EXPECT_EQ(orderOf(2), "132");
  call("DBAPPEND");
  call("FIELDPUT", 1, "A000");
  call("FIELDPUT", 2, 5);
  call("DBCLOSEALL");
  reopen();
  EXPECT_EQ(orderOf(1), "4231");
  EXPECT_EQ(orderOf(2), "1432");
  call("ORDSETFOCUS", 1);
  EXPECT_TRUE(call("DBSEEK", "Z999").asLogical());
  EXPECT_EQ(call("RECNO").asInt(), 1);
  EXPECT_EQ(call("ORDKEYCOUNT", 1).asInt(), 4);
  for (const auto& e : trap.errors) ADD_FAILURE() << e->Description.asString();
}

// A key that cannot be computed when the area closes: the error is
// raised, the area is closed all the same, and the change, which could not
// reach the order, is given up: a changed record keeps what the file held,
// a new one stays blank with its key, so that table and order agree.
TEST_F(Closed, AKeyFailingAtCloseLeavesTableAndOrderAgreeing) {
  std::string dir = scratchDir("wa_close_key");
  Value st = Value::array({Value::array({"NAME", "C", 6, 0})});
  call("DBCREATE", dir + "k", st);
  const char* key = "IF(TRIM(NAME) == 'bad', 1 / 'x', NAME)";
  struct Case {
    const char* name;
    bool handler;    // an error block answering .F., or none (the error leaves DBCLOSEAREA)
    bool newRecord;  // the change is to an appended record
  };
  const Case cases[] = {{"no handler", false, false},
                        {"handler", true, false},
                        {"no handler, new record", false, true},
                        {"handler, new record", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    call("DBUSEAREA", true, Value(), dir + "k", "K");
    if (call("LASTREC").asInt() == 0) {
      call("DBAPPEND");
      call("FIELDPUT", 1, "good");
    }
    std::int64_t records = call("LASTREC").asInt() + (c.newRecord ? 1 : 0);
    call("DBCREATEINDEX", dir + "k_name", key);
    if (c.newRecord)
      call("DBAPPEND");
    else
      call("DBGOTO", 1);
    call("FIELDPUT", 1, "bad");
    if (c.handler) {
      ErrorTrap trap;
      call("DBCLOSEAREA");
      EXPECT_FALSE(trap.errors.empty());
    } else {
      EXPECT_THROW(call("DBCLOSEAREA"), UnhandledError);
    }
    EXPECT_FALSE(call("USED").asLogical());
    EXPECT_EQ(call("ALIAS").asString(), "");
    call("DBUSEAREA", true, Value(), dir + "k", "K");
    call("DBSETINDEX", dir + "k_name");
    EXPECT_EQ(call("LASTREC").asInt(), records);
    EXPECT_EQ(call("ORDKEYCOUNT").asInt(), records);
    call("DBGOTO", 1);
    EXPECT_EQ(call("FIELDGET", 1).asString(), "good  ");
    EXPECT_TRUE(call("DBSEEK", "good").asLogical());
    EXPECT_EQ(call("RECNO").asInt(), 1);
    if (c.newRecord) {
      call("DBGOTO", records);
      EXPECT_EQ(call("FIELDGET", 1).asString(), "      ");
      EXPECT_TRUE(call("DBSEEK", "      ").asLogical());
    }
    call("DBCLOSEAREA");
  }
}

// The handler the library installs: a failed shared open or append lock
// that can default sets NETERR and answers false.
TEST_F(Closed, NetErrFromTheHandler) {
  std::string dir = scratchDir("wa_neterr");
  Value old = setErrorBlock(block([](Args& a) -> Value {
    auto* e = dynamic_cast<ErrorObject*>(a[1].asObject());
    int gen = static_cast<int>(e->GenCode.asInt()), os = static_cast<int>(e->OsCode.asInt());
    if (e->CanDefault.asLogical() && ((gen == EG_OPEN && (os == 32 || os == 5)) || gen == EG_APPENDLOCK)) {
      call("NETERR", true);
      return Value(false);
    }
    ADD_FAILURE() << e->Description.asString();
    return Value(false);
  }));
  Value st = Value::array({Value::array({"NAME", "C", 10, 0})});
  call("DBCREATE", dir + "n", st);
  call("DBUSEAREA", true, Value(), dir + "n", "A", false);
  call("DBUSEAREA", true, Value(), dir + "n", "B", true);
  EXPECT_TRUE(call("NETERR").asLogical());
  EXPECT_FALSE(call("USED").asLogical());
  call("DBCLOSEALL");
  call("DBUSEAREA", true, Value(), dir + "n", "A", true);
  EXPECT_FALSE(call("NETERR").asLogical());
  call("DBUSEAREA", true, Value(), dir + "n", "B", true);
  ASSERT_TRUE(workAreas().area(1).table->file().lockAppend());
  call("DBAPPEND");
  EXPECT_TRUE(call("NETERR").asLogical());
  EXPECT_EQ(call("LASTREC").asInt(), 0);
  workAreas().area(1).table->file().unlockAppend();
  call("DBAPPEND");
  EXPECT_FALSE(call("NETERR").asLogical());
  EXPECT_EQ(call("LASTREC").asInt(), 1);
  setErrorBlock(old);
}

}  // namespace

namespace {

// A table of the extra field types (written by another program): it opens
// and every field reads, as numbers, a timestamp or the text stored; the
// _NullFlags field is hidden and says how long the V field's text is.
TEST_F(Closed, ExtraFieldTypesRead) {
  std::string dir = scratchDir("wa_types");
  struct F {
    const char* name;
    char type;
    int len, dec, flags;
  };
  const F fields[] = {{"I", 'I', 4, 0, 0}, {"Y", 'Y', 8, 4, 0}, {"B", 'B', 8, 2, 0},
                      {"T", 'T', 8, 0, 0}, {"V", 'V', 10, 0, 0}, {"_NullFlags", '0', 1, 0, 1}};
  std::string h(32, '\0');
  for (const F& f : fields) {
    std::string d(32, '\0');
    d.replace(0, std::strlen(f.name), f.name);
    d[11] = f.type;
    d[16] = static_cast<char>(f.len);
    d[17] = static_cast<char>(f.dec);
    d[18] = static_cast<char>(f.flags);
    h += d;
  }
  h += '\x0D';
  h += std::string(263, '\0');  // the Visual FoxPro back link
  std::string rec = " ";
  auto le = [&](std::int64_t v, int n) {
    for (int i = 0; i < n; ++i) rec += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  le(-123456, 4);
  le(123456789, 8);
  double d = 3.25;
  rec.append(reinterpret_cast<const char*>(&d), 8);
  le(2451545, 4);  // 1 January 2000
  le(43200000, 4);  // noon
  rec += "varchar  ";
  rec += '\x07';  // the length, as the V field's length bit says
  rec += '\x01';
  h[0] = 0x30;
  h[4] = 1;
  h[8] = static_cast<char>(h.size() & 0xFF);
  h[9] = static_cast<char>(h.size() >> 8);
  h[10] = static_cast<char>(rec.size());
  writeFile(dir + "vfp.dbf", h + rec + "\x1A");

  call("DBUSEAREA", true, "DBFNTX", dir + "vfp.dbf", Value(), false, true);
  ASSERT_TRUE(call("USED").asLogical());
  Value st = call("DBSTRUCT");
  ASSERT_EQ(st.asArray()->items.size(), 5u);
  EXPECT_EQ(call("FCOUNT").asInt(), 5);
  EXPECT_EQ(st.asArray()->items[3].asArray()->items[1].asString(), "@");
  EXPECT_EQ(st.asArray()->items[4].asArray()->items[1].asString(), "Q");
  EXPECT_EQ(call("FIELDGET", 1).asInt(), -123456);
  EXPECT_DOUBLE_EQ(call("FIELDGET", 2).asDouble(), 12345.6789);
  EXPECT_DOUBLE_EQ(call("FIELDGET", 3).asDouble(), 3.25);
  Value t = call("FIELDGET", 4);
  EXPECT_EQ(t.valType(), 'T');
  EXPECT_EQ(call("DTOS", t).asString(), "20000101");
  EXPECT_DOUBLE_EQ(opMinus(t, call("STOD", "20000101")).asDouble(), 0.5);
  EXPECT_EQ(call("FIELDGET", 5).asString(), "varchar");
  EXPECT_TRUE(call("FIELDGET", 6).isNil());
}


// Copies a table that the reference runtime made with its extended field
// types, and its memo file, into `dir`, writable.
void copyOwnTable(const std::string& dir, const std::string& name, const std::string& memoExt) {
  for (const std::string& f : {name + ".dbf", name + memoExt}) {
    std::filesystem::copy_file(fixtureDir() + "../xbeval/db-6/" + f, dir + f);
    std::filesystem::permissions(dir + f, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  }
}

// The runtime's own variant field keeps a text up to its width less 2 in
// the record, its length in the last two bytes, and a longer one's rest in
// the memo file: each reads back once the table is opened again, as do the
// memos written after them, and a number is refused.
TEST_F(Closed, VariantTextsShortAndLongReadBackFromTheFile) {
  const std::string dir = scratchDir("wa_variant");
  copyOwnTable(dir, "xv", ".fpt");
  const std::string inField = "0123456789", spilled = "0123456789A", longer(300, 'v');
  call("DBUSEAREA", true, "DBFNTX", dir + "xv", Value(), false, false);
  ASSERT_TRUE(call("USED").asLogical());
  call("DBGOTO", 1);
  call("FIELDPUT", 2, inField);
  call("DBGOTO", 2);
  call("FIELDPUT", 2, spilled);
  call("FIELDPUT", 4, "a memo after it");
  call("DBAPPEND");
  call("FIELDPUT", 2, longer);
  call("FIELDPUT", 4, "and one more");
  {
    ErrorTrap trap;
    call("FIELDPUT", 2, 5);
    ASSERT_EQ(trap.errors.size(), 1u);
    EXPECT_EQ(trap.errors[0]->SubCode.asInt(), rdd::EDBF_DATATYPE);
  }
  call("DBCLOSEALL");
  const std::string bytes = readFile(dir + "xv.dbf");
  EXPECT_EQ(bytes.substr(194 + 9, 12), inField + std::string("\x0A\x00", 2));
  EXPECT_EQ(bytes.substr(194 + 44 + 9, 6), "012345");
  EXPECT_EQ(bytes.substr(194 + 44 + 9 + 10, 2), std::string("\x0B\x00", 2));

  call("DBUSEAREA", true, "DBFNTX", dir + "xv", Value(), true, true);
  const std::vector<std::pair<std::string, std::string>> want = {
      {inField, "var memo"}, {spilled, "a memo after it"}, {longer, "and one more"}};
  for (std::size_t r = 0; r < want.size(); ++r) {
    SCOPED_TRACE(r + 1);
    call("DBGOTO", static_cast<int>(r + 1));
    EXPECT_EQ(call("FIELDGET", 2).asString(), want[r].first);
    EXPECT_EQ(call("FIELDGET", 4).asString(), want[r].second);
  }
}

// The runtime's currency (I 8 4) stores a number as its count of 1/10000,
// rounded as STR rounds it; one whose count does not fit 64 bits is
// refused with the width error and the field keeps its value.
TEST_F(Closed, ACurrencyStoresItsUnitsOrIsRefused) {
  const std::string dir = scratchDir("wa_currency");
  copyOwnTable(dir, "xd", ".dbt");
  call("DBUSEAREA", true, "DBFNTX", dir + "xd", Value(), false, false);
  ASSERT_TRUE(call("USED").asLogical());
  struct C {
    double put;
    const char* reads;
    bool refused;
  };
  const C cases[] = {{-2.25, "-2.2500", false},
                     {0.00005, "0.0001", false},
                     {922337203685477.0, "922337203685477.0000", false},
                     {1e15, "922337203685477.0000", true},
                     {-1e300, "922337203685477.0000", true}};
  for (const C& c : cases) {
    SCOPED_TRACE(c.put);
    ErrorTrap trap;
    call("FIELDPUT", 4, c.put);
    ASSERT_EQ(trap.errors.size(), c.refused ? 1u : 0u);
    if (c.refused) {
      EXPECT_EQ(trap.errors[0]->SubCode.asInt(), rdd::EDBF_DATAWIDTH);
    }
    EXPECT_EQ(call("LTRIM", call("STR", call("FIELDGET", 4))).asString(), c.reads);
  }
}

// Appends in shared use from two work areas (two handles, as two programs
// have) take the autoincrement counter in turn, under the append lock, and
// leave it moved on in the descriptor; a blank appended record has zeros
// in its binary fields and its null bit set.
TEST_F(Closed, SharedAppendsTakeTheAutoincrementCounterInTurn) {
  std::string dir = scratchDir("wa_autoinc");
  std::string h(32, '\0');
  struct F {
    const char* name;
    char type;
    int len, flags;
  };
  for (const F& f : {F{"ID", 'I', 4, 0x0C}, F{"QTY", 'I', 4, 0x02}, F{"_NullFlags", '0', 1, 0x01}}) {
    std::string d(32, '\0');
    d.replace(0, std::strlen(f.name), f.name);
    d[11] = f.type;
    d[16] = static_cast<char>(f.len);
    d[18] = static_cast<char>(f.flags);
    if (f.flags & 0x08) {
      d[19] = 7;  // the next value
      d[23] = 2;  // the step
    }
    h += d;
  }
  h += '\x0D';
  h += std::string(263, '\0');
  h[0] = 0x30;
  h[8] = static_cast<char>(h.size() & 0xFF);
  h[9] = static_cast<char>(h.size() >> 8);
  h[10] = 10;
  writeFile(dir + "inc.dbf", h + "\x1A");

  call("DBUSEAREA", true, "DBFNTX", dir + "inc.dbf", "A", true, false);
  call("DBUSEAREA", true, "DBFNTX", dir + "inc.dbf", "B", true, false);
  EXPECT_EQ(call("DBSTRUCT").asArray()->items[0].asArray()->items[1].asString(), "I:+");
  for (const char* area : {"A", "B", "A"}) {
    call("DBSELECTAREA", area);
    call("DBAPPEND");
    call("DBUNLOCK");
  }
  call("DBSELECTAREA", "B");
  std::vector<std::int64_t> ids;
  for (std::int64_t r = 1; r <= 3; ++r) {
    call("DBGOTO", r);
    ids.push_back(call("FIELDGET", 1).asInt());
    EXPECT_EQ(call("FIELDGET", 2).asInt(), 0);
  }
  EXPECT_EQ(ids, (std::vector<std::int64_t>{7, 9, 11}));
  call("DBCLOSEALL");
  const std::string bytes = readFile(dir + "inc.dbf");
  EXPECT_EQ(static_cast<unsigned char>(bytes[32 + 19]), 13u) << "the counter moved on";
  const std::size_t first = h.size();
  EXPECT_EQ(bytes.substr(first, 10), std::string(" \x07\0\0\0\0\0\0\0\x01", 10)) << "zeros and the null bit";
}

}  // namespace

namespace {

// Calls a function with a list of arguments (nil holes included).
Value callList(std::string_view name, std::vector<Value> values) {
  Args a(values.data(), values.size());
  return callArgs(name, a);
}

// Copies a reference table into a scratch folder and opens it exclusive.
std::string openCopy(const std::string& name, const std::string& dir) {
  std::filesystem::copy_file(fixtureDir() + name + ".dbf", dir + name + ".dbf");
  std::filesystem::permissions(dir + name + ".dbf", std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  EXPECT_TRUE(call("DBUSEAREA", true, "DBFNTX", dir + name, Value(), false).asLogical());
  EXPECT_TRUE(call("USED").asLogical());
  return dir + name;
}

std::vector<std::int64_t> visitOrder() {
  std::vector<std::int64_t> order;
  for (call("DBGOTOP"); !call("EOF").asLogical(); call("DBSKIP")) order.push_back(call("RECNO").asInt());
  return order;
}

// The reference's FOR, UNIQUE and DESCENDING indexes, made again through
// ORDCONDSET and ORDCREATE: the same headers and sizes, the same orders.
TEST_F(Closed, OrderCreationWritesTheReferenceFiles) {
  std::string dir = scratchDir("wa_ordcreate");
  Manifest m = readManifest("big");
  openCopy("big", dir);
  EXPECT_EQ(call("HEADER").asInt(), std::stoi(attr(m.header, "hdrlen")));
  EXPECT_EQ(call("RECSIZE").asInt(), std::stoi(attr(m.header, "reclen")));
  struct Case {
    const char* file;
    std::function<void()> create;
  };
  const Case cases[] = {
      {"big_for.ntx",
       [&] {
         EXPECT_TRUE(call("ORDCONDSET", "AGE > 60", macroExprBlock("AGE > 60")).asLogical());
         call("ORDCREATE", dir + "big_for", Value(), "LAST", macroExprBlock("LAST"));
       }},
      {"big_code_u.ntx", [&] { call("ORDCREATE", dir + "big_code_u", Value(), "CODE", Value(), true); }},
      {"big_age_d.ntx",
       [&] {
         std::vector<Value> cond(11);
         cond[10] = Value(true);
         callList("ORDCONDSET", cond);
         call("ORDCREATE", dir + "big_age_d", Value(), "AGE");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const IndexInfo& ix = *std::find_if(m.indexes.begin(), m.indexes.end(), [&](const IndexInfo& i) { return i.file == c.file; });
    c.create();
    EXPECT_EQ(call("ORDCOUNT").asInt(), 1);
    EXPECT_EQ(call("ORDKEY").asString(), ix.key);
    EXPECT_EQ(call("ORDFOR").asString(), ix.forExpr);
    EXPECT_EQ(call("ORDISUNIQUE").asLogical(), ix.unique);
    EXPECT_EQ(call("ORDDESCEND").asLogical(), ix.descend);
    EXPECT_EQ(call("ORDKEYCOUNT").asInt(), ix.keys);
    std::vector<std::int64_t> want(ix.order.begin(), ix.order.end());
    EXPECT_EQ(visitOrder(), want);
    // The header as the reference writes it, and as many pages (unused
    // item slots hold whatever the reference's buffers held), read once
    // the index is closed.
    call("DBCLEARINDEX");
    std::string made = readFile(dir + c.file), ref = readFile(fixtureDir() + c.file);
    EXPECT_EQ(made.size(), ref.size());
    EXPECT_TRUE(made.compare(0, 1024, ref, 0, 1024) == 0);
  }
  // The conditions serve one ORDCREATE: the next one indexes every record.
  call("ORDCREATE", dir + "all", Value(), "LAST");
  EXPECT_EQ(call("ORDFOR").asString(), "");
  EXPECT_EQ(call("ORDKEYCOUNT").asInt(), 20000);
}

// ORDCREATE keeps the open orders when ORDCONDSET asks for it (lAdditive,
// the 13th argument); DBCREATEINDEX never does. DBCLEARINDEX closes them
// all and the record stays; the evaluation block runs every nInterval
// records; the scope arguments choose the records indexed.
TEST_F(Closed, OrdersAddedClearedAndTheirProgress) {
  std::string dir = scratchDir("wa_additive");
  Value st = Value::array({Value::array({"NAME", "C", 8, 0}), Value::array({"N", "N", 4, 0})});
  call("DBCREATE", dir + "t", st, Value(), true);
  for (int i = 1; i <= 10; ++i) {
    call("DBAPPEND");
    call("FIELDPUT", 1, std::string(1, static_cast<char>('k' - i)));
    call("FIELDPUT", 2, i);
  }
  call("DBCREATEINDEX", dir + "t_name", "NAME");
  std::vector<std::int64_t> ticks;
  Value tick = block([&](Args&) {
    ticks.push_back(call("RECNO").asInt());
    return Value(true);
  });
  std::vector<Value> cond(13);
  cond[4] = tick;
  cond[5] = Value(3);
  cond[12] = Value(true);
  callList("ORDCONDSET", cond);
  call("ORDCREATE", dir + "t_n", "T_N", "N");
  EXPECT_EQ(ticks, (std::vector<std::int64_t>{3, 6, 9}));
  EXPECT_EQ(call("ORDCOUNT").asInt(), 2);
  EXPECT_EQ(call("INDEXORD").asInt(), 2);
  EXPECT_EQ(call("ORDBAGNAME", 1).asString(), "t_name");
  EXPECT_EQ(call("ORDBAGEXT").asString(), ".ntx");
  call("ORDCREATE", dir + "t_n2", Value(), "N");
  EXPECT_EQ(call("ORDCOUNT").asInt(), 1);
  call("DBSETINDEX", dir + "t_name");
  call("DBCREATEINDEX", dir + "t_n", "N");
  EXPECT_EQ(call("ORDCOUNT").asInt(), 1);
  call("DBGOTO", 4);
  call("DBCLEARINDEX");
  EXPECT_EQ(call("ORDCOUNT").asInt(), 0);
  EXPECT_EQ(call("INDEXORD").asInt(), 0);
  EXPECT_EQ(call("RECNO").asInt(), 4);
  // The records an order holds: a WHILE from the current record, NEXT from
  // nStart, one RECORD, REST; FOR on top of them.
  struct Case {
    std::int64_t from;
    std::vector<Value> cond;
    std::vector<std::int64_t> keys;
  };
  const Case scoped[] = {
      {3, {Value(), Value(), Value(), macroExprBlock("N < 7")}, {3, 4, 5, 6}},
      {1, {Value(), Value(), Value(), Value(), Value(), Value(), Value(8), Value(2)}, {8, 9}},
      {1, {Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(5)}, {5}},
      {7, {"N % 2 == 0", Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(true)}, {8, 10}},
  };
  for (const Case& c : scoped) {
    call("DBCLEARINDEX");  // the scope walks the controlling order: here the natural one
    call("DBGOTO", c.from);
    callList("ORDCONDSET", c.cond);
    call("ORDCREATE", dir + "t_part", Value(), "N");
    std::vector<std::int64_t> keys;
    for (call("DBGOTOP"); !call("EOF").asLogical(); call("DBSKIP")) keys.push_back(call("FIELDGET", 2).asInt());
    EXPECT_EQ(keys, c.keys);
  }
  call("DBCLEARINDEX");
  // An order that is not open leaves the natural order current.
  call("DBSETINDEX", dir + "t_name");
  EXPECT_EQ(call("INDEXORD").asInt(), 1);
  call("ORDSETFOCUS", "NOSUCH");
  EXPECT_EQ(call("INDEXORD").asInt(), 0);
  call("ORDSETFOCUS", 1);
  call("ORDSETFOCUS", 5);
  EXPECT_EQ(call("INDEXORD").asInt(), 0);
}

// Scopes bound the controlling order for moves, counts and positions, in
// either direction, and stay out of the natural order.
TEST_F(Closed, ScopesBoundTheControllingOrder) {
  std::string dir = scratchDir("wa_scope");
  Value st = Value::array({Value::array({"CODE", "C", 4, 0})});
  call("DBCREATE", dir + "t", st, Value(), true);
  const char* codes[] = {"D1", "A1", "C2", "B1", "C1", "E1", "B2", "C3"};
  for (const char* c : codes) {
    call("DBAPPEND");
    call("FIELDPUT", 1, c);
  }
  EXPECT_TRUE(call("ORDSCOPE", 0).isNil());  // no order
  call("DBCREATEINDEX", dir + "t_code", "CODE");
  EXPECT_TRUE(call("ORDSCOPE", 0, "B").isNil());
  EXPECT_TRUE(call("ORDSCOPE", 1, "C").isNil());
  EXPECT_EQ(call("ORDSCOPE", 0).asString(), "B");
  EXPECT_EQ(visitOrder(), (std::vector<std::int64_t>{4, 7, 5, 3, 8}));
  EXPECT_EQ(call("ORDKEYCOUNT").asInt(), 5);
  call("DBGOBOTTOM");
  EXPECT_EQ(call("RECNO").asInt(), 8);
  EXPECT_EQ(call("ORDKEYNO").asInt(), 5);
  call("DBSKIP");
  EXPECT_TRUE(call("EOF").asLogical());
  call("DBSKIP", -1);
  EXPECT_EQ(call("RECNO").asInt(), 8);
  call("DBGOTOP");
  EXPECT_EQ(call("ORDKEYNO").asInt(), 1);
  call("DBSKIP", -1);
  EXPECT_TRUE(call("BOF").asLogical());
  EXPECT_EQ(call("RECNO").asInt(), 4);
  ASSERT_TRUE(call("ORDKEYGOTO", 3).asLogical());
  EXPECT_EQ(call("RECNO").asInt(), 5);
  EXPECT_FALSE(call("ORDKEYGOTO", 6).asLogical());
  // Seeks: inside, past the bottom, and soft before the top.
  EXPECT_TRUE(call("DBSEEK", "C2").asLogical());
  EXPECT_FALSE(call("DBSEEK", "D1").asLogical());
  EXPECT_TRUE(call("EOF").asLogical());
  EXPECT_FALSE(call("DBSEEK", "A", true).asLogical());
  EXPECT_EQ(call("RECNO").asInt(), 4);
  // A record outside the scope has no position in it.
  call("DBGOTO", 1);
  EXPECT_EQ(call("ORDKEYNO").asInt(), 0);
  // Turned over, the scope's bottom comes first.
  call("ORDDESCEND", Value(), Value(), true);
  EXPECT_EQ(visitOrder(), (std::vector<std::int64_t>{8, 3, 5, 7, 4}));
  call("DBGOTO", 3);
  EXPECT_EQ(call("ORDKEYNO").asInt(), 2);
  ASSERT_TRUE(call("ORDKEYGOTO", 1).asLogical());
  EXPECT_EQ(call("RECNO").asInt(), 8);
  EXPECT_FALSE(call("DBSEEK", "D", true).asLogical());
  EXPECT_EQ(call("RECNO").asInt(), 8);
  EXPECT_FALSE(call("DBSEEK", "A", true).asLogical());
  EXPECT_TRUE(call("EOF").asLogical());
  call("ORDDESCEND", Value(), Value(), false);
  // With a filter the count is still of every key in the scope.
  call("DBSETFILTER", macroExprBlock("RIGHT(RTRIM(CODE), 1) == '1'"), "RIGHT(RTRIM(CODE), 1) == '1'");
  EXPECT_EQ(call("ORDKEYCOUNT").asInt(), 5);
  EXPECT_EQ(visitOrder(), (std::vector<std::int64_t>{4, 5}));
  call("DBCLEARFILTER");
  // An empty scope; then cleared, every record again.
  call("ORDSCOPE", 0, "X");
  call("DBGOTOP");
  EXPECT_TRUE(call("EOF").asLogical());
  EXPECT_EQ(call("ORDKEYCOUNT").asInt(), 0);
  EXPECT_EQ(call("ORDSCOPE", 0, Value()).asString(), "X");
  call("ORDSCOPE", 1, Value());
  EXPECT_EQ(visitOrder().size(), 8u);
  // The natural order ignores the scopes of the orders.
  call("ORDSCOPE", 0, "C");
  call("ORDSETFOCUS", 0);
  EXPECT_EQ(visitOrder().size(), 8u);
  // Each order keeps its own; a new index starts without.
  call("ORDSETFOCUS", 1);
  EXPECT_EQ(call("ORDSCOPE", 0).asString(), "C");
  call("DBCREATEINDEX", dir + "t_code", "CODE");
  EXPECT_TRUE(call("ORDSCOPE", 0).isNil());
  EXPECT_EQ(call("ORDKEYCOUNT").asInt(), 8);
}

// The name given to ORDCREATE names the order (not its file) and is kept
// in the index header, after the FOR expression, cut to ten characters:
// the order reopened, or rebuilt, has it still. An index made without one
// is named after its file and keeps that field zero.
TEST_F(Closed, OrderNamesGivenAtCreation) {
  std::string dir = scratchDir("wa_ordname");
  Value st = Value::array({Value::array({"NAME", "C", 8, 0}), Value::array({"N", "N", 4, 0}),
                           Value::array({"D", "D", 8, 0})});
  call("DBCREATE", dir + "t", st, Value(), true);
  for (int i = 1; i <= 6; ++i) {
    call("DBAPPEND");
    call("FIELDPUT", 1, std::string(1, static_cast<char>('G' - i)));
    call("FIELDPUT", 2, i);
    call("FIELDPUT", 3, Value::date(2460000 + i));
  }
  call("ORDCREATE", dir + "t_name", "ByNameLonger", "NAME");
  EXPECT_EQ(call("ORDNAME").asString(), "BYNAMELONG");
  EXPECT_EQ(call("ORDBAGNAME").asString(), "t_name");
  call("DBREINDEX");
  EXPECT_EQ(call("ORDNAME").asString(), "BYNAMELONG");
  call("DBCLEARINDEX");
  std::string h = readFile(dir + "t_name.ntx");
  EXPECT_EQ(h.substr(538, 12), std::string("BYNAMELONG\0\0", 12));
  call("DBCREATEINDEX", dir + "t_n", "N");
  EXPECT_EQ(call("ORDNAME").asString(), "T_N");
  call("DBCLEARINDEX");
  EXPECT_EQ(readFile(dir + "t_n.ntx").substr(538, 12), std::string(12, '\0'));

  call("DBSETINDEX", dir + "t_n");
  call("DBSETINDEX", dir + "t_name");
  EXPECT_EQ(call("ORDNAME", 2).asString(), "BYNAMELONG");
  EXPECT_EQ(call("ORDNUMBER", "bynamelong").asInt(), 2);
  EXPECT_EQ(call("ORDNUMBER", "T_NAME").asInt(), 0);
  EXPECT_EQ(call("ORDSETFOCUS", "BYNAMELONG").asString(), "T_N");
  EXPECT_EQ(call("ORDSETFOCUS").asString(), "BYNAMELONG");
  EXPECT_EQ(visitOrder(), (std::vector<std::int64_t>{6, 5, 4, 3, 2, 1}));

  // A scope bound of another type than the key bounds nothing; one of the
  // key's type does.
  struct Case {
    const char* order;
    Value low, high;
    std::int64_t keys;
  };
  call("DBCREATEINDEX", dir + "t_d", "D");
  call("DBSETINDEX", dir + "t_n");
  call("DBSETINDEX", dir + "t_name");
  const Case cases[] = {
      {"T_N", Value("A"), Value(), 6},
      {"T_N", Value::date(2460002), Value(true), 6},
      {"T_N", Value(2), Value(4), 3},
      {"BYNAMELONG", Value(3), Value(), 6},
      {"BYNAMELONG", Value("B"), Value("C"), 2},
      {"T_D", Value(2460002), Value(), 6},
      {"T_D", Value::date(2460005), Value(), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    call("ORDSETFOCUS", c.order);
    call("ORDSCOPE", 0, c.low);
    call("ORDSCOPE", 1, c.high);
    EXPECT_EQ(call("ORDKEYCOUNT").asInt(), c.keys);
    EXPECT_EQ(static_cast<std::int64_t>(visitOrder().size()), c.keys);
    call("ORDSCOPE", 0, Value());
    call("ORDSCOPE", 1, Value());
  }
}

// DBEVAL's scope arguments, and the lock list of shared and exclusive use.
TEST_F(Closed, DbEvalScopesAndTheLockList) {
  std::string dir = scratchDir("wa_dbeval");
  Value st = Value::array({Value::array({"N", "N", 3, 0})});
  call("DBCREATE", dir + "t", st, Value(), true);
  for (int i = 1; i <= 10; ++i) {
    call("DBAPPEND");
    call("FIELDPUT", 1, i);
  }
  std::vector<std::int64_t> seen;
  Value body = block([&](Args&) {
    seen.push_back(call("FIELDGET", 1).asInt());
    return Value();
  });
  auto run = [&](std::vector<Value> a) {
    seen.clear();
    a.insert(a.begin(), body);
    callList("DBEVAL", a);
    return seen;
  };
  using V = std::vector<std::int64_t>;
  call("DBGOTO", 5);
  EXPECT_EQ(run({}), (V{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_TRUE(call("EOF").asLogical());
  EXPECT_EQ(run({macroExprBlock("N % 3 == 0")}), (V{3, 6, 9}));
  call("DBGOTO", 5);
  EXPECT_EQ(run({Value(), Value(), Value(3)}), (V{5, 6, 7}));
  call("DBGOTO", 5);
  EXPECT_EQ(run({Value(), macroExprBlock("N < 8")}), (V{5, 6, 7}));
  call("DBGOTO", 8);
  EXPECT_EQ(run({Value(), Value(), Value(), Value(), Value(true)}), (V{8, 9, 10}));
  EXPECT_EQ(run({Value(), Value(), Value(), Value(2)}), (V{2}));
  EXPECT_EQ(run({Value(), Value(), Value(0)}), V{});
  // A table opened exclusive keeps no list; shared, the records locked.
  call("DBRLOCK", 4);
  EXPECT_TRUE(call("DBRLOCKLIST").asArray()->items.empty());
  call("DBCLOSEALL");
  call("DBUSEAREA", true, Value(), dir + "t", "S", true);
  call("DBRLOCK", 4);
  call("DBRLOCK", 7);
  Value list = call("DBRLOCKLIST");
  ASSERT_EQ(list.asArray()->items.size(), 2u);
  EXPECT_EQ(list.asArray()->items[0].asInt(), 4);
  EXPECT_EQ(list.asArray()->items[1].asInt(), 7);
  call("DBUNLOCK");
  EXPECT_TRUE(call("DBRLOCKLIST").asArray()->items.empty());
}

}  // namespace

// An index key and a filter given as text with a macro in it are expanded
// from the memvar when compiled: the order keeps the key it was built with
// when the memvar changes, and a filter text evaluated again follows the
// memvar.
TEST_F(Closed, KeysAndFiltersWithMacrosInTheirText) {
  std::string dir = scratchDir("wa_macros");
  call("DBCREATE", dir + "m", Value::array({Value::array({"NAME", "C", 4, 0}), Value::array({"N", "N", 3, 0})}),
       Value(), true);
  for (const auto& [name, n] : std::vector<std::pair<const char*, int>>{{"dd", 1}, {"bb", 3}, {"cc", 2}}) {
    call("DBAPPEND");
    call("FIELDPUT", 1, name);
    call("FIELDPUT", 2, n);
  }
  PrivateScope scope;
  Value& key = memvarPrivate("cKeyOf") = "NAME";
  call("ORDCREATE", dir + "m_key", Value(), "&cKeyOf");
  EXPECT_EQ(call("ORDKEY").asString(), "&cKeyOf");
  key = "N";
  std::string seen;
  for (call("DBGOTOP"); !call("EOF").asLogical(); call("DBSKIP")) seen += call("FIELDGET", 1).asString();
  EXPECT_EQ(seen, "bb  cc  dd  ");  // still by NAME
  call("DBSEEK", "cc");
  EXPECT_TRUE(call("FOUND").asLogical());

  Value& cond = memvarPrivate("cCond") = "N > 1";
  call("DBSETFILTER", macroExprBlock("&cCond"), "&cCond");
  call("DBGOTOP");
  EXPECT_EQ(call("FIELDGET", 1).asString(), "bb  ");
  EXPECT_TRUE(macroEval(call("DBFILTER").asString()).asLogical());  // N = 3
  cond = "N > 3";
  EXPECT_FALSE(macroEval(call("DBFILTER").asString()).asLogical());  // the text means N > 3 now
}
