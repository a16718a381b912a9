// The browse's rows as clipboard text: a cell's text for the clipboard and
// the spreadsheet, a row as TAB-separated cells, the selected rows as CR
// LF-separated rows.
#include <string>

#include "runtime/block.h"
#include "runtime/fn_date.h"
#include "runtime/fn_string.h"
#include "source/classes/clipboard.h"
#include "source/classes/xbrowse.h"
#include "source/classes/xbrowse_excel.h"
#include "source/classes/xbrwcolumn.h"
#include "source/function/valtext.h"

namespace xb {

Value TXBrwColumn::ClpText() {
  if (!bEditValue.isBlock()) return Value(std::string(allTrimmed(cellText())));
  const Value v = eval(bEditValue);
  if (v.isDate()) {
    const std::string s = fn::DTOS(v).asString();
    return Value(s.find_first_not_of(' ') == std::string::npos ? std::string()
                                                               : s.substr(0, 4) + "-" + s.substr(4, 2) + "-" + s.substr(6, 2));
  }
  if (v.isLogical()) return Value(v.asLogical() ? spreadsheetWords().trueWord : spreadsheetWords().falseWord);
  if (v.isNil()) return Value("");
  return fn::CVALTOCHAR(v);
}

Value TXBrowse::ClpRow(const Value& lAllCols) {
  const bool all = lAllCols.isNil() ? nMarqueeStyle.asInt() >= 4 : lAllCols.asLogical();
  if (!all) {
    TXBrwColumn* col = selectedColumn();
    return col ? col->ClpText() : Value("");
  }
  // One TAB between cells, empty ones kept, so that the cells stay in
  // their columns wherever the text is pasted.
  std::string row;
  bool first = true;
  for (TXBrwColumn* c : columns()) {
    if (c->lHide.asLogical()) continue;
    if (!first) row += '\t';
    first = false;
    row += c->ClpText().asString();
  }
  return Value(row);
}

std::string TXBrowse::selectionText(const Value& lAllCols) {
  const ArrayData* sel = aSelected.asArray();
  if (!sel || sel->items.empty()) return ClpRow(lAllCols).asString();
  std::string text;
  const Value saved = bookMark();
  const std::vector<Value> marks = sel->items;
  for (size_t i = 0; i < marks.size(); ++i) {
    goBookMark(marks[i]);
    if (i) text += "\r\n";
    text += ClpRow(lAllCols).asString();
  }
  goBookMark(saved);
  return text;
}

Value TXBrowse::Copy() {
  const std::string text = selectionText(Value());
  Value clip = create<TClipBoard>(Value(), Value(this));
  as<TClipBoard>(clip)->SetText(Value(text));
  return Value(text);
}

}  // namespace xb
