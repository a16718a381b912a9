// The macro compiler's speed on index keys:
//  - compiling and evaluating UPPER(NAME)+STR(AGE,3) from its text 200,000
//    times (the & operator, whose compile cache makes this a lookup; and
//    compiling afresh every time), reference runtime 0.29 s;
//  - evaluating the compiled key block UPPER(NAME)+STR(AGE,3)+DTOS(BORN)
//    one million times over a record, reference runtime 0.49 s.
// NAME, AGE and BORN are fields of a small in-memory table, decoded from
// their record bytes on every read as a table driver does; the block is
// also evaluated over a record of a DBF table opened in a work area.
#include <chrono>
#include <cstdio>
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

}  // namespace

// The block over the first record of a DBF table with those fields.
double overDbfRecord(const Value& blk, size_t& check) {
  std::string path = (std::filesystem::temp_directory_path() / "macro_bench.dbf").string();
  call("DBCREATE", path,
       Value::array({Value::array({"NAME", "C", 20, 0}), Value::array({"AGE", "N", 3, 0}),
                     Value::array({"BORN", "D", 8, 0})}));
  call("DBUSEAREA", true, Value(), path, "BENCH");
  call("DBAPPEND");
  call("FIELDPUT", 1, "smith");
  call("FIELDPUT", 2, 42);
  call("FIELDPUT", 3, Value::date(julianFromYMD(1980, 5, 17)));
  Args none;
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < 1000000; ++i) check += evalArgs(blk, none).asString().size();
  double s = seconds(t0);
  call("DBCLOSEAREA");
  std::filesystem::remove(path);
  return s;
}

int main() {
  Table table;
  FieldResolver* areas = setFieldResolver(&table);
  size_t check = 0;

  const char* key = "UPPER(NAME)+STR(AGE,3)";
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < 200000; ++i) {
    check += macroEval(key).asString().size();
    table.skip();
  }
  double cached = seconds(t0);

  t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < 200000; ++i) {
    check += macroCompileFresh(key)->eval().asString().size();
    table.skip();
  }
  double fresh = seconds(t0);

  Value blk = macroExprBlock("UPPER(NAME)+STR(AGE,3)+DTOS(BORN)");
  Args none;
  t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < 1000000; ++i) {
    check += evalArgs(blk, none).asString().size();
    table.skip();
  }
  double evaluated = seconds(t0);
  setFieldResolver(areas);
  double dbf = overDbfRecord(blk, check);

  std::printf("compile and evaluate %s x 200000: %.3f s through & (compile cache), %.3f s compiling every time"
              " (reference 0.29 s)\n",
              key, cached, fresh);
  std::printf("evaluate the compiled block UPPER(NAME)+STR(AGE,3)+DTOS(BORN) x 1000000: %.3f s over an in-memory"
              " record, %.3f s over a DBF record (reference 0.49 s)\n",
              evaluated, dbf);
  std::printf("(check %zu)\n", check);
  return 0;
}
