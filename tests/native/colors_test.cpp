#include <windows.h>

#include <gtest/gtest.h>

#include "native/colors.h"
#include "runtime/functions.h"

using namespace xb;

namespace {

struct ColourCase {
  const char* text;
  int64_t fore, back;
};

TEST(ConsoleColours, StringsGiveForegroundAndBackgroundThroughThePalette) {
  const ColourCase cases[] = {
      {"W+/B", 0xFFFFFF, 0x800000}, {"N/W*", 0x000000, 0xFFFFFF}, {"N/W", 0x000000, 0xC0C0C0},
      {"W/B+", 0xFFFFFF, 0x800000},  // the "+" brightens the foreground wherever it stands
      {"RG", 0x008080, 0x000000},    // two letters OR-ed
      {"BG/GR", 0x808000, 0x008080}, {"rb/g", 0x800080, 0x008000}, {"GR+/R", 0x00FFFF, 0x000080},
      {"", 0x000000, 0x000000},      {"N+/N", 0x808080, 0x000000}, {"B+/W*", 0xFF0000, 0xFFFFFF},
  };
  for (const ColourCase& c : cases) {
    EXPECT_EQ(call("NGETFORERGB", c.text).asInt(), c.fore) << c.text;
    EXPECT_EQ(call("NGETBACKRGB", c.text).asInt(), c.back) << c.text;
  }
  EXPECT_EQ(call("NGETFORERGB").asInt(), 0);
  // The string ends at its first zero byte.
  EXPECT_EQ(call("NGETFORERGB", std::string("N\0W", 3)).asInt(), 0);
}

TEST(ColourNumbers, BuildAndSplit) {
  EXPECT_EQ(call("NRGB", 256, 0, 0).asInt(), 0);
  EXPECT_EQ(call("NRGB", 255, 128, 0).asInt(), 0x0080FF);
  EXPECT_EQ(call("NRGB", 1, 2, 3).asInt(), 0x030201);
  EXPECT_EQ(call("NRGBRED", 0x123456).asInt(), 0x56);
  EXPECT_EQ(call("NRGBGREEN", 0x123456).asInt(), 0x34);
  EXPECT_EQ(call("NRGBBLUE", 0x123456).asInt(), 0x12);
  for (int index : {COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_BTNFACE, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT})
    EXPECT_EQ(call("GETSYSCOLOR", index).asInt(), static_cast<int64_t>(GetSysColor(index)));
}

// A colour too close to its background is taken towards black on a light
// one and towards white on a dark one, keeping its hue, until it stands out
// by a contrast of 3; a colour that stands out already is kept.
TEST(ColourNumbers, ReadableOnItsBackground) {
  const struct {
    COLORREF colour, background;
    bool kept;
  } cases[] = {
      {RGB(255, 255, 255), RGB(255, 255, 255), false},  // white operators on a white page
      {RGB(255, 255, 0), RGB(255, 255, 255), false},    // yellow numbers
      {RGB(0, 255, 0), RGB(255, 255, 255), false},      // bright green keywords
      {RGB(0, 0, 255), RGB(255, 255, 255), true},       // blue strings
      {RGB(0, 0, 0), RGB(255, 255, 255), true},
      {RGB(255, 255, 255), RGB(0, 0, 128), true},       // white on the block's navy
      {RGB(0, 0, 96), RGB(0, 0, 128), false},           // dark blue on navy: lightened
  };
  for (const auto& c : cases) {
    const COLORREF shown = native::readableOn(c.colour, c.background);
    EXPECT_GE(native::contrastRatio(shown, c.background), 3.0) << std::hex << c.colour << " on " << c.background;
    EXPECT_EQ(shown == c.colour, c.kept) << std::hex << c.colour << " on " << c.background;
  }
  // Yellow stays yellow: red and green alike, no blue.
  const COLORREF yellow = native::readableOn(RGB(255, 255, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetRValue(yellow), GetGValue(yellow));
  EXPECT_EQ(GetBValue(yellow), 0);
  EXPECT_DOUBLE_EQ(native::contrastRatio(RGB(0, 0, 0), RGB(255, 255, 255)), 21.0);
}

}  // namespace
