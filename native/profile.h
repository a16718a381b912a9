// The Windows profile functions: win.ini and private ini files. Texts that
// are not given are passed as null pointers, so Windows applies its own
// meaning (a null entry lists the section's keys, a null value deletes).
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(DELINIENTRY)
XB_FUNC_DECL(DELINISECTION)
XB_FUNC_DECL(GETPROFINT)
XB_FUNC_DECL(GETPROFSTRING)
XB_FUNC_DECL(GETPVPROFINT)
XB_FUNC_DECL(GETPVPROFSTRING)
XB_FUNC_DECL(WRITEPPROSTRING)
XB_FUNC_DECL(WRITEPROFSTRING)
