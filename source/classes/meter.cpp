/*
 * Implements the progress meter control. New builds it at a position and size of its own, and
 * ReDefine binds it to a dialog item. Once a window exists, Default runs through windowMade or
 * Initiate: it sets a nil variable to 0 and sets the font. Paint passes the value, total,
 * percentage and colours to METERPAINT. Set clips a new value, stores it through bSetGet and
 * repaints at once.
 */
#include "source/classes/meter.h"

#include <windows.h>

#include <algorithm>

#include "native/frames.h"
#include "native/loop.h"
#include "runtime/block.h"
#include "runtime/functions.h"
#include "source/classes/font.h"
#include "source/classes/members.h"

namespace xb {

XB_CLASS(TMeter, TControl) {
  c.data("nTotal", &TMeter::nTotal)
      .data("nRefresh", &TMeter::nRefresh)
      .data("nClrBar", &TMeter::nClrBar)
      .data("nClrBText", &TMeter::nClrBText)
      .data("cText", &TMeter::cText)
      .data("lPercentage", &TMeter::lPercentage)
      .overrides<&TMeter::New>("New")
      .replaces<&TMeter::ReDefine>("ReDefine")
      .overrides<&TMeter::Default>("Default")
      .overrides<&TMeter::Initiate>("Initiate")
      .overrides<&TMeter::Paint>("Paint")
      .method<&TMeter::Set>("Set")
      .method<&TMeter::SetTotal>("SetTotal");
}

namespace {

constexpr COLORREF kBar = RGB(0, 0, 255);
constexpr COLORREF kBarText = RGB(255, 255, 255);

// The bSetGet that New uses when it gets none: a block that ignores its arguments and always
// answers 1.
Value oneBlock() {
  return block([](Args&) { return Value(1); });
}

}  // namespace

// A zero total is replaced by 1, so a value of 5 gives 25 with nTotal 20 and 500 with nTotal 0.
double TMeter::percent(const Value& actual) const {
  const double total = nTotal.asDouble();
  return actual.asDouble() * 100 / (total == 0 ? 1 : total);
}

Value TMeter::New(Args& a) {
  const Value wnd = argOr(a, 5, defaultWindow());
  auto* parent = as<TWindow>(wnd);
  const bool pixel = flagOr(a, 9, false), design = flagOr(a, 17, false);
  place(a.nd(1), a.nd(2), pixel, argOr(a, 6, 300).asDouble(), argOr(a, 7, 20).asDouble());
  bSetGet = argOr(a, 3, oneBlock());
  nTotal = argOr(a, 4, 10);
  oWnd = wnd;
  lUpdate = false;
  oFont = a[10];
  cText = argOr(a, 11, "");
  // The argument is lNoPercentage, so the percentage shows unless that argument is true.
  lPercentage = !flagOr(a, 12, false);
  // Argument 14 is the text colour and 13 the pane colour; each falls back to the parent window's
  // colour, or to nil when the window is not a TWindow.
  SetColor(argOr(a, 14, parent ? parent->nClrText : Value()), argOr(a, 13, parent ? parent->nClrPane : Value()),
           Value());
  nClrBar = argOr(a, 15, static_cast<int64_t>(kBar));
  nClrBText = argOr(a, 16, static_cast<int64_t>(kBarText));
  nRefresh = 0;
  nId = GetNewId();
  // Only a meter made in design mode gets the tab stop and can be dragged.
  nStyle = Value(styleWith(design ? WS_TABSTOP : 0, design));
  lDrag = design;
  Register(Value(static_cast<int64_t>(CS_VREDRAW | CS_HREDRAW)));
  return createControl(wnd, design);
}

Value TMeter::ReDefine(Args& a) {
  const Value wnd = argOr(a, 4, defaultWindow());
  bSetGet = a[2];
  nTotal = argOr(a, 3, 10);
  lUpdate = flagOr(a, 5, false);
  oFont = a[6];
  cText = argOr(a, 7, "");
  lPercentage = !flagOr(a, 8, false);
  auto* parent = as<TWindow>(wnd);
  SetColor(argOr(a, 10, parent ? parent->nClrText : Value()), argOr(a, 9, parent ? parent->nClrPane : Value()),
           Value());
  nClrBar = argOr(a, 11, static_cast<int64_t>(kBar));
  nClrBText = argOr(a, 12, static_cast<int64_t>(kBarText));
  nRefresh = 0;
  // The dialog's item is of the meter's own class, which must exist before
  // the dialog is made.
  Register(Value(static_cast<int64_t>(CS_VREDRAW | CS_HREDRAW)));
  return Redefine(a[1], wnd);
}

Value TMeter::Default() {
  // A nil variable becomes 0, so Paint and percent always work on a number.
  if (VarGet().isNil()) VarPut(Value(0));
  if (oFont.isObject())
    SetFont(oFont);
  else
    GetFont();
  return Value();
}

const ControlKind& TMeter::kind() const {
  static constexpr ControlKind kKind{.cellHeight = 14, .style = WS_CHILD | WS_VISIBLE, .inclusive = false, .paints = true};
  return kKind;
}

// A new window takes the value's default and its font.
void TMeter::windowMade() { Default(); }

Value TMeter::Initiate(const Value& hDlg) {
  // The base Initiate attaches the dialog item first; Default then sets the font on it.
  TControl::Initiate(hDlg);
  return Default();
}

Value TMeter::Paint() {
  const Value actual = VarGet();
  auto* font = as<TFont>(oFont);
  return fn::METERPAINT(hWnd, hDC, actual, nTotal, percent(actual), cText, lPercentage, nClrPane, nClrText, nClrBar,
                        nClrBText, font ? font->hFont : Value(0));
}

Value TMeter::Set(Args& a) {
  Value actual = argOr(a, 1, VarGet());
  const double total = nTotal.asDouble();
  if (actual.asDouble() > total)
    actual = nTotal;
  else if (actual.asDouble() < 0)
    actual = 0;
  VarPut(actual);
  // With nTotal 200, a value of 1 is stored without a repaint, and a value of 2 or more repaints;
  // a zero total never repaints.
  if (total != 0 && actual.asDouble() >= total / 100) {
    if (HWND h = hwndOf(hWnd)) {
      // FALSE leaves the background unerased, and UpdateWindow paints now instead of waiting for
      // the message loop.
      InvalidateRect(h, nullptr, FALSE);
      UpdateWindow(h);
    }
    native::sysRefresh();
    nRefresh = pixels(nRefresh.asDouble() + percent(actual));
  }
  return Value();
}

Value TMeter::SetTotal(const Value& nNewTotal) {
  // The stored value is not cut to the new total here; only the next Set clips it.
  nTotal = nNewTotal;
  return Refresh(Value());
}

}  // namespace xb
