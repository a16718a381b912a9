// Bitmap pairs from resources and files, the plain bitmap loader, the size
// functions, and the palette manager's table and palette messages.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "native/bitmappair.h"
#include "runtime/functions.h"
#include "tests/native/bmp_samples.h"
#include "tests/native/paint_window.h"

using namespace xb;
using namespace bmptest;

namespace {

Value hv(const void* h) { return native::handleValue(h); }

struct Pair {
  HBITMAP bitmap;
  HPALETTE palette;
};

Pair pairOf(const Value& v) {
  const auto& items = v.asArray()->items;
  EXPECT_EQ(items.size(), 2u);
  return {handleOf<HBITMAP>(items[0]), handleOf<HPALETTE>(items[1])};
}

void deletePair(const Pair& p) {
  if (p.bitmap) DeleteObject(p.bitmap);
  if (p.palette) DeleteObject(p.palette);
}

int paletteSize(HPALETTE pal) {
  WORD n = 0;
  GetObjectA(pal, sizeof n, &n);
  return n;
}

TEST(BitmapPairs, LoadFromResourcesByNameAndNumber) {
  const Pair rgb = pairOf(call("PALBMPLOAD", "BMPTEST_RGB24"));
  ASSERT_NE(rgb.bitmap, nullptr);
  EXPECT_EQ(rgb.palette, nullptr);
  EXPECT_EQ(pixelsOf(rgb.bitmap), kRgbColours);
  const Pair numbered = pairOf(call("PALBMPLOAD", 4301));
  ASSERT_NE(numbered.bitmap, nullptr);
  EXPECT_EQ(pixelsOf(numbered.bitmap), kRgbColours);
  const Pair pal = pairOf(call("PALBMPLOAD", "BMPTEST_PAL8"));
  ASSERT_NE(pal.bitmap, nullptr);
  ASSERT_NE(pal.palette, nullptr);
  EXPECT_EQ(paletteSize(pal.palette), 256);
  EXPECT_EQ(pixelsOf(pal.bitmap), pal8Colours());
  for (const Value& missing : {Value("NO_SUCH_BITMAP"), Value(4999), Value(0), Value()}) {
    const Pair none = pairOf(call("PALBMPLOAD", missing));
    EXPECT_EQ(none.bitmap, nullptr);
    EXPECT_EQ(none.palette, nullptr);
  }
  for (const Pair& p : {rgb, numbered, pal}) deletePair(p);
}

// A palette only for more than 16 colours.
TEST(BitmapPairs, ReadFromFilesWithAPaletteWhenManyColours) {
  struct Case {
    const char* what;
    std::string file;
    int paletteEntries;
  } cases[] = {
      {"24 bits", rgbSample(), 0},
      {"8 bits, 256 colours", pal8Sample(), 256},
      {"8 bits, 12 colours used", bmpFile(4, 2, 8, pal8Table(12), 12, {{0, 1, 2, 3}, {8, 9, 10, 11}}), 0},
      {"8 bits, 17 colours used", bmpFile(4, 2, 8, pal8Table(17), 17, {{0, 1, 2, 16}, {8, 9, 10, 11}}), 17},
      {"4 bits", bmpFile(4, 2, 4, pal8Table(16), 0, {{0, 1, 2, 3}, {15, 14, 13, 12}}), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Pair p = pairOf(call("PALBMPREAD", 0, writeTemp("pair.bmp", c.file)));
    ASSERT_NE(p.bitmap, nullptr);
    EXPECT_EQ(p.palette ? paletteSize(p.palette) : 0, c.paletteEntries);
    deletePair(p);
  }
  const Pair p = pairOf(call("PALBMPREAD", 0, writeTemp("pair.bmp", pal8Sample())));
  EXPECT_EQ(pixelsOf(p.bitmap), pal8Colours());
  deletePair(p);
}

TEST(BitmapPairs, LoadBitmapAndSizes) {
  HINSTANCE self = GetModuleHandleA(nullptr);
  const Value byName = call("LOADBITMAP", hv(self), "BMPTEST_RGB24");
  const Value byId = call("LOADBITMAP", hv(self), 4301);
  ASSERT_NE(byName.asInt(), 0);
  ASSERT_NE(byId.asInt(), 0);
  EXPECT_EQ(pixelsOf(handleOf<HBITMAP>(byId)), kRgbColours);
  EXPECT_EQ(call("NBMPWIDTH", byName).asInt(), 4);
  EXPECT_EQ(call("NBMPHEIGHT", byName).asInt(), 3);
  // A system bitmap with no instance (OBM_CLOSE).
  const Value system = call("LOADBITMAP", 0, 32754);
  EXPECT_NE(system.asInt(), 0);
  EXPECT_EQ(call("LOADBITMAP", hv(self), "NO_SUCH_BITMAP").asInt(), 0);
  EXPECT_EQ(call("NBMPWIDTH", 0).asInt(), 0);
  EXPECT_EQ(call("NBMPHEIGHT", 0).asInt(), 0);
  HBRUSH brush = CreateSolidBrush(0);
  EXPECT_EQ(call("NBMPWIDTH", hv(brush)).asInt(), 0);
  DeleteObject(brush);
  for (const Value& b : {byName, byId, system}) DeleteObject(handleOf<HGDIOBJ>(b));
}

// Small objects for the palette-manager tests.
HPALETTE newPalette() {
  struct {
    WORD version = 0x300, count = 1;
    PALETTEENTRY entry{1, 2, 3, 0};
  } logPal;
  return CreatePalette(reinterpret_cast<LOGPALETTE*>(&logPal));
}
HBITMAP newBitmap() { return CreateBitmap(1, 1, 1, 1, nullptr); }

// Whether the window has been invalidated since the last call; validates it.
bool invalidated(HWND w) {
  const bool dirty = GetUpdateRect(w, nullptr, FALSE) != 0;
  ValidateRect(w, nullptr);
  return dirty;
}

class PaletteManager : public ::testing::Test {
protected:
  void SetUp() override {
    native::PalBmpReleaseAll();
    call("PALCHGEVENT", hv(foreign.hwnd()));  // not active
    for (HWND h : {w1.hwnd(), w2.hwnd()}) invalidated(h);
  }
  void TearDown() override { native::PalBmpReleaseAll(); }

  xbtest::PaintWindow w1{40, 40}, w2{40, 40, RGB(255, 255, 255), {100, 40}}, foreign{40, 40, RGB(0, 0, 0), {160, 40}};
};

TEST_F(PaletteManager, RegisteringMakesTheForegroundEntry) {
  HBITMAP b1 = newBitmap(), b2 = newBitmap(), b3 = newBitmap();
  HPALETTE p1 = newPalette(), p2 = newPalette(), p3 = newPalette();
  // Never registered, no foreground entry: nothing changes, nil.
  EXPECT_TRUE(call("SETFOREBMP", hv(b1), hv(p1)).isNil());
  call("PALBMPNEW", hv(w1.hwnd()), hv(b1), hv(p1));
  // Without a window the pair is registered but not made foreground.
  call("PALBMPNEW", 0, hv(b3), hv(p3));
  call("QRYNEWPALEVENT");
  EXPECT_TRUE(native::IsForegroundPalette(p1));
  EXPECT_FALSE(native::IsForegroundPalette(p3));
  EXPECT_TRUE(invalidated(w1.hwnd()));  // realised in its window

  // The foreground pair itself answers at once.
  const Value same = call("SETFOREBMP", hv(b1), hv(p1));
  ASSERT_TRUE(same.isArray());
  EXPECT_EQ(pairOf(same).bitmap, b1);
  // A registered pair with a window and a palette becomes foreground and,
  // while active, its window repaints.
  call("PALBMPNEW", 0, hv(b2), hv(p2));
  call("PALBMPNEW", hv(w2.hwnd()), hv(b2), hv(p2));
  call("SETFOREBMP", hv(b1), hv(p1));
  invalidated(w1.hwnd());
  const Value changed = call("SETFOREBMP", hv(b2), hv(p2));
  EXPECT_EQ(pairOf(changed).bitmap, b2);
  EXPECT_EQ(pairOf(changed).palette, p2);
  EXPECT_TRUE(invalidated(w2.hwnd()));
  EXPECT_TRUE(native::IsForegroundPalette(p2));
  // A pair without a window cannot become foreground.
  call("SETFOREBMP", hv(b3), hv(p3));
  EXPECT_TRUE(native::IsForegroundPalette(p2));
}

TEST_F(PaletteManager, PaletteChangesRepaintTheBackgroundWindows) {
  HBITMAP b1 = newBitmap(), b2 = newBitmap();
  HPALETTE p1 = newPalette(), p2 = newPalette();
  // The same bitmap registered twice keeps one entry, with the last window.
  call("PALBMPNEW", hv(w1.hwnd()), hv(b1), hv(p1));
  call("PALBMPNEW", hv(w2.hwnd()), hv(b1), hv(p1));
  call("PALBMPNEW", hv(w1.hwnd()), hv(b2), hv(p2));
  call("QRYNEWPALEVENT");
  invalidated(w1.hwnd());
  invalidated(w2.hwnd());
  // A change by one of our windows keeps the program active: only the
  // window of the background palette repaints.
  EXPECT_EQ(call("PALCHGEVENT", hv(w1.hwnd())).asInt(), 0);
  EXPECT_TRUE(native::IsForegroundPalette(p2));
  EXPECT_TRUE(invalidated(w2.hwnd()));
  EXPECT_FALSE(invalidated(w1.hwnd()));
  // Another program's window took the palette: every window repaints.
  call("PALCHGEVENT", hv(foreign.hwnd()));
  EXPECT_FALSE(native::IsForegroundPalette(p2));
  EXPECT_TRUE(invalidated(w1.hwnd()));
  EXPECT_TRUE(invalidated(w2.hwnd()));
}

TEST_F(PaletteManager, FreeingAndReleasing) {
  HBITMAP b1 = newBitmap(), b2 = newBitmap();
  HPALETTE p1 = newPalette(), p2 = newPalette();
  call("PALBMPNEW", hv(w1.hwnd()), hv(b1), hv(p1));
  call("PALBMPNEW", hv(w2.hwnd()), hv(b2), hv(p2));
  // Only the bitmap is deleted.
  EXPECT_TRUE(call("PALBMPFREE", hv(b1), hv(p1)).asLogical());
  EXPECT_EQ(GetObjectType(b1), 0u);
  EXPECT_EQ(GetObjectType(p1), static_cast<DWORD>(OBJ_PAL));
  EXPECT_FALSE(call("PALBMPFREE", 0, 0).asLogical());
  // Releasing the foreground entry deletes both and clears the foreground.
  call("QRYNEWPALEVENT");
  native::PalBmpRelease(b2);
  EXPECT_EQ(GetObjectType(b2), 0u);
  EXPECT_EQ(GetObjectType(p2), 0u);
  EXPECT_EQ(call("QRYNEWPALEVENT").asInt(), 0);
  EXPECT_TRUE(call("SETFOREBMP", hv(b2), hv(p2)).isNil());
  // Releasing the table deletes the palette PALBMPFREE left.
  native::PalBmpReleaseAll();
  EXPECT_EQ(GetObjectType(p1), 0u);
}

TEST(BitmapPairs, PaletteBlockEntries) {
  EXPECT_EQ(native::PaletteBlockEntries(nullptr), 16u);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 4 + 20 * sizeof(PALETTEENTRY));
  auto* pal = static_cast<LOGPALETTE*>(GlobalLock(block));
  pal->palVersion = 0x300;
  pal->palNumEntries = 20;
  GlobalUnlock(block);
  EXPECT_EQ(native::PaletteBlockEntries(block), 20u);
  GlobalFree(block);
}

}  // namespace
