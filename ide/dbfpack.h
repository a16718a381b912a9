// Packing and zapping the table of a work area: both need the table to
// themselves (a table that another work area or program has open is
// refused), so the table is opened again exclusively with its indexes,
// packed or zapped in place by the runtime (its version, flags, code page,
// fields and memo file kept, its indexes built again), and then opened
// again in the same work area as it was open before, with its indexes and
// its order.
#pragma once
#include <string>

#include "runtime/value.h"

namespace xb::ide {

enum class Shrink { Pack, Zap };

// Packs or zaps the table open in the work area `alias`. Answers "" when it
// was done; otherwise why not, with the table open again as it was.
std::string shrinkTable(const Value& alias, Shrink how);

// The message that says a table is open elsewhere.
extern const char* const kTableInUse;

}  // namespace xb::ide
