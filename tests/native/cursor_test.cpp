// Cursors: the four built-in shapes with their hot spots and the pixels they
// draw on screen, the stock cursor setters, and cursors made from bitmaps.
#include <windows.h>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "native/cursors.h"
#include "native/native.h"
#include "runtime/functions.h"
#include "tests/native/paint_window.h"
#include "tests/support/gui.h"

using namespace xb;

namespace {

HCURSOR cursorOf(const Value& v) { return reinterpret_cast<HCURSOR>(static_cast<intptr_t>(v.asInt())); }
int64_t num(HANDLE h) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(h)); }

POINT hotSpot(HCURSOR c) {
  ICONINFO info{};
  if (!GetIconInfo(c, &info)) return {-1, -1};
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  return {static_cast<LONG>(info.xHotspot), static_cast<LONG>(info.yHotspot)};
}

constexpr COLORREF kBack = RGB(0x20, 0x80, 0xC0);
constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255);
constexpr COLORREF kInverted = RGB(0xDF, 0x7F, 0x3F);

// Draws cursors side by side, 40 pixels apart, on the background colour.
xbtest::Capture drawCursors(xbtest::PaintWindow& w, const std::vector<HCURSOR>& cursors) {
  return w.paint([&](HDC dc) {
    for (size_t i = 0; i < cursors.size(); ++i)
      DrawIconEx(dc, static_cast<int>(i) * 40, 0, cursors[i], 32, 32, 0, nullptr, DI_NORMAL);
  });
}

}  // namespace

TEST(Cursors, BuiltinShapesAreMadeOnceWithTheirHotSpots) {
  using native::BuiltinCursor;
  struct Case {
    BuiltinCursor shape;
    POINT hot;
  };
  for (const Case& c : {Case{BuiltinCursor::Stop, {6, 0}}, Case{BuiltinCursor::Drag, {6, 0}},
                        Case{BuiltinCursor::Hand, {6, 0}}, Case{BuiltinCursor::Catch, {16, 16}}}) {
    HCURSOR h = native::builtinCursor(c.shape);
    ASSERT_TRUE(h);
    EXPECT_EQ(native::builtinCursor(c.shape), h);
    const POINT hot = hotSpot(h);
    EXPECT_EQ(hot.x, c.hot.x);
    EXPECT_EQ(hot.y, c.hot.y);
  }
  EXPECT_EQ(cursorOf(call("GETCURSORSTOP")), native::builtinCursor(BuiltinCursor::Stop));
  EXPECT_EQ(cursorOf(call("GETCURSORDRAG")), native::builtinCursor(BuiltinCursor::Drag));
  // The system has a hand cursor here, so that one is answered, each time.
  HCURSOR hand = cursorOf(call("GETCURSORHAND"));
  EXPECT_EQ(hand, LoadCursorA(nullptr, IDC_HAND));
  EXPECT_EQ(cursorOf(call("GETCURSORHAND")), hand);
}

TEST(Cursors, BuiltinShapesDrawTheirPlanes) {
  using native::BuiltinCursor;
  xbtest::PaintWindow w(160, 32, kBack);
  const xbtest::Capture shot =
      drawCursors(w, {native::builtinCursor(BuiltinCursor::Stop), native::builtinCursor(BuiltinCursor::Drag),
                      native::builtinCursor(BuiltinCursor::Hand), native::builtinCursor(BuiltinCursor::Catch)});
  shot.saveArtifact("builtin_cursors");
  struct Pixel {
    int x, y;
    COLORREF colour;
  };
  const Pixel pixels[] = {
      // stop: the bar through the centre, the ring, its white outline, the
      // white inside, and a transparent corner
      {17, 16, kBlack}, {10, 16, kBlack}, {24, 16, kBlack}, {17, 8, kWhite}, {17, 12, kWhite}, {0, 0, kBack},
      // drag: the arrow's tip, its white inside, the dotted item below
      {40, 0, kBlack}, {41, 3, kWhite}, {44, 22, kBlack}, {45, 22, kWhite}, {48, 25, kBack}, {71, 31, kBack},
      // hand: the finger tip on the first row, white below it
      {86, 0, kBlack}, {87, 0, kBlack}, {85, 0, kBack}, {86, 1, kWhite}, {88, 30, kBack},
      // catch: white inside, outlined, transparent around
      {136, 16, kWhite}, {128, 14, kBlack}, {144, 14, kBlack}, {136, 22, kBlack}, {120, 0, kBack},
  };
  for (const Pixel& p : pixels) EXPECT_EQ(shot.at(p.x, p.y), p.colour) << "at " << p.x << ", " << p.y;
  // The closed hand is 17 pixels wide and centred on its hot spot.
  const RECT catchCell{120, 0, 152, 32};
  RECT outline = {152, 32, 120, 0};
  for (int y = catchCell.top; y < catchCell.bottom; ++y)
    for (int x = catchCell.left; x < catchCell.right; ++x)
      if (shot.at(x, y) == kBlack) {
        outline.left = std::min<LONG>(outline.left, x);
        outline.right = std::max<LONG>(outline.right, x);
      }
  EXPECT_EQ(outline.right - outline.left + 1, 17);
  EXPECT_EQ((outline.left + outline.right) / 2 - 120, 16);
  EXPECT_EQ(shot.count(kInverted), 0);
}

TEST(Cursors, StockSettersSetTheirCursorAndAnswerThePreviousOne) {
  struct Case {
    const char* fn;
    LPCSTR id;
  };
  const Case cases[] = {{"CURSORARROW", IDC_ARROW}, {"CURSORIBEAM", IDC_IBEAM}, {"CURSORWE", IDC_SIZEWE},
                        {"CURSORNS", IDC_SIZENS},   {"CURSORNO", IDC_NO}};
  HCURSOR before = LoadCursorA(nullptr, IDC_CROSS);
  SetCursor(before);
  for (const Case& c : cases) {
    EXPECT_EQ(cursorOf(call(c.fn)), before) << c.fn;
    before = LoadCursorA(nullptr, c.id);
    EXPECT_EQ(GetCursor(), before) << c.fn;
  }
  EXPECT_TRUE(call("CURSORWAIT").isNil());
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_WAIT));
  EXPECT_TRUE(call("CURSORHAND").isNil());
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_HAND));
  EXPECT_TRUE(call("CURSORCATCH").isNil());
  EXPECT_EQ(GetCursor(), native::builtinCursor(native::BuiltinCursor::Catch));
  EXPECT_EQ(cursorOf(call("WSETCURSOR", num(before))), native::builtinCursor(native::BuiltinCursor::Catch));
  EXPECT_EQ(GetCursor(), before);
  EXPECT_EQ(cursorOf(call("LOADCURSOR", 0, 32512)), LoadCursorA(nullptr, IDC_ARROW));
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
}

TEST(Cursors, ShowCursorAnswersTheDisplayCounter) {
  const int64_t hidden = call("SHOWCURSOR", false).asInt();
  EXPECT_EQ(call("SHOWCURSOR", true).asInt(), hidden + 1);
}

TEST(Cursors, BitmapCursorTakesItsPixelsFromTheColourLists) {
  // A 16 x 16 bitmap in four quarters: red, green, blue and grey.
  HDC screen = GetDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 16, 16);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, bmp);
  const COLORREF quarters[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(128, 128, 128)};
  for (int i = 0; i < 4; ++i) {
    RECT r{(i % 2) * 8, (i / 2) * 8, (i % 2) * 8 + 8, (i / 2) * 8 + 8};
    HBRUSH b = CreateSolidBrush(quarters[i]);
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);

  // Black: a range holding red; white: green itself; invert: blue.
  const Value black = Value::array({int64_t{RGB(250, 0, 0)}, int64_t{RGB(255, 0, 0)}});
  const Value white = Value::array({int64_t{RGB(0, 0, 0)}, int64_t{RGB(0, 0, 1)}, int64_t{RGB(0, 255, 0)}});
  const Value invert = Value::array({int64_t{RGB(0, 0, 255)}});
  HCURSOR matched = cursorOf(call("CREATEBMPCURSOR", num(bmp), 0, 5, 9, true, black, white, Value(), invert));
  HCURSOR unmatched = cursorOf(call("CREATEBMPCURSOR", num(bmp), 0, 5, 9, false, black, white, Value(), invert));
  ASSERT_TRUE(matched);
  ASSERT_TRUE(unmatched);
  EXPECT_EQ(call("CREATEBMPCURSOR", 0, 0, 0, 0, true, black, white, Value(), invert).asInt(), 0);
  const POINT hot = hotSpot(matched);  // row first: y 5, x 9
  EXPECT_EQ(hot.x, 9);
  EXPECT_EQ(hot.y, 5);

  xbtest::PaintWindow w(80, 32, kBack);
  const xbtest::Capture shot = drawCursors(w, {matched, unmatched});
  EXPECT_EQ(shot.at(3, 3), kBlack);
  EXPECT_EQ(shot.at(12, 3), kWhite);
  EXPECT_EQ(shot.at(3, 12), kInverted);
  EXPECT_EQ(shot.at(12, 12), kBack);
  EXPECT_EQ(shot.at(20, 20), kBack);  // outside the bitmap
  EXPECT_EQ(shot.count(kBack, RECT{40, 0, 72, 32}), 32 * 32);  // no match: wholly transparent

  EXPECT_TRUE(call("DESTROYCURSOR", num(matched)).asLogical());
  EXPECT_TRUE(call("DESTROYCURSOR", num(unmatched)).asLogical());
  DeleteObject(bmp);
}
