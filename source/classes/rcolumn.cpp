/*
 * Builds report columns from constructor arguments, measures them, and prints their titles, data
 * lines and totals through the owning TReport. New normalizes the lists so that there is at least
 * one title line, at least one data line and one picture for each data line. Stabilize or
 * TitleHeight then sets nWidth and the heights from the report's character pattern and fonts.
 * SayTitle, SayData and SayTotal print through sayFitted, while Separator and Underline draw lines
 * with the report's pens. count accumulates nTotal and the largest decimal count, which totalText
 * uses when no total picture is set.
 */
#include "source/classes/rcolumn.h"

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/block.h"
#include "runtime/fn_number.h"
#include "runtime/transform.h"
#include "source/classes/report.h"
#include "source/function/valtext.h"

namespace xb {

namespace {

Value fontOne() { return reportConstant(1); }

Value emptyText() { return reportConstant(""); }

// Copies the array's items. A non-array or an empty array yields the single fallback, so callers
// always get at least one item: an empty title list becomes one empty title.
std::vector<Value> listOf(const Value& v, const Value& fallback) {
  std::vector<Value> items;
  if (const ArrayData* list = v.asArray()) items = list->items;
  if (items.empty()) items.push_back(fallback);
  return items;
}

// A block result that is not a number selects font 1.
int64_t fontNumber(const Value& blk) {
  const Value n = eval(blk);
  return n.isNumber() ? n.asInt() : 1;
}

// When the text is all blanks, find_last_not_of gives npos and npos + 1 wraps to 0, so the whole
// string is erased.
std::string trimRight(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// 1-based lookup. A non-array, or a position outside 1..size, returns a shared empty Value.
const Value& itemAt(const Value& list, int64_t n) {
  static const Value none;
  const ArrayData* a = list.asArray();
  if (!a || n < 1 || n > static_cast<int64_t>(a->items.size())) return none;
  return a->items[static_cast<size_t>(n - 1)];
}

size_t countOf(const Value& list) {
  const ArrayData* a = list.asArray();
  return a ? a->items.size() : 0;
}

}  // namespace

// A non-string picture is replaced by an empty one before TRANSFORM. Values of any other kind
// ignore the picture.
std::string reportFormat(const Value& value, const Value& picture) {
  if (value.isString() || value.isNumber() || value.isDate() || value.isLogical())
    return fn::TRANSFORM(value, picture.isString() ? picture : Value("")).asString();
  return cValToChar(value);
}

XB_CLASS(TRColumn, HBObject) {
  c.data("oReport", &TRColumn::oReport)
      .data("aData", &TRColumn::aData)
      .data("aTitle", &TRColumn::aTitle)
      .data("aPicture", &TRColumn::aPicture)
      .data("bDataFont", &TRColumn::bDataFont)
      .data("bTitleFont", &TRColumn::bTitleFont)
      .data("bTotalFont", &TRColumn::bTotalFont)
      .data("bTotalExpr", &TRColumn::bTotalExpr)
      .data("bColor", &TRColumn::bColor)
      .data("cTotalPict", &TRColumn::cTotalPict)
      .data("nWidth", &TRColumn::nWidth)
      .data("nDataHeight", &TRColumn::nDataHeight)
      .data("nTitleHeight", &TRColumn::nTitleHeight)
      .data("nTotal", &TRColumn::nTotal)
      .data("nCol", &TRColumn::nCol)
      .data("nSize", &TRColumn::nSize)
      .data("nPad", &TRColumn::nPad)
      .data("nPen", &TRColumn::nPen)
      .data("nOrder", &TRColumn::nOrder)
      .data("nCalCol", &TRColumn::nCalCol)
      .data("nCurLine", &TRColumn::nCurLine)
      .data("lTotal", &TRColumn::lTotal)
      .data("lShadow", &TRColumn::lShadow)
      .data("lGrid", &TRColumn::lGrid)
      .data("lTotalExpr", &TRColumn::lTotalExpr)
      .data("lUnderline", &TRColumn::lUnderline)
      .data("lDobleUnd", &TRColumn::lDobleUnd)
      .data("lTextUnd", &TRColumn::lTextUnd)
      .data("lSeparator", &TRColumn::lSeparator)
      .data("Cargo", &TRColumn::Cargo)
      .method<&TRColumn::New>("New")
      .method<&TRColumn::Stabilize>("Stabilize")
      .method<&TRColumn::SayTitle>("SayTitle")
      .method<&TRColumn::SayData>("SayData")
      .method<&TRColumn::SayTotal>("SayTotal")
      .method<&TRColumn::Separator>("Separator")
      .method<&TRColumn::Underline>("Underline")
      .method<&TRColumn::TitleHeight>("TitleHeight");
}

TReport* TRColumn::report() const { return as<TReport>(oReport); }

Value TRColumn::New(Args& a) {
  aTitle = Value::array(listOf(a[1], emptyText()));
  nCol = a[2].isNumber() ? a[2] : Value(0);
  aData = Value::array(listOf(a[3], emptyText()));
  nSize = a[4].isNumber() ? a[4] : Value(0);
  std::vector<Value> pictures = listOf(a[5], Value(""));
  bDataFont = a[6].isBlock() ? a[6] : fontOne();
  lTotal = a.lg(7);
  bTotalExpr = a[8];
  lTotalExpr = a[8].isBlock();
  // Without an alignment, the first data block is evaluated once: a numeric result aligns the
  // column right, and anything else aligns it left. aData has at least one item here because
  // listOf never returns an empty list.
  const Value align = a[9].isString() ? a[9] : Value(eval(aData.asArray()->items[0]).isNumber() ? "RIGHT" : "LEFT");
  nPad = reportAlignment(align, 1);
  lShadow = a.lg(10);
  lGrid = a.lg(11);
  nPen = a[12].isNumber() ? a[12] : Value(1);
  oReport = a[13];
  bTitleFont = fontOne();
  // The total shares the data font block.
  bTotalFont = bDataFont;
  lSeparator = true;
  nTotal = 0;
  // The first picture doubles as the total picture and pads the picture list so that every data
  // line has one. For example, 3 data lines with only "999" give {"999","999","999"}.
  cTotalPict = pictures[0].isString() ? pictures[0] : Value("");
  while (pictures.size() < countOf(aData)) pictures.push_back(cTotalPict);
  aPicture = Value::array(pictures);
  return Value(this);
}

int64_t TRColumn::dataFont() { return fontNumber(bDataFont); }
int64_t TRColumn::titleFont() { return fontNumber(bTitleFont); }
int64_t TRColumn::totalFont() { return fontNumber(bTotalFont); }

std::string TRColumn::dataText(int64_t line) {
  return trimRight(reportFormat(eval(itemAt(aData, line)), itemAt(aPicture, line)));
}

std::string TRColumn::titleText(int64_t line) { return cValToChar(eval(itemAt(aTitle, line))); }

Value TRColumn::Stabilize(const Value& order) {
  TReport* rep = report();
  if (!rep) return {};
  const std::string pattern = rep->cCharPattern.asString();
  // Heights here cover one line each; TitleHeight instead multiplies by the number of lines.
  nDataHeight = rep->textHeight(dataFont());
  nTitleHeight = rep->textHeight(titleFont());
  // Measures n copies of the report's character pattern in the given font. With nSize 10 and
  // pattern "B", it measures "BBBBBBBBBB".
  const auto patternWidth = [&](size_t n, int64_t font) {
    std::string text;
    for (size_t i = 0; i < n; ++i) text += pattern;
    return rep->textWidth(text, font);
  };
  if (nSize.asInt() > 0) {
    nWidth = patternWidth(static_cast<size_t>(nSize.asInt()), dataFont());
  } else {
    // Without a fixed size, the width fits the longest formatted data line or title line, each
    // measured in its own font. Data lines are not trimmed here, so trailing picture blanks count.
    double widest = 0;
    for (size_t n = 1; n <= countOf(aData); ++n)
      widest = std::max(widest, patternWidth(reportFormat(eval(itemAt(aData, static_cast<int64_t>(n))),
                                                       itemAt(aPicture, static_cast<int64_t>(n)))
                                                 .size(),
                                             dataFont()));
    for (size_t n = 1; n <= countOf(aTitle); ++n)
      widest = std::max(widest, patternWidth(titleText(static_cast<int64_t>(n)).size(), titleFont()));
    nWidth = widest;
  }
  nOrder = order;
  return {};
}

void TRColumn::sayFitted(const Value& row, const Value& col, const std::string& text, int64_t font) {
  TReport* rep = report();
  if (!rep) return;
  const int64_t pad = nPad.asInt();
  if (rep->textDevice()) {
    // The text device places text as it is: the alignment is made here.
    const size_t width = static_cast<size_t>(std::max<int64_t>(nWidth.asInt(), 0));
    std::string fitted = text.substr(0, width);
    // Text longer than the column is cut first, so room is never negative. Pad 2 puts all the room
    // on the left; pad 3 puts half of it there, rounded down. With width 10 and "abc", room is 7,
    // giving 3 leading blanks.
    const size_t room = width - fitted.size();
    if (pad == 2) fitted.insert(0, room, ' ');
    if (pad == 3) fitted.insert(0, room / 2, ' ');
    rep->deviceSay(row, col, fitted, font, nWidth, Value(), Value());
    return;
  }
  // Other devices receive the column width and the pad shifted to zero-based.
  rep->deviceSay(row, col, text, font, nWidth, Value(), Value(pad - 1));
}

Value TRColumn::SayTitle(const Value& row, const Value& col, const Value& line) {
  const int64_t n = line.isNumber() ? line.asInt() : 1;
  if (n < 1 || n > static_cast<int64_t>(countOf(aTitle))) return {};
  sayFitted(row.isNumber() ? row : Value(0), col.isNumber() ? col : nCol, titleText(n), titleFont());
  return {};
}

Value TRColumn::SayData(const Value& row, const Value& col, const Value& line) {
  const int64_t n = line.isNumber() ? line.asInt() : 1;
  if (n < 1 || n > static_cast<int64_t>(countOf(aData))) return {};
  const Value r = row.isNumber() ? row : Value(0);
  // nCurLine records the last data line printed.
  nCurLine = n;
  sayFitted(r, col.isNumber() ? col : nCol, dataText(n), dataFont());
  // The underline goes one data line height below the row. Because the style arguments are left
  // empty, it uses the column's lTextUnd and lDobleUnd.
  if (lUnderline.asLogical()) Underline(Value(), Value(), n, r.asDouble() + nDataHeight.asDouble());
  return {};
}

Value TRColumn::SayTotal(const Value& row, const Value& col) {
  // Nothing prints unless the column keeps a total.
  if (!lTotal.asLogical()) return {};
  sayFitted(row.isNumber() ? row : Value(0), col.isNumber() ? col : nCol, totalText(nTotal.asDouble()), totalFont());
  return {};
}

std::string TRColumn::totalText(double total) {
  const std::string& picture = cTotalPict.asString();
  // Without a total picture, STR with width 30 and the most decimals counted gives the text, with
  // leading blanks stripped. Counting 1.5 and 2.25 leaves 2 decimals, so 3.75 prints as "3.75".
  if (!picture.empty()) return trimRight(reportFormat(Value(total), cTotalPict));
  std::string text = fn::STR(total, 30, totalDecimals_).asString();
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

void TRColumn::count(const Value& value) {
  nTotal = nTotal.asDouble() + value.asDouble();
  // Decimals only grow, so the total keeps the widest precision of any value counted.
  totalDecimals_ = std::max<int64_t>(totalDecimals_, value.decimals());
}

Value TRColumn::Separator(const Value& row, const Value& force) {
  TReport* rep = report();
  // Skipped unless the column draws separators or the caller forces one.
  if (!rep || !(lSeparator.asLogical() || force.asLogical())) return {};
  // With a grid, the line extends half the report's gap past both edges of the column.
  const double half = lGrid.asLogical() ? rep->gap() / 2 : 0;
  const double r = row.isNumber() ? row.asDouble() : rep->nRow.asDouble();
  rep->deviceLine(r, left() - half, r, left() + width() + half, rep->pen(nPen.asInt()));
  return {};
}

Value TRColumn::Underline(const Value& lText, const Value& lDouble, const Value& line, const Value& row) {
  TReport* rep = report();
  if (!rep) return {};
  const bool textOnly = lText.isLogical() ? lText.asLogical() : lTextUnd.asLogical();
  const bool twice = lDouble.isLogical() ? lDouble.asLogical() : lDobleUnd.asLogical();
  const int64_t n = line.isNumber() ? line.asInt() : 1;
  const double r = row.isNumber() ? row.asDouble() : rep->nRow.asDouble();
  double from = left(), extent = width();
  // Text-only underlines span just the formatted data text and follow the alignment. Pad 2 starts
  // at the right edge minus the text width; pad 3 starts at half the spare width.
  if (textOnly) {
    extent = rep->textWidth(dataText(n), dataFont());
    if (nPad.asInt() == 2) from = left() + width() - extent;
    if (nPad.asInt() == 3) from = left() + (width() - extent) / 2;
  } else if (lGrid.asLogical()) {
    // Grid underlines shift right by half the gap, truncated to a whole unit, and widen by the
    // same amount.
    from = left() + static_cast<int64_t>(rep->gap() / 2);
    extent = width() + static_cast<int64_t>(rep->gap() / 2);
  }
  const Value pen = rep->pen(nPen.asInt());
  if (twice) {
    // Double lines sit one pen width above and one below the row, and never less than one unit
    // away.
    const double w = std::max(1.0, rep->penWidth(pen));
    rep->deviceLine(r - w, from, r - w, from + extent, pen);
    rep->deviceLine(r + w, from, r + w, from + extent, pen);
  } else {
    rep->deviceLine(r, from, r, from + extent, pen);
  }
  return {};
}

Value TRColumn::TitleHeight() {
  TReport* rep = report();
  // Only measures a column whose width is still 0, so a width already set by Stabilize stays.
  if (!rep || nWidth.asDouble() != 0) return {};
  // Heights cover every line stacked: 2 data lines at a line height of 12 give 24.
  nDataHeight = static_cast<double>(countOf(aData)) * rep->textHeight(dataFont());
  nTitleHeight = static_cast<double>(countOf(aTitle)) * rep->textHeight(titleFont());
  size_t widest = 0;
  // Unlike Stabilize, the width here ignores the titles and nSize.
  for (size_t n = 1; n <= countOf(aData); ++n)
    widest = std::max(widest, reportFormat(eval(itemAt(aData, static_cast<int64_t>(n))),
                                        itemAt(aPicture, static_cast<int64_t>(n)))
                                  .size());
  std::string text;
  for (size_t i = 0; i < widest; ++i) text += rep->cCharPattern.asString();
  nWidth = rep->textWidth(text, dataFont());
  return {};
}

}  // namespace xb
