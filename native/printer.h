// The printer functions and the process's shared printer settings: one
// print-dialog record whose device mode and device names every dialog,
// device context and setting function reads and changes, so the printer
// and settings chosen once stay for every later job of the process.
#pragma once
#include <windows.h>


#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(COMDLGXERR)
XB_FUNC_DECL_AS(DRAFTMODE, DraftQuality)  // DRAFTMODE, ENDDOC and STARTDOC are Windows macros
XB_FUNC_DECL_AS(ENDDOC, EndDocument)
XB_FUNC_DECL(ENDPAGE)
XB_FUNC_DECL(GETDEVICECAPS)
XB_FUNC_DECL(GETPRINTDC)
XB_FUNC_DECL(GETPRINTDEFAULT)
XB_FUNC_DECL(IMPORTRAWFILE)
XB_FUNC_DECL(PRINTERDCFROMNAME)
XB_FUNC_DECL(PRINTERINIT)
XB_FUNC_DECL(PRINTERSETUP)
XB_FUNC_DECL(PRNBINSOURCE)
XB_FUNC_DECL(PRNGETDRIVE)
XB_FUNC_DECL(PRNGETNAME)
XB_FUNC_DECL(PRNGETORIENTATION)
XB_FUNC_DECL(PRNGETPAGNUMS)
XB_FUNC_DECL(PRNGETPORT)
XB_FUNC_DECL(PRNGETSIZE)
XB_FUNC_DECL(PRNLANDSCAPE)
XB_FUNC_DECL(PRNOFFSET)
XB_FUNC_DECL(PRNPORTRAIT)
XB_FUNC_DECL(PRNSETCOPIES)
XB_FUNC_DECL(PRNSETPAGE)
XB_FUNC_DECL(PRNSETSIZE)
XB_FUNC_DECL(RESETDC)
XB_FUNC_DECL_AS(STARTDOC, StartDocument)
XB_FUNC_DECL(STARTPAGE)
