/*
 * Checks the GDI pen the pen class makes: a default pen is solid, one pixel wide and black, and
 * End frees its handle; a pen given a device scales its width to that device and keeps the device.
 */
#include "source/classes/pen.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "tests/classes/gdi_objects.h"

using namespace xb;
using xbtest::alive;
using xbtest::handleOf;

namespace {

LOGPEN logPenOf(const Value& pen) {
  LOGPEN lp{};
  // The pen's handle is read back as a LOGPEN; if GetObjectA fails, the zeroed struct is returned.
  GetObjectA(handleOf(send(pen, "hPen")), sizeof lp, &lp);
  return lp;
}

TEST(PenObject, SolidBlackOfWidthOneByDefault) {
  const Value pen = xbtest::make("TPEN");
  const LOGPEN lp = logPenOf(pen);
  EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_SOLID));
  EXPECT_EQ(lp.lopnWidth.x, 1);
  EXPECT_EQ(lp.lopnColor, 0u);
  const Value hPen = send(pen, "hPen");
  // After End the old handle is deleted and hPen reads 0.
  send(pen, "End");
  EXPECT_FALSE(alive(hPen));
  EXPECT_EQ(send(pen, "hPen").asInt(), 0);
}

TEST(PenObject, PrinterPensAreScaledToTheDevice) {
  const Value printer = call("TTESTDEVICE");  // 600 pixels per inch (font_test.cpp)
  const Value pen = xbtest::make("TPEN", {PS_DASH, 2, 0xFF, printer});
  EXPECT_EQ(logPenOf(pen).lopnWidth.x, 16);  // 16.67 cut toward zero
  EXPECT_EQ(logPenOf(pen).lopnColor, 0xFFu);
  EXPECT_EQ(send(pen, "oDevice").asObject(), printer.asObject());
  send(pen, "Release");
}

}  // namespace
