/*
 * Builds pictures from a per-pixel colour rule. PackedDibOf lays out an information header, a
 * colour table for 1-, 4- and 8-bit images, and padded rows stored bottom-up. FileImageOf puts a
 * file header in front of that same layout. BitmapFromPackedDib finds the bits behind the table
 * and makes a screen-compatible bitmap from them.
 */
#include "native/pixelimage.h"

#include <cstring>

#include "native/resources.h"

namespace xb::native {

const COLORREF kVgaPalette[16] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255),
};

namespace {

// A linear search that answers the first matching index, so a colour listed twice maps to its
// first entry.
unsigned indexOf(COLORREF c, std::span<const COLORREF> palette) {
  for (size_t i = 0; i < palette.size(); ++i)
    if (palette[i] == c) return static_cast<unsigned>(i);
  return 0;
}

}  // namespace

std::vector<uint8_t> PackedDibOf(int width, int height, int bitCount, const PixelRule& rule,
                                 std::span<const COLORREF> palette) {
  const bool indexed = bitCount <= 8;
  const size_t tableSize = indexed ? palette.size() * sizeof(RGBQUAD) : 0;
  // Each row is rounded up to whole 32-bit words: width 5 at 4 bits is 20 bits, giving (20+31)/32
  // = 1 word, or 4 bytes.
  const size_t stride = ((static_cast<size_t>(width) * static_cast<size_t>(bitCount) + 31) / 32) * 4;
  const size_t bitsOffset = sizeof(BITMAPINFOHEADER) + tableSize;
  // The vector starts zeroed, which the indexed case relies on because it ORs pixels into bytes;
  // row padding also stays zero.
  std::vector<uint8_t> dib(bitsOffset + stride * static_cast<size_t>(height));
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;  // bottom-up rows
  info.biPlanes = 1;
  info.biBitCount = static_cast<WORD>(bitCount);
  info.biCompression = BI_RGB;
  info.biClrUsed = indexed ? static_cast<DWORD>(palette.size()) : 0;
  std::memcpy(dib.data(), &info, sizeof info);
  if (indexed) {
    for (size_t i = 0; i < palette.size(); ++i) {
      const RGBQUAD q{GetBValue(palette[i]), GetGValue(palette[i]), GetRValue(palette[i]), 0};
      std::memcpy(dib.data() + sizeof info + i * sizeof q, &q, sizeof q);
    }
  }
  for (int y = 0; y < height; ++y) {
    // The rule's top row goes last in memory: with height 3, y = 0 is written to stored row 2.
    uint8_t* line = dib.data() + bitsOffset + stride * static_cast<size_t>(height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const COLORREF c = rule(x, y);
      if (!indexed) {
        line[x * 3] = GetBValue(c);
        line[x * 3 + 1] = GetGValue(c);
        line[x * 3 + 2] = GetRValue(c);
        continue;
      }
      // Pixels fill each byte from its high bits down.
      const size_t bit = static_cast<size_t>(x) * static_cast<size_t>(bitCount);
      // At 4 bits, x = 2 gives bit 8 and shift 4, the high half of byte 1; x = 3 gives bit 12 and
      // shift 0, the low half.
      const int shift = 8 - bitCount - static_cast<int>(bit % 8);
      line[bit / 8] = static_cast<uint8_t>(line[bit / 8] | indexOf(c, palette) << shift);
    }
  }
  return dib;
}

std::vector<uint8_t> FileImageOf(int width, int height, int bitCount, const PixelRule& rule,
                                 std::span<const COLORREF> palette) {
  const std::vector<uint8_t> dib = PackedDibOf(width, height, bitCount, rule, palette);
  const size_t table = bitCount <= 8 ? palette.size() * sizeof(RGBQUAD) : 0;
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  file.bfSize = static_cast<DWORD>(sizeof file + dib.size());
  // The bits start after both headers and the table, matching PackedDibOf's layout.
  file.bfOffBits = static_cast<DWORD>(sizeof file + sizeof(BITMAPINFOHEADER) + table);
  std::vector<uint8_t> image(sizeof file + dib.size());
  std::memcpy(image.data(), &file, sizeof file);
  std::memcpy(image.data() + sizeof file, dib.data(), dib.size());
  return image;
}

HBITMAP BitmapFromPackedDib(const std::vector<uint8_t>& dib) {
  const auto* info = reinterpret_cast<const BITMAPINFO*>(dib.data());
  // The table length comes from biClrUsed, which PackedDibOf sets to the palette size.
  const size_t colours = info->bmiHeader.biBitCount <= 8 ? info->bmiHeader.biClrUsed : 0;
  const uint8_t* bits = dib.data() + sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD);
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, bits, info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (bitmap) ResLogAdd(bitmap, "BMP");
  return bitmap;
}

}  // namespace xb::native
