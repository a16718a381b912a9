// The row browse's report: every row, one report column per cell, the
// columns as wide in characters as they are in pixels on screen.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "native/arrays.h"
#include "runtime/block.h"
#include "runtime/fn_date.h"
#include "runtime/fn_db.h"
#include "runtime/fn_number.h"
#include "source/classes/brwscope.h"
#include "source/classes/report.h"
#include "source/classes/wbrowse.h"
#include "source/function/reportcmd.h"

namespace xb {

namespace {

// The width of "B" in a font on the screen, at least 1.
int patternWidth(HWND wnd, HFONT font) {
  HDC dc = GetDC(wnd);
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  SIZE size{};
  GetTextExtentPoint32A(dc, "B", 1, &size);
  if (old) SelectObject(dc, old);
  ReleaseDC(wnd, dc);
  return size.cx > 0 ? size.cx : 1;
}

}  // namespace

Value TWBrowse::Report(const Value& cTitle, const Value& lPreview) {
  Value self(this);
  Value record;
  if (browsesArea()) {
    InWorkArea area(cAlias);
    record = fn::RECNO();
  }
  const Value firstRow = eval(bLine, self);
  const size_t cells = firstRow.isArray() ? firstRow.asArray()->items.size() : 0;
  const HWND wnd = reinterpret_cast<HWND>(static_cast<intptr_t>(hWnd.asInt()));
  const int bWidth = patternWidth(wnd, reinterpret_cast<HFONT>(static_cast<intptr_t>(lineFont().asInt())));

  std::string title;
  if (cTitle.isString()) {
    title = cTitle.asString();
  } else if (auto* parent = as<TWindow>(oWnd)) {
    title = parent->GetText().asString();
  }
  const bool preview = lPreview.isLogical() ? lPreview.asLogical() : true;
  const std::string stamp = "Date: " + fn::DTOC(fn::DATE()).asString() + ", Time: " + fn::TIME().asString();
  const Value made = Value::array(1);
  const Value report = fn::RPTBEGIN(
      Value::array({block([title](Args&) { return Value(title); })}),
      Value::array({block([stamp](Args&) { return Value(stamp); })}),
      Value::array({block(holding(made),
                          [](Args&, const Value& m) {
                            const auto* r = as<TReport>(m.asArray()->items[0]);
                            return Value("Page: " + fn::STR(r ? r->nPage : Value(0), 3).asString());
                          })}),
      Value(), Value(), false, Value(), Value(), !preview, preview);
  made.asArray()->items[0] = report;
  auto* rep = as<TReport>(report);
  if (!rep) {
    fn::RPTEND();
    return {};
  }

  eval(bGoTop, self);
  // The row as the browse draws it (its numbers are bitmaps), read once for
  // each row printed: every column takes its cell from it, and the
  // report's skip has the next row read. {the row, whether it is read}
  const Value current = Value::array({Value(), Value(false)});
  const Value line = block(holding(self, current), [](Args&, const Value& brw, const Value& current) {
    std::vector<Value>& slot = current.asArray()->items;
    if (!slot[1].asLogical()) {
      slot[0] = eval(as<TWBrowse>(brw)->bLine, brw);
      slot[1] = true;
    }
    return slot[0];
  });
  const Value sizes = widths();
  for (size_t n = 1; n <= cells; ++n) {
    const Value& width = native::item(sizes, n);
    const int64_t pixels = width.isNumber() ? width.asInt() : 80;
    const Value data = native::item(firstRow, n).isNumber() ? block([](Args&) { return Value("   "); })
                                                             : fn::GENBLOCK(line, static_cast<int64_t>(n));
    fn::RPTADDCOLUMN(Value::array({fn::GENLOCAL(aHeaders, static_cast<int64_t>(n))}), Value(), Value::array({data}),
                     pixels / bWidth);
  }
  fn::RPTEND();

  // Cargo holds what the last skip moved; a source without rows has no
  // first row to print.
  const int64_t length = readLength();
  rep->Cargo = length > 0 ? 1 : 0;
  rep->bSkip = block(holding(self, report, current), [](Args& a, const Value& brw, const Value& r, const Value& current) {
    as<TReport>(r)->Cargo = as<TWBrowse>(brw)->Skip(a[1].isNumber() ? a[1] : Value(1));
    current.asArray()->items = {Value(), Value(false)};
    return as<TReport>(r)->Cargo;
  });
  const bool array = cAlias.isString() && cAlias.asString() == "ARRAY";
  rep->bWhile =
      array ? block(holding(report),
                    [length](Args&, const Value& r) { return Value(as<TReport>(r)->nCounter.asInt() < length); })
            : block(holding(report), [](Args&, const Value& r) { return Value(as<TReport>(r)->Cargo.asInt() != 0); });
  {
    InWorkArea area(cAlias);
    invoke<&TReport::Activate>(*rep);
  }
  rep->bSkip = Value();
  rep->bWhile = Value();
  made.asArray()->items[0] = Value();
  current.asArray()->items = {Value(), Value(false)};

  if (browsesArea()) {
    InWorkArea area(cAlias);
    fn::DBGOTO(record);
  }
  Refresh(Value());
  return self;
}

}  // namespace xb
