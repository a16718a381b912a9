// Padding text to a width in pixels, measured with the screen's default
// font.
#include "source/function/pixelpad.h"

#include <windows.h>

#include <string>

#include "runtime/functions.h"
#include "runtime/fn_string.h"

namespace {

int screenTextWidth(const std::string& text) {
  HDC dc = GetDC(nullptr);
  SIZE size{};
  GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
  ReleaseDC(nullptr, dc);
  return size.cx;
}

// The padding character: a blank unless a text is given.
std::string padChar(const xb::Args& args) {
  const std::string& c = args.cs(3);
  return c.empty() ? std::string(" ") : c;
}

// Adds the character before (left) or after the text until the text is at
// least nPixels wide. A character that measures no width is not repeated.
xb::Value padToPixels(const xb::Args& args, bool left) {
  std::string text = args.cs(1);
  const std::string c = padChar(args);
  const int64_t pixels = args.ni(2);
  if (screenTextWidth(c) <= 0) return xb::Value(text);
  while (screenTextWidth(text) < pixels) text = left ? c + text : text + c;
  return xb::Value(std::move(text));
}

}  // namespace

using xb::Value;

// XPADR(cText, nPixels, cChar) and XPADL: cChar (a blank by default)
// appended or prepended until the text is nPixels wide.
XB_FUNC(XPADR) { return padToPixels(args, false); }
XB_FUNC(XPADL) { return padToPixels(args, true); }

// XPADC(cText, nPixels, cChar): the trimmed text centred with PADC in the
// text's length plus as many characters as fill the missing pixels.
XB_FUNC(XPADC) {
  if (!args[1].isString()) return Value("");
  const std::string& text = args.cs(1);
  const Value trimmed = xb::fn::ALLTRIM(text);
  const std::string c = padChar(args);
  const int width = screenTextWidth(text), charWidth = screenTextWidth(c);
  const int64_t pixels = args.ni(2);
  if (pixels <= width || charWidth <= 0) return trimmed;
  const int64_t length = static_cast<int64_t>(text.size()) + (pixels - width) / charWidth;
  return xb::fn::PADC(trimmed, length, c);
}
