#include "native/brwpaint.h"

#include <algorithm>
#include <string>

#include "native/frames.h"
#include "native/gdi.h"
#include "native/menudraw.h"
#include "native/native.h"
#include "native/painters.h"
#include "native/themes.h"
#include "native/widetext.h"
#include "native/winproc.h"
#include "runtime/block.h"

namespace xb::native {
namespace {

constexpr COLORREF kDarkGrey = RGB(128, 128, 128);

// The window's DC, or the one given; the window's is released at the end.
class LineDC {
public:
  LineDC(HWND hWnd, HDC given) : wnd_(hWnd), dc_(given ? given : GetDC(hWnd)), own_(!given) {}
  ~LineDC() {
    if (own_ && dc_) ReleaseDC(wnd_, dc_);
  }
  LineDC(const LineDC&) = delete;
  LineDC& operator=(const LineDC&) = delete;
  HDC get() const { return dc_; }

private:
  HWND wnd_;
  HDC dc_;
  bool own_;
};

int textHeight(HDC dc, HFONT font) {
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  if (old) SelectObject(dc, old);
  return tm.tmHeight;
}

// A colour given as a number or as a block: the block is evaluated with
// the arguments given.
template <class... A>
COLORREF colourOf(const Value& v, A&&... a) {
  if (v.isBlock()) return static_cast<COLORREF>(eval(v, std::forward<A>(a)...).asInt());
  return static_cast<COLORREF>(v.asInt());
}

// The lines of a data cell in line style n; the cell runs from (left, top)
// to (right, bottom), both included.
void cellLines(HDC dc, int style, int top, int left, int bottom, int right) {
  switch (style) {
    case 1: fn::WNDBOX(handleValue(dc), top - 1, left - 1, bottom, right); break;
    case 2:
      SolidLine(dc, left, top, left, bottom + 1, kDarkGrey);
      SolidLine(dc, left, bottom, right + 1, bottom, kDarkGrey);
      break;
    case 3: fn::WNDBOXRAISED(handleValue(dc), top, left, bottom, right); break;
    case 4:
      SetTextColor(dc, RGB(0, 0, 0));
      fn::FRAMEDOT(handleValue(dc), top, left, bottom, right);
      break;
    case 5: SolidLine(dc, left, top, left, bottom + 1, RGB(0, 0, 0)); break;
    case 6: SolidLine(dc, left, top, left, bottom + 1, kDarkGrey); break;
    case 7: SolidLine(dc, left, bottom, right + 1, bottom, RGB(0, 0, 0)); break;
    case 8: SolidLine(dc, left, bottom, right + 1, bottom, kDarkGrey); break;
    default: break;
  }
}

// The header item of the themed look, its text read in the ANSI code page.
bool themedHeader(HWND hWnd, HDC dc, const RECT& cell, const std::string& text) {
  const ThemeApi& api = LoadThemeApi();
  if (!ManifestThemed() || !api.OpenThemeData || !api.DrawThemeBackground || !api.DrawThemeText) return false;
  HTHEME theme = api.OpenThemeData(hWnd, L"Header");
  if (!theme) return false;
  api.DrawThemeBackground(theme, dc, 1, 1, &cell, nullptr);
  // The text stays within the header's own line: set lower, what hangs
  // below the letters (an underscore) would fall into the first row, which
  // paints over it.
  RECT r = cell;
  r.left += 4;
  const std::wstring wide = widen(text);
  api.DrawThemeText(theme, dc, 1, 1, wide.c_str(), static_cast<int>(wide.size()), DT_SINGLELINE | DT_VCENTER, 0, &r);
  if (api.CloseThemeData) api.CloseThemeData(theme);
  return true;
}

// The font given, else the window's own (WM_GETFONT); null for the
// device context's default.
HFONT fontFor(HWND hWnd, HFONT given) {
  return given ? given : reinterpret_cast<HFONT>(SendMessageA(hWnd, WM_GETFONT, 0, 0));
}

int64_t element(const ArrayData* a, size_t i) {
  return a && i < a->items.size() ? a->items[i].asInt() : 0;
}

}  // namespace

int BrowseLineHeight(HWND hWnd, HFONT font) noexcept {
  LineDC dc(hWnd, nullptr);
  return textHeight(dc.get(), fontFor(hWnd, font)) + 1;
}

}  // namespace xb::native

using namespace xb;
using namespace xb::native;

// WBRWLINE(hWnd, hDC, nRow, aValues, aColSizes, nColPos, nClrFore,
//          nClrBack, hFont, lTree, aJustify, nPressed, nLineStyle,
//          nColAct, lFocused, oVScroll, bLogicLen, nClrForeCell,
//          nClrBackCell): one line of the browse. Numbers among the values
// are bitmaps, drawn with their top-left colour transparent.
XB_FUNC(WBRWLINE) {
  HWND hWnd = handleArg<HWND>(args, 1);
  if (!hWnd) return Value();
  const int row = intArg(args, 3);
  const ArrayData* values = args[4].asArray();
  const ArrayData* sizes = args[5].asArray();
  const ArrayData* justify = args[11].asArray();
  const bool tree = args.lg(10), header = row == 0;
  const int style = args.isNil(13) ? 2 : intArg(args, 13);
  const int colAct = intArg(args, 14);
  const bool cells = colAct > 0;

  RECT window{};
  GetWindowRect(hWnd, &window);
  int usable = window.right - window.left;
  // The logical length, as every navigation block, is the browse's: its
  // block takes the browse, the window's object.
  if (!args.isNil(16) && args[16].isObject() && eval(args[17], windowObjectOf(hWnd)).asInt() > 1)
    usable -= GetSystemMetrics(SM_CYHSCROLL) + 3;

  LineDC lineDC(hWnd, handleArg<HDC>(args, 2));
  HDC dc = lineDC.get();
  HFONT font = fontFor(hWnd, handleArg<HFONT>(args, 9));
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  const int height = tm.tmHeight + 1;
  const int top = height * row, bottom = top + height - 1;

  const COLORREF fore = colourOf(args[7]);
  COLORREF back = header ? colourOf(args[8]) : 0;
  const int oldMode = SetBkMode(dc, OPAQUE);
  const COLORREF oldText = GetTextColor(dc), oldBack = GetBkColor(dc);
  SetTextColor(dc, fore);
  const bool themed = header && ManifestThemed();
  const bool wider = !header && (style == 0 || style == 7 || style == 8);

  const size_t count = values ? values->items.size() : 0;
  int left = 0;
  for (size_t col = static_cast<size_t>(std::max<int64_t>(1, args.ni(6))); col <= count; ++col) {
    if (left > usable) break;
    int right = left + static_cast<int>(element(sizes, col - 1)) - 1;
    if (right > usable || col == count) right = usable;
    const Value& value = values->items[col - 1];
    const bool active = !cells || static_cast<int>(col) == colAct;
    COLORREF cellFore = fore, cellBack = back;
    if (!header) cellBack = colourOf(active ? args[8] : args[19], static_cast<int64_t>(col));
    if (!active) cellFore = colourOf(args[18], static_cast<int64_t>(col));
    SetTextColor(dc, cellFore);
    SetBkColor(dc, cellBack);
    RECT cell{left, top, right + (wider ? 2 : 0), bottom};
    if (value.isNumber()) {
      HBRUSH brush = CreateSolidBrush(cellBack);
      FillRect(dc, &cell, brush);
      DeleteObject(brush);
      fn::DRAWMASKED(handleValue(dc), value, top, left);
    } else {
      const std::string text = value.isString() ? value.asString() : std::string();
      if (tree) {
        RECT r{left + 4, top, right, bottom};
        HBRUSH brush = CreateSolidBrush(cellBack);
        FillRect(dc, &cell, brush);
        DeleteObject(brush);
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_NOPREFIX);
      } else if (!(themed && themedHeader(hWnd, dc, RECT{left, top, right + 1, bottom + 1}, text))) {
        const bool toRight = justify && col - 1 < justify->items.size() && justify->items[col - 1].asLogical();
        SetTextAlign(dc, toRight ? TA_RIGHT : TA_LEFT);
        ExtTextOutA(dc, toRight ? right - 2 : left + 2, top, ETO_OPAQUE | ETO_CLIPPED, &cell, text.c_str(),
                    static_cast<UINT>(text.size()), nullptr);
        SetTextAlign(dc, TA_LEFT);
      }
    }
    if (!tree) {
      if (header) {
        if (!themed) {
          fn::WNDBOX(handleValue(dc), top - 1, left - 1, bottom, right);
          fn::WNDBOXRAISED(handleValue(dc), top, left, bottom - 1, right - 1);
        }
      } else {
        cellLines(dc, style, top, left, bottom, right);
      }
    }
    left = right + 1;
  }
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBack);
  SetBkMode(dc, oldMode);
  if (oldFont) SelectObject(dc, oldFont);
  return Value();
}

// NWROWS(hWnd, hDC, hFont): the whole lines that fit in the client area.
XB_FUNC(NWROWS) {
  HWND hWnd = handleArg<HWND>(args, 1);
  if (!hWnd) return 0;
  LineDC dc(hWnd, handleArg<HDC>(args, 2));
  RECT r{};
  GetClientRect(hWnd, &r);
  return static_cast<int64_t>((r.bottom - r.top) / (textHeight(dc.get(), fontFor(hWnd, handleArg<HFONT>(args, 3))) + 1));
}

// NWROW(hWnd, hDC, nY, hFont): the line under client y; 0 is the header.
XB_FUNC(NWROW) {
  HWND hWnd = handleArg<HWND>(args, 1);
  if (!hWnd) return 0;
  LineDC dc(hWnd, handleArg<HDC>(args, 2));
  return static_cast<int64_t>(intArg(args, 3) / (textHeight(dc.get(), fontFor(hWnd, handleArg<HFONT>(args, 4))) + 1));
}

// ABRWPOSRECT(hWnd, nRow, aColSizes, nColPos, nCol, hFont): the screen
// rectangle {top, left, bottom, right} of a cell; nil for column 0 or one
// beyond the widths.
XB_FUNC(ABRWPOSRECT) {
  HWND hWnd = handleArg<HWND>(args, 1);
  const ArrayData* sizes = args[3].asArray();
  const int64_t col = args.ni(5), first = std::max<int64_t>(1, args.ni(4));
  if (!hWnd || !sizes || col < 1 || col > static_cast<int64_t>(sizes->items.size())) return Value();
  const int height = BrowseLineHeight(hWnd, handleArg<HFONT>(args, 6));
  RECT window{};
  GetWindowRect(hWnd, &window);
  POINT origin{0, 0};
  ClientToScreen(hWnd, &origin);
  const int top = intArg(args, 2) * height + origin.y;
  int left = origin.x;
  for (int64_t c = first; c < col; ++c) left += static_cast<int>(sizes->items[static_cast<size_t>(c) - 1].asInt());
  int right = left + static_cast<int>(sizes->items[static_cast<size_t>(col) - 1].asInt());
  if (col == static_cast<int64_t>(sizes->items.size()) || right > window.right) right = window.right;
  if (right >= window.right) right = window.right - 18;
  return Value::array({int64_t{top}, int64_t{left}, int64_t{top + height}, int64_t{right}});
}
