// The Tools menu of the environment: the programs the developer registers,
// kept in the section [Tools] of the environment's ini file as lines
// "<menu text>,<program>,<arguments>" under the keys "1", "2", ... up to
// the first empty one, listed in the menu's "&Tools" popup and edited in
// the dialog "Tools Settings".
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(ADDTOOL)
XB_FUNC_DECL(MENUADDTOOLS)
XB_FUNC_DECL(MENUSETTOOLS)
XB_FUNC_DECL(SAVETOOLS)
XB_FUNC_DECL(TOOLSSETUP)
