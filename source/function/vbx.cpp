#include "source/function/vbx.h"

#include "native/dllcall.h"
#include "source/function/dllfunction.h"

namespace {

constexpr const char* kVbxLibrary = "BIVBX10.DLL";

}  // namespace

// VBXINIT(hInst, cText) -> .T. when the library took the program.
XB_FUNC(VBXINIT) {
  return xb::DllFunction(xb::Value(kVbxLibrary), "VbxInit", xb::native::kDllBool, {xb::native::kDllLong, xb::native::kDllText})
      .withArgs(args);
}

// VBXINITDIALOG(hDlg, hRes, cResName) -> .T. when the dialog's VBX controls
// were made.
XB_FUNC(VBXINITDIALOG) {
  return xb::DllFunction(xb::Value(kVbxLibrary), "VbxInitDialog", xb::native::kDllBool,
                         {xb::native::kDllHandle, xb::native::kDllHandle, xb::native::kDllText})
      .withArgs(args);
}

// VBXTERM() -> nil.
XB_FUNC(VBXTERM) {
  return xb::DllFunction(xb::Value(kVbxLibrary), "VbxTerm", xb::native::kDllNone, {}).withArgs(args);
}
