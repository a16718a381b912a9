// Colour numbers, system colours and console colour strings.
#include "native/colors.h"

#include <algorithm>
#include <cmath>

#include "native/native.h"
#include "runtime/functions.h"
#include "runtime/names.h"

namespace xb::native {

// Reads the string up to its end or first NUL, ignoring case; '/' sends every later colour letter
// to the high nibble, while '+' always sets bit 8 of the foreground. Example "W+/B": W gives 7, +
// adds 8, B after '/' adds 1<<4, so 31.
int colorAttribute(std::string_view text) noexcept {
  int attr = 0;
  bool background = false;
  for (size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
    const char c = upperChar(text[i]);
    const char next = i + 1 < text.size() ? upperChar(text[i + 1]) : '\0';
    int colour = 0;
    switch (c) {
      case '*': attr |= 128; continue;
      case '+': attr |= 8; continue;  // brightens the foreground wherever it stands
      case '/': background = true; continue;
      case 'B': colour = next == 'G' ? 3 : 1; break;
      case 'G': colour = next == 'R' ? 6 : 2; break;
      case 'R': colour = next == 'B' ? 5 : 4; break;
      case 'W': colour = 7; break;
      default: continue;  // "N", digits, blanks
    }
    // BG, GR and RB each name one colour (3, 6, 5), so the second letter is skipped and not read
    // again.
    if (colour == 3 || colour == 6 || colour == 5) ++i;  // the pair's second letter is taken
    attr |= background ? colour << 4 : colour;
  }
  return attr;
}

COLORREF consoleColor(int nibble) noexcept {
  static constexpr COLORREF palette[16] = {
      0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
      0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
  };
  // Only the low four bits index the table, so 31 picks entry 15.
  return palette[nibble & 15];
}

namespace {

double luminance(COLORREF c) noexcept {
  auto channel = [](int v) {
    const double s = v / 255.0;
    // Each 0..255 channel is linearised before weighting, so the sum runs from 0 for black to 1
    // for white.
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(GetRValue(c)) + 0.7152 * channel(GetGValue(c)) + 0.0722 * channel(GetBValue(c));
}

}  // namespace

double contrastRatio(COLORREF a, COLORREF b) noexcept {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

COLORREF readableOn(COLORREF colour, COLORREF background, double ratio) noexcept {
  const bool lightBack = luminance(background) > 0.18;
  COLORREF c = colour;
  // Each step moves the original colour step/16 of the way, not the last result. At step 16 the
  // colour is pure black or white and is returned even if it still falls short of the ratio.
  // Example: red 200 at step 8 towards black becomes 100.
  for (int step = 1; step <= 16 && contrastRatio(c, background) < ratio; ++step) {
    auto towards = [&](int v) {
      const int target = lightBack ? 0 : 255;
      return static_cast<BYTE>(v + (target - v) * step / 16);
    };
    c = RGB(towards(GetRValue(colour)), towards(GetGValue(colour)), towards(GetBValue(colour)));
  }
  return c;
}

}  // namespace xb::native

using namespace xb::native;

// Red goes in the low byte and each part is masked first, so 256 counts as 0; NRGB(255,128,0) is
// 0x0080FF.
XB_FUNC(NRGB) { return (args.ni(1) & 0xFF) | (args.ni(2) & 0xFF) << 8 | (args.ni(3) & 0xFF) << 16; }
XB_FUNC(NRGBRED) { return args.ni(1) & 0xFF; }
XB_FUNC(NRGBGREEN) { return (args.ni(1) >> 8) & 0xFF; }
XB_FUNC(NRGBBLUE) { return (args.ni(1) >> 16) & 0xFF; }
XB_FUNC(GETSYSCOLOR) { return static_cast<int64_t>(GetSysColor(static_cast<int>(args.ni(1)))); }
XB_FUNC(NGETFORERGB) { return static_cast<int64_t>(consoleColor(colorAttribute(args.cs(1)))); }
// A '*' in the string sets bit 128, which the shift of four turns into 8, picking a bright
// background colour.
XB_FUNC(NGETBACKRGB) { return static_cast<int64_t>(consoleColor(colorAttribute(args.cs(1)) >> 4)); }
