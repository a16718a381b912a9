/*
 * Tracks one grouping level of a report through TReport. New stores the blocks, and Stabilize
 * sizes the per-column totals and reads the first key. Check compares the current record's key
 * with the group's, while Header and Footer print the group's text at the report margin and its
 * totals under the report's columns. cValue holds the key of the group in progress and cOldValue
 * the key last read; Reset starts a new group from cOldValue. Totals accumulate through addTotal,
 * one slot per report column.
 */
#include "source/classes/rgroup.h"

#include <string>
#include <vector>

#include "runtime/block.h"
#include "source/classes/rcolumn.h"
#include "source/classes/report.h"
#include "source/function/valtext.h"

namespace xb {

namespace {

// Runs a block and turns its result into text; headers and footers count as empty by this text.
std::string textOf(const Value& blk) { return cValToChar(eval(blk)); }

}  // namespace

XB_CLASS(TRGroup, HBObject) {
  c.data("oReport", &TRGroup::oReport)
      .data("aTotal", &TRGroup::aTotal)
      .data("bGroup", &TRGroup::bGroup)
      .data("bHeader", &TRGroup::bHeader)
      .data("bFooter", &TRGroup::bFooter)
      .data("bHeadFont", &TRGroup::bHeadFont)
      .data("bFootFont", &TRGroup::bFootFont)
      .data("cValue", &TRGroup::cValue)
      .data("cOldValue", &TRGroup::cOldValue)
      .data("nCounter", &TRGroup::nCounter)
      .data("nHeaderHeight", &TRGroup::nHeaderHeight)
      .data("nFooterHeight", &TRGroup::nFooterHeight)
      .data("nOrder", &TRGroup::nOrder)
      .data("lEject", &TRGroup::lEject)
      .data("lNeedStart", &TRGroup::lNeedStart)
      .data("lHeader", &TRGroup::lHeader)
      .data("lFooter", &TRGroup::lFooter)
      .data("Cargo", &TRGroup::Cargo)
      .method<&TRGroup::New>("New")
      .method<&TRGroup::Reset>("Reset")
      .method<&TRGroup::Stabilize>("Stabilize")
      .method<&TRGroup::Header>("Header")
      .method<&TRGroup::Footer>("Footer")
      .method<&TRGroup::Total>("Total")
      .method<&TRGroup::Evaluate>("Evaluate")
      .method<&TRGroup::Check>("Check");
}

TReport* TRGroup::report() const { return as<TReport>(oReport); }

Value TRGroup::New(Args& a) {
  // Missing blocks become report constants: an empty key and header, a footer reading "Total...",
  // and font 1.
  bGroup = a[1].isBlock() ? a[1] : reportConstant("");
  bHeader = a[2].isBlock() ? a[2] : reportConstant("");
  bFooter = a[3].isBlock() ? a[3] : reportConstant("Total...");
  bHeadFont = a[4].isBlock() ? a[4] : reportConstant(1);
  // The footer shares the header's font block.
  bFootFont = bHeadFont;
  lEject = a.lg(5);
  oReport = a[6];
  cValue = "";
  cOldValue = "";
  nCounter = 0;
  aTotal = Value::array(0);
  return Value(this);
}

Value TRGroup::Reset() {
  if (ArrayData* totals = aTotal.asArray())
    for (Value& t : totals->items) t = 0;
  nCounter = 0;
  // The key last read by Check becomes the key of the new group.
  cValue = cOldValue;
  return {};
}

std::string TRGroup::keyText() { return textOf(bGroup); }

Value TRGroup::Stabilize(const Value& order) {
  TReport* rep = report();
  if (!rep) return {};
  // One total per report column, all 0, in the order of rep->columns().
  aTotal = Value::array(std::vector<Value>(rep->columns().size(), Value(0)));
  cOldValue = keyText();
  cValue = cOldValue;
  // A header or footer with empty text takes no height. Otherwise its height is the report's text
  // height for the font number, or for font 1 when the block gives no number.
  const auto heightOf = [rep](const Value& text, const Value& font) {
    if (textOf(text).empty()) return 0.0;
    const Value n = eval(font);
    return rep->textHeight(n.isNumber() ? n.asInt() : 1);
  };
  nHeaderHeight = heightOf(bHeader, bHeadFont);
  nFooterHeight = heightOf(bFooter, bFootFont);
  lHeader = !textOf(bHeader).empty();
  lFooter = !textOf(bFooter).empty();
  nOrder = order;
  return {};
}

void TRGroup::sayText(const Value& row, const Value& text, const Value& fontBlock) {
  TReport* rep = report();
  const Value n = eval(fontBlock);
  rep->deviceSay(row, rep->nMargin, text, n.isNumber() ? n.asInt() : 1, Value(), Value(2), Value());
}

Value TRGroup::Header(const Value& row) {
  TReport* rep = report();
  // Returns false when nothing was printed.
  if (!rep || !lHeader.asLogical()) return false;
  sayText(row, textOf(bHeader), bHeadFont);
  // In a summary report whose footer text is empty, the totals print on the header's row instead.
  // Footer skips them in that case, so they print once.
  if (rep->lSummary.asLogical() && textOf(bFooter).empty()) Total(row);
  return true;
}

Value TRGroup::Footer(const Value& row) {
  TReport* rep = report();
  if (!rep) return false;
  if (textOf(bFooter).empty()) {
    // With no footer text, the totals print here only when the report is not a summary.
    if (!rep->lSummary.asLogical()) Total(row);
    return false;
  }
  sayText(row, textOf(bFooter), bFootFont);
  Total(row);
  return true;
}

// The row argument is unused: each total goes on the report's current nRow, at its column's
// nCalCol, and only for columns whose lTotal is set.
Value TRGroup::Total(const Value&) {
  TReport* rep = report();
  if (!rep || !rep->lTotal.asLogical()) return {};
  const ArrayData* totals = aTotal.asArray();
  const std::vector<Value>& columns = rep->columns();
  for (size_t i = 0; i < columns.size(); ++i) {
    auto* col = as<TRColumn>(columns[i]);
    if (!col || !col->lTotal.asLogical()) continue;
    // A column with no slot in the totals prints 0.
    const double total = totals && i < totals->items.size() ? totals->items[i].asDouble() : 0;
    col->sayFitted(rep->nRow, col->nCalCol, col->totalText(total), col->totalFont());
  }
  return {};
}

Value TRGroup::Evaluate() {
  nCounter = nCounter.asInt() + 1;
  return {};
}

Value TRGroup::Check() {
  cOldValue = keyText();
  // True when the key has changed. For example, key "B" read during group "A" returns true and
  // leaves "B" in cOldValue for Reset.
  return Value(cOldValue.asString() != cValue.asString());
}

void TRGroup::addTotal(size_t column, double value) {
  ArrayData* totals = aTotal.asArray();
  // Columns are 1-based: 0, or a column past the last slot, is ignored.
  if (!totals || column < 1 || column > totals->items.size()) return;
  Value& t = totals->items[column - 1];
  t = t.asDouble() + value;
}

}  // namespace xb
