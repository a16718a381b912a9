// One-pixel 3-D frames and line pairs in the system colours, the progress
// bar painter, the copy of a parent's pixels behind a control, and statics
// that paint their text transparently.
#pragma once
#include "runtime/functions.h"

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(FIXSAYS)
XB_FUNC_DECL(METERPAINT)
XB_FUNC_DECL(PARENTIMAGE)
XB_FUNC_DECL(WNDBOX)
XB_FUNC_DECL(WNDBOX2007)
XB_FUNC_DECL(WNDBOXIN)
XB_FUNC_DECL(WNDBOXRAISED)
XB_FUNC_DECL(WNDHRAISED)
XB_FUNC_DECL(WNDVRAISED)
