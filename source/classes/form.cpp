/*
 * Registers the form's data members and accessors, builds a new form and loads its designed
 * properties. New sets the form defaults, creates the window, gives it a button-face pane and a
 * shared font, places it at a fixed position and size, and lets LoadRes apply the resource record
 * last. The caption, top and left accessors use the live window while it exists and the stored
 * fields otherwise.
 */
#include "source/classes/form.h"

#include "native/geometry.h"
#include "native/resources.h"
#include "native/wndfuncs.h"
#include "source/classes/font.h"
#include "source/classes/members.h"
#include "source/classes/objstream.h"

namespace xb {

Value TForm::aProperties = Value::array({"aControls", "cCaption", "nTop", "nLeft", "nWidth", "nHeight", "cVarName",
                                         "nClrText", "nClrPane", "bClrGrad", "oFont", "oMenu", "nBorderStyle",
                                         "nPosition", "lMaxButton", "lMinButton", "lSysMenu", "nScrollBars", "Cargo"});

XB_CLASS(TForm, TWindow) {
  c.classdata("aProperties", &TForm::aProperties)
      .data("nBorderStyle", &TForm::nBorderStyle)
      .data("lMaxButton", &TForm::lMaxButton)
      .data("lMinButton", &TForm::lMinButton)
      .data("lSysMenu", &TForm::lSysMenu)
      .data("nScrollBars", &TForm::nScrollBars)
      .data("cDescription", &TForm::cDescription)
      .overrides<&TForm::New>("New")
      .method<&TForm::LoadRes>("LoadRes")
      .method<&TForm::Default>("Default")
      .replaces<&TForm::CaptionAccess>("_cCaption")
      .replaces<&TForm::CaptionAccess>("cCaption")
      .replaces<&TForm::TopAccess>("_nTop")
      .replaces<&TForm::TopAccess>("nTop")
      .replaces<&TForm::LeftAccess>("_nLeft")
      .replaces<&TForm::LeftAccess>("nLeft")
      .replaces<&TForm::PaneAssign>("_nClrPane")
      .method<&TForm::ShowModal>("ShowModal");
}

// Default runs before the window's New, and LoadRes runs last, so values from the resource record
// take over from the font, colour, position and size set here.
Value TForm::New(Args&) {
  Value self(this);
  Default();
  Args none;
  TWindow::New(none);
  SetColor(0, sysColor(COLOR_BTNFACE), Value());
  Value font = create<TFont>("Ms Sans Serif", 0, -9);
  SetFont(font);
  // New counted the form as one user and SetFont again.
  if (auto* f = as<TFont>(font)) f->nCount = f->nCount.asInt() - 1;
  // One array is reused for the four one-argument calls, with its value set before each Args wraps
  // it: top 191, left 311, width 544, height 375.
  Value place[] = {Value(191)};
  Args top(place, 1);
  TopAccess(top);
  place[0] = 311;
  Args left(place, 1);
  LeftAccess(left);
  place[0] = 544;
  Args width(place, 1);
  nWidth(width);
  place[0] = 375;
  Args height(place, 1);
  nHeight(height);
  LoadRes(Value(), Value());
  return self;
}

Value TForm::LoadRes(const Value& cName, const Value& cType) {
  // Without a string name the class name is used, so each derived form class finds the record
  // named after itself.
  const Value name = cName.isString() ? cName : Value(className());
  const Value type = cType.isString() ? cType : Value("FORMS");
  const std::string record = fn::CRESTOSTR(name, type).asString();
  // A missing resource gives an empty record and leaves the form as New set it.
  if (record.empty()) return Value();
  Load(Value(std::string(objstream::recordBody(record))));
  return Value();
}

Value TForm::Default() {
  nBorderStyle = 3;
  nPosition = 1;
  lMaxButton = true;
  lMinButton = true;
  lSysMenu = true;
  nScrollBars = 1;
  return Value(this);
}

// With an argument it sets the text and returns nil; without one it reads the window's text, or
// cCaption when there is no window.
Value TForm::CaptionAccess(Args& a) {
  if (a.count() >= 1) {
    SetText(a[1]);
    return Value();
  }
  HWND h = hwndOf(hWnd);
  return h ? Value(native::windowText(h)) : cCaption;
}

Value TForm::TopAccess(Args& a) {
  if (a.count() >= 1) {
    // The stored value is updated even while the window exists, so it stays in step with the
    // window.
    if (hwndOf(hWnd)) fn::WNDTOP(hWnd, a[1]);
    nTop = a[1];
    return Value();
  }
  return hwndOf(hWnd) ? fn::WNDTOP(hWnd) : nTop;
}

Value TForm::LeftAccess(Args& a) {
  if (a.count() >= 1) {
    if (hwndOf(hWnd)) fn::WNDLEFT(hWnd, a[1]);
    nLeft = a[1];
    return Value();
  }
  return hwndOf(hWnd) ? fn::WNDLEFT(hWnd) : nLeft;
}

// While the window exists, SetColor with the current text colour applies the new pane colour;
// without a window only the field is stored.
Value TForm::PaneAssign(const Value& nColor) {
  if (hwndOf(hWnd))
    SetColor(nClrText, nColor, Value());
  else
    nClrPane = nColor;
  return Value();
}

Value TForm::ShowModal() {
  Args none;
  Activate(none);
  return Value();
}

}  // namespace xb
