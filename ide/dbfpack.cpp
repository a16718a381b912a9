// The exclusive open tells whether anyone else has the table: one open in
// another work area, or in another program, cannot be opened exclusively.
#include "ide/dbfpack.h"

#include <string>
#include <vector>

#include "ide/attempt.h"
#include "runtime/fn_db.h"
#include "runtime/workarea.h"
#include "source/classes/brwscope.h"

namespace xb::ide {

const char* const kTableInUse = "The table is open elsewhere: it can be changed only while it is open here alone";

namespace {

struct Opened {
  std::string path, driver, alias;
  bool shared = true, readOnly = false;
  std::vector<std::string> indexes;  // the index files, in the order list's order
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
  for (int n = 1; n <= t.orderCount(); ++n) o.indexes.push_back(t.order(n).index->path());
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
    for (const std::string& index : o.indexes) fn::ORDLISTADD(index);
    if (o.order > 0) fn::ORDSETFOCUS(o.order);
  });
}

}  // namespace

std::string shrinkTable(const Value& alias, Shrink how) {
  InWorkArea area(alias);
  if (!fn::USED().asLogical() || fn::ALIAS().asString() != alias.asString()) return "the table is not open";
  const Opened was = describe();
  if (was.readOnly) return "the table is open read-only";

  // Alone with it: opened exclusively, or given back as it was.
  fn::DBCLOSEAREA();
  if (!open(was, false).empty()) {
    open(was, was.shared);
    attachIndexes(was);
    return kTableInUse;
  }
  std::string failure = attachIndexes(was);
  if (failure.empty()) failure = attempt([&] { how == Shrink::Pack ? fn::__DBPACK() : fn::__DBZAP(); });
  fn::DBCLOSEAREA();
  if (const std::string reopened = open(was, was.shared); !reopened.empty())
    return failure.empty() ? "the table cannot be opened again: " + reopened : failure;
  if (const std::string indexed = attachIndexes(was); !indexed.empty() && failure.empty())
    failure = "its indexes cannot be opened again: " + indexed;
  return failure;
}

}  // namespace xb::ide
