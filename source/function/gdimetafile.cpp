// Front ends of the metafile functions of GDI32.DLL, called by name through
// the DLL-function descriptor (the library loaded and freed per call).
#include "native/dllcall.h"
#include "runtime/functions.h"
#include "source/function/dllfunction.h"

namespace {
using namespace xb::native;
constexpr auto kGdi = "gdi32.dll";
}  // namespace

// GETMETAFBE(hMF, nSize, @cBuffer) -> the bytes copied (the size needed
// when nSize is 0).
XB_FUNC(GETMETAFBE) {
  return xb::DllFunction(kGdi, "GetMetaFileBitsEx", kDllDword, {kDllHandle, kDllDword, kDllBuffer}).withArgs(args);
}

// SETWINMFB(nSize, cBits, hDCRef, cMetaFilePict) -> an enhanced metafile.
XB_FUNC(SETWINMFB) {
  return xb::DllFunction(kGdi, "SetWinMetaFileBits", kDllHandle, {kDllDword, kDllBuffer, kDllHandle, kDllBuffer})
      .withArgs(args);
}

// PLAYEMF(hDC, hEMF, cRect) -> whether it played; cRect a RECT record.
XB_FUNC(PLAYEMF) {
  return xb::DllFunction(kGdi, "PlayEnhMetaFile", kDllBool, {kDllHandle, kDllHandle, kDllBuffer}).withArgs(args);
}

XB_FUNC(DELETEEMF) { return xb::DllFunction(kGdi, "DeleteEnhMetaFile", kDllBool, {kDllHandle}).withArgs(args); }

// GETEMFHEADER(hEMF, nSize, @cHeader) -> the bytes copied.
XB_FUNC(GETEMFHEADER) {
  return xb::DllFunction(kGdi, "GetEnhMetaFileHeader", kDllDword, {kDllHandle, kDllDword, kDllBuffer})
      .withArgs(args);
}
