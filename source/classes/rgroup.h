// One grouping level of a report: its key, the header printed when a group
// starts, the footer and the group's own totals per report column printed
// when it ends, and whether a new page follows the group.
#pragma once
#include "runtime/object.h"

namespace xb {

class TReport;

class TRGroup : public HBObject {
  XB_OBJECT(TRGroup)
public:
  Value oReport, aTotal, bGroup, bHeader, bFooter, bHeadFont, bFootFont, cValue{""}, cOldValue{""}, nCounter{0},
      nHeaderHeight{0}, nFooterHeight{0}, nOrder{0}, lEject{false}, lNeedStart{false}, lHeader{false},
      lFooter{false}, Cargo;

  // New(bGroup, bHeader, bFooter, bFont, lEject, oReport)
  Value New(Args& a);
  Value Reset();
  Value Stabilize(const Value& nOrder);
  Value Header(const Value& nRow);
  Value Footer(const Value& nRow);
  Value Total(const Value& nRow);
  Value Evaluate();
  Value Check();

  // The key text of the current record.
  std::string keyText();
  // Adds a value to the group's total of column n (1-based).
  void addTotal(size_t column, double value);

private:
  TReport* report() const;
  void sayText(const Value& nRow, const Value& text, const Value& fontBlock);
};

}  // namespace xb
