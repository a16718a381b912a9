// A block of text lines of a report: its page header, its title or its
// page footer. Each line has its text block, font block and alignment
// (left at the block's column, right at the report's right edge, or
// centred on the report).
#pragma once
#include "runtime/object.h"

namespace xb {

class TReport;

class TRLine : public HBObject {
  XB_OBJECT(TRLine)
public:
  Value oReport, aLine, aFont, aRow, aWidth, aPad, nCol{0}, nHeight{0}, nWidth{0}, Cargo;

  // New(aLine, oReport, nPad)
  Value New(const Value& aLine, const Value& oReport, const Value& nPad);
  Value Stabilize(const Value& nRow, const Value& nCol);
  Value Say(const Value& nOffset);
  // Add(bLine, bFont, nPad), Ins(nPos, bLine, bFont, nPad), Del(nFrom, nTo)
  Value Add(const Value& bLine, const Value& bFont, const Value& nPad);
  Value Ins(const Value& nPos, const Value& bLine, const Value& bFont, const Value& nPad);
  Value Del(const Value& nFrom, const Value& nTo);

private:
  TReport* report() const;
  std::string text(size_t line) const;
  int64_t fontOf(size_t line) const;
  void relayout();
};

}  // namespace xb
