// The native side of help: the application's help file and topic, the
// message-filter hook that turns F1 pressed in an open menu into the
// library's menu-help message, and the calls into WinHelp and HTML Help
// ("hhctrl.ocx", loaded from the system folder on first use).
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(FREEHTMLDLL)
XB_FUNC_DECL(GETHELPFILE)
XB_FUNC_DECL(GETHELPTOPIC)
XB_FUNC_DECL(HTMLPOP)
XB_FUNC_DECL(HTMLSEARCH)
XB_FUNC_DECL(HTML_HELP)
XB_FUNC_DECL(SETHELPFILE)
XB_FUNC_DECL(SPWINHELP)
XB_FUNC_DECL(SPWINHELPC)
