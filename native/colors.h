// Colour numbers (0x00BBGGRR) and console colour strings such as "W+/B".
#pragma once
#include <windows.h>

#include <string_view>

namespace xb::native {

// The attribute byte of a console colour string: bits 0 to 3 the
// foreground, bits 4 to 7 the background.
int colorAttribute(std::string_view text) noexcept;

// The colour of a nibble of the 16-colour console palette.
COLORREF consoleColor(int nibble) noexcept;

}  // namespace xb::native
