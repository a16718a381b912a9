// The pictures kept inside the program: each answers a new device bitmap
// of its size whose pixels follow its picture (a few known pixels each).
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "native/native.h"
#include "runtime/functions.h"

using namespace xb;

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kGrey = RGB(128, 128, 128),
                   kLight = RGB(192, 192, 192), kMagenta = RGB(255, 0, 255), kTab = RGB(226, 226, 226);

HBITMAP bitmapOf(const Value& v) { return reinterpret_cast<HBITMAP>(static_cast<intptr_t>(v.asInt())); }

SIZE sizeOf(HBITMAP bmp) {
  BITMAP bm{};
  GetObjectA(bmp, sizeof bm, &bm);
  return {bm.bmWidth, bm.bmHeight};
}

COLORREF pixelOf(HBITMAP bmp, int x, int y) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  const COLORREF c = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteDC(dc);
  return c;
}

struct Pixel {
  int x, y;
  COLORREF colour;
};

struct Image {
  const char* function;
  int width, height;
  std::vector<Pixel> pixels;
};

void expectImage(HBITMAP bmp, const Image& image, const std::string& name) {
  ASSERT_NE(bmp, nullptr) << name;
  const SIZE s = sizeOf(bmp);
  EXPECT_EQ(s.cx, image.width) << name;
  EXPECT_EQ(s.cy, image.height) << name;
  for (const Pixel& p : image.pixels)
    EXPECT_EQ(pixelOf(bmp, p.x, p.y), p.colour) << name << " at (" << p.x << ", " << p.y << ")";
  call("DELETEOBJECT", native::handleValue(bmp));  // out of the GDI-object log too
}

}  // namespace

TEST(BuiltinImages, EachHasItsSizeAndPixels) {
  const Image images[] = {
      // The error picture: light grey corners, a red disc, its darker rim,
      // a white cross through the centre.
      {"QXBITMAP", 32, 32, {{0, 0, kLight}, {16, 1, RGB(128, 0, 0)}, {16, 6, RGB(220, 0, 0)}, {15, 15, kWhite}}},
      // The 2007 message-bar background: a dark top line over a gradient
      // from pale to deeper blue, the same in every column.
      {"MSGBAR2007", 26, 23, {{0, 0, RGB(86, 125, 176)}, {25, 1, RGB(227, 239, 255)}, {0, 22, RGB(173, 209, 255)}}},
      // Tab pieces: row 0 along the page, magenta outside the slanted edges.
      {"BMP_BACK", 26, 17, {{0, 0, kGrey}, {5, 5, kLight}}},
      {"BMP_BACKV", 17, 26, {{0, 5, kGrey}, {5, 5, kLight}}},
      {"BMP_TABSEL", 13, 17, {{0, 0, kWhite}, {6, 8, kWhite}, {6, 16, kGrey}}},
      {"BMP_TABSELV", 17, 13, {{0, 0, kWhite}, {16, 6, kGrey}}},
      {"BMP_TABSELL", 4, 17, {{0, 16, kMagenta}, {3, 16, kGrey}, {1, 5, kGrey}}},
      {"BMP_TABSELLV", 17, 4, {{16, 0, kMagenta}, {16, 3, kGrey}}},
      {"BMP_TABSELR", 15, 17, {{0, 16, kGrey}, {5, 16, kMagenta}, {14, 0, kWhite}}},
      {"BMP_TABSELRV", 17, 15, {{16, 5, kMagenta}, {0, 14, kWhite}}},
      {"BMP_TABUNSEL", 15, 17, {{0, 0, kGrey}, {7, 8, kTab}}},
      {"BMP_TABUNSELV", 17, 15, {{0, 0, kGrey}, {8, 7, kTab}}},
      {"BMP_TABUNSL", 4, 17, {{0, 16, kMagenta}, {3, 8, kTab}}},
      {"BMP_TABUNSLV", 17, 4, {{16, 0, kMagenta}, {8, 3, kTab}}},
      {"BMP_TABUNSR", 15, 17, {{0, 0, kGrey}, {0, 8, kTab}, {14, 16, kMagenta}}},
      {"BMP_TABUNSRV", 17, 15, {{0, 0, kGrey}, {16, 14, kMagenta}}},
  };
  for (const Image& image : images) {
    const Value bmp = call(image.function, 0);
    expectImage(bitmapOf(bmp), image, image.function);
  }
}

// The seven tree images: dotted lines through column and row 8, boxes from
// 4 to 12 with a raised ("+") or sunken ("-") edge.
TEST(BuiltinImages, TreeImagesDrawLinesAndBoxes) {
  const Pixel up{8, 0, kBlack}, upGap{8, 1, kLight}, down{8, 14, kBlack}, noDown{8, 14, kLight},
      right{14, 8, kBlack}, noRight{14, 8, kLight};
  const Pixel raised[] = {{4, 4, kWhite}, {4, 8, kWhite}, {12, 8, kGrey}, {8, 12, kGrey}, {8, 8, kBlack},
                          {8, 6, kBlack}, {6, 8, kBlack}, {5, 5, kLight}};
  const Pixel sunken[] = {{4, 4, kGrey}, {4, 8, kGrey}, {12, 8, kWhite}, {8, 12, kWhite}, {6, 8, kBlack},
                          {8, 6, kLight}, {5, 5, kLight}};
  std::vector<Image> images = {
      {"1", 16, 16, {up, upGap, down, noRight, {0, 0, kLight}}},
      {"2", 16, 16, {up, down, right, {15, 8, kLight}}},
      {"3", 16, 16, {up, noDown, right}},
      {"4", 16, 16, {up, down, right}},
      {"5", 16, 16, {up, down, right}},
      {"6", 16, 16, {up, noDown, right}},
      {"7", 16, 16, {up, noDown, right}},
  };
  for (int i = 3; i < 7; ++i)
    if (i % 2 == 1)
      images[i].pixels.insert(images[i].pixels.end(), std::begin(raised), std::end(raised));
    else
      images[i].pixels.insert(images[i].pixels.end(), std::begin(sunken), std::end(sunken));
  HDC screen = GetDC(nullptr);
  const Value all = call("ATREEBMPS", native::handleValue(screen));
  ReleaseDC(nullptr, screen);
  ASSERT_TRUE(all.isArray());
  ASSERT_EQ(all.asArray()->items.size(), 7u);
  for (size_t i = 0; i < 7; ++i) expectImage(bitmapOf(all.asArray()->items[i]), images[i], std::string("tree ") + images[i].function);
}
