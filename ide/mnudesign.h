// The menu designer: a pull-down menu edited as a library tree (one item
// per menu item, a submenu as the item's subtree) that a row browse shows
// in a window of its own, with a command bar that adds items and tries the
// menu out in a window of its own. A new menu is a table of menu items in
// the folder "menus".
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(ADDMENUITEM)
XB_FUNC_DECL(BUILDTEST)
XB_FUNC_DECL(MNUNEW)
XB_FUNC_DECL(MNUOPEN)
XB_FUNC_DECL(TESTMENU)
