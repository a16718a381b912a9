// The memo readers and writer: a fixed table with memo fields whose memo
// file is the input (a DBT, or with XB_FUZZ_FPT an FPT); reads every memo,
// then writes a short and a long one and reads them back, which must give
// what was written.
#include <cstdio>
#include <cstdlib>

#include "runtime/workarea.h"
#include "tests/fuzz/support.h"

namespace {

#ifdef XB_FUZZ_FPT
constexpr const char* kTable = "fpt.dbf";
constexpr const char* kMemoFile = "m.fpt";
#else
constexpr const char* kTable = "types.dbf";
constexpr const char* kMemoFile = "m.dbt";
#endif
constexpr std::int64_t kMaxRecords = 64;

std::vector<std::int64_t> memoFields() {
  std::vector<std::int64_t> out;
  const auto& fields = xb::workAreas().current().table->fields();
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i].type == 'M') out.push_back(static_cast<std::int64_t>(i + 1));
  return out;
}

// Writes `text` into the memo of record 1 or 2 and reads it back after
// leaving the record.
void writeAndReadBack(std::int64_t field, std::int64_t recno, const std::string& text) {
  bool written = fuzz::attempt([&] {
    xb::call("DBGOTO", recno);
    xb::call("FIELDPUT", field, text);
    xb::call("DBGOTO", 3 - recno);
    xb::call("DBGOTO", recno);
  });
  xb::Value back;
  if (written && fuzz::attempt([&] { back = xb::call("FIELDGET", field); }) && back.asString() != text) {
    std::fprintf(stderr, "memo of record %lld field %lld reads back %zu bytes, %zu were written\n",
                 static_cast<long long>(recno), static_cast<long long>(field), back.asString().size(), text.size());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::setUp();
  static const std::string dbf = fuzz::table(kTable);
  fuzz::writeFile("m.dbf", dbf);
  fuzz::writeFile(kMemoFile, fuzz::text(data, size));
  if (fuzz::attempt([] { fuzz::real("DBUSEAREA", false, "DBFNTX", "m.dbf", "M", false, false); })) {
    std::vector<std::int64_t> memos = memoFields();
    std::int64_t last = 0;
    fuzz::attempt([&] { last = std::min(xb::call("LASTREC").asInt(), kMaxRecords); });
    for (std::int64_t r = 1; r <= last; ++r)
      fuzz::attempt([&] {
        xb::call("DBGOTO", r);
        for (std::int64_t m : memos) xb::call("FIELDGET", m);
      });
    if (!memos.empty() && last >= 2) {
      writeAndReadBack(memos[0], 1, "a short memo");
      writeAndReadBack(memos[0], 2, std::string(700, 'x') + std::string(300, 'y'));
    }
  }
  fuzz::reset();
  return 0;
}
