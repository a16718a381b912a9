// The program editor: a top-level window of its own for one program file,
// outside any project. The window holds a source editor with the file's
// text, a command bar (save, compile, link, run and buttons that insert
// code skeletons at the caret line) and a message bar whose column and row
// items follow the caret; a click on the row item asks for a line to go
// to. Compiling, linking and running start programs without waiting for
// them. Closing the window asks to save the changes.
#pragma once
#include "runtime/functions.h"

namespace xb {

// Closes every program editor window, each asking about its changes as its
// close does; false when one of them stays open.
bool closeProgramEditors();

}  // namespace xb

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(FUNCLIST)
XB_FUNC_DECL(GOTOLINE)
XB_FUNC_DECL(PRGNEW)
XB_FUNC_DECL(PRGOPEN)
