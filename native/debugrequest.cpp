// REQUESTDEBUG(): a program's request that a debugger stop at its next
// line. This runtime runs no debugger, so the request has nobody to reach;
// it answers nil and the program goes on.
#include "runtime/functions.h"

XB_FUNC(REQUESTDEBUG) { return xb::Value(); }
