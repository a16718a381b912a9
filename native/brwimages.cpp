// The four small pictures of the browses: the record selector, the list
// button's arrow and the ascending and descending sort marks. Each is kept
// as a 16-colour .bmp file image made from its pixel rule and answered as
// a new device bitmap on the screen's context (entered in the GDI-object
// log as "BMP"); the caller deletes it.
#include "native/brwimages.h"

#include <windows.h>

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

Value browseBitmap(int width, int height, const PixelRule& rule) {
  const std::vector<uint8_t> image = FileImageOf(width, height, 4, rule, kVgaPalette);
  return handleValue(BitmapFromFileImage(nullptr, image.data(), image.size()));
}

// 9 x 14: a black triangle pointing right, from columns 1 to 6, 11 rows
// high at its base (rows 2 to 12).
COLORREF rightArrowPixel(int x, int y) {
  const int spread = x - 1;
  return x >= 1 && x <= 6 && y >= 2 + spread && y <= 12 - spread ? kBlack : kWhite;
}

// 11 x 7: a black triangle pointing down, 9 pixels wide on row 1 and one
// at its tip on row 5.
COLORREF downArrowPixel(int x, int y) {
  const int spread = y - 1;
  return y >= 1 && y <= 5 && x >= 1 + spread && x <= 9 - spread ? kBlack : kWhite;
}

// 10 x 9, on light grey: the outline of a triangle from row 1 to row 7,
// two pixels wide at its point and eight at its base.
int narrowSide(int row) { return 4 - (row - 1) / 2; }
int wideSide(int row) { return 5 + (row - 1) / 2; }

// Pointing up: a dark grey left edge, a white right edge and base.
COLORREF ascendingPixel(int x, int y) {
  if (y < 1 || y > 7) return kLightGrey;
  if (x == narrowSide(y)) return kGrey;
  if (x == wideSide(y) || (y == 7 && x > narrowSide(y) && x < wideSide(y))) return kWhite;
  return kLightGrey;
}

// Pointing down: a white top and left edge, a dark grey right edge.
COLORREF descendingPixel(int x, int y) {
  if (y < 1 || y > 7) return kLightGrey;
  const int row = 8 - y;  // the point is on row 7
  if (x == wideSide(row) && y > 1) return kGrey;
  if (x == narrowSide(row) || (y == 1 && x >= narrowSide(row) && x <= wideSide(row))) return kWhite;
  return kLightGrey;
}

}  // namespace
}  // namespace xb::native

using namespace xb;
using namespace xb::native;

XB_FUNC(QXRARROW) { return browseBitmap(9, 14, rightArrowPixel); }
XB_FUNC(QXDARROW) { return browseBitmap(11, 7, downArrowPixel); }
XB_FUNC(QXBMPASC) { return browseBitmap(10, 9, ascendingPixel); }
XB_FUNC(QXBMPDES) { return browseBitmap(10, 9, descendingPixel); }
