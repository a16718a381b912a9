// Where the environment's dialogs, bitmaps and icons are: its resource
// script is linked into the program itself, so they come from the
// program's own module, whatever resource library is current.
#pragma once
#include "native/native.h"
#include "runtime/value.h"

namespace xb {

inline Value environmentResources() { return native::handleValue(native::AppInstance()); }

}  // namespace xb
