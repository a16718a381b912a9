// The window's device context, its painting (double-buffered, the
// background filled with the window's brush, then bPainted) and the drawing
// methods that paint on whatever context the window holds.
#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <string>

#include "native/colors.h"
#include "native/font.h"
#include "native/frames.h"
#include "native/gdi.h"
#include "native/native.h"
#include "native/paint.h"
#include "native/painters.h"
#include "runtime/block.h"
#include "runtime/functions.h"
#include "source/classes/bitmap.h"
#include "source/classes/brush.h"
#include "source/classes/font.h"
#include "source/classes/icon.h"
#include "source/classes/members.h"
#include "source/classes/window.h"
#include "source/function/valtext.h"

namespace xb {

namespace {

// The font handle of a font object, 0 for anything else.
Value fontHandle(const Value& font) {
  const TFont* f = as<TFont>(font);
  return f ? f->hFont : Value(0);
}

// A value as the text that Say writes.
Value textOf(const Value& v) { return v.isString() ? v : Value(cValToChar(v)); }

}  // namespace

// Contexts are counted rather than fetched each time: a context is fetched only when none is held,
// so one set by BeginPaint or DispBegin is reused, and each GetDC must be paired with a ReleaseDC.
Value TWindow::GetDC() {
  if (hDC.isNil()) hDC = native::handleValue(::GetDC(handleOf(hWnd)));
  nPaintCount = nPaintCount.asInt() + 1;
  return hDC;
}

Value TWindow::ReleaseDC() {
  nPaintCount = nPaintCount.asInt() - 1;
  // The context is released only when the count returns to zero, and hDC is cleared only if that
  // release succeeds; inside Paint the count from BeginPaint keeps it above zero (1, then 2 after
  // GetDC, then back to 1), so the paint context stays held.
  if (nPaintCount.asInt() == 0 && ::ReleaseDC(handleOf(hWnd), handleOf<HDC>(hDC))) hDC = Value();
  return Value();
}

Value TWindow::BeginPaint() {
  nPaintCount = nPaintCount.asInt() + 1;
  // BEGINPAINT fills cPS by reference; that record is handed to bPainted in Paint and then back to
  // ENDPAINT.
  hDC = fn::BEGINPAINT(hWnd, byRef(cPS));
  return Value();
}

Value TWindow::EndPaint() {
  nPaintCount = nPaintCount.asInt() - 1;
  fn::ENDPAINT(hWnd, cPS);
  cPS = Value();
  // Clearing hDC makes the next GetDC fetch a fresh context instead of reusing the ended paint
  // context.
  hDC = Value();
  return Value(0);
}

Value TWindow::DispBegin() {
  Value disp = fn::QXDISPBEGIN(hWnd, hDC);
  // The third item of the answer becomes the drawing context until DispEnd, which puts back the
  // second item.
  if (ArrayData* d = disp.asArray(); d && d->items.size() >= 3) hDC = d->items[2];
  return disp;
}

Value TWindow::DispEnd(const Value& aDisp) {
  fn::QXDISPEND(aDisp);
  if (ArrayData* d = aDisp.asArray(); d && d->items.size() >= 2) hDC = d->items[1];
  return Value();
}

Value TWindow::Paint() {
  HWND h = handleOf(hWnd);
  HDC dc = handleOf<HDC>(hDC);
  // A minimized window shows only its icon at the corner: after the erase message, its own icon is
  // drawn, else the first icon of the named file, and the normal painting is skipped.
  if (IsIconic(h)) {
    SendMessageA(h, iconicEraseMessage(), reinterpret_cast<WPARAM>(dc), 0);
    if (const TIcon* own = as<TIcon>(oIcon)) {
      DrawIcon(dc, 0, 0, handleOf<HICON>(own->hIcon));
    } else {
      // ExtractIcon answers 1 for a file that holds no icons.
      HICON icon = ExtractIconA(native::AppInstance(), "user.exe", 0);
      if (reinterpret_cast<uintptr_t>(icon) > 1) {
        DrawIcon(dc, 0, 0, icon);
        DestroyIcon(icon);
      }
    }
    return Value(0);
  }
  Value result(0);
  Value disp = DispBegin();
  // An erase block replaces the brush fill entirely; with neither, the background is left as it
  // is.
  if (bEraseBkGnd.isBlock()) {
    eval(bEraseBkGnd, hDC);
  } else if (const TBrush* brush = as<TBrush>(oBrush)) {
    RECT client{};
    GetClientRect(h, &client);
    FillRect(handleOf<HDC>(hDC), &client, handleOf<HBRUSH>(brush->hBrush));
  }
  // Paint answers bPainted's result, or 0 when there is no such block.
  if (bPainted.isBlock()) result = eval(bPainted, hDC, cPS, Value(this));
  DispEnd(disp);
  return result;
}

// Answering 1 without erasing leaves the background to Paint, which fills it inside the display
// pair.
Value TWindow::EraseBkGnd(const Value&) { return Value(1); }

Value TWindow::Say(Args& a) {
  // A string foreground is a colour pair, so both colours come from it and any background argument
  // is overridden.
  Value fore = a.isNil(4) ? nClrText : a[4];
  Value back = a.isNil(5) ? nClrPane : a[5];
  if (fore.isString()) {
    const Value pair = fore;
    fore = fn::NGETFORERGB(pair);
    back = fn::NGETBACKRGB(pair);
  }
  // A nil font argument uses the window's font; anything that is not a font object passes handle
  // 0.
  const Value font = a.isNil(6) ? oFont : a[6];
  GetDC();
  fn::WSAY(hWnd, hDC, a[1], a[2], textOf(a[3]), fore, back, fontHandle(font), a.lg(7), a.lg(8), a.ni(9));
  ReleaseDC();
  return Value();
}

Value TWindow::SayBitmap(const Value& nRow, const Value& nCol, const Value& xBitmap, const Value& nWidth,
                         const Value& nHeight) {
  // A bitmap named by text is made for this call only: by the resource of
  // that name, else from the file.
  const bool made = xBitmap.isString();
  // A bitmap made here from text is ended after drawing, while a passed bitmap object is left to
  // its owner.
  const Value bitmap = made ? make<TBitmap>()->Define(xBitmap, xBitmap, Value(this)) : xBitmap;
  auto* picture = as<TBitmap>(bitmap);
  if (!picture) return Value();
  GetDC();
  fn::PALBMPDRAW(hDC, nRow, nCol, picture->hBitmap, picture->hPalette, nWidth, nHeight, Value(), true, nClrPane);
  ReleaseDC();
  if (made) picture->End();
  return Value();
}

Value TWindow::SayRect(const Value& nRow, const Value& nCol, const Value& cText, const Value& nClrFore,
                       const Value& nClrBack, const Value& nWidth) {
  GetDC();
  // A nil foreground becomes 0 (black) and a nil background 0xFFFFFF (white).
  fn::WSAYRECT(hWnd, hDC, nRow, nCol, cText, nClrFore.isNil() ? Value(0) : nClrFore,
               nClrBack.isNil() ? Value(0xFFFFFF) : nClrBack, nWidth);
  ReleaseDC();
  return Value();
}

Value TWindow::Box(const Value& nTop, const Value& nLeft, const Value& nBottom, const Value& nRight) {
  GetDC();
  fn::WNDBOX(hDC, nTop, nLeft, nBottom, nRight);
  ReleaseDC();
  return Value();
}

Value TWindow::Line(const Value& nTop, const Value& nLeft, const Value& nBottom, const Value& nRight) {
  HDC dc = handleOf<HDC>(GetDC());
  // Arguments come as row/column pairs, so the left and right values are x and the top and bottom
  // values are y.
  MoveToEx(dc, intOf(nLeft), intOf(nTop), nullptr);
  LineTo(dc, intOf(nRight), intOf(nBottom));
  ReleaseDC();
  return Value();
}

Value TWindow::Circle(const Value& nRow, const Value& nCol, const Value& nWidth) {
  HDC dc = handleOf<HDC>(GetDC());
  const int x = intOf(nCol), y = intOf(nRow), w = intOf(nWidth);
  // The circle's box starts at the column and row and is w pixels on each side; for x=10 and w=5
  // the box runs from 10 to 14.
  Ellipse(dc, x, y, x + w - 1, y + w - 1);
  ReleaseDC();
  return Value();
}

Value TWindow::SetPixel(const Value& nX, const Value& nY, const Value& nColour) {
  HDC dc = handleOf<HDC>(GetDC());
  ::SetPixel(dc, intOf(nX), intOf(nY), static_cast<COLORREF>(nColour.asInt()));
  ReleaseDC();
  return Value();
}

Value TWindow::FloodFill(const Value& nX, const Value& nY, const Value& nColour) {
  ::FloodFill(handleOf<HDC>(hDC), intOf(nX), intOf(nY), static_cast<COLORREF>(nColour.asInt()));
  return Value();
}

Value TWindow::GetWidth(const Value& cText, const Value& oFontArg) {
  GetDC();
  Value width = fn::GETTEXTWIDTH(hDC, cText, fontHandle(oFontArg.isNil() ? oFont : oFontArg));
  ReleaseDC();
  return width;
}

Value TWindow::nGetChrHeight() {
  // Each call measures again and caches the answer in nChrHeight.
  nChrHeight = fn::NWNDCHRHEIGHT(hWnd, fontHandle(oFont));
  return nChrHeight;
}

Value TWindow::nVertRes() {
  // The answer is the height, in pixels, of the device behind the window's context.
  const int res = GetDeviceCaps(handleOf<HDC>(GetDC()), VERTRES);
  ReleaseDC();
  return Value(res);
}

Value TWindow::nHorzRes() {
  const int res = GetDeviceCaps(handleOf<HDC>(GetDC()), HORZRES);
  ReleaseDC();
  return Value(res);
}

}  // namespace xb
