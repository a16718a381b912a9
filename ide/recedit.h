// The record view: RECEDIT(cTitle, oColors) shows the current record of
// the current work area in an MDI child of the last frame, one row per
// field (a type picture, the field's name, its value as text), with the
// selected field's name, type, length and decimals on its message bar.
// GETOBJBMPS() answers the type pictures, one per letter of "ABCDLNMOU";
// there are none, and a field whose type has no picture shows none.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(GETOBJBMPS)
XB_FUNC_DECL(RECEDIT)
