// Device contexts and their mapping, double-buffered painting, saved screen
// areas, lines and shapes, rectangles and frames, invalidation and text
// output.
//
// Argument orders are each function's own: TEXTOUT, EXTTEXTOUT, RECTANGLE,
// PIE, DRAWFOCUSRECT and FRAMEDOT take the row (y) before the column (x);
// LINETO, ARC, CHORD, ELLIPSE, ROUNDRECT, SETPIXEL, GETPIXEL and FLOODFILL
// take x before y. Rectangles travel as {nTop, nLeft, nBottom, nRight}.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(DRAWFOCUSRECT)
XB_FUNC_DECL(FRAMEDOT)
XB_FUNC_DECL(QXDISPBEGIN)
XB_FUNC_DECL(QXDISPEND)
XB_FUNC_DECL(SELECTOBJECT)
