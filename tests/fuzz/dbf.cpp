// The DBF reader: opens the input as a table (read-only, with a valid DBT
// and FPT beside it) and reads every record and field, by record number
// and by skipping both ways.
#include "tests/fuzz/support.h"

namespace {

constexpr std::int64_t kMaxRecords = 256;

void readRecord(std::int64_t fields) {
  xb::call("DELETED");
  for (std::int64_t i = 1; i <= fields; ++i) xb::call("FIELDGET", i);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::setUp();
  static const bool memos = [] {
    fuzz::writeFile("t.dbt", fuzz::table("types.dbt"));
    fuzz::writeFile("t.fpt", fuzz::table("fpt.fpt"));
    return true;
  }();
  (void)memos;
  fuzz::writeFile("t.dbf", fuzz::text(data, size));
  if (fuzz::attempt([] { fuzz::real("DBUSEAREA", false, "DBFNTX", "t.dbf", "T", false, true); })) {
    std::int64_t fields = 0, last = 0;
    fuzz::attempt([&] {
      xb::call("DBSTRUCT");
      fields = xb::call("FCOUNT").asInt();
      last = std::min(xb::call("LASTREC").asInt(), kMaxRecords);
    });
    for (std::int64_t r = 1; r <= last; ++r)
      fuzz::attempt([&] {
        xb::call("DBGOTO", r);
        readRecord(fields);
      });
    fuzz::attempt([&] {
      xb::call("DBGOTOP");
      for (std::int64_t n = 0; n < kMaxRecords && !xb::call("EOF").asLogical(); ++n) {
        readRecord(fields);
        xb::call("DBSKIP", 1);
      }
    });
    fuzz::attempt([&] {
      xb::call("DBGOBOTTOM");
      for (std::int64_t n = 0; n < kMaxRecords && !xb::call("BOF").asLogical(); ++n) xb::call("DBSKIP", -1);
    });
  }
  fuzz::reset();
  return 0;
}
