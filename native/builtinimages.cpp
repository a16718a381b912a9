// The pictures the library draws without a resource module: the picture of
// the run-time error dialog, the 2007-look message-bar background and the
// seven line and box images of the library's trees. Each is made as a .bmp
// file image from its pixel rule and answered as a new device bitmap on the
// given device context (the screen's when 0); the caller deletes it.
#include "native/builtinimages.h"

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "native/dib.h"
#include "native/native.h"
#include "native/pixelimage.h"
#include "runtime/functions.h"

namespace xb::native {
namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kLightGrey = RGB(192, 192, 192);

HBITMAP bitmapOf(HDC dc, int width, int height, int bitCount, const PixelRule& rule,
                 std::span<const COLORREF> palette = {}) {
  const std::vector<uint8_t> image = FileImageOf(width, height, bitCount, rule, palette);
  return BitmapFromFileImage(dc, image.data(), image.size());
}

// The error-dialog picture, 32 x 32: a red disc with a darker rim and a
// white cross on the dialog's light grey.
constexpr COLORREF kErrorPalette[] = {kLightGrey, RGB(128, 0, 0), RGB(220, 0, 0), kWhite};

COLORREF errorPixel(int x, int y) {
  const int dx = 2 * x - 31, dy = 2 * y - 31;  // twice the distance from the centre
  const int d2 = dx * dx + dy * dy;
  if (d2 > 30 * 30) return kLightGrey;
  if (d2 > 26 * 26) return RGB(128, 0, 0);
  // The cross: two bars three pixels wide along the diagonals.
  if ((std::abs(dx - dy) <= 4 || std::abs(dx + dy) <= 4) && std::abs(dx) <= 14 && std::abs(dy) <= 14) return kWhite;
  return RGB(220, 0, 0);
}

// The 2007-look message-bar background, 26 x 23: a dark top line over a
// pale blue gradient, the same in every column so that it stretches.
COLORREF msgBarPixel(int, int y) {
  if (y == 0) return RGB(86, 125, 176);
  const auto mix = [y](int from, int to) { return from + (to - from) * (y - 1) / 21; };
  return RGB(mix(227, 173), mix(239, 209), mix(255, 255));
}

// The tree images, 16 x 16 on light grey. Dotted lines run through the
// middle column and row, black where x + y is even so that they meet; a
// box of 9 x 9 pixels sits in the middle.
constexpr int kMid = 8, kBoxFirst = 4, kBoxLast = 12;

struct TreeImage {
  bool up, down, right, box, plus;
};

constexpr TreeImage kTreeImages[7] = {
    {true, true, false, false, false},  // a parent level that continues
    {true, true, true, false, false},   // an item with siblings below
    {true, false, true, false, false},  // the last item
    {true, true, true, true, true},     // closed node with siblings below
    {true, true, true, true, false},    // open node with siblings below
    {true, false, true, true, true},    // last node, closed
    {true, false, true, true, false},   // last node, open
};

COLORREF treePixel(const TreeImage& t, int x, int y) {
  const bool inBox = t.box && x >= kBoxFirst && x <= kBoxLast && y >= kBoxFirst && y <= kBoxLast;
  if (inBox) {
    // Closed boxes are raised (light top and left), open ones sunken.
    const COLORREF light = t.plus ? kWhite : kGrey, dark = t.plus ? kGrey : kWhite;
    if (x == kBoxLast || y == kBoxLast) return dark;
    if (x == kBoxFirst || y == kBoxFirst) return light;
    const bool across = y == kMid && x >= kMid - 2 && x <= kMid + 2;
    const bool upright = t.plus && x == kMid && y >= kMid - 2 && y <= kMid + 2;
    return across || upright ? kBlack : kLightGrey;
  }
  const bool dot = (x + y) % 2 == 0;
  const bool vertical = x == kMid && ((t.up && y <= kMid) || (t.down && y >= kMid));
  const bool horizontal = y == kMid && t.right && x >= kMid;
  return dot && (vertical || horizontal) ? kBlack : kLightGrey;
}

}  // namespace
}  // namespace xb::native

using namespace xb;
using namespace xb::native;

// QXBITMAP(hDC): the picture of the run-time error dialog, 32 x 32, 8 bits.
XB_FUNC(QXBITMAP) { return handleValue(bitmapOf(handleArg<HDC>(args, 1), 32, 32, 8, errorPixel, kErrorPalette)); }

// MSGBAR2007(hDC): the message-bar background of the 2007 look, 26 x 23,
// 24 bits.
XB_FUNC(MSGBAR2007) { return handleValue(bitmapOf(handleArg<HDC>(args, 1), 26, 23, 24, msgBarPixel)); }

// ATREEBMPS(hDC): the seven tree images, 16 x 16, 4 bits: continuing
// level, item, last item, closed and open node, last closed and last open
// node.
XB_FUNC(ATREEBMPS) {
  HDC dc = handleArg<HDC>(args, 1);
  Value images = Value::array(size_t{0});
  for (const TreeImage& t : kTreeImages)
    images.asArray()->items.push_back(
        handleValue(bitmapOf(dc, 16, 16, 4, [&t](int x, int y) { return treePixel(t, x, y); }, kVgaPalette)));
  return images;
}
