/*
 * Tests of the TBrush cache, which lives in the class-wide array TBrush::aBrushes. Brushes are
 * built through xbtest::make, and a brush asked for with the same keys is shared, with nCount
 * counting its holders. Each End or Release lowers that count, and the tests check that the GDI
 * handle and any pattern bitmap are gone once the count reaches zero, while stock brushes stay
 * alive. Further tests cover style-name matching under SET_EXACT, the pixels a brush paints, the
 * source text cGenPRG generates and the log line written when a deletion fails.
 */
#include "source/classes/brush.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "native/native.h"
#include "runtime/set.h"
#include "tests/classes/gdi_objects.h"
#include "tests/native/paint_window.h"

using namespace xb;
using xbtest::alive;
using xbtest::handleOf;

namespace {

// Arguments follow the TBRUSH constructor order used throughout: style name first, then colour,
// then a bitmap file.
Value brush(std::vector<Value> args) { return xbtest::make("TBRUSH", std::move(args)); }

// Gives the tests direct access to the C++ fields (hBrush, nCount, lSystem, hBitmap) without
// sending messages.
TBrush& as(const Value& v) { return *dynamic_cast<TBrush*>(v.asObject()); }

// Matches by object identity, not by keys, so it tells whether this very brush is still held in
// the cache.
bool cached(const Value& v) {
  const auto& items = TBrush::aBrushes.asArray()->items;
  return std::any_of(items.begin(), items.end(), [&](const Value& e) { return e.asObject() == v.asObject(); });
}

// Reads back what Windows holds for the handle, so style, hatch and colour are checked on the real
// GDI object; if GetObjectA fails, the zeroed struct is returned.
LOGBRUSH logBrushOf(const Value& b) {
  LOGBRUSH lb{};
  GetObjectA(handleOf(as(b).hBrush), sizeof lb, &lb);
  return lb;
}

TEST(BrushCache, StockColoursAndTheNullStyleAreNeverDeleted) {
  struct Case {
    std::vector<Value> args;
    int stock;
  };
  const Case cases[] = {
      {{Value(), 0xFFFFFF}, WHITE_BRUSH}, {{Value(), 0}, BLACK_BRUSH},        {{Value(), 0xC0C0C0}, LTGRAY_BRUSH},
      {{Value(), 0x808080}, GRAY_BRUSH},  {{Value(), 0x404040}, DKGRAY_BRUSH}, {{"NULL"}, NULL_BRUSH},
  };
  for (const Case& c : cases) {
    const Value b = brush(c.args);
    EXPECT_EQ(handleOf(as(b).hBrush), GetStockObject(c.stock)) << c.stock;
    EXPECT_TRUE(as(b).lSystem.asLogical());
    EXPECT_TRUE(cached(b));
    // Windows of the process may hold the brush of their colour already.
    const int64_t holders = as(b).nCount.asInt();
    ASSERT_GE(holders, 1);
    send(b, "End");
    EXPECT_EQ(as(b).nCount.asInt(), holders - 1);
    EXPECT_EQ(cached(b), holders > 1);
    EXPECT_NE(GetObjectType(GetStockObject(c.stock)), 0u);
  }
}

TEST(BrushCache, SameKeysShareOneBrushUntilTheLastEnd) {
  const long objectsBefore = xbtest::gdiObjects();
  const Value a = brush({Value(), 0x123456});
  const Value b = brush({Value(), 0x123456});
  ASSERT_EQ(a.asObject(), b.asObject());
  EXPECT_EQ(as(a).nCount.asInt(), 2);
  EXPECT_FALSE(as(a).lSystem.asLogical());
  const Value hBrush = as(a).hBrush;
  EXPECT_EQ(logBrushOf(a).lbColor, 0x123456u);
  // A negative count from gdiObjects skips the check; otherwise two equal requests must have
  // created exactly one GDI object.
  if (objectsBefore >= 0) {
    EXPECT_EQ(xbtest::gdiObjects(), objectsBefore + 1);
  }

  send(a, "End");
  EXPECT_TRUE(alive(hBrush));
  EXPECT_TRUE(cached(a));
  // Release counts down like End: 2 holders, then End leaves 1 with the handle alive, and Release
  // reaches 0, deleting the handle, removing the entry and zeroing hBrush.
  send(b, "Release");
  EXPECT_FALSE(alive(hBrush));
  EXPECT_FALSE(cached(a));
  EXPECT_EQ(as(a).hBrush.asInt(), 0);
  if (objectsBefore >= 0) {
    EXPECT_EQ(xbtest::gdiObjects(), objectsBefore);
  }

  // A live brush in the cache, so the extra End below is shown not to delete another brush's
  // handle.
  const Value other = brush({Value(), 0x654321});
  send(a, "End");  // once more: deletes nothing
  EXPECT_TRUE(alive(as(other).hBrush));
  send(other, "End");
}

TEST(BrushCache, StylesPickPatternsAndHatches) {
  struct Case {
    std::vector<Value> args;
    UINT style;        // BS_PATTERN, BS_HATCHED, or ~0 for no brush
    ULONG_PTR hatch;
    COLORREF colour;
  };
  const Case cases[] = {
      {{"B"}, BS_PATTERN, 0, 0},  // a leading part of "BORLAND"
      {{""}, BS_PATTERN, 0, 0},   // the empty text matches the first name
      {{"TABS"}, BS_PATTERN, 0, 0},
      {{"CROSS", 0xFF}, BS_HATCHED, HS_CROSS, 0xFF},
      {{"CROSS"}, BS_HATCHED, HS_CROSS, 0},
      {{"VERT", 0x00FF00}, BS_HATCHED, HS_VERTICAL, 0x00FF00},
      {{"DIAG"}, BS_HATCHED, HS_DIAGCROSS, 0},
      {{"borland"}, ~0u, 0, 0},  // texts compare case-sensitively
      {{"N"}, ~0u, 0, 0},
  };
  for (const Case& c : cases) {
    const Value b = brush(c.args);
    const std::string name = c.args[0].asString();
    EXPECT_EQ(as(b).nCount.asInt(), 1) << name;
    EXPECT_TRUE(cached(b)) << name;
    // A name that matches no style still yields a cached object with one holder, but with neither
    // a brush nor a bitmap handle.
    if (c.style == ~0u) {
      EXPECT_EQ(as(b).hBrush.asInt(), 0) << name;
      EXPECT_EQ(as(b).hBitmap.asInt(), 0) << name;
    } else {
      const LOGBRUSH lb = logBrushOf(b);
      EXPECT_EQ(lb.lbStyle, c.style) << name;
      if (c.style == BS_HATCHED) {
        EXPECT_EQ(lb.lbHatch, c.hatch) << name;
        EXPECT_EQ(lb.lbColor, c.colour) << name;
        EXPECT_EQ(as(b).hBitmap.asInt(), 0) << name;
      } else {
        EXPECT_TRUE(alive(as(b).hBitmap)) << name;
      }
    }
    // Taken before End, so the test can check that the pattern bitmap was deleted along with the
    // brush.
    const Value bitmap = as(b).hBitmap;
    send(b, "End");
    EXPECT_FALSE(cached(b)) << name;
    if (bitmap.asInt()) {
      EXPECT_FALSE(alive(bitmap)) << name;  // the pattern bitmap goes with the brush
    }
  }
}

TEST(BrushCache, ExactStyleNamesWithSetExactOn) {
  // setPut returns the old setting, which is restored at the end so later tests see the usual
  // prefix matching.
  const Value previous = setPut(SET_EXACT, true);
  const Value b = brush({"B"});
  EXPECT_EQ(as(b).hBrush.asInt(), 0);
  const Value full = brush({"BRICKS"});
  EXPECT_TRUE(alive(as(full).hBrush));
  send(b, "End");
  send(full, "End");
  setPut(SET_EXACT, previous);
}

TEST(BrushCache, BrushesWithoutHandleLeaveTheCacheThemselves) {
  const Value a = brush({Value(), Value(), "missing-a.bmp"});
  const Value b = brush({Value(), Value(), "missing-b.bmp"});
  EXPECT_EQ(as(a).hBrush.asInt(), 0);  // no handle
  EXPECT_EQ(as(a).nCount.asInt(), 1);
  EXPECT_TRUE(cached(a));
  send(b, "End");
  EXPECT_FALSE(cached(b));
  // Both brushes have a zero handle; ending one must not remove the other by matching that shared
  // zero.
  EXPECT_TRUE(cached(a));  // not the other brush without a handle
  send(a, "End");
  EXPECT_FALSE(cached(a));
}

TEST(BrushCache, KeysAssignedLaterNeverCorruptTheCache) {
  // Loading a saved brush assigns its keys to a fresh brush made without them.
  const Value loaded = brush({});
  send(loaded, "_nRGBColor", 0x123456);
  const Value wanted = brush({Value(), 0x123456});
  // A colour set after construction must not make the lookup return that brush for a request with
  // the same colour.
  EXPECT_NE(wanted.asObject(), loaded.asObject());
  EXPECT_TRUE(alive(as(wanted).hBrush));
  EXPECT_EQ(logBrushOf(wanted).lbColor, 0x123456u);
  send(wanted, "End");
  send(loaded, "End");
  EXPECT_FALSE(cached(loaded));
}

TEST(BrushPainting, FilledAreasHaveTheBrushColourOrPattern) {
  xbtest::PaintWindow w(60, 40);
  const Value solid = brush({Value(), 0x3366CC});
  const Value borland = brush({"BORLAND"});
  const xbtest::Capture cap = w.paint([&](HDC dc) {
    // The FILLRECT array is top, left, bottom, right, so {0,0,40,30} fills an area 30 wide by 40
    // tall: 1200 pixels, the box checked below.
    call("FILLRECT", native::handleValue(dc), Value::array({0, 0, 40, 30}), as(solid).hBrush);
    // Puts the pattern origin at the window's corner, so pattern cells line up with window
    // coordinates.
    SetBrushOrgEx(dc, 0, 0, nullptr);
    call("FILLRECT", native::handleValue(dc), Value::array({0, 30, 16, 46}), as(borland).hBrush);
  });
  EXPECT_EQ(cap.count(0x3366CC), 30 * 40);
  EXPECT_EQ(cap.count(0x3366CC, RECT{0, 0, 30, 40}), 30 * 40);
  // BORLAND: light grey rows, and rows of light grey and white.
  for (int y = 0; y < 16; ++y)
    for (int x = 32; x < 46; ++x) {
      // Example: (33,1) is white, while (32,1) and (33,0) are light grey.
      const COLORREF expected = (y % 2 == 1 && x % 2 == 1) ? RGB(255, 255, 255) : RGB(192, 192, 192);
      ASSERT_EQ(cap.at(x, y), expected) << x << "," << y;
    }
  send(solid, "End");
  send(borland, "End");
}

TEST(BrushObject, GeneratedSource) {
  const Value cross = brush({"CROSS"});
  // Without an argument, cGenPRG names the variable oBrush.
  EXPECT_EQ(send(cross, "cGenPRG").asString(), "DEFINE BRUSH oBrush STYLE 'CROSS'");
  const Value file = brush({Value(), Value(), "paper.bmp", "PAPER"});
  // A file brush generates only its FILE clause; the fourth argument does not appear in the
  // output.
  EXPECT_EQ(send(file, "cGenPRG", "oBack").asString(), "DEFINE BRUSH oBack FILE 'paper.bmp'");
  send(cross, "End");
  send(file, "End");
  const Value red = brush({Value(), 0xFF});
  // 0xFF is pure red as a COLORREF, whose low byte is red, so it is named CLR_HRED.
  EXPECT_EQ(send(red, "cGenPRG").asString(), "DEFINE BRUSH oBrush COLOR CLR_HRED");
  send(red, "End");
}

TEST(BrushCache, FailedDeletionIsLogged) {
  // Clears the log first, so the tail examined below can only come from this test.
  std::remove("resources.txt");
  const Value b = brush({Value(), 0x654321});
  const Value hBrush = as(b).hBrush;
  DeleteObject(handleOf(hBrush));  // behind the brush's back
  send(b, "End");
  const std::string log = xbtest::readFile("resources.txt");
  // The log line ends with a tab, the handle's number, a tab and CRLF.
  const std::string tail = ": DeleteObject( ::hBrush ) failed from TBrush:End()\t" + std::to_string(hBrush.asInt()) + "\t\r\n";
  ASSERT_GE(log.size(), tail.size());
  EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
  EXPECT_EQ(log.rfind(call("DTOC", call("DATE")).asString() + " ", 0), 0u);  // date, time, then the values
  // Even when the deletion fails, End still takes the brush out of the cache.
  EXPECT_FALSE(cached(b));
  std::remove("resources.txt");
}

}  // namespace
