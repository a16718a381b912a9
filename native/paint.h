// Painting wrappers: BeginPaint/EndPaint with the paint structure as a
// string, text output at text cells or pixels, scrolling by text rows, and
// copies of a window's image.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(BEGINPAINT)
XB_FUNC_DECL(ENDPAINT)
XB_FUNC_DECL(NWNDCHRHEIGHT)
XB_FUNC_DECL(WBRWSCROLL)
XB_FUNC_DECL(WNDBITMAP)
XB_FUNC_DECL(WNDPRINT)
XB_FUNC_DECL(WSAY)
XB_FUNC_DECL(WSAYRECT)
