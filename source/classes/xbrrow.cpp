/*
 * Keeps one browse row as three parallel arrays (header names, an untouched copy of the values,
 * and a working value array) and writes changed values back to the browse. New fills the snapshot.
 * Reads and assignments sent by a header name reach headerMessage through the class's error
 * handler, and they touch aValues only. Modified and Undo compare or reset aValues against
 * aOriginals, pair by pair. Save moves the browse to the row's bookmark, writes each changed value
 * through the column with that header, runs bSave and the unlock and row-leave blocks, then
 * returns the browse to the row that was current.
 */
#include "source/classes/xbrrow.h"

#include <string>

#include "runtime/fn_string.h"
#include "runtime/functions.h"
#include "source/function/msgsend.h"
#include "runtime/block.h"
#include "source/classes/members.h"
#include "source/classes/xbrowse.h"
#include "source/classes/xbrwcolumn.h"

namespace xb {

// Messages that match no field or method go to headerMessage, so each column header works as a
// readable and assignable name on the row.
XB_CLASS(TXbrRow, HBObject) {
  c.data("oBrw", &TXbrRow::oBrw)
      .data("nRecNo", &TXbrRow::nRecNo)
      .data("nKeyNo", &TXbrRow::nKeyNo)
      .data("aHeaders", &TXbrRow::aHeaders)
      .data("aOriginals", &TXbrRow::aOriginals)
      .data("aValues", &TXbrRow::aValues)
      .data("bSave", &TXbrRow::bSave)
      .method<&TXbrRow::New>("New")
      .method<&TXbrRow::Save>("Save")
      .method<&TXbrRow::Undo>("Undo")
      .method<&TXbrRow::Modified>("Modified")
      .onError<&TXbrRow::headerMessage>();
}

namespace {
// Returns a new array holding the given array's elements, or an empty one for a non-array.
// Replacing an element of aValues later therefore leaves aOriginals and the caller's headers as
// they were.
Value copyOf(const Value& a) {
  const ArrayData* d = a.asArray();
  return d ? Value::array(d->items) : Value::array(size_t{0});
}

std::string trimmedUpper(const Value& s) { return fn::UPPER(fn::ALLTRIM(s)).asString(); }
}  // namespace

Value TXbrRow::New(Args& a) {
  oBrw = a[1];
  nRecNo = a[2];
  nKeyNo = a[3];
  aHeaders = copyOf(a[4]);
  aOriginals = copyOf(a[5]);
  // aValues is an empty array when no value array was given.
  aValues = a[5].isArray() ? a[5] : Value::array(size_t{0});
  return Value(this);
}

Value TXbrRow::Undo() {
  auto& values = aValues.asArray()->items;
  const auto& originals = aOriginals.asArray()->items;
  for (size_t i = 0; i < values.size() && i < originals.size(); ++i) values[i] = originals[i];
  return Value();
}

Value TXbrRow::Modified() {
  const auto& values = aValues.asArray()->items;
  const auto& originals = aOriginals.asArray()->items;
  // EQ compares strings trimmed and without case, so 'abc ' against 'ABC' counts as unchanged.
  // Only pairs up to the shorter of the two arrays are checked, in Undo as well.
  for (size_t i = 0; i < values.size() && i < originals.size(); ++i)
    if (!fn::EQ(values[i], originals[i]).asLogical()) return Value(true);
  return Value(false);
}

Value TXbrRow::Save() {
  auto* brw = as<TXBrowse>(oBrw);
  if (!brw) return Value(false);
  // The current bookmark is kept so the browse can return to it after writing the snapshot's row.
  const Value current = brw->bookMark();
  brw->goBookMark(nRecNo);
  bool saved = false;
  if (brw->bLock.isNil() || eval(brw->bLock, oBrw).asLogical()) {
    const auto& headers = aHeaders.asArray()->items;
    const auto& values = aValues.asArray()->items;
    const auto& originals = aOriginals.asArray()->items;
    for (size_t i = 0; i < values.size() && i < originals.size() && i < headers.size(); ++i) {
      if (fn::EQ(values[i], originals[i]).asLogical()) continue;
      auto* col = as<TXBrwColumn>(brw->oCol(headers[i]));
      if (!col) continue;
      // The third argument, 13, is not 27, so a default post-edit block built by Adjust writes the
      // value. A column without a post-edit block gets the value through bEditValue directly.
      if (col->bOnPostEdit.isBlock())
        eval(col->bOnPostEdit, Value(col), values[i], Value(13));
      else
        eval(col->bEditValue, values[i]);
    }
    const Value self(this);
    if (bSave.isBlock()) eval(bSave, self);
    if (brw->bUnLock.isBlock()) eval(brw->bUnLock, oBrw);
    if (brw->bOnRowLeave.isBlock()) eval(brw->bOnRowLeave, oBrw);
    saved = true;
  }
  // A refused lock still returns the browse to its row. When the saved row is also the current
  // one, only its line is redrawn.
  if (fn::EQ(brw->bookMark(), current).asLogical()) {
    brw->DrawLine(Value(true), Value());
  } else {
    brw->goBookMark(current);
    brw->Refresh(Value());
  }
  return Value(saved);
}

Value TXbrRow::headerMessage(const std::string& message, Args& a) {
  // A leading underscore marks an assignment, while a lone '_' is read as a header named '_'.
  // Headers match trimmed and upper-cased, so ' Name ' answers both oRow:name and oRow:_NAME.
  const bool assigns = message.size() > 1 && message[0] == '_';
  const std::string name = upper(assigns ? message.substr(1) : message);
  const auto& headers = aHeaders.asArray()->items;
  auto& values = aValues.asArray()->items;
  for (size_t i = 0; i < headers.size() && i < values.size(); ++i) {
    if (trimmedUpper(headers[i]) != name) continue;
    if (assigns) values[i] = a[1];
    return values[i];
  }
  // An unknown name raises error 1005 for an assignment and 1004 for a read, naming the header
  // without its underscore.
  return fn::ClsSetError(fn::GenError(assigns ? 1005 : 1004, className(), assigns ? message.substr(1) : message));
}

}  // namespace xb
