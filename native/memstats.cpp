// The program's memory figures, in bytes: the memory it has in use now and
// the most it has had in use (its working set and that set's peak, which
// Windows and Wine both keep).
#include "native/memstats.h"

#include <windows.h>
#include <psapi.h>

#include "runtime/functions.h"

namespace {

PROCESS_MEMORY_COUNTERS memoryCounters() noexcept {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) counters = {};
  return counters;
}

}  // namespace

XB_FUNC(MEMUSED) { return xb::Value(static_cast<int64_t>(memoryCounters().WorkingSetSize)); }
XB_FUNC(MEMMAX) { return xb::Value(static_cast<int64_t>(memoryCounters().PeakWorkingSetSize)); }
