/*
 * Answers the program's own module handle, fetched once and cached, as GETINSTANCE's result.
 */
#include "native/instance.h"

#include "native/native.h"
#include "runtime/functions.h"

namespace xb::native {

HINSTANCE AppInstance() noexcept {
  static HINSTANCE instance = GetModuleHandleW(nullptr);
  return instance;
}

}  // namespace xb::native

XB_FUNC(GETINSTANCE) { return xb::native::handleValue(xb::native::AppInstance()); }
