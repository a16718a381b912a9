// The 2007 look of owner-drawn menus: pale gradient menu bars, a grey side
// column in popup menus and an amber gradient box around the hot entry.
// MITEMS2007 makes a menu's entries owner-drawn for it.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(MENUDRAW2007)
XB_FUNC_DECL(MITEMS2007)
