// File names: splitting a path into drive, folder, name and extension (upper
// case), and fresh file names.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(CFILEEXT)
XB_FUNC_DECL(CFILENOEXT)
XB_FUNC_DECL(CFILENOPATH)
XB_FUNC_DECL(CNEWFILENAME)
XB_FUNC_DECL(CTEMPFILE)
