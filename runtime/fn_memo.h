// Memo text: lines of a given width (MEMOLINE, MLCOUNT, MLPOS), the
// hard and soft line ends (MEMOTRAN, HARDCR) and memo files (MEMOREAD,
// MEMOWRIT).
//
// A hard line end is the runtime's line-end setting (CR LF); a soft one
// (byte 141 and LF, left by word wrapping) is not a line end and is not
// shown. Lines wrap at the last blank that fits, the blank staying at the
// end of the line; a blank that would overflow the line is dropped; a word
// longer than the line is cut. Tabs advance to the next multiple of the tab
// size.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(MEMOLINE)
XB_FUNC_DECL(MEMOREAD)
XB_FUNC_DECL(MEMOWRIT)
XB_FUNC_DECL(MLCOUNT)
