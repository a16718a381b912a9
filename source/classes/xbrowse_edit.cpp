// The browse's side of cell editing: starting the selected column's
// editor, cancelling an open one before every move, and the snapshot of
// the current row (TXbrRow).
#include <windows.h>

#include "runtime/block.h"
#include "source/classes/get.h"
#include "source/classes/members.h"
#include "source/classes/multiget.h"
#include "source/classes/xbrowse.h"
#include "source/classes/xbrrow.h"
#include "source/classes/xbrwcolumn.h"

namespace xb {

bool TXBrowse::editSelected(const Value& nKey) {
  TXBrwColumn* col = selectedColumn();
  if (!col || col->hEditType.asInt() <= 0 || col->oEditGet.isObject() || col->oEditLbx.isObject()) return false;
  if (col->bEditWhen.isBlock() && !eval(col->bEditWhen).asLogical()) return false;
  return col->Edit(nKey).asLogical();
}

Value TXBrowse::CancelEdit() {
  if (lEditMode.asLogical()) {
    // An open field is given back the cell's value and posted without its
    // validation, so the cell keeps its value (nothing is stored after
    // Esc); an open list just closes.
    for (TXBrwColumn* c : columns()) {
      if (auto* field = as<TControl>(c->oEditGet)) {
        const Value current = eval(c->bEditValue);
        std::vector<Value> value{current};
        Args reset(value.data(), value.size());
        if (auto* get = as<TGet>(c->oEditGet))
          get->cText(reset);
        else if (auto* memo = as<TMultiGet>(c->oEditGet))
          memo->cText(reset);
        field->bValid = Value();
        c->PostEdit(Value(), Value(false));
      }
      c->endList();
    }
    lEditMode = false;
    if (lCreated.asLogical()) DrawLine(Value(true), Value());
  }
  if (lEdited.asLogical()) {
    if (bOnRowLeave.isBlock()) eval(bOnRowLeave, Value(this));
    lEdited = false;
  }
  return Value();
}

Value TXBrowse::CurrentRow() {
  std::vector<Value> headers, values;
  Args none;
  for (TXBrwColumn* c : columns()) {
    headers.push_back(c->cHeader);
    values.push_back(c->ValueAccess(none));
  }
  Ref<TXbrRow> row = make<TXbrRow>();
  invoke<&TXbrRow::New>(*row, Value(this), bookMark(), Value(keyNo()), Value::array(std::move(headers)),
                        Value::array(std::move(values)));
  return Value(row.get());
}

}  // namespace xb
