// The bitmap button's native painters: bitmap, 3-D frame and caption of the
// classic look, and the embossed look of a disabled button.
#include "native/btnpaint.h"

#include <windows.h>

#include <string>

#include "native/menudraw.h"
#include "native/native.h"
#include "native/painters.h"
#include "runtime/functions.h"

namespace {

using xb::Args;

// A frame on the inclusive bounds: `lead` on the left and top, `trail` on
// the right and bottom.
void frame(HDC dc, int right, int bottom, COLORREF lead, COLORREF trail) {
  xb::native::SolidLine(dc, 0, bottom, 0, 0, lead);
  xb::native::SolidLine(dc, 0, 0, right + 1, 0, lead);
  xb::native::SolidLine(dc, right, 1, right, bottom + 1, trail);
  xb::native::SolidLine(dc, 1, bottom, right, bottom, trail);
}

struct Bitmap {
  HBITMAP bitmap;
  HPALETTE palette;
};

// The bitmap at (x, y) at its own size, or stretched to width by height;
// the colour of its top-left pixel becomes the pane.
void draw(HDC dc, const Bitmap& b, int x, int y, int width, int height, COLORREF pane) {
  if (!b.bitmap) return;
  if (width > 0 && height > 0)
    xb::fn::PALBMPDRAW(xb::native::handleValue(dc), y, x, xb::native::handleValue(b.bitmap),
             xb::native::handleValue(b.palette), width, height, 0, true, static_cast<int64_t>(pane));
  else
    xb::native::PalBmpDrawPart(dc, y, x, b.bitmap, b.palette, 0, 0, SRCCOPY, true, pane);
}

}  // namespace

using namespace xb;
using namespace xb::native;

// PALBTNPAINT(hWnd, hBitmap1, hPalette1, hBitmap2, hPalette2, hBitmap3,
// hPalette3, lPressed, lAdjust, lBorder, lPopup, nClrPane, cCaption,
// nLayout, hFont, nClrText, hDC): the classic bitmap button: the bitmap
// for its state placed by the caption's layout, the raised or sunken frame
// and the caption.
XB_FUNC(PALBTNPAINT) {
  HWND h = handleArg<HWND>(args, 1);
  if (!h) return {};
  HDC dc = handleArg<HDC>(args, 17);
  const bool own = dc == nullptr;
  if (own) dc = GetDC(h);
  const Bitmap normal{handleArg<HBITMAP>(args, 2), handleArg<HPALETTE>(args, 3)};
  const Bitmap pressedBmp{handleArg<HBITMAP>(args, 4), handleArg<HPALETTE>(args, 5)};
  const Bitmap disabledBmp{handleArg<HBITMAP>(args, 6), handleArg<HPALETTE>(args, 7)};
  const bool pressed = args.lg(8), adjust = args.lg(9), border = args.lg(10);
  const auto pane = static_cast<COLORREF>(args.ni(12));
  const std::string caption = args.cs(13);
  const int layout = static_cast<int>(args.ni(14));
  HFONT font = handleArg<HFONT>(args, 15);
  const auto textColour = static_cast<COLORREF>(args.ni(16));

  RECT client{};
  GetClientRect(h, &client);
  const int cw = client.right, ch = client.bottom;

  // The caption's extent and where it goes; the bitmap moves aside.
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  SIZE text{0, 0};
  int ox = 0, oy = 0, tx = 0, ty = 0;
  const bool multiLine = caption.find("\r\n") != std::string::npos;
  if (!caption.empty()) {
    GetTextExtentPoint32A(dc, caption.c_str(), static_cast<int>(caption.size()), &text);
    tx = (cw - text.cx) / 2;
    ty = (ch - text.cy) / 2;
    switch (layout) {
      case 1: oy = -(text.cy + 2); ty = ch - text.cy - 4; break;
      case 2: ox = -(text.cx + 4); tx = cw - text.cx - 8; break;
      case 3: oy = text.cy + 2; ty = 4; break;
      case 4: ox = text.cx + 4; tx = 8; break;
      default: break;
    }
  }
  auto centred = [&](const Bitmap& b, int shift) {
    const SIZE s = xb::native::bitmapSize(b.bitmap);
    return POINT{(cw - s.cx) / 2 + ox + shift, (ch - s.cy) / 2 + oy + shift};
  };

  const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
  const bool darkPane = pane == shadow;
  auto raisedFrame = [&] { frame(dc, cw - 1, ch - 1, highlight, darkPane ? RGB(0, 0, 0) : shadow); };
  auto sunkenFrame = [&] { frame(dc, cw - 1, ch - 1, darkPane ? RGB(0, 0, 0) : shadow, highlight); };

  const bool disabled = !IsWindowEnabled(h);
  if (disabled && disabledBmp.bitmap) {
    if (adjust) {
      draw(dc, disabledBmp, 1, 1, cw, ch, pane);
    } else {
      const POINT p = centred(disabledBmp, 0);
      draw(dc, disabledBmp, p.x, p.y, 0, 0, pane);
    }
    if (border) raisedFrame();
  } else {
    const Bitmap& shown = pressed && pressedBmp.bitmap ? pressedBmp : normal;
    const int shift = pressed ? 1 : 0;
    if (adjust) {
      if (pressedBmp.bitmap)
        draw(dc, shown, 1 + shift, 1 + shift, cw, ch, pane);
      else {
        const POINT p = centred(shown, shift);
        draw(dc, shown, p.x, p.y, cw, ch, pane);
      }
    } else {
      const POINT p = centred(shown, shift);
      draw(dc, shown, p.x, p.y, 0, 0, pane);
    }
    if (pressed)
      sunkenFrame();
    else if (border)
      raisedFrame();
  }

  if (!caption.empty()) {
    const int mode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = GetTextColor(dc);
    const int shift = pressed ? 1 : 0;
    auto put = [&](int dx, COLORREF colour) {
      SetTextColor(dc, colour);
      if (multiLine) {
        RECT r{shift + dx, ch / 2 - 15 + shift + dx, cw + shift + dx, ch + shift + dx};
        DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &r, DT_WORDBREAK | DT_CENTER);
      } else {
        TextOutA(dc, tx + shift + dx, ty + shift + dx, caption.c_str(), static_cast<int>(caption.size()));
      }
    };
    if (disabled) {
      put(pressed ? 2 : 1, highlight);
      put(0, shadow);
    } else {
      put(0, textColour);
    }
    SetTextColor(dc, oldColour);
    SetBkMode(dc, mode);
  }
  if (oldFont) SelectObject(dc, oldFont);
  if (own) ReleaseDC(h, dc);
  return {};
}

// BTNDISABLE(hWnd, hDC): the client area less one pixel on every side in
// the embossed grey look.
XB_FUNC(BTNDISABLE) {
  HWND h = handleArg<HWND>(args, 1);
  HDC dc = handleArg<HDC>(args, 2);
  if (!h || !dc) return {};
  RECT r{};
  GetClientRect(h, &r);
  InflateRect(&r, -1, -1);
  EmbossGrayed(dc, r);
  return {};
}
