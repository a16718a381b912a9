// Creating a table again over an existing one without losing it: the new
// structure is made beside the old table under a temporary name in the same
// folder, the old records are copied into it field by field by name (as
// APPEND FROM copies them, deleted marks included), and only when the copy
// succeeded does it take the old table's place, its memo file with it.
#pragma once
#include <functional>
#include <string>

#include "ide/attempt.h"
#include "runtime/value.h"

namespace xb::ide {

// Re-creates the DBFNTX table at `path` (a full path) with `structure`
// (DBCREATE's array). Answers "" when the table was replaced; otherwise why
// not, with the old table and its memo file left as they were and nothing
// of the attempt left behind.
std::string recreateTable(const std::string& path, const Value& structure);

}  // namespace xb::ide
