// System-information utilities.
#include "runtime/functions.h"

// The face name of the system's dialog font. Every Windows this program
// runs on is of the NT family, whose face it is.
XB_FUNC(GETSYSFONT) { return xb::Value("Ms Sans Serif"); }
