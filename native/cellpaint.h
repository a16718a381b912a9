// The column browse's painting helpers: one cell of a line (the header is
// line 0) from its left edge and width, scrolling the data lines, the line
// under a point and the screen rectangle of a cell. Lines are as tall as
// the row browse's: the font's height plus one pixel.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(ATCBRWPOSRECT)
XB_FUNC_DECL(NTCWROW)
XB_FUNC_DECL(TCBRWSCROLL)
XB_FUNC_DECL(TCDRAWCELL)
