// The run-time image library: pictures other than BMP read and written
// through "freeimage.dll", which is loaded from the program's own folder for
// each picture and freed after it; the library's functions, and three
// Windows functions, declared as DLL functions.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(CREATEDIBITMAP)
XB_FUNC_DECL(FICNV24)
XB_FUNC_DECL(FIGETBITS)
XB_FUNC_DECL(FIGETFILETYPE)
XB_FUNC_DECL(FIGETINFO)
XB_FUNC_DECL(FIGETINFOHEADER)
XB_FUNC_DECL(FILOAD)
XB_FUNC_DECL(FILOADIMG)
XB_FUNC_DECL(FISAVE)
XB_FUNC_DECL(FISAVEIMG)
XB_FUNC_DECL(FIUNLOAD)
