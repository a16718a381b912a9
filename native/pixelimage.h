// Pictures kept inside the program: images built from a pixel rule, as a
// .bmp file image (with its 14-byte file header) or as a packed DIB
// (information header, colour table, bits), and the device bitmaps made
// from them.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace xb::native {

// The colour of pixel (x, y); (0, 0) is the top left.
using PixelRule = std::function<COLORREF(int x, int y)>;

// The standard 16 colours (black, dark red, dark green, ... white) in the
// order of the 4-bit system palette.
extern const COLORREF kVgaPalette[16];

// The packed DIB of a `width` x `height` picture with bottom-up rows. With
// 24 bits the colours are stored as they are; with 1, 4 or 8 bits each is
// stored as its index in `palette` (entry 0 for a colour not in it), and
// the palette becomes the colour table.
std::vector<uint8_t> PackedDibOf(int width, int height, int bitCount, const PixelRule& rule,
                                 std::span<const COLORREF> palette = {});

// The same picture as a whole .bmp file image.
std::vector<uint8_t> FileImageOf(int width, int height, int bitCount, const PixelRule& rule,
                                 std::span<const COLORREF> palette = {});

// A device bitmap of a packed DIB on the screen's context, entered in the
// GDI-object log as "BMP"; 0 when Windows cannot make it.
HBITMAP BitmapFromPackedDib(const std::vector<uint8_t>& dib);

}  // namespace xb::native
