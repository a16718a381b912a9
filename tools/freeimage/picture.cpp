/*
 * Decides which sizes the library accepts, builds blank bottom-up DIBs of 24 or 32 bits per pixel
 * with their header filled in, and copies pictures between those depths. makePicture checks size
 * and depth before allocating, and convertPicture creates its result through it.
 */
#include "tools/freeimage/picture.h"

#include <cstring>

namespace freeimage {

namespace {
constexpr int64_t kMaxSide = 16384;
constexpr int64_t kMaxPixels = int64_t{64} << 20;
}  // namespace

bool holdable(int64_t width, int64_t height) noexcept {
  // Each side is capped before the product, which is taken in 64 bits. A square 16384 on a side
  // passes the side test but fails the total, while 16384 by 4096 is exactly the limit.
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

std::unique_ptr<Picture> makePicture(int width, int height, int bitsPerPixel) {
  if (!holdable(width, height)) return nullptr;
  if (bitsPerPixel != 24 && bitsPerPixel != 32) return nullptr;
  auto picture = std::make_unique<Picture>();
  BITMAPINFOHEADER& h = picture->info.bmiHeader;
  h.biSize = sizeof h;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bitsPerPixel);
  h.biCompression = BI_RGB;
  // Rows are padded to 4 bytes, so width 3 at 24 bits gives 12 bytes a row and height 2 gives 24.
  // The largest holdable picture is 256 MB, which fits in a DWORD.
  h.biSizeImage = static_cast<DWORD>(Picture::rowBytes(width, bitsPerPixel) * static_cast<size_t>(height));
  h.biXPelsPerMeter = h.biYPelsPerMeter = 2835;  // 72 dots per inch
  picture->bits.assign(h.biSizeImage, 0);
  return picture;
}

std::unique_ptr<Picture> convertPicture(const Picture& source, int bitsPerPixel) {
  auto target = makePicture(source.width(), source.height(), bitsPerPixel);
  if (!target) return nullptr;
  const int from = source.bitsPerPixel() / 8, to = bitsPerPixel / 8;
  for (int y = 0; y < source.height(); ++y) {
    const uint8_t* s = source.row(y);
    uint8_t* t = target->row(y);
    for (int x = 0; x < source.width(); ++x, s += from, t += to) {
      // The three colour bytes are copied as they are. A 24-bit target drops the source alpha, and
      // a 32-bit target made from 24 bits gets 0xFF, which is fully opaque.
      std::memcpy(t, s, 3);
      if (to == 4) t[3] = from == 4 ? s[3] : 0xFF;
    }
  }
  // A 24-bit copy is never transparent, whatever the source's flag.
  target->transparent = bitsPerPixel == 32 && source.transparent;
  return target;
}

}  // namespace freeimage
