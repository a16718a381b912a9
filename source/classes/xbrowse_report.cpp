// The extended browse's report: its rows (all of them, or the selected
// ones) printed or previewed through the report engine, one report column
// per visible column and a report group per column grouped by.
#include <memory>
#include <string>
#include <vector>

#include "native/arrays.h"
#include "runtime/block.h"
#include "source/classes/font.h"
#include "source/classes/panel.h"
#include "source/classes/printer.h"
#include "source/classes/report.h"
#include "source/classes/xbrowse.h"
#include "source/classes/xbrwcolumn.h"
#include "source/function/reportcmd.h"

namespace xb {

namespace {

// The title of the window the browse is on (the window beyond, for a
// browse on a panel).
std::string windowTitle(const TXBrowse& brw) {
  Value wnd = brw.oWnd;
  if (auto* panel = as<TPanel>(wnd)) wnd = panel->oWnd;
  auto* w = as<TWindow>(wnd);
  return w ? w->GetText().asString() : std::string();
}

}  // namespace

Value TXBrowse::Report(Args& a) {
  Value self(this);
  const Value title = a[1].isString() ? a[1] : Value(windowTitle(*this));
  const bool preview = a[2].isLogical() ? a[2].asLogical() : true;
  const bool modal = a[3].isLogical() ? a[3].asLogical() : true;
  const Value setUp = a[4];
  const Value visible = GetVisibleCols();
  if (KeyCount().asInt() == 0 || visible.asArray()->items.empty()) return {};

  const Value job = fn::PRINTBEGIN(Value(), false, preview, Value(), modal);
  if (send(job, "hDC").asInt() == 0) return false;

  // Columns grouped by: objects, or positions among the visible columns.
  std::vector<Value> groupBy;
  if (a[5].isArray())
    groupBy = a[5].asArray()->items;
  else if (!a[5].isNil())
    groupBy = {a[5]};
  for (Value& g : groupBy)
    if (g.isNumber()) g = native::item(visible, static_cast<size_t>(g.asInt()));
  const auto grouped = [&groupBy](const Value& col) {
    for (const Value& g : groupBy)
      if (g.asObject() && g.asObject() == col.asObject()) return true;
    return false;
  };

  const Value normal = create<TFont>("TAHOMA", 0, -8);
  const Value bold = create<TFont>("TAHOMA", 0, -8, false, true);
  const Value report =
      fn::RPTBEGIN(Value::array({block([title](Args&) { return title; })}), Value(), Value(),
                   Value::array({normal, bold}), Value(), false, Value(), Value(), false, false, Value(), job);
  const bool ownColumns = setUp.isBlock() && eval(setUp, report, self).asLogical();
  if (!ownColumns)
    for (const Value& col : visible.asArray()->items)
      grouped(col) ? fn::MAKEREPGROUP(col) : fn::MAKEREPCOL(report, col);
  fn::RPTEND();

  const Value saved = bookMark();
  if (auto* rep = as<TReport>(report)) {
    int64_t count = 0;
    const ArrayData* selected = aSelected.asArray();
    if (selected && selected->items.size() > 1) {
      // The selected rows, in the order they were selected.
      auto marks = std::make_shared<std::vector<Value>>(selected->items);
      auto at = std::make_shared<size_t>(0);
      goBookMark(marks->front());
      count = static_cast<int64_t>(marks->size());
      rep->bSkip = block(holding(self), [marks, at](Args&, const Value& brw) {
        if (*at + 1 >= marks->size()) return Value(0);
        as<TXBrowse>(brw)->goBookMark((*marks)[++*at]);
        return Value(1);
      });
    } else {
      if (bGoTop.isBlock()) eval(bGoTop);
      count = KeyCount().asInt();
      rep->bSkip = block(holding(self), [](Args& b, const Value& brw) {
        return Value(static_cast<int64_t>(as<TXBrowse>(brw)->skip(static_cast<int>(b[1].asInt()))));
      });
    }
    rep->bWhile = block(holding(report),
                        [count](Args&, const Value& r) { return Value(as<TReport>(r)->nCounter.asInt() < count); });
    invoke<&TReport::Activate>(*rep);
    // The blocks refer to the browse and the report: they go with the run.
    rep->bSkip = Value();
    rep->bWhile = Value();
  }
  if (bGoTop.isBlock()) eval(bGoTop);
  goBookMark(saved);
  Refresh(Value());
  SetFocus();
  for (const Value& f : {normal, bold})
    if (auto* font = as<TFont>(f)) font->End();
  return self;
}

}  // namespace xb

using namespace xb;

// MAKEREPCOL(oRep, oCol): the report column of a browse column, from its
// value block with its picture, else from its text block; nil for a column
// with neither.
XB_FUNC(MAKEREPCOL) {
  auto* col = as<TXBrwColumn>(args[2]);
  if (!col) return {};
  const bool byValue = col->bEditValue.isBlock();
  if (!byValue && !col->bStrData.isBlock()) return {};
  const Value header = col->cHeader;
  const Value data = byValue ? col->bEditValue : col->bStrData;
  const Value picture = byValue ? col->cEditPicture : Value();
  const int64_t align = col->nDataStrAlign.asInt();
  return fn::RPTADDCOLUMN(Value::array({block([header](Args&) { return header; })}), Value(), Value::array({data}),
                          Value(), Value::array({picture.isString() ? picture : Value("")}), Value(), col->lTotal,
                          Value(), align == 1 ? "RIGHT" : align == 2 ? "CENTER" : "LEFT");
}

// MAKEREPGROUP(oCol): a report group on the column's header and text,
// printed in the report's second (bold) font.
XB_FUNC(MAKEREPGROUP) {
  auto* col = as<TXBrwColumn>(args[1]);
  if (!col) return {};
  const Value column = args[1];
  const Value key = block([column](Args&) {
    auto* c = as<TXBrwColumn>(column);
    return c ? Value(c->cHeader.asString() + " " + c->cellText()) : Value("");
  });
  return fn::RPTADDGROUP(key, key, Value(), block([](Args&) { return Value(2); }));
}
