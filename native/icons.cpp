// Icons: loading, extracting, drawing and destroying them, and drawing an
// icon in the "selected" look of the browses.
#include "native/icons.h"

#include <windows.h>

#include <cstdint>

#include "native/memdc.h"
#include "native/native.h"
#include "runtime/functions.h"

using namespace xb;
using namespace xb::native;

namespace {

constexpr int kIconSide = 32;

// A bitmap of the icon's size (monochrome or like `dc`), filled with
// `fill`, with the icon drawn on it.
HBITMAP iconOn(HDC dc, HICON icon, bool mono, int fill) {
  HBITMAP bitmap = mono ? CreateBitmap(kIconSide, kIconSide, 1, 1, nullptr)
                        : CreateCompatibleBitmap(dc, kIconSide, kIconSide);
  if (!bitmap) return nullptr;
  const MemoryDC mem(dc, bitmap);
  if (!mem) {
    DeleteObject(bitmap);
    return nullptr;
  }
  PatBlt(mem.get(), 0, 0, kIconSide, kIconSide, fill);
  DrawIcon(mem.get(), 0, 0, icon);
  return bitmap;
}

// The icon's opacity mask: 0 where the icon is opaque, 1 where it is
// transparent (the icon drawn on white and on black, combined with XOR).
HBITMAP opacityMask(HDC dc, HICON icon) {
  HBITMAP onWhite = iconOn(dc, icon, true, WHITENESS);
  HBITMAP onBlack = iconOn(dc, icon, true, BLACKNESS);
  if (!onWhite || !onBlack) {
    if (onWhite) DeleteObject(onWhite);
    if (onBlack) DeleteObject(onBlack);
    return nullptr;
  }
  {
    const MemoryDC white(dc, onWhite), black(dc, onBlack);
    BitBlt(white.get(), 0, 0, kIconSide, kIconSide, black.get(), 0, 0, SRCINVERT);
  }
  DeleteObject(onBlack);
  return onWhite;
}

// Colour displays: the opaque pixels of the icon, drawn over the area,
// turned to (r / 2, g / 2, b / 2 + 64).
void tintOpaque(HDC dc, int x, int y, HICON icon, HBITMAP mask) {
  HBITMAP area = CreateCompatibleBitmap(dc, kIconSide, kIconSide);
  if (!area) return;
  {
    const MemoryDC mem(dc, area), maskDc(dc, mask);
    BitBlt(mem.get(), 0, 0, kIconSide, kIconSide, dc, x, y, SRCCOPY);
    DrawIcon(mem.get(), 0, 0, icon);
    for (int col = 0; col < kIconSide; ++col)
      for (int row = 0; row < kIconSide; ++row) {
        if (GetPixel(maskDc.get(), col, row) != RGB(0, 0, 0)) continue;
        const COLORREF c = GetPixel(mem.get(), col, row);
        SetPixelV(mem.get(), col, row, RGB(GetRValue(c) / 2, GetGValue(c) / 2, GetBValue(c) / 2 + 64));
      }
    BitBlt(dc, x, y, kIconSide, kIconSide, mem.get(), 0, 0, SRCCOPY);
  }
  DeleteObject(area);
}

// Palette displays: every other opaque pixel painted blue through a
// checkerboard laid over the mask.
void checkerOpaque(HDC dc, int x, int y, HICON icon, HBITMAP mask) {
  const WORD rows[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
  HBITMAP pattern = CreateBitmap(8, 8, 1, 1, rows);
  HBRUSH checker = pattern ? CreatePatternBrush(pattern) : nullptr;
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 0xC0));
  {
    const MemoryDC maskDc(dc, mask);
    if (checker) {
      HGDIOBJ old = SelectObject(maskDc.get(), checker);
      PatBlt(maskDc.get(), 0, 0, kIconSide, kIconSide, 0xFA0089);  // PATCOPY | DSTCOPY: pattern OR mask
      SelectObject(maskDc.get(), old);
    }
    DrawIcon(dc, x, y, icon);
    const COLORREF text = SetTextColor(dc, RGB(0, 0, 0)), back = SetBkColor(dc, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(dc, blue);
    BitBlt(dc, x, y, kIconSide, kIconSide, maskDc.get(), 0, 0, 0xB8074A);
    SelectObject(dc, old);
    SetTextColor(dc, text);
    SetBkColor(dc, back);
  }
  DeleteObject(blue);
  if (checker) DeleteObject(checker);
  if (pattern) DeleteObject(pattern);
}

}  // namespace

// LOADICON(hInstance, cName|nId): a number is a 16-bit id; with hInstance 0
// it names a system (IDI_) icon.
XB_FUNC(LOADICON) {
  LPCSTR name = args[2].isNumber() ? MAKEINTRESOURCEA(static_cast<uint16_t>(args.ni(2))) : args.cs(2).c_str();
  return handleValue(LoadIconA(handleArg<HINSTANCE>(args, 1), name));
}

// EXTRACTICON(cFile, [nIndex]): 0 when the file holds no icon there.
XB_FUNC(EXTRACTICON) {
  HICON icon = ExtractIconA(AppInstance(), args.cs(1).c_str(), static_cast<UINT>(args.ni(2)));
  // ExtractIcon answers 1 for a file that is not an icon file.
  return handleValue(reinterpret_cast<uintptr_t>(icon) > 1 ? icon : nullptr);
}

XB_FUNC(DRAWICON) {
  return Value(DrawIcon(handleArg<HDC>(args, 1), intArg(args, 3), intArg(args, 2), handleArg<HICON>(args, 4)) != 0);
}

XB_FUNC(DESTROYICON) { return Value(DestroyIcon(handleArg<HICON>(args, 1)) != 0); }

// DRAWICONFOCUS(hDC, nRow, nCol, hIcon): a 32 x 32 icon in the selected
// look.
XB_FUNC(DRAWICONFOCUS) {
  HDC dc = handleArg<HDC>(args, 1);
  HICON icon = handleArg<HICON>(args, 4);
  const int x = intArg(args, 3), y = intArg(args, 2);
  if (HBITMAP mask = dc && icon ? opacityMask(dc, icon) : nullptr) {
    if (GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES) > 8)
      tintOpaque(dc, x, y, icon, mask);
    else
      checkerOpaque(dc, x, y, icon, mask);
    DeleteObject(mask);
  }
  return Value(true);
}
