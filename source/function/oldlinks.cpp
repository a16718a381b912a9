// Functions that keep code written for older versions of the library
// linking: the 32-bit DLL loaders under their old names, and entries of the
// 16-bit system (VBX controls, memory segment sizes) that answer fixed
// values whatever their arguments.
#include "native/libraries.h"
#include "runtime/functions.h"

namespace xb {

XB_FUNC(LOADLIB32) { return fn::LOADLIBRARY(args); }
XB_FUNC(FREELIB32) { return fn::FREELIBRARY(args); }

XB_FUNC(NTXPOS) { return Value(0); }
XB_FUNC(ULOADOBJECT) { return Value(); }
XB_FUNC(VBXEVENT) { return Value(); }
XB_FUNC(LOADVBX) { return Value(); }
XB_FUNC(TVBCONTROL) { return Value(); }
XB_FUNC(WINDOWSFIX) { return Value(); }
XB_FUNC(SETMULTIPLE) { return Value(); }
XB_FUNC(VBXCLASSNAME) { return Value(""); }
XB_FUNC(NINITDSSIZE) { return Value(0); }
XB_FUNC(NSYMPSIZE) { return Value(0); }
XB_FUNC(NSTACKSIZE) { return Value(0); }
XB_FUNC(NHEAPSIZE) { return Value(0); }

}  // namespace xb
