// The database functions: work areas, structure and fields, navigation,
// records, filters, locks and index orders, on the current work area.
#include "runtime/fn_db.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "runtime/ascii.h"
#include "runtime/block.h"
#include "runtime/error.h"
#include "runtime/functions.h"
#include "runtime/macro.h"
#include "runtime/names.h"
#include "runtime/set.h"
#include "runtime/workarea.h"

namespace xb {

namespace {

WorkAreas& areas() { return workAreas(); }
inline WorkArea& cur() { return workAreas().current(); }

std::string trimmedCopy(std::string_view s) {
  std::size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  std::size_t b = s.find_last_not_of(' ');
  return std::string(s.substr(a, b - a + 1));
}

std::string trimmedUpper(std::string_view s) {
  std::string r = trimmedCopy(s);
  for (char& c : r) c = upperChar(c);
  return r;
}

std::string fileBase(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\:");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// A file name with the default extension when it has none, in the SET
// DEFAULT folder when it names no folder.
std::string fileName(std::string name, const char* ext) {
  while (!name.empty() && name.back() == ' ') name.pop_back();
  std::size_t slash = name.find_last_of("/\\:");
  std::size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) name += ext;
  const std::string& dflt = setGet(SET_DEFAULT).asString();
  if (slash == std::string::npos && !dflt.empty()) {
    char last = dflt.back();
    name = dflt + (last == '/' || last == '\\' || last == ':' ? "" : "/") + name;
  }
  return name;
}

void raiseCmd(int genCode, int subCode, const char* description, const char* operation, const Args& a) {
  ErrorInfo e;
  e.genCode = genCode;
  e.subCode = subCode;
  e.description = description;
  e.operation = operation;
  e.subSystem = "DBCMD";
  e.args = a.count() ? [&] {
    std::vector<Value> items;
    for (std::size_t i = 1; i <= a.count(); ++i) items.push_back(a[i]);
    return Value::array(std::move(items));
  }()
                     : Value();
  errorLaunch(std::move(e));
}

// A driver by name, or the default; raises the argument error for a name
// the system does not configure.
const Driver* driverArg(const Args& a, std::size_t pos, const char* operation) {
  if (!a[pos].isString() || trimmedUpper(a.cs(pos)).empty()) return areas().defaultDriver();
  if (const Driver* d = findDriver(trimmedUpper(a.cs(pos)))) return d;
  raiseCmd(EG_ARG, 1015, "Argument error", operation, a);
  return nullptr;
}

// Runs f on the current area's table; an unused area raises "Workarea not
// in use", a storage failure goes through the error block (and f runs
// again when the handler asks to retry).
template <class F>
Value onTable(const char* operation, const Args& args, F&& f, const Value& dflt = {}) {
  WorkArea& a = cur();
  if (!a.used()) {
    raiseCmd(EG_NOTABLE, 2001, "Workarea not in use", operation, args);
    return dflt;
  }
  for (;;) {
    try {
      a.syncFilter();
      return f(a, *a.table);
    } catch (const rdd::DbError& e) {
      if (!dbFailure(e, operation, &a)) return dflt;
    }
  }
}

// onTable for an operation that moves the record pointer: the children
// of the area's relations follow.
template <class F>
Value onMove(const char* operation, const Args& args, F&& f, const Value& dflt = {}) {
  return onTable(
      operation, args,
      [&](WorkArea& a, rdd::Table& t) {
        Value v = f(a, t);
        areas().relate(a);
        return v;
      },
      dflt);
}

// Readers that answer a default on an unused area. They do not move, so
// the filter need not be in place.
template <class F>
Value query(F&& f, const Value& dflt) {
  WorkArea& a = cur();
  if (!a.used()) return dflt;
  try {
    return f(a, *a.table);
  } catch (const rdd::DbError& e) {
    dbFailure(e, "", &a);
    return dflt;
  }
}

bool validAlias(const std::string& alias) {
  if (alias.empty() || (alias[0] >= '0' && alias[0] <= '9')) return false;
  return std::all_of(alias.begin(), alias.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
  });
}

// Opens `path` in the current area under `alias`, as DBUSEAREA does;
// false when it stays closed.
bool useTable(const Driver& d, const std::string& path, const std::string& alias, bool shared, bool readOnly,
              const char* operation, const Args& args) {
  WorkAreas& w = areas();
  if (!validAlias(alias)) {
    raiseCmd(EG_BADALIAS, 1010, "Invalid alias", operation, args);
    return false;
  }
  // A table that cannot be opened says so before its alias is found taken:
  // the table is opened first, and closed again when the alias is another
  // area's.
  const int other = w.findAlias(alias);
  const bool aliasTaken = other != 0 && other != w.currentNumber();
  for (;;) {
    try {
      if (aliasTaken) {
        rdd::Table::open(path, shared, readOnly);
        raiseCmd(EG_DUPALIAS, 1011, "Alias already in use", operation, args);
        return false;
      }
      w.use(d, path, alias, shared, readOnly);
      return true;
    } catch (const rdd::DbError& e) {
      WorkArea a;
      a.driver = &d;
      if (!dbFailure(e, operation, &a)) return false;
    }
  }
}

bool defaultShared(const Args& a, std::size_t pos) {
  return a[pos].isLogical() ? a.lg(pos) : !setGet(SET_EXCLUSIVE).asLogical();
}

// An order named by number or by name (current when nil); 0 for none.
// An order's name: the one given when it was made, else its file's.
std::string orderName(const rdd::Table::Order& o) {
  const std::string& given = o.index->params().name;
  return given.empty() ? trimmedUpper(o.name) : given;
}

int orderArg(rdd::Table& t, const Value& v) {
  if (v.isNil()) return t.currentOrder();
  if (v.isNumber()) {
    std::int64_t n = v.asInt();
    return n >= 0 && n <= t.orderCount() ? static_cast<int>(n) : -1;
  }
  std::string name = trimmedUpper(v.asString());
  for (int n = 1; n <= t.orderCount(); ++n)
    if (orderName(t.order(n)) == name) return n;
  return -1;
}

void requireIndexes(WorkArea& a) {
  if (!a.driver->indexes)
    rdd::raise(EG_UNSUPPORTED, rdd::EDBF_UNSUPPORTED, a.table->file().path(), std::string("the ") + a.driver->name + " driver keeps no indexes");
}

// Runs f with order n current, then restores the order and the cursor.
template <class F>
Value withOrder(rdd::Table& t, int n, F&& f) {
  int saved = t.currentOrder();
  if (n == saved) return f();
  t.setOrder(n);
  struct Back {
    rdd::Table& t;
    int n;
    ~Back() { t.setOrder(n); }
  } back{t, saved};
  return f();
}

}  // namespace

// Work areas

XB_FUNC(DBUSEAREA) {
  WorkAreas& w = areas();
  w.setNetErr(false);
  if (args.lg(1)) {
    int n = w.firstFree();
    if (n == 0) {
      raiseCmd(EG_LIMIT, 1022, "Limit exceeded", "DBUSEAREA", args);
      return Value();
    }
    w.select(n);
  }
  const Driver* d = driverArg(args, 2, "DBUSEAREA");
  if (!d) return Value();
  std::string path = fileName(args.cs(3), ".dbf");
  std::string alias = args[4].isString() && !trimmedUpper(args.cs(4)).empty() ? trimmedUpper(args.cs(4))
                                                                              : trimmedUpper(fileBase(path));
  return Value(useTable(*d, path, alias, defaultShared(args, 5), args.lg(6), "DBUSEAREA", args));
}

XB_FUNC(DBCLOSEAREA) {
  areas().close(areas().currentNumber());
  return Value();
}

XB_FUNC(DBCLOSEALL) {
  areas().closeAll();
  return Value();
}

XB_FUNC(DBSELECTAREA) {
  WorkAreas& w = areas();
  const Value& v = args[1];
  if (v.isNumber()) {
    std::int64_t n = v.asInt();
    if (n == 0) n = w.firstFree();
    if (n >= 1 && n <= WorkAreas::kMaxAreas) w.select(static_cast<int>(n));
    return Value();
  }
  if (v.isString()) {
    int n = w.findAlias(v.asString());
    if (n == 0) {
      ErrorInfo e;
      e.genCode = EG_NOALIAS;
      e.subCode = 1002;
      e.description = "Alias does not exist";
      e.operation = trimmedUpper(v.asString());
      errorLaunch(std::move(e));
      return Value();
    }
    w.select(n);
  }
  return Value();
}

XB_FUNC(SELECT) {
  if (args[1].isString()) return Value(areas().findAlias(args.cs(1)));
  return Value(areas().currentNumber());
}

XB_FUNC(ALIAS) {
  WorkAreas& w = areas();
  int n = args[1].isNumber() ? static_cast<int>(args.ni(1)) : w.currentNumber();
  if (n < 1 || n > WorkAreas::kMaxAreas) return Value("");
  WorkArea& a = w.area(n);
  return Value(a.used() ? a.alias : std::string());
}

XB_FUNC(USED) { return Value(cur().used()); }

XB_FUNC(NETERR) {
  bool old = areas().netErr();
  if (args[1].isLogical()) areas().setNetErr(args.lg(1));
  return Value(old);
}

XB_FUNC(RDDSETDEFAULT) {
  WorkAreas& w = areas();
  Value old(std::string(w.defaultDriver()->name));
  if (args[1].isString() && !trimmedUpper(args.cs(1)).empty()) {
    if (const Driver* d = driverArg(args, 1, "RDDSETDEFAULT")) w.setDefaultDriver(d);
  }
  return old;
}

XB_FUNC(RDDNAME) {
  WorkArea& a = cur();
  return Value(a.used() ? std::string(a.driver->name) : std::string());
}

XB_FUNC(RDDLIST) {
  std::vector<Value> names;
  if (args.ni(1) != 2)  // the drivers are all full drivers, none only for transfers
    for (const Driver& d : drivers()) names.emplace_back(std::string(d.name));
  return Value::array(std::move(names));
}

// Structure and fields

XB_FUNC(DBCREATE) {
  const Driver* d = driverArg(args, 3, "DBCREATE");
  if (!d) return Value(false);
  // The structure is an array of rows {name, type, length[, decimals]}:
  // a name and a type as text, numbers after them. Anything else is the
  // argument error, before any file is made.
  std::vector<rdd::FieldSpec> specs;
  ArrayData* structure = args[2].asArray();
  if (!structure) {
    raiseCmd(EG_ARG, 1014, "Argument error", "DBCREATE", args);
    return Value(false);
  }
  for (const Value& item : structure->items) {
    ArrayData* f = item.asArray();
    if (!f || f->items.size() < 3 || !f->items[0].isString() || !f->items[1].isString() || !f->items[2].isNumber() ||
        (f->items.size() > 3 && !f->items[3].isNil() && !f->items[3].isNumber())) {
      raiseCmd(EG_ARG, 1014, "Argument error", "DBCREATE", args);
      return Value(false);
    }
    rdd::FieldSpec spec;
    spec.name = f->items[0].asString();
    spec.type = f->items[1].asString().empty() ? ' ' : f->items[1].asString()[0];
    spec.len = static_cast<int>(f->items[2].asInt());
    spec.dec = f->items.size() > 3 ? static_cast<int>(f->items[3].asInt()) : 0;
    specs.push_back(std::move(spec));
  }
  std::string path = fileName(args.cs(1), ".dbf");
  int block = static_cast<int>(setGet(SET_MBLOCKSIZE).asInt());
  for (;;) {
    try {
      rdd::Table::create(path, specs, d->memo, block > 0 ? block : rdd::kDefaultFptBlockSize);
      break;
    } catch (const rdd::DbError& e) {
      WorkArea a;
      a.driver = d;
      if (!dbFailure(e, "DBCREATE", &a)) return Value(false);
    }
  }
  if (args[4].isLogical()) {
    WorkAreas& w = areas();
    if (args.lg(4)) w.select(w.firstFree());
    std::string alias = args[5].isString() && !trimmedUpper(args.cs(5)).empty() ? trimmedUpper(args.cs(5))
                                                                                : trimmedUpper(fileBase(path));
    useTable(*d, path, alias, !setGet(SET_EXCLUSIVE).asLogical(), false, "DBCREATE", args);
  }
  return Value(true);
}

XB_FUNC(DBSTRUCT) {
  return query(
      [](WorkArea&, rdd::Table& t) {
        std::vector<Value> rows;
        for (const rdd::Field& f : t.fields())
          rows.push_back(Value::array({Value(f.name), Value(rdd::listedType(f)), Value(static_cast<int>(f.len)),
                                       Value(static_cast<int>(f.dec))}));
        return Value::array(std::move(rows));
      },
      Value::array(std::vector<Value>{}));
}

XB_FUNC(HEADER) {
  return query([](WorkArea&, rdd::Table& t) { return Value(static_cast<int>(t.file().headerLength())); }, Value(0));
}

XB_FUNC(RECSIZE) {
  return query([](WorkArea&, rdd::Table& t) { return Value(static_cast<int>(t.file().recordLength())); }, Value(0));
}

XB_FUNC(FCOUNT) {
  return query([](WorkArea&, rdd::Table& t) { return Value(static_cast<int>(t.fields().size())); }, Value(0));
}

XB_FUNC(FIELDNAME) {
  std::int64_t n = args.ni(1);
  return query(
      [n](WorkArea&, rdd::Table& t) {
        return n >= 1 && n <= static_cast<std::int64_t>(t.fields().size()) ? Value(t.fields()[n - 1].name)
                                                                           : Value("");
      },
      Value(""));
}

XB_FUNC(FIELDPOS) {
  std::string name = trimmedUpper(args.cs(1));
  return query([&](WorkArea&, rdd::Table& t) { return Value(t.file().fieldIndex(name) + 1); }, Value(0));
}

XB_FUNC(FIELDGET) {
  std::int64_t n = args.ni(1);
  WorkArea& a = cur();
  if (!a.used() || n < 1 || n > static_cast<std::int64_t>(a.table->fields().size())) return Value();
  return a.get(static_cast<int>(n - 1));
}

XB_FUNC(FIELDPUT) {
  std::int64_t n = args.ni(1);
  WorkArea& a = cur();
  // NIL leaves the field as it is.
  if (!a.used() || n < 1 || n > static_cast<std::int64_t>(a.table->fields().size()) || args[2].isNil()) return Value();
  a.put(static_cast<int>(n - 1), args[2]);
  return args[2];
}

// Navigation

XB_FUNC(DBGOTOP) {
  return onMove("DBGOTOP", args, [](WorkArea&, rdd::Table& t) {
    t.goTop();
    return Value();
  });
}

XB_FUNC(DBGOBOTTOM) {
  return onMove("DBGOBOTTOM", args, [](WorkArea&, rdd::Table& t) {
    t.goBottom();
    return Value();
  });
}

XB_FUNC(DBSKIP) {
  std::int64_t n = args[1].isNumber() ? args.ni(1) : 1;
  return onMove("DBSKIP", args, [n](WorkArea&, rdd::Table& t) {
    t.skip(n);
    return Value();
  });
}

XB_FUNC(DBGOTO) {
  std::int64_t n = args.ni(1);
  return onMove("DBGOTO", args, [n](WorkArea&, rdd::Table& t) {
    t.goTo(n > 0 && n <= 0xFFFFFFFFll ? static_cast<std::uint32_t>(n) : 0);
    return Value();
  });
}

// Skips up to n records without passing the ends; answers how many were
// skipped (the browses' skip block).
XB_FUNC(DBSKIPPER) {
  std::int64_t n = args.ni(1);
  return onMove(
      "DBSKIPPER", args,
      [n](WorkArea&, rdd::Table& t) {
        std::int64_t done = 0;
        if (t.lastRec() == 0) return Value(0);
        if (n == 0) {
          t.skip(0);
        } else if (n > 0) {
          while (done < n && !t.eof()) {
            t.skip(1);
            if (t.eof()) {
              t.skip(-1);
              break;
            }
            ++done;
          }
        } else {
          while (done > n) {
            t.skip(-1);
            if (t.bof()) break;
            --done;
          }
        }
        return Value(done);
      },
      Value(0));
}

// In an area with no table both are .T., as in the reference. The three
// flags are read as they stand: nothing here touches the files.
XB_FUNC(BOF) {
  WorkArea& a = cur();
  return Value(!a.used() || a.table->bof());
}
XB_FUNC(EOF) {
  WorkArea& a = cur();
  return Value(!a.used() || a.table->eof());
}
XB_FUNC(FOUND) {
  WorkArea& a = cur();
  return Value(a.used() && a.table->found());
}
XB_FUNC(RECNO) {
  return query([](WorkArea&, rdd::Table& t) { return Value(static_cast<std::int64_t>(t.recno())); }, Value(0));
}
XB_FUNC(RECCOUNT) {
  return query([](WorkArea&, rdd::Table& t) { return Value(static_cast<std::int64_t>(t.lastRec())); }, Value(0));
}
XB_FUNC(LASTREC) {
  return query([](WorkArea&, rdd::Table& t) { return Value(static_cast<std::int64_t>(t.lastRec())); }, Value(0));
}

namespace {

// Visits the records of a scope (WHILE, NEXT, RECORD, REST) that FOR
// accepts: from the top when none of WHILE, NEXT and REST is given, else
// from the current record; nRecord: that record alone. Stops when `visit`
// answers false (the table was closed under it).
template <class F>
void walkScope(WorkArea& a, rdd::Table& t, const WorkArea::Scope& s, F&& visit) {
  auto accepted = [](const Value& b) { return !b.isBlock() || eval(b).asLogical(); };
  auto moved = [&] { areas().relate(a); };
  if (s.record.isNumber()) {
    std::int64_t r = s.record.asInt();
    t.goTo(r > 0 && r <= 0xFFFFFFFFll ? static_cast<std::uint32_t>(r) : 0);
    moved();
    if (!t.eof() && accepted(s.whileBlock) && accepted(s.forBlock)) visit();
    return;
  }
  // NEXT n leaves the pointer on the last record it visited, unless the
  // scope ran off the end.
  bool counted = s.next.isNumber();
  if (!s.rest && !counted && !s.whileBlock.isBlock()) {
    t.goTop();
    moved();
  }
  for (std::int64_t n = 1; !t.eof() && (!counted || n <= s.next.asInt()); ++n) {
    if (!accepted(s.whileBlock)) break;
    if (accepted(s.forBlock) && !visit()) break;
    if (a.table.get() != &t) break;  // the block closed the table
    if (counted && n == s.next.asInt()) break;
    a.syncFilter();
    t.skip(1);
    moved();
  }
}

}  // namespace

// DBEVAL(bBlock, bFor, bWhile, nNext, nRecord, lRest): runs bBlock on the
// records of the scope FOR accepts.
XB_FUNC(DBEVAL) {
  Value body = args[1];
  WorkArea::Scope scope{args[2], args[3], args[4], args[5], args.lg(6)};
  return onTable("DBEVAL", args, [&](WorkArea& a, rdd::Table& t) {
    auto blockOrNil = [](const Value& v) { return v.isNil() || v.isBlock(); };
    if (!body.isBlock() || !blockOrNil(scope.forBlock) || !blockOrNil(scope.whileBlock)) {
      raiseCmd(EG_ARG, 2019, "Argument error", "DBEVAL", args);
      return Value();
    }
    walkScope(a, t, scope, [&] {
      eval(body);
      return true;
    });
    return Value();
  });
}

// Relations

// DBSETRELATION(xArea, bKey, cKey): a relation from the current area into
// the area xArea (a number or an alias), after those it has; the child
// goes at once to the record of the current one. SET RELATION TO is
// DBCLEARRELATION() first, SET RELATION ADDITIVE TO not.
XB_FUNC(DBSETRELATION) {
  return onTable("DBSETRELATION", args, [&](WorkArea& a, rdd::Table&) {
    WorkAreas& w = areas();
    const std::int64_t n = args[1].isNumber() ? args.ni(1) : args[1].isString() ? w.findAlias(args.cs(1)) : 0;
    if (n < 1 || n > WorkAreas::kMaxAreas || !w.area(static_cast<int>(n)).used()) {
      raiseCmd(EG_NOALIAS, 1002, "Alias does not exist", "DBSETRELATION", args);
      return Value();
    }
    const int child = static_cast<int>(n);
    // A relation into the area itself, or one closing a loop, would move
    // the areas round for ever.
    if (!args[2].isBlock() || w.reaches(child, a.number)) {
      raiseCmd(EG_ARG, 1006, "Argument error", "DBSETRELATION", args);
      return Value();
    }
    if (a.relations.size() >= WorkAreas::kMaxRelations) {
      raiseCmd(EG_LIMIT, 1006, "Limit exceeded", "DBSETRELATION", args);
      return Value();
    }
    a.relations.push_back({child, args[2], trimmedCopy(args.cs(3))});
    w.relate(a);
    return Value();
  });
}

XB_FUNC(DBCLEARRELATION) {
  return onTable("DBCLEARRELATION", args, [](WorkArea& a, rdd::Table&) {
    a.relations.clear();
    return Value();
  });
}

// DBRELATION(n): the key expression of the current area's relation n; ""
// when there is none.
XB_FUNC(DBRELATION) {
  const std::int64_t n = args.ni(1);
  return query(
      [n](WorkArea& a, rdd::Table&) {
        return n >= 1 && n <= static_cast<std::int64_t>(a.relations.size()) ? Value(a.relations[n - 1].text) : Value("");
      },
      Value(""));
}

// DBRSELECT(n): the number of the child area of relation n; 0 when there
// is none.
XB_FUNC(DBRSELECT) {
  const std::int64_t n = args.ni(1);
  return query(
      [n](WorkArea& a, rdd::Table&) {
        return Value(n >= 1 && n <= static_cast<std::int64_t>(a.relations.size()) ? a.relations[n - 1].child : 0);
      },
      Value(0));
}

// Records

XB_FUNC(DBAPPEND) {
  bool release = args[1].isLogical() ? args.lg(1) : true;
  areas().setNetErr(false);
  return onMove("DBAPPEND", args, [release](WorkArea&, rdd::Table& t) {
    // Another program appending for longer than an append takes is no
    // error: the program tests NETERR() and tries again.
    if (!t.append(release)) areas().setNetErr(true);
    return Value();
  });
}

XB_FUNC(DBCOMMIT) {
  return onTable("DBCOMMIT", args, [](WorkArea&, rdd::Table& t) {
    t.commit();
    return Value();
  });
}

// COMMIT: DBCOMMIT in every area holding a table.
XB_FUNC(DBCOMMITALL) {
  WorkAreas& w = areas();
  const int saved = w.currentNumber();
  try {
    for (int n : w.usedAreas()) {
      w.select(n);
      onTable("DBCOMMITALL", args, [](WorkArea&, rdd::Table& t) {
        t.commit();
        return Value();
      });
    }
  } catch (...) {
    w.select(saved);
    throw;
  }
  w.select(saved);
  return Value();
}

XB_FUNC(DELETED) {
  return query([](WorkArea&, rdd::Table& t) { return Value(t.deleted()); }, Value(false));
}

XB_FUNC(DBDELETE) {
  return onTable("DBDELETE", args, [](WorkArea&, rdd::Table& t) {
    t.setDeleted(true);
    return Value();
  });
}

XB_FUNC(DBRECALL) {
  return onTable("DBRECALL", args, [](WorkArea&, rdd::Table& t) {
    t.setDeleted(false);
    return Value();
  });
}

// Filters

XB_FUNC(DBSETFILTER) {
  Value blk = args[1];
  std::string text = args.cs(2);
  return onTable("DBSETFILTER", args, [&](WorkArea& a, rdd::Table&) {
    a.filter = blk.isBlock() ? blk : Value();
    a.filterText = a.filter.isNil() ? std::string() : text;
    a.syncFilter();
    return Value();
  });
}

XB_FUNC(DBCLEARFILTER) {
  return onTable("DBCLEARFILTER", args, [](WorkArea& a, rdd::Table&) {
    a.filter = Value();
    a.filterText.clear();
    a.syncFilter();
    return Value();
  });
}

XB_FUNC(DBFILTER) {
  return query([](WorkArea& a, rdd::Table&) { return Value(a.filterText); }, Value(""));
}

// Locks

XB_FUNC(DBRLOCK) {
  Value rec = args[1];
  return onTable(
      "DBRLOCK", args,
      [&](WorkArea&, rdd::Table& t) {
        if (rec.isNumber()) return Value(rec.asInt() > 0 && t.lockRecord(static_cast<std::uint32_t>(rec.asInt())));
        // Without a record: the current one alone.
        std::vector<std::uint32_t> held = t.lockedRecords();
        for (std::uint32_t r : held)
          if (r != t.recno()) t.unlockRecord(r);
        return Value(t.lockRecord(t.recno()));
      },
      Value(false));
}

XB_FUNC(RLOCK) {
  return onTable(
      "RLOCK", args,
      [](WorkArea&, rdd::Table& t) {
        std::vector<std::uint32_t> held = t.lockedRecords();
        for (std::uint32_t r : held)
          if (r != t.recno()) t.unlockRecord(r);
        return Value(t.lockRecord(t.recno()));
      },
      Value(false));
}

XB_FUNC(DBRUNLOCK) {
  Value rec = args[1];
  return onTable("DBRUNLOCK", args, [&](WorkArea&, rdd::Table& t) {
    if (rec.isNumber()) {
      t.unlockRecord(static_cast<std::uint32_t>(rec.asInt()));
    } else {
      std::vector<std::uint32_t> held = t.lockedRecords();
      for (std::uint32_t r : held) t.unlockRecord(r);
    }
    return Value();
  });
}

XB_FUNC(DBUNLOCK) {
  return onTable("DBUNLOCK", args, [](WorkArea&, rdd::Table& t) {
    t.unlockAll();
    return Value();
  });
}

// The records this area holds locked (none in exclusive use).
XB_FUNC(DBRLOCKLIST) {
  return query(
      [](WorkArea&, rdd::Table& t) {
        std::vector<Value> list;
        for (std::uint32_t r : t.lockedRecords()) list.emplace_back(static_cast<std::int64_t>(r));
        return Value::array(std::move(list));
      },
      Value::array(std::vector<Value>{}));
}

XB_FUNC(FLOCK) {
  return onTable("FLOCK", args, [](WorkArea&, rdd::Table& t) { return Value(t.lockFile()); }, Value(false));
}

// Index orders

namespace {

// Drops the area's orders and their scopes.
void clearOrders(WorkArea& a) {
  a.table->clearOrders();
  a.scopes.clear();
}

// Whether a key expression is a field's name alone (NAME, ALIAS->NAME).
bool fieldNameOnly(std::string_view expr) {
  std::string k = trimmedCopy(expr);
  if (std::size_t arrow = k.find("->"); arrow != std::string::npos) k.erase(0, arrow + 2);
  return !k.empty() && isNameStart(k[0]) && std::all_of(k.begin(), k.end(), [](char c) { return isNameChar(c); });
}

// Builds the index `path` on the key `expr` (or its block), named `name`
// when one is given, and makes it the current order: alone (the open
// orders closed) or, `additive`, after them. Answers, as the reference
// leaves it, the last key the block built when that is a character key
// the block computed (not a field's value alone), else nil.
Value buildIndex(const char* operation, const Args& args, const std::string& path, const std::string& name,
                 const std::string& expr, const Value& keyBlock, bool unique, const WorkArea::Condition& c) {
  return onTable(
      operation, args,
      [&](WorkArea& a, rdd::Table& t) {
        requireIndexes(a);
        Ref<Macro> m = macroCompile(expr);
        if (!m) return Value();
        // The key's type and size are those it has on the blank record.
        KeySpec s;
        {
          rdd::Table::BlankRecord blank(t);
          s = keySpecFor(a, m, keyBlock.isBlock() ? keyBlock : Value());
        }
        if (!c.forText.empty() && !c.forBlock.isBlock()) {
          s.cond = macroCompile(c.forText);
          if (!s.cond) return Value();
        }
        s.condBlock = c.forBlock.isBlock() ? c.forBlock : Value();
        rdd::CondFn cond = condFunction(a, s);
        if (c.scope.whileBlock.isBlock() || c.scope.next.isNumber() || c.scope.record.isNumber() || c.scope.rest ||
            c.start > 0) {
          // The records of the scope, found before the build reads them all.
          std::vector<bool> in(t.lastRec() + 1);
          if (c.start > 0) t.goTo(c.start <= 0xFFFFFFFFll ? static_cast<std::uint32_t>(c.start) : 0);
          walkScope(a, t, c.scope, [&] {
            if (t.recno() < in.size()) in[t.recno()] = true;
            return true;
          });
          if (a.table.get() != &t) return Value();
          rdd::Table* table = &t;
          cond = [table, in = std::move(in), forCond = std::move(cond)] {
            return table->recno() < in.size() && in[table->recno()] && (!forCond || forCond());
          };
        }
        if (!c.additive) clearOrders(a);
        rdd::NtxParams p;
        p.keyExpr = expr;
        p.forExpr = c.forText;
        p.name = trimmedUpper(name).substr(0, rdd::kNtxMaxNameLen);
        p.keySize = s.size;
        p.keyDec = s.dec;
        p.unique = unique;
        p.descend = c.descending;
        Value progress = c.evalBlock;
        std::function<void()> step;
        if (progress.isBlock()) step = [progress] { eval(progress); };
        rdd::KeyFn key = keyFunction(a, s);
        Value lastKey;
        rdd::KeyFn building = key;
        if (s.type == 'C' && keyBlock.isBlock() && !fieldNameOnly(expr))
          building = [&key, &lastKey](std::string& out) {
            key(out);
            lastKey = Value(out);
          };
        t.createIndex(path, p, building, cond, step,
                      static_cast<std::uint32_t>(std::clamp<std::int64_t>(c.interval, 1, 0xFFFFFFFF)));
        rdd::Table::Order& order = t.order(t.currentOrder());
        order.key = std::move(key);
        order.keyType = s.type;
        areas().relate(a);
        return lastKey;
      },
      Value());
}

bool uniqueArg(const Args& a, std::size_t pos) {
  return a[pos].isLogical() ? a.lg(pos) : setGet(SET_UNIQUE).asLogical();
}

}  // namespace

// The new index replaces the open ones; the conditions of ORDCONDSET are
// not used (they wait for ORDCREATE). Answers the last character key its
// block computed (see buildIndex).
XB_FUNC(DBCREATEINDEX) {
  return buildIndex("DBCREATEINDEX", args, fileName(args.cs(1), ".ntx"), {}, args.cs(2), args[3], uniqueArg(args, 4),
                    {});
}

// ORDCONDSET(cFor, bFor, lAll, bWhile, bEval, nInterval, nStart, nNext,
// nRecord, lRest, lDescend, , lAdditive): the FOR condition, the records
// indexed (all, or a scope as DBEVAL takes it, walked in the controlling
// order from record nStart when given), the block run every nInterval
// records while building, the direction and whether the next ORDCREATE
// keeps the open orders.
XB_FUNC(ORDCONDSET) {
  return onTable(
      "ORDCONDSET", args,
      [&](WorkArea& a, rdd::Table&) {
        WorkArea::Condition c;
        c.forText = args[1].isString() ? trimmedCopy(args.cs(1)) : std::string();
        c.forBlock = args[2].isBlock() ? args[2] : Value();
        c.scope = {Value(), args[4], args[8], args[9], args.lg(10)};
        c.start = args[7].isNumber() ? args.ni(7) : 0;
        c.evalBlock = args[5].isBlock() ? args[5] : Value();
        c.interval = args[6].isNumber() ? args.ni(6) : 1;
        c.descending = args.lg(11);
        c.additive = args.lg(13);
        a.condition = std::move(c);
        return Value(true);
      },
      Value(false));
}

// ORDCREATE(cBag, cTag, cKey, bKey, lUnique): builds with what ORDCONDSET
// set (and forgets it). NTX keeps one order a bag, named by the tag; without
// a bag the tag names the file too.
XB_FUNC(ORDCREATE) {
  std::string bag = trimmedCopy(args.cs(1)), tag = trimmedCopy(args.cs(2));
  std::string path = fileName(bag.empty() ? tag : bag, ".ntx");
  WorkArea::Condition c = cur().condition;
  cur().condition = {};
  buildIndex("ORDCREATE", args, path, tag, args.cs(3), args[4], uniqueArg(args, 5), c);
  return Value();
}

namespace {

Value addIndex(const char* operation, Args& args) {
  std::string path = fileName(args.cs(1), ".ntx");
  return onTable(
      operation, args,
      [&](WorkArea& a, rdd::Table& t) {
        requireIndexes(a);
        t.refuseWhileEvaluating("open an index");
        auto index = rdd::NtxIndex::open(path, t.shared(), t.readOnly());
        Ref<Macro> m = macroCompile(index->params().keyExpr);
        if (!m) return Value(false);
        Ref<Macro> cond;
        if (!index->params().forExpr.empty()) {
          cond = macroCompile(index->params().forExpr);
          if (!cond) return Value(false);
        }
        KeySpec s = keySpecFor(a, m, Value());
        s.size = index->keySize();
        s.dec = index->params().keyDec;
        s.cond = cond;
        int n = t.addOrder(std::move(index), keyFunction(a, s), condFunction(a, s));
        t.order(n).keyType = s.type;
        if (t.currentOrder() == 0) {
          t.setOrder(n);
          t.goTop();
          areas().relate(a);
        }
        return Value(true);
      },
      Value(false));
}

}  // namespace

XB_FUNC(DBSETINDEX) { return addIndex("DBSETINDEX", args); }
XB_FUNC(ORDLISTADD) { return addIndex("ORDLISTADD", args); }

namespace {

Value clearIndexes(const char* operation, Args& args) {
  return onTable(operation, args, [](WorkArea& a, rdd::Table&) {
    clearOrders(a);
    return Value();
  });
}

}  // namespace

XB_FUNC(DBCLEARINDEX) { return clearIndexes("DBCLEARINDEX", args); }
XB_FUNC(ORDLISTCLEAR) { return clearIndexes("ORDLISTCLEAR", args); }

XB_FUNC(ORDCOUNT) {
  return query([](WorkArea&, rdd::Table& t) { return Value(t.orderCount()); }, Value(0));
}

XB_FUNC(ORDBAGEXT) {
  WorkArea& a = cur();
  const Driver* d = a.used() ? a.driver : areas().defaultDriver();
  return Value(d->indexes ? ".ntx" : "");
}

// ORDSCOPE(nWhich, [xKey]): the top (0) or bottom (1) scope of the current
// order, set to xKey when given (nil, or a value of another type than the
// key, clears it); answers the one before.
XB_FUNC(ORDSCOPE) {
  std::int64_t which = args.ni(1);
  bool set = args.count() >= 2;
  Value key = args[2];
  return query(
      [&](WorkArea& a, rdd::Table& t) {
        int n = t.currentOrder();
        if (n == 0 || which < 0 || which > 1) return Value();
        if (a.scopes.size() < static_cast<std::size_t>(n)) a.scopes.resize(static_cast<std::size_t>(n));
        Value& slot = a.scopes[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(which)];
        Value old = slot;
        if (set) {
          rdd::Table::Order& o = t.order(n);
          bool fits = keyType(key) == o.keyType;
          t.setScope(which == 1, fits ? std::optional<std::string>(seekKey(*o.index, key)) : std::nullopt);
          slot = fits ? key : Value();
        }
        return old;
      },
      Value());
}

XB_FUNC(DBREINDEX) {
  return onMove("DBREINDEX", args, [](WorkArea&, rdd::Table& t) {
    t.reindex();
    return Value();
  });
}

// PACK and ZAP: the table in place, in exclusive use only; the cursor
// ends on the top.
XB_FUNC(__DBPACK) {
  return onMove("__DBPACK", args, [](WorkArea&, rdd::Table& t) {
    t.pack();
    return Value();
  });
}

XB_FUNC(__DBZAP) {
  return onMove("__DBZAP", args, [](WorkArea&, rdd::Table& t) {
    t.zap();
    return Value();
  });
}

XB_FUNC(DBSEEK) {
  Value key = args[1];
  bool soft = args[2].isLogical() ? args.lg(2) : setSoftSeek();
  bool last = args.lg(3);
  return onMove(
      "DBSEEK", args,
      [&](WorkArea&, rdd::Table& t) {
        if (t.currentOrder() == 0) rdd::raise(EG_NOORDER, rdd::EDBF_NOTINDEXED, t.file().path(), "no index order is active");
        t.seek(seekKey(*t.order(t.currentOrder()).index, key), soft, last);
        return Value(t.found());
      },
      Value(false));
}

XB_FUNC(ORDSETFOCUS) {
  Value which = args[1];
  bool given = args.given(1);
  return query(
      [&](WorkArea&, rdd::Table& t) {
        int n = t.currentOrder();
        Value old(n ? orderName(t.order(n)) : std::string());
        if (given && !which.isNil()) {
          // An order not open leaves the natural order current.
          t.setOrder(std::max(orderArg(t, which), 0));
        }
        return old;
      },
      Value(""));
}

XB_FUNC(ORDNAME) {
  Value which = args[1];
  return query(
      [&](WorkArea&, rdd::Table& t) {
        int n = orderArg(t, which);
        return Value(n > 0 ? orderName(t.order(n)) : std::string());
      },
      Value(""));
}

XB_FUNC(ORDNUMBER) {
  Value which = args[1];
  return query([&](WorkArea&, rdd::Table& t) { return Value(std::max(orderArg(t, which), 0)); }, Value(0));
}

XB_FUNC(INDEXORD) {
  return query([](WorkArea&, rdd::Table& t) { return Value(t.currentOrder()); }, Value(0));
}

namespace {

Value orderText(const Value& which, bool key) {
  return query(
      [&](WorkArea&, rdd::Table& t) {
        int n = which.isNumber() && which.asInt() == 0 ? t.currentOrder() : orderArg(t, which);
        if (n <= 0) return Value("");
        const rdd::NtxParams& p = t.order(n).index->params();
        return Value(key ? p.keyExpr : p.forExpr);
      },
      Value(""));
}

}  // namespace

XB_FUNC(ORDKEY) { return orderText(args[1], true); }
XB_FUNC(INDEXKEY) { return orderText(args[1], true); }
XB_FUNC(ORDFOR) { return orderText(args[1], false); }

XB_FUNC(ORDBAGNAME) {
  Value which = args[1];
  return query(
      [&](WorkArea&, rdd::Table& t) {
        int n = orderArg(t, which);
        return Value(n > 0 ? t.order(n).name : std::string());
      },
      Value(""));
}

XB_FUNC(ORDDESCEND) {
  Value which = args[1];
  Value flag = args[3];
  return query(
      [&](WorkArea&, rdd::Table& t) {
        int n = orderArg(t, which);
        if (n <= 0) return Value(false);
        rdd::Table::Order& o = t.order(n);
        bool old = o.descending();
        if (flag.isLogical()) o.flipped = flag.asLogical() != o.index->descending();
        return Value(old);
      },
      Value(false));
}

XB_FUNC(ORDISUNIQUE) {
  Value which = args[1];
  return query(
      [&](WorkArea&, rdd::Table& t) {
        int n = orderArg(t, which);
        return Value(n > 0 && t.order(n).index->params().unique);
      },
      Value(false));
}

XB_FUNC(ORDKEYNO) {
  Value which = args[1];
  return onTable(
      "ORDKEYNO", args,
      [&](WorkArea&, rdd::Table& t) {
        int n = orderArg(t, which);
        if (n < 0) return Value(0);
        return withOrder(t, n, [&] { return Value(static_cast<std::int64_t>(t.keyNo())); });
      },
      Value(0));
}

XB_FUNC(ORDKEYCOUNT) {
  Value which = args[1];
  return onTable(
      "ORDKEYCOUNT", args,
      [&](WorkArea&, rdd::Table& t) {
        int n = orderArg(t, which);
        if (n < 0) return Value(0);
        return withOrder(t, n, [&] { return Value(static_cast<std::int64_t>(t.keyCount())); });
      },
      Value(0));
}

XB_FUNC(ORDKEYGOTO) {
  std::int64_t n = args.ni(1);
  return onMove(
      "ORDKEYGOTO", args,
      [n](WorkArea&, rdd::Table& t) {
        return Value(n > 0 && n <= 0xFFFFFFFFll && t.keyGoto(static_cast<std::uint32_t>(n)));
      },
      Value(false));
}

}  // namespace xb
