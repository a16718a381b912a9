// The run-time error handler: ERRORSYS installs it as the error block. It
// answers division by zero and the network errors silently; any other
// error is written to "Error.log" and shown in a modal dialog with the call
// stack, from which the user quits, retries or takes the default. Also the
// library's own error objects (_QXGENERROR) and the link-time entries.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(_QXGENERROR)
