// The NTX reader and navigation: a fixed table (types.dbf) with the input
// as its index; goes top and bottom, skips both ways, seeks keys of every
// type and counts the keys.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::setUp();
  static const bool tableWritten = [] {
    fuzz::writeFile("n.dbf", fuzz::table("types.dbf"));
    fuzz::writeFile("n.dbt", fuzz::table("types.dbt"));
    return true;
  }();
  (void)tableWritten;
  fuzz::writeFile("n.ntx", fuzz::text(data, size));
  if (fuzz::attempt([] {
        fuzz::real("DBUSEAREA", false, "DBFNTX", "n.dbf", "N", false, true);
        fuzz::real("ORDLISTADD", "n.ntx");
      })) {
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
  fuzz::reset();
  return 0;
}
