// Painters that put a bitmap onto a device context: plain or stretched,
// with its palette, with one colour transparent (mask, XOR and recolouring
// techniques), in grey levels, pressed, and alpha-blended.
#include "native/painters.h"

#include <cstdint>

#include "native/bitmappair.h"
#include "native/memdc.h"
#include "native/native.h"
#include "runtime/functions.h"

namespace xb::native {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);
constexpr DWORD kAndNotSource = 0x220326;  // destination AND NOT source

// A new bitmap selected into a memory DC of its own; both are deleted at
// the end (the DC first, which lets go of the bitmap).
class Scratch {
public:
  Scratch(HDC like, HBITMAP bitmap) : bitmap_(bitmap), dc_(like, bitmap) {}
  HDC dc() const { return dc_.get(); }
  bool ok() const { return bitmap_.h && dc_; }

private:
  struct Owned {
    HBITMAP h;
    ~Owned() {
      if (h) DeleteObject(h);
    }
  } bitmap_;
  MemoryDC dc_;
};

Scratch colourScratch(HDC like, SIZE s) { return Scratch(like, CreateCompatibleBitmap(like, s.cx, s.cy)); }
Scratch monoScratch(HDC like, SIZE s) { return Scratch(like, CreateBitmap(s.cx, s.cy, 1, 1, nullptr)); }

// Makes `mask` 1 where `image` has `colour`, 0 elsewhere.
void maskOf(HDC mask, HDC image, COLORREF colour, SIZE s) noexcept {
  const COLORREF old = SetBkColor(image, colour);
  BitBlt(mask, 0, 0, s.cx, s.cy, image, 0, 0, SRCCOPY);
  SetBkColor(image, old);
}

// A copy of a bitmap with its pixel-(0, 0) colour blackened, and the mask
// of that colour: the parts of the masked painters.
class MaskedCopy {
public:
  MaskedCopy(HDC like, HBITMAP bitmap, SIZE s) : size_(s), copy_(colourScratch(like, s)), mask_(monoScratch(like, s)) {
    const MemoryDC source(like, bitmap);
    if (!ok() || !source) return;
    BitBlt(copy_.dc(), 0, 0, s.cx, s.cy, source.get(), 0, 0, SRCCOPY);
    maskOf(mask_.dc(), copy_.dc(), GetPixel(copy_.dc(), 0, 0), s);
    BitBlt(copy_.dc(), 0, 0, s.cx, s.cy, mask_.dc(), 0, 0, kAndNotSource);
  }
  bool ok() const { return copy_.ok() && mask_.ok(); }

  // The destination keeps its pixels under the mask and shows the copy
  // elsewhere.
  void paint(HDC dc, int x, int y) const noexcept {
    const COLORREF bk = SetBkColor(dc, kWhite), text = SetTextColor(dc, kBlack);
    BitBlt(dc, x, y, size_.cx, size_.cy, mask_.dc(), 0, 0, SRCAND);
    BitBlt(dc, x, y, size_.cx, size_.cy, copy_.dc(), 0, 0, SRCPAINT);
    SetBkColor(dc, bk);
    SetTextColor(dc, text);
  }

private:
  SIZE size_;
  Scratch copy_, mask_;
};

// Recolours every pixel of `from` to `to` in the bitmap held by `holder`.
void recolour(HDC holder, SIZE s, COLORREF from, COLORREF to) noexcept {
  Scratch copy = colourScratch(holder, s), fill = colourScratch(holder, s);
  Scratch mask = monoScratch(holder, s), inverse = monoScratch(holder, s);
  if (!copy.ok() || !fill.ok() || !mask.ok() || !inverse.ok()) return;
  BitBlt(copy.dc(), 0, 0, s.cx, s.cy, holder, 0, 0, SRCCOPY);
  maskOf(mask.dc(), copy.dc(), from, s);
  BitBlt(inverse.dc(), 0, 0, s.cx, s.cy, mask.dc(), 0, 0, NOTSRCCOPY);
  HBRUSH brush = CreateSolidBrush(to);
  const RECT all{0, 0, s.cx, s.cy};
  FillRect(fill.dc(), &all, brush);
  DeleteObject(brush);
  BitBlt(fill.dc(), 0, 0, s.cx, s.cy, mask.dc(), 0, 0, SRCAND);
  BitBlt(copy.dc(), 0, 0, s.cx, s.cy, inverse.dc(), 0, 0, SRCAND);
  BitBlt(copy.dc(), 0, 0, s.cx, s.cy, fill.dc(), 0, 0, SRCPAINT);
  BitBlt(holder, 0, 0, s.cx, s.cy, copy.dc(), 0, 0, SRCCOPY);
}

// A palette selected into a DC as the palette manager says, and the
// previous one selected back as a background palette at the end.
class ManagedPalette {
public:
  ManagedPalette(HDC dc, HPALETTE palette) : dc_(dc), old_(palette ? SelectManagedPalette(dc, palette) : nullptr) {
    if (palette) RealizePalette(dc);
  }
  ~ManagedPalette() {
    if (old_) SelectPalette(dc_, old_, TRUE);
  }
  ManagedPalette(const ManagedPalette&) = delete;
  ManagedPalette& operator=(const ManagedPalette&) = delete;

private:
  HDC dc_;
  HPALETTE old_;
};

COLORREF scaled(COLORREF c, int percent) noexcept {
  return RGB(GetRValue(c) * percent / 100, GetGValue(c) * percent / 100, GetBValue(c) * percent / 100);
}

int u16(const Args& a, size_t pos) noexcept { return static_cast<uint16_t>(a.ni(pos)); }
int num(const Args& a, size_t pos) noexcept { return static_cast<int>(a.ni(pos)); }

DWORD ropArg(const Args& a, size_t pos) noexcept {
  const auto rop = static_cast<DWORD>(a.ni(pos));
  return rop ? rop : SRCCOPY;
}

}  // namespace

void DrawPressedBitmap(HDC dc, HBITMAP bitmap, int row, int col) noexcept {
  if (!dc || !bitmap) return;
  const SIZE s = bitmapSize(bitmap);
  const MaskedCopy masked(dc, bitmap, s);
  if (!masked.ok()) return;
  static const WORD checkerboard[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
  HBITMAP pattern = CreateBitmap(8, 8, 1, 1, checkerboard);
  HBRUSH brush = CreatePatternBrush(pattern);
  const COLORREF bk = SetBkColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
  const COLORREF text = SetTextColor(dc, GetSysColor(COLOR_BTNFACE));
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  PatBlt(dc, col, row, s.cx, s.cy, PATCOPY);
  SelectObject(dc, oldBrush);
  SetBkColor(dc, bk);
  SetTextColor(dc, text);
  DeleteObject(brush);
  DeleteObject(pattern);
  masked.paint(dc, col, row);
}

void PalBmpDrawPart(HDC dc, int row, int col, HBITMAP bitmap, HPALETTE palette, int width, int height, DWORD rop,
                    bool transparent, COLORREF pane) noexcept {
  if (!dc || !bitmap) return;
  const SIZE s = bitmapSize(bitmap);
  const MemoryDC source(dc, bitmap);
  if (transparent) {
    const COLORREF corner = GetPixel(source.get(), 0, 0);
    if (pane != corner) recolour(source.get(), s, corner, pane);
  }
  const ManagedPalette selected(dc, palette);
  BitBlt(dc, col, row, width ? width : s.cx, height ? height : s.cy, source.get(), 0, 0, rop);
}

COLORREF ShadeHorizontal(HDC dc, int top, int left, int bottom, int right) noexcept {
  const int width = right - left;
  if (width <= 0) return 0;
  COLORREF last = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      if (c != CLR_INVALID) last = SetPixel(dc, x, y, scaled(c, 50 + (x - left) * (50 / width)));
    }
  return last;
}

void ShadeVertical(HDC dc, int top, int left, int bottom, int right) noexcept {
  const int height = bottom - top;
  if (height <= 0) return;
  for (int y = top; y < bottom; ++y) {
    const COLORREF c = GetPixel(dc, left, y);
    if (c == CLR_INVALID) continue;
    const COLORREF shade = scaled(c, 50 + (y - top) * (50 / height));
    for (int x = left; x < right; ++x) SetPixel(dc, x, y, shade);
  }
}

bool IsBitmap32(HBITMAP bitmap) noexcept {
  BITMAP bm{};
  return bitmap && GetObjectA(bitmap, sizeof bm, &bm) && bm.bmBitsPixel == 32;
}

}  // namespace xb::native

using namespace xb;
using namespace xb::native;

// DRAWBITMAP(hDC, hBitmap, nRow, nCol, [nWidth], [nHeight], [nRop]): at
// its own size, or stretched into a bitmap of the same format first when
// both sizes are given.
XB_FUNC(DRAWBITMAP) {
  HDC dc = handleArg<HDC>(args, 1);
  HBITMAP bitmap = handleArg<HBITMAP>(args, 2);
  BITMAP bm{};
  if (!dc || !bitmap || !GetObjectA(bitmap, sizeof bm, &bm)) return {};
  const int row = u16(args, 3), col = u16(args, 4), width = u16(args, 5), height = u16(args, 6);
  const DWORD rop = ropArg(args, 7);
  const MemoryDC source(dc, bitmap);
  if (width == 0 || height == 0) {
    BitBlt(dc, col, row, bm.bmWidth, bm.bmHeight, source.get(), 0, 0, rop);
    return {};
  }
  BITMAP sized = bm;
  sized.bmWidth = width;
  sized.bmHeight = height;
  sized.bmWidthBytes = (bm.bmBitsPixel * width + 15) / 16 * 2;
  sized.bmBits = nullptr;
  const Scratch stretched(dc, CreateBitmapIndirect(&sized));
  if (!stretched.ok()) return {};
  StretchBlt(stretched.dc(), 0, 0, width, height, source.get(), 0, 0, bm.bmWidth, bm.bmHeight, rop);
  BitBlt(dc, col, row, width, height, stretched.dc(), 0, 0, rop);
  return {};
}

// DRAWMASKED(hDC, hBitmap, nRow, nCol): the pixel-(0, 0) colour transparent.
XB_FUNC(DRAWMASKED) {
  HDC dc = handleArg<HDC>(args, 1);
  HBITMAP bitmap = handleArg<HBITMAP>(args, 2);
  if (!dc || !bitmap) return {};
  const MaskedCopy masked(dc, bitmap, bitmapSize(bitmap));
  if (masked.ok()) masked.paint(dc, u16(args, 4), u16(args, 3));
  return {};
}

// DRAWGRAY(hDC, hBitmap, nRow, nCol): grey levels, pixel by pixel, the
// pixel-(0, 0) colour left out.
XB_FUNC(DRAWGRAY) {
  HDC dc = handleArg<HDC>(args, 1);
  HBITMAP bitmap = handleArg<HBITMAP>(args, 2);
  if (!dc || !bitmap) return {};
  const SIZE s = bitmapSize(bitmap);
  const MemoryDC source(dc, bitmap);
  const int row = num(args, 3), col = num(args, 4);
  const COLORREF transparent = GetPixel(source.get(), 0, 0);
  for (int x = 0; x < s.cx; ++x)
    for (int y = 0; y < s.cy; ++y) {
      const COLORREF c = GetPixel(source.get(), x, y);
      if (c == transparent) continue;
      int grey = GetRValue(c) / 3 + GetGValue(c) / 3 + GetBValue(c) / 3;
      if (grey != 0) grey = grey >= 235 ? 255 : grey + 20;
      SetPixel(dc, col + x, row + y, RGB(grey, grey, grey));
    }
  return {};
}

// TRANSBMP(hBitmap, nBmpWidth, nBmpHeight, nRGBTransparent, hDC, nX, nY,
// nWidth, nHeight): stretched with one colour transparent by the XOR
// technique; the caller sets hDC's background white and text black.
XB_FUNC(TRANSBMP) {
  HBITMAP bitmap = handleArg<HBITMAP>(args, 1);
  HDC dc = handleArg<HDC>(args, 5);
  if (!dc || !bitmap) return {};
  const MemoryDC source(dc, bitmap);
  if (!source) return {};
  const SIZE s{num(args, 2), num(args, 3)};
  const Scratch mask = monoScratch(dc, s);
  if (!mask.ok()) return {};
  maskOf(mask.dc(), source.get(), static_cast<COLORREF>(args.ni(4)), s);
  SetStretchBltMode(dc, COLORONCOLOR);
  const int x = num(args, 6), y = num(args, 7), w = num(args, 8), h = num(args, 9);
  StretchBlt(dc, x, y, w, h, source.get(), 0, 0, s.cx, s.cy, SRCINVERT);
  StretchBlt(dc, x, y, w, h, mask.dc(), 0, 0, s.cx, s.cy, SRCAND);
  StretchBlt(dc, x, y, w, h, source.get(), 0, 0, s.cx, s.cy, SRCINVERT);
  return {};
}

// PALBMPDRAW(hDC, nRow, nCol, hBitmap, hPalette, [nWidth], [nHeight], [nRop],
// [lTransparent], [nRGBPane]): with the bitmap's palette; stretched (plain
// copy) when a size other than its own is given.
XB_FUNC(PALBMPDRAW) {
  HDC dc = handleArg<HDC>(args, 1);
  HBITMAP bitmap = handleArg<HBITMAP>(args, 4);
  if (!dc || !bitmap) return {};
  HPALETTE palette = handleArg<HPALETTE>(args, 5);
  const int row = num(args, 2), col = num(args, 3), width = u16(args, 6), height = u16(args, 7);
  const SIZE s = bitmapSize(bitmap);
  if (width == 0 || height == 0 || (width == s.cx && height == s.cy)) {
    PalBmpDrawPart(dc, row, col, bitmap, palette, 0, 0, ropArg(args, 8), args.lg(9),
                   static_cast<COLORREF>(args.ni(10)));
    return {};
  }
  const MemoryDC source(dc, bitmap);
  const ManagedPalette selected(dc, palette);
  const int mode = SetStretchBltMode(dc, COLORONCOLOR);
  StretchBlt(dc, col, row, width, height, source.get(), 0, 0, s.cx, s.cy, SRCCOPY);
  SetStretchBltMode(dc, mode);
  return {};
}

// ABPAINT(hDC, nX, nY, hBitmap, [nAlpha]): blended with the bitmap's
// premultiplied per-pixel alpha and a constant alpha (220 when 0).
XB_FUNC(ABPAINT) {
  HDC dc = handleArg<HDC>(args, 1);
  HBITMAP bitmap = handleArg<HBITMAP>(args, 4);
  if (!dc || !bitmap) return {};
  const SIZE s = bitmapSize(bitmap);
  const MemoryDC source(dc, bitmap);
  auto alpha = static_cast<BYTE>(args.ni(5));
  if (alpha == 0) alpha = 220;
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
  AlphaBlend(dc, num(args, 2), num(args, 3), s.cx, s.cy, source.get(), 0, 0, s.cx, s.cy, blend);
  return {};
}

// STRETCHBLT(hDCDest, nX, nY, nWidth, nHeight, hDCSrc, nXSrc, nYSrc,
// nWidthSrc, nHeightSrc, nRop).
XB_FUNC(STRETCHBLT) {
  return StretchBlt(handleArg<HDC>(args, 1), num(args, 2), num(args, 3), num(args, 4), num(args, 5),
                    handleArg<HDC>(args, 6), num(args, 7), num(args, 8), num(args, 9), num(args, 10),
                    static_cast<DWORD>(args.ni(11))) != 0;
}
