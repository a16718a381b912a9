// The browses' small pictures: the record-selector and list arrows and the
// ascending and descending sort marks, each a new device bitmap entered in
// the GDI-object log (free it with DELETEOBJECT).
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(QXRARROW)
XB_FUNC_DECL(QXDARROW)
XB_FUNC_DECL(QXBMPASC)
XB_FUNC_DECL(QXBMPDES)
