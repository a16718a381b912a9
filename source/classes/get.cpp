/*
 * Implements the edit field control, which pairs a Windows edit window with a Get object in oGet
 * that holds the buffer, picture, type, cursor position and edit-focus state. New and ReDefine
 * share commonData to build that Get from the set/get block, then the window is created and
 * linked, and windowMade or Initiate attach the font and the action button. Text flows from the
 * variable through the Get's buffer to the window by DispText, and back on focus loss, cut, paste
 * and clear, where the buffer is rewritten before Assign stores it. Many steps bracket Get updates
 * between its SetFocus and KillFocus.
 */
#include "source/classes/get.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "native/clipboard.h"
#include "native/commdlg.h"
#include "native/ctlutils.h"
#include "native/loop.h"
#include "native/msgbox.h"
#include "native/native.h"
#include "native/themes.h"
#include "native/wndfuncs.h"
#include "runtime/block.h"
#include "runtime/fn_date.h"
#include "runtime/fn_number.h"
#include "runtime/functions.h"
#include "runtime/operators.h"
#include "runtime/set.h"
#include "runtime/transform.h"
#include "source/classes/brush.h"
#include "source/classes/button.h"
#include "source/classes/combobox.h"
#include "source/classes/dialog.h"
#include "source/classes/editwindow.h"
#include "source/classes/font.h"
#include "source/classes/members.h"
#include "source/function/valtext.h"

namespace xb {

// Shared by every field: lClrFocus stays false until SETGETCOLORFOCUS or SetColorFocus sets it,
// and nClrFocus may also be a block, which GotFocus evaluates each time.
Value TGet::lClrFocus{false};
Value TGet::nClrFocus{static_cast<int64_t>(0x91EBEB)};

// Display does nothing here, so the Get never draws itself and the edit window alone shows the
// text.
XB_CLASS(TClipGet, Get) { c.overrides<&TClipGet::Display>("Display"); }

Value TClipGet::Display() { return Value(); }

XB_CLASS(TGet, TControl) {
  c.data("oGet", &TGet::oGet)
      .data("oBtn", &TGet::oBtn)
      .data("bAction", &TGet::bAction)
      .data("bMin", &TGet::bMin)
      .data("bMax", &TGet::bMax)
      .data("nPos", &TGet::nPos)
      .data("lReadOnly", &TGet::lReadOnly)
      .data("lPassword", &TGet::lPassword)
      .data("cError", &TGet::cError)
      .data("cBmpName", &TGet::cBmpName)
      .data("hHeap", &TGet::hHeap)
      .data("cPicture", &TGet::cPicture)
      .data("lDisColors", &TGet::lDisColors)
      .data("bPostKey", &TGet::bPostKey)
      .data("lSpinner", &TGet::lSpinner)
      .data("nOldClrPane", &TGet::nOldClrPane)
      .classdata("lClrFocus", &TGet::lClrFocus)
      .classdata("nClrFocus", &TGet::nClrFocus)
      .overrides<&TGet::New>("New")
      .replaces<&TGet::ReDefine>("ReDefine")
      .overrides<&TGet::Create>("Create")
      .method<&TGet::CreateButton>("CreateButton")
      .overrides<&TGet::Initiate>("Initiate")
      .overrides<&TGet::Default>("Default")
      .overrides<&TGet::Destroy>("Destroy")
      .overrides<&TGet::cToChar>("cToChar")
      .overrides<&TGet::cGenPrg>("cGenPrg")
      .method<&TGet::cText>("cText")
      .method<&TGet::cText>("_cText")
      .overrides<&TGet::Refresh>("Refresh")
      .method<&TGet::DispText>("DispText")
      .method<&TGet::EditUpdate>("EditUpdate")
      .method<&TGet::Assign>("Assign")
      .method<&TGet::Value_>("Value")
      .overrides<&TGet::VarPut>("VarPut")
      .overrides<&TGet::UnDo>("UnDo")
      .method<&TGet::GoHome>("GoHome")
      .method<&TGet::SelFile>("SelFile")
      .method<&TGet::SetPos>("SetPos")
      .method<&TGet::SetSel>("SetSel")
      .overrides<&TGet::SelectAll>("SelectAll")
      .method<&TGet::HideSel>("HideSel")
      .method<&TGet::GetSel>("GetSel")
      .method<&TGet::GetSelPos>("GetSelPos")
      .method<&TGet::GetDelSel>("GetDelSel")
      .method<&TGet::LimitText>("LimitText")
      .method<&TGet::SetMargins>("SetMargins")
      .method<&TGet::GetMargins>("GetMargins")
      .overrides<&TGet::Copy>("Copy")
      .overrides<&TGet::Cut>("Cut")
      .replaces<static_cast<Value (TGet::*)(const Value&)>(&TGet::Paste)>("Paste")
      .overrides<&TGet::HandleEvent>("HandleEvent")
      .overrides<&TGet::GotFocus>("GotFocus")
      .overrides<&TGet::LostFocus>("LostFocus")
      .overrides<&TGet::lValid>("lValid")
      .method<&TGet::SetColorFocus>("SetColorFocus")
      .overrides<&TGet::Paint>("Paint")
      .overrides<&TGet::EraseBkGnd>("EraseBkGnd")
      .overrides<&TGet::Move>("Move")
      .overrides<&TGet::ReSize>("ReSize")
      .overrides<&TGet::GetDlgCode>("GetDlgCode")
      .overrides<&TGet::KeyDown>("KeyDown")
      .overrides<&TGet::KeyChar>("KeyChar")
      .overrides<&TGet::KeyUp>("KeyUp")
      .overrides<&TGet::LButtonDown>("LButtonDown")
      .overrides<&TGet::LButtonUp>("LButtonUp")
      .overrides<&TGet::RButtonDown>("RButtonDown")
      .overrides<&TGet::MouseMove>("MouseMove")
      .method<&TGet::Spinner>("Spinner")
      .method<&TGet::Inc>("++")
      .method<&TGet::Dec>("--")
      .method<&TGet::ScrollNumber>("ScrollNumber")
      .method<&TGet::ScrollDate>("ScrollDate");
}

// GETNEW(nRow, nCol, bVar, cVarName, cPicture, cColor): the library's Get,
// which leaves the showing to its field.
XB_FUNC(GETNEW) {
  Ref<TClipGet> g = make<TClipGet>();
  g->New(args[1], args[2], args[3], args[4], args[5], args[6]);
  return Value(g);
}

// SETGETCOLORFOCUS([nClr]): every field shows the focus colour; the
// colour changes only when given.
XB_FUNC(SETGETCOLORFOCUS) {
  TGet::lClrFocus = true;
  if (!args.isNil(1)) TGet::nClrFocus = args[1];
  return Value();
}

namespace {

// A set/get block over a variable of its own (a field without one).
Value privateVariable(Value initial) {
  // The shared pointer keeps the value alive as long as any copy of the block; a call with an
  // argument stores it, and every call returns the current value.
  auto var = std::make_shared<Value>(std::move(initial));
  return block([var](Args& a) -> Value {
    if (a.count() > 0) *var = a[1];
    return *var;
  });
}

// Only trailing blanks are removed; leading ones stay.
std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// True only for a number shown through a picture that contains a comma.
bool isNumericPictureWithCommas(const Value& value, const Value& picture) {
  return value.isNumber() && picture.isString() && picture.asString().find(',') != std::string::npos;
}

// Compares against the current system window text and window colours.
bool hasDefaultColours(const Value& text, const Value& pane) {
  return text.asInt() == static_cast<int64_t>(GetSysColor(COLOR_WINDOWTEXT)) &&
         pane.asInt() == static_cast<int64_t>(GetSysColor(COLOR_WINDOW));
}

// Types must match before the exact comparison, so values of different types never count as the
// same.
bool sameValue(const Value& a, const Value& b) { return a.type() == b.type() && opExactEqual(a, b).asLogical(); }

// The value of the window text in the type of `like`.
Value textAs(const std::string& text, const Value& like) {
  // Numbers go through VAL, dates through CTOD, anything else stays text.
  if (like.isNumber()) return fn::VAL(text);
  if (like.isDate()) return fn::CTOD(text);
  return Value(text);
}

// opened reports whether the clipboard could be opened, so callers can tell an unavailable
// clipboard from one without text; both give an empty string.
std::string clipboardText(HWND owner, bool& opened) {
  opened = OpenClipboard(owner) != FALSE;
  if (!opened) return {};
  std::string text;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(GlobalLock(data))) {
      text = p;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

}  // namespace

// False when there is no Get; otherwise true if the Get flags a change or its unformatted buffer
// differs from the original value.
bool TGet::valueChanged() const {
  Get* g = get();
  return g && (g->changed.asLogical() || !sameValue(g->unTransform(), g->original));
}

// Null when oGet holds no Get, which every caller checks before using it.
Get* TGet::get() const { return dynamic_cast<Get*>(oGet.asObject()); }

LRESULT TGet::editProc(UINT msg, WPARAM wParam, LPARAM lParam) const {
  return callEditProc(hwndOf(hWnd), handleOf<WNDPROC>(nOldProc), msg, wParam, lParam);
}

std::pair<int, int> TGet::selection() const { return editSelection(hwndOf(hWnd)); }

std::string TGet::windowText() const { return const_cast<TGet*>(this)->GetText().asString(); }

// Fits text to the buffer's length: with a 5-character buffer, "xy" becomes "xy   " and "abcdefg"
// becomes "abcde"; without a string buffer the text is returned unchanged.
std::string TGet::padToBuffer(const std::string& text) const {
  Get* g = get();
  const size_t n = g && g->buffer.isString() ? g->buffer.asString().size() : text.size();
  std::string out = text.substr(0, std::min(n, text.size()));
  out.resize(n, ' ');
  return out;
}

void TGet::repaintButton() const {
  if (auto* button = as<TWindow>(oBtn); button && button->hWnd.asInt()) button->Refresh(Value());
}

void TGet::changed(const Value& nKey, const Value& nFlags) {
  if (bChange.isBlock()) eval(bChange, nKey, nFlags, Value(this));
}

// The Get is made at row 20, column 20 over the field's own block and picture; bPostKey by default
// returns its second argument unchanged.
void TGet::commonData(const Value& setGet, const Value& picture) {
  bSetGet = setGet;
  cPicture = picture;
  oGet = fn::GETNEW(20, 20, setGet, Value(), picture);
  nPos = 1;
  hHeap = 0;
  bPostKey = block([](Args& a) { return a[2]; });
}

void addFieldBorder(const Value& wnd, int64_t& style, int64_t& exStyle) {
  // An unthemed field, or one on a dialog, gets a plain border; a themed one also gets the client
  // edge, so a themed dialog field has both.
  if (!native::ManifestThemed() || as<TDialog>(wnd)) style |= WS_BORDER;
  if (native::ManifestThemed()) exStyle |= WS_EX_CLIENTEDGE;
}

// Construction.

Value TGet::New(Args& a) {
  Value self(this);
  // Without a variable the field edits a private one of 50 blanks.
  const Value setGet = a.isNil(3) ? privateVariable(Value(std::string(50, ' '))) : a[3];
  const Value wnd = argOr(a, 4, defaultWindow());
  const Value picture = a[7];
  const Value font = a[11];
  const bool design = flagOr(a, 12, false), pixel = flagOr(a, 14, false), center = flagOr(a, 18, false),
             right = flagOr(a, 19, false), readOnly = flagOr(a, 21, false), password = flagOr(a, 22, false),
             noBorder = flagOr(a, 23, false), spinner = flagOr(a, 25, false);

  const Value value = eval(setGet);
  const std::string caption = picture.isString() ? fn::TRANSFORM(value, picture).asString() : cValToChar(value);
  auto* givenFont = as<TFont>(font);
  // Without a height the font's absolute height is used, else 12; a spinner needs at least 15.
  double height = a.isNil(6) ? (givenFont ? std::abs(givenFont->nHeight().asDouble()) : 12.0) : a.nd(6);
  if (spinner) height = std::max(height, 15.0);
  // Without a width the right edge lies (1 + the caption's length) x 3.5
  // pixels from the left one, so the width is one more; a spinner adds 20
  // pixels.
  const double width = a.isNil(5) ? (1.0 + static_cast<double>(caption.size())) * 3.5 + 1 : a.nd(5);
  // For a 3-character caption the default width is (1 + 3) x 3.5 + 1 = 15, and 35 with a spinner.
  place(a.nd(1), a.nd(2), pixel, width + (spinner ? 20 : 0), height);

  int64_t own = 0;
  // Read-only fields leave the tab order; centre wins when both centre and right are asked for.
  if (!readOnly) own |= WS_TABSTOP;
  if (spinner) own |= WS_VSCROLL;
  if (readOnly) own |= ES_READONLY;
  if (center)
    own |= ES_CENTER;
  else if (right)
    own |= ES_RIGHT;
  int64_t exStyle = 0;
  if (!noBorder) addFieldBorder(wnd, own, exStyle);
  nStyle = Value(styleWith(own, design));
  nExStyle = Value(exStyle);

  nId = GetNewId();
  commonData(setGet, picture);
  oWnd = wnd;
  bValid = a[8];
  oFont = font;
  lDrag = design;
  oCursor = a[13];
  cMsg = a[15];
  lUpdate = flagOr(a, 16, false);
  bWhen = a[17];
  bChange = a[20];
  lReadOnly = readOnly;
  lPassword = password;
  nHelpId = a[24];
  lSpinner = spinner;
  bMin = a[28];
  bMax = a[29];
  bAction = a[30];
  cBmpName = a[31];
  lCaptured = false;
  lFocused = false;
  SetColor(argOr(a, 9, sysColor(COLOR_WINDOWTEXT)), argOr(a, 10, sysColor(COLOR_WINDOW)), Value());
  lDisColors = true;

  // The caption is taken between the Get's SetFocus and KillFocus: its buffer when that is a
  // string, else the formatted caption.
  if (Get* g = get()) {
    g->SetFocus();
    cCaption = g->buffer.isString() ? g->buffer : Value(caption);
    g->KillFocus();
  }
  // A password field without a font gets a bold 14-point Arial one.
  if (password && !oFont.isObject()) oFont = create<TFont>("Arial", 0, -14, Value(), true);

  createControl(wnd, design);
  // The spinner is set up only after the control exists.
  if (spinner) Spinner(a[26], a[27], bMin, bMax);
  return self;
}

// A new window takes its font (the own one, else the window's) and the
// action button.
void TGet::windowMade() {
  TControl::windowMade();
  GetFont();
  CreateButton();
}

Value TGet::ReDefine(Args& a) {
  const Value wnd = argOr(a, 3, defaultWindow());
  // Without a variable it uses a private one of 30 blanks, and a nil variable is first given 30
  // blanks.
  const Value setGet = a.isNil(2) ? privateVariable(Value(std::string(30, ' '))) : a[2];
  if (eval(setGet).isNil()) eval(setGet, Value(std::string(30, ' ')));
  commonData(setGet, a[5]);
  nHelpId = a[4];
  bValid = a[6];
  oFont = a[9];
  oCursor = a[10];
  cMsg = a[11];
  lUpdate = flagOr(a, 12, false);
  bWhen = a[13];
  bChange = a[14];
  lReadOnly = flagOr(a, 15, false);
  lPassword = false;
  lSpinner = flagOr(a, 16, false);
  bMin = a[19];
  bMax = a[20];
  bAction = a[21];
  cBmpName = a[22];
  lDrag = false;
  lCaptured = false;
  lFocused = false;
  SetColor(argOr(a, 7, sysColor(COLOR_WINDOWTEXT)), argOr(a, 8, sysColor(COLOR_WINDOW)), Value());
  lDisColors = true;
  // No window is linked yet; Redefine ties the object to the dialog's control with id a[1].
  hWnd = 0;
  oWnd = wnd;
  if (lSpinner.asLogical()) Spinner(a[17], a[18], bMin, bMax);
  return Redefine(a[1], wnd);
}

Value TGet::Create(const Value& cClassName) {
  auto [cls, parent, x, y, w, h] = createParams(cClassName);
  if (nBottom.asInt() == 32768) w = intOf(nRight), h = intOf(nBottom);
  hWnd = fn::MGETCREATE(cls, cCaption, nStyle, x, y, w, h, parent, nId, Value(), nExStyle);
  // On failure the creation error result is returned and Link is skipped.
  if (!hWnd.asInt()) return fn::WNDCREATEERROR(Value(this));
  Link(Value());
  return Value();
}

// The action button inside the right end of the field, square, as high as
// the field less 4 pixels; leaving the field for it does not validate.
Value TGet::CreateButton() {
  // Only plain TGet fields with an action block and a created window get a button.
  if (!takesActionButton() || !bAction.isBlock() || !hWnd.asInt()) return Value();
  RECT r{};
  GetWindowRect(hwndOf(hWnd), &r);
  // In client terms the button sits at x = width - height with side = height - 4: a 100 x 24 field
  // gets a 20 x 20 button at x 76.
  r = {0, 0, r.right - r.left, r.bottom - r.top};
  const int side = r.bottom - 4;
  const Value name = cBmpName;
  const bool noBitmap = !name.isString() || name.asString().empty();
  HWND field = hwndOf(hWnd);
  const Value action = bAction;
  // The block holds the window handle, not the object, and looks the field up at each click, so it
  // keeps no reference to it; focus returns to the field after the action.
  Value act = block([field, action](Args&) -> Value {
    Value self = fn::OWNDFROMHWND(native::handleValue(field));
    if (self.isObject()) {
      eval(action, self);
      ::SetFocus(field);
    }
    return Value();
  });
  // Positional arguments for the bitmap button: without a bitmap it shows "..." and gets no bitmap
  // name; otherwise its caption is empty and the name comes last.
  std::vector<Value> v = {0,       r.right - r.bottom, noBitmap ? Value("...") : Value(""), Value(this), act,
                          side,    side,               Value(),  Value(),  false,   true,
                          false,   Value(),            false,    Value(),  Value(), true,
                          noBitmap ? Value() : name};
  Ref<TButtonBmp> button = make<TButtonBmp>();
  Args args(v.data(), v.size(), nullptr, button.get());
  oBtn = button->New(args);
  return oBtn;
}

// Classes derived from TGet never get the action button.
bool TGet::takesActionButton() const { return &xbClass() == &TGet::staticClass(); }

Value TGet::Initiate(const Value& hDlg) {
  TControl::Initiate(hDlg);
  HWND h = hwndOf(hWnd);
  Get* g = get();
  if (g) g->SetFocus();
  const LONG_PTR style = GetWindowLongPtrA(h, GWL_STYLE);
  // A password style already on the dialog's control sets lPassword, and lPassword puts the style
  // on the window.
  if (style & ES_PASSWORD) lPassword = true;
  if (lPassword.asLogical()) SetWindowLongPtrA(h, GWL_STYLE, style | ES_PASSWORD);
  // A read-only field still in the system colours is shown grey on button face; custom colours are
  // kept.
  if (lReadOnly.asLogical() && hasDefaultColours(nClrText, nClrPane))
    SetColor(sysColor(COLOR_GRAYTEXT), sysColor(COLOR_BTNFACE), Value());
  DispText();
  // With an @R picture the cursor starts at the Get's home position.
  if (g && cPicture.isString() && cPicture.asString().find("@R") != std::string::npos) {
    g->Home();
    SetPos(g->pos, Value());
  }
  if (g) g->KillFocus();
  SetMargins(1, 1);
  CreateButton();
  return Value();
}

Value TGet::Default() {
  if (oFont.isObject())
    SetFont(oFont);
  else
    GetFont();
  return Value();
}

// The action button and the spinner refer back to the field: with the
// window gone they are let go, so that neither keeps the other alive.
Value TGet::Destroy() {
  // hHeap is cleared before the base Destroy runs.
  hHeap = 0;
  Value answer = TControl::Destroy();
  oBtn = Value();
  oVScroll = Value();
  return answer;
}

Value TGet::cToChar(const Value&) { return TControl::cToChar("EDIT"); }

Value TGet::cGenPrg(const Value&) {
  Args none;
  return Value("\r\n   @ " + str3(nTop) + ", " + str3(nLeft) + " GET oGet SIZE " + str3(nWidth(none)) + ", " +
               str3(nHeight(none)) + " PIXEL OF oWnd \r\n");
}

// Value and text.

Value TGet::cText(Args& a) {
  // With an argument the value is stored through the Get and redisplayed; either way the current
  // window text is returned.
  if (a.count() >= 1) {
    if (Get* g = get()) g->VarPut(a[1]);
    Refresh(Value());
  }
  return Value(windowText());
}

Value TGet::Refresh(const Value&) {
  Get* g = get();
  if (!g) return Value();
  const bool wasFocused = g->hasFocus.asLogical();
  g->SetFocus();
  g->UpdateBuffer();
  DispText();
  GoHome();
  // The Get's focus is dropped again only if neither it nor the field had focus before, so an
  // active edit keeps its state.
  if (!wasFocused && !lFocused.asLogical()) g->KillFocus();
  return Value();
}

Value TGet::DispText() {
  Get* g = get();
  if (!g || !hWnd.asInt()) return Value();
  std::string text = g->buffer.asString();
  if (lPassword.asLogical() && g->type.asString() == "C")
    text = std::string(rtrim(text).size(), native::ManifestThemed() ? '\x95' : '*');
  SetWindowTextA(hwndOf(hWnd), text.c_str());
  return Value();
}

Value TGet::EditUpdate() {
  Get* g = get();
  if (!g) return Value();
  // The text is redrawn only while the Get has focus, but the cursor is always set from its
  // position.
  if (g->hasFocus.asLogical()) DispText();
  return SetPos(g->pos, Value());
}

Value TGet::Assign() {
  if (Get* g = get()) g->Assign();
  return Value();
}

Value TGet::Value_() { return VarGet(); }

Value TGet::VarPut(const Value& x) { return bSetGet.isBlock() ? eval(bSetGet, x) : Value(); }

void TGet::loadFinished() {
  // Only for string variables: when the window text differs from the value apart from trailing
  // blanks, the window text is stored in the variable and redisplayed.
  if (!hWnd.asInt() || !bSetGet.isBlock()) return;
  const Value value = eval(bSetGet);
  const std::string shown = native::windowText(hwndOf(hWnd));
  const auto trimmedEnd = [](std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  };
  if (!value.isString() || trimmedEnd(value.asString()) == trimmedEnd(shown)) return;
  VarPut(Value(shown));
  Refresh(Value());
}

Value TGet::UnDo() {
  Get* g = get();
  if (!g) return Value();
  // The Get's original value is written back through cText.
  Value original = g->original;
  Value args[1] = {original};
  Args a(args, 1);
  return cText(a);
}

Value TGet::GoHome() {
  Get* g = get();
  if (!g) return Value(this);
  g->Home();
  // For numeric Gets the clear flag is set as well.
  if (g->type.asString() == "N") g->clear = true;
  SetPos(g->pos, Value());
  return Value(this);
}

Value TGet::SelFile(const Value& cMask, const Value& cTitle) {
  Value mask = cMask;
  if (mask.isNil()) {
    Value current = VarGet();
    // Without a mask the current value is used, or "*.*" when it is nil; the text changes only
    // when a file is chosen.
    mask = current.isNil() ? Value("*.*") : current;
  }
  Value chosen = fn::CGETFILE(mask, cTitle.isNil() ? Value("Please select a file") : cTitle);
  if (chosen.isString() && !chosen.asString().empty()) {
    Value args[1] = {chosen};
    Args a(args, 1);
    cText(a);
  }
  return chosen;
}

// Selection.

Value TGet::SetPos(const Value& nStart, const Value& nEnd) {
  // Positions are 1-based and sent 0-based, with 0 kept as 0: SetPos(3) sends 2, 2. A nil end
  // equals the start, and the Get's position follows only while the field has focus.
  const int64_t start = nStart.isNil() ? 1 : nStart.asInt();
  const int64_t end = nEnd.isNil() ? start : nEnd.asInt();
  auto zeroBased = [](int64_t n) { return n == 0 ? 0 : n - 1; };
  SendMessageA(hwndOf(hWnd), EM_SETSEL, static_cast<WPARAM>(zeroBased(start)), static_cast<LPARAM>(zeroBased(end)));
  nPos = start;
  if (lFocused.asLogical())
    if (Get* g = get()) g->assignPos(Value(start));
  return Value();
}

Value TGet::SetSel(const Value& nStart, const Value& nEnd) {
  // Unlike SetPos, the positions go to the edit window unchanged; SelectAll sends 0, -1 and
  // HideSel -1, 0, which clears the selection.
  const int64_t start = nStart.isNil() ? 1 : nStart.asInt();
  const int64_t end = nEnd.isNil() ? start : nEnd.asInt();
  SendMessageA(hwndOf(hWnd), EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
  nPos = start;
  return Value();
}

Value TGet::SelectAll() { return SetSel(0, -1); }

Value TGet::HideSel() { return SetSel(-1, 0); }

Value TGet::GetSel() {
  const auto [start, end] = selection();
  // An empty selection gives ""; the bounds are clamped to the text length.
  if (start == end) return Value("");
  const std::string text = windowText();
  const size_t lo = std::min<size_t>(static_cast<size_t>(start), text.size());
  const size_t hi = std::min<size_t>(static_cast<size_t>(end), text.size());
  return Value(text.substr(lo, hi - lo));
}

Value TGet::GetSelPos(Args& a) {
  const auto [start, end] = selection();
  // Both positions come back 0-based through the by-reference arguments.
  a.out(1, Value(static_cast<int64_t>(start)));
  a.out(2, Value(static_cast<int64_t>(end)));
  return Value();
}

// The part between the two 0-based positions leaves the buffer, which is
// filled up with as many blanks.
Value TGet::GetDelSel(const Value& nStart, const Value& nEnd) {
  Get* g = get();
  if (!g || !g->buffer.isString()) return Value();
  const std::string b = g->buffer.asString();
  // The positions may come in either order and are clamped to 0..buffer length: deleting 1..3 from
  // "abcdef" leaves "adef  ".
  const size_t lo = std::min<size_t>(static_cast<size_t>(std::max<int64_t>(0, std::min(nStart.asInt(), nEnd.asInt()))),
                                     b.size());
  const size_t hi = std::min<size_t>(static_cast<size_t>(std::max<int64_t>(0, std::max(nStart.asInt(), nEnd.asInt()))),
                                     b.size());
  g->assignBuffer(Value(b.substr(0, lo) + b.substr(hi) + std::string(hi - lo, ' ')));
  g->Assign();
  const std::string type = g->type.asString();
  // Numeric, date and time Gets lose and regain focus after the assignment; then the cursor goes
  // to the first deleted position, 1-based.
  if (type == "N" || type == "D" || type == "T") {
    g->KillFocus();
    g->SetFocus();
  }
  g->Reset();
  g->assignPos(Value(static_cast<int64_t>(lo + 1)));
  return Value();
}

Value TGet::LimitText() {
  // A limit of 0 sets the edit window's maximum length.
  SendMessageA(hwndOf(hWnd), EM_LIMITTEXT, 0, 0);
  return Value();
}

Value TGet::SetMargins(const Value& nLeft, const Value& nRight) {
  // Left and right margins in pixels, packed into the low and high words.
  SendMessageA(hwndOf(hWnd), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
               MAKELPARAM(static_cast<WORD>(nLeft.asInt()), static_cast<WORD>(nRight.asInt())));
  return Value();
}

Value TGet::GetMargins() {
  const auto m = static_cast<DWORD>(SendMessageA(hwndOf(hWnd), EM_GETMARGINS, 0, 0));
  // Returns {left, right}.
  return Value::array({Value(static_cast<int64_t>(LOWORD(m))), Value(static_cast<int64_t>(HIWORD(m)))});
}

// Clipboard.

Value TGet::Copy() {
  // Clipboard contents are replaced by the selected text only.
  if (!OpenClipboard(hwndOf(hWnd))) {
    fn::MSGALERT("The clipboard is not available now!");
    return Value();
  }
  EmptyClipboard();
  const std::string text = GetSel().asString();
  native::setClipboardText(text);
  CloseClipboard();
  return Value();
}

Value TGet::Cut() {
  if (lReadOnly.asLogical()) {
    fn::MSGALERT("The get is read only!", "Can't cut");
    return Value();
  }
  // Copies, deletes the selection from the buffer, then writes the window text converted to the
  // variable's type and runs the change block.
  Copy();
  const auto [start, end] = selection();
  GetDelSel(start, end);
  EditUpdate();
  VarPut(textAs(windowText(), VarGet()));
  EditUpdate();
  changed(Value(), Value());
  return Value();
}

Value TGet::Paste() { return Paste(Value()); }

Value TGet::Paste(const Value& cText) {
  std::string text;
  if (cText.isString()) {
    text = cText.asString();
  } else {
    bool opened = false;
    text = clipboardText(hwndOf(hWnd), opened);
    if (!opened) {
      fn::MSGALERT("The clipboard is not available!");
      return Value();
    }
  }
  if (text.empty()) return Value();
  Get* g = get();
  if (!g) return Value();
  std::string window = windowText();
  // Trimmed text goes in at nPos, 1-based and clamped: pasting "xy " at 3 into "ab  cd" gives
  // "abxy  cd". Only the buffer and display change; nothing is assigned here.
  const size_t at = std::min<size_t>(static_cast<size_t>(std::max<int64_t>(1, nPos.asInt()) - 1), window.size());
  window.insert(at, rtrim(text));
  g->assignBuffer(Value(window));
  DispText();
  changed(Value(), Value());
  repaintButton();
  return Value();
}

Value TGet::HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam) {
  const auto msg = static_cast<UINT>(nMsg.asInt());
  Get* g = get();
  // Paste is taken over only while the field has focus; the edit window first does its own cut,
  // paste or clear, then the buffer is rebuilt from the window text.
  if (g && (msg == WM_CUT || (msg == WM_PASTE && lFocused.asLogical()) || msg == WM_CLEAR)) {
    bool opened = false;
    // A cut puts its text on the clipboard: the cursor moves back by that.
    editProc(msg, 0, 0);
    const std::string clip = msg == WM_CLEAR ? std::string() : clipboardText(hwndOf(hWnd), opened);
    const std::string text = windowText();
    const int64_t moved = static_cast<int64_t>(clip.size());
    if (msg == WM_CLEAR) {
      g->assignBuffer(Value(std::string(padToBuffer("").size(), ' ')));
      SetPos(1, Value());
    } else {
      g->assignBuffer(Value(padToBuffer(text)));
      // The cursor moves by the clipboard length and never below 1: pasting "abc" at 5 gives 8,
      // cutting it from 5 gives 2.
      g->assignPos(Value(std::max<int64_t>(1, g->pos.asInt() + (msg == WM_CUT ? -moved : moved))));
    }
    g->Assign();
    // Returning 0 marks the message as handled, so the base handler does not see it.
    return Value(0);
  }
  return TControl::HandleEvent(nMsg, wParam, lParam);
}

// Focus and validation.

Value TGet::GotFocus(const Value& hWndLost) {
  Value self(this);
  HWND h = hwndOf(hWnd);
  lFocused = true;
  Get* g = get();
  // While focused, commas are dropped from the picture, so "999,999.99" edits as "999999.99";
  // LostFocus puts the picture back.
  if (g && isNumericPictureWithCommas(VarGet(), cPicture)) {
    std::string pict = cPicture.asString();
    pict.erase(std::remove(pict.begin(), pict.end(), ','), pict.end());
    g->assignPicture(Value(pict));
  }
  if (lDrag.asLogical()) {
    // In design mode the caret is hidden and the Get is not entered.
    HideCaret(h);
  } else if (g) {
    // A Get that still holds an invalid date keeps its buffer, so that the
    // date can be corrected instead of being typed again.
    if (!(g->hasFocus.asLogical() && g->badDate.asLogical())) {
      g->KillFocus();
      g->SetFocus();
    }
    // The field of a combo box starts again from the value it had.
    if (as<TComboBox>(oWnd)) g->assignBuffer(g->original);
    if (lClrFocus.asLogical()) {
      nOldClrPane = nClrPane;
      const Value colour = nClrFocus.isBlock() ? eval(nClrFocus) : nClrFocus;
      SetColor(nClrText, colour, Value());
    }
    DispText();
    const std::string type = g->type.asString();
    // Date, time and numeric Gets, or a Get away from its first position, set the cursor;
    // otherwise the field's last nPos is kept.
    if (type == "D" || type == "T" || type == "N" || g->pos.asInt() != 1) nPos = g->pos;
    SetPos(nPos, Value());
    // The edit window gets its own focus message with the handle that lost focus.
    editProc(WM_SETFOCUS, static_cast<WPARAM>(hWndLost.asInt()), 0);
    if (setInsert()) insertCaret(true);
  }
  // The base GotFocus runs last on every path.
  TControl::GotFocus(hWndLost);
  return Value(0);
}

Value TGet::LostFocus(const Value& hWndNew) {
  Value answer = TControl::LostFocus(hWndNew);
  Get* g = get();
  if (!g) return answer;
  const std::string text = windowText();
  // Window text goes back to the buffer unless the field is a password one, whose window shows
  // only mask characters.
  if (!lPassword.asLogical() && g->buffer.isString() && text != g->buffer.asString()) {
    g->assignBuffer(Value(text));
    g->Assign();
  }
  if (isNumericPictureWithCommas(VarGet(), cPicture)) {
    g->Assign();
    g->assignPicture(cPicture);
    g->UpdateBuffer();
    g->KillFocus();
  }
  g->SetFocus();
  // The value is stored again only when no date is invalid, the field is writable and the value
  // changed.
  if (!g->badDate.asLogical() && !lReadOnly.asLogical() &&
      valueChanged()) {
    g->Assign();
    g->UpdateBuffer();
  }
  if (lClrFocus.asLogical() && !nOldClrPane.isNil()) SetColor(nClrText, nOldClrPane, Value());
  DispText();
  // A Get with an invalid date keeps its edit focus with the cursor at 1, so the date can be
  // corrected.
  if (!g->badDate.asLogical()) {
    g->KillFocus();
  } else {
    g->assignPos(1);
    nPos = 1;
  }
  lFocused = false;
  return answer;
}

Value TGet::lValid() {
  Get* g = get();
  // An invalid date refocuses the Get, beeps and fails without running bValid.
  if (g && g->badDate.asLogical()) {
    g->SetFocus();
    MessageBeep(static_cast<UINT>(-1));
    return Value(false);
  }
  if (g) g->Assign();
  if (!bValid.isBlock()) return Value(true);
  Value ok = eval(bValid, Value(this));
  // A failed check clears the parent's last key.
  if (auto* parent = as<TWindow>(oWnd); !ok.asLogical() && parent) parent->nLastKey = 0;
  return ok;
}

Value TGet::SetColorFocus(const Value& nClr) {
  // The colour is class-wide, so this changes the focus colour of every field.
  lClrFocus = true;
  nClrFocus = nClr;
  return Value();
}

// Painting and geometry.

Value TGet::Paint() {
  Value self(this);
  HWND h = hwndOf(hWnd);
  HDC dc = handleOf<HDC>(hDC);
  Value disp = DispBegin();
  // The device context is read again after DispBegin, and that handle is the one drawn on.
  dc = handleOf<HDC>(hDC);
  RECT r{};
  GetClientRect(h, &r);
  eraseFieldBackground(h, dc, oBrush, handleOf<WNDPROC>(nOldProc));
  if (IsWindowEnabled(h)) {
    // Enabled fields are painted by the edit window's own procedure.
    editProc(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  } else {
    // Disabled fields are drawn here: grey on window colour with lDisColors, else their own
    // colours.
    const bool dis = lDisColors.asLogical();
    SetTextColor(dc, dis ? GetSysColor(COLOR_GRAYTEXT) : static_cast<COLORREF>(nClrText.asInt()));
    SetBkColor(dc, dis ? GetSysColor(COLOR_WINDOW) : static_cast<COLORREF>(nClrPane.asInt()));
    auto* font = as<TFont>(oFont);
    HGDIOBJ old = font ? SelectObject(dc, handleOf<HFONT>(font->hFont)) : nullptr;
    const LONG_PTR style = GetWindowLongPtrA(h, GWL_STYLE);
    const int spin = lSpinner.asLogical() ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    int x = 2;
    UINT align = TA_LEFT;
    if (style & ES_CENTER) {
      align = TA_CENTER;
      // The spinner width is taken off centred and right-aligned text: with a 100-pixel field and
      // a 17-pixel bar, centre x is 48 - 17 = 31 and right x is 100 - 7 - 17 = 76.
      x = (r.right - 3) / 2 - spin;
    } else if (style & ES_RIGHT) {
      align = TA_RIGHT;
      x = r.right - 7 - spin;
    }
    SetTextAlign(dc, align);
    const std::string text = windowText();
    ExtTextOutA(dc, x, 1, ETO_OPAQUE | ETO_CLIPPED, &r, text.c_str(), static_cast<UINT>(text.size()), nullptr);
    if (old) SelectObject(dc, old);
  }
  // The paint block runs after the text is drawn, before DispEnd.
  if (bPainted.isBlock()) eval(bPainted, hDC, cPS, self);
  DispEnd(disp);
  return Value(1);
}

const ControlKind& TGet::kind() const {
  static constexpr ControlKind kKind{
      .windowClass = "EDIT", .cellHeight = 13, .style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, .paints = true};
  return kKind;
}

// Returns 1 without erasing, since Paint erases the field itself.
Value TGet::EraseBkGnd(const Value&) { return Value(1); }

Value TGet::Move(const Value& top, const Value& left, const Value& width, const Value& height,
                 const Value& lRepaint) {
  TControl::Move(top, left, width, height, lRepaint);
  // After the base move the field's text is moved to the new size.
  fn::MOVEGET(hWnd, width, height);
  return Value();
}

Value TGet::ReSize(const Value& nSizeType, const Value& nWidth, const Value& nHeight) {
  // In design mode a resize also redisplays the value.
  if (lDrag.asLogical()) Refresh(Value());
  return TControl::ReSize(nSizeType, nWidth, nHeight);
}

Value TGet::GetDlgCode(const Value& nKey) {
  if (auto* parent = as<TWindow>(oWnd)) {
    const ArrayData* controls = parent->aControls.asArray();
    // The key is recorded as the parent's last key unless the field is the parent's only control;
    // all keys are always asked for.
    if (!(controls && controls->items.size() == 1)) parent->nLastKey = nKey;
  }
  return Value(static_cast<int64_t>(DLGC_WANTALLKEYS));
}

}  // namespace xb
