// The rows are the field numbers of the work area, browsed as an array:
// moving through them moves a field number between 1 and the field count.
// Every read of the table runs in the work area the view was made on.
#include "ide/recedit.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/block.h"
#include "runtime/fn_db.h"
#include "source/classes/brwscope.h"
#include "source/classes/font.h"
#include "source/classes/mdi.h"
#include "source/classes/members.h"
#include "source/classes/msgbar.h"
#include "source/classes/msgitem.h"
#include "source/classes/wbrowse.h"
#include "source/function/valtext.h"

namespace xb {
namespace {

// {name, type, length, decimals} of field n of the work area.
struct FieldInfo {
  std::string name, type;
  int64_t len = 0, dec = 0;
};

FieldInfo fieldInfo(const Value& alias, int64_t n) {
  InWorkArea area(alias);
  const Value structure = fn::DBSTRUCT();
  const ArrayData* fields = structure.asArray();
  if (!fields || n < 1 || n > static_cast<int64_t>(fields->items.size())) return {};
  const auto& f = fields->items[static_cast<size_t>(n) - 1].asArray()->items;
  return {f[0].asString(), f[1].asString(), f[2].asInt(), f[3].asInt()};
}

// The type picture of a field, or none.
Value typePicture(const std::string& type) {
  static const std::string letters = "ABCDLNMOU";
  const size_t at = type.empty() ? std::string::npos : letters.find(type[0]);
  const Value pictures = fn::GETOBJBMPS();
  const ArrayData* list = pictures.asArray();
  if (at == std::string::npos || !list || at >= list->items.size()) return Value("");
  return list->items[at];
}

}  // namespace
}  // namespace xb

using namespace xb;

// GETOBJBMPS(): the type pictures of the record view; there are none.
XB_FUNC(GETOBJBMPS) { return Value::array(size_t{0}); }

// RECEDIT(cTitle, oColors): the record view of the current work area;
// oColors, when given, is {nClrFore, nClrBack}.
XB_FUNC(RECEDIT) {
  const Value alias = fn::ALIAS();
  if (alias.asString().empty()) return Value();
  const int64_t count = fn::FCOUNT().asInt();
  Value fieldNumbers = Value::array(size_t{0});
  for (int64_t i = 1; i <= count; ++i) fieldNumbers.asArray()->items.push_back(i);

  const Value child = create<TMdiChild>(1, 43, 23, 79, args[1], Value(), Value(), Value(), "Record");
  auto* window = as<TMdiChild>(child);
  if (!window) return Value();
  const Value msgBar = create<TMsgBar>(child, "", false, false, false, false);
  window->oMsgBar = msgBar;
  const Value typeItem = create<TMsgItem>(msgBar, "Type: ", 50, Value(), Value(), Value(), true);
  const Value lenItem = create<TMsgItem>(msgBar, "Len: ", 50, Value(), Value(), Value(), true);
  const Value decItem = create<TMsgItem>(msgBar, "Dec: ", 50, Value(), Value(), Value(), true);

  const Value line = block([alias](Args& a) -> Value {
    TWBrowse* b = as<TWBrowse>(a[1]);
    const int64_t n = b ? b->nAt.asInt() : 0;
    const FieldInfo f = fieldInfo(alias, n);
    InWorkArea area(alias);
    const Value v = n >= 1 && n <= fn::FCOUNT().asInt() ? fn::FIELDGET(n) : Value();
    return Value::array({typePicture(f.type), Value(f.name), Value(v.isMemo() ? std::string("<Memo>") : cValToChar(v))});
  });
  // The items are held where the collector sees them: the bar holds the
  // window that holds the browse that holds this block.
  const Value change = block(holding(msgBar, typeItem, lenItem, decItem), [alias](Args& a, const Value& msgBar,
                                                                               const Value& typeItem,
                                                                               const Value& lenItem,
                                                                               const Value& decItem) -> Value {
    TWBrowse* b = as<TWBrowse>(a[1]);
    const FieldInfo f = fieldInfo(alias, b ? b->nAt.asInt() : 0);
    // The bar's own message, which it shows again after any other.
    if (auto* bar = as<TMsgBar>(msgBar)) {
      bar->cMsgDef = "Name: " + f.name;
      bar->SetMsg(bar->cMsgDef, true);
    }
    as<TMsgItem>(typeItem)->SetText("Type: " + f.type);
    as<TMsgItem>(lenItem)->SetText("Len: " + std::to_string(f.len));
    as<TMsgItem>(decItem)->SetText("Dec: " + std::to_string(f.dec));
    return Value();
  });
  const ArrayData* colours = args[2].asArray();
  const Value fore = colours && colours->items.size() > 0 ? colours->items[0] : Value();
  const Value back = colours && colours->items.size() > 1 ? colours->items[1] : Value();
  const Value font = create<TFont>("Arial", 6, 15, false, true);
  RECT client{};
  GetClientRect(hwndOf(window->hWnd), &client);
  const Value browse = create<TWBrowse>(0, 0, client.right, client.bottom, line,
                                        Value::array({Value(""), Value("Field"), Value("Value")}),
                                        Value::array({Value(16), Value(95), Value(400)}), child, Value(), Value(),
                                        Value(), change, Value(), Value(), font, Value(), fore, back, Value(), Value(),
                                        "ARRAY", true);
  auto* b = as<TWBrowse>(browse);
  if (!b) return Value();
  b->SetArray(fieldNumbers);
  b->Default();
  window->oClient = browse;
  std::vector<Value> activate(1);
  Args a(activate.data(), activate.size());
  window->Activate(a);
  b->SetFocus();
  return Value();
}
