// The NTX reader and navigation: a fixed table (types.dbf) with the input
// as its index; goes top and bottom, skips both ways, seeks keys of every
// type and counts the keys. Read-only first, then read-write on a copy of
// table and input, where an index marked as being changed is rebuilt from
// the key and FOR expressions its header holds.
#include "tests/fuzz/support.h"

namespace {

constexpr int kMaxSteps = 64;

void walk(const char* start, const char* end, int step) {
  fuzz::attempt([&] {
    xb::call(start);
    for (int n = 0; n < kMaxSteps && !xb::call(end).asLogical(); ++n) {
      xb::call("RECNO");
      xb::call("DBSKIP", step);
    }
  });
}

void explore() {
  walk("DBGOTOP", "EOF", 1);
  walk("DBGOBOTTOM", "BOF", -1);
  fuzz::attempt([] {
    xb::call("DBGOTOP");
    xb::call("DBSKIP", 3);
    xb::call("DBSKIP", -7);
  });
  const xb::Value keys[] = {"", "M", "ZZZZ", 0, -5.5, 100, xb::call("STOD", "19990101"), true};
  for (const xb::Value& k : keys)
    for (bool soft : {false, true})
      fuzz::attempt([&] {
        xb::call("DBSEEK", k, soft);
        xb::call("DBSKIP", 1);
      });
  fuzz::attempt([] {
    xb::call("ORDKEYCOUNT");
    xb::call("ORDKEYNO");
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::setUp();
  static const bool tableWritten = [] {
    fuzz::writeFile("n.dbf", fuzz::table("types.dbf"));
    fuzz::writeFile("n.dbt", fuzz::table("types.dbt"));
    return true;
  }();
  (void)tableWritten;
  const std::string input(fuzz::text(data, size));
  fuzz::writeFile("n.ntx", input);
  if (fuzz::attempt([] {
        fuzz::real("DBUSEAREA", false, "DBFNTX", "n.dbf", "N", false, true);
        fuzz::real("ORDLISTADD", "n.ntx");
      }))
    explore();
  fuzz::reset();
  fuzz::writeFile("w.dbf", fuzz::table("types.dbf"));
  fuzz::writeFile("w.dbt", fuzz::table("types.dbt"));
  fuzz::writeFile("w.ntx", input);
  if (fuzz::attempt([] {
        fuzz::real("DBUSEAREA", false, "DBFNTX", "w.dbf", "W", false, false);
        fuzz::real("ORDLISTADD", "w.ntx");
      }))
    explore();
  fuzz::reset();
  return 0;
}
