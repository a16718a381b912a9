// The bitmap painters, drawn in a window and checked on screen.
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "native/painters.h"
#include "runtime/functions.h"
#include "tests/native/bmp_samples.h"
#include "tests/native/paint_window.h"

using namespace xb;
using namespace bmptest;
using xbtest::Capture;
using xbtest::PaintWindow;

namespace {

Value hv(const void* h) { return native::handleValue(h); }

Value callWith(const char* name, std::vector<Value> values) {
  Args args(values.data(), values.size());
  return callArgs(name, args);
}

// A device bitmap of the 24-bit sample (4 x 3, magenta top-left).
struct Sample {
  HBITMAP bmp = handleOf<HBITMAP>(call("CREATEMEMBITMAP", 0, rgbSample()));
  ~Sample() { DeleteObject(bmp); }
  Value value() const { return hv(bmp); }
};

// The sample's colours with magenta showing `background`.
std::vector<std::vector<COLORREF>> sampleOver(COLORREF background) {
  auto rows = kRgbColours;
  for (auto& r : rows)
    for (auto& c : r)
      if (c == kMagenta) c = background;
  return rows;
}

void expectDrawn(const Capture& cap, int x, int y, const std::vector<std::vector<COLORREF>>& rows) {
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      EXPECT_EQ(cap.at(x + static_cast<int>(c), y + static_cast<int>(r)), rows[r][c]) << "pixel " << c << "," << r;
}

// Each pixel of `rows` as a `sx` by `sy` block at (x, y).
void expectStretched(const Capture& cap, int x, int y, int sx, int sy, const std::vector<std::vector<COLORREF>>& rows) {
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) {
      const int left = x + static_cast<int>(c) * sx, top = y + static_cast<int>(r) * sy;
      EXPECT_EQ(cap.count(rows[r][c], RECT{left, top, left + sx, top + sy}), sx * sy) << "pixel " << c << "," << r;
    }
}

bool similar(COLORREF a, COLORREF b, int tolerance) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

TEST(Painters, DrawBitmapPlainStretchedAndWithARasterOperation) {
  const Sample s;
  PaintWindow w(100, 80, kBlue);
  Capture cap = w.paint([&](HDC dc) { call("DRAWBITMAP", hv(dc), s.value(), 10, 20); });
  expectDrawn(cap, 20, 10, kRgbColours);
  EXPECT_EQ(cap.count(kMagenta), 3);
  // One size 0: not stretched.
  cap = w.paint([&](HDC dc) { call("DRAWBITMAP", hv(dc), s.value(), 10, 20, 0, 50); });
  EXPECT_EQ(cap.count(kMagenta), 3);
  expectDrawn(cap, 20, 10, kRgbColours);
  cap = w.paint([&](HDC dc) { call("DRAWBITMAP", hv(dc), s.value(), 5, 30, 12, 6); });
  expectStretched(cap, 30, 5, 3, 2, kRgbColours);
  EXPECT_EQ(cap.count(kMagenta), 3 * 6);
  // Positions are 16-bit: 65536 + 7 draws at 7.
  cap = w.paint([&](HDC dc) { call("DRAWBITMAP", hv(dc), s.value(), 65536 + 7, 65536 + 7, 0, 0, NOTSRCCOPY); });
  EXPECT_EQ(cap.at(8, 7), kCyan);   // red inverted
  EXPECT_EQ(cap.at(7, 7), kGreen);  // magenta inverted
}

TEST(Painters, DrawMaskedLeavesTheCornerColourTransparent) {
  const Sample s;
  PaintWindow w(60, 40, kBlue);
  const Capture cap = w.paint([&](HDC dc) { call("DRAWMASKED", hv(dc), s.value(), 10, 20); });
  expectDrawn(cap, 20, 10, sampleOver(kBlue));
  EXPECT_EQ(cap.count(kMagenta), 0);
}

TEST(Painters, DrawGrayShowsGreyLevelsAndSkipsTheCornerColour) {
  struct Level {
    COLORREF in, out;
  } levels[] = {
      {kWhite, kWhite},                        // 255 stays 255
      {RGB(30, 30, 30), RGB(50, 50, 50)},      // raised by 20
      {kBlack, kBlack},                        // 0 stays 0
      {kRed, RGB(105, 105, 105)},              // 85 + 20
      {RGB(240, 240, 240), kWhite},            // 240 is 235 or more
      {RGB(0, 0, 3), RGB(21, 21, 21)},         // 1 + 20
  };
  std::vector<uint32_t> row{kMagenta};
  for (const Level& l : levels) row.push_back(l.in);
  HBITMAP bmp = handleOf<HBITMAP>(call("CREATEMEMBITMAP", 0, bmpFile(7, 1, 24, {}, 0, {row})));
  PaintWindow w(40, 20, kBlue);
  const Capture cap = w.paint([&](HDC dc) { call("DRAWGRAY", hv(dc), hv(bmp), 5, 10); });
  EXPECT_EQ(cap.at(10, 5), kBlue);
  for (size_t i = 0; i < std::size(levels); ++i) EXPECT_EQ(cap.at(11 + static_cast<int>(i), 5), levels[i].out) << i;
  DeleteObject(bmp);
}

TEST(Painters, TransBmpStretchesWithOneColourTransparent) {
  const Sample s;
  PaintWindow w(60, 40, kBlue);
  const Capture cap = w.paint([&](HDC dc) {
    // The caller's part: background white, text black while it draws.
    SetBkColor(dc, kWhite);
    SetTextColor(dc, kBlack);
    callWith("TRANSBMP", {s.value(), 4, 3, static_cast<int64_t>(kMagenta), hv(dc), 6, 4, 8, 6});
  });
  expectStretched(cap, 6, 4, 2, 2, sampleOver(kBlue));
  EXPECT_EQ(cap.count(kMagenta), 0);
}

TEST(Painters, PalBmpDrawPlainOrStretched) {
  const Sample s;
  PaintWindow w(80, 40, kBlue);
  // At its own dimensions it is not stretched and honours the operation.
  Capture cap = w.paint([&](HDC dc) { callWith("PALBMPDRAW", {hv(dc), 3, 5, s.value(), 0, 4, 3, NOTSRCCOPY}); });
  EXPECT_EQ(cap.at(6, 3), kCyan);
  // Stretched, it copies whatever the operation.
  cap = w.paint([&](HDC dc) { callWith("PALBMPDRAW", {hv(dc), 3, 5, s.value(), 0, 8, 6, NOTSRCCOPY}); });
  expectStretched(cap, 5, 3, 2, 2, kRgbColours);
}

TEST(Painters, PalBmpDrawRecoloursTheCornerColourInTheBitmap) {
  const Sample s;
  PaintWindow w(40, 20, kBlue);
  // The pane colour is already the corner's: nothing changes.
  w.paint([&](HDC dc) {
    callWith("PALBMPDRAW", {hv(dc), 0, 0, s.value(), 0, 0, 0, 0, true, static_cast<int64_t>(kMagenta)});
  });
  EXPECT_EQ(pixelsOf(s.bmp), kRgbColours);
  // Another pane colour recolours the bitmap itself.
  Capture cap = w.paint([&](HDC dc) {
    callWith("PALBMPDRAW", {hv(dc), 2, 3, s.value(), 0, 0, 0, 0, true, static_cast<int64_t>(kYellow)});
  });
  expectDrawn(cap, 3, 2, sampleOver(kYellow));
  EXPECT_EQ(pixelsOf(s.bmp), sampleOver(kYellow));
  // Then a second call with another pane finds no more magenta: the
  // yellow top-left colour (and the yellow pixel) becomes green.
  w.paint([&](HDC dc) {
    callWith("PALBMPDRAW", {hv(dc), 2, 3, s.value(), 0, 0, 0, 0, true, static_cast<int64_t>(kGreen)});
  });
  EXPECT_EQ(pixelsOf(s.bmp)[2][0], kGreen);
  EXPECT_EQ(pixelsOf(s.bmp)[0][1], kRed);
}

// A 3 x 1 top-down 32-bit DIB section with premultiplied alpha: opaque red,
// half-transparent red and a fully transparent pixel.
HBITMAP alphaBitmap() {
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 3, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* p = static_cast<DWORD*>(bits);
  p[0] = 0xFFFF0000;  // alpha 255, red 255
  p[1] = 0x80800000;  // alpha 128, red 128
  p[2] = 0;           // fully transparent
  return bmp;
}

TEST(Painters, AbPaintBlendsWithPerPixelAndConstantAlpha) {
  HBITMAP bmp = alphaBitmap();
  PaintWindow w(40, 20, kWhite);
  // nAlpha 0 blends at 220 of 255.
  Capture cap = w.paint([&](HDC dc) { call("ABPAINT", hv(dc), 4, 6, hv(bmp)); });
  EXPECT_PRED3(similar, cap.at(4, 6), RGB(255, 35, 35), 2) << std::hex << cap.at(4, 6);
  EXPECT_PRED3(similar, cap.at(5, 6), RGB(255, 145, 145), 2) << std::hex << cap.at(5, 6);
  EXPECT_EQ(cap.at(6, 6), kWhite);
  cap = w.paint([&](HDC dc) { call("ABPAINT", hv(dc), 4, 6, hv(bmp), 255); });
  EXPECT_PRED3(similar, cap.at(4, 6), kRed, 1);
  EXPECT_PRED3(similar, cap.at(5, 6), RGB(255, 127, 127), 2);
  EXPECT_TRUE(native::IsBitmap32(bmp));
  DeleteObject(bmp);
}

TEST(Painters, PressedLookShowsTheCheckerboardUnderTheTransparentColour) {
  const Sample s;
  PaintWindow w(40, 20, kBlue);
  const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT), face = GetSysColor(COLOR_BTNFACE);
  const Capture cap = w.paint([&](HDC dc) { native::DrawPressedBitmap(dc, s.bmp, 2, 4); });
  // The three magenta pixels show the checkerboard, the others the bitmap.
  for (POINT p : {POINT{0, 0}, POINT{0, 1}, POINT{2, 2}}) {
    const COLORREF c = cap.at(4 + p.x, 2 + p.y);
    EXPECT_TRUE(c == highlight || c == face) << std::hex << c;
  }
  auto rest = kRgbColours;
  rest[0][0] = cap.at(4, 2);
  rest[1][0] = cap.at(4, 3);
  rest[2][2] = cap.at(6, 4);
  expectDrawn(cap, 4, 2, rest);
  if (highlight != face) {
    EXPECT_NE(cap.at(4, 2), cap.at(4, 3));  // alternating rows
  }
}

TEST(Painters, ShadesDarkenFromHalfUp) {
  PaintWindow w(60, 30, RGB(200, 100, 0));
  COLORREF last = 0;
  const Capture cap = w.paint([&](HDC dc) {
    last = native::ShadeHorizontal(dc, 0, 0, 2, 10);  // 50 / 10: 5% per column
    native::ShadeVertical(dc, 10, 20, 20, 30);        // 50 / 10: 5% per row
  });
  EXPECT_EQ(cap.at(0, 0), RGB(100, 50, 0));
  EXPECT_EQ(cap.at(9, 1), RGB(190, 95, 0));
  EXPECT_EQ(last, RGB(190, 95, 0));
  EXPECT_EQ(cap.at(10, 0), RGB(200, 100, 0));
  EXPECT_EQ(cap.count(RGB(100, 50, 0), RECT{20, 10, 30, 11}), 10);
  EXPECT_EQ(cap.count(RGB(190, 95, 0), RECT{20, 19, 30, 20}), 10);
}

TEST(Painters, StretchBltAndTheZeroHandles) {
  const Sample s;
  PaintWindow w(40, 20, kBlue);
  Value done;
  const Capture cap = w.paint([&](HDC dc) {
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, s.bmp);
    done = callWith("STRETCHBLT", {hv(dc), 2, 1, 8, 6, hv(mem), 0, 0, 4, 3, SRCCOPY});
    SelectObject(mem, old);
    DeleteDC(mem);
  });
  EXPECT_TRUE(done.asLogical());
  expectStretched(cap, 2, 1, 2, 2, kRgbColours);
  EXPECT_FALSE(native::IsBitmap32(nullptr));
  // Nothing is drawn and nil comes back without a DC or a bitmap.
  const Capture blank = w.paint([&](HDC dc) {
    for (const char* name : {"DRAWBITMAP", "DRAWMASKED", "DRAWGRAY"}) {
      EXPECT_TRUE(call(name, hv(dc), 0, 0, 0).isNil()) << name;
      EXPECT_TRUE(call(name, 0, s.value(), 0, 0).isNil()) << name;
    }
    EXPECT_TRUE(callWith("TRANSBMP", {0, 4, 3, 0, hv(dc), 0, 0, 4, 3}).isNil());
    EXPECT_TRUE(callWith("PALBMPDRAW", {hv(dc), 0, 0, 0}).isNil());
    EXPECT_TRUE(call("ABPAINT", hv(dc), 0, 0, 0).isNil());
  });
  EXPECT_EQ(blank.count(kBlue), 40 * 20);
}

}  // namespace
