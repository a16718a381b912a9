// The list box's native side: reading items and selections from the
// control, and measuring and drawing the owner-drawn items of list boxes
// and combo boxes (a bitmap before the text).
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(LBXDRAWITEM)
XB_FUNC_DECL(LBXGETITEM)
XB_FUNC_DECL(LBXGETSELITEMS)
XB_FUNC_DECL(LBXMEASURE)
