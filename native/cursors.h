// Mouse cursors: the stock cursors the library switches to, and the four
// shapes the library carries itself, each made once on first use and kept
// for the life of the process.
#pragma once
#include <windows.h>
#include "runtime/functions.h"

namespace xb::native {

enum class BuiltinCursor { Stop, Drag, Hand, Catch };

// The library's own cursor of that shape (0 only when the system refused to
// make it).
HCURSOR builtinCursor(BuiltinCursor shape) noexcept;

// The system hand cursor when the system has one, else the library's hand.
HCURSOR handCursor() noexcept;

// Set the wait or the arrow cursor; each answers the cursor it replaced.
HCURSOR SetWaitCursor() noexcept;
HCURSOR SetArrowCursor() noexcept;

}  // namespace xb::native

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(CREATEBMPCURSOR)
XB_FUNC_DECL(CURSORHAND)
XB_FUNC_DECL(DESTROYCURSOR)
XB_FUNC_DECL(LOADCURSOR)
