// The column browse printed on the PDF queue: an array of three rows, each
// row printed once under the headings, the job named after the title, the picture applied, the bitmap
// column left out.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/block.h"
#include "runtime/functions.h"
#include "runtime/object.h"
#include "tests/classes/text_controls.h"
#include "tests/support/printjobs.h"
#include "tests/support/pump.h"

using namespace xb;
using xbtest::newObject;

namespace {

// Counts every match of `what` in `text`, overlapping ones included, because each search restarts
// one character past the last match start. For example, "aa" in "aaa" counts 2.
size_t occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(ColumnBrowseReport, PrintsEachRowOnceWithItsHeadings) {
  // An empty print folder means there is no PDF queue to read the job back from, so the test stops
  // at once.
  ASSERT_FALSE(xbtest::printFolder().empty()) << "run under scripts/cups-env";
  call("PRINTERINIT");
  const Value wnd = newObject("TWINDOW", {50, 50, 349, 449, "Form", Value(), Value(), Value(), Value(), Value(), false,
                                          false, 0, static_cast<int64_t>(RGB(255, 255, 255)), Value(), Value(), Value(),
                                          Value(), Value(), Value(), true});
  // Three rows, each holding a name and a price. The checks below expect each name and each
  // formatted price to appear exactly once in the printed text.
  const Value data = Value::array({Value::array({Value("Apple"), Value(1.5)}), Value::array({Value("Pear"), Value(22.25)}),
                                   Value::array({Value("Quince"), Value(3.0)})});
  const Value brw = newObject("TCBROWSE", {0, 0, 300, 150, Value(), Value(), Value(), wnd, Value(), Value(), Value(),
                                           Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(),
                                           Value(), Value(), true});
  send(brw, "SetArray", data);
  // Builds the data block for column `i`: it reads the row at the browse's current position nAt,
  // which counts from 1. For example, nAt 2 and i 1 give rows[1] item 1, which is 22.25. A
  // position outside 1..size gives nil instead of indexing out of range.
  const auto cell = [brw](size_t i) {
    return block([brw, i](Args&) -> Value {
      const auto& rows = send(brw, "aArray").asArray()->items;
      const int64_t at = send(brw, "nAt").asInt();
      return at >= 1 && at <= static_cast<int64_t>(rows.size()) ? rows[static_cast<size_t>(at) - 1].asArray()->items[i]
                                                                 : Value();
    });
  };
  send(brw, "AddColumn", newObject("TCCOLUMN", {"Fruit", cell(0), Value(), Value(), Value(), Value(), 40}));
  // The picture "999.99" is why 3.0 has to print as "3.00" for the check below.
  send(brw, "AddColumn", newObject("TCCOLUMN", {"Price", cell(1), "999.99", Value(), Value(), Value(), 30}));
  // The report must leave this column out: the text is checked below to never contain its heading
  // "Mark".
  send(brw, "AddColumn", newObject("TCCOLUMN", {"Mark", block([](Args&) { return Value(0); }), Value(), Value(),
                                                Value(), Value(), Value(), true}));
  send(brw, "Default");
  // The title "Fruits" also names the print job, which is how the PDF is found afterwards.
  send(brw, "Report", "Fruits", false);
  // The report is spooled, so the test waits for the queue before looking for the PDF.
  ASSERT_TRUE(xbtest::waitForPrintJobs());
  const xbtest::PrintedPdf pdf = xbtest::printedPdf("Fruits");
  ASSERT_TRUE(pdf.found());
  const std::string text = pdf.text();
  for (const char* word : {"Fruits", "Fruit", "Price", "Date: ", "Page:"}) EXPECT_NE(text.find(word), std::string::npos) << word;
  EXPECT_EQ(text.find("Mark"), std::string::npos);
  // Exactly one match catches a row printed twice. "1.5" is not listed, since it would also match
  // inside other text.
  for (const char* row : {"Apple", "Pear", "Quince", "22.25", "3.00"}) EXPECT_EQ(occurrences(text, row), 1u) << row;
  // The browse is ended before its window is destroyed, and a zero-length pump then handles the
  // messages this leaves queued.
  send(brw, "End");
  DestroyWindow(xbtest::windowOf(wnd));
  xbtest::pumpFor(std::chrono::milliseconds(0));
}
