// Work-area helpers: the aliases in use, a free alias, the order names of
// the current area, and duplicating its current record.
#include "source/function/workareas.h"

#include <string>
#include <vector>

#include "native/msgbox.h"
#include "runtime/fn_db.h"
#include "runtime/fn_number.h"
#include "runtime/fn_string.h"
#include "runtime/functions.h"

using namespace xb;

// AGETWORKAREAS(): the aliases of the used work areas 1 to 255.
XB_FUNC(AGETWORKAREAS) {
  std::vector<Value> aliases;
  for (int64_t n = 1; n <= 255; ++n) {
    Value alias = fn::ALIAS(n);
    if (!alias.asString().empty()) aliases.push_back(std::move(alias));
  }
  return Value::array(std::move(aliases));
}

// CGETNEWALIAS(cAlias): cAlias when no area uses it, else the first free
// one of cAlias + "001", "002", ...
XB_FUNC(CGETNEWALIAS) {
  const std::string alias = args.cs(1);
  if (fn::SELECT(alias).asInt() == 0) return Value(alias);
  for (int64_t n = 1;; ++n) {
    std::string name = alias + fn::STRZERO(n, 3).asString();
    if (fn::SELECT(name).asInt() == 0) return Value(std::move(name));
  }
}

// GETORDNAMES(): the names of the current area's orders, from order 1 up to
// the first empty name, each capitalised.
XB_FUNC(GETORDNAMES) {
  std::vector<Value> names;
  for (int64_t n = 1;; ++n) {
    const std::string name = fn::ORDNAME(n).asString();
    if (name.empty()) break;
    names.emplace_back(upper(name.substr(0, 1)) + fn::LOWER(name.substr(1)).asString());
  }
  return Value::array(std::move(names));
}

// DUPRECORD(): appends a copy of the current record; when the new record
// cannot be locked the user is told to try again.
XB_FUNC(DUPRECORD) {
  const int64_t count = fn::FCOUNT().asInt();
  std::vector<Value> fields;
  for (int64_t i = 1; i <= count; ++i) fields.push_back(fn::FIELDGET(i));
  fn::DBAPPEND();
  if (fn::RLOCK().asLogical()) {
    for (int64_t i = 1; i <= count; ++i) fn::FIELDPUT(i, fields[static_cast<size_t>(i - 1)]);
    fn::DBUNLOCK();
  } else {
    fn::MSGINFO("Record in use", "Please, try again");
  }
  return Value();
}
