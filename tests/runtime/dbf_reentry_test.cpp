// Key and FOR expressions that reach back into their own work area: a
// close, an open, an order change or a rebuild of the area while its own
// key or condition is evaluated is refused with an error, and the area
// stays whole. Reached from code (ORDCONDSET, then ORDCREATE) and from a
// file (an index marked as being changed is rebuilt when opened, running
// its stored expressions for every record). In shared use no index is
// locked a second time by the same process.
#include <gtest/gtest.h>

#include <fstream>

#include "runtime/functions.h"
#include "runtime/workarea.h"
#include "tests/runtime/dbf_manifest.h"

using namespace xb;
using namespace dbftest;

namespace {

void markChanging(const std::string& index) {
  std::fstream f(index, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(1020);
  f.write("BUSY", 4);
}

struct Reentry : ::testing::Test {
  std::string dir = scratchDir("reentry"), table = dir + "t.dbf", index = dir + "c.ntx";
  void SetUp() override {
    call("DBCREATE", table, Value::array({Value::array({"NAME", "C", 10, 0})}));
    call("DBUSEAREA", true, "DBFNTX", table, "T", false, false);
    call("DBCREATEINDEX", dir + "t.ntx", "NAME");
    for (int i = 1; i <= 20; ++i) {
      call("DBAPPEND");
      call("FIELDPUT", 1, "n" + std::to_string(100 + i));
    }
    call("DBCLOSEAREA");
  }
  void TearDown() override { call("DBCLOSEALL"); }

  // The area after the refusals: open, the table's records all there, the
  // order in place and seeking.
  void expectWhole(int orders) {
    ASSERT_TRUE(call("USED").asLogical());
    EXPECT_EQ(call("ALIAS").asString(), "T");
    EXPECT_EQ(call("LASTREC").asInt(), 20);
    EXPECT_EQ(call("ORDCOUNT").asInt(), orders);
    EXPECT_EQ(call("ORDKEYCOUNT").asInt(), 20);
    EXPECT_TRUE(call("DBSEEK", "n115").asLogical());
    EXPECT_EQ(call("RECNO").asInt(), 15);
  }
};

void expectRefusals(const ErrorTrap& trap) {
  EXPECT_FALSE(trap.errors.empty()) << "nothing was refused";
  for (const auto& e : trap.errors) EXPECT_EQ(e->GenCode.asInt(), EG_UNSUPPORTED) << e->Description.asString();
}

// Each form as the FOR condition and inside the key, from code and from a
// file.
TEST_F(Reentry, OwnAreaIsNotClosedReopenedOrReindexedFromItsKeys) {
  const std::string forms[] = {
      "DBCLOSEAREA()",
      "DBCLOSEALL()",
      "ORDLISTCLEAR()",
      "DBCREATEINDEX('" + dir + "y', 'NAME')",
      "DBREINDEX()",
      "DBSETINDEX('" + dir + "t.ntx')",
      "DBUSEAREA(.F., 'DBFNTX', '" + table + "', 'T', .F.)",
      "EVAL({|| DBCLOSEAREA()})",
  };
  for (const std::string& form : forms)
    for (bool inKey : {false, true}) {
      SCOPED_TRACE(form + (inKey ? " in the key" : " in the FOR condition"));
      const std::string key = inKey ? "NAME + IIF(EMPTY(" + form + "), '', '')" : "NAME";
      const std::string cond = inKey ? "" : "(EMPTY(" + form + "), .T.)";
      call("DBUSEAREA", true, "DBFNTX", table, "T", false, false);
      {
        ErrorTrap trap;
        if (!cond.empty()) call("ORDCONDSET", cond);
        call("ORDCREATE", index, "C", key);
        expectRefusals(trap);
      }
      expectWhole(1);
      call("DBCLOSEAREA");

      markChanging(index);
      call("DBUSEAREA", true, "DBFNTX", table, "T", false, false);
      {
        ErrorTrap trap;
        call("DBSETINDEX", index);
        expectRefusals(trap);
      }
      expectWhole(1);
      call("DBCLOSEAREA");
      EXPECT_FALSE(std::filesystem::exists(dir + "y.ntx"));
    }
}

// A key that changes the current order runs while a changed record's keys
// move: the order stays, and the record's key moves in it.
TEST_F(Reentry, CurrentOrderStaysWhileAKeyRuns) {
  call("DBUSEAREA", true, "DBFNTX", table, "T", false, false);
  call("ORDCREATE", index, "C", "NAME + IIF(EMPTY(ORDSETFOCUS(0)), '', '')");
  ErrorTrap trap;
  call("DBGOTO", 5);
  call("FIELDPUT", 1, "zzz");
  call("DBSKIP");
  expectRefusals(trap);
  EXPECT_EQ(call("ORDSETFOCUS").asString(), "C");
  EXPECT_TRUE(call("DBSEEK", "zzz").asLogical());
  EXPECT_EQ(call("RECNO").asInt(), 5);
}

// Shared, an index rebuilt at open holds its write lock while its FOR
// condition seeks in another area that has the same index open: that
// area's lock is refused instead of waiting for ever on this one.
TEST_F(Reentry, SameIndexIsNotLockedTwiceByOneProcess) {
  call("DBUSEAREA", true, "DBFNTX", table, "T", true, false);
  {
    ErrorTrap noAliasYet;
    call("ORDCONDSET", "(T2->(DBSEEK('n101')), .T.)");
    call("ORDCREATE", index, "C", "NAME");
  }
  call("DBCLOSEAREA");
  call("DBUSEAREA", true, "DBFNTX", table, "T2", true, false);
  call("DBSETINDEX", index);
  markChanging(index);
  call("DBUSEAREA", true, "DBFNTX", table, "T", true, false);
  ErrorTrap trap;
  call("DBSETINDEX", index);
  ASSERT_FALSE(trap.errors.empty());
  for (const auto& e : trap.errors) EXPECT_EQ(e->GenCode.asInt(), EG_LOCK) << e->Description.asString();
  EXPECT_EQ(call("ORDKEYCOUNT").asInt(), 20);
  call("DBSELECTAREA", "T2");
  EXPECT_EQ(call("ORDKEYCOUNT").asInt(), 20);
  EXPECT_TRUE(call("DBSEEK", "n120").asLogical());
}

}  // namespace
