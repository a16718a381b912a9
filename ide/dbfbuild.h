// The table builder: the dialog "DbfBuild" in which the developer lists the
// fields of a new DBF table (name, type, length, decimals), names the table,
// chooses the driver and creates the table; the table made is recorded in
// the recent-tables list.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(ADDFIELD)
XB_FUNC_DECL(BUILDDBF)
XB_FUNC_DECL(DBFNEW)
XB_FUNC_DECL(EDITFIELD)
XB_FUNC_DECL(FLDINFO)
