#include "source/function/freeimage.h"

#include <windows.h>

#include <cstdint>
#include <string>

#include "native/dib.h"
#include "native/libraries.h"
#include "native/msgbox.h"
#include "native/native.h"
#include "runtime/operators.h"
#include "source/function/dllfunction.h"
#include "source/function/filenames.h"

// The type codes of these declarations are the DLL-call codes. Code 7 is
// pointer-sized in a 64-bit build, right for the picture handles and
// addresses the library returns; its functions that return an int are
// declared with code 3, the 32-bit result that code 7 means in a 32-bit
// build.

namespace xb {
namespace {

// The handle of the image library while it is held; 0 before the first
// load and after each free.
int64_t& libraryHandle() {
  static int64_t handle = 0;
  return handle;
}


// True when the library is held, loading it when it is not.
bool holdLibrary() {
  int64_t& handle = libraryHandle();
  if (static_cast<uint64_t>(handle) <= 32) handle = fn::LOADLIBRARY(native::besideProgram("freeimage.dll")).asInt();
  return static_cast<uint64_t>(handle) > 32;
}

void freeLibrary() {
  int64_t& handle = libraryHandle();
  if (static_cast<uint64_t>(handle) > 32) fn::FREELIBRARY(handle);
  handle = 0;
}

// An export of the held library called with the arguments; nil while no
// library is held.
Value imageCall(const char* exportName, int result, std::initializer_list<int> types, const Args& a) {
  const DllFunction f(Value(libraryHandle()), exportName, result, types);
  return f.withArgs(a);
}

// A Windows function of a DLL loaded by name for the call.
Value windowsCall(const char* dll, const char* exportName, int result, std::initializer_list<int> types,
                  const Args& a) {
  const DllFunction f(Value(dll), exportName, result, types);
  return f.withArgs(a);
}

void showMissing() { fn::MSGSTOP("Cannot load FreeImage.dll"); }

}  // namespace
}  // namespace xb

using namespace xb;

XB_FUNC(FIGETFILETYPE) { return imageCall("_FreeImage_GetFileType@8", 3, {9, 7}, args); }
XB_FUNC(FILOAD) { return imageCall("_FreeImage_Load@12", 7, {7, 9, 7}, args); }
XB_FUNC(FISAVE) { return imageCall("_FreeImage_Save@16", 5, {7, 7, 9, 7}, args); }
XB_FUNC(FIUNLOAD) { return imageCall("_FreeImage_Unload@4", 0, {7}, args); }
XB_FUNC(FIGETWIDTH) { return imageCall("_FreeImage_GetWidth@4", 3, {7}, args); }
XB_FUNC(FIGETHEIGHT) { return imageCall("_FreeImage_GetHeight@4", 3, {7}, args); }
XB_FUNC(FICONVTO32) { return imageCall("_FreeImage_ConvertTo32Bits@4", 7, {7}, args); }
XB_FUNC(FICNV24) { return imageCall("_FreeImage_ConvertTo24Bits@4", 7, {7}, args); }
XB_FUNC(FIGETINFOHEADER) { return imageCall("_FreeImage_GetInfoHeader@4", 7, {7}, args); }
XB_FUNC(FIGETINFO) { return imageCall("_FreeImage_GetInfo@4", 7, {7}, args); }
XB_FUNC(FIGETBITS) { return imageCall("_FreeImage_GetBits@4", 7, {7}, args); }
XB_FUNC(FISETTRANSPARENT) { return imageCall("_FreeImage_SetTransparent@8", 0, {7, 5}, args); }
XB_FUNC(FIISTRANSPARENT) { return imageCall("_FreeImage_IsTransparent@4", 5, {7}, args); }

XB_FUNC(CREATEDIBITMAP) { return windowsCall("gdi32.dll", "CreateDIBitmap", 7, {7, 7, 7, 7, 7, 7}, args); }
XB_FUNC(GETDC32) { return windowsCall("user32.dll", "GetDC", 7, {7}, args); }
XB_FUNC(RELEASEDC32) { return windowsCall("user32.dll", "ReleaseDC", 3, {7, 7}, args); }
XB_FUNC(WOWHANDLE16) { return windowsCall("wow32.dll", "WOWHandle16", 7, {7, 7}, args); }

// LOADFREEIMAGE(): holds the image library when it is not held.
XB_FUNC(LOADFREEIMAGE) {
  holdLibrary();
  return Value();
}

// FILOADIMG(cFile) -> a device bitmap of the picture file, 0 when it cannot
// be read: a .bmp file by the library's own reader, any other through the
// image library (a message when the library is missing).
XB_FUNC(FILOADIMG) {
  const Value file = args[1];
  if (opEqual(Value(upper(fn::CFILEEXT(file).asString())), Value("BMP")).asLogical()) return fn::READBITMAP(0, file);
  if (!holdLibrary()) {
    showMissing();
    return Value(0);
  }
  Value bitmap(0);
  const auto format = static_cast<int32_t>(fn::FIGETFILETYPE(file, 0).asInt());
  const Value dib = format >= 0 ? fn::FILOAD(format, file, 0) : Value(0);
  if (dib.asInt() != 0) {
    const Value header = fn::FIGETINFOHEADER(dib), info = fn::FIGETINFO(dib), bits = fn::FIGETBITS(dib);
    if (header.asInt() != 0 && bits.asInt() != 0) {
      HWND desktop = GetDesktopWindow();
      HDC dc = GetDC(desktop);
      bitmap = fn::CREATEDIBITMAP(native::handleValue(dc), header, int64_t{CBM_INIT}, bits, info,
                                  int64_t{DIB_RGB_COLORS});
      ReleaseDC(desktop, dc);
    }
    fn::FIUNLOAD(dib);
  }
  freeLibrary();
  return bitmap.isNumber() ? bitmap : Value(0);
}

// FISAVEIMG(cSource, cTarget, nFormat, nFlags) -> whether the picture file
// was written again as cTarget in format nFormat, at 24 bits per pixel.
XB_FUNC(FISAVEIMG) {
  if (!holdLibrary()) {
    showMissing();
    return Value(false);
  }
  const Value source = args[1];
  bool saved = false;
  const auto format = static_cast<int32_t>(fn::FIGETFILETYPE(source, 0).asInt());
  const Value dib = format >= 0 ? fn::FILOAD(format, source, 0) : Value(0);
  if (dib.asInt() != 0) {
    const Value dib24 = fn::FICNV24(dib);
    if (dib24.asInt() != 0) {
      saved = fn::FISAVE(args[3], dib24, args[2], args.ni(4)).asLogical();
      fn::FIUNLOAD(dib24);
    }
    fn::FIUNLOAD(dib);
  }
  freeLibrary();
  return Value(saved);
}
