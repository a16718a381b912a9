// Ready-made dialogs: ALERT (a message with an icon and option buttons),
// MSGLOGO (a borderless splash picture of any format the image library
// reads, that closes itself), MSGRUN and MSGWAIT (a small wait box that runs
// an action), and the waiting helpers WAITSECONDS and STOPUNTIL.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(ALERT)
XB_FUNC_DECL(LOGOTIMER)
XB_FUNC_DECL(MSGLOGO)
XB_FUNC_DECL(MSGRUN)
XB_FUNC_DECL(STOPUNTIL)
XB_FUNC_DECL(WAITSECONDS)
