// Editing a column browse's cell: a memo in the memo editor, any other
// value in a small popup over the cell (a "Yes"/"No" list for logicals
// when the browse asks for one, else a Get field); an accepted value is
// written through the column's data block, a work area's record locked
// first.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "native/cellpaint.h"
#include "native/msgbox.h"
#include "runtime/block.h"
#include "runtime/fn_db.h"
#include "runtime/fn_string.h"
#include "runtime/operators.h"
#include "source/classes/brwscope.h"
#include "source/classes/button.h"
#include "source/classes/cbrowse.h"
#include "source/classes/ccolumn.h"
#include "source/classes/combobox.h"
#include "source/classes/dialog.h"
#include "source/classes/font.h"
#include "source/classes/get.h"
#include "source/classes/members.h"
#include "source/classes/multiget.h"

namespace xb {

// Returns true only when the user accepts a value, which is then written back through the
// by-reference second argument. A nil first argument means the active column (nColAct). A memo
// goes to the memo editor; any other value gets a popup dialog placed over the cell, holding one
// control bound to a shared value through setGet.
Value TCBrowse::lEditCol(Args& a) {
  const int64_t n = a.isNil(1) ? nColAct.asInt() : a.ni(1);
  TCColumn* col = column(n);
  if (!col) return false;
  const Value entry = a[2];
  if (entry.isMemo()) {
    Value text = entry;
    if (!fn::MEMOEDIT(byRef(text), "Editing: " + col->cHeading.asString()).asLogical()) return false;
    a.out(2, text);
    return true;
  }
  const Value picture = a[3], valid = a[4], message = a[7], error = a[8];
  const Value fore = argOr(a, 5, nClrText), back = argOr(a, 6, nClrPane);
  // In cell style the edited column becomes the active one, so the highlight follows the edit.
  if (lCellStyle.asLogical()) nColAct = n;
  int64_t left = -1, width = 0;
  RECT client{};
  GetClientRect(hwndOf(hWnd), &client);
  // Finds the column in the current layout. The last placed column has width -1, meaning it runs
  // to the client's right edge. A column scrolled out of view leaves left at -1, and the edit is
  // refused.
  for (const Placed& p : layout())
    if (p.column == n) {
      left = p.left;
      width = p.width < 0 ? client.right - p.left : p.width;
    }
  if (left < 0) return false;
  // The row and the column's pixel span become the cell rectangle {top, left, bottom, right}. A
  // result with fewer than four items means there is no cell to edit.
  const Value r = fn::ATCBRWPOSRECT(hWnd, nRowPos, left, width, fontHandle());
  const ArrayData* rect = r.asArray();
  if (!rect || rect->items.size() < 4) return false;
  const int top = static_cast<int>(rect->items[0].asInt()), cellLeft = static_cast<int>(rect->items[1].asInt());
  const int cellWidth = static_cast<int>(rect->items[3].asInt()) - cellLeft;
  const int cellHeight = static_cast<int>(rect->items[2].asInt()) - top;

  const bool dropList = entry.isLogical() && lLogicDrop.asLogical();
  const Value items = Value::array({Value("Yes"), Value("No")});
  // Shared so the blocks and this method see the same value and flag: the control writes through
  // setGet, accept sets the flag, and both are read after Activate returns.
  auto value = std::make_shared<Value>(dropList ? Value(entry.asLogical() ? "Yes" : "No") : entry);
  auto accepted = std::make_shared<bool>(false);
  const Value font = editFont(14);
  const Value dlg = create<TDialog>(top, cellLeft, top + cellHeight, cellLeft + cellWidth, "", Value(), Value(), false,
                                    static_cast<int64_t>(WS_POPUP | WS_VISIBLE), fore, back, Value(), Value(this), true,
                                    Value(), font);
  TDialog* dialog = as<TDialog>(dlg);
  if (!dialog) return false;
  // Called with an argument, it stores that argument; with or without one, it answers the current
  // value.
  const Value setGet = block([value](Args& b) -> Value {
    if (b.count() > 0) *value = b[1];
    return *value;
  });
  // The column's validation; a refused value shows the column's error text.
  const Value check = valid.isBlock() ? block([valid, error, value](Args&) -> Value {
    if (eval(valid, *value).asLogical()) return true;
    if (error.isString() && !error.asString().empty()) fn::MSGALERT(error);
    return false;
  })
                                      : Value();
  // Sets the flag before ending the dialog. A dialog ended any other way leaves the flag false,
  // and the edit is discarded.
  const Value accept = block(holding(dlg), [accepted](Args&, const Value& d) -> Value {
    *accepted = true;
    as<TDialog>(d)->End();
    return Value();
  });
  Value control;
  if (dropList)
    control = create<TComboBox>(0, 0, setGet, items, cellWidth, 50, dlg, Value(), accept, check, fore, back, true, font);
  else
    control = create<TGet>(0, 0, setGet, dlg, cellWidth, cellHeight, picture, check, fore, back, font, false, Value(),
                           true);
  if (auto* c = as<TControl>(control)) c->cMsg = message;
  // A zero-sized button that runs accept. The Get field is created without an accept action, so
  // this button gives it a way to accept.
  create<TButton>(0, 0, "", dlg, accept, 0, 0, Value(), Value(), true, true);
  // Run as the dialog starts: it moves the dialog over the cell, then sizes the control (50 pixels
  // high for the combo box, the cell height for a Get) and focuses it.
  const Value init =
      block(holding(dlg, control),
            [cellLeft, top, cellWidth, cellHeight](Args&, const Value& d, const Value& control) -> Value {
              MoveWindow(windowOf(d), cellLeft, top, cellWidth, cellHeight, TRUE);
              if (HWND c = windowOf(control)) {
                MoveWindow(c, 0, 0, cellWidth, as<TComboBox>(control) ? 50 : cellHeight, TRUE);
                ::SetFocus(c);
              }
              return Value(false);
            });
  // Control comes back here once the dialog has ended; only then are the flag and the value read.
  invoke<&TDialog::Activate>(*dialog, Value(), Value(), Value(), false, Value(), true, init);
  // The edit font is ended whether or not the value was accepted.
  if (auto* f = as<TFont>(font)) f->End();
  if (!*accepted) return false;
  // A Get field's buffer is assigned to its variable before the shared value is read.
  if (auto* field = as<TGet>(control)) field->Assign();
  a.out(2, dropList ? Value(opExactEqual(*value, Value("Yes")).asLogical()) : *value);
  return true;
}

// The current row's cell of column n edited and written through the
// column's data block; a work area's record is locked for it.
void TCBrowse::editCurrent(int64_t n) {
  TCColumn* col = column(n);
  if (!col) return;
  // A work-area browse must lock the record first; if the lock fails, a message is shown and
  // nothing is edited.
  const bool area = browsesArea();
  if (area) {
    InWorkArea in(cAlias);
    if (!fn::RLOCK().asLogical()) {
      fn::MSGSTOP("Record in use", "Please, try again");
      return;
    }
  }
  // The cell's value is passed by reference. lEditCol replaces it only on acceptance, and only
  // then is it written through bData.
  Value v = col->value();
  const bool ok = invoke<&TCBrowse::lEditCol>(*this, n, byRef(v), col->cPicture, col->bValid, Value(), Value(),
                                              col->cMsg, col->cError)
                      .asLogical();
  if (ok) eval(col->bData, v);
  // The record is unlocked whether or not the edit was accepted.
  if (area) {
    InWorkArea in(cAlias);
    fn::DBUNLOCK();
  }
  // Repaints the current row so it shows the new value.
  if (ok) DrawSelect();
}

}  // namespace xb
