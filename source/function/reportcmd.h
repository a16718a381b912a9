// The REPORT command functions: RPTBEGIN makes the report and starts
// collecting its columns (RPTADDCOLUMN) and groups (RPTADDGROUP); RPTEND
// adds them in the order they were declared and answers the report, ready
// to run. Builders stack, so a REPORT command may run inside another's
// events and keep its columns apart.
#pragma once
#include "runtime/functions.h"

XB_FUNC_DECL(RPTBEGIN)
XB_FUNC_DECL(RPTADDCOLUMN)
XB_FUNC_DECL(RPTADDGROUP)
XB_FUNC_DECL(RPTEND)
