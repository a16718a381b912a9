/*
 * Checks the script-level GDI functions reached through callArgs against what actually lands on a
 * window's client pixels. Each test paints through PaintWindow::paint, which hands a DC to a
 * lambda and returns a Capture of the result. The test then reads pixel counts, colours and ink
 * bounds from that Capture. Handles cross into the runtime as integer Values via
 * native::handleValue and come back out through handleOf. Rectangles the runtime takes or returns
 * are arrays ordered top, left, bottom, right, while Win32 RECTs here are left, top, right,
 * bottom, and many expected values follow from swapping between the two.
 */
#include <windows.h>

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

constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kRed = RGB(255, 0, 0),
                   kBlue = RGB(0, 0, 255), kGreen = RGB(0, 255, 0);

template <class H>
Value hv(H h) {
  return native::handleValue(h);
}

template <class H>
H handleOf(const Value& v) {
  // Widens the integer through intptr_t before the cast, so a handle Value turns back into a
  // pointer-sized handle.
  return reinterpret_cast<H>(static_cast<intptr_t>(v.asInt()));
}

// Builds the runtime's rectangle order; for example rect(5, 10, 15, 30) stands for the Win32
// RECT{10, 5, 30, 15}.
Value rect(int top, int left, int bottom, int right) { return Value::array({top, left, bottom, right}); }

std::vector<int64_t> numbers(const Value& array) {
  std::vector<int64_t> out;
  for (const Value& v : array.asArray()->items) out.push_back(v.asInt());
  return out;
}

bool sameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string show(const RECT& r) {
  return "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + "}";
}

// Args only views the vector's storage, so values must outlive the callArgs call, which it does
// here as a by-value parameter.
Value callWith(const char* name, std::vector<Value> values) {
  Args args(values.data(), values.size());
  return callArgs(name, args);
}

// A red pen and a blue brush for the duration of a painter.
struct RedOnBlue {
  // Both objects are created on construction and deleted in the destructor, so each painter gets
  // fresh ones.
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  HBRUSH brush = CreateSolidBrush(kBlue);
  ~RedOnBlue() {
    DeleteObject(pen);
    DeleteObject(brush);
  }
};

TEST(TextOutput, TextOutDrawsAtTheRowAndColumn) {
  PaintWindow w(200, 100);
  const int row = 10, col = 60;
  SIZE extent{};
  Value drawn;
  const Capture cap = w.paint([&](HDC dc) {
    // Arguments are row (y) then column (x), so "HH" is expected at x 60, y 10.
    drawn = call("TEXTOUT", hv(dc), row, col, "HH");
    GetTextExtentPoint32A(dc, "HH", 2, &extent);
  });
  EXPECT_TRUE(drawn.asLogical());
  const RECT ink = cap.bounds(kBlack);
  // The glyphs of "HH" start at the column (x) and hang from the row (y).
  EXPECT_GE(ink.left, col);
  EXPECT_LE(ink.left, col + 3);
  EXPECT_GE(ink.top, row);
  // Ink must start in the upper half of the text height, which rules out drawing with the row
  // taken as a baseline.
  EXPECT_LT(ink.top, row + extent.cy / 2);
  EXPECT_LE(ink.right, col + extent.cx);
  EXPECT_LE(ink.bottom, row + extent.cy);
}

TEST(TextOutput, ExtTextOutFillsItsRectangleUnlessOptionsSayOtherwise) {
  PaintWindow w(200, 100);
  const RECT area{50, 5, 150, 40};  // {5, 50, 40, 150} as top, left, bottom, right
  Capture cap = w.paint([&](HDC dc) {
    SetBkColor(dc, kRed);
    // The default options fill the rectangle with the background colour, so the red bounds must
    // equal the whole rectangle and not just the glyph.
    EXPECT_TRUE(call("EXTTEXTOUT", hv(dc), 10, 60, rect(5, 50, 40, 150), "x").asLogical());
  });
  EXPECT_TRUE(sameRect(cap.bounds(kRed), area)) << show(cap.bounds(kRed));
  cap = w.paint([&](HDC dc) {
    SetBkColor(dc, kRed);
    SetBkMode(dc, TRANSPARENT);
    // An options value of 0 turns the opaque fill off, so no red appears, yet the glyph is still
    // drawn inside the rectangle.
    call("EXTTEXTOUT", hv(dc), 10, 60, rect(5, 50, 40, 150), "x", 0);
  });
  EXPECT_EQ(cap.count(kRed), 0);
  EXPECT_GT(cap.count(kBlack, area), 0);
}

TEST(TextOutput, DrawTextDrawsOneLineAtTheOriginAndAnswersItsHeight) {
  PaintWindow w(200, 100);
  TEXTMETRICA tm{};
  SIZE extent{};
  Value height, dcOnly, ex;
  const Capture cap = w.paint([&](HDC dc) {
    GetTextMetricsA(dc, &tm);
    GetTextExtentPoint32A(dc, "abc", 3, &extent);
    height = call("DRAWTEXT", hv(dc), "abc");
    // With no text, DRAWTEXT answers height 0.
    dcOnly = call("DRAWTEXT", hv(dc));
    // The text is passed as a std::string because DT_MODIFYSTRING may write the ellipsised text
    // back.
    ex = call("DRAWTEXTEX", hv(dc), std::string("a very long text that does not fit"), rect(50, 0, 70, 40),
              DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
  });
  EXPECT_EQ(height.asInt(), tm.tmHeight);
  EXPECT_EQ(dcOnly.asInt(), 0);
  // DRAWTEXTEX answers the single line's height, which is the font height.
  EXPECT_EQ(ex.asInt(), tm.tmHeight);
  const RECT top = {0, 0, 200, 50};
  EXPECT_GT(cap.count(kBlack, top), 0);
  const RECT ink = cap.bounds(kBlack);
  EXPECT_LT(ink.left, 3);
  EXPECT_LE(ink.top, tm.tmHeight);
  // DRAWTEXT with only text draws the whole string rather than clipping to an empty default
  // rectangle.
  EXPECT_GE(ink.right, extent.cx - 3);  // unclipped by the default rectangle's zero width
  // The DRAWTEXTEX rectangle is x 0 to 40, y 50 to 70, so no black pixel may appear from x 40
  // onward in those rows.
  EXPECT_EQ(cap.count(kBlack, RECT{40, 50, 200, 70}), 0);  // the ellipsis text keeps to its rectangle
}

// Each shape function with its own argument order, drawn with a red pen,
// and the bounds of its red pixels as {left, top, right, bottom}.
struct ShapeCase {
  const char* function;
  std::vector<int> args;
  RECT bounds;
};

TEST(Shapes, FollowTheirOwnArgumentOrders) {
  const ShapeCase cases[] = {
      {"RECTANGLE", {10, 20, 30, 40}, {20, 10, 40, 30}},  // row first
      {"ELLIPSE", {10, 20, 30, 40}, {10, 20, 30, 40}},    // x first
      {"ROUNDRECT", {10, 20, 30, 40, 6, 6}, {10, 20, 30, 40}},
      {"ARC", {10, 20, 30, 40, 30, 30, 30, 30}, {10, 20, 30, 40}},
      {"CHORD", {10, 20, 30, 40, 30, 30, 30, 30}, {10, 20, 30, 40}},
      // upper half from the right middle to the left middle, every pair row first
      {"PIE", {10, 20, 50, 80, 30, 80, 30, 20}, {20, 10, 80, 31}},
  };
  PaintWindow w(120, 80);
  for (const ShapeCase& c : cases) {
    RedOnBlue tools;
    const Capture cap = w.paint([&](HDC dc) {
      SelectObject(dc, tools.brush);
      std::vector<Value> args{hv(dc)};
      for (int n : c.args) args.push_back(n);
      // The pen is the last argument, after the shape's own numbers.
      args.push_back(hv(tools.pen));
      EXPECT_TRUE(callWith(c.function, args).asLogical()) << c.function;
      // The pen is the call's only: the DC has its own back.
      EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN)) << c.function;
    });
    const RECT b = cap.bounds(kRed);
    // A tolerance of one pixel absorbs the differences in how GDI rasterises curved outlines.
    EXPECT_NEAR(b.left, c.bounds.left, 1) << c.function << " " << show(b);
    EXPECT_NEAR(b.top, c.bounds.top, 1) << c.function << " " << show(b);
    EXPECT_NEAR(b.right, c.bounds.right, 1) << c.function << " " << show(b);
    EXPECT_NEAR(b.bottom, c.bounds.bottom, 1) << c.function << " " << show(b);
  }
}

TEST(Shapes, RectangleFillsWithTheBrushInsideThePen) {
  PaintWindow w(60, 50);
  RedOnBlue tools;
  const Capture cap = w.paint([&](HDC dc) {
    SelectObject(dc, tools.brush);
    call("RECTANGLE", hv(dc), 10, 20, 30, 40, hv(tools.pen));
  });
  // The pen outline covers x 20 to 39 and y 10 to 29, leaving an 18 by 18 blue interior.
  EXPECT_EQ(cap.count(kBlue), 18 * 18);
  EXPECT_EQ(cap.count(kBlue, RECT{21, 11, 39, 29}), 18 * 18);
  // The outline of a 20 by 20 box has 4 * 20 - 4 = 76 pixels, which is 4 * 19.
  EXPECT_EQ(cap.count(kRed), 4 * 19);
}

TEST(Shapes, LinesPixelsFillsAndPolygons) {
  PaintWindow w(120, 80);
  RedOnBlue tools;
  Value set, got, flood, floodDc, poly;
  Capture cap = w.paint([&](HDC dc) {
    MoveToEx(dc, 10, 20, nullptr);
    EXPECT_TRUE(call("LINETO", hv(dc), 50, 20, hv(tools.pen)).asLogical());
    // The colour goes through as a plain integer COLORREF, and SETPIXEL answers the colour
    // actually set.
    set = call("SETPIXEL", hv(dc), 5, 7, static_cast<int64_t>(kGreen));
    got = call("GETPIXEL", hv(dc), 5, 7);
  });
  // LINETO takes x then y and, like GDI, leaves out the end pixel, so the line covers x 10 to 49
  // on row 20.
  EXPECT_TRUE(sameRect(cap.bounds(kRed), RECT{10, 20, 50, 21})) << show(cap.bounds(kRed));
  EXPECT_EQ(set.asInt(), static_cast<int64_t>(kGreen));
  EXPECT_EQ(got.asInt(), static_cast<int64_t>(kGreen));
  EXPECT_EQ(cap.at(5, 7), kGreen);

  cap = w.paint([&](HDC dc) {
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    // With a one-pixel black pen from 10 to 39 on each side, the interior spans 11 to 38, which is
    // 28 by 28 pixels.
    Rectangle(dc, 10, 10, 40, 40);  // a black frame
    // The fourth argument is the border colour and the fifth the fill colour.
    flood = call("FLOODFILL", hv(dc), 20, 20, static_cast<int64_t>(kBlack), static_cast<int64_t>(kGreen));
    Rectangle(dc, 60, 10, 90, 40);
    SelectObject(dc, tools.brush);
    // With no fill colour given, the fill uses the DC's own selected brush, here blue.
    floodDc = call("FLOODFILL", hv(dc), 70, 20, static_cast<int64_t>(kBlack));
    // The DC's brush must stay the one the test selected after the call.
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), tools.brush);
  });
  EXPECT_TRUE(flood.asLogical());
  EXPECT_TRUE(floodDc.asLogical());
  EXPECT_EQ(cap.count(kGreen), 28 * 28);
  EXPECT_EQ(cap.count(kBlue), 28 * 28);
  EXPECT_EQ(cap.count(kBlue, RECT{61, 11, 89, 39}), 28 * 28);

  cap = w.paint([&](HDC dc) {
    SelectObject(dc, tools.brush);
    SelectObject(dc, tools.pen);
    const Value first = Value::array({Value::array({10, 10}), Value::array({40, 10}), Value::array({40, 40})});
    const Value second = Value::array({Value::array({60, 10}), Value::array({90, 10}), Value::array({90, 40})});
    // Each polygon is an array of {x, y} points, one array per polygon; the gap from x 45 to 55
    // between the two triangles must stay unfilled.
    poly = call("POLYPOLYGON", hv(dc), first, second);
  });
  EXPECT_TRUE(poly.asLogical());
  EXPECT_GT(cap.count(kBlue, RECT{10, 10, 41, 41}), 0);
  EXPECT_GT(cap.count(kBlue, RECT{60, 10, 91, 41}), 0);
  EXPECT_EQ(cap.count(kBlue, RECT{45, 0, 55, 80}), 0);
}

TEST(Rectangles, FillInvertAndFrame) {
  PaintWindow w(100, 60);
  HBRUSH red = CreateSolidBrush(kRed);
  Capture cap = w.paint([&](HDC dc) {
    // FILLRECT answers nil; its rectangle is top 5, left 10, bottom 15, right 30.
    EXPECT_TRUE(call("FILLRECT", hv(dc), rect(5, 10, 15, 30), hv(red)).isNil());
    call("FILLRECT", hv(dc), rect(30, 10, 40, 30), 0);  // no brush: nothing
    // Inverting the white background turns the 10 by 10 area black.
    call("INVERTRECT", hv(dc), rect(40, 60, 50, 70));
  });
  DeleteObject(red);
  EXPECT_TRUE(sameRect(cap.bounds(kRed), RECT{10, 5, 30, 15})) << show(cap.bounds(kRed));
  EXPECT_TRUE(sameRect(cap.bounds(kBlack), RECT{60, 40, 70, 50})) << show(cap.bounds(kBlack));

  cap = w.paint([&](HDC dc) {
    call("FRAMEDOT", hv(dc), 0, 0, 9, 9);
    call("DRAWFOCUSRECT", hv(dc), 20, 30, 40, 60);
  });
  // The dotted frame: a 10 by 10 square of alternating dots, both corners included.
  EXPECT_EQ(cap.count(kBlack, RECT{0, 0, 10, 10}), 18);  // half of the 36 frame pixels
  // A wider window still holds only 18 black pixels, so the frame stops at the inclusive corner
  // (9, 9).
  EXPECT_EQ(cap.count(kBlack, RECT{0, 0, 15, 15}), 18);  // nothing beyond the corner (9, 9)
  EXPECT_NE(cap.at(9, 0), cap.at(9, 1));
  EXPECT_EQ(cap.count(kBlack, RECT{1, 1, 9, 9}), 0);
  EXPECT_NE(cap.at(0, 0), cap.at(1, 0));
  // The focus frame inverts the pixels on the rectangle's edge.
  EXPECT_GT(cap.count(kBlack, RECT{30, 20, 60, 21}), 0);
  EXPECT_EQ(cap.count(kBlack, RECT{31, 21, 59, 39}), 0);
}

TEST(Rectangles, WindowRectanglesAreTopLeftBottomRight) {
  // The window is 100 wide and 60 high and placed at x 50, y 70.
  PaintWindow w(100, 60, kWhite, {50, 70});
  HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 15, 25, 30, 20, w.hwnd(), nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  // The client rectangle comes back as top 0, left 0, bottom 60, right 100, and a null window
  // gives all zeros.
  EXPECT_EQ(numbers(call("GETCLIENTRECT", hv(w.hwnd()))), (std::vector<int64_t>{0, 0, 60, 100}));
  EXPECT_EQ(numbers(call("GETCLIENTRECT", 0)), (std::vector<int64_t>{0, 0, 0, 0}));
  EXPECT_EQ(numbers(call("GETWNDRECT", hv(w.hwnd()))), (std::vector<int64_t>{70, 50, 130, 150}));
  // GETCOORS gives the child in its parent's coordinates: x 15, y 25, width 30 and height 20
  // become {25, 15, 45, 45}.
  EXPECT_EQ(numbers(call("GETCOORS", hv(child))), (std::vector<int64_t>{25, 15, 45, 45}));
  EXPECT_EQ(numbers(call("GETCOORS", 0)), (std::vector<int64_t>{0, 0, 0, 0}));
  DestroyWindow(child);
}

TEST(Rectangles, InvalidateRectErasesUnlessToldNot) {
  PaintWindow w(100, 60);
  // An initial paint clears any pending update, so each case below sees only its own invalidation.
  w.paint({});
  RECT painted{};
  w.onPaint = [&](const PAINTSTRUCT& ps) { painted = ps.rcPaint; };
  struct Case {
    std::vector<Value> args;
    bool erases;
    RECT area;
  };
  const Case cases[] = {
      {{hv(w.hwnd())}, true, {0, 0, 100, 60}},
      {{hv(w.hwnd()), false}, false, {0, 0, 100, 60}},
      {{hv(w.hwnd()), rect(5, 10, 15, 30)}, true, {10, 5, 30, 15}},
      {{hv(w.hwnd()), rect(5, 10, 15, 30), false}, false, {10, 5, 30, 15}},
  };
  for (const Case& c : cases) {
    // Erasures are counted before each case so the test sees whether this call added one.
    const int erasesBefore = w.erases;
    EXPECT_TRUE(callWith("INVALIDATERECT", c.args).isNil());
    // UpdateWindow forces the WM_PAINT synchronously, which fills painted before the checks.
    UpdateWindow(w.hwnd());
    EXPECT_EQ(w.erases > erasesBefore, c.erases) << c.args.size();
    EXPECT_TRUE(sameRect(painted, c.area)) << show(painted);
  }
  EXPECT_TRUE(call("INVALIDATERECT", 0).isNil());
}

TEST(DeviceContexts, MappingAndStateAnswerThePreviousValues) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  const Value h = hv(dc);
  // Each setter answers the previous value; a fresh memory DC starts in MM_TEXT with extents 1 by
  // 1 and origin 0, 0.
  EXPECT_EQ(call("SETMAPMODE", h, MM_ANISOTROPIC).asInt(), MM_TEXT);
  EXPECT_EQ(numbers(call("SETWINDOWEXT", h, 100, 200)), (std::vector<int64_t>{1, 1}));
  EXPECT_EQ(numbers(call("SETWINDOWEXT", h, 300, 400)), (std::vector<int64_t>{100, 200}));
  EXPECT_EQ(numbers(call("SETVIEWPORTEXT", h, 10, 20)), (std::vector<int64_t>{1, 1}));
  EXPECT_EQ(numbers(call("SETVIEWORG", h, 5, 6)), (std::vector<int64_t>{0, 0}));
  EXPECT_EQ(numbers(call("SETVIEWORG", h, 7, 8)), (std::vector<int64_t>{5, 6}));

  const int64_t saved = call("SAVEDC", h).asInt();
  EXPECT_GT(saved, 0);
  EXPECT_EQ(call("SETTEXTCOLOR", h, static_cast<int64_t>(kRed)).asInt(), static_cast<int64_t>(kBlack));
  EXPECT_EQ(call("GETTEXTCOLOR", h).asInt(), static_cast<int64_t>(kRed));
  EXPECT_EQ(call("SETBKCOLOR", h, static_cast<int64_t>(kBlue)).asInt(), static_cast<int64_t>(kWhite));
  EXPECT_EQ(call("GETBKCOLOR", h).asInt(), static_cast<int64_t>(kBlue));
  EXPECT_EQ(call("SETBKMODE", h, TRANSPARENT).asInt(), OPAQUE);
  EXPECT_EQ(call("SETTEXTALIGN", h, TA_BASELINE).asInt(), TA_TOP);
  EXPECT_EQ(call("GETTEXTALIGN", h).asInt(), TA_BASELINE);
  // RESTOREDC with no level undoes the colour change made after SAVEDC, while the map mode set
  // before it survives.
  EXPECT_TRUE(call("RESTOREDC", h).asLogical());
  EXPECT_EQ(GetTextColor(dc), kBlack);
  EXPECT_EQ(GetMapMode(dc), MM_ANISOTROPIC);

  HBRUSH brush = CreateSolidBrush(kRed);
  const Value previous = call("SELECTOBJECT", h, hv(brush));
  // A fresh memory DC holds the stock white brush, and selecting the returned handle back answers
  // the red brush.
  EXPECT_EQ(previous.asInt(), hv(GetStockObject(WHITE_BRUSH)).asInt());
  EXPECT_EQ(call("SELECTOBJECT", h, previous).asInt(), hv(brush).asInt());
  DeleteObject(brush);
  EXPECT_TRUE(call("DELETEDC", h).asLogical());

  const Value made = call("CREATECOMPATIBLEDC", 0);
  EXPECT_NE(made.asInt(), 0);
  EXPECT_TRUE(call("DELETEDC", made).asLogical());
  // A DEVMODE string too short for its record is not passed on.
  const Value display = call("CREATEDC", "DISPLAY", Value(), Value(), std::string(10, '\x7f'));
  EXPECT_NE(display.asInt(), 0);
  EXPECT_TRUE(call("DELETEDC", display).asLogical());

  const Value wdc = call("GETDC", 0);
  EXPECT_NE(wdc.asInt(), 0);
  EXPECT_TRUE(call("RELEASEDC", 0, wdc).asLogical());
}

TEST(DeviceContexts, DoubleBufferedPaintingReachesTheScreenAtTheEnd) {
  PaintWindow w(80, 40);
  HBRUSH red = CreateSolidBrush(kRed);
  Value returned;
  HDC real = nullptr;
  const Capture cap = w.paint([&](HDC dc) {
    real = dc;
    // The answer is a five-item array whose third item is the off-screen DC that drawing targets.
    const Value disp = call("QXDISPBEGIN", hv(w.hwnd()), hv(dc));
    ASSERT_EQ(disp.asArray()->items.size(), 5u);
    call("FILLRECT", disp.asArray()->items[2], rect(0, 0, 40, 80), hv(red));
    call("FILLRECT", disp.asArray()->items[2], rect(10, 10, 20, 20), hv(GetStockObject(WHITE_BRUSH)));
    // QXDISPEND copies the buffer to the window and answers the real DC handed to QXDISPBEGIN.
    returned = call("QXDISPEND", disp);
  });
  DeleteObject(red);
  EXPECT_EQ(returned.asInt(), hv(real).asInt());
  // Only the 10 by 10 white square at x 10 to 19 and y 10 to 19 is not red.
  EXPECT_EQ(cap.count(kRed), 80 * 40 - 100);
  EXPECT_EQ(cap.count(kWhite), 100);
}

TEST(DeviceContexts, SavedScreenAreasComeBack) {
  PaintWindow w(240, 120);
  HBRUSH red = CreateSolidBrush(kRed);
  w.paint([&](HDC dc) {
    const RECT r{20, 10, 60, 30};
    FillRect(dc, &r, red);
  });
  DeleteObject(red);
  // Coordinates are top, left, bottom, right and inclusive, so 0, 0, 99, 199 gives a bitmap 200
  // wide and 100 high.
  const Value bmp = call("QXSAVESCREEN", hv(w.hwnd()), 0, 0, 99, 199);
  BITMAP info{};
  ASSERT_TRUE(GetObjectA(handleOf<HBITMAP>(bmp), sizeof info, &info));
  EXPECT_EQ(info.bmWidth, 200);
  EXPECT_EQ(info.bmHeight, 100);

  w.paint({});  // all white again
  // Put the saved area back 100 pixels lower.
  EXPECT_TRUE(call("QXRESTSCREEN", hv(w.hwnd()), bmp, 100, 0, 199, 199).isNil());
  const Capture cap = xbtest::captureClient(w.hwnd());
  EXPECT_TRUE(sameRect(cap.bounds(kRed), RECT{20, 110, 60, 120})) << show(cap.bounds(kRed));
  DeleteObject(handleOf<HBITMAP>(bmp));
}

}  // namespace
