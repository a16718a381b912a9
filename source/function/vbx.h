// VBX support: the functions of "BIVBX10.DLL" that a dialog with the VBX
// flag calls. The library is loaded for each call and freed after it; when
// it cannot be loaded (it is 16-bit, so never in a 32-bit or 64-bit
// program) the load failure is shown and the answer is nil.
#pragma once
#include "runtime/functions.h"

XB_FUNC_DECL(VBXINIT)
XB_FUNC_DECL(VBXINITDIALOG)
XB_FUNC_DECL(VBXTERM)
