#include "source/classes/say.h"

#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "native/wndfuncs.h"
#include "runtime/block.h"
#include "runtime/functions.h"
#include "source/classes/members.h"

namespace xb {

XB_CLASS(TSay, TControl) {
  c.replaces("l3D", &TSay::l3D)
      .data("cPicture", &TSay::cPicture)
      .data("bGet", &TSay::bGet)
      .data("lWantClick", &TSay::lWantClick)
      .data("lAdjust", &TSay::lAdjust)
      .overrides<&TSay::New>("New")
      .replaces<&TSay::ReDefine>("ReDefine")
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
  return call("GETTEXTWIDTH", 0, text, font.isObject() ? send(font, "hFont") : Value(0)).asInt();
}

}  // namespace

const ControlKind& TSay::kind() const {
  static constexpr ControlKind kKind{.windowClass = "STATIC", .cellHeight = 15, .cellWidth = 6, .rowOffset = 2, .style = WS_CHILD | WS_VISIBLE};
  return kKind;
}

Value TSay::textOf(const Value& xValue) const {
  if (!cPicture.isNil()) return call("TRANSFORM", xValue, cPicture);
  return xValue.isString() ? xValue : call("CVALTOCHAR", xValue);
}

Value TSay::New(Args& a) {
  Value self(this);
  const Value wnd = argOr(a, 4, defaultWindow());
  const Value font = a[6];
  const bool centered = flagOr(a, 7, false), right = flagOr(a, 8, false), border = flagOr(a, 9, false);
  const bool pixel = flagOr(a, 10, false), design = flagOr(a, 15, false);
  const bool frames[] = {flagOr(a, 17, false), flagOr(a, 18, false), flagOr(a, 19, false)};
  const Value text = argOr(a, 3, block([](Args&) { return Value(""); }));
  // Under a TWindow itself the text takes the window's pane colour, under
  // anything else the button face.
  const bool plainWindow = wnd.isObject() && wnd.asObject()->className() == "TWINDOW";
  const Value clrText = argOr(a, 11, sendIfObject(wnd, "nClrText"));
  const Value clrBack = argOr(a, 12, plainWindow ? send(wnd, "nClrPane") : sysColor(COLOR_BTNFACE));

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
  if (height.isNil()) height = font.isObject() ? Value(std::abs(send(font, "nHeight").asInt())) : Value(15);
  if (width.isNil()) width = textWidth(cCaption, font.isObject() ? font : sendIfObject(wnd, "oFont"));
  const double row = a.nd(1), col = a.nd(2);
  nTop = pixels(pixel ? row : row * 15 + 2);
  nLeft = pixels(pixel ? col : col * 6);
  nBottom = pixels(nTop.asDouble() + height.asDouble() - 1);
  nRight = pixels(nLeft.asDouble() + width.asDouble() - 1);

  nId = GetNewId();
  int64_t style = WS_CHILD | WS_VISIBLE;
  if (design) style |= WS_CLIPSIBLINGS | WS_TABSTOP;
  if (centered)
    style |= SS_CENTER;
  else if (right)
    style |= SS_RIGHT;
  if (border) style |= WS_BORDER;
  const int64_t frameStyles[] = {SS_BLACKRECT, SS_GRAYRECT, SS_WHITERECT};
  for (int i = 0; i < 3; ++i)
    if (frames[i]) style |= frameStyles[i];
  nStyle = Value(style);
  lDrag = design;
  SetColor(clrText, clrBack, Value());

  // The given font is taken uncounted: Default (or the dialog's Initiate)
  // counts this control as one more user of it.
  oFont = font;
  if (hasWindow(wnd)) {
    Create("STATIC");
    Default();
    if (l3D.asLogical()) Set3DLook(Value());
    send(wnd, "AddControl", self);
    if (design) CheckDots();
  } else {
    send(wnd, "DefControl", self);
  }
  return self;
}

Value TSay::ReDefine(Args& a) {
  const Value wnd = argOr(a, 3, defaultWindow());
  bGet = a[2];
  bSetGet = a[2];
  cPicture = a[4];
  SetColor(argOr(a, 5, sendIfObject(wnd, "nClrText")), argOr(a, 6, sysColor(COLOR_BTNFACE)), Value());
  lUpdate = flagOr(a, 7, false);
  oFont = a[8];
  lTransparent = flagOr(a, 9, false);
  lAdjust = flagOr(a, 10, false);
  lWantClick = false;
  // The block's text replaces the resource text when the dialog starts.
  if (bGet.isBlock()) cCaption = textOf(eval(bGet));
  return Redefine(a[1], wnd);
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
  if (lTransparent.asLogical() || call("ISAPPTHEMED").asLogical()) return Value(1);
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
  if (lTransparent.asLogical() && oWnd.isObject()) {
    const Value brush = send(oWnd, "oBrush");
    if (brush.isObject() && send(brush, "hBitmap").asInt() != 0 && !call("ISAPPTHEMED").asLogical())
      SetBrush(brush);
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
  const Value brush = sendIfObject(oWnd, "oBrush");
  if (brush.isObject() && send(brush, "hBitmap").asInt() == 0 &&
      (lTransparent.asLogical() || call("ISAPPTHEMED").asLogical())) {
    const Value dc = GetDC();
    call("DRAWPBACK", hWnd, dc);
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
