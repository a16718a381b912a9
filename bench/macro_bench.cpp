// The macro compiler's speed on index keys, each at 100,000 and at
// 1,000,000 repetitions, with the growth between the two (the large time
// over the small one):
//  - evaluating the compiled key block UPPER(NAME)+STR(AGE,3)+DTOS(BORN)
//    over a record of a small in-memory table and over a record of a DBF
//    table opened in a work area;
//  - compiling and evaluating texts UPPER(NAME)+STR(AGE,3)+"n" that are
//    not in the compile cache (a different n every time), through the &
//    operator;
//  - the & operator on one text, which the compile cache makes a lookup;
//  - a compiled block of TRANSFORMs of a number, a text, a date and a
//    logical of the in-memory record through pictures with functions.
// NAME, AGE and BORN of the in-memory table are decoded from their record
// bytes on every read as a table driver does.
//
//   macro_bench [small [large]]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/block.h"
#include "runtime/date.h"
#include "runtime/fields.h"
#include "runtime/functions.h"
#include "runtime/macro.h"

using namespace xb;

namespace {

struct Record {
  char name[20];
  int age;
  int32_t born;
};

class Table final : public FieldResolver {
public:
  Table() {
    const char* names[] = {"smith", "jones", "miller", "garcia", "brown", "davis", "wilson", "moore"};
    for (int i = 0; i < 64; ++i) {
      Record r{};
      std::memset(r.name, ' ', sizeof r.name);
      std::string n = std::string(names[i % 8]) + std::to_string(i);
      std::memcpy(r.name, n.data(), n.size());
      r.age = 18 + i;
      r.born = julianFromYMD(1950 + i % 50, 1 + i % 12, 1 + i % 28);
      records_.push_back(r);
    }
  }
  void skip() { recno_ = (recno_ + 1) % records_.size(); }

  FieldLookup find(const Value& area, std::string_view name, FieldRef& out) override {
    if (!area.isNil()) return FieldLookup::NoAlias;
    static constexpr std::string_view fields[] = {"NAME", "AGE", "BORN"};
    for (int i = 0; i < 3; ++i)
      if (fields[i] == name) {
        out = FieldRef{1, i};
        return FieldLookup::Found;
      }
    return FieldLookup::NoField;
  }
  Value get(const FieldRef& f) override {
    const Record& r = records_[recno_];
    switch (f.field) {
      case 0: return Value(std::string(r.name, sizeof r.name));
      case 1: return Value::integer(r.age, 3);
      default: return Value::date(r.born);
    }
  }
  void put(const FieldRef&, const Value&) override {}
  bool select(const Value&, int&) override { return false; }
  void restore(int) override {}
  uint64_t generation() const noexcept override { return 1; }

private:
  std::vector<Record> records_;
  size_t recno_ = 0;
};

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

const char* kKey = "UPPER(NAME)+STR(AGE,3)+DTOS(BORN)";
const char* kTransform =
    "TRANSFORM(AGE * -1.25, \"@(E $9,999.99\") + TRANSFORM(NAME, \"@!R XXX-XXXXX\") + "
    "TRANSFORM(BORN, \"@E\") + TRANSFORM(AGE > 40, \"@R Y\") + TRANSFORM(AGE, \"@BX 99,999\")";

double evalBlock(const Value& blk, int n, Table* table, size_t& check) {
  Args none;
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i) {
    check += evalArgs(blk, none).asString().size();
    if (table) table->skip();
  }
  return seconds(t0);
}

// The block over the first record of a DBF table with those fields.
double overDbfRecord(int n, size_t& check) {
  std::string path = (std::filesystem::temp_directory_path() / "macro_bench.dbf").string();
  call("DBCREATE", path,
       Value::array({Value::array({"NAME", "C", 20, 0}), Value::array({"AGE", "N", 3, 0}),
                     Value::array({"BORN", "D", 8, 0})}));
  call("DBUSEAREA", true, Value(), path, "BENCH");
  call("DBAPPEND");
  call("FIELDPUT", 1, "smith");
  call("FIELDPUT", 2, 42);
  call("FIELDPUT", 3, Value::date(julianFromYMD(1980, 5, 17)));
  double s = evalBlock(macroExprBlock(kKey), n, nullptr, check);
  call("DBCLOSEAREA");
  std::filesystem::remove(path);
  return s;
}

struct Figures {
  double memory, dbf, fresh, cached, transform;
};

Figures measure(int n, size_t& check) {
  Figures f{};
  Table table;
  FieldResolver* areas = setFieldResolver(&table);
  f.memory = evalBlock(macroExprBlock(kKey), n, &table, check);

  std::vector<std::string> texts(static_cast<size_t>(n));
  static int serial = 0;  // texts of one run are not in the cache at the next
  for (auto& t : texts) t = "UPPER(NAME)+STR(AGE,3)+\"" + std::to_string(serial++) + "\"";
  auto t0 = std::chrono::steady_clock::now();
  for (const std::string& t : texts) {
    check += macroEval(t).asString().size();
    table.skip();
  }
  f.fresh = seconds(t0);

  const char* text = "UPPER(NAME)+STR(AGE,3)";
  t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i) {
    check += macroEval(text).asString().size();
    table.skip();
  }
  f.cached = seconds(t0);
  f.transform = evalBlock(macroExprBlock(kTransform), n, &table, check);
  setFieldResolver(areas);
  f.dbf = overDbfRecord(n, check);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const int small = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int large = argc > 2 ? std::atoi(argv[2]) : 1000000;
  size_t check = 0;
  Figures a = measure(small, check), b = measure(large, check);
  std::printf("%-44s %10d %10d %8s\n", "", small, large, "growth");
  auto row = [](const char* what, double x, double y) {
    std::printf("%-44s %9.3fs %9.3fs %8.2f\n", what, x, y, x > 0 ? y / x : 0.0);
  };
  row("key block, in-memory record", a.memory, b.memory);
  row("key block, DBF record", a.dbf, b.dbf);
  row("compile and evaluate, texts not cached", a.fresh, b.fresh);
  row("& on a cached text", a.cached, b.cached);
  row("TRANSFORM block", a.transform, b.transform);
  std::printf("(key %s; check %zu)\n", kKey, check);
  return 0;
}
