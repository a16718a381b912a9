// Mouse cursors: loading, setting and destroying them, the stock cursors,
// the library's four built-in shapes and cursors made from bitmaps.
#include "native/cursors.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "native/native.h"
#include "native/resources.h"
#include "runtime/functions.h"

namespace xb::native {

namespace {

// A 32 x 32 cursor drawn as text, rows top to bottom: '.' transparent,
// 'X' black, 'o' white.
using Drawing = std::array<const char*, 32>;

// The AND and XOR planes of a drawing: one bit per pixel, rows of 4 bytes,
// most significant bit leftmost. Per pixel (AND, XOR): (1, 0) transparent,
// (0, 0) black, (0, 1) white.
struct Planes {
  // Each plane is 32 rows of 4 bytes, 128 bytes in all, and starts at zero, so a pixel is black
  // (0, 0) until the drawing sets one of its bits.
  std::array<uint8_t, 128> andBits{}, xorBits{};
};

// Runs only at compile time. Each character sets at most one bit, e.g. 'o' at x 10 of row 2 goes
// to byte 2 * 4 + 10 / 8 = 9, bit 0x80 >> 2 = 0x20. A throw cannot be constant-evaluated, so an
// unknown character or a row of the wrong width stops the build instead of making a bad cursor.
consteval Planes planesOf(const Drawing& rows) {
  Planes p;
  for (size_t y = 0; y < 32; ++y) {
    size_t x = 0;
    // Walks the row up to its ending NUL; x is then the row's width, checked after the loop.
    for (; rows[y][x]; ++x) {
      const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
      const size_t at = y * 4 + x / 8;
      switch (rows[y][x]) {
        case '.': p.andBits[at] |= bit; break;
        case 'X': break;
        case 'o': p.xorBits[at] |= bit; break;
        default: throw "unknown pixel";  // not a constant expression: fails the build
      }
    }
    // Catches rows both shorter and longer than 32, which the byte arithmetic above would
    // otherwise place in the wrong row.
    if (x != 32) throw "a row must be 32 pixels wide";
  }
  return p;
}

// A no-entry sign: a black ring with a diagonal bar, outlined in white.
constexpr Drawing kStop = {
    "................................", "................................", "................................",
    "................................", "................................", "................................",
    "................................", "................................", "..............ooooooo...........",
    "............oooXXXXXooo.........", "...........ooXXXXXXXXXoo........", "..........ooXXXXXXXXXXXoo.......",
    "..........oXXXXoooooXXXXo.......", ".........ooXXXXXoooooXXXoo......", ".........oXXXoXXXoooooXXXo......",
    ".........oXXXooXXXooooXXXo......", ".........oXXXoooXXXoooXXXo......", ".........oXXXooooXXXooXXXo......",
    ".........oXXXoooooXXXoXXXo......", ".........ooXXXoooooXXXXXoo......", "..........oXXXXoooooXXXXo.......",
    "..........ooXXXXXXXXXXXoo.......", "...........ooXXXXXXXXXoo........", "............oooXXXXXooo.........",
    "..............ooooooo...........", "................................", "................................",
    "................................", "................................", "................................",
    "................................", "................................"};

// An arrow with its tip at (0, 0) and the dotted outline of the dragged
// item below its tail.
constexpr Drawing kDrag = {
    "X...............................", "XX..............................", "XoX.............................",
    "XooX............................", "XoooX...........................", "XooooX..........................",
    "XoooooX.........................", "XooooooX........................", "XoooooooX.......................",
    "XooooooooX......................", "XoooooooooX.....................", "XooooooXXXXX....................",
    "XoooXooX........................", "XooXXooX........................", "XoX..XooX.......................",
    "XX...XooX.......................", "X.....XooX......................", "......XooX......................",
    ".......XooX.....................", ".......XooX.....................", "........XX......................",
    "................................", "....XoXoXoXoXoXoX...............", "....o...........o...............",
    "....X...........X...............", "....o...........o...............", "....X...........X...............",
    "....o...........o...............", "....X...........X...............", "....oXoXoXoXoXoXo...............",
    "................................", "................................"};

// A pointing hand, index finger up, its tip at x 6 to 7 of the first row.
constexpr Drawing kHand = {
    "......XX........................", ".....XooX.......................", ".....XooX.......................",
    ".....XooX.......................", ".....XooX.......................", ".....XooXXX.....................",
    ".....XooXooXXX..................", ".....XooXooXooXX................", ".....XooXooXooXoX...............",
    ".XXX.XooXooXooXooX..............", "XoooXXooooooooXooX..............", "XooooXoooooooooooX..............",
    ".XoooXoooooooooooX..............", "..XooooooooooooooX..............", "..XoooooooooooooX...............",
    "...XooooooooooooX...............", "...XoooooooooooX................", "....XooooooooooX................",
    "....XoooooooooX.................", ".....XooooooooX.................", ".....XooooooooX.................",
    ".....XXXXXXXXXX.................", "................................", "................................",
    "................................", "................................", "................................",
    "................................", "................................", "................................",
    "................................", "................................"};

// A closed, grabbing hand, 17 pixels wide, centred on (16, 16).
constexpr Drawing kCatch = {
    "................................", "................................", "................................",
    "................................", "................................", "................................",
    "................................", "................................", "................................",
    "............XX.XX.XX............", "...........XooXooXooXX..........", "...........XooXooXooXoX.........",
    ".........XXXooXooXooXooX........", "........XooXooooooooXooX........", "........XoooooooooooooooX.......",
    ".........XooooooooooooooX.......", "..........XoooooooooooooX.......", "..........XooooooooooooX........",
    "...........XoooooooooooX........", "...........XooooooooooX.........", "............XoooooooooX.........",
    "............XoooooooooX.........", "............XXXXXXXXXXX.........", "................................",
    "................................", "................................", "................................",
    "................................", "................................", "................................",
    "................................", "................................"};

// A shape's two planes together with its hot spot, the pixel that stands for the mouse position.
struct Builtin {
  Planes planes;
  int hotX, hotY;
};

// In the order of BuiltinCursor.
constexpr std::array<Builtin, 4> kBuiltins = {{{planesOf(kStop), 6, 0},
                                               {planesOf(kDrag), 6, 0},
                                               {planesOf(kHand), 6, 0},
                                               {planesOf(kCatch), 16, 16}}};

// Loads a system cursor by its id, makes it current and answers the cursor that SetCursor
// replaced.
HCURSOR setStock(LPCSTR id) noexcept { return SetCursor(LoadCursorA(nullptr, id)); }

// A list of up to 16 colours that a bitmap's pixels are matched against: a
// colour matches when it lies between the first two (inclusive) or equals
// one of them.
class ColourList {
public:
  // Keeps at most the first 16 items of an array. A value that is not an array gives an empty
  // list, which matches no colour.
  explicit ColourList(const Value& list) {
    if (const ArrayData* a = list.asArray())
      for (size_t i = 0; i < a->items.size() && i < 16; ++i) colours_.push_back(static_cast<COLORREF>(a->items[i].asInt()));
  }
  // The range test compares whole COLORREF numbers (0x00BBGGRR), not each channel. E.g. the list
  // {RGB(0,0,0), RGB(255,0,0)} spans 0 to 0xFF, so it matches only reds with green and blue at 0.
  // With fewer than two colours only exact equality counts.
  bool matches(COLORREF c) const noexcept {
    if (colours_.size() >= 2 && c >= std::min(colours_[0], colours_[1]) && c <= std::max(colours_[0], colours_[1]))
      return true;
    return std::find(colours_.begin(), colours_.end(), c) != colours_.end();
  }

private:
  std::vector<COLORREF> colours_;
};

}  // namespace

// The enum value indexes both the cache and kBuiltins, so both must keep the order Stop, Drag,
// Hand, Catch. The handle is made on the first request and logged; a slot left at 0 by a failed
// creation makes a later call try again.
HCURSOR builtinCursor(BuiltinCursor shape) noexcept {
  static std::array<HCURSOR, 4> made{};
  const auto i = static_cast<size_t>(shape);
  if (!made[i]) {
    const Builtin& b = kBuiltins[i];
    made[i] = CreateCursor(AppInstance(), b.hotX, b.hotY, 32, 32, b.planes.andBits.data(), b.planes.xorBits.data());
    ResLogAdd(made[i], "CUR");
  }
  return made[i];
}

// The built-in hand is made only when the system answers no IDC_HAND cursor.
HCURSOR handCursor() noexcept {
  if (HCURSOR system = LoadCursorA(nullptr, IDC_HAND)) return system;
  return builtinCursor(BuiltinCursor::Hand);
}

// Both answer the cursor they replaced, as SetCursor gives it.
HCURSOR SetWaitCursor() noexcept { return setStock(IDC_WAIT); }
HCURSOR SetArrowCursor() noexcept { return setStock(IDC_ARROW); }

}  // namespace xb::native

using namespace xb;
using namespace xb::native;

// LOADCURSOR(hInstance, cName or nId): a number becomes an integer resource id through
// MAKEINTRESOURCEA; a string is looked up as a resource name.
XB_FUNC(LOADCURSOR) {
  LPCSTR name = args[2].isNumber() ? MAKEINTRESOURCEA(args.ni(2)) : args.cs(2).c_str();
  return handleValue(LoadCursorA(handleArg<HINSTANCE>(args, 1), name));
}

// Answers the handle of the cursor that was current before.
XB_FUNC(WSETCURSOR) { return handleValue(SetCursor(handleArg<HCURSOR>(args, 1))); }

// The handle leaves the resource log before it is destroyed, so the log drops it whether or not
// DestroyCursor succeeds.
XB_FUNC(DESTROYCURSOR) {
  const auto cursor = handleArg<HCURSOR>(args, 1);
  ResLogRemove(cursor);
  return Value(DestroyCursor(cursor) != 0);
}

// Answers the system's new display count: true raises it, false lowers it, and the cursor shows
// while the count is 0 or more.
XB_FUNC(SHOWCURSOR) { return Value(ShowCursor(args.lg(1) ? TRUE : FALSE)); }

// Unlike the other stock setters below, this one answers nothing rather than the replaced cursor.
XB_FUNC(CURSORWAIT) {
  SetWaitCursor();
  return Value();
}

XB_FUNC(CURSORARROW) { return handleValue(SetArrowCursor()); }
// Each sets a system cursor and answers the one it replaced.
XB_FUNC(CURSORIBEAM) { return handleValue(setStock(IDC_IBEAM)); }
XB_FUNC(CURSORWE) { return handleValue(setStock(IDC_SIZEWE)); }
XB_FUNC(CURSORNS) { return handleValue(setStock(IDC_SIZENS)); }
XB_FUNC(CURSORNO) { return handleValue(setStock(IDC_NO)); }

// The built-in shapes are cached, so each call answers the same handle.
XB_FUNC(GETCURSORSTOP) { return handleValue(builtinCursor(BuiltinCursor::Stop)); }
XB_FUNC(GETCURSORDRAG) { return handleValue(builtinCursor(BuiltinCursor::Drag)); }
XB_FUNC(GETCURSORHAND) { return handleValue(handCursor()); }

// Sets the system hand when there is one, else the built-in hand, and answers nothing.
XB_FUNC(CURSORHAND) {
  SetCursor(handCursor());
  return Value();
}

XB_FUNC(CURSORCATCH) {
  SetCursor(builtinCursor(BuiltinCursor::Catch));
  return Value();
}

// CREATEBMPCURSOR(hBitmap, hPalette, nHotY, nHotX, lMatch, aBlack, aWhite,
// aUnused, aInvert): each cursor pixel takes the colour of the bitmap's
// pixel there, tested against the black, white and invert lists in turn;
// no match, or a pixel outside the bitmap, is transparent.
XB_FUNC(CREATEBMPCURSOR) {
  // A null handle, or one GetObjectA cannot describe, gives 0 before any device context is made.
  const auto bitmap = handleArg<HBITMAP>(args, 1);
  BITMAP bm{};
  if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm)) return Value(0);
  // A memory context compatible with the screen; selecting the bitmap into it lets GetPixel read
  // the bitmap's pixels.
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return Value(0);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  const auto palette = handleArg<HPALETTE>(args, 2);
  HPALETTE oldPalette = nullptr;
  // With a palette, it is selected and realised first so that GetPixel reports colours through
  // that palette.
  if (palette) {
    oldPalette = SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
  }

  // With lMatch false the loop below never runs, and the cursor comes out wholly transparent.
  const bool match = args.lg(5);
  // The black, white and invert lists come from arguments 6, 7 and 9; argument 8 is not read.
  const ColourList black(args[6]), white(args[7]), invert(args[9]);
  // The cursor takes the system's cursor size, not the bitmap's size.
  const int width = GetSystemMetrics(SM_CXCURSOR), height = GetSystemMetrics(SM_CYCURSOR);
  // E.g. width 32 gives (32 + 15) / 16 * 2 = 4 bytes and width 20 also gives 4, so rows always
  // hold an even number of bytes.
  const int stride = (width + 15) / 16 * 2;  // bytes per plane row: the width raised to 16 pixels
  // AND all ones and XOR all zeros: every pixel starts transparent, including those beyond the
  // bitmap's edge.
  std::vector<BYTE> andBits(static_cast<size_t>(stride) * height, 0xFF), xorBits(andBits.size(), 0);
  // Rows and columns past the bitmap's height or width, or past the cursor's size, are skipped.
  for (int y = 0; match && y < height && y < bm.bmHeight; ++y) {
    for (int x = 0; x < width && x < bm.bmWidth; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      const size_t at = static_cast<size_t>(y) * stride + x / 8;
      const auto bit = static_cast<BYTE>(0x80 >> (x % 8));
      // Black is tested first, then white, then invert, so a colour found in several lists takes
      // the first of these.
      if (black.matches(c)) {
        andBits[at] &= static_cast<BYTE>(~bit);
      } else if (white.matches(c)) {
        andBits[at] &= static_cast<BYTE>(~bit);
        xorBits[at] |= bit;
      } else if (invert.matches(c)) {
        xorBits[at] |= bit;
      }
    }
  }

  // The old palette and bitmap go back into the context before it is deleted, so neither stays
  // selected into it.
  if (palette) SelectPalette(dc, oldPalette, FALSE);
  SelectObject(dc, oldBitmap);
  DeleteDC(dc);
  // The hot spot is nHotX from argument 4 and nHotY from argument 3, the reverse of the argument
  // order. A failed creation gives a null handle.
  HCURSOR cursor = CreateCursor(AppInstance(), static_cast<int>(args.ni(4)), static_cast<int>(args.ni(3)), width, height,
                                andBits.data(), xorBits.data());
  return handleValue(cursor);
}
