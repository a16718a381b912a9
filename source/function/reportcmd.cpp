#include "source/function/reportcmd.h"

#include <utility>
#include <vector>

#include "runtime/object.h"
#include "source/classes/rcolumn.h"
#include "source/classes/report.h"
#include "source/classes/rgroup.h"

namespace xb {

namespace {

struct Builder {
  Value report;
  std::vector<Value> columns, groups;
};

std::vector<Builder>& builders() {
  static std::vector<Builder> stack;
  return stack;
}

}  // namespace

}  // namespace xb

using namespace xb;

// RPTBEGIN(aTitle, aHeader, aFooter, aFont, aPen, lSummary, cRptFile,
// cResName, lPrinter, lScreen, cFile, oDevice, cName, cTitleAlign,
// cHeaderAlign, cFootAlign): the report (nil when no device could be had).
XB_FUNC(RPTBEGIN) {
  Ref<TReport> made = make<TReport>();
  const Value report = made->New(args);
  builders().push_back({report, {}, {}});
  return report;
}

// RPTADDGROUP(bGroup, bHeader, bFooter, bFont, lEject)
XB_FUNC(RPTADDGROUP) {
  if (builders().empty()) return {};
  Builder& top = builders().back();
  const Value group = create<TRGroup>(args[1], args[2], args[3], args[4], args[5], top.report);
  top.groups.push_back(group);
  return group;
}

// RPTADDCOLUMN(aTitle, nCol, aData, nSize, aPicture, bDataFont, lTotal,
// bTotalExpr, cAlign, lShadow, lGrid, nPen)
XB_FUNC(RPTADDCOLUMN) {
  if (builders().empty()) return {};
  Builder& top = builders().back();
  const Value column = create<TRColumn>(args[1], args[2], args[3], args[4], args[5], args[6], args[7], args[8],
                                        args[9], args[10], args[11], args[12], top.report);
  top.columns.push_back(column);
  return column;
}

XB_FUNC(RPTEND) {
  if (builders().empty()) return {};
  Builder top = std::move(builders().back());
  builders().pop_back();
  if (auto* report = as<TReport>(top.report)) {
    for (const Value& c : top.columns) report->AddColumn(c);
    for (const Value& g : top.groups) report->AddGroup(g);
  }
  return top.report;
}
