// The column browse printed through the report engine: one report column
// per column that is not a bitmap, its heading and its cells as the
// browse shows them (dates and numbers right-aligned), the rows walked
// with the browse's own skip from its first row, each row once.
#include <windows.h>

#include <memory>
#include <string>

#include "native/font.h"
#include "runtime/block.h"
#include "runtime/fn_date.h"
#include "runtime/fn_db.h"
#include "runtime/fn_number.h"
#include "source/classes/brwscope.h"
#include "source/classes/cbrowse.h"
#include "source/classes/ccolumn.h"
#include "source/classes/font.h"
#include "source/classes/members.h"
#include "source/classes/report.h"
#include "source/function/reportcmd.h"

namespace xb {

Value TCBrowse::Report(const Value& cTitle, const Value& lPreview) {
  const bool area = browsesArea();
  Value record;
  if (area) {
    InWorkArea in(cAlias);
    record = fn::RECNO();
  }
  const TFont* font = as<TFont>(oFont);
  const int64_t letter =
      std::max<int64_t>(1, fn::GETTEXTWIDTH(0, "B", font ? font->hFont : Value(0)).asInt());
  std::string title = cTitle.isString() ? cTitle.asString() : std::string();
  if (cTitle.isNil())
    if (HWND parent = windowOf(oWnd)) {
      char text[256] = {};
      GetWindowTextA(parent, text, sizeof text);
      title = text;
    }
  const bool preview = lPreview.isNil() || lPreview.asLogical();

  // The footer reads the page of the report it belongs to, which holds it.
  const Value running = Value::array(1);
  const Value titles = Value::array({block([title](Args&) { return Value(title); })});
  const Value header = Value::array({block([](Args&) {
    return Value("Date: " + fn::DTOC(fn::DATE()).asString() + ", Time: " + fn::TIME().asString());
  })});
  const Value footer = Value::array({block(holding(running), [](Args&, const Value& r) {
    const auto* shown = as<TReport>(r.asArray()->items[0]);
    return Value("Page: " + fn::STR(shown ? shown->nPage : Value(0), 3).asString());
  })});
  // The job is named after the title.
  const Value made = fn::RPTBEGIN(titles, header, footer, Value(), Value(), false, Value(), Value(), !preview, preview,
                                  Value(), Value(), title.empty() ? Value() : Value(title));
  TReport* report = as<TReport>(made);
  if (!report) {
    fn::RPTEND();
    return Value();
  }
  running.asArray()->items[0] = made;
  eval(bGoTop, Value(this));
  for (int64_t i = 1; i <= columnTotal(); ++i) {
    TCColumn* col = column(i);
    if (col->lBitMap.asLogical()) continue;
    const Value sample = col->value();
    const Value oCol(col);
    fn::RPTADDCOLUMN(Value::array({fn::GENHEAD(oCol)}), Value(), Value::array({fn::GENDATA(oCol)}),
                     col->nWidth.asInt() / letter, Value(), Value(), false, Value(),
                     sample.isNumber() || sample.isDate() ? Value("RIGHT") : Value());
  }
  fn::RPTEND();
  report->Cargo = readLength() > 0 ? 1 : 0;
  report->bSkip = block(holding(Value(this), made), [](Args& a, const Value& self, const Value& r) -> Value {
    as<TReport>(r)->Cargo = as<TCBrowse>(self)->Skip(a[1]);
    return as<TReport>(r)->Cargo;
  });
  report->bWhile =
      block(holding(made), [](Args&, const Value& r) -> Value { return Value(as<TReport>(r)->Cargo.asInt() != 0); });
  Args none;
  report->Activate(none);
  if (area) {
    InWorkArea in(cAlias);
    fn::DBGOTO(record);
  }
  refresh();
  return Value();
}

}  // namespace xb

using namespace xb;

// GENHEAD(oCol): a block answering the column's heading.
XB_FUNC(GENHEAD) {
  const Value col = args[1];
  return block([col](Args&) -> Value {
    auto* c = as<TCColumn>(col);
    return c ? c->cHeading : Value("");
  });
}

// GENDATA(oCol): a block answering the column's cell text for the current
// row: its value through its picture, else as text.
XB_FUNC(GENDATA) {
  const Value col = args[1];
  return block([col](Args&) -> Value {
    auto* c = as<TCColumn>(col);
    return c ? TCBrowse::cellText(*c) : Value("");
  });
}
