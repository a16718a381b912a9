// The help front ends: one set of functions for both help systems. A help
// file whose name holds ".chm" is shown with HTML Help, any other with
// WinHelp; HTML pop-ups may take their text from a file of numbered topics.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(CHMHELPINDEX)
XB_FUNC_DECL(CHMHELPPOPUP)
XB_FUNC_DECL(CHMHELPTOPIC)
XB_FUNC_DECL(HELPINDEX)
XB_FUNC_DECL(HELPPOPUP)
XB_FUNC_DECL(HELPTOPIC)
