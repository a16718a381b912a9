// The pieces the tab strip draws its tabs from: background, tab bodies and
// the slanted tab edges, selected and unselected, each for horizontal
// strips and turned for vertical ones (the "V" names). They are kept as
// packed 24-bit DIBs built from the pixel rules below, and each function
// answers a new device bitmap of its piece; the caller deletes it.
//
// The horizontal pieces are drawn as a bottom strip shows them: row 0 lies
// along the page, the tabs narrow towards the last row. Magenta marks the
// pixels outside a tab, which the strip paints transparent.
#include "native/tabpieces.h"

#include <windows.h>

#include "native/native.h"
#include "native/pixelimage.h"
#include "runtime/functions.h"

namespace xb::native {
namespace {

constexpr COLORREF kOutside = RGB(255, 0, 255);
constexpr COLORREF kOutline = RGB(128, 128, 128);
constexpr COLORREF kSelected = RGB(255, 255, 255);
constexpr COLORREF kUnselected = RGB(226, 226, 226);
constexpr COLORREF kBack = RGB(192, 192, 192);
constexpr int kHeight = 17;

enum class Piece { Back, Body, Left, Right };

// The colour of pixel (x, y) of a horizontal piece.
COLORREF pixelOf(Piece piece, bool selected, int x, int y) {
  const COLORREF fill = selected ? kSelected : kUnselected;
  // The page edge runs along row 0 behind the unselected tabs; the
  // selected tab is open to the page.
  if (y == 0) return piece == Piece::Back || !selected ? kOutline : fill;
  if (piece == Piece::Back) return kBack;
  if (y == kHeight - 1 && piece == Piece::Body) return kOutline;
  if (piece == Piece::Body) return fill;
  if (piece == Piece::Left) {
    const int edge = y / 5;  // 0 .. 3: a steep slant
    if (x < edge) return kOutside;
    return x == edge || y == kHeight - 1 ? kOutline : fill;
  }
  const int edge = y >= 14 ? 0 : 14 - y;  // one pixel a row
  if (x > edge) return kOutside;
  return x == edge || y == kHeight - 1 ? kOutline : fill;
}

// A new bitmap of the piece, `width` pixels along the strip; turned for a
// vertical strip. Built as a packed DIB on the screen's context and
// entered in the GDI-object log.
HBITMAP makePiece(Piece piece, bool selected, int width, bool vertical) {
  const int w = vertical ? kHeight : width, h = vertical ? width : kHeight;
  return BitmapFromPackedDib(PackedDibOf(w, h, 24, [=](int x, int y) {
    return vertical ? pixelOf(piece, selected, y, x) : pixelOf(piece, selected, x, y);
  }));
}

Value piece(Piece p, bool selected, int width, bool vertical) {
  return handleValue(makePiece(p, selected, width, vertical));
}

}  // namespace

XB_FUNC(BMP_BACK) { return piece(Piece::Back, false, 26, false); }
XB_FUNC(BMP_BACKV) { return piece(Piece::Back, false, 26, true); }
XB_FUNC(BMP_TABSEL) { return piece(Piece::Body, true, 13, false); }
XB_FUNC(BMP_TABSELV) { return piece(Piece::Body, true, 13, true); }
XB_FUNC(BMP_TABSELL) { return piece(Piece::Left, true, 4, false); }
XB_FUNC(BMP_TABSELLV) { return piece(Piece::Left, true, 4, true); }
XB_FUNC(BMP_TABSELR) { return piece(Piece::Right, true, 15, false); }
XB_FUNC(BMP_TABSELRV) { return piece(Piece::Right, true, 15, true); }
XB_FUNC(BMP_TABUNSEL) { return piece(Piece::Body, false, 15, false); }
XB_FUNC(BMP_TABUNSELV) { return piece(Piece::Body, false, 15, true); }
XB_FUNC(BMP_TABUNSL) { return piece(Piece::Left, false, 4, false); }
XB_FUNC(BMP_TABUNSLV) { return piece(Piece::Left, false, 4, true); }
XB_FUNC(BMP_TABUNSR) { return piece(Piece::Right, false, 15, false); }
XB_FUNC(BMP_TABUNSRV) { return piece(Piece::Right, false, 15, true); }

}  // namespace xb::native
