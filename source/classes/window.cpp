/*
 * Wraps a Win32 window in a script object whose members are bound by XB_CLASS. New turns text-cell
 * coordinates into pixels and registers the window class once per script class. Create then makes
 * the window and Link puts the object into a slot of a process-wide registry; the slot number is
 * handed to xchangeProc, which subclasses the window. Fonts and brushes are shared objects with
 * use counts: holders add a user and End them when they let go. Destroy ends those held objects,
 * unlinks and, for the main window, ends the message loop. Message handlers forward commands,
 * menu, DDE, drop and help events to the user's blocks or to the window's controls and menus.
 */
#include "source/classes/window.h"

#include <windows.h>
#include <shellapi.h>
#include <dde.h>
#include <commctrl.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "native/bitmappair.h"
#include "native/colors.h"
#include "native/commdlg.h"
#include "native/ddeatoms.h"
#include "native/dragdrop.h"
#include "native/geometry.h"
#include "native/globalmem.h"
#include "native/help.h"
#include "native/libmessages.h"
#include "native/loop.h"
#include "native/native.h"
#include "native/winproc.h"
#include "native/wndfuncs.h"
#include "runtime/block.h"
#include "runtime/error.h"
#include "runtime/fn_set.h"
#include "runtime/functions.h"
#include "source/classes/acctable.h"
#include "source/classes/brush.h"
#include "source/classes/control.h"
#include "source/classes/cursor.h"
#include "source/classes/dde.h"
#include "source/classes/font.h"
#include "source/classes/icon.h"
#include "source/classes/members.h"
#include "source/classes/menu.h"
#include "source/classes/objstream.h"
#include "source/classes/rect.h"
#include "source/classes/scrollbar.h"
#include "source/classes/timer.h"
#include "source/classes/window_menudraw.h"
#include "source/function/helpfront.h"
#include "source/function/sysinfo.h"

namespace xb {

using native::AppInstance;
using native::handleValue;

// The menu item last selected, stored by MenuSelect and read by HelpF1.
Value TWindow::oMItemSelect;
Value TWindow::nToolTip{900};
// Property and PropCount read this list through objstream::designList.
Value TWindow::aProperties = Value::array({"cTitle", "cVarName", "nClrText", "nClrPane", "bClrGrad", "nTop", "nLeft",
                                           "nWidth", "nHeight", "Cargo", "oMenu", "oFont"});
// Each entry is an event name followed by its parameter names; Event and EveCount read the list.
Value TWindow::aEvents = Value::array({Value::array({"OnClick", "nRow", "nCol", "nKeyFlags"}),
                                       Value::array({"OnMouseMove", "nRow", "nCol", "nKeyFlags"}),
                                       Value::array({"OnKeyDown", "nKey", "nFlags"}), Value::array({"OnMove"}),
                                       Value::array({"OnPaint"}), Value::array({"OnResize"})});

// Binds fields, class data and methods to their script names. lRegistered reads and assigns the
// per-class flag from registered(). ReadFile answers nil. cTitle, nHeight and nWidth each serve
// both reading and assigning through one method.
XB_CLASS(TWindow, HBObject) {
  c.data("hWnd", &TWindow::hWnd)
      .data("nOldProc", &TWindow::nOldProc)
      .data("bInit", &TWindow::bInit)
      .data("bMoved", &TWindow::bMoved)
      .data("bLClicked", &TWindow::bLClicked)
      .data("bLButtonUp", &TWindow::bLButtonUp)
      .data("bKeyDown", &TWindow::bKeyDown)
      .data("bPainted", &TWindow::bPainted)
      .data("bMButtonDown", &TWindow::bMButtonDown)
      .data("bMButtonUp", &TWindow::bMButtonUp)
      .data("bRClicked", &TWindow::bRClicked)
      .data("bRButtonUp", &TWindow::bRButtonUp)
      .data("bMouseWheel", &TWindow::bMouseWheel)
      .data("bResized", &TWindow::bResized)
      .data("bLDblClick", &TWindow::bLDblClick)
      .data("bWhen", &TWindow::bWhen)
      .data("bValid", &TWindow::bValid)
      .data("bKeyChar", &TWindow::bKeyChar)
      .data("bMMoved", &TWindow::bMMoved)
      .data("bGotFocus", &TWindow::bGotFocus)
      .data("bLostFocus", &TWindow::bLostFocus)
      .data("bDropFiles", &TWindow::bDropFiles)
      .data("bDdeInit", &TWindow::bDdeInit)
      .data("bDdeExecute", &TWindow::bDdeExecute)
      .data("bCommNotify", &TWindow::bCommNotify)
      .data("bMenuSelect", &TWindow::bMenuSelect)
      .data("bZip", &TWindow::bZip)
      .data("bUnZip", &TWindow::bUnZip)
      .data("bDropOver", &TWindow::bDropOver)
      .data("bCopy", &TWindow::bCopy)
      .data("bCut", &TWindow::bCut)
      .data("bFind", &TWindow::bFind)
      .data("bPaste", &TWindow::bPaste)
      .data("bPrint", &TWindow::bPrint)
      .data("bUnDo", &TWindow::bUnDo)
      .data("bReDo", &TWindow::bReDo)
      .data("bDelete", &TWindow::bDelete)
      .data("bSelectAll", &TWindow::bSelectAll)
      .data("bFindNext", &TWindow::bFindNext)
      .data("bReplace", &TWindow::bReplace)
      .data("bProperties", &TWindow::bProperties)
      .data("cCaption", &TWindow::cCaption)
      .data("cPS", &TWindow::cPS)
      .data("cVarName", &TWindow::cVarName)
      .data("nPaintCount", &TWindow::nPaintCount)
      .data("cMsg", &TWindow::cMsg)
      .data("cToolTip", &TWindow::cToolTip)
      .data("Cargo", &TWindow::Cargo)
      .data("hDC", &TWindow::hDC)
      .data("nId", &TWindow::nId)
      .data("lActive", &TWindow::lActive)
      .data("lCancel", &TWindow::lCancel)
      .data("lFocused", &TWindow::lFocused)
      .data("lVisible", &TWindow::lVisible)
      .data("lDesign", &TWindow::lDesign)
      .data("lVbx", &TWindow::lVbx)
      .data("lValidating", &TWindow::lValidating)
      .data("lBalloon", &TWindow::lBalloon)
      .data("nTop", &TWindow::nTop)
      .data("nLeft", &TWindow::nLeft)
      .data("nBottom", &TWindow::nBottom)
      .data("nRight", &TWindow::nRight)
      .data("nStyle", &TWindow::nStyle)
      .data("nExStyle", &TWindow::nExStyle)
      .data("nChrHeight", &TWindow::nChrHeight)
      .data("nChrWidth", &TWindow::nChrWidth)
      .data("nLastKey", &TWindow::nLastKey)
      .data("nClrPane", &TWindow::nClrPane)
      .data("nClrText", &TWindow::nClrText)
      .data("bClrGrad", &TWindow::bClrGrad)
      .data("nResult", &TWindow::nResult)
      .data("nHelpId", &TWindow::nHelpId)
      .data("hCtlFocus", &TWindow::hCtlFocus)
      .data("aControls", &TWindow::aControls)
      .data("aMinMaxInfo", &TWindow::aMinMaxInfo)
      .data("oBar", &TWindow::oBar)
      .data("oBrush", &TWindow::oBrush)
      .data("oCursor", &TWindow::oCursor)
      .data("oFont", &TWindow::oFont)
      .data("oIcon", &TWindow::oIcon)
      .data("oMenu", &TWindow::oMenu)
      .data("oSysMenu", &TWindow::oSysMenu)
      .data("oPopup", &TWindow::oPopup)
      .data("oMsgBar", &TWindow::oMsgBar)
      .data("oWnd", &TWindow::oWnd)
      .data("oVScroll", &TWindow::oVScroll)
      .data("oHScroll", &TWindow::oHScroll)
      .data("oDragCursor", &TWindow::oDragCursor)
      .data("oCtlFocus", &TWindow::oCtlFocus)
      .data("oTop", &TWindow::oTop)
      .data("oLeft", &TWindow::oLeft)
      .data("oBottom", &TWindow::oBottom)
      .data("oRight", &TWindow::oRight)
      .data("oClient", &TWindow::oClient)
      .data("bSocket", &TWindow::bSocket)
      .data("bTaskBar", &TWindow::bTaskBar)
      .data("bEraseBkGnd", &TWindow::bEraseBkGnd)
      .data("OnClick", &TWindow::OnClick)
      .data("OnMouseMove", &TWindow::OnMouseMove)
      .data("OnKeyDown", &TWindow::OnKeyDown)
      .data("OnMove", &TWindow::OnMove)
      .data("OnPaint", &TWindow::OnPaint)
      .data("OnResize", &TWindow::OnResize)
      .data("nPosition", &TWindow::nPosition)
      .inlineMethod("lRegistered", [](TWindow& self, Args&) { return self.registered(); })
      .inlineMethod("_lRegistered", [](TWindow& self, Args& a) { return self.registered() = a[1]; })
      .classdata("oMItemSelect", &TWindow::oMItemSelect)
      .classdata("nToolTip", &TWindow::nToolTip)
      .classdata("aProperties", &TWindow::aProperties)
      .classdata("aEvents", &TWindow::aEvents)
      .method<&TWindow::New>("New")
      .method<&TWindow::Activate>("Activate")
      .method<&TWindow::AddControl>("AddControl")
      .method<&TWindow::AsyncSelect>("AsyncSelect")
      .method<&TWindow::BeginPaint>("BeginPaint")
      .method<&TWindow::Box>("Box")
      .method<&TWindow::Capture>("Capture")
      .method<&TWindow::Center>("Center")
      .method<&TWindow::CheckToolTip>("CheckToolTip")
      .method<&TWindow::ChildLevel>("ChildLevel")
      .method<&TWindow::Close>("Close")
      .method<&TWindow::Command>("Command")
      .method<&TWindow::CommNotify>("CommNotify")
      .method<&TWindow::Circle>("Circle")
      .method<&TWindow::CoorsUpdate>("CoorsUpdate")
      .method<&TWindow::Copy>("Copy")
      .method<&TWindow::Create>("Create")
      .method<&TWindow::CtlColor>("CtlColor")
      .accessAssign<&TWindow::cTitle>("cTitle")
      .method<&TWindow::Cut>("Cut")
      .method<&TWindow::DdeInitiate>("DdeInitiate")
      .method<&TWindow::DdeAck>("DdeAck")
      .method<&TWindow::DdeExecute>("DdeExecute")
      .method<&TWindow::DdeTerminate>("DdeTerminate")
      .method<&TWindow::Delete>("Delete")
      .method<&TWindow::DestroyToolTip>("DestroyToolTip")
      .method<&TWindow::Disable>("Disable")
      .method<&TWindow::DispBegin>("DispBegin")
      .method<&TWindow::DispEnd>("DispEnd")
      .method<&TWindow::DrawItem>("DrawItem")
      .method<&TWindow::DropFiles>("DropFiles")
      .method<&TWindow::DropOver>("DropOver")
      .method<&TWindow::Enable>("Enable")
      .method<&TWindow::End>("End")
      .method<&TWindow::EndPaint>("EndPaint")
      .method<&TWindow::EraseBkGnd>("EraseBkGnd")
      .method<&TWindow::Event>("Event")
      .method<&TWindow::EveCount>("EveCount")
      .method<&TWindow::Find>("Find")
      .method<&TWindow::FindNext>("FindNext")
      .method<&TWindow::FirstActiveCtrl>("FirstActiveCtrl")
      .method<&TWindow::FloodFill>("FloodFill")
      .method<&TWindow::GenDbf>("GenDbf")
      .method<&TWindow::cGenPrg>("cGenPrg")
      .method<&TWindow::nGetChrHeight>("nGetChrHeight")
      .method<&TWindow::GetCliRect>("GetCliRect")
      .method<&TWindow::GetFont>("GetFont")
      .method<&TWindow::GetRect>("GetRect")
      .method<&TWindow::GetDC>("GetDC")
      .method<&TWindow::GetDlgCode>("GetDlgCode")
      .method<&TWindow::GetMinMaxInfo>("GetMinMaxInfo")
      .method<&TWindow::GetWidth>("GetWidth")
      .method<&TWindow::GetText>("GetText")
      .method<&TWindow::GoNextCtrl>("GoNextCtrl")
      .method<&TWindow::GoPrevCtrl>("GoPrevCtrl")
      .method<&TWindow::GotFocus>("GotFocus")
      .method<&TWindow::GoTop>("GoTop")
      .method<&TWindow::HandleEvent>("HandleEvent")
      .accessAssign<&TWindow::nHeight>("nHeight")
      .method<&TWindow::Help>("Help")
      .method<&TWindow::HelpF1>("HelpF1")
      .method<&TWindow::HelpTopic>("HelpTopic")
      .method<&TWindow::Hide>("Hide")
      .method<&TWindow::HScroll>("HScroll")
      .method<&TWindow::Iconize>("Iconize")
      .method<&TWindow::InitMenuPopup>("InitMenuPopup")
      .method<&TWindow::Inspect>("Inspect")
      .method<&TWindow::KeyDown>("KeyDown")
      .method<&TWindow::KeyChar>("KeyChar")
      .method<&TWindow::KillFocus>("KillFocus")
      .method<&TWindow::LastActiveCtrl>("LastActiveCtrl")
      .method<&TWindow::LButtonDown>("LButtonDown")
      .method<&TWindow::LButtonUp>("LButtonUp")
      .method<&TWindow::LDblClick>("LDblClick")
      .method<&TWindow::Line>("Line")
      .method<&TWindow::Link>("Link")
      .method<&TWindow::Load>("Load")
      .method<&TWindow::LoadFile>("LoadFile")
      .method<&TWindow::LostFocus>("LostFocus")
      .method<&TWindow::MenuChar>("MenuChar")
      .method<&TWindow::MenuSelect>("MenuSelect")
      .method<&TWindow::Moved>("Moved")
      .method<&TWindow::NcActivate>("NcActivate")
      .method<&TWindow::NcMouseMove>("NcMouseMove")
      .method<&TWindow::lWhen>("lWhen")
      .method<&TWindow::Maximize>("Maximize")
      .method<&TWindow::MButtonDown>("MButtonDown")
      .method<&TWindow::MButtonUp>("MButtonUp")
      .method<&TWindow::MeasureItem>("MeasureItem")
      .method<&TWindow::Minimize>("Minimize")
      .method<&TWindow::MouseMove>("MouseMove")
      .method<&TWindow::MouseWheel>("MouseWheel")
      .method<&TWindow::Move>("Move")
      .method<&TWindow::Normal>("Normal")
      .method<&TWindow::Notify>("Notify")
      .method<&TWindow::NcPaint>("NcPaint")
      .accessAssign<&TWindow::nWidth>("nWidth")
      .method<&TWindow::Paint>("Paint")
      .method<&TWindow::PaletteChanged>("PaletteChanged")
      .method<&TWindow::Paste>("Paste")
      .method<&TWindow::PostMsg>("PostMsg")
      .method<&TWindow::Property>("Property")
      .method<&TWindow::Properties>("Properties")
      .method<&TWindow::PropCount>("PropCount")
      .method<&TWindow::QueryDragIcon>("QueryDragIcon")
      .method<&TWindow::QueryEndSession>("QueryEndSession")
      .method<&TWindow::QueryNewPalette>("QueryNewPalette")
      .method<&TWindow::RButtonDown>("RButtonDown")
      .method<&TWindow::RButtonUp>("RButtonUp")
      .method<&TWindow::Restore>("Restore")
      .method<&TWindow::Destroy>("Destroy")
      .method<&TWindow::ReDo>("ReDo")
      .method<&TWindow::ReleaseDC>("ReleaseDC")
      .method<&TWindow::Refresh>("Refresh")
      .method<&TWindow::Register>("Register")
      .method<&TWindow::ReSize>("ReSize")
      .inlineMethod("ReadFile", [](TWindow&, Args&) { return Value(); })
      .method<&TWindow::Print>("Print")
      .method<&TWindow::HardCopy>("HardCopy")
      .method<&TWindow::Replace>("Replace")
      .method<&TWindow::Save>("Save")
      .method<&TWindow::SaveFile>("SaveFile")
      .method<&TWindow::SaveToBmp>("SaveToBmp")
      .method<&TWindow::SaveToText>("SaveToText")
      .method<&TWindow::Say>("Say")
      .method<&TWindow::SayBitmap>("SayBitmap")
      .method<&TWindow::SayRect>("SayRect")
      .method<&TWindow::SelColor>("SelColor")
      .method<&TWindow::SelectAll>("SelectAll")
      .method<&TWindow::SendMsg>("SendMsg")
      .method<&TWindow::SetBounds>("SetBounds")
      .method<&TWindow::SetBrush>("SetBrush")
      .method<&TWindow::SetColor>("SetColor")
      .method<&TWindow::SetCoors>("SetCoors")
      .method<&TWindow::SetFocus>("SetFocus")
      .method<&TWindow::SelFont>("SelFont")
      .method<&TWindow::SetFont>("SetFont")
      .method<&TWindow::SetIcon>("SetIcon")
      .method<&TWindow::SetMenu>("SetMenu")
      .method<&TWindow::SetMsg>("SetMsg")
      .method<&TWindow::SetPixel>("SetPixel")
      .method<&TWindow::SetSize>("SetSize")
      .method<&TWindow::SetText>("SetText")
      .method<&TWindow::Show>("Show")
      .method<&TWindow::ShowToolTip>("ShowToolTip")
      .method<&TWindow::SysCommand>("SysCommand")
      .method<&TWindow::TaskBar>("TaskBar")
      .method<&TWindow::Timer>("Timer")
      .method<&TWindow::ToolWindow>("ToolWindow")
      .method<&TWindow::UnDo>("UnDo")
      .method<&TWindow::UnLink>("UnLink")
      .method<&TWindow::UnZip>("UnZip")
      .method<&TWindow::ClientEdge>("ClientEdge")
      .method<&TWindow::Zip>("Zip")
      .method<&TWindow::Update>("Update")
      .method<&TWindow::lValid>("lValid")
      .method<&TWindow::VScroll>("VScroll")
      .method<&TWindow::nVertRes>("nVertRes")
      .method<&TWindow::nHorzRes>("nHorzRes")
      .method<&TWindow::AEvalWhen>("AEvalWhen")
      .method<&TWindow::VbxFireEvent>("VbxFireEvent");
}

namespace {

// A holder takes a shared font or brush: one more user (an unset count
// counts from 0).
template <class T>
void addUser(T& shared) {
  // A nil count reads as 0, so the first holder makes it 1.
  shared.nCount = shared.nCount.asInt() + 1;
}

// The End of a held font, brush, cursor, icon or menu.
template <class T>
void endHeld(const Value& obj) {
  // Does nothing when obj is not a T, so nil fields are passed freely.
  if (T* held = as<T>(obj)) held->End();
}

HFONT fontOf(const TFont& font) { return handleOf<HFONT>(font.hFont); }

// Text-cell rows and columns to pixels.
Value scaled(const Value& v, int factor) {
  // Integers stay integral: row 2 times 16 gives 32.
  return v.isIntegral() ? Value(v.asInt() * factor) : Value(v.asDouble() * factor);
}

// The system's message for GetLastError, with trailing CR, LF and spaces removed; empty when the
// system has none. It must run before any call that can change the last error.
std::string lastErrorText() {
  const DWORD code = GetLastError();
  char* buffer = nullptr;
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, 0, reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
  std::string text = n && buffer ? std::string(buffer, n) : std::string();
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// The library error 6, raised through the error block.
Value wndCreateError(const Value& wnd) {
  // Read first, while the last error is still the one from the failed creation.
  std::string system = lastErrorText();
  std::string caption;
  if (const TWindow* w = as<TWindow>(wnd); w && w->cCaption.isString()) caption = w->cCaption.asString();
  ErrorInfo e;
  e.subSystem = "Torvane";
  e.subCode = 6;
  e.severity = ES_CATASTROPHIC;
  e.description = "Cannot create window or control";
  // The class name is taken only when wnd is an object, and the caption only when it is a string.
  e.operation = "\r\nClass: " + (wnd.isObject() ? wnd.asObject()->className() : std::string()) +
                "\r\nCaption: " + caption + "\r\nSystem Error: " + system;
  // Answers whatever the error block returns.
  return launchError(makeError(e));
}

// Walks up from h and collects its ancestors. A window whose upper-cased class contains BROWSE
// stops the walk and is left out. A top-level dialog (#32770 without WS_CHILD), a TMDICHILD or a
// TWINDOW is the last one kept.
std::vector<HWND> scanParents(HWND h) {
  std::vector<HWND> parents;
  while ((h = GetParent(h)) != nullptr) {
    char buffer[256] = {};
    GetClassNameA(h, buffer, sizeof buffer);
    const std::string cls = upper(buffer);
    if (cls.find("BROWSE") != std::string::npos) break;
    parents.push_back(h);
    if (cls == "#32770" && !(GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD)) break;
    if (cls == "TMDICHILD" || cls == "TWINDOW") break;
  }
  return parents;
}

}  // namespace

// A linear search of the registry; nil for a null handle or for a window that was never linked.
Value windowObject(HWND h) {
  if (!h) return Value();
  for (const Value& v : native::windowRegistry().asArray()->items)
    if (windowOf(v) == h) return v;
  return Value();
}

// One default window for the process: New sets it, Destroy clears it when it is this window, and
// SETWNDDEFAULT assigns it.
Value& defaultWindow() {
  static Value wnd;
  return wnd;
}

// One flag per script class, keyed by its ClassInfo, so each subclass registers its own window
// class. It starts as nil.
Value& TWindow::registered() const {
  static std::unordered_map<const ClassInfo*, Value> flags;
  return flags[&xbClass()];
}

// Lays the fields out in New's argument order, 1 (top) to 21 (pixels).
Value TWindow::NewWith(const WindowArgs& w) {
  Value values[] = {w.top,     w.left,    w.bottom,    w.right,      w.caption,     w.style,       w.menu,
                    w.brush,   w.icon,    w.owner,     w.vScroll,    w.hScroll,     w.foreColor,   w.backColor,
                    w.cursor,  w.border,  w.sysMenu,   w.captionBar, w.minimizeBox, w.maximizeBox, w.pixels};
  Args a(values, std::size(values));
  return TWindow::New(a);
}

Value TWindow::New(Args& a) {
  Value self(this);
  // The defaults are text cells, rows 2..20 and columns 2..70.
  Value top = argOr(a, 1, 2), left = argOr(a, 2, 2), bottom = argOr(a, 3, 20), right = argOr(a, 4, 70);
  int64_t style = a.ni(6);
  // Without an explicit style one is built. Border NONE adds WS_POPUP, SINGLE adds WS_THICKFRAME,
  // and other names add neither. The system menu and the minimize and maximize boxes default to
  // on, but only go with a caption bar, which also defaults to on.
  if (style == 0) {
    const std::string border = upper(argOr(a, 16, "SINGLE").asString());
    style = WS_CLIPCHILDREN;
    if (border == "NONE") style |= WS_POPUP;
    if (border == "SINGLE") style |= WS_THICKFRAME;
    if (flagOr(a, 18, true)) {
      style |= WS_CAPTION;
      if (flagOr(a, 17, true)) style |= WS_SYSMENU;
      if (flagOr(a, 19, true)) style |= WS_MINIMIZEBOX;
      if (flagOr(a, 20, true)) style |= WS_MAXIMIZEBOX;
    }
    if (flagOr(a, 11, false)) style |= WS_VSCROLL;
    if (flagOr(a, 12, false)) style |= WS_HSCROLL;
  }
  // Unless pixels is set, rows count 16 pixels and columns 8. The defaults become top 32, left 16,
  // bottom 320, right 560.
  const bool pixels = flagOr(a, 21, false);
  nTop = pixels ? top : scaled(top, 16);
  nLeft = pixels ? left : scaled(left, 8);
  nBottom = pixels ? bottom : scaled(bottom, 16);
  nRight = pixels ? right : scaled(right, 8);
  nStyle = Value(style);
  cCaption = a[5];
  oCursor = a[15];
  oMenu = a[7];
  oWnd = a[10];
  oIcon = a[9];
  // An icon name that is an existing file is loaded from the file; any other name is taken as a
  // resource name.
  if (oIcon.isString()) {
    const std::string name = oIcon.asString();
    const bool isFile = GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES;
    oIcon = create<TIcon>(Value(), Value(), isFile ? Value() : Value(name), isFile ? Value(name) : Value());
  }
  lVisible = true;
  aControls = Value::array(size_t{0});
  nLastKey = 0;
  lValidating = false;

  // Register runs before Create because the class must exist. It also gives the window a brush
  // from nClrPane when it has none.
  Register(Value());
  Create(Value());
  // A string as the foreground is a colour pair parsed by SetColor. Missing colours come from the
  // system window colours.
  SetColor(argOr(a, 13, sysColor(COLOR_WINDOWTEXT)), argOr(a, 14, sysColor(COLOR_WINDOW)), a[8]);

  if (oMenu.isObject()) SetMenu(oMenu);
  // The scroll bar objects are made after the window exists, since they are created as its own
  // bars.
  if (flagOr(a, 11, false)) oVScroll = ownBar(true);
  if (flagOr(a, 12, false)) oHScroll = ownBar(false);

  GetFont();
  // The most recent window made becomes the default window.
  defaultWindow() = self;
  return self;
}

// Argument positions: 1 show state, 2 left click, 3 right click, 6 painted, 9..12 vertical and
// 13..16 horizontal scroll blocks, 17 valid and 18 dropped files. A drop block also makes the
// window accept dropped files.
Value TWindow::Activate(Args& a) {
  Value self(this);
  HWND h = hwndOf(hWnd);
  nResult = Value();
  lValidating = false;
  if (!a.isNil(17)) bValid = a[17];
  if (!a.isNil(18)) {
    bDropFiles = a[18];
    DragAcceptFiles(h, TRUE);
  }

  // When contentWindow() is another window, the click, paint and scroll blocks are set on it
  // rather than on this one.
  TWindow& content = contentWindow();
  const bool client = &content != this;
  content.bLClicked = a[2];
  content.bRClicked = a[3];
  content.bPainted = a[6];
  // The scroll blocks go to the scroll bars of the window that shows the
  // content; a client window scrolls by 20 pixels where no line block was
  // given.
  HWND clientWindow = client ? hwndOf(content.hWnd) : nullptr;
  // The vertical scroll blocks only scroll; the horizontal ones also release the mouse capture.
  auto scrollBy = [clientWindow](int dx, int dy, bool release) {
    return block([clientWindow, dx, dy, release](Args&) {
      ScrollWindow(clientWindow, dx, dy, nullptr, nullptr);
      if (release) ReleaseCapture();
      return Value();
    });
  };
  auto lineBlock = [&](size_t pos, int dx, int dy, bool release) {
    // A given block always wins; the 20-pixel default applies only to a client window.
    return (client && a.isNil(pos)) ? scrollBy(dx, dy, release) : a[pos];
  };
  if (auto* vBar = as<TScrollBar>(content.oVScroll)) {
    // Line up scrolls the content 20 pixels down, line down 20 pixels up.
    vBar->bGoUp = lineBlock(9, 0, 20, false);
    vBar->bGoDown = lineBlock(10, 0, -20, false);
    vBar->bPageUp = a[11];
    vBar->bPageDown = a[12];
  }
  if (auto* hBar = as<TScrollBar>(content.oHScroll)) {
    hBar->bGoUp = lineBlock(13, 20, 0, true);
    hBar->bGoDown = lineBlock(14, -20, 0, true);
    hBar->bPageUp = a[15];
    hBar->bPageDown = a[16];
  }

  AEvalWhen();
  // An unknown show-state name shows the window normally.
  static const char* const states[] = {"HIDDEN", "NORMAL", "ICONIZED", "MAXIMIZED"};
  int show = SW_SHOWNORMAL;
  if (a[1].isString()) {
    const std::string name = upper(a[1].asString());
    for (int i = 0; i < 4; ++i)
      if (name == states[i]) show = i;
  }
  ShowWindow(h, show);
  UpdateWindow(h);
  lVisible = true;

  native::LoopState& loop = native::loopState();
  // The first window activated before any loop runs becomes the main window, whose Destroy ends
  // the loop.
  if (!loop.running && !loop.mainWindow) loop.mainWindow = h;

  // bInit runs once the window is shown, and ReSize follows with nil arguments.
  eval(bInit, self);
  ReSize(Value(), Value(), Value());

  // A window without an owner, activated while no loop runs, runs the message loop here and
  // returns only when it ends. Other windows return at once.
  if (!oWnd.isObject() && !loop.running) {
    native::winRun(h);
    lVisible = false;
  }
  return Value();
}

Value TWindow::AddControl(const Value& oCtrl) {
  // Appends without checking for duplicates.
  if (!aControls.isArray()) aControls = Value::array(size_t{0});
  aControls.asArray()->items.push_back(oCtrl);
  lValidating = false;
  return Value();
}

Value TWindow::Center(const Value& oWndRef) {
  native::wndCenter(hwndOf(hWnd), windowOf(oWndRef));
  return Value();
}

// 1 when this class is a kind of oClass's class or has the same class name; 0 otherwise, and for a
// non-object.
Value TWindow::ChildLevel(const Value& oClass) {
  HBObject* o = oClass.asObject();
  if (!o) return Value(0);
  return Value(xbClass().isKindOf(o->xbClass()) || className() == o->className() ? 1 : 0);
}

// The stored right and bottom are inclusive: a window 100 pixels wide at left 0 stores nRight 99.
Value TWindow::CoorsUpdate() {
  const RECT r = native::parentRect(hwndOf(hWnd));
  nTop = r.top;
  nLeft = r.left;
  nBottom = r.bottom - 1;
  nRight = r.right - 1;
  return Value();
}

// Fills each nil field with a default before creating. The class name defaults to the script class
// name, as Register uses. An owner object makes the window a child of the owner's window. Width
// and height count inclusive edges: the default 0..10 gives 11 pixels.
TWindow::CreateParams TWindow::createParams(const Value& cClassName) {
  CreateParams p{cClassName.isString() ? cClassName.asString() : className(), Value(0), 0, 0, 0, 0};
  if (cCaption.isNil()) cCaption = "";
  if (nStyle.isNil()) nStyle = Value(static_cast<int64_t>(WS_OVERLAPPEDWINDOW));
  if (nTop.isNil()) nTop = 0;
  if (nLeft.isNil()) nLeft = 0;
  if (nBottom.isNil()) nBottom = 10;
  if (nRight.isNil()) nRight = 10;
  if (nId.isNil()) nId = 0;
  if (oWnd.isObject()) {
    nStyle = Value(nStyle.asInt() | WS_CHILD);
    p.parent = handleValue(windowOf(oWnd));
  }
  p.x = intOf(nLeft), p.y = intOf(nTop), p.w = intOf(nRight) - p.x + 1, p.h = intOf(nBottom) - p.y + 1;
  return p;
}

Value TWindow::Create(const Value& cClassName) {
  auto [cls, parent, x, y, w, h] = createParams(cClassName);
  // Only coordinates equal to 32768 are replaced with CW_USEDEFAULT; the others keep the values of
  // nLeft, nTop, nRight and nBottom.
  if (nBottom.asInt() == 32768) {
    // The MDI classes let the system choose each coordinate given as 32768.
    auto chosen = [](const Value& v) { return v.asInt() == 32768 ? CW_USEDEFAULT : intOf(v); };
    x = chosen(nLeft), y = chosen(nTop), w = chosen(nRight), h = chosen(nBottom);
  }
  const std::string caption = cCaption.isString() ? cCaption.asString() : std::string();
  // nId goes in the menu argument, which is the child identifier for a child window.
  HWND created = CreateWindowExA(0, cls.c_str(), caption.c_str(), static_cast<DWORD>(nStyle.asInt()), x, y, w, h,
                                 hwndOf(parent), reinterpret_cast<HMENU>(static_cast<intptr_t>(nId.asInt())),
                                 AppInstance(), nullptr);
  hWnd = handleValue(created);
  // On failure hWnd is 0 and error 6 is raised; only a created window is linked, with subclassing.
  if (!created)
    wndCreateError(Value(this));
  else
    Link(Value());
  return Value();
}

// Assigning sets the window text and cCaption. Either way the answer is the text read back from
// the window.
Value TWindow::cTitle(Args& a) {
  HWND h = hwndOf(hWnd);
  if (!a.isNil(1)) {
    SetWindowTextA(h, a.cs(1).c_str());
    cCaption = a[1];
  }
  return Value(native::windowText(h));
}

Value TWindow::Disable() {
  lActive = false;
  if (hWnd.asInt()) EnableWindow(hwndOf(hWnd), FALSE);
  return Value();
}

Value TWindow::Enable() {
  lActive = true;
  if (hWnd.asInt()) EnableWindow(hwndOf(hWnd), TRUE);
  return Value();
}

// bValid decides: the window is asked to close only when it answers true, and that answer is
// returned. QueryEndSession and SysCommand rely on it.
Value TWindow::End() {
  Value valid = lValid();
  // A window object without a window (a stream's reference instance)
  // posts nothing: a close without a window would reach the thread.
  if (valid.asLogical() && hwndOf(hWnd)) PostMessageA(hwndOf(hWnd), WM_CLOSE, 0, 0);
  return valid;
}

Value TWindow::EveCount() {
  const Value list = objstream::designList(*this, "aEvents");
  ArrayData* e = list.asArray();
  return Value(e ? static_cast<int64_t>(e->items.size()) : 0);
}

// 1-based; nil outside the list.
Value TWindow::Event(const Value& n) {
  const Value list = objstream::designList(*this, "aEvents");
  ArrayData* e = list.asArray();
  const int64_t i = n.asInt();
  return e && i >= 1 && i <= static_cast<int64_t>(e->items.size()) ? e->items[i - 1] : Value();
}

// The client rectangle as a TRect in New's top, left, bottom, right order, with top and left at 0.
Value TWindow::GetCliRect() {
  RECT r{};
  GetClientRect(hwndOf(hWnd), &r);
  auto rect = make<TRect>();
  return rect->New(r.top, r.left, r.bottom, r.right);
}

// An existing font is returned as it is. Otherwise the owner's font is shared, with one more user.
// Failing that, the font the window already uses is wrapped; failing that, a system font is
// created.
Value TWindow::GetFont() {
  HWND h = hwndOf(hWnd);
  if (const TWindow* owner = as<TWindow>(oWnd); oFont.isNil() && owner) {
    if (auto* shared = as<TFont>(owner->oFont)) {
      oFont = owner->oFont;
      SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(fontOf(*shared)), 0);
      addUser(*shared);
      return oFont;
    }
  }
  if (oFont.isNil()) {
    if (auto hFont = reinterpret_cast<HFONT>(SendMessageA(h, WM_GETFONT, 0, 0))) {
      // The window's own font: wrapped, never deleted by the object.
      HDC dc = ::GetDC(h);
      HGDIOBJ old = SelectObject(dc, hFont);
      TEXTMETRICA tm{};
      GetTextMetricsA(dc, &tm);
      char face[LF_FACESIZE] = {};
      GetTextFaceA(dc, sizeof face, face);
      SIZE b{};
      GetTextExtentPoint32A(dc, "B", 1, &b);
      SelectObject(dc, old);
      ::ReleaseDC(h, dc);
      auto font = make<TFont>();
      font->hFont = handleValue(hFont);
      font->nCount = 1;
      font->nInpHeight = tm.tmHeight;
      font->nWeight = tm.tmWeight;
      // Only a weight of exactly FW_BOLD (700) counts as bold.
      font->lBold = tm.tmWeight == FW_BOLD;
      font->cFaceName = std::string(face);
      font->lDestroy = false;
      oFont = Value(font);
      // Only this case sets nChrHeight and nChrWidth, the width taken from the letter B.
      nChrHeight = tm.tmHeight;
      nChrWidth = b.cx;
    } else {
      // The window keeps the count that New gave it, new font or shared,
      // and ends it when it is destroyed.
      oFont = create<TFont>(fn::GETSYSFONT(), 0, -12);
    }
  }
  return oFont;
}

Value TWindow::GetRect() {
  RECT r{};
  GetWindowRect(hwndOf(hWnd), &r);
  auto rect = make<TRect>();
  return rect->New(r.top, r.left, r.bottom, r.right);
}

Value TWindow::GetText() { return Value(native::windowText(hwndOf(hWnd))); }

Value TWindow::GoTop() {
  BringWindowToTop(hwndOf(hWnd));
  return Value();
}

// Assigning resizes the window and answers nil. Reading uses the live window, or the stored
// inclusive coordinates when there is none.
Value TWindow::nHeight(Args& a) {
  HWND h = hwndOf(hWnd);
  if (!a.isNil(1)) {
    native::setWndHeight(h, intOf(a[1]));
    return Value();
  }
  if (h) return Value(native::wndHeight(h));
  return Value(nBottom.asInt() - nTop.asInt() + 1);
}

Value TWindow::Hide() {
  ShowWindow(hwndOf(hWnd), SW_HIDE);
  return Value();
}

Value TWindow::Iconize() {
  CloseWindow(hwndOf(hWnd));
  return Value();
}

// Finds the first free slot, a number 0, among the first kMaxWindowSlots entries, or appends a new
// one. The 1-based slot goes to xchangeProc, whose previous procedure is kept in nOldProc for
// UnLink. A nil lSubclass means subclassing.
Value TWindow::Link(const Value& lSubclass) {
  const bool subclass = lSubclass.isNil() || lSubclass.asLogical();
  HWND h = hwndOf(hWnd);
  std::vector<Value>& items = native::windowRegistry().asArray()->items;
  size_t slot = 0;
  for (size_t i = 0; i < items.size() && i < native::kMaxWindowSlots; ++i) {
    if (items[i].isNumber() && items[i].asInt() == 0) {
      slot = i + 1;
      break;
    }
  }
  if (!h) return Value();
  if (slot) {
    items[slot - 1] = Value(this);
  } else {
    // Slots travel as 16-bit numbers: a window past the last one stays
    // unregistered rather than take a slot that would read as another.
    if (items.size() >= native::kMaxWindowSlots) return Value();
    items.push_back(Value(this));
    slot = items.size();
  }
  if (subclass) nOldProc = handleValue(native::xchangeProc(h, static_cast<unsigned>(slot)));
  return Value();
}

// Without a block the window may always take part.
Value TWindow::lWhen() { return bWhen.isBlock() ? eval(bWhen) : Value(true); }

Value TWindow::Maximize() {
  ShowWindow(hwndOf(hWnd), SW_MAXIMIZE);
  return Value();
}

Value TWindow::Minimize() {
  ShowWindow(hwndOf(hWnd), SW_MINIMIZE);
  return Value();
}

// Moves the window and then refreshes the stored coordinates from where it actually is.
Value TWindow::Move(const Value& top, const Value& left, const Value& width, const Value& height,
                    const Value& lRepaint) {
  native::moveWindow(hwndOf(hWnd), intOf(top), intOf(left), intOf(width), intOf(height), lRepaint.asLogical());
  return CoorsUpdate();
}

Value TWindow::Normal() {
  ShowWindow(hwndOf(hWnd), SW_SHOWNORMAL);
  return Value();
}

Value TWindow::nWidth(Args& a) {
  HWND h = hwndOf(hWnd);
  if (!a.isNil(1)) {
    native::setWndWidth(h, intOf(a[1]));
    return Value();
  }
  if (h) return Value(native::wndWidth(h));
  return Value(nRight.asInt() - nLeft.asInt() + 1);
}

// True when the message was posted; messageParam converts lParam.
Value TWindow::PostMsg(const Value& nMsg, const Value& wParam, const Value& lParam) {
  return Value(PostMessageA(hwndOf(hWnd), static_cast<UINT>(nMsg.asInt()), static_cast<WPARAM>(wParam.asInt()),
                            native::messageParam(lParam)) != 0);
}

Value TWindow::Property(const Value& n) {
  const Value list = objstream::designList(*this, "aProperties");
  ArrayData* p = list.asArray();
  const int64_t i = n.asInt();
  return p && i >= 1 && i <= static_cast<int64_t>(p->items.size()) ? p->items[i - 1] : Value();
}

Value TWindow::Properties() { return eval(bProperties, Value(this)); }

Value TWindow::PropCount() {
  const Value list = objstream::designList(*this, "aProperties");
  ArrayData* p = list.asArray();
  return Value(p ? static_cast<int64_t>(p->items.size()) : 0);
}

// Answers 1 to let the session end only when End accepted closing.
Value TWindow::QueryEndSession() { return Value(End().asLogical() ? 1 : 0); }

Value TWindow::Restore() {
  ShowWindow(hwndOf(hWnd), SW_RESTORE);
  return Value();
}

// Does nothing once hWnd is 0, so a second call is harmless. self keeps the object alive while its
// fields are cleared. Held objects are ended, which takes back this window's use of each. The menu
// is destroyed and told its window is gone, and the scroll bars are destroyed. UnLink restores the
// procedure and frees the slot.
Value TWindow::Destroy() {
  if (!hWnd.asInt()) return Value();
  Value self(this);
  HWND h = hwndOf(hWnd);
  endHeld<TBrush>(oBrush);
  endHeld<TCursor>(oCursor);
  endHeld<TCursor>(oDragCursor);
  endHeld<TIcon>(oIcon);
  endHeld<TFont>(oFont);
  if (auto* menu = as<TMenu>(oMenu)) {
    menu->Destroy();
    menu->windowGone();
  }
  endHeld<TMenu>(oSysMenu);
  if (auto* bar = as<TWindow>(oVScroll)) bar->Destroy();
  if (auto* bar = as<TWindow>(oHScroll)) bar->Destroy();
  UnLink();
  // The main window's end ends the loop; a later first window becomes the
  // main window (dialogs without owner take it as theirs).
  if (h == native::loopState().mainWindow) {
    native::loopState().mainWindow = nullptr;
    PostQuitMessage(0);
  }
  // A window found in the modeless dialog table is removed from it.
  if (inModelessTable()) native::deregDialog(h);
  if (defaultWindow().asObject() == this) defaultWindow() = Value();
  // A child window's object lets go of its owner, which holds it (in
  // aControls, oBar, oMsgBar ...): nothing else would break that cycle. A
  // dialog gives its controls their owner again when it binds them anew.
  if (GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD) oWnd = Value();
  // Zero marks the object as having no window, which Destroy and Disable test.
  hWnd = 0;
  return Value();
}

// A new scroll bar for this window, vertical or horizontal.
Value TWindow::ownBar(bool vertical) {
  return invoke<&TScrollBar::WinNew>(*make<TScrollBar>(), Value(), Value(), Value(), vertical, Value(this));
}

// Calls the accessor with no arguments, which reads rather than assigns.
int64_t TWindow::heightByName() {
  Args none;
  return nHeight(none).asInt();
}

int64_t TWindow::widthByName() {
  Args none;
  return nWidth(none).asInt();
}

Value TWindow::Refresh(const Value& lErase) {
  // A nil lErase erases the background.
  InvalidateRect(hwndOf(hWnd), nullptr, lErase.isNil() || lErase.asLogical());
  return Value();
}

// Skips when the flag is set or the class already exists in the instance. The class uses
// DefWindowProcA; the window's own handling comes from Link's subclassing. CS_GLOBALCLASS and
// CS_DBLCLKS are always added. The icon and brush become the class defaults. A failed
// RegisterClassA leaves the flag false, so a later New tries again.
Value TWindow::Register(const Value& nClassStyle) {
  Value& flag = registered();
  if (flag.isNil()) flag = false;
  if (flag.asLogical()) return Value();
  UINT style = nClassStyle.isNil() ? (CS_VREDRAW | CS_HREDRAW) : static_cast<UINT>(nClassStyle.asInt());
  if (nClrPane.isNil()) nClrPane = sysColor(COLOR_WINDOW);
  if (oBrush.isNil()) oBrush = create<TBrush>(Value(), nClrPane);
  style |= CS_GLOBALCLASS | CS_DBLCLKS;
  const std::string& name = className();
  WNDCLASSA wc{};
  if (GetClassInfoA(AppInstance(), name.c_str(), &wc)) {
    flag = true;
    return Value();
  }
  wc.style = style;
  wc.lpfnWndProc = &DefWindowProcA;
  wc.hInstance = AppInstance();
  const TIcon* icon = as<TIcon>(oIcon);
  const TBrush* brush = as<TBrush>(oBrush);
  wc.hIcon = icon ? handleOf<HICON>(icon->hIcon) : nullptr;
  wc.hbrBackground = brush ? handleOf<HBRUSH>(brush->hBrush) : nullptr;
  wc.lpszClassName = name.c_str();
  flag = RegisterClassA(&wc) != 0;
  return Value();
}

// Only the chosen side changes. SetColor is given no brush, so it makes a new one from nClrPane.
Value TWindow::SelColor(const Value& lFore) {
  const bool fore = lFore.asLogical();
  Value chosen = fn::CHOOSECOLOR(fore ? nClrText : nClrPane);
  SetColor(fore ? chosen : nClrText, fore ? nClrPane : chosen, Value());
  return Refresh(Value());
}

// Answers the message's result as a number.
Value TWindow::SendMsg(const Value& nMsg, const Value& wParam, const Value& lParam) {
  return Value(static_cast<int64_t>(SendMessageA(hwndOf(hWnd), static_cast<UINT>(nMsg.asInt()),
                                                 static_cast<WPARAM>(wParam.asInt()), native::messageParam(lParam))));
}

// Right and bottom are inclusive edges; the stored coordinates are not updated.
Value TWindow::SetBounds(const Value& left, const Value& top, const Value& right, const Value& bottom) {
  SetWindowPos(hwndOf(hWnd), nullptr, intOf(left), intOf(top), intOf(right) - intOf(left) + 1,
               intOf(bottom) - intOf(top) + 1, SWP_NOZORDER);
  return Value();
}

// Takes `brush` as the window's brush: the new one is counted before the
// old one is ended, so taking the brush the window already holds keeps it.
void TWindow::setBrushHeld(const Value& brush) {
  Value old = oBrush;
  oBrush = brush;
  endHeld<TBrush>(old);
}

// Anything but a brush is ignored. The brush is counted before it replaces the old one.
Value TWindow::SetBrush(const Value& brush) {
  auto* held = as<TBrush>(brush);
  if (!held) return Value();
  addUser(*held);
  setBrushHeld(brush);
  return Refresh(Value());
}

// A string fore is a colour pair that sets both colours; otherwise fore and back are stored as
// given. A given brush gains a user; without one a new brush is made from nClrPane on every call,
// even when the colours are unchanged.
Value TWindow::SetColor(const Value& fore, const Value& back, const Value& brush) {
  if (fore.isString()) {
    nClrText = fn::NGETFORERGB(fore);
    nClrPane = fn::NGETBACKRGB(fore);
  } else {
    nClrText = fore;
    nClrPane = back;
  }
  Value held = brush;
  if (auto* given = as<TBrush>(brush))
    addUser(*given);
  else
    held = create<TBrush>(Value(), nClrPane);
  setBrushHeld(held);
  return Value();
}

// Moves to the rectangle's inclusive edges and stores them as the window's coordinates; a
// non-rectangle is ignored.
Value TWindow::SetCoors(const Value& oRect) {
  const TRect* rect = as<TRect>(oRect);
  if (!rect) return Value();
  const Value top = rect->nTop, left = rect->nLeft, bottom = rect->nBottom, right = rect->nRight;
  SetWindowPos(hwndOf(hWnd), nullptr, intOf(left), intOf(top), intOf(right) - intOf(left) + 1,
               intOf(bottom) - intOf(top) + 1, SWP_NOZORDER);
  nTop = top;
  nLeft = left;
  nBottom = bottom;
  nRight = right;
  return Value();
}

// The font dialog starts from the current font, or a new one, and may change the colour through
// byRef.
Value TWindow::SelFont() {
  Value colour = nClrText;
  Value current = as<TFont>(oFont) ? oFont : create<TFont>();
  Value chosen = invoke<&TFont::Choose>(*as<TFont>(current), byRef(colour));
  // A font picked in the dialog replaces the current one, which Choose has
  // already ended: the window must not end it a second time.
  if (!chosen.sameAs(current) && current.sameAs(oFont)) oFont = Value();
  SetFont(chosen);
  // SetFont counted one more user; this takes it back, leaving the count as Choose left it.
  if (auto* font = as<TFont>(chosen)) font->nCount = font->nCount.asInt() - 1;
  nClrText = colour;
  return Refresh(Value());
}

// The held font is ended only when its handle differs, so setting a font with the same handle
// keeps it. The font is sent without redrawing.
Value TWindow::SetFont(const Value& font) {
  auto* given = as<TFont>(font);
  if (!given) return Value();
  if (auto* held = as<TFont>(oFont); held && held->hFont.asInt() != given->hFont.asInt()) held->End();
  oFont = font;
  addUser(*given);
  SendMessageA(hwndOf(hWnd), WM_SETFONT, reinterpret_cast<WPARAM>(fontOf(*given)), FALSE);
  return Value();
}

// The old icon is ended unless it is the same object. The icon is sent as the small icon
// (ICON_SMALL is 0).
Value TWindow::SetIcon(const Value& icon) {
  if (!oIcon.sameAs(icon)) endHeld<TIcon>(oIcon);
  oIcon = icon;
  const TIcon* given = as<TIcon>(icon);
  SendMessageA(hwndOf(hWnd), WM_SETICON, 0, given ? static_cast<LPARAM>(given->hIcon.asInt()) : 0);
  return Value();
}

// oMenu is stored even when it is not a menu. A menu learns its owner, is attached to the window,
// and activates its accelerator table.
Value TWindow::SetMenu(const Value& menu) {
  oMenu = menu;
  auto* given = as<TMenu>(menu);
  if (!given) return Value();
  given->oWnd = Value(this);
  ::SetMenu(hwndOf(hWnd), handleOf<HMENU>(given->hMenu));
  if (auto* acc = as<TAccTable>(given->oAccTable)) acc->Activate();
  return Value();
}

// Resizes and then refreshes the stored coordinates.
Value TWindow::SetSize(const Value& width, const Value& height, const Value& lRepaint) {
  native::wndSetSize(hwndOf(hWnd), intOf(width), intOf(height), lRepaint.asLogical());
  return CoorsUpdate();
}

Value TWindow::SetText(const Value& cText) {
  cCaption = cText;
  SetWindowTextA(hwndOf(hWnd), cText.asString().c_str());
  return Value();
}

// Shows the window without activating it.
Value TWindow::Show() {
  ShowWindow(hwndOf(hWnd), SW_SHOWNA);
  return Value();
}

// SWP_FRAMECHANGED makes the window apply the changed extended style.
Value TWindow::ToolWindow() {
  HWND h = hwndOf(hWnd);
  SetWindowLongPtrA(h, GWL_EXSTYLE, GetWindowLongPtrA(h, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
  SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return Value();
}

// Restores the saved procedure before freeing the slot. Writing 0 makes the slot free again for
// Link.
Value TWindow::UnLink() {
  Value self(this);  // the registry may hold the last other reference
  HWND h = hwndOf(hWnd);
  std::vector<Value>& items = native::windowRegistry().asArray()->items;
  size_t slot = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].isObject() && windowOf(items[i]) == h) {
      slot = i + 1;
      break;
    }
  }
  // Only a window subclassed by Link has a saved procedure to put back.
  if (!nOldProc.isNil() && h) {
    native::restProc(h, reinterpret_cast<WNDPROC>(static_cast<intptr_t>(nOldProc.asInt())));
    nOldProc = Value();
  }
  if (slot) items[slot - 1] = 0;
  return Value();
}

// Adds the sunken edge style and then repaints the window.
Value TWindow::ClientEdge() {
  HWND h = hwndOf(hWnd);
  SetWindowLongPtrA(h, GWL_EXSTYLE, GetWindowLongPtrA(h, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
  return Refresh(Value());
}

// Walks a copy, so controls that change aControls while updating do not disturb the loop.
Value TWindow::Update() {
  if (!aControls.isArray()) return Value();
  std::vector<Value> controls = aControls.asArray()->items;
  for (const Value& ctrl : controls)
    if (auto* c = as<TWindow>(ctrl)) c->ownerUpdated();
  return Value();
}

Value TWindow::lValid() { return bValid.isBlock() ? eval(bValid) : Value(true); }

// Each control with a bWhen block is enabled when the block answers true, and disabled otherwise;
// controls without a block are left alone. The loop walks a copy of aControls.
Value TWindow::AEvalWhen() {
  if (!aControls.isArray()) return Value();
  std::vector<Value> controls = aControls.asArray()->items;
  for (const Value& ctrl : controls) {
    auto* c = as<TWindow>(ctrl);
    if (!c || !c->bWhen.isBlock()) continue;
    const Value when = c->bWhen;
    if (eval(when).asLogical())
      c->Enable();
    else
      c->Disable();
  }
  return Value();
}

// Command, menu, notification, DDE and drop events.

namespace {

// The drop information of a drag that the application describes; nothing
// in the library stores any, so drops receive nil.
Value& dropInfo() {
  static Value info;
  return info;
}

// Nil, zero, or an empty string.
bool isEmptyValue(const Value& v) {
  return v.isNil() || (v.isNumber() && v.asDouble() == 0) || (v.isString() && v.asString().empty());
}

// Upper case in the ANSI code page, as the menu's texts are.
char ansiUpper(char c) {
  // Converts one character through a two-character buffer.
  char s[2] = {c, 0};
  CharUpperBuffA(s, 1);
  return s[0];
}

// The one of the open popup and the window's menu that holds menu `h`
// (itself or as a submenu), with that menu; {nil, nil} when neither does.
std::pair<Value, Value> menuHolding(const Value& popup, const Value& menu, const Value& h) {
  // The open popup is searched before the window's menu.
  for (const Value& root : {popup, menu}) {
    auto* m = as<TMenu>(root);
    if (!m) continue;
    if (m->hMenu.asInt() == h.asInt()) return {root, root};
    if (Value sub = m->GetSubMenu(h); sub.isObject()) return {root, sub};
  }
  return {};
}

// The item with command id `id` in the open popup, else in the window's
// menu.
Value menuItemOf(const Value& popup, const Value& menu, const Value& id) {
  for (const Value& root : {popup, menu}) {
    auto* m = as<TMenu>(root);
    if (!m) continue;
    if (Value item = m->GetMenuItem(id); item.isObject()) return item;
  }
  return Value();
}

}  // namespace

// Tells each control of the holder to release its press; a copy is walked.
void TWindow::releaseControls(const Value& holder) {
  const TWindow* w = as<TWindow>(holder);
  if (!w || !w->aControls.isArray()) return;
  const std::vector<Value> items = w->aControls.asArray()->items;
  for (const Value& ctrl : items)
    if (auto* c = as<TWindow>(ctrl)) c->releasePress();
}

// The controls of oBar, the window's bar.
void TWindow::releaseButtons() { releaseControls(oBar); }

unsigned TWindow::iconicEraseMessage() const { return WM_ICONERASEBKGND; }

Value TWindow::AsyncSelect(const Value& wParam, const Value& lParam) {
  // The socket block receives the raw message parameters.
  eval(bSocket, wParam, lParam);
  return Value();
}

// The low word of wParam is the command id and the high word the notification code; lParam is the
// sending control, or null for menus and accelerators. wParam 0x00010005 from a control gives code
// 1, id 5, and WM_QX_CHANGE is sent to that control.
Value TWindow::Command(const Value& wParam, const Value& lParam) {
  const auto w = static_cast<uint64_t>(wParam.asInt());
  const int64_t code = static_cast<int64_t>((w >> 16) & 0xFFFF);
  const Value id(static_cast<int64_t>(w & 0xFFFF));
  HWND control = hwndOf(lParam);
  if (!control) {
    // A menu command goes to the open popup when the item is one of its
    // own; a popup kept after it closed does not take the commands of the
    // window's menu.
    if (auto* popup = as<TMenu>(oPopup); popup && popup->GetMenuItem(id).isObject())
      popup->Command(id);
    else if (auto* menu = as<TMenu>(oMenu))
      menu->Command(id);
    return Value();
  }
  char cls[64] = {};
  GetClassNameA(control, cls, sizeof cls);
  // A toolbar's command goes to its own object's Command with the same parameters.
  if (std::string_view(cls) == "ToolbarWindow32") {
    const Value bar = windowObject(control);  // held while it answers
    if (auto* w = as<TWindow>(bar)) w->Command(wParam, lParam);
    return Value();
  }
  // Only codes 0, 8 and 1 are forwarded, each as the control's own message; other codes are
  // dropped.
  switch (code) {
    case 0: SendMessageA(control, native::WM_QX_CLICK, 0, 0); break;
    case 8: SendMessageA(control, native::WM_QX_CLOSEUP, 0, 0); break;
    case 1: SendMessageA(control, native::WM_QX_CHANGE, 0, 0); break;
    default: break;
  }
  return Value();
}

Value TWindow::CommNotify(const Value& nId, const Value& nEvents) { return eval(bCommNotify, nId, nEvents); }

Value TWindow::Copy() { return eval(bCopy, Value(this)); }

// Controls with id 0xFFFF and controls that are not direct children get nil. The others answer
// WM_QX_COLORS themselves, and their answer is returned.
Value TWindow::CtlColor(const Value& hWndCtl, const Value& hDC) {
  HWND control = hwndOf(hWndCtl);
  if ((GetDlgCtrlID(control) & 0xFFFF) == 0xFFFF || GetParent(control) != hwndOf(hWnd)) return Value();
  return Value(static_cast<int64_t>(
      SendMessageA(control, native::WM_QX_COLORS, static_cast<WPARAM>(hDC.asInt()), 0)));
}

Value TWindow::Cut() { return eval(bCut); }

// Without a block no acknowledgement is sent. The block receives the client and the atom names;
// any answer but false acknowledges with the same atoms.
Value TWindow::DdeInitiate(const Value& hWndClient, const Value& nAppAtom, const Value& nTopicAtom) {
  if (bDdeInit.isNil()) return Value();
  const Value answer = eval(bDdeInit, hWndClient, fn::GLOBALGETATOMNAME(nAppAtom), fn::GLOBALGETATOMNAME(nTopicAtom));
  if (!answer.isLogical() || answer.asLogical())
    SendMessageA(hwndOf(hWndClient), WM_DDE_ACK, static_cast<WPARAM>(hWnd.asInt()),
                 MAKELPARAM(static_cast<WORD>(nAppAtom.asInt()), static_cast<WORD>(nTopicAtom.asInt())));
  return Value();
}

// The block receives the command text.
Value TWindow::DdeExecute(const Value& hWndClient, const Value& hCommands) {
  auto commands = reinterpret_cast<HGLOBAL>(static_cast<intptr_t>(hCommands.asInt()));
  eval(bDdeExecute, hWndClient, fn::CGLOBALTEXT(hCommands));
  // A positive acknowledgement (fAck) carrying the command handle; the
  // pair is packed at full width, as a 64-bit handle does not fit a word.
  const LPARAM ack = PackDDElParam(WM_DDE_ACK, 0x8000, reinterpret_cast<UINT_PTR>(commands));
  // When posting fails the packed parameter is freed here, as no receiver will free it.
  if (!PostMessageA(hwndOf(hWndClient), WM_DDE_ACK, static_cast<WPARAM>(hWnd.asInt()), ack))
    FreeDDElParam(WM_DDE_ACK, ack);
  return Value();
}

Value TWindow::DdeAck(const Value& hWndServer, const Value& lParam) { return fn::DDEACK(hWndServer, lParam); }

Value TWindow::DdeTerminate(const Value& hWndServer) { return fn::DDETERMINATE(hWndServer); }

Value TWindow::PaletteChanged(const Value& hWndPal) { return fn::PALCHGEVENT(hWndPal); }

Value TWindow::QueryNewPalette() { return IsIconic(hwndOf(hWnd)) ? Value(0) : fn::QRYNEWPALEVENT(); }

Value TWindow::Timer(const Value& nId, const Value&) { return timerEvent(nId, hWnd); }

// Close, GetDlgCode, Inspect, NcPaint and VbxFireEvent do nothing and answer nil.
Value TWindow::Close(const Value&) { return Value(); }
Value TWindow::GetDlgCode(const Value&) { return Value(); }
Value TWindow::Inspect(const Value&) { return Value(); }
Value TWindow::NcPaint() { return Value(); }
Value TWindow::VbxFireEvent() { return Value(); }

// Captures the mouse for the window; answers the window that had it.
Value TWindow::Capture() { return handleValue(SetCapture(hwndOf(hWnd))); }

Value TWindow::Delete() { return eval(bDelete, Value(this)); }

// The block receives the drop point as row (y) and column (x), then the file list. DragFinish
// releases the drop handle even without a block.
Value TWindow::DropFiles(const Value& hDrop) {
  auto drop = reinterpret_cast<HDROP>(static_cast<intptr_t>(hDrop.asInt()));
  if (!bDropFiles.isNil()) {
    POINT pt{};
    DragQueryPoint(drop, &pt);
    eval(bDropFiles, static_cast<int64_t>(pt.y), static_cast<int64_t>(pt.x), fn::DRAGQUERYFILES(hDrop));
  }
  DragFinish(drop);
  return Value();
}

Value TWindow::DropOver(const Value& nRow, const Value& nCol, const Value& nPacked) {
  // The stored drop info is handed over once and cleared.
  eval(bDropOver, std::exchange(dropInfo(), Value()), nRow, nCol, nPacked);
  return Value();
}

Value TWindow::Find() { return eval(bFind, Value(this)); }

Value TWindow::FindNext() { return eval(bFindNext, Value(this)); }

Value TWindow::Help(const Value&, const Value&) { return HelpTopic(); }

Value TWindow::HelpF1() {
  const Value* selected = classData("oMItemSelect");
  if (auto* item = selected ? as<TMenuItem>(*selected) : nullptr) return item->HelpTopic();
  return HelpTopic();
}

// The busy flag stops the owner chain from re-entering, and Reset clears it on every return.
// Priority: the window's own nHelpId, then an owner that lends help, then the current help topic,
// then the help index.
Value TWindow::HelpTopic() {
  static bool busy = false;
  if (busy) return Value();
  busy = true;
  struct Reset {
    ~Reset() { busy = false; }
  } reset;
  if (!isEmptyValue(nHelpId)) return fn::HELPTOPIC(nHelpId);
  if (auto* owner = as<TWindow>(oWnd); owner && owner->lendsHelp()) return owner->HelpTopic();
  const Value topic = fn::GETHELPTOPIC();
  return isEmptyValue(topic) ? fn::HELPINDEX() : fn::HELPTOPIC(topic);
}

// A system menu initiates itself. Otherwise the root holding the popup is initiated, falling back
// to the popup or the menu. The opening submenu is initiated as well when it is not the root.
Value TWindow::InitMenuPopup(const Value& hPopup, const Value&, const Value& lSystem) {
  if (lSystem.asLogical()) {
    if (auto* sys = as<TMenu>(oSysMenu)) sys->Initiate();
    return Value();
  }
  Value root = menuHolding(oPopup, oMenu, hPopup).first;
  if (!root.isObject()) root = oPopup.isObject() ? oPopup : oMenu;
  auto* menu = as<TMenu>(root);
  if (!menu) return Value();
  menu->Initiate();
  if (Value opening = menu->GetPopup(hPopup); !opening.sameAs(root))
    if (auto* sub = as<TMenu>(opening)) sub->Initiate();
  return Value();
}

// Finds the first item whose prompt has an ampersand before the typed character, comparing in
// upper case. It answers the item's index with MNC_EXECUTE: for prompt "&Open" at index 2 and key
// o, that is MAKELONG(2, MNC_EXECUTE). 0 means no item matched.
Value TWindow::MenuChar(const Value& nChar, const Value&, const Value& hMenu) {
  auto* menu = as<TMenu>(menuHolding(oPopup, oMenu, hMenu).second);
  if (!menu) return Value();
  const char key = ansiUpper(static_cast<char>(nChar.asInt()));
  const Value items = invoke<&TMenu::aItems>(*menu);
  const ArrayData* list = items.asArray();
  if (!list) return Value(0);
  for (size_t i = 0; i < list->items.size(); ++i) {
    const TMenuItem* item = as<TMenuItem>(list->items[i]);
    if (!item || !item->cPrompt.isString()) continue;
    const std::string& text = item->cPrompt.asString();
    for (size_t at = text.find('&'); at != std::string::npos && at + 1 < text.size(); at = text.find('&', at + 1))
      if (ansiUpper(text[at + 1]) == key) return Value(static_cast<int64_t>(MAKELONG(i, MNC_EXECUTE)));
  }
  return Value(0);
}

// The selected item is stored in the class data and its message is shown. bMenuSelect receives
// that item and the other two arguments.
Value TWindow::MenuSelect(const Value& nItem, const Value& nArg2, const Value& nArg3) {
  DestroyToolTip();
  Value* selected = classData("oMItemSelect");
  if (selected && (oPopup.isObject() || oMenu.isObject())) {
    *selected = menuItemOf(oPopup, oMenu, nItem);
    const TMenuItem* item = as<TMenuItem>(*selected);
    SetMsg(item ? item->cMsg : Value(), Value());
  }
  eval(bMenuSelect, selected ? *selected : Value(), nArg2, nArg3);
  return Value();
}

// Id 0 is a menu entry; any other id is forwarded to the dialog item with that id.
Value TWindow::DrawItem(const Value& nId, const Value& pDraw) {
  if (nId.asInt() == 0) return drawMenuEntry(*this, pDraw);
  HWND item = GetDlgItem(hwndOf(hWnd), static_cast<int>(nId.asInt()));
  if (!item) return Value();
  return Value(static_cast<int64_t>(SendMessageA(item, native::WM_QX_DRAWITEM, static_cast<WPARAM>(nId.asInt()),
                                                 static_cast<LPARAM>(pDraw.asInt()))));
}

// Id 0 is a menu entry; otherwise the first control with that nId fills in the measurement.
Value TWindow::MeasureItem(const Value& nId, const Value& pMeasure) {
  if (nId.asInt() == 0) return measureMenuEntry(*this, pMeasure);
  if (const ArrayData* controls = aControls.asArray())
    for (const Value& control : controls->items)
      if (auto* c = as<TControl>(control); c && c->nId.asInt() == nId.asInt()) return c->FillMeasure(pMeasure);
  return Value();
}

// The sender is found from the header. Codes 103 and TVN_SELCHANGEDA tell the sender its selection
// changed. Other notifications from another window go to that window's Notify; a window's own
// notifications stop here, so forwarding cannot loop.
Value TWindow::Notify(const Value& nId, const Value& pHeader) {
  const auto* header = reinterpret_cast<const NMHDR*>(static_cast<intptr_t>(pHeader.asInt()));
  if (!header) return Value();
  const Value held = windowObject(header->hwndFrom);  // while it answers
  auto* sender = as<TWindow>(held);
  if (!sender) return Value();
  const int code = static_cast<int>(header->code);
  if (code == 103 || code == static_cast<int>(TVN_SELCHANGEDA)) {
    sender->selectionChanged();
    return Value();
  }
  if (header->hwndFrom != hwndOf(hWnd)) return sender->Notify(nId, pHeader);
  return Value();
}

Value TWindow::Paste() { return eval(bPaste, Value(this)); }

Value TWindow::QueryDragIcon() {
  if (const TIcon* icon = as<TIcon>(oIcon)) return icon->hIcon;
  // One icon for every window and query, kept for the process's life.
  static const HICON fallback = ExtractIconA(AppInstance(), "user.exe", 0);
  return handleValue(fallback);
}

Value TWindow::ReDo() { return eval(bReDo, Value(this)); }

Value TWindow::Replace() { return eval(bReplace, Value(this)); }

Value TWindow::SelectAll() { return eval(bSelectAll, Value(this)); }

// Buttons of the bar are released first. With an F10 key block, the keyboard menu command runs
// that block instead and answers 0. Ids below 0xF000 are system menu items. SC_CLOSE and 0xF063
// close through End.
Value TWindow::SysCommand(const Value& nCmd, const Value&) {
  releaseButtons();
  const int64_t cmd = nCmd.asInt();
  if (cmd == SC_KEYMENU) {
    if (Value f10 = fn::SETKEY(VK_F10); f10.isBlock()) {
      evalSetKey(f10);
      return Value(0);
    }
  }
  if (auto* sys = as<TMenu>(oSysMenu); sys && cmd < 0xF000) {
    sys->Command(nCmd);
    return Value();
  }
  if (cmd == SC_CLOSE || cmd == 0xF063) return End();
  return Value();
}

Value TWindow::TaskBar(const Value& wParam, const Value& lParam) { return eval(bTaskBar, wParam, lParam); }

Value TWindow::UnDo() { return eval(bUnDo, Value(this)); }

Value TWindow::UnZip(const Value& x) { return eval(bUnZip, x); }

Value TWindow::Zip(const Value& x) { return eval(bZip, x); }

}  // namespace xb

using namespace xb;

XB_FUNC(OWNDFROMHWND) { return windowObject(native::handleArg<HWND>(args, 1)); }

// The object of the main window of the loop, or nil.
XB_FUNC(WNDMAIN) { return windowObject(native::loopState().mainWindow); }

XB_FUNC(GETALLWIN) { return native::windowRegistry(); }

// Counts every slot, freed ones included.
XB_FUNC(NWINDOWS) { return Value(static_cast<int64_t>(native::windowRegistry().asArray()->items.size())); }

XB_FUNC(SETWNDDEFAULT) {
  defaultWindow() = args[1];
  return Value();
}

// The same assignment as SETWNDDEFAULT.
XB_FUNC(_SETWNDDEFAUL) {
  defaultWindow() = args[1];
  return Value();
}

XB_FUNC(GETWNDDEFAULT) { return defaultWindow(); }

namespace {
// Accepts either a window object or a handle.
HWND handleOrWindow(const Value& v) {
  return v.isObject() ? windowOf(v) : hwndOf(v);
}
}  // namespace

XB_FUNC(SCANPARENTS) {
  std::vector<Value> out;
  for (HWND h : scanParents(handleOrWindow(args[1]))) out.push_back(native::handleValue(h));
  return Value::array(std::move(out));
}

// True when the two windows have any ancestor from scanParents in common.
XB_FUNC(WNDPARENTS) {
  const std::vector<HWND> a = scanParents(handleOrWindow(args[1]));
  const std::vector<HWND> b = scanParents(handleOrWindow(args[2]));
  for (HWND h : a)
    for (HWND k : b)
      if (h == k) return Value(true);
  return Value(false);
}

XB_FUNC(WNDCREATEERROR) { return wndCreateError(args[1]); }

XB_FUNC(SETDROPINFO) {
  dropInfo() = args[1];
  return Value();
}

// Answers the stored drop info and clears it.
XB_FUNC(GETDROPINFO) { return std::exchange(dropInfo(), Value()); }
