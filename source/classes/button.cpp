/*
 * The push button and its bitmap variant, both built on TControl around a standard BUTTON window.
 * TButton creates the window or binds it to a dialog item, runs bAction on Click behind a re-entry
 * guard, and moves the default-button look with the focus by posting BM_SETSTYLE. TButtonBmp fills
 * in defaults for its leading arguments and passes them on to TButton: an empty caption, and a
 * size taken from its bitmap. It owns one bitmap handle, which it deletes on reload and on
 * destroy. It paints the standard face through the saved window procedure and draws the bitmap
 * over it, and its key, mouse, enable and disable handlers call the base and then refresh, so the
 * bitmap comes back after the standard procedure draws over it.
 */
#include "source/classes/button.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "native/brush.h"
#include "native/libmessages.h"
#include "native/painters.h"
#include "runtime/block.h"
#include "runtime/functions.h"
#include "source/classes/members.h"

namespace xb {

const ControlKind& TButton::kind() const {
  static constexpr ControlKind kKind{.windowClass = "BUTTON", .cellHeight = 18, .cellWidth = 6, .style = WS_CHILD | WS_VISIBLE | WS_TABSTOP, .inclusive = false};
  return kKind;
}

// One event, OnClick, whose single parameter is Sender; LButtonUp evaluates OnClick with the
// control itself as that parameter.
Value TButton::aEvents = Value::array({Value::array({"OnClick", "Sender"})});

XB_CLASS(TButton, TControl) {
  c.data("bAction", &TButton::bAction)
      .data("lDefault", &TButton::lDefault)
      .data("lProcessing", &TButton::lProcessing)
      .classdata("aEvents", &TButton::aEvents)
      .overrides<&TButton::New>("New")
      .replaces<&TButton::ReDefine>("ReDefine")
      .overrides<&TButton::Click>("Click")
      .overrides<&TButton::cGenPrg>("cGenPRG")
      .overrides<&TButton::GotFocus>("GotFocus")
      .overrides<&TButton::LButtonUp>("LButtonUp")
      .overrides<&TButton::LostFocus>("LostFocus")
      .overrides<&TButton::MouseMove>("MouseMove")
      .overrides<&TButton::cToChar>("cToChar")
      .overrides<&TButton::Colors>("Colors")
      .overrides<&TButton::KeyDown>("KeyDown")
      .overrides<&TButton::Initiate>("Initiate");
}

// SetBitmap is exposed under the name LoadBitmap.
XB_CLASS(TButtonBmp, TButton) {
  c.data("hBitmap", &TButtonBmp::hBitmap)
      .data("cBitmap", &TButtonBmp::cBitmap)
      .data("cPosText", &TButtonBmp::cPosText)
      .overrides<&TButtonBmp::New>("New")
      .overrides<&TButtonBmp::ReDefine>("ReDefine")
      .overrides<&TButtonBmp::HandleEvent>("HandleEvent")
      .overrides<&TButtonBmp::KeyDown>("KeyDown")
      .overrides<&TButtonBmp::LButtonDown>("LButtonDown")
      .overrides<&TButtonBmp::LDblClick>("LDblClick")
      .method<&TButtonBmp::SetBitmap>("LoadBitmap")
      .overrides<&TButtonBmp::MouseMove>("MouseMove")
      .overrides<&TButtonBmp::Destroy>("Destroy")
      .overrides<&TButtonBmp::EraseBkGnd>("EraseBkGnd")
      .overrides<&TButtonBmp::Paint>("Paint")
      .overrides<&TButtonBmp::Enable>("Enable")
      .overrides<&TButtonBmp::Disable>("Disable");
}

namespace {

// A null handle is skipped, so this is harmless before the window exists. lParam 1 asks the button
// to redraw with its new style. Posting lets the style change run after the current message
// handler returns.
void postStyle(HWND h, WPARAM style) {
  if (h) PostMessageA(h, BM_SETSTYLE, style, 1);
}

// The arguments a .. b of `a` as a list, nil where not given.
std::vector<Value> argList(const Args& a, size_t count) {
  std::vector<Value> v(count);
  // Args counts from 1, so v[0] holds argument 1. TButtonBmp edits the defaults by zero-based
  // slot: v[5] is argument 6, the width.
  for (size_t i = 1; i <= count; ++i) v[i - 1] = a[i];
  return v;
}


}  // namespace

Value TButton::New(Args& a) {
  const Value caption = argOr(a, 3, "&Button");
  const Value wnd = argOr(a, 4, defaultWindow());
  auto* parent = as<TWindow>(wnd);
  const bool pixel = flagOr(a, 11, false), design = flagOr(a, 12, false);
  // The default width is 6 per caption character, with a minimum of 30. For example, "&Button" has
  // 7 characters and gives 42. The default height is 13.
  const Value width =
      argOr(a, 6, std::max<int64_t>(static_cast<int64_t>(caption.asString().size()) * 6, 30));
  const Value height = argOr(a, 7, 13);
  // Rows and columns are cells unless argument 11 asks for pixels.
  place(a.nd(1), a.nd(2), pixel, width.asDouble(), height.asDouble());
  cCaption = caption;
  oWnd = wnd;
  bAction = a[5];
  nHelpId = argOr(a, 8, 100);
  // The font is taken uncounted: SetFont counts this control as one more
  // user of it once the window exists.
  oFont = argOr(a, 9, parent ? parent->oFont : Value());
  lDefault = flagOr(a, 10, false);
  lDrag = design;
  cMsg = a[13];
  lUpdate = flagOr(a, 14, false);
  bWhen = a[15];
  bValid = a[16];
  lCancel = flagOr(a, 17, false);
  lProcessing = false;
  // BS_DEFPUSHBUTTON is added only when argument 10 makes this the default button.
  nStyle = Value(styleWith(lDefault.asLogical() ? BS_DEFPUSHBUTTON : 0, design));
  nId = GetNewId();
  return createControl(wnd, design);
}

Value TButton::ReDefine(Args& a) {
  const Value wnd = argOr(a, 3, defaultWindow());
  bAction = a[2];
  nHelpId = a[4];
  cMsg = a[5];
  lUpdate = flagOr(a, 6, false);
  bWhen = a[7];
  bValid = a[8];
  cCaption = a[9];
  lCancel = flagOr(a, 10, false);
  // The handle is cleared here; Initiate reads it only after TControl::Initiate has run.
  hWnd = 0;
  lDrag = false;
  return Redefine(a[1], wnd);
}

Value TButton::Click() {
  Value self(this);
  // A click that arrives while bAction is still running is dropped.
  if (lProcessing.asLogical()) return Value();  // a click while the action runs
  lProcessing = true;
  // Done resets lProcessing on every return, including the early one below when bWhen refuses.
  struct Done {
    Value& flag;
    ~Done() { flag = false; }
  } done{lProcessing};
  if (!lWhen().asLogical()) return Value();
  HWND h = hwndOf(hWnd);
  if (h && GetFocus() != h) {
    // The control that loses the focus to a click by key or accelerator
    // posts no validation.
    auto* parent = as<TWindow>(oWnd);
    // lValidating is raised only around SetFocus, so the control losing the focus does not run its
    // validation.
    if (parent) parent->lValidating = true;
    ::SetFocus(h);
    if (parent) parent->lValidating = false;
  }
  eval(bAction);
  // The action may have closed the window: its controls are gone then.
  auto* parent = as<TWindow>(oWnd);
  // The base Click is skipped for a button that cancels validation, and also when the owner window
  // has no handle any more.
  if (!lCancel.asLogical() && parent && parent->hWnd.asInt()) TControl::Click();
  // The focused button keeps the default look. Otherwise the look is dropped, unless this is the
  // dialog's default button.
  if (h && GetFocus() == h)
    postStyle(h, BS_DEFPUSHBUTTON);
  else if (!lDefault.asLogical())
    postStyle(h, 0);
  return Value();
}

Value TButton::cGenPrg(const Value&) {
  CoorsUpdate();
  const std::string caption = cCaption.isString() ? cCaption.asString() : std::string();
  // The size is inclusive of both edges: nLeft 10 and nRight 89 give a width of 80 before
  // conversion to pixels. A caption that is not a string is written as "".
  return Value("\r\n   @ " + str3(nTop) + ", " + str3(nLeft) + " BUTTON \"" + caption + "\" SIZE " +
               str3(pixels(nRight.asDouble() - nLeft.asDouble() + 1)) + ", " +
               str3(pixels(nBottom.asDouble() - nTop.asDouble() + 1)) + " PIXEL OF oWnd ;\r\n" +
               "      ACTION MsgInfo( \"Not defined yet!\" )\r\n");
}

// The button with the focus has the default-button look.
Value TButton::GotFocus(const Value& hWndOld) {
  postStyle(hwndOf(hWnd), BS_DEFPUSHBUTTON);
  return TControl::GotFocus(hWndOld);
}

Value TButton::LButtonUp(const Value& nRow, const Value& nCol, const Value& nFlags) {
  if (OnClick.isBlock()) eval(OnClick, Value(this));
  // The base handler runs only while lDrag is set, which is the design mode chosen in New.
  // Otherwise nil is returned.
  return lDrag.asLogical() ? TControl::LButtonUp(nRow, nCol, nFlags) : Value();
}

Value TButton::LostFocus(const Value& hWndNew) {
  if (!lDefault.asLogical()) postStyle(hwndOf(hWnd), 0);
  return TControl::LostFocus(hWndNew);
}

Value TButton::MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) {
  // The base result is discarded and nil is always returned.
  TControl::MouseMove(nRow, nCol, nFlags);
  return Value();
}

Value TButton::cToChar(const Value&) { return TControl::cToChar("BUTTON"); }

Value TButton::Colors(const Value&) { return Value(0); }

// Arrows move the focus and Enter clicks, unless bKeyDown takes the key.
Value TButton::KeyDown(const Value& nKey, const Value& nFlags) {
  auto* parent = as<TWindow>(oWnd);
  // The key is recorded on the owner before dispatch, whether or not it is handled here.
  if (parent) parent->nLastKey = nKey;
  switch (nKey.asInt()) {
    case VK_UP:
    case VK_LEFT:
      if (bKeyDown.isBlock())
        eval(bKeyDown, nKey, nFlags);
      else if (parent)
        parent->GoPrevCtrl(hWnd);
      return Value(0);
    case VK_DOWN:
    case VK_RIGHT:
      if (bKeyDown.isBlock())
        eval(bKeyDown, nKey, nFlags);
      else if (parent)
        parent->GoNextCtrl(hWnd);
      return Value(0);
    case VK_RETURN:
      if (bKeyDown.isBlock())
        eval(bKeyDown, nKey, nFlags);
      else
        PostMessageA(hwndOf(hWnd), native::WM_QX_CLICK, 0, 0);
      return Value(0);
    default: return TControl::KeyDown(nKey, nFlags);
  }
}

Value TButton::Initiate(const Value& hDlg) {
  TControl::Initiate(hDlg);
  HWND h = hwndOf(hWnd);
  // The default flag comes from the window's real style, which may be set by a dialog resource.
  lDefault = h && (GetWindowLongPtrA(h, GWL_STYLE) & BS_DEFPUSHBUTTON) != 0;
  lProcessing = false;
  // Only a non-empty caption replaces the text the window already has.
  if (cCaption.isString() && !cCaption.asString().empty()) SetWindowTextA(h, cCaption.asString().c_str());
  return Value();
}

// The bitmap button.

Value TButtonBmp::New(Args& a) {
  std::vector<Value> v = argList(a, 17);
  // Slot 2 is argument 3, the caption, which defaults to "" here instead of "&Button".
  if (v[2].isNil()) v[2] = "";
  // The bitmap (argument 18) must be loaded before the size is computed. Argument 19 is the
  // caption position, upper-cased to match the names tested in Paint.
  SetBitmap(a[18]);
  cPosText = Value(upper(a.cs(19)));
  const SIZE bmp = bitmapSize(hBitmap);
  // The size defaults to the bitmap plus 9 pixels: a 32x32 bitmap gives 41x41.
  if (v[5].isNil()) v[5] = static_cast<int64_t>(bmp.cx + 9);
  if (v[6].isNil()) v[6] = static_cast<int64_t>(bmp.cy + 9);
  Args args(v.data(), v.size());
  return TButton::New(args);
}

Value TButtonBmp::ReDefine(Args& a) {
  std::vector<Value> v = argList(a, 10);
  // Slot 8 is argument 9, the caption. Arguments 11, 12 and 13 are the bitmap, the caption
  // position and the tooltip.
  if (v[8].isNil()) v[8] = "";
  SetBitmap(a[11]);
  cPosText = Value(upper(a.cs(12)));
  cToolTip = a[13];
  Args args(v.data(), v.size());
  return TButton::ReDefine(args);
}

Value TButtonBmp::HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam) {
  // Only WM_UPDATEUISTATE is handled here, because the standard procedure repaints the face when
  // the focus or accelerator cues change.
  if (nMsg.asInt() != WM_UPDATEUISTATE) return TButton::HandleEvent(nMsg, wParam, lParam);
  HWND h = hwndOf(hWnd);
  auto previous = reinterpret_cast<WNDPROC>(static_cast<intptr_t>(nOldProc.asInt()));
  // The message goes to the saved procedure when there is one, and to DefWindowProcA otherwise.
  // The bitmap is then refreshed and the procedure's answer is returned.
  const LRESULT answer = previous ? CallWindowProcA(previous, h, WM_UPDATEUISTATE, static_cast<WPARAM>(wParam.asInt()),
                                                    static_cast<LPARAM>(lParam.asInt()))
                                  : DefWindowProcA(h, WM_UPDATEUISTATE, static_cast<WPARAM>(wParam.asInt()),
                                                   static_cast<LPARAM>(lParam.asInt()));
  Refresh(Value());
  return Value(static_cast<int64_t>(answer));
}

// The standard button paints itself on a press or a key: the bitmap is
// painted again over it.
Value TButtonBmp::KeyDown(const Value& nKey, const Value& nFlags) {
  TButton::KeyDown(nKey, nFlags);
  Refresh(Value());
  return Value();
}

Value TButtonBmp::LButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) {
  TButton::LButtonDown(nRow, nCol, nFlags);
  Refresh(Value());
  return Value();
}

Value TButtonBmp::LDblClick(const Value& nRow, const Value& nCol, const Value& nFlags) {
  TButton::LDblClick(nRow, nCol, nFlags);
  Refresh(Value());
  return Value();
}

Value TButtonBmp::SetBitmap(const Value& cName) {
  // The old handle is deleted before loading, so repeated loads keep only one bitmap. If the new
  // load yields 0, Paint draws no bitmap.
  if (hBitmap.asInt()) fn::DELETEOBJECT(hBitmap);
  cBitmap = cName;
  hBitmap = bitmapByName(cName);
  return Value();
}

Value TButtonBmp::MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) {
  TButton::MouseMove(nRow, nCol, nFlags);
  if (auto* parent = as<TWindow>(oWnd)) parent->SetMsg(cMsg, Value());
  Refresh(Value());
  return Value();
}

const ControlKind& TButtonBmp::kind() const {
  static constexpr ControlKind kKind{.windowClass = "BUTTON", .cellHeight = 18, .cellWidth = 6, .style = WS_CHILD | WS_VISIBLE | WS_TABSTOP, .inclusive = false, .paints = true};
  return kKind;
}

Value TButtonBmp::Destroy() {
  if (hBitmap.asInt()) fn::DELETEOBJECT(hBitmap);
  // The handle is zeroed so a later SetBitmap or Destroy does not delete it again.
  hBitmap = 0;
  return TButton::Destroy();
}

// Returning 1 reports the background as erased, so no separate erase paints under the face that
// Paint draws.
Value TButtonBmp::EraseBkGnd(const Value&) { return Value(1); }

// The standard face, painted by the button's own procedure into the memory
// context, with the bitmap over it: placed by cPosText, one pixel right and
// down while the button is pushed, greyed while it is disabled.
Value TButtonBmp::Paint() {
  HWND h = hwndOf(hWnd);
  const Value disp = DispBegin();
  // The saved procedure receives the memory DC as wParam, so it draws the standard face into it.
  // The bitmap is then drawn over that face.
  if (auto previous = reinterpret_cast<WNDPROC>(static_cast<intptr_t>(nOldProc.asInt())))
    CallWindowProcA(previous, h, WM_PAINT, static_cast<WPARAM>(hDC.asInt()), 0);
  const bool pushed = (SendMessageA(h, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
  if (hBitmap.asInt()) {
    const SIZE bmp = bitmapSize(hBitmap);
    Args none;
    const double width = static_cast<double>(nWidth(none).asInt()), height = static_cast<double>(nHeight(none).asInt());
    const std::string& pos = cPosText.asString();
    // Centred by default. A 41x41 button with a 32x32 bitmap gives top = 20.5 - 16 = 4.5,
    // truncated to 4, and left 4. Pushed, both become 5. TEXTBOTTOM puts the top at 7, and TEXTTOP
    // at 41 - 6 - 32 = 3.
    double top = height / 2 - bmp.cy / 2.0, left = width / 2 - bmp.cx / 2.0;
    if (pos == "TEXTBOTTOM") top = 7;
    if (pos == "TEXTTOP") top = height - 6 - bmp.cy;
    if (pos == "TEXTRIGHT") left = 7;
    if (pos == "TEXTLEFT") left = width - 6 - bmp.cx;
    const int64_t row = static_cast<int64_t>(top) + (pushed ? 1 : 0);
    const int64_t col = static_cast<int64_t>(left) + (pushed ? 1 : 0);
    // lActive selects the masked bitmap; a disabled button gets the greyed one.
    if (lActive.asLogical())
      fn::DRAWMASKED(hDC, hBitmap, row, col);
    else
      fn::DRAWGRAY(hDC, hBitmap, row, col);
  }
  DispEnd(disp);
  return Value(1);
}

Value TButtonBmp::Enable() {
  TButton::Enable();
  Refresh(Value());
  return Value();
}

Value TButtonBmp::Disable() {
  TButton::Disable();
  Refresh(Value());
  return Value();
}

}  // namespace xb
