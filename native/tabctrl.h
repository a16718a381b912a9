// The common-controls tab control ("SysTabControl32") that folders use:
// inserting and deleting tabs, the current tab, the tab under the mouse,
// the display area and the number of tab rows.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(TABCTRLADD)
XB_FUNC_DECL(TABCTRL_ADJUSTRECT)
XB_FUNC_DECL(TABCTRL_GETCURSEL)
XB_FUNC_DECL(TABCTRL_HITTEST)
XB_FUNC_DECL(TABCTRL_SETCURSEL)
XB_FUNC_DECL(TABDELALLITEMS)
XB_FUNC_DECL(TABGETROWCOUNT)
