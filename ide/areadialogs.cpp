// The two dialogs of the table browse window: going to a record by its
// number, and the list of the table's index orders (from which the index
// builder is opened).
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>

#include "ide/attempt.h"
#include "ide/dbfopen.h"
#include "ide/envresources.h"
#include "ide/idxbuild.h"
#include "native/commdlg.h"
#include "native/msgbox.h"
#include "runtime/block.h"
#include "runtime/fn_db.h"
#include "runtime/fn_number.h"
#include "runtime/object.h"
#include "source/classes/brwscope.h"
#include "source/classes/button.h"
#include "source/classes/dialog.h"
#include "source/classes/get.h"
#include "source/classes/listbox.h"
#include "source/classes/msgitem.h"
#include "source/classes/wbrowse.h"

using namespace xb;

// DLGGOTO(oBrw, oMsgItem): asks for a record number, from the current
// one, and goes there. The field takes as many digits as the record count
// has (four at least); a number outside 1 to the count is refused with a
// message and the dialog stays open.
XB_FUNC(DLGGOTO) {
  auto* browse = as<TWBrowse>(args[1]);
  if (!browse) return Value();
  const Value brw = args[1], item = args[2], alias = browse->cAlias;
  int64_t count = 0;
  auto record = std::make_shared<Value>();
  {
    InWorkArea area(alias);
    count = fn::RECCOUNT().asInt();
    *record = fn::RECNO();
  }
  // A table without records has no record to go to: said, and no dialog.
  if (count == 0) {
    fn::MSGINFO("The table has no records to go to", "Go To");
    return Value();
  }
  const size_t digits = std::max<size_t>(4, std::to_string(count).size());
  const Value dlg = create<TDialog>(Value(), Value(), Value(), Value(), Value(), "GoTo", environmentResources(),
                                    Value(), Value(), Value(), Value(), Value(), browse->oWnd);
  auto* dialog = as<TDialog>(dlg);
  if (!dialog) return Value();
  Ref<TGet> get = make<TGet>();
  const Value getValue(get.get());
  invoke<&TGet::ReDefine>(*get, 110, block([record](Args& a) { return a.count() == 0 ? *record : (*record = a[1]); }),
                          dlg, Value(), std::string(digits, '9'));
  // The block holds the dialog, the field, the browse and the item where
  // the collector sees them: the dialog holds the block, through its button.
  Ref<TButton> ok = make<TButton>();
  invoke<&TButton::ReDefine>(
      *ok, 120,
      block(holding(dlg, getValue, brw, item),
            [record, count, alias](Args&, const Value& dlg, const Value& getValue, const Value& brw,
                                   const Value& item) {
              as<TGet>(getValue)->Assign();
              const int64_t n = record->asInt();
              if (n < 1 || n > count) {
                // The field has the focus while the box is up (Enter gave
                // it to the button), so the dialog gives it back to the
                // field when the box ends; the number is selected, so the
                // next number typed replaces it.
                auto* field = as<TGet>(getValue);
                field->SetFocus();
                fn::MSGSTOP("Record must be in range 1-" + fn::STR(count).asString());
                field->SetFocus();
                field->SelectAll();
                return Value();
              }
              as<TDialog>(dlg)->EndWith(IDOK);
              {
                InWorkArea area(alias);
                fn::DBGOTO(n);
              }
              // A record the active order leaves out shows in record order.
              if (!ide::inActiveOrder(alias)) ide::toRecordOrder(alias, "Record " + std::to_string(n));
              if (auto* b = as<TWBrowse>(brw)) b->UpStable();
              if (auto* msg = as<TMsgItem>(item)) {
                InWorkArea area(alias);
                msg->SetText("Rec: " + std::to_string(fn::RECNO().asInt()) + "/" +
                             std::to_string(fn::RECCOUNT().asInt()));
              }
              return Value();
            }),
      dlg);
  invoke<&TDialog::Activate>(*dialog, Value(), Value(), Value(), true);
  return Value();
}

namespace {

// The orders 1 to 15 of the table, one line each: number, name, key, for
// condition and index file, parted by tabs.
Value orderLines(const Value& alias) {
  Value lines = Value::array(size_t{0});
  InWorkArea area(alias);
  for (int64_t i = 1; i <= 15; ++i)
    lines.asArray()->items.push_back(Value(fn::STR(i, 2).asString() + "\t" + fn::ORDNAME(i).asString() + "\t" +
                                           fn::ORDKEY(i).asString() + "\t" + fn::ORDFOR(i).asString() + "\t" +
                                           fn::ORDBAGNAME(i).asString()));
  return lines;
}

// The index file chosen becomes the table's order.
void openIndex(const Value& alias) {
  const std::string name = fn::CGETFILE("*.ntx", "Select Index file").asString();
  if (name.empty()) return;
  InWorkArea area(alias);
  ide::useIndex(name);
}

}  // namespace

// INDEXES(cAlias): the table's orders listed; "&Modify" opens the index
// builder and "O&pen" an index file that exists, which becomes the
// table's order; the list follows both.
XB_FUNC(INDEXES) {
  const Value alias = args[1];
  const Value lines = orderLines(alias);
  const Value dlg =
      create<TDialog>(Value(), Value(), Value(), Value(), Value(), "Indexes", environmentResources());
  auto* dialog = as<TDialog>(dlg);
  if (!dialog) return Value();
  auto selected = std::make_shared<Value>(lines.asArray()->items.front());
  Ref<TListBox> list = make<TListBox>();
  invoke<&TListBox::ReDefine>(*list, 110,
                              block([selected](Args& a) { return a.count() == 0 ? *selected : (*selected = a[1]); }),
                              lines, Value(), dlg);
  const Value listValue(list.get());
  Ref<TButton> open = make<TButton>();
  invoke<&TButton::ReDefine>(*open, 120, block(holding(listValue), [alias](Args&, const Value& list) {
                               openIndex(alias);
                               as<TListBox>(list)->SetItems(orderLines(alias));
                               return Value();
                             }),
                             dlg);
  Ref<TButton> modify = make<TButton>();
  invoke<&TButton::ReDefine>(*modify, 140, block(holding(listValue), [alias](Args&, const Value& list) {
                               {
                                 InWorkArea area(alias);
                                 fn::IDXBUILDER();
                               }
                               as<TListBox>(list)->SetItems(orderLines(alias));
                               return Value();
                             }),
                             dlg);
  invoke<&TDialog::Activate>(*dialog, Value(), Value(), Value(), true);
  return Value();
}
