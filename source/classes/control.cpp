#include "source/classes/control.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "native/ctl3d.h"
#include "native/ctrldraw.h"
#include "native/cursors.h"
#include "native/dlgtemplate.h"
#include "native/frames.h"
#include "native/geometry.h"
#include "native/libmessages.h"
#include "native/loop.h"
#include "native/msgbox.h"
#include "native/native.h"
#include "native/themes.h"
#include "native/wndfuncs.h"
#include "runtime/block.h"
#include "runtime/error.h"
#include "runtime/functions.h"
#include "source/classes/brush.h"
#include "source/classes/cursor.h"
#include "source/classes/dialog.h"
#include "source/classes/mdi.h"
#include "source/classes/members.h"
#include "source/function/helpfront.h"

namespace xb {

using native::handleValue;

Value TControl::nInitID{100};
Value TControl::nPoint;
Value TControl::aDots;
Value TControl::aProperties = Value::array({"cTitle", "cVarName", "l3D", "nClrText", "nClrPane", "nAlign", "nTop",
                                            "nLeft", "nWidth", "nHeight", "oFont", "Cargo"});

XB_CLASS(TControl, TWindow) {
  c.data("bSetGet", &TControl::bSetGet)
      .data("bChange", &TControl::bChange)
      .data("bDragBegin", &TControl::bDragBegin)
      .data("lCaptured", &TControl::lCaptured)
      .data("lDrag", &TControl::lDrag)
      .data("lMouseDown", &TControl::lMouseDown)
      .data("lUpdate", &TControl::lUpdate)
      .data("l3DLook", &TControl::l3DLook)
      .data("nLastRow", &TControl::nLastRow)
      .data("nLastCol", &TControl::nLastCol)
      .data("nMResize", &TControl::nMResize)
      .data("nDlgCode", &TControl::nDlgCode)
      .data("oJump", &TControl::oJump)
      .data("l97Look", &TControl::l97Look)
      .data("bSysKeyDown", &TControl::bSysKeyDown)
      .data("nClientBevel", &TControl::nClientBevel)
      .data("lTransparent", &TControl::lTransparent)
      .data("nHelpPosX", &TControl::nHelpPosX)
      .data("nHelpPosY", &TControl::nHelpPosY)
      .classdata("nInitID", &TControl::nInitID)
      .classdata("nPoint", &TControl::nPoint)
      .classdata("aDots", &TControl::aDots)
      .classdata("aProperties", &TControl::aProperties)
      .replaces<&TControl::TopAccess>("_nTop")
      .replaces<&TControl::TopAccess>("nTop")
      .replaces<&TControl::LeftAccess>("_nLeft")
      .replaces<&TControl::LeftAccess>("nLeft")
      .method<&TControl::AdjBottom>("AdjBottom")
      .method<&TControl::AdjClient>("AdjClient")
      .method<&TControl::AdjLeft>("AdjLeft")
      .method<&TControl::AdjRight>("AdjRight")
      .method<&TControl::AdjTop>("AdjTop")
      .method<&TControl::Change>("Change")
      .method<&TControl::ChangeFocus>("ChangeFocus")
      .method<&TControl::Click>("Click")
      .method<&TControl::cToChar>("cToChar")
      .method<&TControl::Init>("Init")
      .method<&TControl::Initiate>("Initiate")
      .method<&TControl::Default>("Default")
      .overrides<&TControl::EraseBkGnd>("EraseBkGnd")
      .method<&TControl::QXLostFocus>("QXLostFocus")
      .method<&TControl::HideDots>("HideDots")
      .overrides<&TControl::GetDlgCode>("GetDlgCode")
      .method<&TControl::GetNewId>("GetNewId")
      .overrides<&TControl::GotFocus>("GotFocus")
      .overrides<&TControl::HelpTopic>("HelpTopic")
      .overrides<&TControl::Inspect>("Inspect")
      .method<&TControl::Setl3D>("_l3D")
      .method<&TControl::l3D>("l3D")
      .overrides<&TControl::LDblClick>("LDblClick")
      .overrides<&TControl::LostFocus>("LostFocus")
      .overrides<&TControl::Move>("Move")
      .method<&TControl::MResize>("MResize")
      .overrides<&TControl::End>("End")
      .accessAssign<&TControl::nAlign>("nAlign")
      .overridesAccessAssign<&TControl::nWidth>("nWidth")
      .overridesAccessAssign<&TControl::nHeight>("nHeight")
      .overrides<&TControl::HandleEvent>("HandleEvent")
      .overrides<&TControl::KeyChar>("KeyChar")
      .overrides<&TControl::KeyDown>("KeyDown")
      .method<&TControl::KeyUp>("KeyUp")
      .overrides<&TControl::SetFocus>("SetFocus")
      .method<&TControl::CheckDots>("CheckDots")
      .method<&TControl::Colors>("Colors")
      .method<&TControl::DragBegin>("DragBegin")
      .method<&TControl::FillMeasure>("FillMeasure")
      .overrides<&TControl::KillFocus>("KillFocus")
      .method<&TControl::Set3DLook>("Set3DLook")
      .method<&TControl::VarPut>("VarPut")
      .method<&TControl::VarGet>("VarGet")
      .overrides<&TControl::LButtonDown>("LButtonDown")
      .overrides<&TControl::LButtonUp>("LButtonUp")
      .overrides<&TControl::MouseMove>("MouseMove")
      .method<&TControl::ForWhen>("ForWhen")
      .method<&TControl::Display>("Display")
      .overrides<&TControl::Paint>("Paint")
      .method<&TControl::Redefine>("Redefine")
      .replaces<static_cast<Value (TControl::*)(const Value&, const Value&, const Value&)>(&TControl::SysCommand)>(
          "SysCommand")
      .method<&TControl::ShowDots>("ShowDots")
      .method<&TControl::SysChar>("SysChar")
      .method<&TControl::SysKeyDown>("SysKeyDown");
}

namespace {

bool keyDown(int vk) noexcept { return (GetKeyState(vk) & 0x8000) != 0; }

bool isTravelKey(int64_t key) { return key == VK_TAB || key == VK_RETURN || key == VK_DOWN || key == VK_UP; }

// Mouse coordinates arrive as unsigned 16-bit numbers; above 32767 they
// are negative (left of or above the window, while the mouse is captured).
int signed16(const Value& v) noexcept { return static_cast<int16_t>(v.asInt() & 0xFFFF); }

// The design state of the control module: the snap grid, whether a
// drag-and-drop of a control is under way, and where the current design
// drag started (snapped, in the control's client coordinates).
struct DesignState {
  int gridX = 8, gridY = 8;
  bool dragging = false;
  int startRow = 0, startCol = 0;
  // Counts the design-mode button releases: hiding the dots handles the
  // pending messages, which may hold the release of the press (or a whole
  // double click) that is hiding them.
  unsigned releases = 0;
};

DesignState& design() {
  static DesignState s;
  return s;
}

// Lowers a value to a multiple of the step.
int snap(int v, int step) noexcept {
  if (step < 1) return v;
  const int r = v % step;
  return v - (r < 0 ? r + step : r);
}
int snapRow(int row) noexcept { return snap(row, design().gridY); }
int snapCol(int col) noexcept { return snap(col, design().gridX); }

// The drag point travels as one number: row in the low word, column in
// the high word.
Value packPoint(int row, int col) {
  return Value(static_cast<int64_t>((static_cast<uint32_t>(row) & 0xFFFF) | ((static_cast<uint32_t>(col) & 0xFFFF) << 16)));
}
int pointRow(const Value& p) noexcept { return static_cast<int16_t>(p.asInt() & 0xFFFF); }
int pointCol(const Value& p) noexcept { return static_cast<int16_t>((p.asInt() >> 16) & 0xFFFF); }

// The eight sizing dots, shared by every control.
std::array<HWND, 8> dotHandles() {
  std::array<HWND, 8> handles{};
  if (ArrayData* dots = TControl::aDots.asArray())
    for (size_t i = 0; i < handles.size() && i < dots->items.size(); ++i) handles[i] = windowOf(dots->items[i]);
  return handles;
}

bool dotsExist() {
  const HWND first = dotHandles()[0];
  return first && IsWindow(first);
}

void hideDots() {
  for (HWND dot : dotHandles())
    if (dot) ShowWindow(dot, SW_HIDE);
  native::sysRefresh();
}

void setCursorOf(const Value& cursor) {
  if (auto* c = as<TCursor>(cursor)) SetCursor(handleOf<HCURSOR>(c->hCursor));
}

// A docked neighbour's window (0 when none): the parent's `preferred`
// slot, else its `fallback` slot.
Value neighbour(const Value& parent, Value TWindow::* preferred, Value TWindow::* fallback) {
  auto* p = as<TWindow>(parent);
  if (!p) return Value(0);
  auto* n = as<TWindow>(p->*preferred);
  if (!n && fallback) n = as<TWindow>(p->*fallback);
  return n ? n->hWnd : Value(0);
}

// The parent's docking slots in nAlign order (2 top ... 6 client).
constexpr Value TWindow::* kDockSlots[] = {&TWindow::oTop, &TWindow::oLeft, &TWindow::oBottom, &TWindow::oRight,
                                           &TWindow::oClient};

}  // namespace

namespace {
char lowerChar(int c) {
  char s[2] = {static_cast<char>(c), 0};
  CharLowerBuffA(s, 1);
  return s[0];
}
}  // namespace

bool hasHotKey(const std::string& text, int c) {
  const char want = lowerChar(c);
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '&' && lowerChar(static_cast<unsigned char>(text[i + 1])) == want) return true;
  return false;
}

std::string idText(const Value& nId) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "No: %6lld", static_cast<long long>(nId.asInt()));
  return buffer;
}

Value raiseLibraryError(int code, const std::string& operation) {
  static const char* const kDescriptions[] = {"", "Non defined Id", "Duplicated Id", "Cannot create Dialog Box"};
  ErrorInfo e;
  e.subSystem = "Torvane";
  e.subCode = code;
  e.severity = ES_CATASTROPHIC;
  e.description = code >= 1 && code <= 3 ? kDescriptions[code] : "";
  e.operation = operation;
  return launchError(makeError(e));
}

// Position.

Value TControl::TopAccess(Args& a) {
  HWND h = hwndOf(hWnd);
  if (!a.isNil(1)) {
    if (h) fn::WNDTOP(hWnd, a[1]);
    nTop = a[1];
    return Value();
  }
  return h ? Value(native::parentRect(h).top) : nTop;
}

Value TControl::LeftAccess(Args& a) {
  HWND h = hwndOf(hWnd);
  if (!a.isNil(1)) {
    if (h) fn::WNDLEFT(hWnd, a[1]);
    nLeft = a[1];
    return Value();
  }
  return h ? Value(native::parentRect(h).left) : nLeft;
}

// The dots follow the control in design mode while it has the focus.
void TControl::dotsFollow() {
  HWND h = hwndOf(hWnd);
  if (lDrag.asLogical() && h && GetFocus() == h && dotsExist()) native::dotsAdjust(h, dotHandles());
}

Value TControl::AdjBottom() {
  fn::WNDADJBOTTOM(hWnd);
  dotsFollow();
  return Value();
}

Value TControl::AdjClient() {
  fn::WNDADJCLIENT(hWnd, neighbour(oWnd, &TWindow::oBar, &TWindow::oTop),
                   neighbour(oWnd, &TWindow::oMsgBar, &TWindow::oBottom), neighbour(oWnd, &TWindow::oLeft, nullptr),
                   neighbour(oWnd, &TWindow::oRight, nullptr), false, nClientBevel);
  dotsFollow();
  return Value();
}

Value TControl::AdjLeft() {
  fn::WNDADJLEFT(hWnd, neighbour(oWnd, &TWindow::oBar, &TWindow::oTop),
                 neighbour(oWnd, &TWindow::oMsgBar, &TWindow::oBottom));
  dotsFollow();
  return Value();
}

Value TControl::AdjRight() {
  fn::WNDADJRIGHT(hWnd, neighbour(oWnd, &TWindow::oBar, &TWindow::oTop),
                  neighbour(oWnd, &TWindow::oMsgBar, &TWindow::oBottom));
  dotsFollow();
  return Value();
}

Value TControl::AdjTop() {
  fn::WNDADJTOP(hWnd);
  dotsFollow();
  return Value();
}

Value TControl::ChangeFocus() {
  PostMessageA(hwndOf(hWnd), native::WM_QX_CHANGEFOCUS, 0, 0);
  return Value();
}

Value TControl::Click() {
  if (auto* parent = as<TWindow>(oWnd)) parent->AEvalWhen();
  return Value();
}

// The control's item of an in-memory dialog template. Its box goes in
// dialog units: a horizontal unit is a quarter of the horizontal base unit
// and a vertical one an eighth of the vertical base unit, as for the
// dialog's own box, so that the control shows at the pixels it was given.
Value TControl::cToChar(const Value& cClassName) {
  const std::string cls = cClassName.isString() ? cClassName.asString() : className();
  if (cCaption.isNil()) cCaption = "";
  if (nId.isNil()) nId = GetNewId();
  if (nStyle.isNil()) nStyle = Value(static_cast<int64_t>(WS_CHILD | WS_VISIBLE | WS_TABSTOP));
  const auto units = static_cast<DWORD>(GetDialogBaseUnits());
  const double horizontal = LOWORD(units), vertical = HIWORD(units);
  auto du = [](const Value& v, double factor, double unit) { return static_cast<int>(factor * v.asDouble() / unit); };
  return Value(native::dialogItem(du(nTop, 8, vertical), du(nLeft, 4, horizontal), du(nBottom, 8, vertical),
                                  du(nRight, 4, horizontal), intOf(nId), static_cast<DWORD>(nStyle.asInt()), cls,
                                  cCaption.asString()));
}

Value TControl::Initiate(const Value& hDlg) {
  if (lActive.isNil()) lActive = true;
  for (Value* flag : {&lDrag, &lCaptured, &lFocused, &lCancel, &lTransparent})
    if (flag->isNil()) *flag = false;
  HWND h = GetDlgItem(hwndOf(hDlg), intOf(nId));
  hWnd = handleValue(h);
  if (h) {
    EnableWindow(h, lActive.asLogical() ? TRUE : FALSE);
    Link(Value());
    if (oFont.isObject())
      SetFont(oFont);
    else
      GetFont();
  } else {
    raiseLibraryError(1, idText(nId));
  }
  if (auto* parent = as<TWindow>(oWnd); parent && lTransparent.asLogical()) SetBrush(parent->oBrush);
  return Value();
}

Value TControl::Default() {
  lDrag = false;
  lCaptured = false;
  return Value();
}

Value TControl::EraseBkGnd(const Value& hDC) {
  if (!bEraseBkGnd.isNil()) return eval(bEraseBkGnd, hDC);
  if (auto* brush = as<TBrush>(oBrush); brush && !lTransparent.asLogical()) {
    RECT r{};
    GetClientRect(hwndOf(hWnd), &r);
    FillRect(handleOf<HDC>(hDC), &r, handleOf<HBRUSH>(brush->hBrush));
    return Value(1);
  }
  return Value();
}

// The deferred validation (library message 0x809, posted by KillFocus):
// the focus has moved to hWndNew; a control whose bValid refuses takes it
// back, one that accepts lets the keyboard travel go on. The validating
// marks of the parents keep the focus events that a message box in bValid
// causes from validating again.
Value TControl::QXLostFocus(const Value& hWndNew) {
  const Ref<TWindow> parent(as<TWindow>(oWnd));
  if (!parent || parent->lValidating.asLogical()) return Value();
  parent->lValidating = true;
  Ref<TWindow> other;
  HWND newParent = GetParent(hwndOf(hWndNew));
  if (newParent && newParent != hwndOf(parent->hWnd)) {
    other = Ref<TWindow>(as<TWindow>(fn::OWNDFROMHWND(handleValue(newParent))));
    if (other) {
      if (other->lValidating.asLogical()) {
        parent->lValidating = false;
        return Value();
      }
      other->lValidating = true;
    }
  }
  if (!lValid().asLogical())
    ::SetFocus(hwndOf(hWnd));
  else if (!holdsPages())
    ForWhen();
  parent->lValidating = false;
  if (other) other->lValidating = false;
  return Value();
}

Value TControl::HideDots() {
  hideDots();
  return Value();
}

Value TControl::GetDlgCode(const Value& nKey) {
  if (auto* parent = as<TWindow>(oWnd)) {
    if (!parent->lValidating.asLogical() && isTravelKey(nKey.asInt())) parent->nLastKey = nKey;
    if (auto* holder = as<TControl>(parent->oWnd); holder && holder->holdsPages()) return Value(DLGC_WANTALLKEYS);
  }
  return nDlgCode;
}

Value TControl::GetNewId() {
  Value& counter = nInitID;
  if (counter.isNil()) counter = 100;
  counter = counter.asInt() < 30000 ? counter.asInt() + 1 : 100;
  return counter;
}

Value TControl::GotFocus(const Value& hWndOld) {
  Value self(this);
  lFocused = true;
  if (auto* parent = as<TWindow>(oWnd)) {
    parent->nResult = self;
    parent->oCtlFocus = self;
    parent->hCtlFocus = hWnd;
  }
  SetMsg(cMsg, Value());
  if (lDrag.asLogical()) ShowDots();
  return bGotFocus.isNil() ? Value() : eval(bGotFocus, self, hWndOld);
}

Value TControl::HelpTopic() {
  if (nHelpId.isNil()) return Value(0);
  if (nHelpId.isString())
    fn::HELPTOPIC(nHelpId);
  else
    fn::HELPPOPUP(nHelpId, nHelpPosY, nHelpPosX, hWnd);
  if (auto* dialog = as<TDialog>(oWnd)) dialog->lHelpIcon = false;
  return Value(0);
}

Value TControl::Inspect(const Value& cProperty) {
  if (cProperty.isString() && upper(cProperty.asString()) == "NALIGN")
    return Value::array({"None", "Top", "Left", "Bottom", "Right", "Client"});
  return Value();
}

Value TControl::Setl3D(const Value& lOnOff) { return Set3DLook(lOnOff); }

Value TControl::l3D() { return l3DLook; }

Value TControl::LDblClick(const Value& nRow, const Value& nCol, const Value& nFlags) {
  if (!lDrag.asLogical()) return TWindow::LDblClick(nRow, nCol, nFlags);
  eval(bLDblClick, nRow, nCol, nFlags);
  return LButtonUp(nRow, nCol, nFlags);
}

Value TControl::LostFocus(const Value& hWndNew) {
  SetMsg(Value(""), Value());
  return TWindow::LostFocus(hWndNew);
}

Value TControl::Move(const Value& top, const Value& left, const Value& width, const Value& height,
                     const Value& lRepaint) {
  TWindow::Move(top, left, width, height, lRepaint);
  dotsFollow();
  return Value();
}

// Starts sizing by dot nMode: the mouse is captured and the frame follows
// it from the dot's corner.
Value TControl::MResize(const Value& nMode, const Value& nRow, const Value& nCol, const Value& oDot) {
  HWND h = hwndOf(hWnd), dot = windowOf(oDot);
  RECT d{};
  GetWindowRect(dot, &d);
  POINT p{signed16(nCol) + (d.right - d.left), signed16(nRow) + (d.bottom - d.top)};
  ClientToScreen(dot, &p);
  ScreenToClient(h, &p);
  const int row = snapRow(p.y), col = snapCol(p.x);
  nPoint = packPoint(row, col);
  design().startRow = row;
  design().startCol = col;
  nLastRow = row;
  nLastCol = col;
  nMResize = nMode;
  if (auto* dotWindow = as<TWindow>(oDot)) setCursorOf(dotWindow->oCursor);
  native::ctrlDrawFocus(h, 0, 0, 0, 0, 0);
  SetCapture(h);
  lCaptured = true;
  return Value();
}

// The control leaves its parent's list only when it really ends: one whose
// bValid refuses stays in tab travel and in the form.
Value TControl::End() {
  Value self(this);
  Value ended = TWindow::End();
  auto* parent = as<TWindow>(oWnd);
  if (ended.asLogical() && parent) {
    if (ArrayData* list = parent->aControls.asArray()) {
      auto& items = list->items;
      for (auto it = items.begin(); it != items.end(); ++it) {
        if (it->sameAs(self)) {
          items.erase(it);
          break;
        }
      }
    }
    if (parent->oCtlFocus.sameAs(self)) parent->oCtlFocus = Value();
  }
  return ended;
}

Value TControl::nAlign(Args& a) {
  const Ref<TWindow> parent(as<TWindow>(oWnd));
  if (!parent) return Value(0);
  Value self(this);
  if (!a.isNil(1)) {
    const int64_t n = a.ni(1);
    for (int64_t i = 0; i < 5; ++i) {
      Value& slot = (*parent).*kDockSlots[i];
      if (!slot.sameAs(self)) continue;
      if (n != i + 2) slot = Value();
      break;
    }
    if (n >= 2 && n <= 6) (*parent).*kDockSlots[n - 2] = self;
    parent->ReSize(Value(), Value(), Value());
    return Value();
  }
  for (int64_t i = 0; i < 5; ++i)
    if (((*parent).*kDockSlots[i]).sameAs(self)) return Value(i + 2);
  return Value(1);
}

Value TControl::nWidth(Args& a) { return a.isNil(1) ? TWindow::nWidth(a) : SetWidth(a[1]); }

Value TControl::nHeight(Args& a) { return a.isNil(1) ? TWindow::nHeight(a) : SetHeight(a[1]); }

Value TControl::SetWidth(const Value& n) {
  native::setWndWidth(hwndOf(hWnd), intOf(n));
  dotsFollow();
  return Value();
}

Value TControl::SetHeight(const Value& n) {
  native::setWndHeight(hwndOf(hWnd), intOf(n));
  dotsFollow();
  return Value();
}

Value TControl::HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam) {
  const int64_t l = lParam.asInt();
  switch (static_cast<UINT>(nMsg.asInt())) {
    case WM_KILLFOCUS: return KillFocus(wParam);
    case WM_PAINT: return Display();
    case WM_HELP: return HelpTopic();
    case WM_KEYUP: return KeyUp(wParam, lParam);
    case WM_SYSKEYDOWN: return SysKeyDown(wParam, lParam);
    case WM_SYSCHAR: return SysChar(wParam, lParam);
    case WM_SYSCOMMAND: return SysCommand(wParam, Value(l & 0xFFFF), Value((l >> 16) & 0xFFFF));
    case native::WM_QX_CLICK: return Click();
    case native::WM_QX_CHANGE: return Change();
    case native::WM_QX_COLORS: return Colors(wParam);
    case native::WM_QX_LOSTFOCUS: return QXLostFocus(wParam);
    case WM_CAPTURECHANGED:
      if (lDrag.asLogical() && lCaptured.asLogical()) cancelDesignDrag();
      return TWindow::HandleEvent(nMsg, wParam, lParam);
    default: return TWindow::HandleEvent(nMsg, wParam, lParam);
  }
}

Value TControl::Change() { return Value(); }
Value TControl::KeyUp(const Value&, const Value&) { return Value(); }
Value TControl::FillMeasure(const Value&) { return Value(); }
Value TControl::Init() { return Value(); }

Value TControl::Display() {
  if (!kind().paints) return Value();
  BeginPaint();
  Paint();
  EndPaint();
  return Value(0);
}

Value TControl::KeyChar(const Value& nKey, const Value& nFlags) {
  const int64_t key = nKey.asInt();
  auto* parent = as<TWindow>(oWnd);
  if (key == VK_ESCAPE) {
    if (parent) parent->KeyChar(nKey, nFlags);
    return Value(0);
  }
  if (key == VK_TAB && parent) {
    if (keyDown(VK_SHIFT))
      parent->GoPrevCtrl(hWnd);
    else
      parent->GoNextCtrl(hWnd);
    return Value(0);
  }
  if (key == VK_RETURN) {
    // What is pending runs first; the keys typed after this Enter stay
    // queued for the window that has the focus once it is handled.
    native::sysRefresh(true);
    HWND dialog = GetParent(hwndOf(hWnd));
    const auto id = static_cast<int>(LOWORD(SendMessageA(dialog, DM_GETDEFID, 0, 0)));
    if (id != 0 && id != nId.asInt()) {
      HWND button = GetDlgItem(dialog, id);
      if (button && (GetWindowLongPtrA(button, GWL_STYLE) & BS_DEFPUSHBUTTON)) {
        SendMessageA(button, WM_KEYDOWN, VK_RETURN, 0);
        return Value(0);
      }
    }
    if (HWND ok = GetDlgItem(dialog, IDOK)) {
      if (auto* button = as<TControl>(fn::OWNDFROMHWND(handleValue(ok)))) button->actOnEnter();
      return Value(0);
    }
  }
  return TWindow::KeyChar(nKey, nFlags);
}

Value TControl::KeyDown(const Value& nKey, const Value& nFlags) {
  const int64_t key = nKey.asInt();
  if (key == VK_ESCAPE) {
    if (auto* parent = as<TWindow>(oWnd)) parent->KeyDown(nKey, nFlags);
    return Value(0);
  }
  if (lDrag.asLogical()) {
    if (key == VK_DELETE && fn::MSGYESNO("Delete this control ?").asLogical()) {
      const Ref<TWindow> parent(as<TWindow>(oWnd));
      Value self(this);
      if (End().asLogical() && parent) parent->designControlDeleted(self);
      ArrayData* left = parent ? parent->aControls.asArray() : nullptr;
      if (!left || left->items.empty()) hideDots();
    }
    return Value();
  }
  return TWindow::KeyDown(nKey, nFlags);
}

Value TControl::SetFocus() {
  HWND h = hwndOf(hWnd);
  if (lWhen().asLogical()) {
    ::SetFocus(h);
    return Value();
  }
  HWND parent = GetParent(h);
  HWND next = GetWindow(h, GW_HWNDNEXT);
  if (!next || GetParent(next) != parent) next = GetWindow(parent, GW_CHILD);
  ::SetFocus(next);
  return Value();
}

// Snaps the control to the grid and makes the eight sizing dots once:
// children of the control's parent, black, each with its sizing cursor,
// hidden until a control of that parent takes the focus.
const ControlKind& TControl::kind() const {
  static constexpr ControlKind kKind{};
  return kKind;
}

void TControl::place(double row, double col, bool pixel, double width, double height) {
  const ControlKind& k = kind();
  const double top = pixel ? row : row * k.cellHeight + k.rowOffset;
  const double left = pixel ? col : col * k.cellWidth + k.colOffset;
  const double less = k.inclusive ? 1 : 0;
  nTop = pixels(top);
  nLeft = pixels(left);
  nBottom = pixels(top + height - less);
  nRight = pixels(left + width - less);
}

int64_t TControl::styleWith(int64_t own, bool design) const {
  return kind().style | own | (design ? WS_CLIPSIBLINGS : 0);
}

Value TControl::createControl(const Value& wnd, bool design) {
  Value self(this);
  auto* parent = as<TWindow>(wnd);
  if (parent && parent->hWnd.asInt()) {
    Create(kind().windowClass ? Value(kind().windowClass) : Value());
    windowMade();
    parent->AddControl(self);
    if (design) CheckDots();
  } else if (auto* holder = as<TDialog>(wnd)) {
    holder->DefControl(self);
  }
  return self;
}

void TControl::windowMade() {
  if (oFont.isObject()) SetFont(oFont);
}

Value TControl::CheckDots() {
  HWND h = hwndOf(hWnd);
  if (lDrag.asLogical() && h) {
    const RECT r = native::parentRect(h);
    TWindow::Move(snapRow(r.top), snapCol(r.left), snapCol(r.right - r.left), snapRow(r.bottom - r.top), true);
  }
  if (dotsExist()) return Value();
  static const char* const kCursors[] = {"SIZENWSE", "SIZENS", "SIZENESW", "SIZEWE"};
  // Making windows changes the default window; the dots must not become
  // the parent of the controls made next.
  const Value previousDefault = defaultWindow();
  std::vector<Value> dots;
  for (int n = 1; n <= 8; ++n) {
    Value dot = create<TWindow>(0, 0, 1, 1, "", static_cast<int64_t>(WS_CHILD | WS_CLIPSIBLINGS), Value(), Value(),
                                Value(), oWnd, false, false, "N/N", Value(),
                                create<TCursor>(Value(), kCursors[(n - 1) % 4]), Value(), Value(), Value(), Value(),
                                Value(), true);
    auto* w = as<TWindow>(dot);
    // A click on dot n sizes the focused control of the dots' parent.
    w->bLClicked = block([n](Args& a) -> Value {
      const Value clicked = a[4];
      const auto* dotWindow = as<TWindow>(clicked);
      if (!dotWindow) return Value();
      hideDots();
      auto* parent = as<TWindow>(dotWindow->oWnd);
      if (auto* focused = parent ? as<TControl>(parent->oCtlFocus) : nullptr) focused->MResize(n, a[1], a[2], clicked);
      return Value();
    });
    w->Hide();
    dots.push_back(dot);
  }
  defaultWindow() = previousDefault;
  aDots = Value::array(std::move(dots));
  return Value();
}

// Moves the dots around this control, taking them over from another
// parent first.
Value TControl::ShowDots() {
  HWND h = hwndOf(hWnd);
  if (!h || !dotsExist()) return Value();
  HWND parent = GetParent(h);
  const std::array<HWND, 8> handles = dotHandles();
  if (GetParent(handles[0]) != parent) {
    for (HWND dot : handles) ShowWindow(dot, SW_HIDE);
    for (const Value& dot : aDots.asArray()->items) {
      SetParent(windowOf(dot), parent);
      as<TWindow>(dot)->oWnd = oWnd;
    }
  }
  native::dotsAdjust(h, handles);
  for (HWND dot : handles) ShowWindow(dot, SW_SHOWNA);
  return Value();
}

bool TControl::panesParents() const {
  const auto* parent = as<TWindow>(oWnd);
  return !parent || !nClrPane.isNumber() || !parent->nClrPane.isNumber() ||
         parent->nClrPane.asInt() == nClrPane.asInt();
}

// The brush that the parent answers for WM_CTLCOLOR*, with the control's
// colours set on the device context.
Value TControl::Colors(const Value& hDC) {
  HDC dc = handleOf<HDC>(hDC);
  HWND h = hwndOf(hWnd);
  if (nClrText.isNil()) nClrText = static_cast<int64_t>(GetTextColor(dc));
  if (nClrPane.isNil()) nClrPane = static_cast<int64_t>(GetBkColor(dc));
  if (oBrush.isNil()) oBrush = create<TBrush>(Value(), nClrPane);
  // A pane colour assigned by itself (in the inspector, or read back from
  // a form file) brings a plain brush of that colour.
  if (const auto* plain = as<TBrush>(oBrush); plain && plain->hBitmap.asInt() == 0 && !plain->cStyle.isString() &&
                                               plain->nRGBColor.isNumber() && nClrPane.isNumber() &&
                                               plain->nRGBColor.asInt() != nClrPane.asInt())
    setBrushHeld(create<TBrush>(Value(), nClrPane));
  if (lTransparent.isNil()) lTransparent = false;
  SetTextColor(dc, static_cast<COLORREF>(nClrText.asInt()));
  SetBkColor(dc, static_cast<COLORREF>(nClrPane.asInt()));
  auto* brush = as<TBrush>(oBrush);
  const Value hBrush = brush ? brush->hBrush : Value();
  const bool themed = native::ManifestThemed() != 0;
  if (lTransparent.asLogical()) {
    SetBkMode(dc, TRANSPARENT);
    if (themed) {
      if (auto bitmap = brush ? handleOf<HBITMAP>(brush->hBitmap) : nullptr) {
        BITMAP bm{};
        GetObjectA(bitmap, sizeof bm, &bm);
        SetBrushOrgEx(dc, bm.bmWidth - intOf(nLeft), bm.bmHeight - intOf(nTop), nullptr);
        RECT r{};
        GetClientRect(h, &r);
        FillRect(dc, &r, handleOf<HBRUSH>(hBrush));
      }
    } else if (copiesParentImage()) {
      fn::PARENTIMAGE(hWnd, hDC);
      SendMessageA(GetParent(h), WM_ERASEBKGND, static_cast<WPARAM>(hDC.asInt()), 0);
    }
  } else if (showsParentThemedBack() && themed && panesParents()) {
    fn::DRAWPBACK(hWnd, hDC);
  }
  return hBrush;
}

Value TControl::DragBegin(const Value& nRow, const Value& nCol, const Value& nFlags) {
  design().dragging = true;
  SetCapture(hwndOf(hWnd));
  eval(bDragBegin, nRow, nCol, nFlags, Value(this));
  return Value();
}

// The focus leaves for hWndNew. A cancel button that was clicked skips the
// validation; otherwise the validation is posted, to run once the system
// has finished moving the focus.
Value TControl::KillFocus(const Value& hWndNew) {
  HWND h = hwndOf(hWnd), next = hwndOf(hWndNew);
  const Ref<TWindow> parent(as<TWindow>(oWnd));
  auto* target = next ? as<TControl>(fn::OWNDFROMHWND(hWndNew)) : nullptr;
  if (next && !bValid.isNil() && parent && fn::WNDPARENTS(hWnd, hWndNew).asLogical() && target &&
      target->cancelsValidation() && !isTravelKey(parent->nLastKey.asInt())) {
    parent->lValidating = true;
    parent->nLastKey = 0;
    ForWhen();
    parent->lValidating = false;
    return LostFocus(hWndNew);
  }
  if (parent && target && target->endsKeyTravel()) parent->nLastKey = 0;
  if (next && parent && !parent->lValidating.asLogical() && IsWindowVisible(hwndOf(parent->hWnd)) &&
      fn::WNDPARENTS(hWnd, hWndNew).asLogical())
    PostMessageA(h, native::WM_QX_LOSTFOCUS, reinterpret_cast<WPARAM>(next), 0);
  return LostFocus(hWndNew);
}

// The 3-D look on or off (off when the flag is missing): the flag is kept
// and, once the window exists, the control is subclassed for it or not.
Value TControl::Set3DLook(const Value& lOnOff) {
  l3DLook = lOnOff.asLogical();
  if (hWnd.asInt()) fn::CTL3DLOOK(hWnd, l3DLook);
  return Value();
}

Value TControl::VarPut(const Value& xValue) { return bSetGet.isBlock() ? eval(bSetGet, xValue) : Value(); }

Value TControl::VarGet() { return bSetGet.isBlock() ? eval(bSetGet) : Value(); }

Value TControl::LButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) {
  if (auto* parent = as<TWindow>(oWnd)) parent->nLastKey = 1002;  // the mouse moves the focus
  if (!lDrag.asLogical()) {
    lMouseDown = true;
    nLastRow = nRow;
    nLastCol = nCol;
    return TWindow::LButtonDown(nRow, nCol, nFlags);
  }
  const unsigned releases = design().releases;
  hideDots();
  // A press already released starts no drag: the mouse stays free.
  if (design().releases != releases) return Value(0);
  SetCursor(native::builtinCursor(native::BuiltinCursor::Catch));
  // Every press starts its own drag from where it is.
  if (lCaptured.asLogical()) cancelDesignDrag();
  HWND h = hwndOf(hWnd);
  const int row = snapRow(signed16(nRow)), col = snapCol(signed16(nCol));
  nPoint = packPoint(row, col);
  nMResize = 0;
  design().startRow = row;
  design().startCol = col;
  native::ctrlDrawFocus(h, 0, 0, 0, 0, 0);
  SetCapture(h);
  lCaptured = true;
  return Value(0);
}

void TControl::cancelDesignDrag() {
  HWND h = hwndOf(hWnd);
  lCaptured = false;
  const int row = pointRow(nPoint), col = pointCol(nPoint);
  native::ctrlDrawFocus(h, row - design().startRow, col - design().startCol, row, col, intOf(nMResize));
  nMResize = 0;
  if (GetCapture() == h) ReleaseCapture();
  ShowDots();
}

// Ends a design drag: the control moves by the dragged distance, or the
// edges of the dragged dot's side go to the snapped point.
Value TControl::designButtonUp() {
  HWND h = hwndOf(hWnd);
  ++design().releases;
  if (lCaptured.asLogical()) {
    // Not captured any more before the capture goes, so that its going
    // does not read as a drag given up.
    lCaptured = false;
    ReleaseCapture();
    const int row = pointRow(nPoint), col = pointCol(nPoint);
    const int dRow = row - design().startRow, dCol = col - design().startCol;
    const int mode = intOf(nMResize);
    native::ctrlDrawFocus(h, dRow, dCol, row, col, mode);
    RECT r = native::parentRect(h);
    if (mode == 0) {
      // The control stays on its form: at most to its edges.
      RECT area{};
      GetClientRect(GetParent(h), &area);
      const int width = r.right - r.left, height = r.bottom - r.top;
      const int top = std::clamp<int>(r.top + dRow, 0, std::max<int>(0, area.bottom - height));
      const int left = std::clamp<int>(r.left + dCol, 0, std::max<int>(0, area.right - width));
      Move(top, left, 0, 0, true);
    } else {
      POINT p{col, row};
      ClientToScreen(h, &p);
      ScreenToClient(GetParent(h), &p);
      const int x = snapCol(p.x), y = snapRow(p.y);
      switch (mode) {
        case 1: r.top = y, r.left = x; break;
        case 2: r.top = y; break;
        case 3: r.top = y, r.right = x; break;
        case 4: r.right = x; break;
        case 5: r.bottom = y, r.right = x; break;
        case 6: r.bottom = y; break;
        case 7: r.bottom = y, r.left = x; break;
        case 8: r.left = x; break;
        default: break;
      }
      Move(r.top, r.left, r.right - r.left, r.bottom - r.top, true);
      nPoint = Value();
    }
    Args none(nullptr, 0);
    if (auto* parent = as<TWindow>(oWnd); parent && nAlign(none).asInt() != 0)
      parent->ReSize(Value(), Value(), Value());
    ShowDots();
    nMResize = 0;
    if (auto* parent = as<TWindow>(oWnd)) parent->designControlMoved(Value(this));
  }
  // A click on the control that has the focus chooses it again, as taking
  // the focus does: its dots show and its got-focus block is told (the
  // designer's inspector follows the control clicked).
  if (GetFocus() != h)
    ::SetFocus(h);
  else
    GotFocus(hWnd);
  return Value(0);
}

Value TControl::LButtonUp(const Value& nRow, const Value& nCol, const Value& nFlags) {
  lMouseDown = false;
  if (design().dragging) {
    design().dragging = false;
    ReleaseCapture();
    POINT p{signed16(nCol), signed16(nRow)};
    ClientToScreen(hwndOf(hWnd), &p);
    SendMessageA(WindowFromPoint(p), native::WM_QX_DROPOVER, static_cast<WPARAM>(nFlags.asInt()),
                 MAKELPARAM(static_cast<WORD>(nRow.asInt()), static_cast<WORD>(nCol.asInt())));
    return Value();
  }
  if (lDrag.asLogical()) return designButtonUp();
  return TWindow::LButtonUp(nRow, nCol, nFlags);
}

Value TControl::MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) {
  HWND h = hwndOf(hWnd);
  const int row = signed16(nRow), col = signed16(nCol);
  if (lDrag.asLogical()) {
    if (!lCaptured.asLogical()) {
      setCursorOf(oCursor);
      return Value(0);
    }
    // The button is up though no release came: the drag ends here.
    if (!(nFlags.asInt() & MK_LBUTTON)) return designButtonUp();
    const int mode = intOf(nMResize);
    if (mode == 0) SetCursor(native::builtinCursor(native::BuiltinCursor::Catch));
    const int oldRow = pointRow(nPoint), oldCol = pointCol(nPoint);
    if (std::abs(row - oldRow) >= design().gridY || std::abs(col - oldCol) >= design().gridX) {
      const int sr = design().startRow, sc = design().startCol;
      native::ctrlDrawFocus(h, oldRow - sr, oldCol - sc, oldRow, oldCol, mode);
      const int newRow = snapRow(row), newCol = snapCol(col);
      native::ctrlDrawFocus(h, newRow - sr, newCol - sc, newRow, newCol, mode);
      nPoint = packPoint(newRow, newCol);
    }
    return Value(0);
  }
  if (oDragCursor.isObject()) {
    if (lMouseDown.asLogical() && !design().dragging &&
        (std::abs(row - intOf(nLastRow)) > 5 || std::abs(col - intOf(nLastCol)) > 5)) {
      DragBegin(nRow, nCol, nFlags);
      setCursorOf(oDragCursor);
    }
    if (design().dragging) {
      eval(bMMoved, nRow, nCol, nFlags, true);
      POINT p{col, row};
      ClientToScreen(h, &p);
      HWND under = WindowFromPoint(p);
      auto* target = as<TWindow>(fn::OWNDFROMHWND(handleValue(under)));
      if (under == h || (target && target->bDropOver.isBlock()))
        setCursorOf(oDragCursor);
      else
        SetCursor(LoadCursorA(nullptr, IDC_NO));
      return Value(0);
    }
  }
  return TWindow::MouseMove(nRow, nCol, nFlags);
}

// After a control accepted its validation: the parent's when-rules, then
// the keyboard travel that the last key asked for.
Value TControl::ForWhen() {
  const Ref<TWindow> parent(as<TWindow>(oWnd));
  if (parent) parent->AEvalWhen();
  lCaptured = false;
  const int64_t key = parent ? parent->nLastKey.asInt() : 0;
  if (const Ref<TWindow> jump(as<TWindow>(oJump)); jump) {
    oJump = Value();
    jump->SetFocus();
  } else if (key == VK_UP || (key == VK_TAB && keyDown(VK_SHIFT))) {
    parent->GoPrevCtrl(hWnd);
  } else if (key == VK_DOWN || key == VK_RETURN || key == VK_TAB) {
    parent->GoNextCtrl(hWnd);
  } else if (!GetFocus()) {
    ::SetFocus(hwndOf(hWnd));
  }
  if (parent) parent->nLastKey = 0;
  return Value();
}

Value TControl::Paint() { return Value(); }

Value TControl::Redefine(const Value& id, const Value& wnd) {
  Value self(this);
  nId = id;
  oWnd = wnd;
  lValidating = false;
  Register(Value());
  if (auto* dialog = as<TDialog>(wnd)) dialog->DefControl(self);
  return self;
}

// Alt+key on a control of a folder page: the folder tab, or the page's
// control, or the control of the folder's owner with that hot key.
Value TControl::SysCommand(const Value& nCmd, const Value& nLow, const Value&) {
  if ((nCmd.asInt() & 0xFFF0) != SC_KEYMENU) return Value();
  const Ref<TWindow> page(as<TWindow>(oWnd));
  const Ref<TControl> folder(page ? as<TControl>(page->oWnd) : nullptr);
  if (!folder || !folder->holdsPages()) return Value();
  if (folder->pickTabByHotKey(intOf(nLow))) return Value(0);
  HWND h = hwndOf(hWnd);
  auto press = [&](const Value& holder, bool always) {
    auto* dialog = as<TDialog>(holder);
    HWND hot = dialog ? hwndOf(dialog->GetHotPos(nLow, hWnd)) : nullptr;
    if (!hot) return false;
    auto* control = as<TWindow>(fn::OWNDFROMHWND(handleValue(hot)));
    if (always || !(control && control->lCancel.asLogical())) ::SetFocus(hot);
    native::sysRefresh();
    if (GetFocus() != h) PostMessageA(hot, native::WM_QX_CLICK, 0, 0);
    return true;
  };
  if (press(oWnd, false) || press(folder->oWnd, true)) return Value(0);
  return Value();
}

// Alt+key in an MDI child: the first control whose text has that hot key.
Value TControl::SysChar(const Value& nChar, const Value&) {
  auto* child = as<TMdiChild>(oWnd);
  if (!child) return Value();
  if (ArrayData* list = child->aControls.asArray()) {
    const std::vector<Value> controls = list->items;
    for (const Value& ctrl : controls) {
      auto* control = as<TControl>(ctrl);
      if (!control || !hasHotKey(native::windowText(hwndOf(control->hWnd)), intOf(nChar))) continue;
      ::SetFocus(hwndOf(control->hWnd));
      control->Click();
      break;
    }
  }
  return Value(0);
}

Value TControl::SysKeyDown(const Value& nKey, const Value& nFlags) {
  return eval(bSysKeyDown, nKey, nFlags, Value(this));
}

}  // namespace xb

using namespace xb;

// GETGRIDSIZE() -> {x step, y step} of the design grid.
XB_FUNC(GETGRIDSIZE) { return Value::array({design().gridX, design().gridY}); }

// SETGRIDSIZE(nX, nY)
XB_FUNC(SETGRIDSIZE) {
  design().gridX = static_cast<int>(args.ni(1));
  design().gridY = static_cast<int>(args.ni(2));
  return Value();
}
