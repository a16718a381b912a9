// Brushes, pens, the built-in brush patterns, stock objects and the
// deletion of GDI objects.
#include "native/brush.h"

#include <windows.h>

#include <cstdint>
#include <vector>

#include "native/dib.h"
#include "native/native.h"
#include "native/pixelimage.h"
#include "native/resources.h"
#include "runtime/functions.h"

namespace xb::native {
namespace {

// The four built-in 8 x 8 patterns, top row first: W white, L light grey,
// G grey.
constexpr const char* kPatterns[4][8] = {
    {"LLLLLLLL", "LWLWLWLW", "LLLLLLLL", "LWLWLWLW", "LLLLLLLL", "LWLWLWLW", "LLLLLLLL", "LWLWLWLW"},  // BORLAND
    {"LGGGLGGG", "WWWWWWWL", "WLLLLLLG", "WLLLLLLG", "LGGGGGGG", "WWWLWWWW", "LLLGWLLL", "LLLGWLLL"},  // BRICKS
    {"WWWWWWWL", "WLLLLLLG", "WLLLLLLG", "WLLLLLLG", "WLLLLLLG", "WLLLLLLG", "WLLLLLLG", "LGGGGGGG"},  // TILED
    {"WLWLWLWL", "LWLWLWLW", "WLWLWLWL", "LWLWLWLW", "WLWLWLWL", "LWLWLWLW", "WLWLWLWL", "LWLWLWLW"},  // TABS
};

COLORREF patternColour(char letter) {
  return letter == 'W' ? RGB(255, 255, 255) : letter == 'L' ? RGB(192, 192, 192) : RGB(128, 128, 128);
}

// The .bmp file image of a pattern: 8 x 8 pixels of 4 bits with the
// standard 16-colour table.
std::vector<uint8_t> patternImage(int pattern) {
  return FileImageOf(8, 8, 4, [pattern](int x, int y) { return patternColour(kPatterns[pattern][y][x]); },
                     kVgaPalette);
}

// A new brush, entered in the GDI-object log.
Value loggedBrush(HBRUSH brush) noexcept {
  ResLogAdd(brush, "BRUSH");
  return handleValue(brush);
}

}  // namespace
}  // namespace xb::native

using namespace xb;
using namespace xb::native;

XB_FUNC(CREATESOLIDBRUSH) { return loggedBrush(CreateSolidBrush(static_cast<COLORREF>(args.ni(1)))); }

XB_FUNC(CREATEHATCHBRUSH) {
  return loggedBrush(CreateHatchBrush(static_cast<int>(args.ni(1)), static_cast<COLORREF>(args.ni(2))));
}

// The bitmap stays the caller's.
XB_FUNC(CREATEPATTERNBRUSH) { return loggedBrush(CreatePatternBrush(handleArg<HBITMAP>(args, 1))); }

// A new bitmap of built-in pattern 1 to 4 ("BORLAND", "BRICKS", "TILED",
// "TABS"); 0 for another index. The caller deletes it.
XB_FUNC(QXBRUSHES) {
  const int index = static_cast<uint16_t>(args.ni(1));
  if (index < 1 || index > 4) return 0;
  const std::vector<uint8_t> image = patternImage(index - 1);
  return handleValue(BitmapFromFileImage(nullptr, image.data(), image.size()));
}

XB_FUNC(CREATEPEN) {
  return handleValue(
      CreatePen(static_cast<int>(args.ni(1)), static_cast<int>(args.ni(2)), static_cast<COLORREF>(args.ni(3))));
}

XB_FUNC(SETBRUSHORGEX) {
  return SetBrushOrgEx(handleArg<HDC>(args, 1), static_cast<int>(args.ni(2)), static_cast<int>(args.ni(3)), nullptr) !=
         0;
}

XB_FUNC(GETSTOCKOBJECT) { return handleValue(GetStockObject(static_cast<int>(args.ni(1)))); }

// Takes the handle out of the GDI-object log and deletes it when it is a
// live GDI object; false for 0 and for a handle that is not (or no longer)
// a GDI object, which is not passed to Windows.
XB_FUNC(DELETEOBJECT) {
  HGDIOBJ obj = handleArg<HGDIOBJ>(args, 1);
  if (!obj) return false;
  ResLogRemove(obj);
  if (GetObjectType(obj) == 0) return false;
  return DeleteObject(obj) != 0;
}
