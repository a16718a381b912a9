// What the machine and its Windows are: the processor's clock, the Windows
// version, the Windows and system folders, a module's file, the system
// metrics, the text of the last system error and the process's GUI objects.
#pragma once
#include <cstdint>

#include "runtime/functions.h"

namespace xb::native {

// A measured processor clock in MHz rounded to the figure its maker gives:
// the nearest multiple of 50/3 (166.7 as 166, 1066.7 as 1066, 666.7 as 667),
// of 15 below 200 MHz where that is nearer, 75 where that is nearer still,
// and the plain rounding below 50.
int64_t roundedMhz(float mhz) noexcept;

}  // namespace xb::native

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(GETCPUSPEED)
XB_FUNC_DECL(GETVERSION)
XB_FUNC_DECL(ISWINNT)
XB_FUNC_DECL(GETMODULEFILENAME)
