// Accelerator tables for the message loop's single accelerator slot.
#pragma once
#include <windows.h>

#include "runtime/value.h"

namespace xb::native {

// Makes a table of the items ({nKey, nFlags, nCmd} arrays, every entry a
// virtual-key entry) and puts it in the loop's slot; the table that was
// there is left alone. Answers the new table (0 when it could not be made).
HACCEL installAccelTable(const Value& items);

// Destroys `table`; the loop's slot is emptied only when it holds that table.
void releaseAccelTable(HACCEL table) noexcept;

}  // namespace xb::native
