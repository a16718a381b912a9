#include "source/function/vbxsupport.h"

#include "native/dllcall.h"
#include "source/function/dllfunction.h"

namespace {

constexpr const char* kVbxLibrary = "BIVBX10.DLL";

}  // namespace

using namespace xb;
using namespace xb::native;

XB_FUNC(VBXINIT) { return DllFunction(kVbxLibrary, "VbxInit", kDllBool, {kDllLong, kDllText}).withArgs(args); }

XB_FUNC(VBXINITDIALOG) {
  return DllFunction(kVbxLibrary, "VbxInitDialog", kDllBool, {kDllLong, kDllLong, kDllText}).withArgs(args);
}

XB_FUNC(VBXTERM) { return DllFunction(kVbxLibrary, "VbxTerm", kDllBool, {}).withArgs(args); }
