// The report engine: a banded report over the records of the current work
// area (or whatever the skip block walks). Each page has a header, a title
// and the column titles at its top, data lines in columns, group headers
// and footers with group totals when a group key changes, running totals
// at its foot and a footer; the last page ends with the grand total. The
// layout is computed once (Stabilize, report.cpp), then the record loop
// runs inside a progress dialog whose cancel button stops it
// (report_play.cpp); rules, grids, shades and separators are
// report_rules.cpp. The
// engine never draws itself: it sends the output device's messages, a
// print job in pixels (TPrinter, printing or recording the preview's
// pages) or the text device in character cells (TRFile). The columns,
// groups and lines are TRColumn, TRGroup and TRLine.
#pragma once
#include <string>
#include <vector>

#include "runtime/functions.h"
#include "runtime/object.h"

namespace xb {

class TReport : public HBObject {
  XB_OBJECT(TReport)
public:
  Value oDevice, oTitle, oHeader, oFooter, oRptWnd, oShdBrush, oPenHorz;
  Value aGroups, aColumns, aFont, aCols, aText, aData, aPen, aDataHeight, aClrText;
  Value bFor, bWhile, bInit, bEnd, bStartLine, bEndLine, bStartPage, bEndPage, bStartGroup, bEndGroup, bSkip,
      bStdFont, bPreview, bChange, bPostEnd, bPostPage, bPostGroup, bStartRecord;
  Value cRptFile, cResName, cFile, cName, cPageTotal{""}, cGrandTotal{""}, cCharPattern{"B"};
  Value nWidth{0}, nHeight{0}, nMargin{0}, nRow{0}, nPage{0}, nMaxTitle{0}, nMaxData{0}, nSeparator{0},
      nLeftMargin{0}, nRightMargin{0}, nTopMargin{0}, nDnMargin{0}, nTitleRow{0}, nBottomRow{0}, nStdLineHeight{0},
      nRptWidth{0}, nLogPixX{0}, nLogPixY{0}, nFirstdrow{0}, nLastdrow{0}, nTitleHeight{0}, nCounter{0},
      nTotalLine{2}, nGroupLine{1}, nTitleUpLine{2}, nTitleDnLine{2}, nClrShadow{0xC0C0C0}, nDataLine{0};
  Value hOldRes{0};
  Value lSummary{false}, lTotal{false}, lFinish{false}, lStable{false}, lGroup{false}, lPrinter{false},
      lScreen{false}, lFirstRow{true}, lCreated{false}, lBreak{false}, lShadow{false}, lGrid{false}, lJoin{false},
      lSeparator{false}, lAutoLand{true}, lIsNarrow{false}, lBoxOnTotal{false}, lNoCancel{false},
      lPageTotal{true};
  Value Cargo;

  // New(aTitle, aHeader, aFooter, aFont, aPen, lSummary, cRptFile, cResName,
  //     lPrinter, lScreen, cFile, oDevice, cName, cTitleAlign, cHeaderAlign,
  //     cFootAlign): nil when the device has no device context.
  Value New(Args& a);
  Value AddColumn(const Value& oCol);
  Value DelColumn(const Value& n);
  Value InsColumn(const Value& oCol, const Value& n);
  Value AddGroup(const Value& oGroup);
  Value DelGroup(const Value& n);
  Value NeedNewPage();
  Value NewLine(const Value& nHeight);
  Value BackLine(const Value& n);
  Value CellView();
  Value PhyWidth(const Value& nUnit);
  Value PhyHeight(const Value& nUnit);
  Value SetTxtColor(const Value& nColor, const Value& nFont);
  Value SetShdColor(const Value& nColor);
  // Margin(nValue, nType, nUnit): type 1 left, 2 right, 4 top, 5 bottom;
  // unit 1 inches, 2 centimetres.
  Value Margin(const Value& nValue, const Value& nType, const Value& nUnit);
  // Say(nColumn, xText, nFont, nPad, nRow): pad 1 left, 2 right, 3 centred.
  Value Say(Args& a);
  Value SayBitmap(Args& a);
  Value Box(Args& a);
  Value Line(Args& a);
  Value Stabilize();
  // Activate(bFor, bWhile, bInit, bEnd, bStartPage, bEndPage, bStartGroup,
  //          bEndGroup, bStartLine, bEndLine, bChange, bPostEnd, bPostPage,
  //          bPostGroup): runs the report.
  Value Activate(Args& a);
  Value Play();
  Value Skip(const Value& n);
  Value StartPage();
  Value EndPage();
  Value StartLine(const Value& nHeight, const Value& lSep);
  Value EndLine(const Value& nHeight);
  Value StartGroup(const Value& nGroup);
  Value EndGroup(const Value& nGroup);
  Value End();
  Value PageTotal();
  Value ColTitle();
  // TotalLine(nLine, nPos): nLine 1 single, 2 double; nPos 0 bottom, 1 top,
  // 2 middle.
  Value TotalLine(const Value& nLine, const Value& nPos);
  Value Grid(const Value& nHeight, const Value& nRow, const Value& cChar);
  Value Shadow(const Value& nHeight);
  Value Separator(const Value& nPen, const Value& nRow);
  Value SetPenColor(const Value& nColor);

  // For the columns, groups and lines: the device's messages.
  bool textDevice() const { return !lPrinter.asLogical() && !lScreen.asLogical(); }
  Value font(int64_t n) const;       // aFont[n], nil out of range
  Value textColor(int64_t n) const;  // aClrText[n], 0 out of range
  int64_t fontCount() const;
  // The device's Say(nRow, nCol, cText, oFont, nWidth, nClrText, nBkMode,
  // nPad) with a font number.
  void deviceSay(const Value& row, const Value& col, const Value& text, int64_t fontNo, const Value& width,
                 const Value& bkMode, const Value& pad);
  double textWidth(const std::string& text, int64_t fontNo);
  double textHeight(int64_t fontNo);
  // A line from (top, left) to (bottom, right) with a pen.
  void deviceLine(double top, double left, double bottom, double right, const Value& pen);
  // The engine's own characters at a cell of the text device, unchanged.
  void sayRule(double row, double col, const std::string& text);
  // aPen[n] for a pen number in range, else the first pen.
  Value pen(int64_t n) const;
  double penWidth(const Value& pen) const;
  const std::vector<Value>& columns() const;
  const std::vector<Value>& groups() const;
  double gap() const { return nSeparator.asDouble(); }

private:
  void endResources();
  void letGo();
  bool loopHolds();
  bool forHolds();
  bool areaGone();
  void restoreLibrary();
  std::string libraryText(int id) const;
  void ruleRow(const std::string& fill, const std::string& grid, const std::string& left, const std::string& right);
  void runInDialog(const char* resource);

  // The work area the report walks when it skips and stops by the area's
  // own rules (0 when the blocks given do all of it).
  int area_ = 0;
  bool libraryCurrent_ = false;
};

// A block that answers v whatever it is given (the default text and font
// blocks of reports).
Value reportConstant(Value v);
// "LEFT" 1, "RIGHT" 2, "CENTER" or "CENTERED" 3 (any case); `other` for
// any other word.
int64_t reportAlignment(const Value& word, int64_t other);

}  // namespace xb
