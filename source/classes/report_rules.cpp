// The rules, grids, shades and separators of a report, and the lines that
// use them: the column titles and the page totals. A print job draws them
// with pens and brushes; the text device gets code page 437 box characters.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "native/arrays.h"
#include "runtime/block.h"
#include "source/classes/brush.h"
#include "source/classes/pen.h"
#include "source/classes/rcolumn.h"
#include "source/classes/report.h"

namespace xb {

namespace {

// Box characters of code page 437 for a rule: fill, junction in the gaps,
// left and right corners; by rule (single, double) and place (bottom, top,
// middle).
struct RuleChars {
  char fill, grid, left, right;
};
// Indexed as kRules[kind - 1][place], with kind 1 single or 2 double and place 0 bottom, 1 top or
// 2 middle, matching TotalLine's arguments.
constexpr RuleChars kRules[2][3] = {
    {{'\xC4', '\xC1', '\xC0', '\xD9'}, {'\xC4', '\xC2', '\xDA', '\xBF'}, {'\xC4', '\xC5', '\xC3', '\xB4'}},
    {{'\xCD', '\xCF', '\xD4', '\xBE'}, {'\xCD', '\xD1', '\xD5', '\xB8'}, {'\xCD', '\xD8', '\xC6', '\xB5'}}};

// No report line is longer than this; a width that is not a number, or a
// huge one, is held to it.
constexpr double kLongestRule = 32767;

std::string repeated(char c, double n) {
  // Non-positive widths and NaN give an empty string, because the negated test is true for NaN;
  // fractions are truncated, so 3.7 gives three characters.
  if (!(n > 0)) return std::string();
  return std::string(static_cast<size_t>(std::min(n, kLongestRule)), c);
}

}  // namespace

Value TReport::TotalLine(const Value& line, const Value& pos) {
  const int64_t kind = line.isNumber() ? line.asInt() : 0;
  // Any other kind, such as a zero nTitleUpLine, draws nothing and leaves nRow unmoved; the place
  // is clamped, so 5 acts as 2 (middle).
  if (kind != 1 && kind != 2) return {};
  const int64_t place = pos.isNumber() ? std::clamp<int64_t>(pos.asInt(), 0, 2) : 0;
  // With lJoin each pixel rule reaches half a gap past both sides of its column, so neighbouring
  // rules meet.
  const double j = lJoin.asLogical() ? gap() / 2 : 0;
  const auto& cols = columns();
  double h = 0;
  if (textDevice()) {
    h = nStdLineHeight.asDouble();
    const RuleChars& rule = kRules[kind - 1][place];
    for (size_t c = 0; c < cols.size(); ++c) {
      auto* col = as<TRColumn>(cols[c]);
      if (!col) continue;
      sayRule(nRow.asDouble(), col->left(), repeated(rule.fill, col->width()));
      if (lJoin.asLogical() && c + 1 < cols.size()) sayRule(nRow.asDouble(), col->left() + col->width(),
                                                            repeated(rule.fill, gap()));
    }
    for (size_t c = 0; c < cols.size(); ++c) {
      auto* col = as<TRColumn>(cols[c]);
      if (!col || !col->lGrid.asLogical()) continue;
      // For grid columns the gap before and after each column gets a junction character; the first
      // column's left gap and the last column's right gap take the corners instead.
      sayRule(nRow.asDouble(), col->left() - gap(), repeated(c == 0 ? rule.left : rule.grid, gap()));
      sayRule(nRow.asDouble(), col->left() + col->width(),
              repeated(c + 1 == cols.size() ? rule.right : rule.grid, gap()));
    }
  } else {
    const double r = nRow.asDouble();
    std::vector<double> rows;
    if (kind == 1) {
      // Single rule: pen width 2 gives h = 20 and half = 10, so the rule lies at r + 10. The grid
      // fills the half above it (bottom), the half below (top), or both (middle), so the column
      // lines meet the rule.
      h = std::trunc(penWidth(oPenHorz) * 10);
      const double half = std::trunc(h * 0.5);
      if (place == 0) Grid(half, r, Value());
      if (place == 1) Grid(half, r + half, Value());
      if (place == 2) Grid(h, r, Value());
      rows = {r + half};
    } else {
      // Double rule: pen width 2 gives h = 20, so the two lines lie at r + 8 and r + 12, with a
      // 12-unit grid reaching either the lower or the upper line.
      h = penWidth(oPenHorz) * 10;
      if (place == 0) Grid(std::trunc(h * 0.6), r, Value());
      if (place == 1) Grid(std::trunc(h * 0.6), r + std::trunc(h * 0.4), Value());
      if (place == 2) Grid(h, r, Value());
      rows = {r + std::trunc(h * 0.4), r + std::trunc(h * 0.6)};
    }
    for (const Value& c : cols)
      if (auto* col = as<TRColumn>(c))
        for (double y : rows) deviceLine(y, col->left() - j, y, col->left() + col->width() + j, oPenHorz);
  }
  // Both devices advance nRow by the rule's height: one text row, or the pixel height computed
  // above.
  nRow = nRow.asDouble() + h;
  return {};
}

Value TReport::Grid(const Value& height, const Value& row, const Value& character) {
  const double h = height.isNumber() ? height.asDouble() : nStdLineHeight.asDouble();
  // The infinity check keeps an infinite height from turning the text loop below into a loop
  // without end.
  if (!lGrid.asLogical() || h == 0 || !std::isfinite(h)) return {};
  const double r = row.isNumber() ? row.asDouble() : nRow.asDouble();
  const auto& cols = columns();
  if (textDevice()) {
    const char c = character.isString() && !character.asString().empty() ? character.asString()[0] : '\xB3';
    // A grid has no more lines than the page has rows.
    const double lines = std::min(h, std::max(nHeight.asDouble(), 0.0));
    for (double line = 0; line < lines; ++line)
      for (const Value& v : cols)
        if (auto* col = as<TRColumn>(v); col && col->lGrid.asLogical()) {
          sayRule(r + line, col->left() - gap(), repeated(c, gap()));
          sayRule(r + line, col->left() + col->width(), repeated(c, gap()));
        }
    return {};
  }
  for (const Value& v : cols)
    if (auto* col = as<TRColumn>(v); col && col->lGrid.asLogical()) {
      const Value p = pen(col->nPen.asInt());
      // Pixel grid lines run down the middle of the gap on both sides of a column, with the
      // column's own pen; nRow is not moved.
      const double left = col->left() - gap() / 2, right = col->left() + col->width() + gap() / 2;
      deviceLine(r, left, r + h, left, p);
      deviceLine(r, right, r + h, right, p);
    }
  return {};
}

Value TReport::Shadow(const Value& height) {
  if (!lShadow.asLogical()) return {};
  const double h = height.isNumber() ? height.asDouble() : nStdLineHeight.asDouble();
  // The brush is made once, on first use, and ended in endResources.
  if (oShdBrush.isNil()) oShdBrush = create<TBrush>(Value(), nClrShadow);
  for (const Value& v : columns())
    if (auto* col = as<TRColumn>(v); col && col->lShadow.asLogical()) {
      // On grid columns the shade is widened by twice the pen width so it reaches under the grid
      // lines.
      const double widen = col->lGrid.asLogical() ? 2 * penWidth(pen(col->nPen.asInt())) : 0;
      send(oDevice, "FillRect",
           Value::array({nRow, col->left() - widen, nRow.asDouble() + h, col->left() + col->width() + widen}),
           oShdBrush);
    }
  return {};
}

Value TReport::Separator(const Value& penNo, const Value& row) {
  const auto& cols = columns();
  if (textDevice()) {
    std::string line = "\xC3";
    for (const Value& v : cols)
      if (auto* col = as<TRColumn>(v)) line += repeated('\xC4', col->width()) + "\xC5";
    // The last junction becomes the right end; with no columns the only character, the starting
    // corner, is the one replaced.
    line.back() = '\xB4';
    sayRule(row.isNumber() ? row.asDouble() : nRow.asDouble(), nMargin.asDouble() - gap(), line);
    Shadow(nStdLineHeight);
    nRow = nRow.asDouble() + nStdLineHeight.asDouble();
    return {};
  }
  const Value r = row.isNumber() ? row : nRow;
  for (const Value& v : cols)
    if (auto* col = as<TRColumn>(v)) col->Separator(r, Value());
  const int64_t n = penNo.isNumber() ? penNo.asInt() : 1;
  const int64_t pens = aPen.isArray() ? static_cast<int64_t>(aPen.asArray()->items.size()) : 0;
  // Pen numbers 1 to one less than the pen count pick that pen. Anything else, including the
  // default 1 when there is only one pen, uses oPenHorz; the line then advances four pen widths,
  // so 12 for width 3.
  const Value chosen = n >= 1 && n <= pens - 1 ? pen(n) : oPenHorz;
  NewLine(penWidth(chosen) * 4);
  return {};
}

Value TReport::SetPenColor(const Value& color) {
  if (color.isNil()) return {};
  // The width is one point at the device resolution, truncated: 600 pixels per inch gives 8. The
  // old pen is ended only after the new one replaces it.
  const Value old = std::exchange(oPenHorz, create<TPen>(0, std::trunc(nLogPixX.asDouble() / 72), color));
  if (auto* p = as<TPen>(old)) p->End();
  return {};
}

Value TReport::PageTotal() {
  // With lPageTotal off, totals are held back until the last page. Until then, and whenever totals
  // are off, a page gets only its closing rule, and that only when separators or joins are on.
  const bool onlyAtEnd = !lPageTotal.asLogical() && !lFinish.asLogical();
  if (!lTotal.asLogical() || onlyAtEnd) {
    if (lSeparator.asLogical() || lJoin.asLogical()) TotalLine(nTotalLine, 0);
    return {};
  }
  const bool boxed = lBoxOnTotal.asLogical();
  if (boxed) {
    // A boxed total opens with a middle rule and draws a grid over the total row, then closes with
    // a bottom rule once the row is written.
    TotalLine(nTotalLine, 2);
    Grid(Value(), Value(), Value());
  } else {
    TotalLine(nTotalLine, 0);
  }
  const Value label = lFinish.asLogical() ? cGrandTotal : cPageTotal;
  const auto& cols = columns();
  if (label.isString() && !label.asString().empty() && !cols.empty()) {
    const Value standard = eval(bStdFont);
    auto* first = as<TRColumn>(cols[0]);
    // The label is written at the first column's left, with the font number that bStdFont answers
    // (1 if it answers no number) and pad 2.
    deviceSay(nRow, first ? first->left() : nMargin.asDouble(), label, standard.isNumber() ? standard.asInt() : 1,
              Value(), Value(2), Value());
  }
  for (const Value& v : cols)
    if (auto* col = as<TRColumn>(v)) col->SayTotal(nRow, col->nCalCol);
  nRow = nRow.asDouble() + nStdLineHeight.asDouble();
  if (boxed) TotalLine(nTotalLine, 0);
  return {};
}

Value TReport::ColTitle() {
  // Column titles always start at nTitleRow. Each title line advances nRow by the tallest column's
  // nTitleHeight, and gets grid lines only when a top rule is drawn.
  nRow = nTitleRow;
  TotalLine(nTitleUpLine, 1);
  const auto& cols = columns();
  for (int64_t line = 1; line <= nMaxTitle.asInt(); ++line) {
    double tallest = 0;
    for (size_t c = 0; c < cols.size(); ++c)
      if (auto* col = as<TRColumn>(cols[c])) {
        col->SayTitle(nRow, native::item(aCols, c + 1), line);
        tallest = std::max(tallest, col->nTitleHeight.asDouble());
      }
    if (nTitleUpLine.asInt()) Grid(tallest, Value(), Value());
    nRow = nRow.asDouble() + tallest;
  }
  TotalLine(nTitleDnLine, 2);
  lFirstRow = true;
  return {};
}

}  // namespace xb
