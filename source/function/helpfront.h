// The help front ends: one set of functions for both help systems. A help
// file whose name holds ".chm" is shown with HTML Help, any other with
// WinHelp; HTML pop-ups may take their text from a file of numbered topics.
#pragma once
#include "runtime/functions.h"

namespace xb {

// The viewer calls of the front ends: the native WinHelp (numeric and text
// data) and HTML Help functions, unless another set is put in their place
// (the tests record the calls this way).
struct HelpViewers {
  NativeFn winHelp, winHelpText, htmlHelp, htmlPopup, htmlSearch;
};
HelpViewers& helpViewers();

}  // namespace xb

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(CHMHELPINDEX)
XB_FUNC_DECL(CHMHELPPOPUP)
XB_FUNC_DECL(CHMHELPTOPIC)
XB_FUNC_DECL(HELPINDEX)
XB_FUNC_DECL(HELPSEARCH)
XB_FUNC_DECL(HELPPOPUP)
XB_FUNC_DECL(HELPTOPIC)
