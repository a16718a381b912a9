// Accelerator tables: building them from item arrays and the loop's slot.
#include "native/accel.h"

#include <vector>

#include "native/arrays.h"
#include "native/loop.h"
#include "native/native.h"
#include "runtime/functions.h"

namespace xb::native {

HACCEL installAccelTable(const Value& items) {
  std::vector<ACCEL> entries;
  if (const ArrayData* a = items.asArray()) {
    for (const Value& item : a->items)
      entries.push_back(ACCEL{static_cast<BYTE>(itemInt(item, 2) | FVIRTKEY), static_cast<WORD>(itemInt(item, 1)),
                              static_cast<WORD>(itemInt(item, 3))});
  }
  HACCEL table = CreateAcceleratorTableA(entries.data(), static_cast<int>(entries.size()));
  exchangeAccelTable(table);
  return table;
}

void releaseAccelTable(HACCEL table) noexcept {
  if (!table) return;
  if (loopState().accelTable == table) exchangeAccelTable(nullptr);
  DestroyAcceleratorTable(table);
}

}  // namespace xb::native

using namespace xb;
using namespace xb::native;

// SETACCTABLE(aItems): makes the loop's table from the items and answers it.
// SETACCTABLE(): destroys the loop's table and leaves none.
XB_FUNC(SETACCTABLE) {
  if (args.isNil(1)) {
    if (HACCEL current = exchangeAccelTable(nullptr)) DestroyAcceleratorTable(current);
    return Value();
  }
  if (!args[1].isArray()) return Value();
  return handleValue(installAccelTable(args[1]));
}
