// An export of a loaded DLL as a typed function pointer.
#pragma once
#include <windows.h>

namespace xb::native {

// The export `name` of `module` as F; null when the module is 0 or lacks
// the export.
template <class F>
F procAddress(HMODULE module, const char* name) noexcept {
  if (!module) return nullptr;
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace xb::native
