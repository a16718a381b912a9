#include "source/classes/say.h"

#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <typeinfo>

#include "native/font.h"
#include "native/themes.h"
#include "native/wndfuncs.h"
#include "runtime/block.h"
#include "runtime/functions.h"
#include "runtime/transform.h"
#include "source/classes/brush.h"
#include "source/classes/font.h"
#include "source/classes/members.h"
#include "source/function/valtext.h"

namespace xb {

XB_CLASS(TSay, TControl) {
  c.replaces("l3D", &TSay::l3D)
      .data("cPicture", &TSay::cPicture)
      .data("bGet", &TSay::bGet)
      .data("lWantClick", &TSay::lWantClick)
      .data("lAdjust", &TSay::lAdjust)
      .overrides<&TSay::New>("New")
      .replaces<&TSay::ReDefine>("ReDefine")
      .overridesAccessAssign<&TSay::cTitle>("cTitle")
      .overrides<&TSay::cToChar>("cToChar")
      .overrides<&TSay::Default>("Default")
      .overrides<&TSay::cGenPrg>("cGenPrg")
      .overrides<&TSay::EraseBkGnd>("EraseBkGnd")
      .overrides<&TSay::HandleEvent>("HandleEvent")
      .overrides<&TSay::Initiate>("Initiate")
      .overrides<&TSay::Refresh>("Refresh")
      .overrides<&TSay::SetText>("SetText")
      .overrides<&TSay::VarPut>("VarPut");
}

namespace {

// The pixel width of a text in a font object's font (the device's font
// without one).
int64_t textWidth(const Value& text, const Value& font) {
  auto* f = as<TFont>(font);
  return fn::GETTEXTWIDTH(0, text, f ? f->hFont : Value(0)).asInt();
}

// Whether the window has a brush without a pattern bitmap (a plain colour).
bool plainBrush(const Value& wnd) {
  auto* parent = as<TWindow>(wnd);
  auto* brush = parent ? as<TBrush>(parent->oBrush) : nullptr;
  return brush && brush->hBitmap.asInt() == 0;
}

}  // namespace

const ControlKind& TSay::kind() const {
  static constexpr ControlKind kKind{.windowClass = "STATIC", .cellHeight = 15, .cellWidth = 6, .rowOffset = 2, .style = WS_CHILD | WS_VISIBLE};
  return kKind;
}

Value TSay::textOf(const Value& xValue) const {
  if (!cPicture.isNil()) return fn::TRANSFORM(xValue, cPicture);
  return xValue.isString() ? xValue : Value(cValToChar(xValue));
}

Value TSay::New(Args& a) {
  const Value wnd = argOr(a, 4, defaultWindow());
  auto* parent = as<TWindow>(wnd);
  const Value font = a[6];
  const bool centered = flagOr(a, 7, false), right = flagOr(a, 8, false), border = flagOr(a, 9, false);
  const bool pixel = flagOr(a, 10, false), design = flagOr(a, 15, false);
  const bool frames[] = {flagOr(a, 17, false), flagOr(a, 18, false), flagOr(a, 19, false)};
  const Value text = argOr(a, 3, block([](Args&) { return Value(""); }));
  // Under a TWindow itself the text takes the window's pane colour, under
  // anything else (a dialog, a control, any other kind of window) the
  // button face.
  const bool plainWindow = parent && typeid(*parent) == typeid(TWindow);
  const Value clrText = argOr(a, 11, parent ? parent->nClrText : Value());
  const Value clrBack = argOr(a, 12, plainWindow ? parent->nClrPane : sysColor(COLOR_BTNFACE));

  oWnd = wnd;
  l3D = frames[0] || frames[1] || frames[2];
  bGet = text;
  bSetGet = text;
  cPicture = a[5];
  lWantClick = false;
  lAdjust = flagOr(a, 20, false);
  lUpdate = flagOr(a, 16, false);
  cCaption = textOf(eval(text));

  Value height = a[14], width = a[13];
  auto* givenFont = as<TFont>(font);
  if (height.isNil()) height = givenFont ? Value(std::abs(givenFont->nHeight().asInt())) : Value(15);
  if (width.isNil()) width = textWidth(cCaption, givenFont ? font : parent ? parent->oFont : Value());
  place(a.nd(1), a.nd(2), pixel, width.asDouble(), height.asDouble());

  nId = GetNewId();
  int64_t own = design ? WS_TABSTOP : 0;
  if (centered)
    own |= SS_CENTER;
  else if (right)
    own |= SS_RIGHT;
  if (border) own |= WS_BORDER;
  const int64_t frameStyles[] = {SS_BLACKRECT, SS_GRAYRECT, SS_WHITERECT};
  for (int i = 0; i < 3; ++i)
    if (frames[i]) own |= frameStyles[i];
  nStyle = Value(styleWith(own, design));
  lDrag = design;
  SetColor(clrText, clrBack, Value());

  // The given font is taken uncounted: Default (or the dialog's Initiate)
  // counts this control as one more user of it.
  oFont = font;
  return createControl(wnd, design);
}

// A new window gets its font and, framed, the 3-D look.
void TSay::windowMade() {
  Default();
  if (l3D.asLogical()) Set3DLook(Value());
}

Value TSay::ReDefine(Args& a) {
  const Value wnd = argOr(a, 3, defaultWindow());
  bGet = a[2];
  bSetGet = a[2];
  cPicture = a[4];
  auto* parent = as<TWindow>(wnd);
  SetColor(argOr(a, 5, parent ? parent->nClrText : Value()), argOr(a, 6, sysColor(COLOR_BTNFACE)), Value());
  lUpdate = flagOr(a, 7, false);
  oFont = a[8];
  lTransparent = flagOr(a, 9, false);
  lAdjust = flagOr(a, 10, false);
  lWantClick = false;
  // The block's text replaces the resource text when the dialog starts.
  if (bGet.isBlock()) cCaption = textOf(eval(bGet));
  return Redefine(a[1], wnd);
}

Value TSay::cTitle(Args& a) {
  if (!a.isNil(1)) VarPut(a[1]);
  return TControl::cTitle(a);
}

Value TSay::cToChar(const Value&) { return TControl::cToChar("STATIC"); }

Value TSay::Default() {
  if (oFont.isObject())
    SetFont(oFont);
  else
    GetFont();
  return Value();
}

Value TSay::cGenPrg(const Value&) {
  const std::string caption = cCaption.isString() ? cCaption.asString() : std::string();
  return Value("\r\n   @ " + str3(nTop) + ", " + str3(nLeft) + " SAY \"" + caption + "\" SIZE " +
               str3(pixels(nRight.asDouble() - nLeft.asDouble())) + ", " +
               str3(pixels(nBottom.asDouble() - nTop.asDouble())) + " PIXEL OF oWnd\r\n");
}

// A transparent text, or any text of a themed application, lets the
// parent's background show through.
Value TSay::EraseBkGnd(const Value& hDC) {
  if (lTransparent.asLogical() || native::ManifestThemed()) return Value(1);
  return TControl::EraseBkGnd(hDC);
}

// Static controls let the mouse through to their parent; in design mode,
// or when the text wants clicks, the control takes it.
Value TSay::HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam) {
  if (nMsg.asInt() == WM_NCHITTEST && (lDrag.asLogical() || lWantClick.asLogical()))
    return Value(static_cast<int64_t>(DefWindowProcA(hwndOf(hWnd), WM_NCHITTEST, static_cast<WPARAM>(wParam.asInt()),
                                                     static_cast<LPARAM>(lParam.asInt()))));
  return TControl::HandleEvent(nMsg, wParam, lParam);
}

Value TSay::Initiate(const Value& hDlg) {
  TControl::Initiate(hDlg);
  if (auto* parent = as<TWindow>(oWnd); lTransparent.asLogical() && parent) {
    auto* brush = as<TBrush>(parent->oBrush);
    if (brush && brush->hBitmap.asInt() != 0 && !native::ManifestThemed()) SetBrush(parent->oBrush);
  }
  HWND h = hwndOf(hWnd);
  if (!cCaption.isNil())
    SetWindowTextA(h, cCaption.asString().c_str());
  else
    cCaption = Value(native::windowText(h));
  return Value();
}

Value TSay::Refresh(const Value&) {
  if (bGet.isBlock()) SetText(eval(bGet));
  return Value();
}

Value TSay::SetText(const Value& xValue) {
  cCaption = textOf(xValue);
  HWND h = hwndOf(hWnd);
  if (!h) return Value();
  if (plainBrush(oWnd) && (lTransparent.asLogical() || native::ManifestThemed())) {
    const Value dc = GetDC();
    fn::DRAWPBACK(hWnd, dc);
    ReleaseDC();
  }
  // A left-aligned text with lAdjust grows to fit; it never narrows.
  if (!(GetWindowLongPtrA(h, GWL_STYLE) & (SS_CENTER | SS_RIGHT)) && lAdjust.asLogical()) {
    const int64_t width = textWidth(cCaption, oFont) + 20;
    Args none;
    if (width > nWidth(none).asInt()) SetWidth(Value(width));
  }
  SetWindowTextA(h, cCaption.asString().c_str());
  return Value();
}

// The value is fixed as text: the display follows at the next Refresh.
Value TSay::VarPut(const Value& xValue) {
  const Value text = textOf(xValue);
  bGet = block([text](Args&) { return text; });
  return Value();
}

}  // namespace xb
