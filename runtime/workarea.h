// Work areas: numbered slots (1 to 65535) each holding at most one open
// table under an alias, with its driver, filter and index orders whose keys
// are compiled expressions. One set per process; the database functions
// (runtime/fn_db.cpp) work on the current area, and the macro compiler
// reaches fields through the FieldResolver installed here.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/fields.h"
#include "runtime/rdd/dberror.h"
#include "runtime/rdd/table.h"
#include "runtime/set.h"
#include "runtime/value.h"

namespace xb {

class Macro;

// The drivers by name: what memo file they make and whether they keep NTX
// indexes.
struct Driver {
  const char* name;
  rdd::MemoType memo;
  bool indexes;
};
const Driver* findDriver(std::string_view name);  // null when not configured
const std::vector<Driver>& drivers();

// A relation from a work area into a child area: after every move of the
// area the child goes to the record its key names.
struct Relation {
  int child = 0;
  Value key;  // block, evaluated in the parent area
  std::string text;
};

class WorkArea {
public:
  int number = 0;
  std::string alias;
  const Driver* driver = nullptr;
  std::unique_ptr<rdd::Table> table;
  Value filter;  // block, or nil
  std::string filterText;
  // The scope values ORDSCOPE set, {top, bottom} for each order by
  // number (nil for none); emptied whenever the orders are.
  std::vector<std::array<Value, 2>> scopes;
  // In the order they were set; at most WorkAreas::kMaxRelations.
  std::vector<Relation> relations;
  // Records as DBEVAL and ORDCONDSET choose them (nil: not given).
  struct Scope {
    Value forBlock, whileBlock, next, record;
    bool rest = false;
  };
  // What ORDCONDSET set for the next ORDCREATE.
  struct Condition {
    std::string forText;
    Value forBlock;
    Scope scope;  // its FOR is forText/forBlock, compiled into the order
    std::int64_t start = 0;
    Value evalBlock;
    std::int64_t interval = 0;
    bool descending = false;
    bool additive = false;
  } condition;

  bool used() const { return static_cast<bool>(table); }
  // The area's field as a value, and storing a value in it (raising the
  // data type and width errors through the error block).
  Value get(int field);
  void put(int field, const Value& v);
  // get() for callers joining text (FieldResolver::getText).
  bool getText(int field, std::string& out, Value& other);
  // Makes the table's visibility follow SET DELETED and the filter; with
  // neither, and none installed, there is nothing to do.
  void syncFilter() {
    if (table && (setDeleted() || !filter.isNil() || table->filtered())) installFilter();
  }

private:
  void installFilter();
  bool deletedFilter_ = false;
  Value filterInstalled_;
};

class WorkAreas final : public FieldResolver {
public:
  static constexpr int kMaxAreas = 65535;
  static constexpr std::size_t kMaxRelations = 8;

  int currentNumber() const { return current_; }
  WorkArea& current() { return area(current_); }
  WorkArea& area(int n) {  // 1..kMaxAreas
    std::size_t i = static_cast<std::size_t>(n);
    return i < areas_.size() && areas_[i] ? *areas_[i] : makeArea(n);
  }
  // The number of the area with this alias (any case), or 0.
  int findAlias(std::string_view alias) const;
  int firstFree() const;
  void select(int n);
  void close(int n);
  void closeAll();
  // The numbers of the areas holding a table, in order.
  std::vector<int> usedAreas() const;
  // Positions the children of the area's relations on its current
  // record, and their children in turn: in the child's controlling order
  // the record whose key is the relation's key, without an order the
  // record of that number; the end of file when none matches or the
  // parent stands at its end.
  void relate(WorkArea& parent) {
    if (!parent.relations.empty()) relateChildren(parent);
  }
  // True when area `to` is `from` or follows it through relations.
  bool reaches(int from, int to);
  // Opens a table in the current area (closing what it held).
  void use(const Driver& driver, const std::string& path, const std::string& alias, bool shared, bool readOnly);

  const Driver* defaultDriver() const { return default_; }
  void setDefaultDriver(const Driver* d) { default_ = d; }
  bool netErr() const { return netErr_; }
  void setNetErr(bool v) { netErr_ = v; }

  // FieldResolver
  FieldLookup find(const Value& area, std::string_view name, FieldRef& out) override;
  Value get(const FieldRef& f) override;
  bool getText(const FieldRef& f, std::string& out, Value& other) override;
  void put(const FieldRef& f, const Value& v) override;
  bool select(const Value& area, int& previous) override;
  void restore(int previous) override;
  uint64_t generation() const noexcept override { return generation_; }

  void changed();

private:
  int areaOf(const Value& v) const;  // 0 when none
  void relateChildren(WorkArea& parent);
  WorkArea& makeArea(int n);
  std::vector<std::unique_ptr<WorkArea>> areas_;
  int current_ = 1;
  const Driver* default_ = nullptr;
  bool netErr_ = false;
  uint64_t generation_ = 1;
};

// The process's areas, made on first use; called on every database
// function, so the check is inline (one thread uses them).
WorkAreas& makeWorkAreas();
inline WorkAreas* g_workAreas = nullptr;
inline WorkAreas& workAreas() { return g_workAreas ? *g_workAreas : makeWorkAreas(); }

// Raises a storage failure through the error block, as the area's driver;
// true when the handler asks to try again.
bool dbFailure(const rdd::DbError& e, std::string_view operation, const WorkArea* area);

// The key of an order: the value of its expression (or block) for the
// current record, in the key's type and size.
struct KeySpec {
  Ref<Macro> expr;
  Value block;  // evaluated instead of expr when set
  Ref<Macro> cond;
  Value condBlock;  // evaluated instead of cond when set
  char type = 'C';
  int size = 0;
  int dec = 0;
};
// The value field `i` of the table's current record holds, as the runtime
// gives it; raises the table's DbError.
Value fieldValue(rdd::Table& t, int i);
// Evaluates a key once to learn its type and size.
KeySpec keySpecFor(WorkArea& a, Ref<Macro> expr, Value block);
rdd::KeyFn keyFunction(WorkArea& a, const KeySpec& spec);
rdd::CondFn condFunction(WorkArea& a, const KeySpec& spec);
// The type of key a value makes (C, N, D or L); 0 for none.
char keyType(const Value& v);
// A value to seek, in the form of the order's keys.
std::string seekKey(const rdd::NtxIndex& index, const Value& v);

}  // namespace xb
