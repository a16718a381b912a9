// Character case by the Windows rules of the ANSI code page, conversion
// between the OEM and the Windows code pages, and tests of which code page
// a text seems to be written in.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(CHARUPPER)
