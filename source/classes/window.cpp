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
#include "native/geometry.h"
#include "native/libmessages.h"
#include "native/loop.h"
#include "native/native.h"
#include "native/winproc.h"
#include "native/wndfuncs.h"
#include "runtime/block.h"
#include "runtime/error.h"
#include "runtime/functions.h"
#include "source/classes/dde.h"
#include "source/classes/members.h"
#include "source/classes/rect.h"
#include "source/classes/timer.h"
#include "source/classes/window_menudraw.h"

namespace xb {

using native::AppInstance;
using native::handleValue;

Value TWindow::oMItemSelect;
Value TWindow::nToolTip{900};
Value TWindow::aProperties = Value::array({"cTitle", "cVarName", "nClrText", "nClrPane", "bClrGrad", "nTop", "nLeft",
                                           "nWidth", "nHeight", "Cargo", "oMenu", "oFont"});
Value TWindow::aEvents = Value::array({Value::array({"OnClick", "nRow", "nCol", "nKeyFlags"}),
                                       Value::array({"OnMouseMove", "nRow", "nCol", "nKeyFlags"}),
                                       Value::array({"OnKeyDown", "nKey", "nFlags"}), Value::array({"OnMove"}),
                                       Value::array({"OnPaint"}), Value::array({"OnResize"})});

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
      .method<&TWindow::HardCopy>("HardCopy")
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
      .method<&TWindow::Print>("Print")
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
void addUser(const Value& obj) { send(obj, "_nCount", send(obj, "nCount").asInt() + 1); }

void endObject(const Value& obj) {
  if (obj.isObject()) send(obj, "End");
}

// Text-cell rows and columns to pixels.
Value scaled(const Value& v, int factor) {
  return v.isIntegral() ? Value(v.asInt() * factor) : Value(v.asDouble() * factor);
}

// An event method of a later part of the window's behaviour, sent when the
// object's class has it.
Value sendIfDefined(TWindow& self, std::string_view message) {
  if (!self.xbClass().route(message).member) return Value();
  return send(Value(&self), message);
}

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
  std::string system = lastErrorText();
  std::string caption;
  if (wnd.isObject()) {
    if (Value c = send(wnd, "cCaption"); c.isString()) caption = c.asString();
  }
  ErrorInfo e;
  e.subSystem = "Torvane";
  e.subCode = 6;
  e.severity = ES_CATASTROPHIC;
  e.description = "Cannot create window or control";
  e.operation = "\r\nClass: " + (wnd.isObject() ? wnd.asObject()->className() : std::string()) +
                "\r\nCaption: " + caption + "\r\nSystem Error: " + system;
  return launchError(makeError(e));
}

Value ownerOf(HWND h) {
  if (!h) return Value();
  ArrayData* reg = native::windowRegistry().asArray();
  std::vector<Value> items = reg->items;  // sending may change the registry
  for (const Value& v : items)
    if (v.isObject() && windowOf(v) == h) return v;
  return Value();
}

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

Value& defaultWindow() {
  static Value wnd;
  return wnd;
}

Value& TWindow::registered() const {
  static std::unordered_map<const ClassInfo*, Value> flags;
  return flags[&xbClass()];
}

Value TWindow::New(Args& a) {
  Value self(this);
  Value top = argOr(a, 1, 2), left = argOr(a, 2, 2), bottom = argOr(a, 3, 20), right = argOr(a, 4, 70);
  int64_t style = a.ni(6);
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
  if (oIcon.isString()) {
    const std::string name = oIcon.asString();
    const bool isFile = GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES;
    oIcon = send(call("TICON"), "New", Value(), Value(), isFile ? Value() : Value(name), isFile ? Value(name) : Value());
  }
  lVisible = true;
  aControls = Value::array(size_t{0});
  nLastKey = 0;
  lValidating = false;

  Register(Value());
  Create(Value());
  SetColor(argOr(a, 13, sysColor(COLOR_WINDOWTEXT)), argOr(a, 14, sysColor(COLOR_WINDOW)), a[8]);

  if (oMenu.isObject()) SetMenu(oMenu);
  if (flagOr(a, 11, false)) oVScroll = send(call("TSCROLLBAR"), "WinNew", Value(), Value(), Value(), true, self);
  if (flagOr(a, 12, false)) oHScroll = send(call("TSCROLLBAR"), "WinNew", Value(), Value(), Value(), false, self);

  GetFont();
  defaultWindow() = self;
  return self;
}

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

  const bool mdiFrame = className() == "TMDIFRAME";
  Value client = mdiFrame ? send(self, "oWndClient") : Value();
  if (mdiFrame) {
    send(client, "_bLClicked", a[2]);
    send(client, "_bRClicked", a[3]);
    send(client, "_bPainted", a[6]);
  } else {
    bLClicked = a[2];
    bRClicked = a[3];
    bPainted = a[6];
  }
  // The scroll blocks go to the window's scroll bars; an MDI frame's client
  // scrolls by 20 pixels where the frame was given no line block.
  const Value vBar = mdiFrame ? send(client, "oVScroll") : oVScroll;
  const Value hBar = mdiFrame ? send(client, "oHScroll") : oHScroll;
  HWND clientWindow = mdiFrame ? windowOf(client) : nullptr;
  auto scrollBy = [clientWindow](int dx, int dy, bool release) {
    return block([clientWindow, dx, dy, release](Args&) {
      ScrollWindow(clientWindow, dx, dy, nullptr, nullptr);
      if (release) ReleaseCapture();
      return Value();
    });
  };
  auto lineBlock = [&](size_t pos, int dx, int dy, bool release) {
    return (mdiFrame && a.isNil(pos)) ? scrollBy(dx, dy, release) : a[pos];
  };
  if (vBar.isObject()) {
    send(vBar, "_bGoUp", lineBlock(9, 0, 20, false));
    send(vBar, "_bGoDown", lineBlock(10, 0, -20, false));
    send(vBar, "_bPageUp", a[11]);
    send(vBar, "_bPageDown", a[12]);
  }
  if (hBar.isObject()) {
    send(hBar, "_bGoUp", lineBlock(13, 20, 0, true));
    send(hBar, "_bGoDown", lineBlock(14, -20, 0, true));
    send(hBar, "_bPageUp", a[15]);
    send(hBar, "_bPageDown", a[16]);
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
  if (!loop.running && !loop.mainWindow) loop.mainWindow = h;

  eval(bInit, self);
  sendIfDefined(*this, "ReSize");

  if (!oWnd.isObject() && !loop.running) {
    native::winRun(h);
    lVisible = false;
  }
  return Value();
}

Value TWindow::AddControl(const Value& oCtrl) {
  if (!aControls.isArray()) aControls = Value::array(size_t{0});
  aControls.asArray()->items.push_back(oCtrl);
  lValidating = false;
  return Value();
}

Value TWindow::Center(const Value& oWndRef) {
  native::wndCenter(hwndOf(hWnd), windowOf(oWndRef));
  return Value();
}

Value TWindow::ChildLevel(const Value& oClass) {
  HBObject* o = oClass.asObject();
  if (!o) return Value(0);
  return Value(xbClass().isKindOf(o->xbClass()) || className() == o->className() ? 1 : 0);
}

Value TWindow::CoorsUpdate() {
  const RECT r = native::parentRect(hwndOf(hWnd));
  nTop = r.top;
  nLeft = r.left;
  nBottom = r.bottom - 1;
  nRight = r.right - 1;
  return Value();
}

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
  if (nBottom.asInt() == 32768) {
    // The MDI classes let the system choose each coordinate given as 32768.
    auto chosen = [](const Value& v) { return v.asInt() == 32768 ? CW_USEDEFAULT : intOf(v); };
    x = chosen(nLeft), y = chosen(nTop), w = chosen(nRight), h = chosen(nBottom);
  }
  const std::string caption = cCaption.isString() ? cCaption.asString() : std::string();
  HWND created = CreateWindowExA(0, cls.c_str(), caption.c_str(), static_cast<DWORD>(nStyle.asInt()), x, y, w, h,
                                 hwndOf(parent), reinterpret_cast<HMENU>(static_cast<intptr_t>(nId.asInt())),
                                 AppInstance(), nullptr);
  hWnd = handleValue(created);
  if (!created)
    wndCreateError(Value(this));
  else
    Link(Value());
  return Value();
}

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

Value TWindow::End() {
  Value valid = lValid();
  if (valid.asLogical()) PostMessageA(hwndOf(hWnd), WM_CLOSE, 0, 0);
  return valid;
}

Value TWindow::EveCount() {
  ArrayData* e = send(Value(this), "aEvents").asArray();
  return Value(e ? static_cast<int64_t>(e->items.size()) : 0);
}

Value TWindow::Event(const Value& n) {
  ArrayData* e = send(Value(this), "aEvents").asArray();
  const int64_t i = n.asInt();
  return e && i >= 1 && i <= static_cast<int64_t>(e->items.size()) ? e->items[i - 1] : Value();
}

Value TWindow::GetCliRect() {
  RECT r{};
  GetClientRect(hwndOf(hWnd), &r);
  auto rect = make<TRect>();
  return rect->New(r.top, r.left, r.bottom, r.right);
}

Value TWindow::GetFont() {
  HWND h = hwndOf(hWnd);
  if (oFont.isNil() && oWnd.isObject()) {
    if (Value shared = send(oWnd, "oFont"); shared.isObject()) {
      oFont = shared;
      SendMessageA(h, WM_SETFONT, static_cast<WPARAM>(send(shared, "hFont").asInt()), 0);
      addUser(shared);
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
      Value font = call("TFONT");
      send(font, "_hFont", handleValue(hFont));
      send(font, "_nCount", 1);
      send(font, "_nInpHeight", tm.tmHeight);
      send(font, "_nWeight", tm.tmWeight);
      send(font, "_lBold", tm.tmWeight == FW_BOLD);
      send(font, "_cFaceName", std::string(face));
      send(font, "_lDestroy", false);
      oFont = font;
      nChrHeight = tm.tmHeight;
      nChrWidth = b.cx;
    } else {
      // The window keeps the count that New gave it, new font or shared,
      // and ends it when it is destroyed.
      oFont = send(call("TFONT"), "New", call("GETSYSFONT"), 0, -12);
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

Value TWindow::lWhen() { return bWhen.isBlock() ? eval(bWhen) : Value(true); }

Value TWindow::Maximize() {
  ShowWindow(hwndOf(hWnd), SW_MAXIMIZE);
  return Value();
}

Value TWindow::Minimize() {
  ShowWindow(hwndOf(hWnd), SW_MINIMIZE);
  return Value();
}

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

Value TWindow::PostMsg(const Value& nMsg, const Value& wParam, const Value& lParam) {
  return Value(PostMessageA(hwndOf(hWnd), static_cast<UINT>(nMsg.asInt()), static_cast<WPARAM>(wParam.asInt()),
                            native::messageParam(lParam)) != 0);
}

Value TWindow::Property(const Value& n) {
  ArrayData* p = send(Value(this), "aProperties").asArray();
  const int64_t i = n.asInt();
  return p && i >= 1 && i <= static_cast<int64_t>(p->items.size()) ? p->items[i - 1] : Value();
}

Value TWindow::Properties() { return eval(bProperties, Value(this)); }

Value TWindow::PropCount() {
  ArrayData* p = send(Value(this), "aProperties").asArray();
  return Value(p ? static_cast<int64_t>(p->items.size()) : 0);
}

Value TWindow::QueryEndSession() { return Value(End().asLogical() ? 1 : 0); }

Value TWindow::Restore() {
  ShowWindow(hwndOf(hWnd), SW_RESTORE);
  return Value();
}

Value TWindow::Destroy() {
  if (!hWnd.asInt()) return Value();
  Value self(this);
  HWND h = hwndOf(hWnd);
  endObject(oBrush);
  endObject(oCursor);
  endObject(oDragCursor);
  endObject(oIcon);
  endObject(oFont);
  if (oMenu.isObject()) send(oMenu, "Destroy");
  endObject(oSysMenu);
  if (oVScroll.isObject()) send(oVScroll, "Destroy");
  if (oHScroll.isObject()) send(oHScroll, "Destroy");
  UnLink();
  if (h == native::loopState().mainWindow) PostQuitMessage(0);
  if (xbClass().isKindOf("TDIALOG") && !send(self, "lModal").asLogical()) native::deregDialog(h);
  if (defaultWindow().asObject() == this) defaultWindow() = Value();
  hWnd = 0;
  return Value();
}

Value TWindow::Refresh(const Value& lErase) {
  InvalidateRect(hwndOf(hWnd), nullptr, lErase.isNil() || lErase.asLogical());
  return Value();
}

Value TWindow::Register(const Value& nClassStyle) {
  Value self(this);
  Value flag = send(self, "lRegistered");
  if (flag.isNil()) send(self, "_lRegistered", false);
  if (flag.asLogical()) return Value();
  UINT style = nClassStyle.isNil() ? (CS_VREDRAW | CS_HREDRAW) : static_cast<UINT>(nClassStyle.asInt());
  if (nClrPane.isNil()) nClrPane = sysColor(COLOR_WINDOW);
  if (oBrush.isNil()) oBrush = send(call("TBRUSH"), "New", Value(), nClrPane);
  style |= CS_GLOBALCLASS | CS_DBLCLKS;
  const std::string& name = className();
  WNDCLASSA wc{};
  if (GetClassInfoA(AppInstance(), name.c_str(), &wc)) {
    send(self, "_lRegistered", true);
    return Value();
  }
  wc.style = style;
  wc.lpfnWndProc = &DefWindowProcA;
  wc.hInstance = AppInstance();
  wc.hIcon = oIcon.isObject() ? reinterpret_cast<HICON>(send(oIcon, "hIcon").asInt()) : nullptr;
  wc.hbrBackground = oBrush.isObject() ? reinterpret_cast<HBRUSH>(send(oBrush, "hBrush").asInt()) : nullptr;
  wc.lpszClassName = name.c_str();
  send(self, "_lRegistered", RegisterClassA(&wc) != 0);
  return Value();
}

Value TWindow::SelColor(const Value& lFore) {
  const bool fore = lFore.asLogical();
  Value chosen = call("CHOOSECOLOR", fore ? nClrText : nClrPane);
  SetColor(fore ? chosen : nClrText, fore ? nClrPane : chosen, Value());
  return Refresh(Value());
}

Value TWindow::SendMsg(const Value& nMsg, const Value& wParam, const Value& lParam) {
  return Value(static_cast<int64_t>(SendMessageA(hwndOf(hWnd), static_cast<UINT>(nMsg.asInt()),
                                                 static_cast<WPARAM>(wParam.asInt()), native::messageParam(lParam))));
}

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
  endObject(old);
}

Value TWindow::SetBrush(const Value& brush) {
  if (!brush.isObject()) return Value();
  addUser(brush);
  setBrushHeld(brush);
  return Refresh(Value());
}

Value TWindow::SetColor(const Value& fore, const Value& back, const Value& brush) {
  if (fore.isString()) {
    nClrText = call("NGETFORERGB", fore);
    nClrPane = call("NGETBACKRGB", fore);
  } else {
    nClrText = fore;
    nClrPane = back;
  }
  Value held = brush;
  if (held.isObject())
    addUser(held);
  else
    held = send(call("TBRUSH"), "New", Value(), nClrPane);
  setBrushHeld(held);
  return Value();
}

Value TWindow::SetCoors(const Value& oRect) {
  Value top = send(oRect, "nTop"), left = send(oRect, "nLeft"), bottom = send(oRect, "nBottom"),
        right = send(oRect, "nRight");
  SetWindowPos(hwndOf(hWnd), nullptr, intOf(left), intOf(top), intOf(right) - intOf(left) + 1,
               intOf(bottom) - intOf(top) + 1, SWP_NOZORDER);
  nTop = top;
  nLeft = left;
  nBottom = bottom;
  nRight = right;
  return Value();
}

Value TWindow::SelFont() {
  Value colour = nClrText;
  Value current = oFont.isObject() ? oFont : send(call("TFONT"), "New");
  Value chosen = send(current, "Choose", byRef(colour));
  // A font picked in the dialog replaces the current one, which Choose has
  // already ended: the window must not end it a second time.
  if (!chosen.sameAs(current) && current.sameAs(oFont)) oFont = Value();
  SetFont(chosen);
  send(chosen, "_nCount", send(chosen, "nCount").asInt() - 1);
  nClrText = colour;
  return Refresh(Value());
}

Value TWindow::SetFont(const Value& font) {
  if (!font.isObject()) return Value();
  if (oFont.isObject() && send(oFont, "hFont").asInt() != send(font, "hFont").asInt()) endObject(oFont);
  oFont = font;
  addUser(font);
  SendMessageA(hwndOf(hWnd), WM_SETFONT, static_cast<WPARAM>(send(font, "hFont").asInt()), FALSE);
  return Value();
}

Value TWindow::SetIcon(const Value& icon) {
  if (!oIcon.sameAs(icon)) endObject(oIcon);
  oIcon = icon;
  SendMessageA(hwndOf(hWnd), WM_SETICON, 0, icon.isObject() ? static_cast<LPARAM>(send(icon, "hIcon").asInt()) : 0);
  return Value();
}

Value TWindow::SetMenu(const Value& menu) {
  oMenu = menu;
  if (!menu.isObject()) return Value();
  send(menu, "_oWnd", Value(this));
  ::SetMenu(hwndOf(hWnd), reinterpret_cast<HMENU>(static_cast<intptr_t>(send(menu, "hMenu").asInt())));
  if (Value acc = send(menu, "oAccTable"); acc.isObject()) send(acc, "Activate");
  return Value();
}

Value TWindow::SetSize(const Value& width, const Value& height, const Value& lRepaint) {
  native::wndSetSize(hwndOf(hWnd), intOf(width), intOf(height), lRepaint.asLogical());
  return CoorsUpdate();
}

Value TWindow::SetText(const Value& cText) {
  cCaption = cText;
  SetWindowTextA(hwndOf(hWnd), cText.asString().c_str());
  return Value();
}

Value TWindow::Show() {
  ShowWindow(hwndOf(hWnd), SW_SHOWNA);
  return Value();
}

Value TWindow::ToolWindow() {
  HWND h = hwndOf(hWnd);
  SetWindowLongPtrA(h, GWL_EXSTYLE, GetWindowLongPtrA(h, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
  SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return Value();
}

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
  if (!nOldProc.isNil() && h) {
    native::restProc(h, reinterpret_cast<WNDPROC>(static_cast<intptr_t>(nOldProc.asInt())));
    nOldProc = Value();
  }
  if (slot) items[slot - 1] = 0;
  return Value();
}

Value TWindow::ClientEdge() {
  HWND h = hwndOf(hWnd);
  SetWindowLongPtrA(h, GWL_EXSTYLE, GetWindowLongPtrA(h, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
  return Refresh(Value());
}

Value TWindow::Update() {
  if (!aControls.isArray()) return Value();
  std::vector<Value> controls = aControls.asArray()->items;
  for (const Value& ctrl : controls) {
    if (!ctrl.isObject()) continue;
    if (ctrl.asObject()->className() == "TFOLDER")
      send(ctrl, "Update");
    else if (send(ctrl, "lUpdate").asLogical())
      send(ctrl, "Refresh");
  }
  return Value();
}

Value TWindow::lValid() { return bValid.isBlock() ? eval(bValid) : Value(true); }

Value TWindow::AEvalWhen() {
  if (!aControls.isArray()) return Value();
  std::vector<Value> controls = aControls.asArray()->items;
  for (const Value& ctrl : controls) {
    if (!ctrl.isObject()) continue;
    if (Value when = send(ctrl, "bWhen"); when.isBlock()) send(ctrl, eval(when).asLogical() ? "Enable" : "Disable");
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

bool isEmptyValue(const Value& v) {
  return v.isNil() || (v.isNumber() && v.asDouble() == 0) || (v.isString() && v.asString().empty());
}

// Upper case in the ANSI code page, as the menu's texts are.
char ansiUpper(char c) {
  char s[2] = {c, 0};
  CharUpperBuffA(s, 1);
  return s[0];
}

// Bitmap buttons among a holder's controls lose their pressed look.
void releaseButtons(const Value& holder) {
  if (!holder.isObject()) return;
  const Value controls = send(holder, "aControls");
  if (!controls.isArray()) return;
  std::vector<Value> items = controls.asArray()->items;
  for (const Value& ctrl : items)
    if (ctrl.isObject() && ctrl.asObject()->className() == "TBTNBMP") send(ctrl, "LostFocus");
}

// The one of the open popup and the window's menu that holds menu `h`
// (itself or as a submenu), with that menu; {nil, nil} when neither does.
std::pair<Value, Value> menuHolding(const Value& popup, const Value& menu, const Value& h) {
  for (const Value& root : {popup, menu}) {
    if (!root.isObject()) continue;
    if (send(root, "hMenu").asInt() == h.asInt()) return {root, root};
    if (Value sub = send(root, "GetSubMenu", h); sub.isObject()) return {root, sub};
  }
  return {};
}

// The item with command id `id` in the open popup, else in the window's
// menu.
Value menuItemOf(const Value& popup, const Value& menu, const Value& id) {
  for (const Value& root : {popup, menu}) {
    if (!root.isObject()) continue;
    if (Value item = send(root, "GetMenuItem", id); item.isObject()) return item;
  }
  return Value();
}

}  // namespace

Value TWindow::AsyncSelect(const Value& wParam, const Value& lParam) {
  eval(bSocket, wParam, lParam);
  return Value();
}

Value TWindow::Command(const Value& wParam, const Value& lParam) {
  const auto w = static_cast<uint64_t>(wParam.asInt());
  const int64_t code = static_cast<int64_t>((w >> 16) & 0xFFFF);
  const Value id(static_cast<int64_t>(w & 0xFFFF));
  HWND control = hwndOf(lParam);
  if (!control) {
    // A menu command goes to the open popup when the item is one of its
    // own; a popup kept after it closed does not take the commands of the
    // window's menu.
    if (oPopup.isObject() && send(oPopup, "GetMenuItem", id).isObject())
      send(oPopup, "Command", id);
    else if (oMenu.isObject())
      send(oMenu, "Command", id);
    return Value();
  }
  char cls[64] = {};
  GetClassNameA(control, cls, sizeof cls);
  if (std::string_view(cls) == "ToolbarWindow32") {
    if (Value bar = ownerOf(control); bar.isObject()) send(bar, "Command", wParam, lParam);
    return Value();
  }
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

Value TWindow::CtlColor(const Value& hWndCtl, const Value& hDC) {
  HWND control = hwndOf(hWndCtl);
  if ((GetDlgCtrlID(control) & 0xFFFF) == 0xFFFF || GetParent(control) != hwndOf(hWnd)) return Value();
  return Value(static_cast<int64_t>(
      SendMessageA(control, native::WM_QX_COLORS, static_cast<WPARAM>(hDC.asInt()), 0)));
}

Value TWindow::Cut() { return eval(bCut); }

Value TWindow::DdeInitiate(const Value& hWndClient, const Value& nAppAtom, const Value& nTopicAtom) {
  if (bDdeInit.isNil()) return Value();
  const Value answer = eval(bDdeInit, hWndClient, call("GLOBALGETATOMNAME", nAppAtom), call("GLOBALGETATOMNAME", nTopicAtom));
  if (!answer.isLogical() || answer.asLogical())
    SendMessageA(hwndOf(hWndClient), WM_DDE_ACK, static_cast<WPARAM>(hWnd.asInt()),
                 MAKELPARAM(static_cast<WORD>(nAppAtom.asInt()), static_cast<WORD>(nTopicAtom.asInt())));
  return Value();
}

Value TWindow::DdeExecute(const Value& hWndClient, const Value& hCommands) {
  auto commands = reinterpret_cast<HGLOBAL>(static_cast<intptr_t>(hCommands.asInt()));
  eval(bDdeExecute, hWndClient, call("CGLOBALTEXT", hCommands));
  // A positive acknowledgement (fAck) carrying the command handle; the
  // pair is packed at full width, as a 64-bit handle does not fit a word.
  const LPARAM ack = PackDDElParam(WM_DDE_ACK, 0x8000, reinterpret_cast<UINT_PTR>(commands));
  if (!PostMessageA(hwndOf(hWndClient), WM_DDE_ACK, static_cast<WPARAM>(hWnd.asInt()), ack))
    FreeDDElParam(WM_DDE_ACK, ack);
  return Value();
}

Value TWindow::DdeAck(const Value& hWndServer, const Value& lParam) { return fn::DDEACK(hWndServer, lParam); }

Value TWindow::DdeTerminate(const Value& hWndServer) { return fn::DDETERMINATE(hWndServer); }

Value TWindow::PaletteChanged(const Value& hWndPal) { return fn::PALCHGEVENT(hWndPal); }

Value TWindow::QueryNewPalette() { return IsIconic(hwndOf(hWnd)) ? Value(0) : fn::QRYNEWPALEVENT(); }

Value TWindow::Timer(const Value& nId, const Value&) { return timerEvent(nId, hWnd); }

Value TWindow::Close(const Value&) { return Value(); }
Value TWindow::GetDlgCode(const Value&) { return Value(); }
Value TWindow::Inspect(const Value&) { return Value(); }
Value TWindow::NcPaint() { return Value(); }
Value TWindow::VbxFireEvent() { return Value(); }

// Captures the mouse for the window; answers the window that had it.
Value TWindow::Capture() { return handleValue(SetCapture(hwndOf(hWnd))); }

Value TWindow::Delete() { return eval(bDelete, Value(this)); }

Value TWindow::DropFiles(const Value& hDrop) {
  auto drop = reinterpret_cast<HDROP>(static_cast<intptr_t>(hDrop.asInt()));
  if (!bDropFiles.isNil()) {
    POINT pt{};
    DragQueryPoint(drop, &pt);
    eval(bDropFiles, static_cast<int64_t>(pt.y), static_cast<int64_t>(pt.x), call("DRAGQUERYFILES", hDrop));
  }
  DragFinish(drop);
  return Value();
}

Value TWindow::DropOver(const Value& nRow, const Value& nCol, const Value& nPacked) {
  eval(bDropOver, call("GETDROPINFO"), nRow, nCol, nPacked);
  return Value();
}

Value TWindow::Find() { return eval(bFind, Value(this)); }

Value TWindow::FindNext() { return eval(bFindNext, Value(this)); }

Value TWindow::Help(const Value&, const Value&) { return HelpTopic(); }

Value TWindow::HelpF1() {
  const Value* selected = classData("oMItemSelect");
  if (selected && selected->isObject()) return send(*selected, "HelpTopic");
  return HelpTopic();
}

Value TWindow::HelpTopic() {
  static bool busy = false;
  if (busy) return Value();
  busy = true;
  struct Reset {
    ~Reset() { busy = false; }
  } reset;
  if (!isEmptyValue(nHelpId)) return call("HELPTOPIC", nHelpId);
  if (oWnd.isObject()) {
    const std::string& owner = oWnd.asObject()->className();
    if (owner != "TFOLDER" && owner != "TPAGES" && owner != "TDIALOG") return send(oWnd, "HelpTopic");
  }
  const Value topic = call("GETHELPTOPIC");
  return isEmptyValue(topic) ? call("HELPINDEX") : call("HELPTOPIC", topic);
}

Value TWindow::InitMenuPopup(const Value& hPopup, const Value&, const Value& lSystem) {
  if (lSystem.asLogical()) {
    if (oSysMenu.isObject()) send(oSysMenu, "Initiate");
    return Value();
  }
  Value root = menuHolding(oPopup, oMenu, hPopup).first;
  if (!root.isObject()) root = oPopup.isObject() ? oPopup : oMenu;
  if (!root.isObject()) return Value();
  send(root, "Initiate");
  if (Value opening = send(root, "GetPopup", hPopup); opening.isObject() && !opening.sameAs(root))
    send(opening, "Initiate");
  return Value();
}

Value TWindow::MenuChar(const Value& nChar, const Value&, const Value& hMenu) {
  const Value menu = menuHolding(oPopup, oMenu, hMenu).second;
  if (!menu.isObject()) return Value();
  const char key = ansiUpper(static_cast<char>(nChar.asInt()));
  const Value items = send(menu, "aItems");
  const ArrayData* list = items.asArray();
  if (!list) return Value(0);
  for (size_t i = 0; i < list->items.size(); ++i) {
    const Value& item = list->items[i];
    if (!item.isObject()) continue;
    const Value prompt = send(item, "cPrompt");
    if (!prompt.isString()) continue;
    const std::string& text = prompt.asString();
    for (size_t at = text.find('&'); at != std::string::npos && at + 1 < text.size(); at = text.find('&', at + 1))
      if (ansiUpper(text[at + 1]) == key) return Value(static_cast<int64_t>(MAKELONG(i, MNC_EXECUTE)));
  }
  return Value(0);
}

Value TWindow::MenuSelect(const Value& nItem, const Value& nArg2, const Value& nArg3) {
  DestroyToolTip();
  Value* selected = classData("oMItemSelect");
  if (selected && (oPopup.isObject() || oMenu.isObject())) {
    *selected = menuItemOf(oPopup, oMenu, nItem);
    SetMsg(selected->isObject() ? send(*selected, "cMsg") : Value(), Value());
  }
  eval(bMenuSelect, selected ? *selected : Value(), nArg2, nArg3);
  return Value();
}

Value TWindow::DrawItem(const Value& nId, const Value& pDraw) {
  if (nId.asInt() == 0) return drawMenuEntry(*this, pDraw);
  HWND item = GetDlgItem(hwndOf(hWnd), static_cast<int>(nId.asInt()));
  if (!item) return Value();
  return Value(static_cast<int64_t>(SendMessageA(item, native::WM_QX_DRAWITEM, static_cast<WPARAM>(nId.asInt()),
                                                 static_cast<LPARAM>(pDraw.asInt()))));
}

Value TWindow::MeasureItem(const Value& nId, const Value& pMeasure) {
  if (nId.asInt() == 0) return measureMenuEntry(*this, pMeasure);
  if (const ArrayData* controls = aControls.asArray())
    for (const Value& control : controls->items)
      if (control.isObject() && send(control, "nId").asInt() == nId.asInt())
        return send(control, "FillMeasure", pMeasure);
  return Value();
}

Value TWindow::Notify(const Value& nId, const Value& pHeader) {
  const auto* header = reinterpret_cast<const NMHDR*>(static_cast<intptr_t>(pHeader.asInt()));
  if (!header) return Value();
  const Value sender = ownerOf(header->hwndFrom);
  if (!sender.isObject()) return Value();
  const int code = static_cast<int>(header->code);
  if (code == 103 || code == static_cast<int>(TVN_SELCHANGEDA)) {
    send(sender, "SelChanged");
    return Value();
  }
  if (header->hwndFrom != hwndOf(hWnd)) return send(sender, "Notify", nId, pHeader);
  return Value();
}

Value TWindow::Paste() { return eval(bPaste, Value(this)); }

Value TWindow::QueryDragIcon() {
  if (oIcon.isObject()) return send(oIcon, "hIcon");
  return handleValue(ExtractIconA(AppInstance(), "user.exe", 0));
}

Value TWindow::ReDo() { return eval(bReDo, Value(this)); }

Value TWindow::Replace() { return eval(bReplace, Value(this)); }

Value TWindow::SelectAll() { return eval(bSelectAll, Value(this)); }

Value TWindow::SysCommand(const Value& nCmd, const Value&) {
  Value self(this);
  releaseButtons(oBar);
  if (className() == "TMDIFRAME") {
    const Value client = send(self, "oWndClient");
    const Value children = client.isObject() ? send(client, "aWnd") : Value();
    if (const ArrayData* list = children.asArray()) {
      std::vector<Value> items = list->items;
      for (const Value& child : items)
        if (child.isObject()) releaseButtons(send(child, "oBar"));
    }
  }
  if (className().starts_with("TDIALOG")) releaseButtons(self);

  const int64_t cmd = nCmd.asInt();
  if (cmd == SC_KEYMENU) {
    if (Value f10 = call("SETKEY", VK_F10); f10.isBlock()) {
      eval(f10, call("PROCNAME", 4), call("PROCLINE", 4), self);
      return Value(0);
    }
  }
  if (oSysMenu.isObject() && cmd < 0xF000) {
    send(oSysMenu, "Command", nCmd);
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

XB_FUNC(OWNDFROMHWND) { return ownerOf(native::handleArg<HWND>(args, 1)); }

XB_FUNC(WNDMAIN) { return ownerOf(native::loopState().mainWindow); }

XB_FUNC(GETALLWIN) { return native::windowRegistry(); }

XB_FUNC(NWINDOWS) { return Value(static_cast<int64_t>(native::windowRegistry().asArray()->items.size())); }

XB_FUNC(SETWNDDEFAULT) {
  defaultWindow() = args[1];
  return Value();
}

XB_FUNC(_SETWNDDEFAUL) {
  defaultWindow() = args[1];
  return Value();
}

XB_FUNC(GETWNDDEFAULT) { return defaultWindow(); }

namespace {
HWND handleOrWindow(const Value& v) {
  return v.isObject() ? hwndOf(send(v, "hWnd")) : reinterpret_cast<HWND>(static_cast<intptr_t>(v.asInt()));
}
}  // namespace

XB_FUNC(SCANPARENTS) {
  std::vector<Value> out;
  for (HWND h : scanParents(handleOrWindow(args[1]))) out.push_back(native::handleValue(h));
  return Value::array(std::move(out));
}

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

XB_FUNC(GETDROPINFO) { return std::exchange(dropInfo(), Value()); }
