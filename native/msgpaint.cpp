// Painters of the message bar: the message area with its 3-D frames, the
// size grip in the bottom-right corner and the text of one cell.
#include "native/msgpaint.h"

#include <windows.h>

#include <string>

#include "native/frames.h"
#include "native/native.h"
#include "native/themes.h"
#include "runtime/functions.h"

namespace xb::native {
namespace {

// A DC given, or the window's own, released at the end.
class BarDC {
public:
  BarDC(HWND wnd, HDC dc) : wnd_(wnd), dc_(dc ? dc : GetDC(wnd)), own_(!dc) {}
  ~BarDC() {
    if (own_) ReleaseDC(wnd_, dc_);
  }
  BarDC(const BarDC&) = delete;
  BarDC& operator=(const BarDC&) = delete;
  HDC get() const { return dc_; }

private:
  HWND wnd_;
  HDC dc_;
  bool own_;
};

// Text colour, background colour and font of a DC for one painting step,
// put back afterwards.
class TextLook {
public:
  TextLook(HDC dc, COLORREF text, COLORREF pane, HFONT font)
      : dc_(dc), text_(SetTextColor(dc, text)), pane_(SetBkColor(dc, pane)),
        font_(font ? SelectObject(dc, font) : nullptr) {}
  ~TextLook() {
    if (font_) SelectObject(dc_, font_);
    SetBkColor(dc_, pane_);
    SetTextColor(dc_, text_);
  }
  TextLook(const TextLook&) = delete;
  TextLook& operator=(const TextLook&) = delete;

private:
  HDC dc_;
  COLORREF text_, pane_;
  HGDIOBJ font_;
};

COLORREF colourArg(const Args& a, size_t pos, COLORREF fallback) {
  return a.given(pos) && a[pos].isNumber() ? static_cast<COLORREF>(a.ni(pos)) : fallback;
}

// Fills r with the DC's background colour and draws the text in it.
void paneText(HDC dc, const std::string& text, RECT r, UINT format) {
  ExtTextOutA(dc, 0, 0, ETO_OPAQUE | ETO_CLIPPED, &r, "", 0, nullptr);
  DrawTextA(dc, text.data(), static_cast<int>(text.size()), &r, format);
}

void line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

// The classic size grip: three groups of diagonals in the corner, each
// group two shadow lines and one highlight line.
void classicGrip(HDC dc, const RECT& c, COLORREF pane) {
  const RECT corner{c.right - 13, c.bottom - 13, c.right, c.bottom};
  HBRUSH brush = CreateSolidBrush(pane);
  FillRect(dc, &corner, brush);
  DeleteObject(brush);
  HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  HGDIOBJ old = SelectObject(dc, shadow);
  for (int k : {2, 3, 4, 6, 7, 8, 10, 11, 12}) {
    SelectObject(dc, k % 4 == 0 ? light : shadow);
    line(dc, c.right - 2, c.bottom - 1 - k, c.right - 2 - k, c.bottom - 1);
  }
  SelectObject(dc, old);
  DeleteObject(shadow);
  DeleteObject(light);
}

}  // namespace
}  // namespace xb::native

using namespace xb;
using namespace xb::native;

// MSGPAINT(hWnd, cMsg, cMsgDef, lFrames, lCentered, nItemLeft, nClrText,
//          nClrPane, hFont, lInset, hDC): the message area, inset by 4 and
// ending 11 pixels before the first cell; the default text when the
// message is empty. With lFrames the raised frame of the bar and, with
// lInset, the sunken frame of the message area.
XB_FUNC(MSGPAINT) {
  HWND wnd = handleArg<HWND>(args, 1);
  const BarDC dc(wnd, handleArg<HDC>(args, 11));
  RECT client{};
  GetClientRect(wnd, &client);
  const int itemLeft = static_cast<int>(args.ni(6));
  RECT area{client.left + 4, client.top + 4, client.right - 4, client.bottom - 4};
  if (itemLeft != 0) area.right = itemLeft - 11;
  const std::string& message = args.cs(2).empty() ? args.cs(3) : args.cs(2);
  {
    const TextLook look(dc.get(), colourArg(args, 7, 0), colourArg(args, 8, GetSysColor(COLOR_BTNFACE)),
                        handleArg<HFONT>(args, 9));
    paneText(dc.get(), message, area, DT_NOPREFIX | (args.lg(5) ? DT_CENTER : 0));
  }
  if (args.lg(4)) {
    fn::WNDBOXRAISED(handleValue(dc.get()), client.top, client.left, client.bottom - 1, client.right - 2);
    if (args.lg(10))
      fn::WNDBOXIN(handleValue(dc.get()), client.top + 3, client.left + 3, client.bottom - 4,
           itemLeft != 0 ? itemLeft - 9 : client.right - 4);
  }
  return {};
}

// MSGPAINT3L(hWnd, nClrPane, hDC): the size grip; themed when the
// application is, classic otherwise, none while the owner is maximised.
XB_FUNC(MSGPAINT3L) {
  HWND wnd = handleArg<HWND>(args, 1);
  if (IsZoomed(GetParent(wnd))) return {};
  const BarDC dc(wnd, handleArg<HDC>(args, 3));
  if (ManifestThemed()) {
    DrawThemedSizeGrip(wnd, dc.get());
    return {};
  }
  RECT client{};
  GetClientRect(wnd, &client);
  classicGrip(dc.get(), client, colourArg(args, 2, GetSysColor(COLOR_BTNFACE)));
  return {};
}

// DRAWMSGITEM(hDC, cText, aRect, nClrText, nClrPane, hFont): the rectangle
// {top, left, bottom, right} filled with the pane colour and the text
// centred in it.
XB_FUNC(DRAWMSGITEM) {
  HDC dc = handleArg<HDC>(args, 1);
  ArrayData* r = args[3].asArray();
  if (!dc || !r || r->items.size() < 4) return {};
  const auto at = [r](size_t i) { return static_cast<LONG>(r->items[i].asInt()); };
  const RECT area{at(1), at(0), at(3), at(2)};
  const TextLook look(dc, colourArg(args, 4, 0), colourArg(args, 5, RGB(192, 192, 192)), handleArg<HFONT>(args, 6));
  paneText(dc, args.cs(2), area, DT_CENTER);
  return {};
}
