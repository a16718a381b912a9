// Painting wrappers on real windows: the paint structure as a string, text
// at cells and pixels, scrolling by text rows, and copies of the image.
#include <windows.h>

#include <vector>

#include <gtest/gtest.h>

#include "runtime/functions.h"
#include "tests/native/paint_window.h"
#include "tests/support/gui.h"

using namespace xb;
using xbtest::PaintWindow;

namespace {

// Handles travel to call() as 64-bit integers; going through intptr_t keeps the full pointer
// width.
int64_t num(const void* h) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(h)); }

// Measures the window DC with the given font selected, or the DC's default font when none is
// given, and selects the previous object back before releasing the DC.
TEXTMETRICA metricsOf(HWND h, HFONT font = nullptr) {
  HDC dc = GetDC(h);
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  TEXTMETRICA tm;
  GetTextMetricsA(dc, &tm);
  if (old) SelectObject(dc, old);
  ReleaseDC(h, dc);
  return tm;
}

// A window that paints through BEGINPAINT and ENDPAINT.
struct NativePaint {
  // The window procedure is a plain callback with no instance, so it reports through these
  // statics, which the test reads once a paint has happened.
  static inline size_t recordSize = 0;
  static inline int paints = 0;
  static LRESULT CALLBACK proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
      Value ps = "";
      // BEGINPAINT answers the DC and fills ps, by reference, with the paint record as a string of
      // bytes; the record is read back below so its hdc can be compared with that answer.
      const int64_t dc = call("BEGINPAINT", num(h), byRef(ps)).asInt();
      recordSize = ps.asString().size();
      PAINTSTRUCT copy;
      memcpy(&copy, ps.asString().data(), sizeof copy);
      EXPECT_EQ(num(copy.hdc), dc);
      // The same string goes back to ENDPAINT, which answers nil.
      EXPECT_TRUE(call("ENDPAINT", num(h), ps).isNil());
      ++paints;
      return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
  }
};

TEST(Paint, ThePaintStructureTravelsAsAStringOfItsSize) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &NativePaint::proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "XbNativePaint";
  RegisterClassA(&wc);
  HWND h = CreateWindowExA(0, "XbNativePaint", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
  XB_WAIT_UNTIL(NativePaint::paints > 0);
  EXPECT_EQ(NativePaint::recordSize, sizeof(PAINTSTRUCT));
  EXPECT_FALSE(GetUpdateRect(h, nullptr, FALSE));  // ENDPAINT validated it
  call("ENDPAINT", num(h), "short");  // a short record is read only as far as it goes
  DestroyWindow(h);
}

class Text : public ::testing::Test {
protected:
  // Paints once with no painter, so each test starts from a plain white client area.
  Text() : window(300, 160) { window.paint(nullptr); }
  PaintWindow window;
};

TEST_F(Text, SayWritesBlackOnWhiteAtATextCell) {
  const TEXTMETRICA tm = metricsOf(window.hwnd());
  // Row 2, column 3: the cell starts at x = 3 * tmAveCharWidth and y = 2 * tmHeight, so the ink
  // must begin inside that cell (less than one widest character to its right) and end by the
  // bottom of row 2.
  EXPECT_TRUE(call("WSAY", num(window.hwnd()), 0, 2, 3, "x").isNil());
  const auto shot = xbtest::captureClient(window.hwnd());
  const RECT ink = shot.bounds(RGB(0, 0, 0));
  ASSERT_GT(shot.count(RGB(0, 0, 0)), 0);
  EXPECT_GE(ink.left, 3 * tm.tmAveCharWidth);
  EXPECT_GE(ink.top, 2 * tm.tmHeight);
  EXPECT_LT(ink.left, 3 * tm.tmAveCharWidth + tm.tmMaxCharWidth);
  EXPECT_LE(ink.bottom, 3 * tm.tmHeight);
}

TEST_F(Text, SayAtPixelsOpaqueOrTransparent) {
  HWND h = window.hwnd();
  // With the trailing true, 40 and 50 are pixels, y before x: the blue background box starts
  // exactly at x 50, y 40, and red is the text colour.
  call("WSAY", num(h), 0, 40, 50, "M", RGB(255, 0, 0), RGB(0, 0, 255), 0, true);
  auto shot = xbtest::captureClient(h);
  const RECT box = shot.bounds(RGB(0, 0, 255));
  EXPECT_EQ(box.left, 50);
  EXPECT_EQ(box.top, 40);
  EXPECT_GT(shot.count(RGB(255, 0, 0)), 0);
  // The second true draws transparently: green text at x 150, y 100, and no blue anywhere from x
  // 140, y 90 to the window's edge.
  call("WSAY", num(h), 0, 100, 150, "M", RGB(0, 255, 0), RGB(0, 0, 255), 0, true, true);
  shot = xbtest::captureClient(h);
  EXPECT_GT(shot.count(RGB(0, 255, 0)), 0);
  EXPECT_EQ(shot.count(RGB(0, 0, 255), RECT{140, 90, 300, 160}), 0);  // no background behind it
}

TEST_F(Text, SayRectFillsTheCellRowOverItsWidth) {
  HWND h = window.hwnd();
  const TEXTMETRICA tm = metricsOf(h);
  // Row 1, column 2, width 77 pixels: the cell spans x from 2 * tmAveCharWidth to that plus 77 and
  // y from tmHeight to 2 * tmHeight, and the green background must cover exactly that rectangle.
  call("WSAYRECT", num(h), 0, 1, 2, "ab", RGB(255, 0, 0), RGB(0, 255, 0), 77);
  const auto shot = xbtest::captureClient(h);
  const RECT cell{2 * tm.tmAveCharWidth, tm.tmHeight, 2 * tm.tmAveCharWidth + 77, 2 * tm.tmHeight};
  EXPECT_EQ(shot.count(RGB(255, 255, 255), cell), 0);  // the whole cell row is filled
  const RECT green = shot.bounds(RGB(0, 255, 0));
  EXPECT_EQ(green.left, cell.left);
  EXPECT_EQ(green.top, cell.top);
  EXPECT_EQ(green.right, cell.right);
  EXPECT_EQ(green.bottom, cell.bottom);
}

TEST_F(Text, CharacterHeightIsTheFontsTextHeight) {
  // A height of -20 asks for characters 20 pixels high; NWNDCHRHEIGHT must match tmHeight with
  // that font selected, and with 0 the window DC's default font.
  HFONT font = CreateFontA(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  EXPECT_EQ(call("NWNDCHRHEIGHT", num(window.hwnd()), num(font)).asInt(), metricsOf(window.hwnd(), font).tmHeight);
  EXPECT_EQ(call("NWNDCHRHEIGHT", num(window.hwnd()), 0).asInt(), metricsOf(window.hwnd()).tmHeight);
  DeleteObject(font);
}

// Horizontal stripes of `row` pixels, each its own colour.
COLORREF stripe(int k) { return RGB(20 * k % 256, 255 - 15 * k % 256, 100); }
// Band k spans y from k * row to (k + 1) * row, 200 pixels wide; for example, with row 16 band 2
// covers 32 to 48. Each band's colour therefore tells where its pixels came from after a scroll.
void paintStripes(HDC dc, int row, int count) {
  for (int k = 0; k < count; ++k) {
    RECT r{0, k * row, 200, (k + 1) * row};
    HBRUSH b = CreateSolidBrush(stripe(k));
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
}

struct Stripes : ::testing::Test {
  Stripes() : window(200, 100) {}
  // The colour at the middle of a pixel row, after the given scroll.
  COLORREF at(const xbtest::Capture& shot, int y) { return shot.at(20, y); }
  PaintWindow window;
};

TEST_F(Stripes, ScrollMovesWholeTextRowsWithinTheRowsThatFit) {
  HFONT font = CreateFontA(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  // The stripe height is the text row height that the scroll measures its lines by.
  const int row = static_cast<int>(call("NWNDCHRHEIGHT", num(window.hwnd()), num(font)).asInt());
  ASSERT_GT(row, 4);
  // For example, row 16 gives 6 rows ending at y 96; painting rows + 1 stripes also fills the 4
  // pixels left below the band with stripe 6.
  const int rows = 100 / row;  // the rows that fit; the band ends at rows * row
  window.paint([&](HDC dc) { paintStripes(dc, row, rows + 1); });
  call("WSCROLL", num(window.hwnd()), 1, num(font));
  const auto shot = xbtest::captureClient(window.hwnd());
  // Sampling the middle of each row keeps the check clear of the band edges; scrolling one line
  // moves row k + 1's stripe into row k.
  for (int k = 0; k + 1 < rows; ++k) EXPECT_EQ(at(shot, k * row + row / 2), stripe(k + 1)) << "row " << k;
  EXPECT_EQ(at(shot, (rows - 1) * row + row / 2), stripe(rows - 1));  // uncovered, left as it was
  if (rows * row < 100) {
    EXPECT_EQ(at(shot, 99), stripe(rows));  // below the band: untouched
  }
  DeleteObject(font);
}

TEST_F(Stripes, BrowseScrollKeepsTheHeaderRow) {
  HFONT font = CreateFontA(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  // The stripes are one pixel taller than the character height, the browse row height this test
  // expects WBRWSCROLL to move by.
  const int row = static_cast<int>(call("NWNDCHRHEIGHT", num(window.hwnd()), num(font)).asInt()) + 1;
  const int rows = 100 / row;
  window.paint([&](HDC dc) { paintStripes(dc, row, rows + 1); });
  call("WBRWSCROLL", num(window.hwnd()), 1, num(font));
  const auto shot = xbtest::captureClient(window.hwnd());
  // Row 0 is the header and keeps stripe 0; from row 1 on, each row shows the one below it.
  EXPECT_EQ(at(shot, row / 2), stripe(0));
  for (int k = 1; k + 1 < rows; ++k) EXPECT_EQ(at(shot, k * row + row / 2), stripe(k + 1)) << "row " << k;
  DeleteObject(font);
}

TEST_F(Stripes, ScrollWindowMovesTheWholeClientArea) {
  window.paint([&](HDC dc) { paintStripes(dc, 20, 5); });
  // Moving up 10 pixels puts source y 25 (stripe 1, 20 to 40) at y 15, and source y 65 (stripe 3,
  // 60 to 80) at y 55.
  call("SCROLLWINDOW", num(window.hwnd()), 0, -10);
  const auto shot = xbtest::captureClient(window.hwnd());
  EXPECT_EQ(at(shot, 15), stripe(1));
  EXPECT_EQ(at(shot, 55), stripe(3));
}

TEST_F(Stripes, PrintCopiesTheClientAreaScaled) {
  window.paint([&](HDC dc) { paintStripes(dc, 20, 5); });
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 400, 200);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(mem, bmp);
  // Scale 2 into a 400 x 200 bitmap: destination y 50 comes from source y 25 (stripe 1), and y 170
  // from source y 85 (stripe 4); at scale 1, y 45 is stripe 2.
  call("WNDPRINT", num(window.hwnd()), num(mem), 0, 0, 2);
  EXPECT_EQ(GetPixel(mem, 40, 2 * 25), stripe(1));
  EXPECT_EQ(GetPixel(mem, 40, 2 * 85), stripe(4));
  call("WNDPRINT", num(window.hwnd()), num(mem), 0, 0);  // scale 1
  EXPECT_EQ(GetPixel(mem, 40, 45), stripe(2));
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
}

TEST_F(Stripes, BitmapsOfTheWindowAndTheClipboard) {
  window.paint([&](HDC dc) { paintStripes(dc, 20, 5); });
  // WNDBITMAP answers a new bitmap of the client area, 200 x 100, which the caller deletes.
  auto bmp = reinterpret_cast<HBITMAP>(call("WNDBITMAP", num(window.hwnd())).asInt());
  BITMAP info{};
  ASSERT_TRUE(GetObjectA(bmp, sizeof info, &info));
  EXPECT_EQ(info.bmWidth, 200);
  EXPECT_EQ(info.bmHeight, 100);
  DeleteObject(bmp);

  // The clipboard owns the bitmap placed there, so the test only reads its size and closes the
  // clipboard.
  EXPECT_TRUE(call("WNDCOPYTOCLIP", num(window.hwnd())).isNil());
  ASSERT_TRUE(OpenClipboard(window.hwnd()));
  auto clip = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
  ASSERT_NE(clip, nullptr);
  ASSERT_TRUE(GetObjectA(clip, sizeof info, &info));
  EXPECT_EQ(info.bmWidth, 200);
  EXPECT_EQ(info.bmHeight, 100);
  CloseClipboard();
}

}  // namespace
