// Facts about the display, each read from a display device context made for
// the question and deleted afterwards.
#include "source/function/display.h"

#include <windows.h>

#include <cmath>

#include "runtime/functions.h"

namespace {

int displayCaps(int index) {
  HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  if (!dc) return 0;
  const int value = GetDeviceCaps(dc, index);
  DeleteDC(dc);
  return value;
}

}  // namespace

using xb::Value;

// LARGEFONTS(): the display has 120 logical pixels per inch.
XB_FUNC(LARGEFONTS) { return Value(displayCaps(LOGPIXELSX) == 120); }

// DISPFONTPERSIZE(): the display's logical pixels per inch / 96.
XB_FUNC(DISPFONTPERSIZE) { return Value(displayCaps(LOGPIXELSX) / 96.0); }

// COLORSQTY(): the number of colours, 2 ^ (planes x bits per pixel).
XB_FUNC(COLORSQTY) {
  return Value(static_cast<int64_t>(std::pow(2.0, displayCaps(PLANES) * displayCaps(BITSPIXEL))));
}

// SCRRESOLUTION(): {width, height} of the display in pixels.
XB_FUNC(SCRRESOLUTION) {
  HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  if (!dc) return Value::array({int64_t{0}, int64_t{0}});
  Value size = Value::array({static_cast<int64_t>(GetDeviceCaps(dc, HORZRES)), static_cast<int64_t>(GetDeviceCaps(dc, VERTRES))});
  DeleteDC(dc);
  return size;
}
