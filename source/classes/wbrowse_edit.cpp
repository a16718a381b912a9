// Editing a row browse's cells: in place without waiting, modally in a
// small popup over the cell, and with the value written back to the field
// of a work area.
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "native/arrays.h"
#include "native/brwpaint.h"
#include "native/msgbox.h"
#include "runtime/block.h"
#include "runtime/datetext.h"
#include "runtime/fn_date.h"
#include "runtime/fn_db.h"
#include "runtime/fn_number.h"
#include "runtime/fn_string.h"
#include "runtime/operators.h"
#include "runtime/set.h"
#include "source/classes/brwscope.h"
#include "source/classes/button.h"
#include "source/classes/combobox.h"
#include "source/classes/dialog.h"
#include "source/classes/font.h"
#include "source/classes/get.h"
#include "source/classes/members.h"
#include "source/classes/wbrowse.h"
#include "source/function/valtext.h"

namespace xb {
namespace {

struct CellRect {
  int top = 0, left = 0, bottom = 0, right = 0;
  bool ok = false;
};

// The cell of column `col` in the current row, in the browse's lines drawn
// in `font` (a handle).
CellRect screenRect(TWBrowse& b, int64_t col, const Value& font) {
  const Value r = fn::ABRWPOSRECT(b.hWnd, b.nRowPos, b.widths(), b.nColPos, col, font);
  const ArrayData* a = r.asArray();
  if (!a || a->items.size() < 4) return {};
  return {static_cast<int>(a->items[0].asInt()), static_cast<int>(a->items[1].asInt()),
          static_cast<int>(a->items[2].asInt()), static_cast<int>(a->items[3].asInt()), true};
}

Value itemsOr(const Value& items) { return items.isArray() ? items : Value::array({Value(".T."), Value(".F.")}); }

Value firstItem(const Value& items) {
  const ArrayData* a = items.asArray();
  return a && !a->items.empty() ? a->items[0] : Value("");
}

Value secondItem(const Value& items) {
  const ArrayData* a = items.asArray();
  return a && a->items.size() > 1 ? a->items[1] : Value("");
}

// Whether a date text holds nothing but blanks and separators.
bool isBlankDate(const std::string& text) {
  return text.find_first_not_of(" /.-") == std::string::npos;
}

}  // namespace

Value TWBrowse::editFont(int64_t minHeight) const {
  const TFont* f = as<TFont>(oFont);
  if (!f) return minHeight > 0 ? create<TFont>("MS Sans Serif", 0, -minHeight) : Value();
  // A height below zero is the characters' height, above it the cell's:
  // either kept at least minHeight in its own sign.
  const int64_t height = f->nInpHeight.asInt();
  const int64_t tall = height < 0 ? std::min<int64_t>(height, -minHeight) : std::max<int64_t>(height, minHeight);
  return create<TFont>(f->cFaceName, f->nInpWidth, tall, false, f->lBold);
}

Value TWBrowse::lEditCol(Args& a) {
  const int64_t col = a.isNil(1) ? nColAct.asInt() : a.ni(1);
  const Value entry = a[2];
  const Value picture = a[3], valid = a[4], items = a[7], action = a[8];
  const Value fore = argOr(a, 5, nClrText), back = argOr(a, 6, nClrPane);
  if (lCellStyle.asLogical()) nColAct = col;
  CellRect cell = screenRect(*this, col, fontHandle());
  if (!cell.ok) return false;
  cell.top += 1;
  const int width = cell.right - cell.left, height = cell.bottom - cell.top;
  const bool logical = entry.isLogical();
  const Value listItems = logical ? itemsOr(items) : items;
  // A date is edited as the text of its digits with a four-digit year,
  // whatever the century setting, and read back as typed: a year typed in
  // full is that year, one of two digits falls in the epoch's century. The
  // first character typed replaces the old date (@K). A timestamp is its
  // date and its time of day, "hh:mm:ss.fff".
  const bool date = entry.isDate(), stamp = entry.isTimestamp();
  const std::string dateFormat = date ? withCentury(setDateFormat(), true) : std::string();

  auto value = std::make_shared<Value>(logical ? (entry.asLogical() ? firstItem(listItems) : secondItem(listItems))
                                       : stamp ? Value(timestampToText(entry.asDate(), entry.timeOfDay(), dateFormat))
                                       : date  ? Value(dateToText(entry.asDate(), dateFormat))
                                               : entry);
  auto accepted = std::make_shared<bool>(false);
  const Value font = editFont(0);
  const Value dlg = create<TDialog>(cell.top + 1, cell.left + 1, cell.bottom, cell.right, "", Value(), Value(), false,
                                    static_cast<int64_t>(WS_POPUP | WS_VISIBLE), fore, back, Value(), Value(this), true,
                                    Value(), font);
  TDialog* dialog = as<TDialog>(dlg);
  if (!dialog) return false;
  const Value setGet = block([value](Args& b) -> Value {
    if (b.count() > 0) *value = b[1];
    return *value;
  });
  // A date that does not exist is refused with a message, and the editor
  // stays for it to be corrected.
  const Value accept = block(holding(dlg), [accepted, value, dateFormat, stamp](Args&, const Value& d) -> Value {
    std::int32_t day = 0, ms = 0;
    if (stamp && !timestampFromText(value->asString(), dateFormat, setEpoch(), day, ms)) {
      fn::MSGSTOP("Not a valid date and time!", "Please, try again");
      return Value();
    }
    if (!stamp && !dateFormat.empty() && !isBlankDate(value->asString()) &&
        dateFromText(value->asString(), dateFormat, setEpoch()) == 0) {
      fn::MSGSTOP("Not a valid date!", "Please, try again");
      return Value();
    }
    *accepted = true;
    as<TDialog>(d)->End();
    return Value();
  });
  Value control, button;
  if (listItems.isArray()) {
    const int comboWidth = logical ? width + 3 : std::max(width / 2, 20);
    // Down, Up and a logical's letters choose an item; Enter accepts it, as
    // it accepts in the other editors, and so does an item picked from the
    // open list.
    control = create<TComboBox>(0, 0, setGet, listItems, comboWidth, 50, dlg, Value(), Value(), valid, fore, back, true,
                                font);
    if (auto* combo = as<TComboBox>(control)) {
      // The list closes before it reports the item picked: the value
      // follows the list's selection first.
      combo->bCloseUp = block(holding(control, accept), [value, entryText = *value](Args&, const Value& c,
                                                                                      const Value& accept) -> Value {
        as<TComboBox>(c)->Change();
        if (!opExactEqual(*value, entryText).asLogical()) eval(accept);
        return Value();
      });
      // A logical also takes its letters: T or Y chooses true, F or N false.
      if (logical)
        combo->bKeyChar = block(holding(control), [listItems, value](Args& k, const Value& c) -> Value {
          const int key = std::toupper(static_cast<int>(k.ni(1) & 0xFF));
          if (key != 'T' && key != 'Y' && key != 'F' && key != 'N') return Value();
          *value = key == 'T' || key == 'Y' ? firstItem(listItems) : secondItem(listItems);
          as<TComboBox>(c)->Set(*value);
          return 0;
        });
    }
  } else {
    const int fieldWidth = action.isBlock() ? width - 12 : width;
    const Value fieldPicture = stamp  ? Value("@K " + timestampTemplate(dateFormat))
                               : date ? Value("@K " + dateTemplate(dateFormat))
                                      : picture;
    control =
        create<TGet>(0, 0, setGet, dlg, fieldWidth, height, fieldPicture, valid, fore, back, font, false, Value(), true);
    if (action.isBlock()) {
      const Value browse(this);
      button = create<TButton>(0, fieldWidth, "...", dlg,
                               block(holding(action, browse, control, accept),
                                     [value](Args&, const Value& action, const Value& browse, const Value& control,
                                             const Value& accept) -> Value {
                                       if (auto* field = as<TGet>(control)) field->Assign();
                                       *value = eval(action, *value, browse);
                                       return eval(accept);
                                     }),
                               12, 12, Value(), Value(), false, true);
    }
  }
  // Enter accepts: a default button without a caption.
  create<TButton>(0, 0, "", dlg, accept, 0, 0, Value(), Value(), true, true);
  const bool afterText = caretAfterText;
  const Value init = block(holding(dlg, control, button),
                           [cell, logical, entry, afterText](Args&, const Value& d, const Value& control,
                                                             const Value& button) -> Value {
                             fn::DLGADJUST(d, Value::array({cell.top, cell.left, cell.bottom, cell.right}), control,
                                           button, logical);
                             if (HWND c = windowOf(control)) {
                               ::SetFocus(c);
                               if (auto* field = as<TGet>(control); field && afterText && !logical && entry.isString())
                                 field->SetPos(static_cast<int64_t>(fn::RTRIM(entry).asString().size()) + 1, Value());
                             }
                             return Value(false);
                           });
  HWND self = hwndOf(hWnd);
  const bool focused = GetFocus() == self;
  invoke<&TDialog::Activate>(*dialog, Value(), Value(), Value(), false, Value(), true, init);
  if (auto* f = as<TFont>(font)) f->End();
  // The popup gone, the browse has the keyboard again, also where the
  // system activated no window in its place.
  if (focused && !GetFocus() && IsWindow(self)) {
    SetForegroundWindow(GetAncestor(self, GA_ROOT));
    ::SetFocus(self);
  }
  if (!*accepted) {
    a.out(2, entry);
    return false;
  }
  if (logical)
    a.out(2, opExactEqual(*value, firstItem(listItems)));
  else if (stamp) {
    std::int32_t day = 0, ms = 0;
    timestampFromText(value->asString(), dateFormat, setEpoch(), day, ms);
    a.out(2, Value::timestamp(day, ms));
  } else if (date)
    a.out(2, Value::date(dateFromText(value->asString(), dateFormat, setEpoch())));
  else
    a.out(2, *value);
  return true;
}

Value TWBrowse::EditCol(Args& a) {
  const int64_t col = a.isNil(1) ? nColAct.asInt() : a.ni(1);
  const Value entry = a[2], picture = a[3], postEdit = a[4], items = a[7];
  const Value fore = argOr(a, 5, nClrText), back = argOr(a, 6, nClrPane);
  if (lCellStyle.asLogical()) nColAct = col;
  const CellRect cell = screenRect(*this, col, fontHandle());
  if (!cell.ok) return false;
  nLastKey = 0;
  POINT corner{cell.left, cell.top};
  ScreenToClient(hwndOf(hWnd), &corner);
  const int64_t columnWidth = cell.right - cell.left, height = cell.bottom - cell.top;
  const bool logical = entry.isLogical();
  const Value listItems = logical ? itemsOr(items) : items;
  auto value = std::make_shared<Value>(logical ? (entry.asLogical() ? firstItem(listItems) : secondItem(listItems)) : entry);
  const Value setGet = block([value](Args& b) -> Value {
    if (b.count() > 0) *value = b[1];
    return *value;
  });
  const Value font = editFont(0);
  // The control's blocks hold the browse, which holds the control: a cycle
  // the collector frees once the browse has gone.
  const Value self(this);
  const Value toBrowse = block(holding(self), [](Args&, const Value& brw) -> Value {
    ::SetFocus(windowOf(brw));
    return Value();
  });
  Value control;
  if (listItems.isArray()) {
    const int64_t count = static_cast<int64_t>(listItems.asArray()->items.size());
    const int64_t width = logical ? std::min<int64_t>(100, std::max<int64_t>(columnWidth, 50)) : columnWidth;
    const int64_t drop = logical ? 100 : std::max<int64_t>(200, count * 25);
    control = create<TComboBox>(corner.y, corner.x, setGet, listItems, width, drop, Value(this), Value(), toBrowse,
                                Value(), fore, back, true, font);
  } else {
    control = create<TGet>(corner.y, corner.x, setGet, Value(this), columnWidth, height, picture, Value(), fore, back,
                           font, false, Value(), true);
  }
  TControl* edit = as<TControl>(control);
  if (!edit) return false;
  oGet = control;
  // Enter ends the edit; Esc reaches the browse's KeyDown, which ends it.
  edit->bKeyChar = block(holding(self), [](Args& k, const Value& brw) -> Value {
    if (k.ni(1) != VK_RETURN) return Value();
    as<TWBrowse>(brw)->nLastKey = VK_RETURN;
    ::SetFocus(windowOf(brw));
    return 0;
  });
  edit->bLostFocus = block(
      holding(self, postEdit), [value, logical, listItems](Args&, const Value& brw, const Value& postEdit) -> Value {
        auto* self = as<TWBrowse>(brw);
        TControl* ending = as<TControl>(self->oGet);
        if (!ending) return Value();
        const Value keep = self->oGet;
        self->oGet = Value();
        if (auto* field = as<TGet>(keep)) field->Assign();
        const bool escaped = self->nLastKey.asInt() == VK_ESCAPE;
        const Value result = escaped ? Value() : logical ? opExactEqual(*value, firstItem(listItems)) : *value;
        eval(postEdit, result, self->nLastKey, Value(self));
        ending->End();
        return Value();
      });
  if (auto* f = as<TFont>(font)) f->End();
  edit->Set3DLook(true);
  edit->SetFocus();
  return false;
}

Value TWBrowse::Edit(const Value& nCol, const Value&) {
  int64_t col = nCol.isNumber() ? nCol.asInt() : 1;
  bool accepted = false;
  do {
    const Value text = cellValue(col);
    accepted = false;
    if (browsesArea()) {
      InWorkArea area(cAlias);
      const bool isField = col >= 1 && col <= fn::FCOUNT().asInt() && text.isString() &&
                           cValToChar(fn::FIELDGET(col)) == text.asString();
      if (!fn::RLOCK().asLogical()) {
        fn::MSGSTOP("Record locked!", "Please, try again");
        return Value();
      }
      const Value record = fn::RECNO();
      const Value old = isField ? fn::FIELDGET(col) : Value();
      // A date field is edited as a date, which the editor reads with its
      // year as typed.
      Value edited = old.isDate() ? old : text;
      accepted = invoke<&TWBrowse::lEditCol>(*this, col, byRef(edited)).asLogical();
      if (accepted && isField) {
        const std::string entered = edited.isString() ? edited.asString() : std::string();
        Value stored = edited;
        if (old.isLogical()) {
          stored = fn::UPPER(fn::ALLTRIM(entered)).asString() == ".T.";
        } else if (old.isNumber()) {
          if (readsAsNumber(entered)) {
            stored = fn::VAL(entered);
          } else {
            fn::MSGSTOP("Not a valid number!", "Please, try again");
            accepted = false;
          }
        }
        if (accepted) {
          // The value goes to the record it was edited on, also where what
          // ran while the editor was open moved the table, which is left
          // where it was moved to.
          const Value current = fn::RECNO();
          const bool moved = current.asInt() != record.asInt();
          if (moved) fn::DBGOTO(record);
          fn::FIELDPUT(col, stored);
          if (moved) {
            fn::DBGOTO(current);
            refresh();
          } else {
            DrawSelect();
          }
        }
      }
      fn::DBUNLOCK();
    } else {
      Value edited = text;
      accepted = invoke<&TWBrowse::lEditCol>(*this, col, byRef(edited)).asLogical();
    }
    if (lAutoSkip.asLogical() && accepted) {
      if (col < columnCount()) {
        GoRight();
        ++col;
      } else {
        nColPos = 1;
        GoDown();
        col = 1;
      }
    }
  } while (lAutoSkip.asLogical() && accepted);
  return Value();
}

}  // namespace xb

using namespace xb;

// DLGADJUST(oDlg, aCell, oControl, oButton, lLogical): the cell editor's
// dialog laid over the cell {top, left, bottom, right} (screen pixels), one
// pixel in, and its control over the dialog: a logical's list covering the
// cell, a field with a button beside the button at the cell's right edge,
// a plain field over the whole cell. A list of items keeps its half of the
// cell's width.
XB_FUNC(DLGADJUST) {
  const auto side = [&](size_t i) { return static_cast<int>(native::itemInt(args[2], i)); };
  const int top = side(1), left = side(2), width = side(4) - left, height = side(3) - top;
  if (HWND h = windowOf(args[1])) MoveWindow(h, left + 1, top + 1, width, height, TRUE);
  HWND c = windowOf(args[3]);
  if (!c) return Value();
  if (as<TComboBox>(args[3])) {
    if (args.lg(5)) MoveWindow(c, -3, -1, width + 3, 50, TRUE);
  } else if (HWND btn = windowOf(args[4])) {
    MoveWindow(c, -3, -1, width - 14, height + 6, TRUE);
    MoveWindow(btn, width - 15, 0, 15, height, TRUE);
  } else {
    MoveWindow(c, -2, 0, width + 2, height, TRUE);
  }
  return Value();
}
