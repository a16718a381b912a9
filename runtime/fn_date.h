// The date and time functions. Text forms follow SET DATE FORMAT
// (SET(_SET_DATEFORMAT)), SET CENTURY (__SETCENTURY) and SET EPOCH.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(CMONTH)
XB_FUNC_DECL(CTOD)
XB_FUNC_DECL(DATE)
XB_FUNC_DECL(DAY)
XB_FUNC_DECL(DTOC)
XB_FUNC_DECL(DTOS)
XB_FUNC_DECL(MONTH)
XB_FUNC_DECL(SECONDS)
XB_FUNC_DECL(TIME)
XB_FUNC_DECL(YEAR)
