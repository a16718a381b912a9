// The table's own handle is closed while the files are exchanged: Windows
// renames no open file. Its exclusive open first tells whether anyone else
// has it: a table open in another work area, or in another program, cannot
// be opened exclusively.
#include "ide/dbfpack.h"

#include <string>
#include <vector>

#include "ide/dbfrebuild.h"
#include "runtime/fn_db.h"
#include "runtime/workarea.h"
#include "source/classes/brwscope.h"

namespace xb::ide {

const char* const kTableInUse = "The table is open elsewhere: it can be changed only while it is open here alone";

namespace {

struct Opened {
  std::string path, driver, alias;
  bool shared = true, readOnly = false;
  struct Index {
    std::string path, key, condition;
    bool unique = false, descend = false;
  };
  std::vector<Index> indexes;
  int order = 0;
};

// What the current work area holds: its table, how it was opened, its
// indexes and its order.
Opened describe() {
  Opened o;
  WorkArea& area = workAreas().current();
  rdd::Table& t = *area.table;
  o.path = t.file().path();
  o.driver = fn::RDDNAME().asString();
  o.alias = fn::ALIAS().asString();
  o.shared = t.shared();
  o.readOnly = t.readOnly();
  for (int n = 1; n <= t.orderCount(); ++n) {
    const auto& index = *t.order(n).index;
    o.indexes.push_back({index.path(), index.params().keyExpr, index.params().forExpr, index.params().unique,
                         index.params().descend});
  }
  o.order = t.currentOrder();
  return o;
}

// Opens the table in the current work area under its alias.
std::string open(const Opened& o, bool shared) {
  return attempt([&] {
    fn::DBUSEAREA(false, o.driver, o.path, o.alias, shared, o.readOnly);
    if (!fn::USED().asLogical()) doBreak(Value());
  });
}

std::string attachIndexes(const Opened& o) {
  return attempt([&] {
    for (const Opened::Index& i : o.indexes) fn::ORDLISTADD(i.path);
    if (o.order > 0) fn::ORDSETFOCUS(o.order);
  });
}

std::string rebuildIndexes(const Opened& o) {
  return attempt([&] {
    for (size_t n = 0; n < o.indexes.size(); ++n) {
      const Opened::Index& i = o.indexes[n];
      fn::ORDCONDSET(i.condition.empty() ? Value() : Value(i.condition), Value(), Value(), Value(), Value(), Value(),
                     Value(), Value(), Value(), Value(), i.descend, Value(), n > 0);
      fn::ORDCREATE(i.path, Value(), i.key, Value(), i.unique);
    }
    if (o.order > 0) fn::ORDSETFOCUS(o.order);
    fn::DBGOTOP();
  });
}

}  // namespace

std::string shrinkTable(const Value& alias, Shrink how) {
  InWorkArea area(alias);
  if (!fn::USED().asLogical() || fn::ALIAS().asString() != alias.asString()) return "the table is not open";
  const Opened was = describe();
  if (was.readOnly) return "the table is open read-only";
  const Value structure = fn::DBSTRUCT();

  // Alone with it: opened exclusively, or given back as it was.
  fn::DBCLOSEAREA();
  if (!open(was, false).empty()) {
    open(was, was.shared);
    attachIndexes(was);
    return kTableInUse;
  }
  fn::DBCLOSEAREA();
  const std::string failure =
      recreateTable(was.path, structure, how == Shrink::Pack ? KeptRecords::Live : KeptRecords::None);
  if (const std::string reopened = open(was, was.shared); !reopened.empty())
    return failure.empty() ? "the table cannot be opened again: " + reopened : failure;
  if (!failure.empty()) {
    attachIndexes(was);
    return failure;
  }
  if (const std::string indexed = rebuildIndexes(was); !indexed.empty()) return "its indexes were not built: " + indexed;
  return "";
}

}  // namespace xb::ide
