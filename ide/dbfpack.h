// Packing and zapping the table of a work area without ever damaging it:
// both need the table to themselves (a table that another work area or
// program has open is refused), build the new table beside the old one
// (the records not deleted, or none) and put it in the old one's place only
// when the copy succeeded, then open it again in the same work area as it
// was open before and build its indexes again.
#pragma once
#include <string>

#include "runtime/value.h"

namespace xb::ide {

enum class Shrink { Pack, Zap };

// Packs or zaps the table open in the work area `alias`. Answers "" when it
// was done; otherwise why not, with the table, its memo file and its
// indexes as they were and the table open again as it was.
std::string shrinkTable(const Value& alias, Shrink how);

// The message that says a table is open elsewhere.
extern const char* const kTableInUse;

}  // namespace xb::ide
