/*
 * Checks the GDI brush and pen functions reached through call(): solid, hatched and pattern
 * brushes read back through GetObjectA, the four 8 x 8 pattern bitmaps of QXBRUSHES compared pixel
 * by pixel, pens and stock objects, DELETEOBJECT on live and dead handles, and SETBRUSHORGEX.
 * Handles travel as the integer of a Value, and each test deletes the objects it makes.
 */
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "native/native.h"
#include "runtime/functions.h"

using namespace xb;

namespace {

template <class H>
H handleOf(const Value& v) {
  // Going through intptr_t widens the integer to pointer size before it becomes a handle.
  return reinterpret_cast<H>(static_cast<intptr_t>(v.asInt()));
}

LOGBRUSH logBrushOf(const Value& brush) {
  // Zeroed first, so a handle GetObjectA cannot read leaves every field 0.
  LOGBRUSH lb{};
  GetObjectA(handleOf<HBRUSH>(brush), sizeof lb, &lb);
  return lb;
}

// The pixels of a bitmap, top row first, as letters: W white, L light
// grey, G grey, ? anything else.
std::vector<std::string> letters(HBITMAP bmp) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = 8;
  // A negative height asks GetDIBits for rows top first; the bitmap is taken to be 8 x 8.
  bi.bmiHeader.biHeight = -8;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  // Zeroed, so rows GetDIBits does not fill read as black and turn into '?'.
  DWORD pixels[64] = {};
  HDC dc = GetDC(nullptr);
  GetDIBits(dc, bmp, 0, 8, pixels, &bi, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  std::vector<std::string> rows;
  for (int y = 0; y < 8; ++y) {
    std::string row;
    for (int x = 0; x < 8; ++x) {
      // The top byte of a 32-bit pixel is not colour; the three greys have equal channels, so the
      // comparisons hold in either byte order.
      const DWORD p = pixels[y * 8 + x] & 0xFFFFFF;
      row += p == 0xFFFFFF ? 'W' : p == 0xC0C0C0 ? 'L' : p == 0x808080 ? 'G' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(Brushes, SolidHatchAndPatternBrushes) {
  const Value solid = call("CREATESOLIDBRUSH", 0x123456);
  EXPECT_EQ(logBrushOf(solid).lbStyle, static_cast<UINT>(BS_SOLID));
  // The colour comes back unchanged, so the argument is taken as a COLORREF.
  EXPECT_EQ(logBrushOf(solid).lbColor, 0x123456u);
  const Value hatch = call("CREATEHATCHBRUSH", HS_CROSS, 0xFF);
  EXPECT_EQ(logBrushOf(hatch).lbStyle, static_cast<UINT>(BS_HATCHED));
  EXPECT_EQ(logBrushOf(hatch).lbHatch, static_cast<ULONG_PTR>(HS_CROSS));
  EXPECT_EQ(logBrushOf(hatch).lbColor, 0xFFu);
  const Value bitmap = call("QXBRUSHES", 2);
  const Value pattern = call("CREATEPATTERNBRUSH", bitmap);
  EXPECT_EQ(logBrushOf(pattern).lbStyle, static_cast<UINT>(BS_PATTERN));
  for (const Value& h : {solid, hatch, pattern}) EXPECT_TRUE(call("DELETEOBJECT", h).asLogical());
  // The bitmap stays the caller's.
  EXPECT_EQ(GetObjectType(handleOf<HBITMAP>(bitmap)), static_cast<DWORD>(OBJ_BITMAP));
  EXPECT_TRUE(call("DELETEOBJECT", bitmap).asLogical());
}

TEST(Brushes, BuiltInPatternsHaveTheirPixels) {
  // One pattern per QXBRUSHES index 1 to 4, each row top first.
  const std::vector<std::vector<std::string>> patterns = {
      {"LLLLLLLL", "LWLWLWLW", "LLLLLLLL", "LWLWLWLW", "LLLLLLLL", "LWLWLWLW", "LLLLLLLL", "LWLWLWLW"},
      {"LGGGLGGG", "WWWWWWWL", "WLLLLLLG", "WLLLLLLG", "LGGGGGGG", "WWWLWWWW", "LLLGWLLL", "LLLGWLLL"},
      {"WWWWWWWL", "WLLLLLLG", "WLLLLLLG", "WLLLLLLG", "WLLLLLLG", "WLLLLLLG", "WLLLLLLG", "LGGGGGGG"},
      {"WLWLWLWL", "LWLWLWLW", "WLWLWLWL", "LWLWLWLW", "WLWLWLWL", "LWLWLWLW", "WLWLWLWL", "LWLWLWLW"},
  };
  for (int n = 1; n <= 4; ++n) {
    const Value bmp = call("QXBRUSHES", n);
    // ASSERT stops here so a null handle is never read below.
    ASSERT_NE(bmp.asInt(), 0) << n;
    BITMAP info{};
    GetObjectA(handleOf<HBITMAP>(bmp), sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 8);
    EXPECT_EQ(info.bmHeight, 8);
    EXPECT_EQ(letters(handleOf<HBITMAP>(bmp)), patterns[n - 1]) << "pattern " << n;
    call("DELETEOBJECT", bmp);
  }
  // Indexes outside 1 to 4, or none at all, give no bitmap.
  EXPECT_EQ(call("QXBRUSHES", 0).asInt(), 0);
  EXPECT_EQ(call("QXBRUSHES", 5).asInt(), 0);
  EXPECT_EQ(call("QXBRUSHES").asInt(), 0);
  // The index is taken as a 16-bit number.
  const Value wrapped = call("QXBRUSHES", 0x10001);
  EXPECT_EQ(letters(handleOf<HBITMAP>(wrapped)), patterns[0]);
  call("DELETEOBJECT", wrapped);
}

TEST(Pens, CreatePenAndStockObjects) {
  // Arguments in order: style, width, colour.
  const Value pen = call("CREATEPEN", PS_DASH, 3, 0xFF);
  LOGPEN lp{};
  GetObjectA(handleOf<HPEN>(pen), sizeof lp, &lp);
  EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DASH));
  EXPECT_EQ(lp.lopnWidth.x, 3);
  EXPECT_EQ(lp.lopnColor, 0xFFu);
  call("DELETEOBJECT", pen);
  EXPECT_EQ(handleOf<HGDIOBJ>(call("GETSTOCKOBJECT", WHITE_BRUSH)), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(handleOf<HGDIOBJ>(call("GETSTOCKOBJECT", BLACK_PEN)), GetStockObject(BLACK_PEN));
}

TEST(DeleteObject, DeletesOnlyLiveGdiObjects) {
  const Value brush = call("CREATESOLIDBRUSH", 0x123456);
  EXPECT_FALSE(call("DELETEOBJECT", 0).asLogical());
  EXPECT_FALSE(call("DELETEOBJECT").asLogical());
  EXPECT_TRUE(call("DELETEOBJECT", brush).asLogical());
  EXPECT_EQ(GetObjectType(handleOf<HBRUSH>(brush)), 0u);
  // Once deleted, GetObjectType reads 0, and a second delete reports false.
  EXPECT_FALSE(call("DELETEOBJECT", brush).asLogical());  // no longer a GDI object
}

TEST(BrushOrigin, SetBrushOrgExMovesTheOrigin) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // The screen DC is needed only to create the memory DC, so it is released at once.
  ReleaseDC(nullptr, screen);
  EXPECT_TRUE(call("SETBRUSHORGEX", native::handleValue(dc), 3, 5).asLogical());
  POINT origin{};
  GetBrushOrgEx(dc, &origin);
  EXPECT_EQ(origin.x, 3);
  EXPECT_EQ(origin.y, 5);
  // A DC from CreateCompatibleDC is freed with DeleteDC, not ReleaseDC.
  DeleteDC(dc);
}

}  // namespace
