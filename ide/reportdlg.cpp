#include "ide/reportdlg.h"

#include <memory>
#include <string>

#include "ide/envresources.h"
#include "runtime/block.h"
#include "runtime/object.h"
#include "source/classes/checkbox.h"
#include "source/classes/dialog.h"
#include "source/classes/folder.h"
#include "source/classes/multiget.h"

namespace xb {
namespace {

// A set/get block over a value the block keeps.
Value setGet(const std::shared_ptr<Value>& v) {
  return block([v](Args& a) { return a.count() == 0 ? *v : (*v = a[1]); });
}

}  // namespace
}  // namespace xb

using namespace xb;

// REPORTNEW(): a new report, built in the report dialog.
XB_FUNC(REPORTNEW) { return fn::REPORTOPEN(); }

// REPORTOPEN(): the dialog "Report", centred: a title of 60 blanks and
// three header choices, all on, on its first page.
XB_FUNC(REPORTOPEN) {
  const Value dlg = create<TDialog>(Value(), Value(), Value(), Value(), Value(), "Report", environmentResources());
  auto* dialog = as<TDialog>(dlg);
  if (!dialog) return Value();
  Ref<TFolder> folder = make<TFolder>();
  invoke<&TFolder::ReDefine>(
      *folder, 110,
      Value::array({Value("&Title/Header"), Value("&Columns"), Value("&Groups"), Value("&Footer"), Value("&Events")}),
      Value::array({Value("RepHeader"), Value("RepColumns"), Value("RepGroups"), Value("RepFooter"),
                    Value("RepEvents")}),
      dlg);
  const ArrayData* pages = folder->aDialogs.asArray();
  if (!pages || pages->items.empty()) return Value();
  const Value header = pages->items.front();

  auto title = std::make_shared<Value>(std::string(60, ' '));
  Ref<TMultiGet> text = make<TMultiGet>();
  invoke<&TMultiGet::ReDefine>(*text, 110, setGet(title), header);
  for (const int id : {120, 130, 140}) {
    Ref<TCheckBox> check = make<TCheckBox>();
    invoke<&TCheckBox::ReDefine>(*check, id, setGet(std::make_shared<Value>(true)), header);
  }
  invoke<&TDialog::Activate>(*dialog, Value(), Value(), Value(), true);
  return Value();
}
