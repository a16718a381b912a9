/*
 * A checkbox control: a BUTTON window in auto-checkbox style, bound to a logical through bSetGet.
 * New and ReDefine set it up and make the bound variable hold a logical. Whenever the window is
 * made, initiated or refreshed, the check mark is drawn from the variable. A click flips the
 * variable, redraws the mark from it, then runs bChange with the new state. Check, UnCheck and
 * SetCheck write the variable and the mark together.
 */
#include "source/classes/checkbox.h"

#include <windows.h>

#include <memory>
#include <string>

#include "native/themes.h"
#include "native/wndfuncs.h"
#include "runtime/block.h"
#include "runtime/fn_number.h"
#include "runtime/fn_string.h"
#include "runtime/functions.h"
#include "source/classes/members.h"

namespace xb {

Value TCheckBox::aProperties = Value::array(
    {"cTitle", "lChecked", "cVarName", "nClrText", "nClrPane", "nTop", "nLeft", "nWidth", "nHeight", "nAlign", "Cargo"});

XB_CLASS(TCheckBox, TControl) {
  c.classdata("aProperties", &TCheckBox::aProperties)
      .overrides<&TCheckBox::New>("New")
      .replaces<&TCheckBox::ReDefine>("ReDefine")
      .overrides<&TCheckBox::Click>("Click")
      .overrides<&TCheckBox::Default>("Default")
      .overrides<&TCheckBox::cToChar>("cToChar")
      .overrides<&TCheckBox::EraseBkGnd>("EraseBkGnd")
      .overrides<&TCheckBox::Initiate>("Initiate")
      .overrides<&TCheckBox::MouseMove>("MouseMove")
      .overrides<&TCheckBox::Refresh>("Refresh")
      .method<&TCheckBox::Reset>("Reset")
      .overrides<&TCheckBox::cGenPrg>("cGenPrg")
      .method<&TCheckBox::Check>("Check")
      .method<&TCheckBox::UnCheck>("UnCheck")
      .method<&TCheckBox::SetCheck>("SetCheck")
      .overrides<&TCheckBox::SetText>("SetText")
      .method<&TCheckBox::lChecked>("lChecked")
      .method<&TCheckBox::SetCheck>("_lChecked");
}

namespace {

// {|l| If(PCount() == 0, lVar, lVar := l)} over a variable of its own.
Value privateLogical() {
  // Each checkbox made without a variable gets its own shared cell, starting false.
  auto var = std::make_shared<Value>(false);
  return block([var](Args& a) { return a.count() == 0 ? *var : (*var = a[1]); });
}

// A bound variable that holds anything but a logical becomes false.
void keepLogical(const Value& bSetGet) {
  // This runs before the first read, so checked() and the window agree; a nil variable becomes
  // false.
  if (bSetGet.isBlock() && !eval(bSetGet).isLogical()) eval(bSetGet, false);
}

// A number as it reads without leading blanks.
std::string plain(const Value& n) { return fn::LTRIM(fn::STR(n)).asString(); }

}  // namespace

// A themed look applies only when the control is not transparent and the manifest theme is on.
bool showsThemedBack(const TControl& button) {
  return !button.lTransparent.asLogical() && native::ManifestThemed() != 0;
}

void setButtonText(TControl& button, const Value& cText) {
  // With a theme on, the parent's background is painted under the control before the caption
  // changes, so the new text is drawn on a fresh background.
  if (button.hWnd.asInt() && showsThemedBack(button)) {
    const Value dc = button.GetDC();
    fn::DRAWPBACK(button.hWnd, dc);
    button.ReleaseDC();
  }
  button.cCaption = cText;
  SetWindowTextA(hwndOf(button.hWnd), cText.isString() ? cText.asString().c_str() : "");
}

// Anything but a logical true, including nil, reads as unchecked.
bool TCheckBox::checked() { return VarGet().isLogical() && VarGet().asLogical(); }

void TCheckBox::showCheck(bool on) { SendMessageA(hwndOf(hWnd), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); }

Value TCheckBox::New(Args& a) {
  const Value caption = argOr(a, 3, "&CheckBox");
  const Value wnd = argOr(a, 5, defaultWindow());
  auto* parent = as<TWindow>(wnd);
  const bool design = flagOr(a, 14, false), pixel = flagOr(a, 15, false);
  // The default width is 7 pixels per caption character, so "&CheckBox" (9 characters) gives 63;
  // the default height is 19.
  const Value width = argOr(a, 6, static_cast<int64_t>(caption.asString().size()) * 7);
  const Value height = argOr(a, 7, 19);
  place(a.nd(1), a.nd(2), pixel, width.asDouble(), height.asDouble());
  // Text cells leave out the 24 pixels of the box and its gap.
  if (!pixel) nRight = pixels(nRight.asDouble() - 24);
  cCaption = caption;
  oWnd = wnd;
  bSetGet = argOr(a, 4, privateLogical());
  keepLogical(bSetGet);
  nHelpId = argOr(a, 8, 100);
  bChange = a[9];
  // The given font is taken uncounted: Default counts this control as one
  // more user of it.
  oFont = a[10];
  bValid = a[11];
  SetColor(argOr(a, 12, parent ? parent->nClrText : Value()), argOr(a, 13, parent ? parent->nClrPane : Value()),
           Value());
  lDrag = design;
  cMsg = a[16];
  lUpdate = flagOr(a, 17, false);
  bWhen = a[18];
  nStyle = Value(styleWith(0, design));
  // The control gets a new id before its window is created.
  nId = GetNewId();
  return createControl(wnd, design);
}

Value TCheckBox::ReDefine(Args& a) {
  const Value wnd = argOr(a, 3, defaultWindow());
  bSetGet = a[2];
  keepLogical(bSetGet);
  nHelpId = a[4];
  bChange = a[5];
  bValid = a[6];
  auto* parent = as<TWindow>(wnd);
  SetColor(argOr(a, 7, parent ? parent->nClrText : Value()), argOr(a, 8, parent ? parent->nClrPane : Value()),
           Value());
  cMsg = a[9];
  lUpdate = flagOr(a, 10, false);
  bWhen = a[11];
  return Redefine(a[1], wnd);
}

Value TCheckBox::Click() {
  Value self(this);
  if (bSetGet.isBlock()) {
    // The variable is flipped first and the mark is then redrawn from it, so a variable that
    // refuses the new value leaves the mark showing the value it actually holds.
    VarPut(!checked());
    showCheck(checked());
  }
  if (bChange.isBlock()) {
    // Without a variable the new value is the box's own state.
    const Value now = bSetGet.isBlock() ? VarGet()
                                        : Value(SendMessageA(hwndOf(hWnd), BM_GETCHECK, 0, 0) == BST_CHECKED);
    // bChange receives the new state and the checkbox itself.
    eval(bChange, now, self);
  }
  return TControl::Click();
}

const ControlKind& TCheckBox::kind() const {
  static constexpr ControlKind kKind{.windowClass = "BUTTON",
                                     .cellHeight = 13,
                                     .cellWidth = 7,
                                     .style = WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP,
                                     .inclusive = false};
  return kKind;
}

// A new window shows the check state and gets its font.
void TCheckBox::windowMade() { Default(); }

Value TCheckBox::Default() {
  showCheck(checked());
  if (oFont.isObject())
    SetFont(oFont);
  else
    GetFont();
  return Value();
}

Value TCheckBox::cToChar(const Value&) { return TControl::cToChar("BUTTON"); }

Value TCheckBox::EraseBkGnd(const Value& hDC) {
  // A themed, non-transparent checkbox answers 1 and skips the default erase.
  if (showsThemedBack(*this)) return Value(1);
  return TControl::EraseBkGnd(hDC);
}

Value TCheckBox::Initiate(const Value& hDlg) {
  TControl::Initiate(hDlg);
  // After taking over a dialog item, its caption is read back from the window.
  cCaption = Value(native::windowText(hwndOf(hWnd)));
  showCheck(checked());
  return Value();
}

Value TCheckBox::MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) {
  Value answer = TControl::MouseMove(nRow, nCol, nFlags);
  // Outside design mode the answer is nil, whatever the base handler returned.
  return lDrag.asLogical() ? answer : Value();
}

Value TCheckBox::Refresh(const Value&) {
  showCheck(checked());
  return Value();
}

Value TCheckBox::Reset() { return UnCheck(); }

Value TCheckBox::cGenPrg(const Value&) {
  CoorsUpdate();
  if (cCaption.isNil()) cCaption = Value(native::windowText(hwndOf(hWnd)));
  // The size is given in pixels from the inclusive coordinates: for example, left 10 and right 69
  // give a width of 60.
  return Value("\r\n   @ " + plain(nTop) + ", " + plain(nLeft) + " CHECKBOX lVar PROMPT \"" + cCaption.asString() +
               "\" SIZE " + plain(pixels(nRight.asDouble() - nLeft.asDouble() + 1)) + ", " +
               plain(pixels(nBottom.asDouble() - nTop.asDouble() + 1)) + " PIXEL OF oWnd \r\n");
}

Value TCheckBox::Check() {
  VarPut(true);
  showCheck(true);
  return Value();
}

Value TCheckBox::UnCheck() {
  VarPut(false);
  showCheck(false);
  return Value();
}

// The argument is read as a logical: true checks, anything else unchecks.
Value TCheckBox::SetCheck(const Value& lOnOff) { return lOnOff.asLogical() ? Check() : UnCheck(); }

Value TCheckBox::SetText(const Value& cText) {
  setButtonText(*this, cText);
  return Value();
}

// Answers the bound value as it stands, which is not forced to a logical here, unlike checked().
Value TCheckBox::lChecked() { return VarGet(); }

}  // namespace xb
