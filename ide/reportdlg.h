// The report builder dialog: a folder of five pages (title and header,
// columns, groups, footer and events) over the settings of a report. Only
// the first page has fields yet: the title text and three header choices.
// Nothing is produced from them.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(REPORTNEW)
XB_FUNC_DECL(REPORTOPEN)
