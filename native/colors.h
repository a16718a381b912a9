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

// The contrast of two colours as the ratio of their relative luminances
// (each plus 0.05), from 1 (the same) to 21 (black and white).
double contrastRatio(COLORREF a, COLORREF b) noexcept;
// The colour itself when it stands out from the background by at least
// the ratio; otherwise the same hue taken towards black on a light
// background (towards white on a dark one) until it does.
COLORREF readableOn(COLORREF colour, COLORREF background, double ratio = 3.0) noexcept;

}  // namespace xb::native

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(NGETBACKRGB)
XB_FUNC_DECL(NGETFORERGB)
