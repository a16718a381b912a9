// Colour numbers (0x00BBGGRR) and console colour strings such as "W+/B".
#pragma once
#include <windows.h>

#include <string_view>
#include "runtime/functions.h"

namespace xb::native {

// The attribute byte of a console colour string: bits 0 to 3 the
// foreground, bits 4 to 7 the background.
int colorAttribute(std::string_view text) noexcept;

// The colour of a nibble of the 16-colour console palette.
COLORREF consoleColor(int nibble) noexcept;

}  // namespace xb::native

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(NGETBACKRGB)
XB_FUNC_DECL(NGETFORERGB)
