// Image lists: the size of a new list, a masked image drawn with its
// transparent colour left out, an image with a mask, an icon, and the
// bitmap objects ended with the list, the icon holder with its brush.
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/functions.h"
#include "source/classes/brush.h"
#include "tests/classes/text_controls.h"
#include "tests/support/bmpfile.h"

using namespace xb;
using xbtest::newObject;

namespace {

HIMAGELIST listOf(const Value& list) {
  return reinterpret_cast<HIMAGELIST>(static_cast<intptr_t>(send(list, "hImageList").asInt()));
}

Value holderOf(const char* resource) {
  Value bmp = call("TBITMAP");
  send(bmp, "Define", resource);
  return bmp;
}

// A 24-bit memory DC of 40 x 40 white pixels.
struct WhiteArea {
  WhiteArea() {
    HDC screen = GetDC(nullptr);
    dc = CreateCompatibleDC(screen);
    bitmap = CreateCompatibleBitmap(screen, 40, 40);
    ReleaseDC(nullptr, screen);
    old = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, 40, 40, WHITENESS);
  }
  ~WhiteArea() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
};

}  // namespace

TEST(ImageList, NewListIsSixteenSquareAndEmpty) {
  Value list = newObject("TIMAGELIST", {});
  int w = 0, h = 0;
  ASSERT_TRUE(ImageList_GetIconSize(listOf(list), &w, &h));
  EXPECT_EQ(w, 16);
  EXPECT_EQ(h, 16);
  EXPECT_EQ(ImageList_GetImageCount(listOf(list)), 0);
  send(list, "End");
}

// The ring's magenta is the mask colour: drawn transparently only its blue
// square shows; End ends the bitmap object.
TEST(ImageList, MaskedImageDrawsWithoutItsMaskColour) {
  Value list = newObject("TIMAGELIST", {20, 20});
  Value ring = holderOf("PICT_RING");
  EXPECT_EQ(send(list, "AddMasked", ring, static_cast<int64_t>(RGB(255, 0, 255))).asInt(), 0);
  EXPECT_EQ(ImageList_GetImageCount(listOf(list)), 1);
  WhiteArea area;
  ASSERT_TRUE(ImageList_Draw(listOf(list), 0, area.dc, 10, 10, ILD_TRANSPARENT));
  EXPECT_EQ(GetPixel(area.dc, 10 + 1, 10 + 1), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(area.dc, 10 + 8, 10 + 8), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(area.dc, 10 + 18, 10 + 2), RGB(255, 255, 255));
  EXPECT_NE(send(ring, "hBitmap").asInt(), 0);
  send(list, "End");
  EXPECT_EQ(send(ring, "hBitmap").asInt(), 0);
  EXPECT_EQ(send(list, "aBitmaps").asArray()->items.size(), 0u);
}

// Add keeps a missing mask as nil; an icon resource by name is appended.
TEST(ImageList, AddWithoutMaskAndIcon) {
  const size_t brushes = TBrush::aBrushes.asArray()->items.size();
  Value list = newObject("TIMAGELIST", {32, 32});
  Value quad = holderOf("PICT_QUAD");
  EXPECT_EQ(send(list, "Add", quad).asInt(), 0);
  const Value kept = send(list, "aBitmaps");
  ASSERT_EQ(kept.asArray()->items.size(), 2u);
  EXPECT_TRUE(kept.asArray()->items[1].isNil());
  EXPECT_EQ(send(list, "AddIcon", "PICT_RED").asInt(), 1);
  WhiteArea area;
  ASSERT_TRUE(ImageList_Draw(listOf(list), 1, area.dc, 0, 0, ILD_TRANSPARENT));
  EXPECT_EQ(GetPixel(area.dc, 12, 12), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(area.dc, 2, 2), RGB(255, 255, 255));
  EXPECT_EQ(call("ILSETBKCOLOR", send(list, "hImageList"), static_cast<int64_t>(RGB(1, 2, 3))).asInt(),
            static_cast<int64_t>(CLR_NONE));
  send(list, "End");
  EXPECT_EQ(send(quad, "hBitmap").asInt(), 0);
  // The icon holder made for AddIcon took a brush and gave it back.
  EXPECT_EQ(TBrush::aBrushes.asArray()->items.size(), brushes);
}

// A strip read from a .bmp file: one 16 x 16 image per 16 pixels of width,
// the mask colour transparent.
TEST(ImageList, ReadFromABitmapFile) {
  const std::string file = (std::filesystem::temp_directory_path() / "imagelist_strip.bmp").string();
  xbtest::writeBmp24(file, 32, 16, [](int x, int y) {
    const bool corner = (x % 16) < 4 && y < 4;
    return corner ? RGB(255, 0, 255) : x < 16 ? RGB(255, 0, 0) : RGB(0, 0, 255);
  });

  Value list = newObject("TIMAGELIST", {});
  send(list, "ReadBitmap", file, 16, 0, static_cast<int64_t>(RGB(255, 0, 255)));
  ASSERT_NE(listOf(list), nullptr);
  EXPECT_EQ(ImageList_GetImageCount(listOf(list)), 2);
  WhiteArea area;
  ASSERT_TRUE(ImageList_Draw(listOf(list), 1, area.dc, 0, 0, ILD_TRANSPARENT));
  EXPECT_EQ(GetPixel(area.dc, 10, 10), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(area.dc, 1, 1), RGB(255, 255, 255)) << "the mask colour is transparent";
  send(list, "End");
  std::filesystem::remove(file);
}
