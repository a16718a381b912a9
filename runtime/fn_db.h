// The database functions: work areas, structure and fields, navigation,
// records, filters, locks and index orders, on the current work area.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(ALIAS)
XB_FUNC_DECL(BOF)
XB_FUNC_DECL(DBAPPEND)
XB_FUNC_DECL(DBCREATE)
XB_FUNC_DECL(DBSELECTAREA)
XB_FUNC_DECL(DBUNLOCK)
XB_FUNC_DECL_AS(EOF, Eof)
XB_FUNC_DECL(FCOUNT)
XB_FUNC_DECL(FIELDGET)
XB_FUNC_DECL(FIELDPUT)
XB_FUNC_DECL(INDEXORD)
XB_FUNC_DECL(NETERR)
XB_FUNC_DECL(ORDKEY)
XB_FUNC_DECL(ORDNAME)
XB_FUNC_DECL(RDDLIST)
XB_FUNC_DECL(RDDNAME)
XB_FUNC_DECL(RECCOUNT)
XB_FUNC_DECL(RECNO)
XB_FUNC_DECL(RLOCK)
XB_FUNC_DECL(SELECT)
