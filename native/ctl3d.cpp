// The older 3-D look of single controls, from CTL3D32.DLL loaded by name
// at the first need. Without the library every call answers false.
#include "native/ctl3d.h"

#include <windows.h>

#include <cstdint>

#include "native/native.h"
#include "native/procaddress.h"
#include "runtime/functions.h"

namespace xb::native {
namespace {

// The library once loaded (0 before, or when loading failed); it stays
// loaded for the rest of the run.
struct Ctl3dState {
  HMODULE module = nullptr;
};

Ctl3dState& ctl3d() noexcept {
  static Ctl3dState state;
  return state;
}

// Calls one of the library's functions, looked up now; 0 when the library
// is not loaded or lacks it.
template <class Arg>
BOOL callCtl3d(const char* name, Arg arg) noexcept {
  auto fn = procAddress<BOOL(WINAPI*)(Arg)>(ctl3d().module, name);
  return fn ? fn(arg) : FALSE;
}

// Loads the library when it is not loaded; on success the program registers
// with it and switches auto-subclassing on. A handle below 32 is a failure.
void loadCtl3d() noexcept {
  Ctl3dState& s = ctl3d();
  if (s.module) return;
  HMODULE module = LoadLibraryExA("CTL3D32.DLL", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (reinterpret_cast<uintptr_t>(module) < 32) return;
  s.module = module;
  callCtl3d<HANDLE>("Ctl3dRegister", AppInstance());
  callCtl3d<HANDLE>("Ctl3dAutoSubclass", AppInstance());
}

}  // namespace
}  // namespace xb::native

using namespace xb;
using namespace xb::native;

// CTL3DLOOK(hWnd, lOnOff): gives the control the 3-D look (true) or takes it
// away (false or missing); the library stays loaded once it is.
XB_FUNC(CTL3DLOOK) {
  loadCtl3d();
  HWND h = handleArg<HWND>(args, 1);
  if (args.lg(2)) return Value(callCtl3d<HWND>("Ctl3dSubclassCtl", h) != 0);
  if (!ctl3d().module) return Value(false);
  auto unsubclass = procAddress<BOOL(WINAPI*)(HWND)>(ctl3d().module, "Ctl3dUnsubclassCtl");
  if (!unsubclass) {
    MessageBoxA(nullptr, "no aparece", "ok", MB_OK);
    return Value(false);
  }
  return Value(unsubclass(h) != 0);
}
