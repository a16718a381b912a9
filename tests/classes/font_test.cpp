/*
 * Tests the font object of the runtime, created through its TFONT class function. Equal requests
 * share one cached object whose nCount counts its users, and its handle is deleted and its cache
 * entry dropped only when that count reaches zero. Stock fonts are measured but never cached or
 * deleted. Other tests cover face aliases, bold weights, printer scaling, size conversions,
 * derived fonts, selection into a device context, equality, saved properties, generated source,
 * the font dialog and the logging of a failed deletion. Each test ends every font it makes, in an
 * order that keeps the cache and the GDI object count where they started.
 */
#include "source/classes/font.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "native/native.h"
#include "tests/classes/gdi_objects.h"
#include "tests/support/gui.h"

using namespace xb;
using xbtest::alive;
using xbtest::handleOf;

namespace {

// A stand-in printer: all a font needs of a device is its resolution.
class TTestDevice : public HBObject {
  XB_OBJECT(TTestDevice)
public:
  // The resolution a font reads from a device; at 600, a height of -12 becomes -100.
  Value nLogPixelY{600};
};

}  // namespace

// Registers nLogPixelY as data, so the font can read it by name from the device object passed in.
XB_CLASS(TTestDevice, HBObject) { c.data("nLogPixelY", &TTestDevice::nLogPixelY); }

namespace {

// Calls the class function, then sends New with these arguments, the way a program writes
// TFont():New(...).
Value font(std::vector<Value> args) { return xbtest::make("TFONT", std::move(args)); }

TFont& as(const Value& v) { return *dynamic_cast<TFont*>(v.asObject()); }

// Looks for this exact object in the cache, by identity and not by attributes.
bool cached(const Value& v) {
  const auto& fonts = TFont::cache();
  return std::any_of(fonts.begin(), fonts.end(), [&](const Ref<TFont>& f) { return f.get() == v.asObject(); });
}

// Selects the font into the screen DC and reads its metrics. The old object is put back before the
// DC is released, so the shared screen DC is not left holding the test's font.
TEXTMETRICA metricsOf(const Value& hFont) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, handleOf(hFont));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return tm;
}

TEST(FontCache, SameAttributesShareOneFontUntilTheLastEnd) {
  const long objectsBefore = xbtest::gdiObjects();
  const Value a = font({"Tahoma", 0, -12});
  const Value b = font({"Tahoma", 0, -12});
  ASSERT_EQ(a.asObject(), b.asObject());
  EXPECT_EQ(as(a).nCount.asInt(), 2);
  EXPECT_FALSE(as(a).lNew.asLogical());  // the second New found it
  EXPECT_TRUE(cached(a));
  const Value hFont = as(a).hFont;
  ASSERT_TRUE(alive(hFont));
  // gdiObjects gives -1 where the system keeps no count, and this check is then skipped. Two
  // requests cost one GDI object.
  if (objectsBefore >= 0) {
    EXPECT_EQ(xbtest::gdiObjects(), objectsBefore + 1);
  }

  const Value upper = font({"TAHOMA", 0, -12});  // face names compare case-sensitively
  EXPECT_NE(upper.asObject(), a.asObject());
  EXPECT_TRUE(as(upper).lNew.asLogical());
  send(upper, "End");

  // The first End only lowers the count from 2 to 1, so the handle and the cache entry stay.
  send(a, "End");
  EXPECT_EQ(as(a).nCount.asInt(), 1);
  EXPECT_TRUE(alive(hFont));
  EXPECT_TRUE(cached(a));

  // Release on the second reference acts like the last End: the count goes to 0, the handle is
  // deleted, hFont becomes 0 and the entry leaves the cache.
  send(b, "Release");
  EXPECT_FALSE(alive(hFont));
  EXPECT_EQ(as(a).hFont.asInt(), 0);
  EXPECT_EQ(as(a).nCount.asInt(), 0);
  EXPECT_FALSE(cached(a));
  if (objectsBefore >= 0) {
    EXPECT_EQ(xbtest::gdiObjects(), objectsBefore);
  }

  // Ending it once more deletes nothing, whatever handle now exists.
  const Value other = font({"Tahoma", 0, -19});
  // Because hFont is already 0, this End deletes nothing, even if the new font's handle reuses the
  // old value.
  send(a, "End");
  EXPECT_TRUE(alive(as(other).hFont));
  EXPECT_EQ(as(a).hFont.asInt(), 0);
  send(other, "End");

  // The next request makes a new font.
  const Value again = font({"Tahoma", 0, -12});
  // The old object left the cache, so the same attributes now give a new object with a count of 1.
  EXPECT_NE(again.asObject(), a.asObject());
  EXPECT_EQ(as(again).nCount.asInt(), 1);
  send(again, "End");
  EXPECT_FALSE(cached(again));
}

TEST(FontCache, StockFontsAreMeasuredNeverCachedNeverDeleted) {
  // With no arguments, each New gives its own object on SYSTEM_FONT, sized from that font's text
  // metrics.
  const Value a = font({});
  const Value b = font({});
  EXPECT_NE(a.asObject(), b.asObject());
  EXPECT_EQ(handleOf(as(a).hFont), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(as(a).cFaceName.asString(), "SYSTEM_FONT");
  EXPECT_FALSE(cached(a));
  EXPECT_FALSE(as(a).lDestroy.asLogical());
  EXPECT_TRUE(as(a).lNew.asLogical());
  EXPECT_EQ(as(a).nCount.asInt(), 1);
  const TEXTMETRICA tm = metricsOf(as(a).hFont);
  EXPECT_EQ(as(a).nInpHeight.asInt(), tm.tmHeight);
  EXPECT_EQ(as(a).nInpWidth.asInt(), tm.tmAveCharWidth);
  send(a, "End");
  // A second End on the same stock font must still leave the stock object valid.
  send(a, "End");
  send(b, "End");
  EXPECT_EQ(GetObjectType(GetStockObject(SYSTEM_FONT)), static_cast<DWORD>(OBJ_FONT));
  EXPECT_EQ(handleOf(as(a).hFont), GetStockObject(SYSTEM_FONT));  // a stock font keeps its stock state

  // The stock name is matched in lower case as well.
  const Value ansi = font({"ansi_var_font"});
  EXPECT_EQ(handleOf(as(ansi).hFont), GetStockObject(ANSI_VAR_FONT));
  EXPECT_FALSE(cached(ansi));
  send(ansi, "End");
}

TEST(FontCache, FaceAliasAndBoldWeight) {
  // The alias maps to TAHOMA. Its negative height of -8 is stored as -12, while a positive cell
  // height of 14 is kept.
  const Value small = font({"SYSTAHOMA", 0, -8});
  EXPECT_EQ(as(small).cFaceName.asString(), "TAHOMA");
  EXPECT_EQ(as(small).nInpHeight.asInt(), -12);
  const Value cell = font({"SysTahoma", 0, 14});
  EXPECT_EQ(as(cell).cFaceName.asString(), "TAHOMA");
  EXPECT_EQ(as(cell).nInpHeight.asInt(), 14);
  const Value bold = font({"Tahoma", 0, -13, false, true, 0, 0, 400});
  // In binary, 0x190 OR 0x2BC gives 0x3BC.
  EXPECT_EQ(as(bold).nWeight.asInt(), 956);  // 400 OR 700
  EXPECT_TRUE(as(bold).lBold.asLogical());
  const Value plainBold = font({"Tahoma", 0, -13, false, true});
  EXPECT_EQ(as(plainBold).nWeight.asInt(), 700);
  for (const Value& f : {small, cell, bold, plainBold}) send(f, "End");
}

TEST(FontCache, PrinterFontsAreScaledToTheDevice) {
  const Value printer = call("TTESTDEVICE");
  // The device is the 16th argument. A height of -12 scaled to it gives -12 * 600 / 72 = -100.
  const Value f = font({"COURIER", 0, -12, false, false, 0, 0, 0, false, false, false, 0, 0, 0, 0, printer});
  EXPECT_DOUBLE_EQ(as(f).nInpHeight.asDouble(), -100);
  EXPECT_EQ(as(f).hFont.asInt() != 0, true);
  send(f, "End");
}

TEST(FontSizes, WidthHeightAndPointSize) {
  const Value f = font({"Tahoma", 0, -15});
  // With no width given, nWidth is the height times 0.44, here 6.6. A width set later is stored in
  // nInpWidth.
  EXPECT_DOUBLE_EQ(send(f, "nWidth").asDouble(), 15 * 0.44);
  EXPECT_EQ(send(f, "nHeight").asInt(), 15);
  send(f, "_nWidth", 7);
  EXPECT_EQ(send(f, "nWidth").asInt(), 7);
  EXPECT_EQ(as(f).nInpWidth.asInt(), 7);

  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  for (int height : {-11, -12, -13, -14}) {
    send(f, "_nHeight", height);
    const double v = -height * 72.0 / dpi, frac = v - static_cast<long>(v);
    // Point size is -height * 72 / dpi. A fraction of exactly .25 is dropped, and any other
    // fraction is raised by .25. At 96 dpi, -13 gives 9.75, which becomes 10, and -14 gives 10.5,
    // which becomes 10.75.
    const double expected = frac == 0.25 ? v - 0.25 : frac != 0 ? v + 0.25 : v;
    EXPECT_DOUBLE_EQ(send(f, "nSize").asDouble(), expected) << height;
    if (dpi == 96) {
      const double at96[] = {8, 9, 10, 10.75};
      EXPECT_DOUBLE_EQ(send(f, "nSize").asDouble(), at96[-11 - height]) << height;
    }
  }
  send(f, "_nHeight", -15);
  send(f, "End");
}

TEST(DerivedFonts, KeepTheSizeOfTheFontTheyComeFrom) {
  const Value f = font({"Tahoma", 0, -12});
  const TEXTMETRICA base = metricsOf(as(f).hFont);
  struct Case {
    const char* message;
    Value TFont::*flag;
  };
  // Each message names the flag it sets, through a pointer to that member. The derived font must
  // keep height -12, width 0 and the base's cell height.
  for (const Case& c : {Case{"Bold", &TFont::lBold}, Case{"Italic", &TFont::lItalic},
                        Case{"Underline", &TFont::lUnderline}, Case{"StrikeOut", &TFont::lStrikeOut}}) {
    const Value d = send(f, c.message);
    ASSERT_NE(d.asObject(), f.asObject()) << c.message;
    EXPECT_TRUE((as(d).*c.flag).asLogical()) << c.message;
    EXPECT_EQ(as(d).nInpHeight.asInt(), -12) << c.message;
    EXPECT_EQ(as(d).nInpWidth.asInt(), 0) << c.message;
    EXPECT_EQ(metricsOf(as(d).hFont).tmHeight, base.tmHeight) << c.message;
    send(d, "End");
  }
  const Value bold = send(f, "Bold");
  EXPECT_EQ(as(bold).nWeight.asInt(), 700);
  EXPECT_EQ(metricsOf(as(bold).hFont).tmWeight, FW_BOLD);
  // Made normal again, it is the font it came from.
  const Value normal = send(bold, "Bold", false);
  EXPECT_EQ(normal.asObject(), f.asObject());
  EXPECT_EQ(as(f).nCount.asInt(), 2);
  send(normal, "End");
  send(bold, "End");

  const Value bigger = send(f, "Modify", -20);
  EXPECT_EQ(as(bigger).nInpHeight.asInt(), -20);
  send(bigger, "End");
  send(f, "End");
}

TEST(DerivedFonts, EscapementAndRotation) {
  const Value f = font({"Tahoma", 0, -12});
  struct Case {
    const char* message;
    std::vector<Value> args;
    int64_t escapement;
  };
  // 4500 less 3600 is 900. Rotate with no angle gives 900, and -1000 plus 3600 gives 2600.
  const Case cases[] = {
      {"Escapement", {-900}, -900}, {"Escapement", {4500}, 900}, {"Escapement", {}, 0},
      {"Rotate", {}, 900},          {"Rotate", {-1000}, 2600},
  };
  for (const Case& c : cases) {
    // Args points into a vector's data, so the const case arguments are copied first.
    std::vector<Value> args = c.args;
    Args a(args.data(), args.size());
    const Value d = sendArgs(f, c.message, a);
    EXPECT_EQ(as(d).nEscapement.asInt(), c.escapement) << c.message;
    send(d, "End");
  }
  send(f, "End");
}

TEST(FontObject, ActivateSelectsAndDeActivateRestores) {
  const Value f = font({"Tahoma", 0, -12});
  HDC screen = GetDC(nullptr);
  // A memory DC of its own means the selection never touches the shared screen DC.
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  const HGDIOBJ before = GetCurrentObject(dc, OBJ_FONT);
  send(f, "Activate", native::handleValue(dc));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), handleOf(as(f).hFont));
  // hFontOld keeps the font that was selected before, which DeActivate selects again.
  EXPECT_EQ(handleOf(as(f).hFontOld), before);
  send(f, "DeActivate", native::handleValue(dc));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), before);
  DeleteDC(dc);
  send(f, "End");
}

TEST(FontObject, EqualityComparesTheCachedAttributes) {
  const Value a = font({"Tahoma", 0, -12});
  const Value b = font({"Tahoma", 0, -13});
  EXPECT_FALSE(send(a, "==", b).asLogical());
  EXPECT_TRUE(send(a, "==", a).asLogical());
  // Equality follows the attributes: once b's height matches a's, the two compare equal.
  send(b, "_nHeight", -12);
  EXPECT_TRUE(send(a, "==", b).asLogical());
  // An object that is not a font compares unequal.
  EXPECT_FALSE(send(a, "==", call("ERRORNEW")).asLogical());
  send(b, "_nHeight", -13);
  send(a, "End");
  send(b, "End");
}

TEST(FontObject, SavedPropertiesHoldTheSize) {
  std::vector<std::string> names;
  for (const Value& v : TFont::aProperties.asArray()->items) names.push_back(v.asString());
  for (const char* name : {"cFaceName", "lBold", "lItalic", "lUnderline", "lStrikeOut", "nOrientation", "nWeight",
                           "nCharSet", "nInpHeight", "nInpWidth"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  // Restoring them on a fresh stock font gives the same height and width.
  const Value f = font({"Tahoma", 7, -15});
  const Value fresh = font({});
  // Copies every saved property from f into a stock font through its "_" setter. The restored font
  // must then equal f.
  for (const std::string& n : names) send(fresh, "_" + n, send(f, n));
  EXPECT_TRUE(send(fresh, "==", f).asLogical());
  send(fresh, "End");
  send(f, "End");
}

TEST(FontObject, GeneratedSource) {
  const Value f = font({"Tahoma", 0, -12, false, true, 900});
  EXPECT_EQ(send(f, "cGenPrg").asString(), "DEFINE FONT oFont NAME 'Tahoma' 0,-12 BOLD ESCAPEMENT 900");
  const Value g = font({"Tahoma", 0, -15, false, false, 0, 0, 0, true, false, false, 1});
  // The width 6.60 is the default 15 * 0.44, and the height is written as positive.
  EXPECT_EQ(send(g, "cGenPrg", "oSay").asString(),
            "oSay := TFont():New( 'Tahoma', 6.60, 15, .f., .f., 0, 0, 0, .t., .f., .f., 1,0, 0, 0,, 0 )");
  send(f, "End");
  send(g, "End");
}

TEST(FontDialog, ChooseGivesTheChosenFontAndEndsThisOne) {
  const Value f = font({"Tahoma", 0, -16});
  const Value hFont = as(f).hFont;
  {
    // Cancel on the dialog titled Font leaves the font unchanged and keeps its count at 1.
    xbtest::DialogAnswerer cancel(L"Font", IDCANCEL);
    EXPECT_EQ(send(f, "Choose").asObject(), f.asObject());
    EXPECT_EQ(cancel.answered().size(), 1u);
    EXPECT_EQ(as(f).nCount.asInt(), 1);
  }
  xbtest::DialogAnswerer ok(L"Font", IDOK);
  Value colour = static_cast<int64_t>(RGB(255, 0, 0));
  // The colour is passed by reference, and pressing OK with it unchanged keeps it red.
  const Value chosen = send(f, "Choose", byRef(colour));
  ASSERT_EQ(ok.answered().size(), 1u);
  ASSERT_NE(chosen.asObject(), f.asObject());
  EXPECT_EQ(as(chosen).cFaceName.asString(), "Tahoma");
  EXPECT_EQ(as(chosen).nInpHeight.asInt(), -16);
  EXPECT_TRUE(alive(as(chosen).hFont));
  EXPECT_FALSE(alive(hFont));  // this font was ended
  EXPECT_EQ(colour.asInt(), static_cast<int64_t>(RGB(255, 0, 0)));
  send(chosen, "End");
}

TEST(FontDialog, NewFromTheUserTakesTheDialogsChoice) {
  xbtest::DialogAnswerer ok(L"Font", IDOK);
  // The fourth argument true makes New ask the user through the font dialog.
  const Value f = font({"Tahoma", 0, -12, true});
  ASSERT_EQ(ok.answered().size(), 1u);
  EXPECT_FALSE(as(f).cFaceName.asString().empty());
  EXPECT_TRUE(alive(as(f).hFont));
  send(f, "End");
}

TEST(FontCache, FailedDeletionIsLoggedAndLeavesNoDeadEntry) {
  // Removing the log first makes its tail this test's own line.
  std::remove("resources.txt");
  const Value f = font({"Tahoma", 0, -17});
  const Value hFont = as(f).hFont;
  DeleteObject(handleOf(hFont));  // behind the font's back
  send(f, "End");
  const std::string log = xbtest::readFile("resources.txt");
  const std::string tail =
      ": DeleteObject( ::hFont ) failed from TFont:End()\t" + std::to_string(hFont.asInt()) + "\t0\t.T.\t\r\n";
  ASSERT_GE(log.size(), tail.size());
  EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
  // Each log line starts with the date, then a space, then the time.
  EXPECT_EQ(log.rfind(call("DTOC", call("DATE")).asString() + " ", 0), 0u);  // date, time, then the values
  // A failed deletion still drops the cache entry, so the next equal request makes a live handle.
  EXPECT_FALSE(cached(f));
  const Value again = font({"Tahoma", 0, -17});
  EXPECT_TRUE(alive(as(again).hFont));
  send(again, "End");
  std::remove("resources.txt");
}

}  // namespace
