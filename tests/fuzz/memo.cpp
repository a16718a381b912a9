// The memo readers and writer: a fixed table with memo fields whose memo
// file is the input (a DBT, or with XB_FUZZ_FPT an FPT); reads every memo,
// then writes a short and a long one and reads them all back: the memo
// written must read as written, every other as it did, and the file grows
// by the blocks of the memos written only.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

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

// A memo as it reads (nil where reading failed) and the block its field
// names.
struct Memo {
  xb::Value text;
  std::uint32_t block = 0;
};
using Memos = std::vector<std::vector<Memo>>;

Memos readAll(std::int64_t last, const std::vector<std::int64_t>& fields) {
  Memos out(static_cast<std::size_t>(last));
  xb::rdd::Table& t = *xb::workAreas().current().table;
  for (std::int64_t r = 1; r <= last; ++r) {
    auto& row = out[static_cast<std::size_t>(r - 1)];
    row.resize(fields.size());
    fuzz::attempt([&] {
      xb::call("DBGOTO", r);
      for (std::size_t i = 0; i < fields.size(); ++i) {
        row[i].block = static_cast<std::uint32_t>(std::strtoul(std::string(t.field(static_cast<int>(fields[i] - 1))).c_str(), nullptr, 10));
        row[i].text = xb::call("FIELDGET", fields[i]);
      }
    });
  }
  return out;
}

[[noreturn]] void fail(const char* what, std::int64_t recno, std::int64_t field) {
  std::fprintf(stderr, "%s: record %lld, field %lld\n", what, static_cast<long long>(recno), static_cast<long long>(field));
  std::abort();
}

// Writes `text` into the first memo field of record 1 or 2 and reads all
// back after leaving the record: the memo written must read as written, and
// every other memo that read before must read as it did, but for one whose
// blocks overlap the written memo's old blocks (a damaged file: two memos
// share blocks) or that has no end mark and so runs to the end of the
// file; the memo file grows by no more than the blocks the memo
// needs.
void writeAndReadBack(std::int64_t recno, const std::string& text, std::int64_t last,
                      const std::vector<std::int64_t>& fields, Memos& before) {
  std::int64_t field = fields[0];
  const xb::rdd::MemoFile& memo = *xb::workAreas().current().table->memo();
  std::uintmax_t blockSize = memo.blockSize();
  std::uintmax_t overhead = memo.type() == xb::rdd::MemoType::Fpt ? 8 : 2;
  std::uintmax_t size = std::filesystem::file_size(kMemoFile);
  Memo& old = before[static_cast<std::size_t>(recno - 1)][0];
  auto end = [&](const Memo& m) -> std::uintmax_t {
    return m.block + (m.text.isString() ? (m.text.asString().size() + overhead + blockSize - 1) / blockSize : 0);
  };
  std::uintmax_t oldEnd = end(old);
  // A memo without an end mark ends at the end of the file, so a memo
  // appended after it becomes part of it.
  auto runsToTheEnd = [&](const Memo& m) {
    return m.text.isString() && m.block * blockSize + m.text.asString().size() >= size;
  };
  bool written = fuzz::attempt([&] {
    xb::call("DBGOTO", recno);
    xb::call("FIELDPUT", field, text);
    xb::call("DBGOTO", 3 - recno);
  });
  if (!written) return;
  std::uintmax_t needed = (text.size() + overhead + blockSize - 1) / blockSize * blockSize;
  if (std::filesystem::file_size(kMemoFile) > size + needed + blockSize)
    fail("writing a memo grew the file past its blocks", recno, field);
  Memos after = readAll(last, fields);
  for (std::int64_t r = 1; r <= last; ++r)
    for (std::size_t i = 0; i < fields.size(); ++i) {
      bool self = r == recno && i == 0;
      const Memo& was = before[static_cast<std::size_t>(r - 1)][i];
      const xb::Value& is = after[static_cast<std::size_t>(r - 1)][i].text;
      if (self) {
        if (!is.isString() || is.asString() != text) fail("the memo written reads back otherwise", r, fields[i]);
      } else if (was.text.isString() && (!is.isString() || is.asString() != was.text.asString()) &&
                 !(was.block < oldEnd && end(was) > old.block) && !runsToTheEnd(was)) {
        fail("writing a memo changed another", r, fields[i]);
      }
    }
  before = std::move(after);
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
    Memos memosRead = readAll(last, memos);
    if (!memos.empty() && last >= 2) {
      writeAndReadBack(1, "a short memo", last, memos, memosRead);
      writeAndReadBack(2, std::string(700, 'x') + std::string(300, 'y'), last, memos, memosRead);
    }
  }
  fuzz::reset();
  return 0;
}
