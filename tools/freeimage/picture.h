// A picture as the library hands it out: a bottom-up DIB of 24 or 32 bits
// per pixel, its rows padded to whole 32-bit words, with the information
// block that describes it and a transparency flag.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace freeimage {

struct Picture {
  BITMAPINFO info{};
  std::vector<uint8_t> bits;
  bool transparent = false;

  int width() const noexcept { return info.bmiHeader.biWidth; }
  int height() const noexcept { return info.bmiHeader.biHeight; }
  int bitsPerPixel() const noexcept { return info.bmiHeader.biBitCount; }
  size_t pitch() const noexcept { return rowBytes(width(), bitsPerPixel()); }
  // Row y counted from the top.
  uint8_t* row(int y) noexcept { return bits.data() + static_cast<size_t>(height() - 1 - y) * pitch(); }
  const uint8_t* row(int y) const noexcept { return bits.data() + static_cast<size_t>(height() - 1 - y) * pitch(); }

  static size_t rowBytes(int width, int bitsPerPixel) noexcept {
    return (static_cast<size_t>(width) * static_cast<size_t>(bitsPerPixel) + 31) / 32 * 4;
  }
};

// Whether a picture of that size is one the library holds: at most 16384
// pixels a side and 64 million pixels in all (256 MB at 32 bits per pixel).
bool holdable(int64_t width, int64_t height) noexcept;

// A blank picture of that size and depth (24 or 32); null for a size of 0
// or one too large to hold. Memory that cannot be had throws bad_alloc.
std::unique_ptr<Picture> makePicture(int width, int height, int bitsPerPixel);

// A copy at another depth (24 or 32): 24 bits drop the alpha channel, 32
// bits take an opaque one.
std::unique_ptr<Picture> convertPicture(const Picture& source, int bitsPerPixel);

}  // namespace freeimage
