// VBX support for dialogs: the functions of the VBX run-time library
// "BIVBX10.DLL", loaded for each call and freed after it. Without the
// library each function shows "Error code: <n> loading BIVBX10.DLL" and
// answers nil.
#pragma once
#include "runtime/functions.h"

// VBXINIT(hInst, cText), VBXINITDIALOG(hDlg, hRes, cResName) and VBXTERM():
// the library's VbxInit, VbxInitDialog and VbxTerm; each answers whether
// the library succeeded.
XB_FUNC_DECL(VBXINIT)
XB_FUNC_DECL(VBXINITDIALOG)
XB_FUNC_DECL(VBXTERM)
