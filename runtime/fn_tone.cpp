// TONE(nFrequency, nDuration): a tone through the system's speaker; the
// duration is in clock ticks of 1/18.2 second, as in xBase (18 ticks make
// about one second). Returns when the tone has ended; a duration of 0 or
// less, or arguments that are not numbers, sound nothing.
#include <cmath>
#include <cstdint>

#include "runtime/fn_tone.h"
#include "runtime/functions.h"
#include "runtime/os.h"

namespace xb {

XB_FUNC(TONE) {
  if (!args[1].isNumber() || !args[2].isNumber()) return Value();
  double ms = std::round(args.nd(2) * 1000.0 / 18.2);
  if (!(ms >= 1)) return Value();
  double hz = args.nd(1);
  int frequency = hz > 0 && hz < 1e6 ? static_cast<int>(hz) : 0;
  os::tone(frequency, ms < 4294967295.0 ? static_cast<std::uint32_t>(ms) : UINT32_MAX);
  return Value();
}

}  // namespace xb
