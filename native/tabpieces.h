// The pieces the tab strip draws its tabs from: background, tab bodies and
// the slanted tab edges, selected and unselected, for horizontal strips and
// turned for vertical ones (the "V" names); each function answers a new
// device bitmap of its piece, which the caller deletes.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(BMP_BACK)
XB_FUNC_DECL(BMP_BACKV)
XB_FUNC_DECL(BMP_TABSEL)
XB_FUNC_DECL(BMP_TABSELL)
XB_FUNC_DECL(BMP_TABSELLV)
XB_FUNC_DECL(BMP_TABSELR)
XB_FUNC_DECL(BMP_TABSELRV)
XB_FUNC_DECL(BMP_TABSELV)
XB_FUNC_DECL(BMP_TABUNSEL)
XB_FUNC_DECL(BMP_TABUNSELV)
XB_FUNC_DECL(BMP_TABUNSL)
XB_FUNC_DECL(BMP_TABUNSLV)
XB_FUNC_DECL(BMP_TABUNSR)
XB_FUNC_DECL(BMP_TABUNSRV)
