/*
 * Checks the runtime's font functions against GDI. CREATEFONT takes a 14-element description in
 * LOGFONT field order, and the font it creates is read back with GetObjectA. GETFONTINFO,
 * GETTEXTWIDTH and GETTEXTHEIGHT are compared with metrics taken from a DC that has the same font
 * selected. CHOOSEFONT runs the system font dialog while a DialogAnswerer presses OK or Cancel.
 */
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "native/native.h"
#include "runtime/functions.h"
#include "tests/native/paint_window.h"

using namespace xb;

namespace {

// Turns a numeric handle Value back into a typed handle.
template <class H>
H handleOf(const Value& v) {
  return reinterpret_cast<H>(static_cast<intptr_t>(v.asInt()));
}

Value description(double height, const char* face, int weight = 400, bool italic = false) {
  // The fields are height, width, escapement, orientation, weight, italic, underline, strike-out,
  // five zero numbers, and the face name.
  return Value::array({height, 0, 0, 0, weight, italic, false, false, 0, 0, 0, 0, 0, face});
}

LOGFONTA logFontOf(const Value& font) {
  LOGFONTA lf{};
  GetObjectA(handleOf<HFONT>(font), sizeof lf, &lf);
  return lf;
}

TEST(FontCreation, TakesTheDescriptionInLogFontOrder) {
  const Value desc = Value::array({-12.7, 5, 900, 450, 700, true, false, 1, 0, 0, 0, 0, 0, "Tahoma"});
  const Value font = call("CREATEFONT", desc);
  ASSERT_NE(font.asInt(), 0);
  const LOGFONTA lf = logFontOf(font);
  EXPECT_EQ(lf.lfHeight, -12);  // cut toward zero
  EXPECT_EQ(lf.lfWidth, 5);
  EXPECT_EQ(lf.lfEscapement, 900);
  EXPECT_EQ(lf.lfOrientation, 450);
  EXPECT_EQ(lf.lfWeight, 700);
  EXPECT_TRUE(lf.lfItalic);
  EXPECT_FALSE(lf.lfUnderline);
  EXPECT_TRUE(lf.lfStrikeOut);  // a number that is not 0 reads as true
  EXPECT_STREQ(lf.lfFaceName, "Tahoma");
  DeleteObject(handleOf<HFONT>(font));

  // A face longer than Windows keeps is cut, not overrun.
  const Value longFace = call("CREATEFONT", description(-12, std::string(60, 'x').c_str()));
  // LOGFONTA keeps LF_FACESIZE - 1 characters plus a terminating zero, so 60 'x' become 31.
  EXPECT_EQ(std::string(logFontOf(longFace).lfFaceName), std::string(LF_FACESIZE - 1, 'x'));
  DeleteObject(handleOf<HFONT>(longFace));
}

TEST(FontInfo, MeasuresTheFont) {
  const Value font = call("CREATEFONT", description(-16, "Tahoma", 700));
  const Value info = call("GETFONTINFO", font);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, handleOf<HFONT>(font));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SIZE withZero{}, cut{};
  // Five bytes with the embedded zero against the first two bytes only, so the two widths must
  // differ.
  GetTextExtentPoint32A(dc, "ab\0cd", 5, &withZero);
  GetTextExtentPoint32A(dc, "ab", 2, &cut);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  ASSERT_EQ(info.asArray()->items.size(), 4u);
  EXPECT_EQ(info.asArray()->items[0].asInt(), tm.tmHeight);
  EXPECT_EQ(info.asArray()->items[1].asInt(), tm.tmAveCharWidth);
  EXPECT_TRUE(info.asArray()->items[2].asLogical());
  EXPECT_EQ(info.asArray()->items[3].asString(), "Tahoma");

  // The whole string is measured, embedded zeros included.
  EXPECT_EQ(call("GETTEXTWIDTH", 0, std::string("ab\0cd", 5), font).asInt(), withZero.cx);
  EXPECT_GT(withZero.cx, cut.cx);
  DeleteObject(handleOf<HFONT>(font));
}

TEST(FontInfo, TextHeightOfAWindowOrOfADeviceContext) {
  xbtest::PaintWindow w(100, 50);
  HDC dc = GetDC(w.hwnd());
  TEXTMETRICA own{};
  GetTextMetricsA(dc, &own);
  EXPECT_EQ(call("GETTEXTHEIGHT", native::handleValue(w.hwnd())).asInt(), own.tmHeight);
  HFONT big = CreateFontA(-40, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Tahoma");
  SelectObject(dc, big);
  TEXTMETRICA bigTm{};
  GetTextMetricsA(dc, &bigTm);
  // With a DC given, the 40-pixel font selected into it is measured; with only the window, the
  // metrics of the window's own DC are expected.
  EXPECT_EQ(call("GETTEXTHEIGHT", native::handleValue(w.hwnd()), native::handleValue(dc)).asInt(), bigTm.tmHeight);
  EXPECT_NE(bigTm.tmHeight, own.tmHeight);
  ReleaseDC(w.hwnd(), dc);
  DeleteObject(big);
}

TEST(FontDialog, ConfirmedDialogAnswersTheChosenDescription) {
  xbtest::DialogAnswerer ok(L"Font", IDOK);
  Value colour = static_cast<int64_t>(RGB(255, 0, 0));
  // The colour goes by reference so the dialog's choice can be written back into it.
  const Value chosen = call("CHOOSEFONT", description(-16, "Tahoma", 700, true), byRef(colour));
  ASSERT_EQ(ok.answered().size(), 1u);
  ASSERT_EQ(chosen.asArray()->items.size(), 14u);
  const auto& d = chosen.asArray()->items;
  EXPECT_EQ(d[0].asInt(), -16);
  EXPECT_EQ(d[4].asInt(), 700);
  EXPECT_TRUE(d[5].isLogical());
  EXPECT_TRUE(d[5].asLogical());
  EXPECT_TRUE(d[6].isLogical());
  EXPECT_EQ(d[13].asString(), "Tahoma");
  // The dialog was confirmed without picking another colour, so red comes back unchanged.
  EXPECT_EQ(colour.asInt(), static_cast<int64_t>(RGB(255, 0, 0)));
}

TEST(FontDialog, CancelledDialogAnswersFourteenNils) {
  xbtest::DialogAnswerer cancel(L"Font", IDCANCEL);
  Value colour = 7;
  const Value chosen = call("CHOOSEFONT", description(-16, "Tahoma"), byRef(colour));
  ASSERT_EQ(cancel.answered().size(), 1u);
  ASSERT_EQ(chosen.asArray()->items.size(), 14u);
  for (const Value& v : chosen.asArray()->items) EXPECT_TRUE(v.isNil());
  // After a cancel the by-reference colour keeps its old value of 7.
  EXPECT_EQ(colour.asInt(), 7);
}

}  // namespace
