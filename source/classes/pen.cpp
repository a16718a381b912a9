/*
 * Makes a Windows pen from a style, a width and a colour through CREATEPEN. End deletes it and
 * zeroes hPen, and Release is the same call.
 */
#include "source/classes/pen.h"

#include "native/brush.h"
#include "runtime/functions.h"

namespace xb {

XB_CLASS(TPen, HBObject) {
  c.data("hPen", &TPen::hPen)
      .data("nStyle", &TPen::nStyle)
      .data("nWidth", &TPen::nWidth)
      .data("nColor", &TPen::nColor)
      .data("oDevice", &TPen::oDevice)
      .method<&TPen::New>("New")
      .inlineMethod("Release", [](TPen& self, Args&) { return self.End(); })
      .inlineMethod("End", [](TPen& self, Args&) { return self.End(); });
}

Value TPen::New(const Value& style, const Value& width, const Value& color, const Value& device) {
  nStyle = style.isNil() ? Value(0) : style;
  nWidth = width.isNil() ? Value(1) : width;
  nColor = color.isNil() ? Value(0) : color;
  // The device is any object that answers nLogPixelY (a printer).
  if (device.isObject()) {
    // Printer pens are scaled from points to device pixels: at 600 pixels per inch a width of 1
    // becomes 600 / 72 * 1, about 8.3.
    nWidth = send(device, "nLogPixelY").asDouble() / 72 * nWidth.asDouble();
    oDevice = device;
  }
  hPen = fn::CREATEPEN(nStyle, nWidth, nColor);
  return Value(this);
}

Value TPen::End() {
  fn::DELETEOBJECT(hPen);
  hPen = 0;
  return {};
}

}  // namespace xb
