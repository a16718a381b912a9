/*
 * Paints with the runtime's frame, meter, parent-image, static-fixing and bar functions, then
 * checks captured pixels against expected colours or against a reference drawing done directly
 * with GDI. PaintWindow supplies windows with a known background and a paint() that runs a drawing
 * callback and returns a Capture. The checks use the Capture's count, at and differing. Edge
 * colours are compared with the system button highlight and shadow colours.
 */
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "native/native.h"
#include "runtime/functions.h"
#include "tests/native/paint_window.h"

using namespace xb;
using xbtest::Capture;
using xbtest::PaintWindow;

namespace {

constexpr COLORREF kGreen = RGB(0, 160, 0), kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kBlack = RGB(0, 0, 0),
                   kWhite = RGB(255, 255, 255), kYellow = RGB(255, 255, 0);

// Converts any window or DC handle into the numeric Value that call() passes on.
template <class H>
Value hv(H h) {
  return native::handleValue(h);
}

COLORREF highlight() { return GetSysColor(COLOR_BTNHIGHLIGHT); }
COLORREF shadow() { return GetSysColor(COLOR_BTNSHADOW); }

// A colourArg of -1 means the function is called without a colour argument.
struct FrameCase {
  const char* function;
  COLORREF first, second;  // left and top; bottom and right
  int colourArg;
};

TEST(Frames, LightAndDarkEdges) {
  // If highlight and shadow were equal, the checks could not tell which pen drew which edge.
  ASSERT_NE(highlight(), shadow());
  const FrameCase cases[] = {
      {"WNDBOXRAISED", highlight(), shadow(), -1},
      {"WNDBOXIN", shadow(), highlight(), -1},
      {"WNDBOX", kBlack, kBlack, -1},
      {"WNDBOX2007", kRed, kRed, static_cast<int>(kRed)},
  };
  PaintWindow w(100, 60, kGreen);
  for (const FrameCase& c : cases) {
    const Capture cap = w.paint([&](HDC dc) {
      if (c.colourArg < 0)
        call(c.function, hv(dc), 10, 10, 40, 60);
      else
        call(c.function, hv(dc), 10, 10, 40, 60, c.colourArg);
    });
    // The frame {left 10, top 10, right 60, bottom 40}: the first pen draws
    // the left edge and the top edge, the second the bottom edge and the
    // right edge up to the top.
    EXPECT_EQ(cap.count(c.first, RECT{10, 10, 11, 40}), 30) << c.function;
    EXPECT_EQ(cap.count(c.first, RECT{10, 10, 60, 11}), 50) << c.function;
    EXPECT_EQ(cap.count(c.second, RECT{10, 40, 60, 41}), 50) << c.function;
    EXPECT_EQ(cap.count(c.second, RECT{60, 10, 61, 41}), 31) << c.function;
    // The first colour covers 79 pixels (30 + 50, less the shared corner at 10,10) and the second
    // 81 (50 + 31). 6000 - 160 pixels stay green.
    EXPECT_EQ(cap.count(kGreen), 100 * 60 - (79 + 81)) << c.function;
  }
}

TEST(Frames, WindowFramesAndLinePairs) {
  PaintWindow w(80, 50, kGreen);
  w.paint({});
  call("WNDRAISED", hv(w.hwnd()), 0);  // takes the window's own DC
  Capture cap = xbtest::captureClient(w.hwnd());
  // The whole 80 by 50 client area is framed: highlight on column 0 and row 0, shadow on row 49
  // and column 79.
  EXPECT_EQ(cap.count(highlight(), RECT{0, 0, 1, 49}), 49);
  EXPECT_EQ(cap.count(highlight(), RECT{0, 0, 79, 1}), 79);
  EXPECT_EQ(cap.count(shadow(), RECT{0, 49, 79, 50}), 79);
  EXPECT_EQ(cap.count(shadow(), RECT{79, 0, 80, 50}), 50);

  cap = w.paint([&](HDC dc) { call("WNDVRAISED", hv(w.hwnd()), hv(dc)); });
  EXPECT_EQ(cap.count(highlight(), RECT{0, 0, 1, 50}), 50);
  EXPECT_EQ(cap.count(shadow(), RECT{79, 0, 80, 50}), 50);
  // Only the two 50-pixel columns change, so 4000 - 100 pixels stay green.
  EXPECT_EQ(cap.count(kGreen), 80 * 50 - 100);

  cap = w.paint([&](HDC dc) { call("WNDHRAISED", hv(w.hwnd()), hv(dc)); });
  EXPECT_EQ(cap.count(highlight(), RECT{0, 0, 80, 1}), 80);
  EXPECT_EQ(cap.count(shadow(), RECT{0, 49, 80, 50}), 80);
  // Only the two 80-pixel rows change, so 4000 - 160 pixels stay green.
  EXPECT_EQ(cap.count(kGreen), 80 * 50 - 160);
}

// The meter's two parts drawn as the meter should draw them: the caption
// centred, in the bar colours over the filled part and in the pane colours
// over the rest.
void referenceMeter(HDC dc, const std::string& caption, int percent, int width, int height) {
  SIZE ext{};
  GetTextExtentPoint32A(dc, caption.data(), static_cast<int>(caption.size()), &ext);
  const int x = width / 2 - ext.cx / 2, y = height / 2 - ext.cy / 2;
  // At 42% of width 200, right = 42 * 199 / 100 = 83, so the bar covers x 1 to 82. The rest starts
  // at 84, leaving column 83 undrawn.
  const RECT bar{1, 1, percent * (width - 1) / 100, height - 1};
  SetBkColor(dc, kBlue);
  SetTextColor(dc, kWhite);
  ExtTextOutA(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &bar, caption.data(), static_cast<UINT>(caption.size()), nullptr);
  if (percent < 100) {
    const RECT rest{bar.right + 1, 1, width - 1, height - 1};
    SetBkColor(dc, kYellow);
    SetTextColor(dc, kBlack);
    ExtTextOutA(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &rest, caption.data(), static_cast<UINT>(caption.size()),
                nullptr);
  }
}

TEST(Meter, PaintsCaptionBarAndPane) {
  struct Case {
    const char* text;
    bool percentage;
    int percent;
    std::string caption;
  };
  // Expected captions pad the percentage to three places before '%'. Without the percentage flag
  // only the text and a blank remain.
  const Case cases[] = {
      {"Load", true, 42, "Load  42%"}, {"Load", true, 7, "Load   7%"}, {"", true, 42, " 42%"},
      {"Load", false, 42, "Load "},    {"Load", true, 100, "Load 100%"},
      // Outside 0-100 the meter shows the nearest end.
      {"Load", true, 150, "Load 100%"}, {"Load", true, -5, "Load   0%"},
  };
  constexpr int kWidth = 200, kHeight = 20;
  PaintWindow meter(kWidth, kHeight, kGreen), reference(kWidth, kHeight, kGreen, {40, 100});
  for (const Case& c : cases) {
    Value result;
    const Capture shown = meter.paint([&](HDC dc) {
      result = call("METERPAINT", hv(meter.hwnd()), hv(dc), 0, 0, c.percent, c.text, c.percentage,
                    static_cast<int64_t>(kYellow), static_cast<int64_t>(kBlack), static_cast<int64_t>(kBlue),
                    static_cast<int64_t>(kWhite), 0);
    });
    // The reference is drawn with the percentage clamped, e.g. 150 becomes 100 and -5 becomes 0.
    const int drawn = std::clamp(c.percent, 0, 100);
    const Capture expected = reference.paint([&](HDC dc) { referenceMeter(dc, c.caption, drawn, kWidth, kHeight); });
    EXPECT_EQ(result.asInt(), 0);
    // Only the interior is compared; the one-pixel frame is checked separately below.
    EXPECT_EQ(shown.differing(expected, RECT{1, 1, kWidth - 1, kHeight - 1}), 0) << '"' << c.caption << '"';
    // The colours change at the percentage of the width; a sunken frame is around.
    const int edge = drawn * (kWidth - 1) / 100;
    if (drawn > 0) {
      EXPECT_EQ(shown.at(edge - 1, 1), kBlue) << c.caption;
    }
    if (drawn < 100) {
      EXPECT_EQ(shown.at(edge + 1, 1), kYellow) << c.caption;
    } else {
      EXPECT_EQ(shown.count(kYellow), 0);
    }
    // The sunken frame puts shadow on the left column and highlight on the bottom row.
    EXPECT_EQ(shown.at(0, 5), shadow());
    EXPECT_EQ(shown.at(5, kHeight - 1), highlight());
  }
}

TEST(ParentImage, CopiesTheParentsPixelsUnderTheWindow) {
  PaintWindow parent(100, 60, kRed);
  parent.paint([](HDC dc) {
    HBRUSH blue = CreateSolidBrush(kBlue);
    const RECT right{50, 0, 100, 60};
    FillRect(dc, &right, blue);
    DeleteObject(blue);
  });
  HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD, 30, 10, 40, 20, parent.hwnd(), nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  // The bitmap has the child's size, 40 by 20.
  HBITMAP bmp = CreateCompatibleBitmap(screen, 40, 20);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(mem, bmp);
  call("PARENTIMAGE", hv(child), hv(mem));
  // The child sits at x 30 to 69 over a parent that is red left of x 50. Bitmap columns 0 to 19
  // therefore show red and columns 20 to 39 blue.
  EXPECT_EQ(GetPixel(mem, 0, 0), kRed);
  EXPECT_EQ(GetPixel(mem, 19, 19), kRed);
  EXPECT_EQ(GetPixel(mem, 20, 0), kBlue);
  EXPECT_EQ(GetPixel(mem, 39, 19), kBlue);
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  DestroyWindow(child);
}

HWND makeStatic(HWND parent, DWORD type, const char* text, int x, int y) {
  return CreateWindowExA(0, "STATIC", text, WS_CHILD | WS_VISIBLE | type, x, y, 90, 24, parent, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

// A static counts as handled by FIXSAYS when it carries this window property.
bool transparent(HWND wnd) { return GetPropA(wnd, "__QXTRANS") != nullptr; }

TEST(FixSays, TextStaticsShowTheParentThroughTheirText) {
  PaintWindow dialog(300, 100, kRed), plain(300, 100, kRed, {40, 200});
  HWND centred = makeStatic(dialog.hwnd(), SS_CENTER, "Hi", 10, 10);
  HWND right = makeStatic(dialog.hwnd(), SS_RIGHT, "Hi", 110, 10);
  HWND left = makeStatic(dialog.hwnd(), SS_LEFT, "Hi", 210, 10);
  HWND simple = makeStatic(dialog.hwnd(), SS_SIMPLE, "Hi", 10, 40);
  HWND untouched = makeStatic(plain.hwnd(), SS_CENTER, "Hi", 10, 10);
  EXPECT_TRUE(call("FIXSAYS", hv(dialog.hwnd())).isNil());
  for (HWND s : {centred, right, left, simple}) EXPECT_TRUE(transparent(s));
  EXPECT_FALSE(transparent(untouched));
  const WNDPROC proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(centred, GWLP_WNDPROC));
  call("FIXSAYS", hv(dialog.hwnd()));  // a static is subclassed once
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(centred, GWLP_WNDPROC)), proc);

  const Capture shown = dialog.paint({});
  const Capture usual = plain.paint({});
  const RECT centredArea{10, 10, 100, 34}, rightArea{110, 10, 200, 34}, leftArea{210, 10, 300, 34};
  // The parent's red shows through, and the text keeps its alignment.
  EXPECT_GT(shown.count(kRed, centredArea), 90 * 24 * 3 / 4);
  EXPECT_EQ(usual.count(kRed, centredArea), 0);
  // Finds the horizontal extent of black text pixels in the area. It starts inverted, so an area
  // without ink gives left >= right.
  const auto inkIn = [&](const RECT& area) {
    RECT ink{area.right, area.bottom, area.left, area.top};
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x)
        if (shown.at(x, y) == kBlack) {
          ink.left = std::min<LONG>(ink.left, x);
          ink.right = std::max<LONG>(ink.right, x + 1);
        }
    return ink;
  };
  const RECT c = inkIn(centredArea), r = inkIn(rightArea), l = inkIn(leftArea);
  ASSERT_LT(c.left, c.right);
  // The centred static spans x 10 to 100, so its ink must centre near 55.
  EXPECT_NEAR((c.left + c.right) / 2, 55, 3);
  // Right-aligned ink must end near the static's right edge at 200, and left-aligned ink start
  // near its left edge at 210.
  EXPECT_GE(r.right, 200 - 3);
  EXPECT_LE(l.left, 210 + 3);
}

TEST(FixSays, PictureFrameAndOwnerDrawnStaticsAreLeftAlone) {
  PaintWindow dialog(300, 100, kRed);
  // Picture, frame, etched and owner-drawn static types, none of which should get the property.
  const DWORD others[] = {SS_ICON,      SS_BLACKRECT,    SS_GRAYFRAME,   SS_OWNERDRAW, SS_BITMAP,
                          SS_ENHMETAFILE, SS_ETCHEDHORZ, SS_ETCHEDVERT, SS_ETCHEDFRAME};
  std::vector<HWND> statics;
  for (DWORD type : others) statics.push_back(makeStatic(dialog.hwnd(), type, "", 10, 10));
  call("FIXSAYS", hv(dialog.hwnd()));
  for (size_t i = 0; i < statics.size(); ++i) EXPECT_FALSE(transparent(statics[i])) << "type " << others[i];
}

}  // namespace

namespace {

// Shadow line and gripper of a bar with a border, drawn on the DC given and
// on the bar's own window DC (no DC given): the same pixels of its client
// area, the line along its top row.
TEST(BarPaint, WithoutADcTheBarsWindowDcDrawsOnItsClientArea) {
  PaintWindow parent(300, 60, kWhite);
  HWND bar = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | WS_BORDER | SS_WHITERECT, 10, 10, 200, 30,
                             parent.hwnd(), nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(bar, nullptr);
  UpdateWindow(bar);
  const auto drawn = [bar](bool ownDc) {
    // Each capture starts from a freshly repainted bar so the first drawing cannot show in the
    // second.
    RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // A null DC makes BARPAINT draw through the bar's own window DC.
    HDC dc = ownDc ? nullptr : GetDC(bar);
    call("BARPAINT", hv(bar), hv(dc));
    if (dc) ReleaseDC(bar, dc);
    return xbtest::captureClient(bar);
  };
  const Capture given = drawn(false), own = drawn(true);
  EXPECT_EQ(own.differing(given, own.rect()), 0);
  RECT client{};
  GetClientRect(bar, &client);
  // The shadow line runs along row 0 up to the last client column, and row 1 below it is not
  // shadow.
  for (int x : {60, 120, static_cast<int>(client.right) - 1}) EXPECT_EQ(own.at(x, 0), shadow()) << x;
  EXPECT_NE(own.at(60, 1), shadow());
  DestroyWindow(bar);
}

}  // namespace
