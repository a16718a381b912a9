// Brushes, pens, the built-in brush patterns, stock objects and the
// deletion of GDI objects.
#include <windows.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "native/dib.h"
#include "native/native.h"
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

// The standard 16-colour table as RGBQUADs (blue, green, red, 0).
constexpr uint8_t kVgaColours[16][4] = {
    {0, 0, 0, 0},     {0, 0, 128, 0},   {0, 128, 0, 0},   {0, 128, 128, 0},
    {128, 0, 0, 0},   {128, 0, 128, 0}, {128, 128, 0, 0}, {192, 192, 192, 0},
    {128, 128, 128, 0}, {0, 0, 255, 0}, {0, 255, 0, 0},   {0, 255, 255, 0},
    {255, 0, 0, 0},   {255, 0, 255, 0}, {255, 255, 0, 0}, {255, 255, 255, 0},
};

uint8_t vgaIndex(char letter) { return letter == 'W' ? 15 : letter == 'L' ? 7 : 8; }

// The .bmp file image of a pattern: file header, information header, the
// 16-colour table and eight rows of 4 bits per pixel, bottom row first.
constexpr size_t kInfoOffset = sizeof(BITMAPFILEHEADER);
constexpr size_t kBitsOffset = kInfoOffset + sizeof(BITMAPINFOHEADER) + sizeof kVgaColours;
using PatternImage = std::array<uint8_t, kBitsOffset + 8 * 4>;

PatternImage patternImage(int pattern) {
  PatternImage image{};
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  file.bfSize = static_cast<DWORD>(image.size());
  file.bfOffBits = static_cast<DWORD>(kBitsOffset);
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = 8;
  info.biHeight = 8;
  info.biPlanes = 1;
  info.biBitCount = 4;
  info.biCompression = BI_RGB;
  info.biClrUsed = 16;
  std::memcpy(image.data(), &file, sizeof file);
  std::memcpy(image.data() + kInfoOffset, &info, sizeof info);
  std::memcpy(image.data() + kInfoOffset + sizeof info, kVgaColours, sizeof kVgaColours);
  for (int row = 0; row < 8; ++row) {
    const char* pixels = kPatterns[pattern][7 - row];
    uint8_t* out = image.data() + kBitsOffset + row * 4;
    for (int x = 0; x < 8; x += 2) out[x / 2] = static_cast<uint8_t>(vgaIndex(pixels[x]) << 4 | vgaIndex(pixels[x + 1]));
  }
  return image;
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
  const PatternImage image = patternImage(index - 1);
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
