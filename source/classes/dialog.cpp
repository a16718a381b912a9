/*
 * Implements the dialog object: New sizes it, Activate runs it and the system then sends
 * WM_INITDIALOG, which HandleEvent routes to Initiate. A modal dialog runs through DIALOGBOX or
 * DIALOGBOXINDIRECT, and Activate returns once it ends. A modeless one is created through
 * CREATEDLG or CREATEDLGINDIRECT and lives on in the message loop. The template comes from a
 * resource, from the cResData string, or from cToChar, which builds it from the controls that
 * DefControl collected. Initiate binds those control objects to their windows, and Command routes
 * WM_COMMAND to menus, toolbars and controls by id. EndWith, Close, KeyChar and KeyDown apply the
 * closing rules, where bValid may refuse, and a process-wide DialogState holds the nesting count,
 * the help guard and the SETDIALOGESC setting.
 */
#include "source/classes/dialog.h"

#include <windows.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "native/dialogs.h"
#include "native/instance.h"
#include "native/dlgtemplate.h"
#include "native/frames.h"
#include "native/geometry.h"
#include "native/libmessages.h"
#include "native/loop.h"
#include "native/msgbox.h"
#include "native/native.h"
#include "native/resources.h"
#include "native/themes.h"
#include "native/wndfuncs.h"
#include "runtime/block.h"
#include "runtime/functions.h"
#include "source/classes/brush.h"
#include "source/classes/control.h"
#include "source/classes/cursor.h"
#include "source/classes/font.h"
#include "source/classes/icon.h"
#include "source/classes/mdi.h"
#include "source/classes/members.h"
#include "source/classes/menu.h"
#include "source/classes/scrollbar.h"
#include "source/function/vbx.h"

namespace xb {

using native::handleValue;

// Registers the fields and methods under their script names; the script name End is bound to
// EndWith, so a script call End(nCode) keeps its code, while the C++ End() passes nil.
XB_CLASS(TDialog, TWindow) {
  c.data("cResName", &TDialog::cResName)
      .data("cResData", &TDialog::cResData)
      .data("hResources", &TDialog::hResources)
      .data("lCentered", &TDialog::lCentered)
      .data("lModal", &TDialog::lModal)
      .data("lModify", &TDialog::lModify)
      .data("bStart", &TDialog::bStart)
      .data("lHelpIcon", &TDialog::lHelpIcon)
      .data("lResize16", &TDialog::lResize16)
      .data("lTransparent", &TDialog::lTransparent)
      .data("bNcActivate", &TDialog::bNcActivate)
      .overrides<&TDialog::New>("New")
      .method<&TDialog::Define>("Define")
      .overrides<&TDialog::Activate>("Activate")
      .method<&TDialog::AdjTop>("AdjTop")
      .method<&TDialog::ChangeFocus>("ChangeFocus")
      .overrides<&TDialog::Close>("Close")
      .overrides<&TDialog::Command>("Command")
      .overrides<&TDialog::CtlColor>("CtlColor")
      .method<&TDialog::cToChar>("cToChar")
      .method<&TDialog::DefControl>("DefControl")
      .overrides<&TDialog::Destroy>("Destroy")
      .method<&TDialog::Display>("Display")
      .replaces<&TDialog::EndWith>("End")
      .overrides<&TDialog::EraseBkGnd>("EraseBkGnd")
      .method<&TDialog::GetHotPos>("GetHotPos")
      .method<&TDialog::GetItem>("GetItem")
      .overrides<&TDialog::GotFocus>("GotFocus")
      .overrides<&TDialog::HandleEvent>("HandleEvent")
      .overrides<&TDialog::Help>("Help")
      .method<&TDialog::Initiate>("Initiate")
      .overrides<&TDialog::KeyChar>("KeyChar")
      .overrides<&TDialog::KeyDown>("KeyDown")
      .overrides<&TDialog::LostFocus>("LostFocus")
      .overrides<&TDialog::MouseMove>("MouseMove")
      .overrides<&TDialog::NcActivate>("NCActivate")
      .overrides<&TDialog::Paint>("Paint")
      .method<&TDialog::PrintClient>("PrintClient")
      .overrides<&TDialog::QueryEndSession>("QueryEndSession")
      .method<&TDialog::SetControl>("SetControl")
      .overrides<&TDialog::SetFont>("SetFont")
      .overrides<&TDialog::SysCommand>("SysCommand")
      .method<&TDialog::Help95>("Help95");
}

namespace {

// A null handle leaves the buffer empty, so the answer is "" and every comparison with a class
// name such as "Button" fails; longer names are cut to 255 characters.
std::string windowClass(HWND h) {
  char name[256] = {};
  if (h) GetClassNameA(h, name, sizeof name);
  return name;
}

Value instance() { return handleValue(native::AppInstance()); }
Value resources() { return handleValue(native::CurrentResModule()); }

std::vector<Value> controlsOf(const Value& aControls) {
  // A nil or non-array aControls yields an empty list, so loops over it do nothing.
  ArrayData* a = aControls.asArray();
  return a ? a->items : std::vector<Value>();  // a copy: handlers may change the list
}

bool hasControls(const Value& aControls) {
  ArrayData* a = aControls.asArray();
  return a && !a->items.empty();
}

// Both ids must be numbers, so a nil id never matches anything, not even another nil.
bool sameId(const Value& a, const Value& b) { return a.isNumber() && b.isNumber() && a.asInt() == b.asInt(); }

// The id of a window object of a list; nil for anything else.
Value idOf(const Value& obj) {
  auto* w = as<TWindow>(obj);
  return w ? w->nId : Value();
}

// The module state of the dialog module.
struct DialogState {
  int activating = 0;    // Activate calls in progress
  bool inHelp = false;   // Help is showing help
  bool escCloses = true; // SETDIALOGESC
};

// A function-local static, made on first use and shared by every dialog in the process.
DialogState& dialogs() {
  static DialogState s;
  return s;
}

// Library error 3, naming the resource, or the title without one.
Value createDlgError(const Value& dlg) {
  // The text is a line break, 22 spaces and the name; for example a numeric cResName of 101 gives
  // "Resource: 101". When dlg is not a dialog, the text after the spaces stays empty.
  std::string what;
  if (auto* d = as<TDialog>(dlg)) {
    const Value& res = d->cResName;
    if (res.isString())
      what = "Resource: " + res.asString();
    else if (res.isNumber())
      what = "Resource: " + std::to_string(res.asInt());
    else
      what = "Title: " + d->cCaption.asString();
  }
  return raiseLibraryError(3, "\r\n" + std::string(22, ' ') + what);
}

// An owner whose dialogs Escape closes.
bool escapeOwner(const Value& owner) { return as<TMdiChild>(owner) || as<TMdiFrame>(owner) || as<TDialog>(owner); }

// The dialog's own enabled child (but `except`) whose text has the hot key.
struct HotKeySearch {
  HWND dialog, except;
  int c;
  HWND found = nullptr;
};

// EnumChildWindows visits all descendants, so the GetParent test keeps only direct children of the
// dialog. Returning FALSE stops at the first child, in enumeration order, whose text hasHotKey
// accepts for c.
BOOL CALLBACK findHotKey(HWND child, LPARAM p) {
  auto* s = reinterpret_cast<HotKeySearch*>(p);
  if (child == s->except || GetParent(child) != s->dialog || !IsWindowEnabled(child)) return TRUE;
  if (!hasHotKey(native::windowText(child), s->c)) return TRUE;
  s->found = child;
  return FALSE;
}

}  // namespace

Value TDialog::New(Args& a) {
  Value self(this);
  // Defaults are a box of 0,0 to 10,40, in text cells unless lPixels (argument 14) is true.
  Value top = argOr(a, 1, 0), left = argOr(a, 2, 0), bottom = argOr(a, 3, 10), right = argOr(a, 4, 40);
  bool pixels = a.isNil(14) ? false : a.lg(14);
  const int64_t width = a.ni(18), height = a.ni(19);
  // Example: top 10, left 20, width 300 and height 200 give bottom 209 and right 319. The units
  // are forced to pixels, so the cell scaling below is skipped.
  if (width != 0 || height != 0) {
    // The box is given by its corner and its size: the size is kept
    // exactly, wherever the corner is.
    pixels = true;
    bottom = top.asInt() + height - 1;
    right = left.asInt() + width - 1;
  }
  // A fresh empty list for every New; DefControl appends to it.
  aControls = Value::array(size_t{0});
  cResName = a[6];
  cCaption = a[5];
  // Without argument 7, the resource module current at the time of New is used.
  hResources = a.isNil(7) ? resources() : a[7];
  lModify = true;
  lVbx = a.isNil(8) ? false : a.lg(8);
  lVisible = false;
  nResult = 0;
  nStyle = argOr(a, 9, static_cast<int64_t>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME));
  oWnd = a[13];
  oIcon = a[15];
  // A string icon is loaded as a file when a file of that name exists, else by that name as a
  // resource.
  if (oIcon.isString()) {
    const std::string name = oIcon.asString();
    const bool isFile = GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES;
    oIcon = create<TIcon>(Value(), Value(), isFile ? Value() : Value(name), isFile ? Value(name) : Value());
  }
  oFont = a[16];
  nLastKey = 0;
  nHelpId = a[17];
  lResize16 = false;
  lTransparent = a.isNil(20) ? false : a.lg(20);
  // Text and pane colours default to the system's button text and button face colours.
  SetColor(argOr(a, 10, sysColor(COLOR_BTNTEXT)), argOr(a, 11, sysColor(COLOR_BTNFACE)), a[12]);
  if (pixels) {
    nTop = top, nLeft = left, nBottom = bottom, nRight = right;
  } else {
    // Dialog text cells are 15.1 pixels high and 7.9 wide.
    auto cells = [](const Value& v, double factor) { return Value(static_cast<int64_t>(v.asDouble() * factor)); };
    nTop = cells(top, 15.1);
    nLeft = cells(left, 7.9);
    nBottom = cells(bottom, 15.1);
    nRight = cells(right, 7.9);
  }
  // VBX support needs a 16-bit library that no 64-bit or 32-bit program can
  // load: the dialog says so and goes on without it.
  if (lVbx.asLogical() && !fn::VBXINIT(fn::GETINSTANCE(), "").asLogical())
    fn::MSGALERT("VBX support not available");
  // The window class is registered with horizontal and vertical redraw, and the new dialog becomes
  // defaultWindow.
  Register(Value(static_cast<int64_t>(CS_VREDRAW | CS_HREDRAW)));
  defaultWindow() = self;
  return self;
}

// Takes the coordinates as given, with no cell conversion. It clears hWnd so that a later Activate
// creates a new window.
Value TDialog::Define(Args& a) {
  nTop = a[1];
  nLeft = a[2];
  nBottom = a[3];
  nRight = a[4];
  cCaption = a[5];
  nStyle = a[6];
  lVbx = a[7];
  nClrText = argOr(a, 8, sysColor(COLOR_BTNTEXT));
  nClrPane = argOr(a, 9, sysColor(COLOR_BTNFACE));
  oBrush = a[10];
  hWnd = 0;
  nLastKey = 0;
  return Value(this);
}

Value TDialog::Activate(Args& a) {
  Value self(this);
  DialogState& state = dialogs();
  if (hWnd.isNil()) hWnd = 0;
  nLastKey = 0;
  // The Count destructor undoes this increment on every return path, so nested Activate calls see
  // a count above 1.
  ++state.activating;
  struct Count {
    int& n;
    ~Count() { --n; }
  } counted{state.activating};

  // The owner is oWnd when set. Otherwise it is the active window for a nested dialog or one
  // opened while the loop runs, else the loop's main window.
  HWND parent = nullptr;
  if (oWnd.isObject())
    parent = windowOf(oWnd);
  else if (state.activating > 1 || native::loopState().running)
    parent = GetActiveWindow();
  else
    parent = native::loopState().mainWindow;

  lCentered = a.isNil(4) ? false : a.lg(4);
  // Modal is the default.
  lModal = a.isNil(6) ? true : a.lg(6);
  bLClicked = a[1];
  bRClicked = a[8];
  bWhen = a[9];
  bValid = a[5];
  bInit = a[7];
  bPainted = a[3];
  bMoved = a[2];
  lResize16 = a.isNil(10) ? false : a.lg(10);
  nResult = Value();
  lValidating = false;
  lVisible = true;

  // When bWhen answers false, the dialog is never created: nResult becomes 2 and Activate returns
  // nil.
  if (bWhen.isBlock() && !eval(bWhen, self).asLogical()) {
    nResult = 2;
    lVisible = false;
    return Value();
  }

  const Value hParent = handleValue(parent);
  // DIALOGBOX* returns only after the dialog has ended; its answer is the result code.
  if (lModal.asLogical()) {
    if (!cResName.isNil())
      nResult = fn::DIALOGBOX(hResources, cResName, hParent, self);
    else
      nResult = fn::DIALOGBOXINDIRECT(
          instance(), cResData.isString() && !cResData.asString().empty() ? cResData : cToChar(hParent), hParent, self);
    // A result of 65535 raises library error 3, naming the resource or title.
    if (nResult.asInt() == 65535) createDlgError(self);
    lVisible = false;
    return Value();
  }

  // A modeless dialog with controls needs a free slot in the loop's table. The slot is checked
  // before creation and taken by regDialog afterwards.
  const bool withControls = hasControls(aControls);
  if (withControls && !fn::CANREGDIALOG().asLogical()) {
    fn::MSGALERT("Not possible to create more non-modal Dialogs");
    return Value();
  }
  if (!cResName.isNil())
    hWnd = fn::CREATEDLG(hResources, cResName, hParent, self);
  else
    hWnd = fn::CREATEDLGINDIRECT(instance(), cToChar(hParent), hParent, self);
  HWND h = hwndOf(hWnd);
  if (!h) {
    createDlgError(self);
    return Value();
  }
  if (withControls && !native::regDialog(h)) {
    // Registration failed after creation, so the new window is closed again before the alert.
    SendMessageA(h, WM_CLOSE, 0, 0);
    fn::MSGALERT("Not possible to create more non-modal Dialogs");
    return Value();
  }
  // Activate returns at once and the modeless dialog goes on in the message loop.
  ShowWindow(h, SW_SHOWNORMAL);
  return Value();
}

Value TDialog::AdjTop() {
  fn::WNDADJTOP(hWnd);
  return Value();
}

Value TDialog::ChangeFocus() {
  // Posted, not sent, so the focus change runs after the current message is handled.
  PostMessageA(hwndOf(hWnd), native::WM_QX_CHANGEFOCUS, 0, 0);
  return Value();
}

// WM_CLOSE. A modeless dialog closes unless bValid refuses; a modal one
// leaves the message to the system, which turns it into IDCANCEL.
Value TDialog::Close(const Value& nCode) {
  if (lModal.asLogical()) return Value();
  Value self(this);
  // Only an explicit logical false from bValid keeps the window open; nil or any other answer lets
  // it close.
  if (bValid.isBlock()) {
    const Value valid = eval(bValid, self);
    if (valid.isLogical() && !valid.asLogical()) return Value(false);
  }
  // nCode is the code that EndWith posts as the WM_CLOSE wParam.
  nResult = nCode;
  lVisible = false;
  DestroyWindow(hwndOf(hWnd));
  return Value(true);
}

Value TDialog::Command(const Value& wParam, const Value& lParam) {
  // The high word is the notification code and the low word the id: wParam 0x00010065 gives code 1
  // and id 101.
  const auto w = static_cast<uint64_t>(wParam.asInt());
  const int64_t code = static_cast<int64_t>((w >> 16) & 0xFFFF);
  const int64_t id = static_cast<int64_t>(w & 0xFFFF);
  HWND control = hwndOf(lParam);

  // A command with no control handle first goes to the popup menu when it has that item, for any
  // code. It goes to the main menu only for code 0 and an id other than IDCANCEL.
  if (!control) {
    if (auto* popup = as<TMenu>(oPopup); popup && popup->GetMenuItem(id).isObject()) {
      popup->Command(id);
      return Value();
    }
    if (auto* menu = as<TMenu>(oMenu); menu && code == 0 && id != IDCANCEL) {
      menu->Command(id);
      return Value();
    }
  } else if (windowClass(control) == "ToolbarWindow32") {
    if (auto* bar = as<TWindow>(fn::OWNDFROMHWND(lParam))) bar->Command(wParam, lParam);
    return Value();
  }

  if (id == 0) return Value();
  // The system turns Escape into IDCANCEL; while SETDIALOGESC is off that
  // Escape does not close the dialog.
  if (id == IDCANCEL && !dialogs().escCloses && (GetKeyState(VK_ESCAPE) & 0x8000)) return Value();

  Value sender;
  // When several controls share the id, the last one in aControls is the sender.
  for (const Value& ctrl : controlsOf(aControls))
    if (ctrl.isObject() && idOf(ctrl).asInt() == id) sender = ctrl;

  if (code == 0) {
    // Clicks from a control other than Cancel are handled here; IDCANCEL and commands without a
    // control take the branch below.
    if (control && id != IDCANCEL) {
      // A click while the focused control does not validate does nothing,
      // unless the clicked control is a cancel control.
      if (const Ref<TWindow> focused(as<TWindow>(nResult));
          focused && focused->nId.asInt() != id && !focused->lValid().asLogical()) {
        auto* clicked = as<TWindow>(fn::OWNDFROMHWND(lParam));
        if (!(clicked && clicked->lCancel.asLogical())) return Value();
      }
      if (sender.isObject())
        SendMessageA(control, native::WM_QX_CLICK, 0, 0);
      else if (id == IDOK)
        EndWith(Value(1));
    } else {
      // An IDOK without a control moves the focus to the next control instead of closing. A Cancel
      // or an unknown command ends the dialog with 2.
      if (id == IDOK)
        GoNextCtrl(handleValue(GetFocus()));
      else if (control && sender.isObject())
        SendMessageA(control, native::WM_QX_CLICK, 0, 0);
      else
        EndWith(Value(2));
    }
  } else if (code == 1) {
    SendMessageA(control, native::WM_QX_CHANGE, 0, 0);
  } else if (code == 8) {
    SendMessageA(control, native::WM_QX_CLOSEUP, 0, 0);
  }
  return Value();
}

Value TDialog::CtlColor(const Value& hWndCtl, const Value& hDC) {
  const std::string cls = windowClass(hwndOf(hWndCtl));
  auto* holder = as<TControl>(oWnd);
  // Only for a dialog held as a page by its owner, under visual styles. Buttons and statics then
  // get the themed brush from DRAWTHEMED and are told the DC through WM_QX_COLORS.
  if (holder && holder->holdsPages() && (cls == "Button" || cls == "Static") && native::ManifestThemed()) {
    Value themed = fn::DRAWTHEMED(hWndCtl, hDC);
    SendMessageA(hwndOf(hWndCtl), native::WM_QX_COLORS, static_cast<WPARAM>(hDC.asInt()), 0);
    return themed;
  }
  return TWindow::CtlColor(hWndCtl, hDC);
}

// The whole in-memory template: the header, in dialog units relative to
// the parent window, followed by each control's item.
Value TDialog::cToChar(const Value& hWndParent) {
  RECT parent{};
  if (HWND p = hwndOf(hWndParent)) GetWindowRect(p, &parent);
  const auto units = static_cast<DWORD>(GetDialogBaseUnits());
  // Dialog units are 4 per base width horizontally and 8 per base height vertically, measured from
  // the parent's top-left corner. With base units 8 by 16 and a parent at left 20, nLeft 100
  // becomes 4*(100-20)/8 = 40. Without a parent the origin is the screen's.
  const double horizontal = LOWORD(units), vertical = HIWORD(units);
  auto du = [](const Value& v, int origin, double factor, double unit) {
    return static_cast<int>(factor * (v.asDouble() - origin) / unit);
  };
  const std::vector<Value> controls = controlsOf(aControls);
  std::string t = native::dialogHeader(
      static_cast<DWORD>(nStyle.asInt()), static_cast<int>(controls.size()), du(nTop, parent.top, 8, vertical),
      du(nLeft, parent.left, 4, horizontal), du(nBottom, parent.top, 8, vertical),
      du(nRight, parent.left, 4, horizontal), cCaption.isString() ? cCaption.asString() : std::string(), true);
  for (const Value& ctrl : controls)
    if (auto* control = as<TControl>(ctrl)) t += control->cToChar(Value()).asString();
  return Value(std::move(t));
}

// A control without an id gets a new one. An id already in aControls raises library error 2 and
// leaves the control out.
Value TDialog::DefControl(const Value& oCtrl) {
  auto* control = as<TControl>(oCtrl);
  if (!control) return Value();
  if (control->nId.isNil()) control->nId = control->GetNewId();
  const Value id = control->nId;
  for (const Value& ctrl : controlsOf(aControls)) {
    if (sameId(idOf(ctrl), id)) {
      raiseLibraryError(2, idText(id));
      return Value();
    }
  }
  AddControl(oCtrl);
  // A zero handle marks the control as not yet bound; Initiate binds it.
  control->hWnd = 0;
  return Value();
}

Value TDialog::Destroy() {
  // After a modal End cleared hWnd, the handle kept in ended_ is restored so the base Destroy can
  // release the window's resources.
  if (!hWnd.asInt() && ended_) hWnd = native::handleValue(ended_);
  ended_ = nullptr;
  TWindow::Destroy();
  return lModal.asLogical() ? Value() : Value(true);
}

// Handles WM_PAINT. bStart is cleared before it runs, so it runs once only, even when it causes
// another repaint.
Value TDialog::Display() {
  BeginPaint();
  Paint();
  EndPaint();
  if (!bStart.isNil()) {
    const Value start = bStart;
    bStart = Value();
    eval(start, Value());
  }
  return Value(false);
}

Value TDialog::End() { return EndWith(Value()); }

// Closes with nCode (2 by default); false when bValid refuses and the
// dialog stays.
Value TDialog::EndWith(const Value& nCode) {
  Value self(this);
  const Value code = nCode.isNil() ? Value(2) : nCode;
  HWND h = hwndOf(hWnd);
  // A modeless dialog is closed by its own WM_CLOSE, whose wParam carries the code to Close, where
  // bValid is checked.
  if (!lModal.asLogical()) {
    PostMessageA(h, WM_CLOSE, static_cast<WPARAM>(code.asInt()), 0);
    native::sysRefresh();
    // The close ran inside the refresh: the dialog is gone unless bValid
    // kept it.
    return Value(!IsWindow(h));
  }
  // bValid is checked here for modal dialogs because Close returns early for them.
  if (bValid.isBlock()) {
    const Value valid = eval(bValid, self);
    if (valid.isLogical() && !valid.asLogical()) return Value(false);
  }
  nResult = code;
  fn::ENDDIALOG(hWnd, code);
  // hWnd is zeroed while the system tears the window down; ended_ lets Destroy still find it.
  ended_ = h;
  hWnd = 0;
  native::sysRefresh(true);
  return Value(true);
}

Value TDialog::EraseBkGnd(const Value& hDC) {
  // bEraseBkGnd takes precedence; otherwise a brush fills the client area and 1 reports the
  // background as erased, while nil leaves it to the default.
  if (!bEraseBkGnd.isNil()) return eval(bEraseBkGnd, hDC);
  if (auto* brush = as<TBrush>(oBrush)) {
    RECT r{};
    GetClientRect(hwndOf(hWnd), &r);
    FillRect(handleOf<HDC>(hDC), &r, handleOf<HBRUSH>(brush->hBrush));
    return Value(1);
  }
  return Value();
}

Value TDialog::GetHotPos(const Value& nChar, const Value& hWndExcept) {
  HotKeySearch search{hwndOf(hWnd), hwndOf(hWndExcept), static_cast<int>(nChar.asInt())};
  EnumChildWindows(search.dialog, &findHotKey, reinterpret_cast<LPARAM>(&search));
  HWND found = search.found;
  // A label's hot key goes to the control after it.
  if (found && upper(windowClass(found)) == "STATIC") {
    do {
      found = GetWindow(found, GW_HWNDNEXT);
    } while (found && upper(windowClass(found)) == "STATIC");
  }
  // A null handle comes back when no child matches or only labels follow the match.
  return handleValue(found);
}

Value TDialog::GetItem(const Value& nId) { return handleValue(GetDlgItem(hwndOf(hWnd), static_cast<int>(nId.asInt()))); }

Value TDialog::GotFocus(const Value&) {
  lFocused = true;
  return eval(bGotFocus);
}

Value TDialog::HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam) {
  switch (static_cast<UINT>(nMsg.asInt())) {
    // WM_INITDIALOG binds the controls through Initiate; WM_PRINTCLIENT is answered 1 without
    // drawing.
    case WM_INITDIALOG: return Initiate(wParam, lParam);
    case WM_PAINT: return Display();
    case WM_PRINTCLIENT: return PrintClient(wParam);
    case WM_LBUTTONDOWN:
      // While help mode is on, after SC_CONTEXTHELP, a click opens the dialog's own help instead
      // of acting. Help also switches help mode off.
      if (lHelpIcon.asLogical()) {
        Help(Value(), Value());
        return Value();
      }
      break;
    default: break;
  }
  return TWindow::HandleEvent(nMsg, wParam, lParam);
}

// WM_HELP: the help of the control it names, when it has a help id, else
// the dialog's.
Value TDialog::Help(const Value&, const Value& lParam) {
  lHelpIcon = false;
  DialogState& state = dialogs();
  // The inHelp flag stops a re-entered Help from opening help again; Reset clears it on every
  // return.
  if (state.inHelp) return Value(1);
  state.inHelp = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{state.inHelp};
  Ref<TWindow> ctrl;
  // A nil or zero lParam gives a null HELPINFO, so the dialog's own topic is shown.
  if (const auto* info = reinterpret_cast<const HELPINFO*>(static_cast<intptr_t>(lParam.asInt())))
    ctrl = Ref<TWindow>(as<TWindow>(fn::OWNDFROMHWND(handleValue(info->hItemHandle))));
  if (ctrl && !ctrl->nHelpId.isNil())
    ctrl->HelpTopic();
  else
    HelpTopic();
  return Value(1);
}

// WM_INITDIALOG: the dialog's window exists; its controls are bound to
// their windows.
Value TDialog::Initiate(const Value&, const Value& hDlg) {
  Value self(this);
  Value answer = true;
  // A modal dialog gets its handle only here, from the message's lParam.
  if (hDlg.asInt()) hWnd = hDlg;
  HWND h = hwndOf(hWnd);
  if (!lModal.asLogical()) Link(Value());
  if (lVbx.asLogical() && !fn::VBXINITDIALOG(hWnd, fn::GETRESOURCES(), cResName).asLogical())
    fn::MSGALERT("Error on VBX's initialization");
  if (oFont.isNil())
    GetFont();
  else
    SetFont(oFont);
  const std::vector<Value> controls = controlsOf(aControls);
  // Transparency is set before the controls' Initiate runs, so they start out transparent;
  // staysOpaque controls are left as they are.
  if (lTransparent.asLogical()) {
    fn::FIXSAYS(hWnd);
    for (const Value& ctrl : controls)
      if (auto* control = as<TControl>(ctrl); control && !control->staysOpaque()) control->lTransparent = true;
  }
  for (const Value& ctrl : controls) {
    if (auto* control = as<TControl>(ctrl)) {
      // Each control learns its dialog before Initiate binds it to its window by id.
      control->oWnd = self;
      control->Initiate(hWnd);
    }
  }
  const bool fromResource = !cResName.isNil();
  // Applies only to resource dialogs. The window and every child are widened by the factor, with
  // heights unchanged: a width of 300 becomes 350, and a child at x 30 moves to 35.
  if (lResize16.asLogical() && fromResource) {
    constexpr double kFactor = 1.16668;
    RECT r{};
    GetWindowRect(h, &r);
    SetWindowPos(h, nullptr, 0, 0, static_cast<int>((r.right - r.left) * kFactor), r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    for (HWND child = GetWindow(h, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      RECT c{};
      GetWindowRect(child, &c);
      MapWindowPoints(HWND_DESKTOP, h, reinterpret_cast<POINT*>(&c), 2);
      SetWindowPos(child, nullptr, static_cast<int>(c.left * kFactor), c.top,
                   static_cast<int>((c.right - c.left) * kFactor), c.bottom - c.top,
                   SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    }
  }
  // Centred when asked. Otherwise only a dialog built from its own controls is moved to
  // nTop,nLeft, while resource and cResData templates keep their own position.
  if (lCentered.asLogical())
    Center(Value());
  else if (!fromResource && !(cResData.isString() && !cResData.asString().empty()))
    TWindow::Move(nTop, nLeft, Value(), Value(), Value());
  if (!cCaption.isNil()) SetWindowTextA(h, cCaption.asString().c_str());
  // For a resource dialog the style is read back from the window, so the scroll bars follow the
  // resource.
  if (fromResource) nStyle = Value(static_cast<int64_t>(static_cast<DWORD>(GetWindowLongPtrA(h, GWL_STYLE))));
  const int64_t style = nStyle.asInt();
  if (style & WS_VSCROLL)
    oVScroll = ownBar(true);
  if (style & WS_HSCROLL)
    oHScroll = ownBar(false);
  // WM_SETICON with wParam 0 sets the small icon.
  if (auto* icon = as<TIcon>(oIcon)) SendMessageA(h, WM_SETICON, 0, static_cast<LPARAM>(icon->hIcon.asInt()));
  const Value init = eval(bInit, self);
  if (init.isLogical() && !init.asLogical()) answer = false;  // bInit placed the focus itself
  Help95();
  AEvalWhen();
  // True lets the system put the focus on the first control; false keeps the focus where bInit put
  // it.
  return answer;
}

// The folder that holds a dialog as one of its pages, else null.
TWindow* TDialog::pageHolder() const {
  auto* holder = as<TWindow>(oWnd);
  return holder && holder->holdsPages() ? holder : nullptr;
}

// Escape cancels a dialog whatever window owns it (a control's popup, a
// dialog over a browse's panel, too); a page of a folder hands it on to
// the folder, and so to the dialog that holds the folder.
Value TDialog::KeyChar(const Value& nKey, const Value& nFlags) {
  if (nKey.asInt() == VK_ESCAPE) {
    // Escape from a page is passed to its folder, and through the folder to the dialog that holds
    // it.
    if (TWindow* folder = pageHolder()) return folder->KeyChar(nKey, nFlags);
    // Without an owner object, Escape is swallowed: nil comes back and the base KeyChar is not
    // called.
    if (!oWnd.isObject()) return Value();
    // Owners that are MDI windows or dialogs close on Escape whatever SETDIALOGESC says; other
    // owners close only while it is on.
    if (escapeOwner(oWnd) || dialogs().escCloses) {
      EndWith(Value());
      return Value(0);
    }
  }
  return TWindow::KeyChar(nKey, nFlags);
}

Value TDialog::KeyDown(const Value& nKey, const Value& nFlags) {
  // Unlike KeyChar, KeyDown closes only while SETDIALOGESC is on, whatever the owner.
  if (nKey.asInt() == VK_ESCAPE) {
    if (TWindow* folder = pageHolder()) return folder->KeyDown(nKey, nFlags);
    if (dialogs().escCloses) {
      EndWith(Value());
      return Value(0);
    }
  }
  return TWindow::KeyDown(nKey, nFlags);
}

Value TDialog::LostFocus(const Value&) {
  lFocused = false;
  return eval(bLostFocus);
}

Value TDialog::MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) {
  // In help mode the cursor is left alone; otherwise the dialog's cursor object is used, or the
  // arrow.
  if (!lHelpIcon.asLogical()) {
    if (auto* cursor = as<TCursor>(oCursor))
      SetCursor(handleOf<HCURSOR>(cursor->hCursor));
    else
      SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  }
  SetMsg(cMsg, Value());
  CheckToolTip();
  // Without bMMoved the answer is false.
  return bMMoved.isBlock() ? eval(bMMoved, nRow, nCol, nFlags) : Value(false);
}

Value TDialog::NcActivate(const Value& lActive) { return eval(bNcActivate, lActive, Value(this)); }

Value TDialog::Paint() { return bPainted.isBlock() ? eval(bPainted, hDC, cPS, Value(this)) : Value(); }

Value TDialog::PrintClient(const Value&) { return Value(1); }

// The answer is the inverse of EndWith's: false when the dialog closed, true when bValid kept it
// open.
Value TDialog::QueryEndSession() { return Value(!EndWith(Value()).asLogical()); }

Value TDialog::SetControl(const Value& oCtrl) {
  // oClient is set to the control, then ReSize runs.
  oClient = oCtrl;
  ReSize(Value(), Value(), Value());
  return Value();
}

Value TDialog::SetFont(const Value& font) {
  TWindow::SetFont(font);
  if (auto* font = as<TFont>(oFont)) {
    const auto hFont = static_cast<WPARAM>(font->hFont.asInt());
    // Only direct children get the font, each with redraw TRUE.
    for (HWND child = GetWindow(hwndOf(hWnd), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      SendMessageA(child, WM_SETFONT, hFont, TRUE);
  }
  return Value();
}

// The low four bits of a system command are the system's own.
Value TDialog::SysCommand(const Value& nCmd, const Value& lParam) {
  // Example: 0xF063 is masked to 0xF060, which is SC_CLOSE.
  const int64_t cmd = nCmd.asInt() & 0xFFF0;
  // A modal dialog's SC_CLOSE only releases any mouse capture and answers false; the base
  // SysCommand is not called.
  if (cmd == SC_CLOSE && lModal.asLogical()) {
    if (GetCapture()) ReleaseCapture();
    return Value(false);
  }
  if (cmd == SC_CONTEXTHELP) {
    // Switches on help mode for the next click, which HandleEvent turns into Help.
    lHelpIcon = true;
    return Value(false);
  }
  return TWindow::SysCommand(nCmd, lParam);
}

// The caption's help button, while the dialog wants it.
Value TDialog::Help95() {
  // A nil lHelpIcon counts as wanted. The extended style is only ever added here, never removed.
  if (lHelpIcon.isNil() || lHelpIcon.asLogical()) {
    HWND h = hwndOf(hWnd);
    SetWindowLongPtrA(h, GWL_EXSTYLE, GetWindowLongPtrA(h, GWL_EXSTYLE) | WS_EX_CONTEXTHELP);
  }
  return Value();
}

}  // namespace xb

using namespace xb;

// SETDIALOGESC(lOnOff): whether Escape closes dialogs; a logical argument
// sets it. Answers the setting.
XB_FUNC(SETDIALOGESC) {
  // Any other argument count or type only queries the setting.
  if (args.count() == 1 && args[1].isLogical()) dialogs().escCloses = args.lg(1);
  return Value(dialogs().escCloses);
}

// Gives scripts the error that Activate raises, with the dialog as argument 1.
XB_FUNC(CREATEDLGERROR) { return createDlgError(args[1]); }
