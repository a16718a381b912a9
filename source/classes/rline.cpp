/*
 * Lays out and prints a stack of report text lines, kept in five parallel arrays with one entry
 * per line. aLine holds the text blocks, aFont the font blocks and aPad the alignments, while
 * Stabilize fills aRow and aWidth with each line's row and measured width. Say prints each line at
 * its stored row plus an offset, aligned by its pad. Ins, Add and Del change all five arrays at
 * the same position and then lay out the whole report again if it is already stable.
 */
#include "source/classes/rline.h"

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/block.h"
#include "source/classes/report.h"
#include "source/function/valtext.h"

namespace xb {

namespace {

// A constant block giving font number 1, the default font of each line.
Value fontOne() { return reportConstant(1); }

// A field that is not an array is first replaced by an empty one, so callers can always index and
// insert.
std::vector<Value>& items(Value& list) {
  if (!list.isArray()) list = Value::array(0);
  return list.asArray()->items;
}

}  // namespace

XB_CLASS(TRLine, HBObject) {
  c.data("oReport", &TRLine::oReport)
      .data("aLine", &TRLine::aLine)
      .data("aFont", &TRLine::aFont)
      .data("aRow", &TRLine::aRow)
      .data("aWidth", &TRLine::aWidth)
      .data("aPad", &TRLine::aPad)
      .data("nCol", &TRLine::nCol)
      .data("nHeight", &TRLine::nHeight)
      .data("nWidth", &TRLine::nWidth)
      .data("Cargo", &TRLine::Cargo)
      .method<&TRLine::New>("New")
      .method<&TRLine::Stabilize>("Stabilize")
      .method<&TRLine::Say>("Say")
      .method<&TRLine::Add>("Add")
      .method<&TRLine::Ins>("Ins")
      .method<&TRLine::Del>("Del");
}

TReport* TRLine::report() const { return as<TReport>(oReport); }

Value TRLine::New(const Value& lines, const Value& report, const Value& pad) {
  oReport = report;
  std::vector<Value> given;
  if (const ArrayData* list = lines.asArray()) given = list->items;
  // A missing or empty list still gets one line with empty text, which Stabilize and Say treat as
  // an empty block.
  if (given.empty()) given.push_back(reportConstant(""));
  aLine = Value::array(given);
  // A non-numeric pad means 1, which Say places at the block's own column.
  const Value align = pad.isNumber() ? pad : Value(1);
  std::vector<Value> fonts, pads, widths, rows;
  for (size_t i = 0; i < given.size(); ++i) {
    fonts.push_back(fontOne());
    pads.push_back(align);
    widths.push_back(0);
    rows.push_back(0);
  }
  aFont = Value::array(fonts);
  aPad = Value::array(pads);
  aWidth = Value::array(widths);
  aRow = Value::array(rows);
  return Value(this);
}

std::string TRLine::text(size_t line) const {
  const ArrayData* list = aLine.asArray();
  if (!list || line >= list->items.size()) return "";
  return cValToChar(eval(list->items[line]));
}

// Out of range, or a block giving no number, means font 1.
int64_t TRLine::fontOf(size_t line) const {
  const ArrayData* list = aFont.asArray();
  if (!list || line >= list->items.size()) return 1;
  const Value n = eval(list->items[line]);
  return n.isNumber() ? n.asInt() : 1;
}

Value TRLine::Stabilize(const Value& row, const Value& col) {
  TReport* rep = report();
  nCol = col.isNumber() ? col : Value(0);
  std::vector<Value>& lines = items(aLine);
  std::vector<Value>& rows = items(aRow);
  std::vector<Value>& widths = items(aWidth);
  // The row and width arrays are brought to the line count in case aLine grew or shrank without
  // them.
  rows.resize(lines.size(), Value(0));
  widths.resize(lines.size(), Value(0));
  nWidth = 0;
  nHeight = 0;
  // When the first line's text is empty, the whole block takes no space: its widths and size stay
  // 0 whatever the other lines hold.
  if (!rep || text(0).empty()) {
    for (Value& w : widths) w = 0;
    return {};
  }
  // Lines are stacked down from the given row. From row 10, two lines of height 1.5 get rows 10
  // and 11.5 and an nHeight of 3, and nWidth is the widest line.
  double at = row.asDouble(), widest = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const int64_t font = fontOf(i);
    rows[i] = at;
    at += rep->textHeight(font);
    const double w = rep->textWidth(text(i), font);
    widths[i] = w;
    widest = std::max(widest, w);
  }
  nWidth = widest;
  nHeight = at - row.asDouble();
  return {};
}

Value TRLine::Say(const Value& offset) {
  TReport* rep = report();
  if (!rep || text(0).empty()) return {};
  // aLine is an array here, because text(0) returned a non-empty string.
  const ArrayData* lines = aLine.asArray();
  const double margin = rep->nMargin.asDouble(), width = rep->nRptWidth.asDouble();
  for (size_t i = 0; i < lines->items.size(); ++i) {
    const std::string line = text(i);
    const int64_t font = fontOf(i);
    const int64_t pad = i < items(aPad).size() ? items(aPad)[i].asInt() : 1;
    const double row = (i < items(aRow).size() ? items(aRow)[i].asDouble() : 0) + offset.asDouble();
    const double w = rep->textWidth(line, font);
    double col = nCol.asDouble();
    // Pad 2 ends the line at the report's right edge: margin 5, width 100 and text width 30 give
    // column 75.
    if (pad == 2) col = margin + width - w;
    // Pad 3 centres the line on the report with each half truncated: margin 5, width 101 and text
    // 31 give 5 + 50 - 15 = 40.
    if (pad == 3) col = margin + static_cast<int64_t>(width / 2) - static_cast<int64_t>(w / 2);
    // A column left of 0 is clamped to 0.
    rep->deviceSay(row, std::max(col, 0.0), line, font, Value(), Value(), Value());
  }
  return {};
}

void TRLine::relayout() {
  TReport* rep = report();
  // The report is laid out again only if it has already been stabilized.
  if (rep && rep->lStable.asLogical()) rep->Stabilize();
}

Value TRLine::Add(const Value& line, const Value& font, const Value& pad) {
  // Appends by inserting at one past the last line.
  return Ins(static_cast<int64_t>(items(aLine).size() + 1), line, font, pad);
}

Value TRLine::Ins(const Value& pos, const Value& line, const Value& font, const Value& pad) {
  std::vector<Value>& lines = items(aLine);
  // The position is 1-based and clamped to 1 through count + 1. A non-number means 1, which
  // inserts at the top.
  const size_t at = std::clamp<size_t>(static_cast<size_t>(std::max<int64_t>(pos.isNumber() ? pos.asInt() : 1, 1)), 1,
                                       lines.size() + 1) - 1;
  // A new line without a font block takes the first line's font block, or font 1 when there is
  // none. It is read before the insert, so it is the old first line's block.
  const Value firstFont = items(aFont).empty() ? fontOne() : items(aFont)[0];
  lines.insert(lines.begin() + at, line.isBlock() ? line : reportConstant(""));
  // Each parallel array is indexed no further than its own end, so a shorter array simply gets the
  // entry appended.
  items(aFont).insert(items(aFont).begin() + std::min(at, items(aFont).size()), font.isBlock() ? font : firstFont);
  items(aPad).insert(items(aPad).begin() + std::min(at, items(aPad).size()), pad.isNumber() ? pad : Value(1));
  items(aWidth).insert(items(aWidth).begin() + std::min(at, items(aWidth).size()), Value(0));
  items(aRow).insert(items(aRow).begin() + std::min(at, items(aRow).size()), Value(0));
  relayout();
  return {};
}

Value TRLine::Del(const Value& from, const Value& to) {
  std::vector<Value>& lines = items(aLine);
  const int64_t first = from.isNumber() ? from.asInt() : 1;
  const int64_t last = to.isNumber() ? to.asInt() : first;
  for (int64_t n = std::min<int64_t>(last, static_cast<int64_t>(lines.size())); n >= std::max<int64_t>(first, 1); --n)
    for (Value* list : {&aLine, &aFont, &aPad, &aWidth, &aRow}) {
      std::vector<Value>& v = items(*list);
      // An array shorter than n is left alone at that step.
      if (static_cast<size_t>(n) <= v.size()) v.erase(v.begin() + (n - 1));
    }
  relayout();
  return {};
}

}  // namespace xb
