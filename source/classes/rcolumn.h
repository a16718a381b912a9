// One column of a report: its title lines, data lines with their pictures,
// its fonts (numbers into the report's font list, given by blocks so that
// they may change per record), its running total and its decoration
// (shade, grid, underline, separator). It measures itself when the report
// is laid out and prints through the report's output device.
#pragma once
#include <string>

#include "runtime/object.h"

namespace xb {

class TReport;

class TRColumn : public HBObject {
  XB_OBJECT(TRColumn)
public:
  Value oReport, aData, aTitle, aPicture, bDataFont, bTitleFont, bTotalFont, bTotalExpr, bColor, cTotalPict;
  Value nWidth{0}, nDataHeight{0}, nTitleHeight{0}, nTotal{0}, nCol{0}, nSize{0}, nPad{1}, nPen{1}, nOrder{0},
      nCalCol{0}, nCurLine{0};
  Value lTotal{false}, lShadow{false}, lGrid{false}, lTotalExpr{false}, lUnderline{false}, lDobleUnd{false},
      lTextUnd{false}, lSeparator{true};
  Value Cargo;

  // New(aTitle, nCol, aData, nSize, aPicture, bDataFont, lTotal, bTotalExpr,
  //     cAlign, lShadow, lGrid, nPen, oReport)
  Value New(Args& a);
  Value Stabilize(const Value& nOrder);
  Value SayTitle(const Value& nRow, const Value& nCol, const Value& nLine);
  Value SayData(const Value& nRow, const Value& nCol, const Value& nLine);
  Value SayTotal(const Value& nRow, const Value& nCol);
  Value Separator(const Value& nRow, const Value& lForce);
  // Underline(lText, lDouble, nLine, nRow)
  Value Underline(const Value& lText, const Value& lDouble, const Value& nLine, const Value& nRow);
  Value TitleHeight();

  // The text of data line n formatted with its picture, trailing blanks
  // removed; the title text of line n.
  std::string dataText(int64_t line);
  std::string titleText(int64_t line);
  int64_t dataFont();
  int64_t titleFont();
  int64_t totalFont();
  // Prints a text fitted to the column with its alignment.
  void sayFitted(const Value& row, const Value& col, const std::string& text, int64_t font);
  // The total formatted with the total picture; without one, with the
  // decimals of the values counted and no blanks.
  std::string totalText(double total);
  // Adds a record's value to the running total.
  void count(const Value& value);
  double left() const { return nCalCol.asDouble(); }
  double width() const { return nWidth.asDouble(); }

private:
  TReport* report() const;
  int64_t totalDecimals_ = 0;
};

// A value as a report shows it: formatted with its picture for the kinds
// that pictures format, as text for the others.
std::string reportFormat(const Value& value, const Value& picture);

}  // namespace xb
