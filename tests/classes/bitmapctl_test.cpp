// The bitmap control under Wine: a picture from a resource and from a file
// shows its pixels, stretched and zoomed; scroll messages move it by the
// documented steps within the ranges of its window scroll bars; the
// picture's top-left colour is left out when drawing transparently.
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/functions.h"
#include "tests/classes/text_controls.h"
#include "tests/support/bmpfile.h"
#include "tests/support/gui.h"
#include "tests/support/steps.h"

using namespace xb;
using xbtest::newObject;
using xbtest::windowOf;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255),
                   kYellow = RGB(255, 255, 0), kMagenta = RGB(255, 0, 255), kWhite = RGB(255, 255, 255);

// A 300 x 200 24-bit .bmp file whose pixel (x, y) is RGB(x mod 256, y, 128).
std::string writeGradientFile() {
  const std::string file = (std::filesystem::temp_directory_path() / "bitmapctl_gradient.bmp").string();
  xbtest::writeBmp24(file, 300, 200, [](int x, int y) { return RGB(x % 256, y, 128); });
  return file;
}

// A 16 x 16 8-bit .bmp file of 256 greys: a picture that comes with a palette.
std::string writeGreyFile() {
  const std::string file = (std::filesystem::temp_directory_path() / "bitmapctl_greys.bmp").string();
  std::vector<RGBQUAD> greys(256);
  for (int i = 0; i < 256; ++i) greys[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
  xbtest::writeBmp8(file, 16, 16, greys, [](int x, int y) { return static_cast<uint8_t>(y * 16 + x); });
  return file;
}

// TBitmap():New(nTop, nLeft, nWidth, nHeight, cResName, cBmpFile,
// lNoBorder .T., oWnd, , , lScroll, lStretch, ..., lPixel .T.).
Value makeBitmap(const Value& wnd, const Value& width, const Value& height, const Value& res, const Value& file,
                 bool scroll = false, bool stretch = false) {
  return newObject("TBITMAP", {10, 10, width, height, res, file, true, wnd, Value(), Value(), scroll, stretch,
                               Value(), Value(), Value(), Value(), true});
}

xbtest::Capture shown(const Value& bmp) {
  HWND h = windowOf(bmp);
  RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  xbtest::pumpFor(std::chrono::milliseconds(20));
  return xbtest::captureClient(h);
}

int64_t num(const Value& obj, const char* data) { return send(obj, data).asInt(); }

using BitmapCtl = xbtest::FormTest;

}  // namespace

// A resource picture takes its own size and shows its four quarters; a
// resource named to LoadImage wins over a file, whose name is forgotten.
TEST_F(BitmapCtl, ResourcePictureShowsItsPixels) {
  Value bmp = makeBitmap(form, Value(), Value(), "PICT_QUAD", Value());
  EXPECT_EQ(num(bmp, "nWidth"), 40);
  EXPECT_EQ(num(bmp, "nHeight"), 30);
  EXPECT_TRUE(send(bmp, "LoadImage", "PICT_QUAD", "a.bmp").asLogical());
  EXPECT_TRUE(send(bmp, "cBmpFile").isNil());
  EXPECT_EQ(send(bmp, "cResName").asString(), "PICT_QUAD");
  char cls[32] = {};
  GetClassNameA(windowOf(bmp), cls, sizeof cls);
  EXPECT_STREQ(cls, "TBITMAP");
  const xbtest::Capture c = shown(bmp);
  EXPECT_EQ(c.at(5, 5), kRed);
  EXPECT_EQ(c.at(30, 5), kGreen);
  EXPECT_EQ(c.at(5, 20), kBlue);
  EXPECT_EQ(c.at(30, 20), kYellow);
}

// Stretched over an 80 x 60 control, zoomed by 2, or with zoom 0 (nothing).
// A picture loaded again frees the bitmap and the palette it replaces; the
// control's end, and a holder's, frees the last ones.
TEST_F(BitmapCtl, ReloadingAndTheEndFreeTheBitmapAndPalette) {
  const std::string greys = writeGreyFile();
  Value bmp = makeBitmap(form, 40, 40, Value(), greys);
  const auto handle = [](const Value& obj, const char* data) {
    return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(num(obj, data)));
  };
  HGDIOBJ oldBitmap = handle(bmp, "hBitmap"), oldPalette = handle(bmp, "hPalette");
  ASSERT_NE(oldPalette, nullptr) << "a 256-colour picture has a palette";
  EXPECT_TRUE(send(bmp, "LoadBMP", greys).asLogical());
  EXPECT_NE(handle(bmp, "hPalette"), nullptr);
  EXPECT_EQ(GetObjectType(oldBitmap), 0u);
  EXPECT_EQ(GetObjectType(oldPalette), 0u) << "the replaced palette is still alive";

  Value holder = call("TBITMAP");
  send(holder, "Define", "BMPTEST_PAL8", Value(), form);
  for (const Value& pictures : {bmp, holder}) {
    const HGDIOBJ bitmap = handle(pictures, "hBitmap"), palette = handle(pictures, "hPalette");
    ASSERT_NE(palette, nullptr);
    send(pictures, "End");
    xbtest::pumpFor(std::chrono::milliseconds(20));
    EXPECT_EQ(GetObjectType(bitmap), 0u);
    EXPECT_EQ(GetObjectType(palette), 0u) << "the palette outlived its picture";
  }
}

TEST_F(BitmapCtl, StretchAndZoom) {
  struct Case {
    bool stretch;
    int zoom;
    bool drawn;
  };
  for (const Case& k : {Case{true, 1, true}, Case{false, 2, true}, Case{false, 0, false}}) {
    Value bmp = makeBitmap(form, 80, 60, "PICT_QUAD", Value(), false, k.stretch);
    send(bmp, "Zoom", k.zoom);
    const xbtest::Capture c = shown(bmp);
    if (k.drawn) {
      EXPECT_EQ(c.at(70, 50), kYellow) << k.zoom;
      EXPECT_EQ(c.at(45, 5), kGreen) << k.zoom;
      EXPECT_EQ(c.at(5, 35), kBlue) << k.zoom;
    } else {
      EXPECT_EQ(c.count(kRed) + c.count(kYellow), 0);
      EXPECT_EQ(send(bmp, "nWidth").asInt(), 0);
    }
    send(bmp, "End");
    xbtest::pumpFor(std::chrono::milliseconds(0));
  }
}

// A 300 x 200 file picture in a 100 x 100 control with scroll bars: the
// ranges, line, page and end steps by real scroll messages, and the
// pixels at the new offsets.
TEST_F(BitmapCtl, ScrollsByMessages) {
  const std::string file = writeGradientFile();
  Value bmp = makeBitmap(form, 100, 100, Value(), file, true);
  HWND h = windowOf(bmp);
  EXPECT_EQ(send(bmp, "cBmpFile").asString(), file);
  const int cyH = GetSystemMetrics(SM_CYHSCROLL), cxV = GetSystemMetrics(SM_CXVSCROLL);
  int lo = -1, hi = -1;
  GetScrollRange(h, SB_VERT, &lo, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 101 + cyH);
  GetScrollRange(h, SB_HORZ, &lo, &hi);
  EXPECT_EQ(hi, 201 + cxV);

  // One line down and one line right: the picture moves a pixel up and left.
  SendMessageA(h, WM_VSCROLL, SB_LINEDOWN, 0);
  SendMessageA(h, WM_HSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(num(bmp, "nX"), -1);
  EXPECT_EQ(num(bmp, "nY"), -1);
  EXPECT_EQ(GetScrollPos(h, SB_VERT), 1);
  EXPECT_EQ(shown(bmp).at(0, 0), RGB(1, 1, 128));

  struct Step {
    UINT msg;
    int code;
    const char* data;
    int64_t expected;
  };
  const Step steps[] = {
      {WM_VSCROLL, SB_TOP, "nX", 0},
      {WM_VSCROLL, SB_PAGEDOWN, "nX", -(100 - cyH - 1)},
      {WM_VSCROLL, SB_PAGEUP, "nX", 0},
      {WM_VSCROLL, SB_BOTTOM, "nX", -101},
      {WM_VSCROLL, SB_LINEUP, "nX", -100},
      {WM_HSCROLL, SB_TOP, "nY", 0},
      {WM_HSCROLL, SB_PAGEDOWN, "nY", -(100 - cxV - 1)},
      {WM_HSCROLL, SB_BOTTOM, "nY", -201},
      {WM_HSCROLL, SB_LINEUP, "nY", -200},
  };
  for (const Step& s : steps) {
    SendMessageA(h, s.msg, static_cast<WPARAM>(s.code), 0);
    EXPECT_EQ(num(bmp, s.data), s.expected) << s.data << " code " << s.code;
  }
  EXPECT_EQ(shown(bmp).at(0, 0), RGB(200, 100, 128));
  // Thumb tracking is not the control's: no answer, nothing moves.
  EXPECT_TRUE(send(bmp, "VScroll", SB_THUMBTRACK, 0).isNil());
  EXPECT_EQ(num(bmp, "nX"), -100);
  // Keys scroll as the bar does.
  send(bmp, "KeyDown", VK_UP, 0);
  EXPECT_EQ(num(bmp, "nX"), -99);

  // A stretched picture never gets scroll ranges.
  Value stretched = makeBitmap(form, 100, 100, Value(), file, true, true);
  GetScrollRange(windowOf(stretched), SB_VERT, &lo, &hi);
  EXPECT_EQ(hi - lo, 0);
  GetScrollRange(windowOf(stretched), SB_HORZ, &lo, &hi);
  EXPECT_EQ(hi - lo, 0);
  std::filesystem::remove(file);
}

// The top-left colour (magenta) is left out and the parent's white shows;
// offsets move the picture up (nX) and left (nY).
TEST_F(BitmapCtl, TransparentAtOffsets) {
  Value bmp = makeBitmap(form, 40, 40, "PICT_RING", Value());
  send(bmp, "_lTransparent", true);
  xbtest::Capture c = shown(bmp);
  EXPECT_EQ(c.count(kMagenta), 0);
  EXPECT_EQ(c.at(1, 1), kWhite);
  RECT square = c.bounds(kBlue);
  EXPECT_EQ(square.left, 5);
  EXPECT_EQ(square.top, 5);
  EXPECT_EQ(square.right, 15);
  EXPECT_EQ(square.bottom, 15);
  send(bmp, "_nX", -2);
  send(bmp, "_nY", -3);
  c = shown(bmp);
  square = c.bounds(kBlue);
  EXPECT_EQ(square.left, 2);
  EXPECT_EQ(square.top, 3);
  EXPECT_EQ(c.count(kMagenta), 0);
}

// A bitmap holder without a window, and a picture taken from an image in
// a string; a malformed string changes nothing.
TEST_F(BitmapCtl, HolderAndPictureFromString) {
  Value holder = call("TBITMAP");
  send(holder, "Define", "PICT_QUAD");
  EXPECT_EQ(num(holder, "hWnd"), 0);
  EXPECT_EQ(num(holder, "nWidth"), 40);
  send(holder, "End");
  EXPECT_EQ(num(holder, "hBitmap"), 0);

  const std::string file = writeGradientFile();
  Value bmp = makeBitmap(form, 60, 40, "PICT_QUAD", Value());
  const Value before = send(bmp, "hBitmap");
  EXPECT_FALSE(send(bmp, "LoadFromString", "BM not a bitmap").asLogical());
  EXPECT_EQ(send(bmp, "hBitmap").asInt(), before.asInt());
  const Value image = call("MEMOREAD", file);
  EXPECT_TRUE(send(bmp, "LoadFromString", image).asLogical());
  EXPECT_EQ(num(bmp, "nWidth"), 300);
  EXPECT_EQ(shown(bmp).at(10, 20), RGB(10, 20, 128));
  // LoadBMP takes the file again and resets the offsets.
  send(bmp, "_nX", -5);
  EXPECT_TRUE(send(bmp, "LoadBMP", " " + file + " ").asLogical());
  EXPECT_EQ(num(bmp, "nX"), 0);
  EXPECT_EQ(send(bmp, "cBmpFile").asString(), file);
  std::filesystem::remove(file);
}

// Bound by id to items of a dialog resource: the bitmap control shows its
// picture and the icon control its icon once the dialog has started.
TEST_F(BitmapCtl, RedefinedInADialog) {
  Value dlg = newObject("TDIALOG", {Value(), Value(), Value(), Value(), Value(), "PICTDLG", call("GETINSTANCE")});
  Value bmp = call("TBITMAP");
  send(bmp, "ReDefine", 201, "PICT_QUAD", Value(), dlg);
  Value icon = call("TICON");
  send(icon, "ReDefine", 202, "PICT_RED", Value(), Value(), Value(), dlg);
  xbtest::playSteps({[] {},
                     [&] {
                       ASSERT_NE(windowOf(bmp), nullptr);
                       const xbtest::Capture c = shown(bmp);
                       EXPECT_EQ(c.at(5, 5), kRed);
                       EXPECT_EQ(c.at(30, 20), kYellow);
                       EXPECT_NE(send(icon, "hIcon").asInt(), 0);
                       RedrawWindow(windowOf(icon), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
                       EXPECT_EQ(xbtest::captureClient(windowOf(icon)).at(12, 12), kRed);
                       send(dlg, "End", 3);
                     }},
                    [&] { send(dlg, "Activate", Value(), Value(), Value(), false, Value(), true); });
  EXPECT_EQ(send(bmp, "hBitmap").asInt(), 0);
}
