// DBFGEN(cAlias) writes a small browse program for the table of a work
// area (one that creates the table when it is missing, opens it and
// browses it) into the folder "Programs" under the first free name made of
// the alias, and opens it in the program editor.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(DBFGEN)
