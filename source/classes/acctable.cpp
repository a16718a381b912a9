#include "source/classes/acctable.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "native/accel.h"
#include "native/arrays.h"
#include "native/native.h"
#include "runtime/functions.h"

namespace xb {

XB_CLASS(TAccTable, HBObject) {
  c.data("nHandle", &TAccTable::nHandle)
      .data("aItems", &TAccTable::aItems)
      .method<&TAccTable::New>("New")
      .method<&TAccTable::Activate>("Activate")
      .method<&TAccTable::Add>("Add")
      .inlineMethod("DeActivate", [](TAccTable& self, Args&) { return self.DeActivate(); })
      .method<&TAccTable::Del>("Del")
      .method<&TAccTable::End>("End");
}

namespace {

// The item of that key and flags in the table's items, or end.
std::vector<Value>::iterator itemOf(std::vector<Value>& items, const Value& key, const Value& flags) {
  return std::find_if(items.begin(), items.end(), [&](const Value& item) {
    return native::itemInt(item, 1) == key.asInt() && native::itemInt(item, 2) == flags.asInt();
  });
}

std::vector<Value>& itemsOf(Value& aItems) {
  if (!aItems.isArray()) aItems = Value::array(size_t{0});
  return aItems.asArray()->items;
}

}  // namespace

Value TAccTable::New() {
  aItems = Value::array(size_t{0});
  return Value(this);
}

Value TAccTable::Activate() {
  DeActivate();
  nHandle = native::handleValue(native::installAccelTable(aItems));
  return Value();
}

Value TAccTable::Add(const Value& nKey, const Value& nFlags, const Value& nCmd) {
  std::vector<Value>& items = itemsOf(aItems);
  Value item = Value::array({nKey, nFlags, nCmd});
  if (auto at = itemOf(items, nKey, nFlags); at != items.end())
    *at = item;
  else
    items.push_back(item);
  return Value();
}

// The table destroys only its own handle, and empties the loop's slot only
// when the slot still holds it; a handle once destroyed is not kept.
Value TAccTable::DeActivate() {
  if (nHandle.isNil()) return Value();
  native::releaseAccelTable(reinterpret_cast<HACCEL>(static_cast<intptr_t>(nHandle.asInt())));
  nHandle = Value();
  return Value();
}

Value TAccTable::Del(const Value& nKey, const Value& nFlags) {
  std::vector<Value>& items = itemsOf(aItems);
  if (auto at = itemOf(items, nKey, nFlags); at != items.end()) items.erase(at);
  return Value();
}

Value TAccTable::End() { return DeActivate(); }

}  // namespace xb
