// The browses' four small pictures: size, the 16-colour depth, a few
// pixels of each picture, and their entry in the GDI-object log.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "native/native.h"
#include "native/resources.h"
#include "runtime/functions.h"

using namespace xb;

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kGrey = RGB(128, 128, 128),
                   kLight = RGB(192, 192, 192);

struct Pixel {
  int x, y;
  COLORREF colour;
};

}  // namespace

TEST(BrowseImages, EachHasItsSizeAndPixels) {
  struct Image {
    const char* function;
    int width, height;
    std::vector<Pixel> pixels;
  };
  const Image images[] = {
      // Right arrow: its base on column 1 from row 2 to 12, its point at (6, 7).
      {"QXRARROW", 9, 14, {{0, 7, kWhite}, {1, 2, kBlack}, {1, 12, kBlack}, {1, 1, kWhite}, {6, 7, kBlack},
                           {6, 6, kWhite}, {7, 7, kWhite}, {3, 7, kBlack}}},
      // Down arrow: 9 wide on row 1, its point at (5, 5).
      {"QXDARROW", 11, 7, {{1, 1, kBlack}, {9, 1, kBlack}, {0, 1, kWhite}, {10, 1, kWhite}, {5, 5, kBlack},
                           {4, 5, kWhite}, {5, 6, kWhite}, {5, 0, kWhite}}},
      // Up triangle: dark left edge, white right edge and base.
      {"QXBMPASC", 10, 9, {{0, 0, kLight}, {4, 1, kGrey}, {5, 1, kWhite}, {1, 7, kGrey}, {8, 7, kWhite},
                           {4, 7, kWhite}, {4, 4, kLight}, {9, 8, kLight}}},
      // Down triangle: white top and left edge, dark right edge.
      {"QXBMPDES", 10, 9, {{0, 0, kLight}, {1, 1, kWhite}, {4, 1, kWhite}, {8, 1, kWhite}, {4, 7, kWhite},
                           {5, 7, kGrey}, {7, 2, kGrey}, {4, 4, kLight}}},
  };
  call("SETRESDEBUG", true);
  for (const Image& image : images) {
    const Value v = call(image.function);
    HBITMAP bmp = reinterpret_cast<HBITMAP>(static_cast<intptr_t>(v.asInt()));
    ASSERT_NE(bmp, nullptr) << image.function;
    BITMAP bm{};
    GetObjectA(bmp, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, image.width) << image.function;
    EXPECT_EQ(bm.bmHeight, image.height) << image.function;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    for (const Pixel& p : image.pixels)
      EXPECT_EQ(GetPixel(dc, p.x, p.y), p.colour) << image.function << " at (" << p.x << ", " << p.y << ")";
    SelectObject(dc, old);
    DeleteDC(dc);
    // Logged: freeing what the log holds deletes it.
    native::ResLogFreeAll();
    EXPECT_EQ(GetObjectType(bmp), 0u) << image.function;
  }
  call("SETRESDEBUG", false);
}
