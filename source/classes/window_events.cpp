// The window's default event methods: re-layout of the docked children on
// resize, scroll requests, focus travel between the controls, keys with
// their SET KEY and event blocks, mouse events with their blocks, the one
// tooltip of the process and the message-bar text.
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "native/cursors.h"
#include "native/geometry.h"
#include "native/libmessages.h"
#include "native/native.h"
#include "native/tooltips.h"
#include "runtime/block.h"
#include "runtime/callstack.h"
#include "runtime/fn_set.h"
#include "runtime/functions.h"
#include "source/classes/bar.h"
#include "source/classes/control.h"
#include "source/classes/cursor.h"
#include "source/classes/dialog.h"
#include "source/classes/members.h"
#include "source/classes/msgbar.h"
#include "source/classes/scrollbar.h"
#include "source/classes/window.h"

namespace xb {

namespace {

std::string windowClass(HWND h) {
  char name[256] = {};
  if (h) GetClassNameA(h, name, sizeof name);
  return upper(name);
}

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names)
    if (name == n) return true;
  return false;
}

std::vector<Value> controlsOf(const Value& aControls) {
  ArrayData* a = aControls.asArray();
  return a ? a->items : std::vector<Value>();  // a copy: focus changes may edit the list
}

bool keyDown(int vk) noexcept { return (GetKeyState(vk) & 0x8000) != 0; }

// The page that a window of pages shows now; nil for anything else.
Value pageShownBy(const Value& folder) {
  const TWindow* w = as<TWindow>(folder);
  return w ? w->currentPage() : Value();
}

bool isTabControl(HWND h) { return isOneOf(windowClass(h), {"SYSTABCONTROL32", "TPAGES"}); }

// A control that Tab can move to in a window's control list.
bool canTakeFocus(const Value& ctrl) {
  HWND h = windowOf(ctrl);
  return h && IsWindowEnabled(h) && IsWindowVisible(h);
}

// The group that focus travel passes over as one stop; nil for a control
// that stands alone.
Value groupOf(const Value& ctrl) {
  const TWindow* w = as<TWindow>(ctrl);
  return w ? w->tabGroup() : Value();
}

// The buttons of one group that FirstActiveCtrl and LastActiveCtrl pass
// over: unchecked or inactive.
bool passedRadio(const Value& ctrl, const Value& group) {
  const Value own = groupOf(ctrl);
  if (own.isNil() || !own.sameAs(group)) return false;
  const bool checked = SendMessageA(windowOf(ctrl), BM_GETCHECK, 0, 0) == BST_CHECKED;
  return !checked || !as<TWindow>(ctrl)->lActive.asLogical();
}

// The first (or last, scanning backwards) control that can be active.
Value activeCtrl(const Value& aControls, bool fromLast) {
  const std::vector<Value> ctrls = controlsOf(aControls);
  const auto n = static_cast<int64_t>(ctrls.size());
  if (n == 0) return Value();
  if (n == 1) return ctrls[0];
  const int64_t step = fromLast ? -1 : 1;
  for (int64_t i = fromLast ? n - 1 : 0; i >= 0 && i < n; i += step) {
    const Value& c = ctrls[i];
    if (const Value group = groupOf(c); !group.isNil()) {
      while (i >= 0 && i < n && passedRadio(ctrls[i], group)) i += step;
      return i >= 0 && i < n ? ctrls[i] : ctrls[0];
    }
    const TWindow* w = as<TWindow>(c);
    if (w && w->lActive.asLogical() && (GetWindowLongPtrA(windowOf(c), GWL_STYLE) & WS_TABSTOP)) return c;
  }
  return ctrls[0];
}

// The one tooltip of the process.
struct ToolTipState {
  Value holder;            // its End closes the tooltip control
  HWND window = nullptr;   // the window whose tip is current
  HWND parent = nullptr;   // that window's parent
  HWND control = nullptr;  // the tooltip control
  bool shown = false;
  bool balloon = false;    // the balloon default (SETBALLOON)
};

ToolTipState& toolTips() {
  static ToolTipState state;
  return state;
}

// Ends the tooltip control, when there is one.
void endToolTip() {
  ToolTipState& s = toolTips();
  Value holder = s.holder;
  s.holder = Value();
  s.control = nullptr;
  if (auto* w = as<TWindow>(holder)) w->End();
}

bool hasTip(const Value& tip) { return !tip.isNil() && !(tip.isString() && tip.asString().empty()); }

// The same travel through the scroll requests for both bars.
Value scroll(const Value& bar, const Value& wParam, const Value& hWndBar) {
  const auto w = static_cast<uint64_t>(wParam.asInt());
  const int64_t request = w & 0xFFFF;
  const Value position(static_cast<int64_t>((w >> 16) & 0xFFFF));
  if (HWND h = handleOf(hWndBar)) {
    using namespace native;
    switch (request) {
      case SB_LINEUP: SendMessageA(h, WM_QX_LINEUP, 0, 0); break;
      case SB_LINEDOWN: SendMessageA(h, WM_QX_LINEDOWN, 0, 0); break;
      case SB_PAGEUP: SendMessageA(h, WM_QX_PAGEUP, 0, 0); break;
      case SB_PAGEDOWN: SendMessageA(h, WM_QX_PAGEDOWN, 0, 0); break;
      case SB_THUMBPOSITION: SendMessageA(h, WM_QX_THUMBPOS, static_cast<WPARAM>(position.asInt()), 0); break;
      case SB_THUMBTRACK: SendMessageA(h, WM_QX_THUMBTRACK, static_cast<WPARAM>(position.asInt()), 0); break;
      default: break;
    }
  } else if (auto* own = as<TScrollBar>(bar)) {
    switch (request) {
      case SB_LINEUP: own->GoUp(); break;
      case SB_LINEDOWN: own->GoDown(); break;
      case SB_PAGEUP: own->PageUp(); break;
      case SB_PAGEDOWN: own->PageDown(); break;
      case SB_THUMBPOSITION: own->ThumbPos(position); break;
      case SB_THUMBTRACK: own->ThumbTrack(position); break;
      default: break;
    }
  }
  return Value(0);
}

// The docked children take their places: the controls at the edges, and a
// dialog docked at the top.
void adjustTop(const Value& child) {
  if (auto* c = as<TControl>(child))
    c->AdjTop();
  else if (auto* d = as<TDialog>(child))
    d->AdjTop();
}

template <Value (TControl::*Adjust)()>
void adjustDocked(const Value& child) {
  if (auto* c = as<TControl>(child)) (c->*Adjust)();
}

}  // namespace

Value TWindow::evalSetKey(const Value& blk) {
  return eval(blk, Value(procName(4)), Value(procLine(4)), Value(this));
}

// Layout and scrolling.

Value TWindow::ReSize(const Value& nSizeType, const Value& nWidth, const Value& nHeight) {
  Value self(this);
  CoorsUpdate();
  adjustTop(oTop);
  adjustDocked<&TControl::AdjBottom>(oBottom);
  if (auto* msgBar = as<TMsgBar>(oMsgBar); msgBar && !oMsgBar.sameAs(oBottom)) msgBar->Adjust();
  if (auto* bar = as<TBar>(oBar); bar && !oBar.sameAs(oTop)) bar->Adjust();
  adjustDocked<&TControl::AdjLeft>(oLeft);
  adjustDocked<&TControl::AdjRight>(oRight);
  adjustDocked<&TControl::AdjClient>(oClient);
  eval(OnResize, self);
  eval(bResized, nSizeType, nWidth, nHeight);
  return Value();
}

Value TWindow::Moved(const Value& nRow, const Value& nCol) {
  eval(bMoved, nRow, nCol);
  return Value();
}

Value TWindow::GetMinMaxInfo(const Value& pInfo) {
  return aMinMaxInfo.isNil() ? Value() : fn::SETMINMAX(pInfo, aMinMaxInfo);
}

Value TWindow::VScroll(const Value& wParam, const Value& hWndBar) { return scroll(oVScroll, wParam, hWndBar); }

Value TWindow::HScroll(const Value& wParam, const Value& hWndBar) { return scroll(oHScroll, wParam, hWndBar); }

// Focus travel.

Value TWindow::GotFocus(const Value&) {
  lFocused = true;
  eval(bGotFocus);
  if (HWND focus = handleOf(hCtlFocus)) {
    if (isTabControl(focus)) {
      // A folder's tab control passes the focus on to its current page.
      const TWindow* page = as<TWindow>(pageShownBy(windowObject(focus)));
      if (HWND pageFocus = page ? handleOf(page->hCtlFocus) : nullptr) ::SetFocus(pageFocus);
    } else {
      ::SetFocus(focus);
    }
  } else if (ArrayData* c = aControls.asArray(); c && !c->items.empty()) {
    HWND first = GetNextDlgTabItem(handleOf(hWnd), nullptr, FALSE);
    hCtlFocus = native::handleValue(first);
    ::SetFocus(first);
  }
  return Value(0);
}

Value TWindow::LostFocus(const Value& hWndNew) {
  lFocused = false;
  DestroyToolTip();
  return eval(bLostFocus, Value(this), hWndNew);
}

Value TWindow::KillFocus(const Value& hWndNew) { return LostFocus(hWndNew); }

Value TWindow::NcActivate(const Value& lActive) {
  HWND focus = GetFocus();
  if (!lActive.asLogical() && bLostFocus.isBlock() && focus != handleOf(hWnd))
    eval(bLostFocus, Value(this), native::handleValue(focus));
  return Value();
}

Value TWindow::SetFocus() {
  if (lWhen().asLogical()) ::SetFocus(handleOf(hWnd));
  return Value();
}

// Tab and Shift+Tab. A window that is not a dialog moves through its
// controls in list order, past the ones that cannot take the focus; a
// dialog follows the system's tab order and leaves a folder page at its
// last (or first) control for the tab stop beside the folder.
Value TWindow::travel(const Value& hCtl, bool back) {
  HWND h = handleOf(hWnd), ctl = handleOf(hCtl);
  HWND next = GetNextDlgTabItem(h, ctl, back);
  const std::vector<Value> ctrls = controlsOf(aControls);
  // A tab control of this window hands the focus back to its page's last
  // active control.
  auto focusOn = [&](HWND target) {
    if (back && isTabControl(target)) {
      for (const Value& c : ctrls) {
        if (windowOf(c) != target) continue;
        auto* page = as<TWindow>(pageShownBy(c));
        if (HWND last = page ? windowOf(page->LastActiveCtrl()) : nullptr) target = last;
        break;
      }
    }
    ::SetFocus(target);
  };
  if (!followsTabOrder()) {
    const auto n = static_cast<int64_t>(ctrls.size());
    for (int64_t i = 0; i < n; ++i) {
      if (windowOf(ctrls[i]) != ctl) continue;
      for (int64_t k = 1; k < n; ++k) {
        const Value& c = ctrls[((i + (back ? -k : k)) % n + n) % n];
        if (canTakeFocus(c)) {
          focusOn(windowOf(c));
          break;
        }
      }
      return Value();
    }
  }
  hCtlFocus = native::handleValue(next);
  const TWindow* owner = as<TWindow>(oWnd);
  if (!ctrls.empty() && ctl == windowOf(back ? FirstActiveCtrl() : LastActiveCtrl()) && owner &&
      owner->holdsPages()) {
    HWND folder = windowOf(oWnd);
    next = GetNextDlgTabItem(GetParent(folder), folder, back);
    hCtlFocus = hCtl;
  }
  if (next == ctl && windowClass(ctl) == "EDIT") next = GetNextDlgTabItem(GetParent(h), ctl, back);
  if (next != ctl) focusOn(next);
  return Value();
}

Value TWindow::GoNextCtrl(const Value& hCtl) { return travel(hCtl, false); }

Value TWindow::GoPrevCtrl(const Value& hCtl) { return travel(hCtl, true); }

Value TWindow::FirstActiveCtrl() { return activeCtrl(aControls, false); }

Value TWindow::LastActiveCtrl() { return activeCtrl(aControls, true); }

// Keyboard.

Value TWindow::KeyDown(const Value& nKey, const Value& nFlags) {
  Value self(this);
  const int64_t key = nKey.asInt();
  auto* owner = as<TWindow>(oWnd);
  if (key == VK_TAB && owner) {
    if (keyDown(VK_SHIFT))
      owner->GoPrevCtrl(hWnd);
    else
      owner->GoNextCtrl(hWnd);
    return Value(0);
  }
  if ((key == VK_F4 || key == VK_F6) && keyDown(VK_CONTROL) && owner && owner->takesDocumentKeys()) {
    owner->KeyDown(nKey, nFlags);
    return Value(0);
  }
  if (Value blk = fn::SETKEY(nKey); blk.isBlock()) {
    evalSetKey(blk);
    return Value(0);
  }
  if (key == VK_F1) return Value(0);  // help comes through WM_HELP
  if (!OnKeyDown.isNil()) eval(OnKeyDown, self, nKey, nFlags);
  if (!runsOwnKeyDownBlock() && bKeyDown.isBlock()) return eval(bKeyDown, nKey, nFlags);
  if (HWND parent = windowOf(oWnd); parent && IsChild(parent, handleOf(hWnd))) owner->KeyDown(nKey, nFlags);
  return Value();
}

Value TWindow::KeyChar(const Value& nKey, const Value& nFlags) {
  if (nFlags.asInt() & 0x1000000) {
    if (Value blk = fn::SETKEY(nKey); blk.isBlock()) return evalSetKey(blk);
  }
  if (bKeyChar.isBlock()) return eval(bKeyChar, nKey, nFlags);
  if (auto* owner = as<TWindow>(oWnd); owner && nKey.asInt() == VK_ESCAPE) owner->KeyChar(nKey, nFlags);
  return Value();
}

// Mouse.

Value TWindow::LButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) {
  return eval(bLClicked, nRow, nCol, nFlags, Value(this));
}

Value TWindow::LButtonUp(const Value& nRow, const Value& nCol, const Value& nFlags) {
  if (!OnClick.isNil()) return eval(OnClick, nRow, nCol, nFlags);
  return eval(bLButtonUp, nRow, nCol, nFlags, Value(this));
}

Value TWindow::LDblClick(const Value& nRow, const Value& nCol, const Value& nFlags) {
  return eval(bLDblClick, nRow, nCol, nFlags, Value(this));
}

Value TWindow::RButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) {
  eval(bRClicked, nRow, nCol, nFlags, Value(this));
  return Value();
}

Value TWindow::RButtonUp(const Value& nRow, const Value& nCol, const Value& nFlags) {
  eval(bRButtonUp, nRow, nCol, nFlags, Value(this));
  return Value();
}

Value TWindow::MButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) {
  eval(bMButtonDown, nRow, nCol, nFlags, Value(this));
  return Value();
}

Value TWindow::MButtonUp(const Value& nRow, const Value& nCol, const Value& nFlags) {
  eval(bMButtonUp, nRow, nCol, nFlags, Value(this));
  return Value();
}

Value TWindow::MouseWheel(const Value& nKeys, const Value& nDelta, const Value& nX, const Value& nY) {
  return eval(bMouseWheel, nKeys, nDelta, nX, nY);
}

Value TWindow::MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) {
  Value self(this);
  if (const TCursor* cursor = as<TCursor>(oCursor))
    ::SetCursor(handleOf<HCURSOR>(cursor->hCursor));
  else
    native::SetArrowCursor();
  SetMsg(cMsg, Value());
  CheckToolTip();
  if (OnMouseMove.isBlock())
    eval(OnMouseMove, self, nRow, nCol, nFlags);
  else if (OnMouseMove.isString() && !OnMouseMove.asString().empty() && !designed())
    send(self, OnMouseMove.asString(), self, nRow, nCol, nFlags);
  return bMMoved.isBlock() ? eval(bMMoved, nRow, nCol, nFlags) : Value(0);
}

bool TWindow::designed() const {
  for (const TWindow* w = this; w; w = as<TWindow>(w->oWnd))
    if (w->lDesign.asLogical()) return true;
  return false;
}

Value TWindow::NcMouseMove(const Value&, const Value&, const Value&) {
  toolTips().shown = false;
  DestroyToolTip();
  return Value();
}

// Tooltips and the message bar.

Value TWindow::CheckToolTip() {
  ToolTipState& s = toolTips();
  HWND h = handleOf(hWnd);
  const bool tip = hasTip(cToolTip);
  if (!tip && h != s.parent && h != s.control) s.shown = false;
  if (!tip) {
    s.window = h;
    endToolTip();
  } else if (h != s.window) {
    s.parent = GetParent(h);
    s.window = h;
    endToolTip();
    ShowToolTip(Value(), Value(), Value());
  }
  return Value();
}

Value TWindow::ShowToolTip(const Value&, const Value&, const Value& xTip) {
  ToolTipState& s = toolTips();
  // One tooltip at a time; one whose window has gone (its owner was
  // destroyed) no longer counts.
  if (s.control && IsWindow(s.control)) return Value();
  Value tip = xTip.isNil() ? cToolTip : xTip;
  if (tip.isBlock()) tip = eval(tip);
  ArrayData* parts = tip.asArray();
  const Value text = parts ? (parts->items.empty() ? Value("") : parts->items[0]) : tip;
  const bool balloon = lBalloon.isLogical() ? lBalloon.asLogical() : s.balloon;
  HWND control = handleOf(fn::CREATETOOLTIP(hWnd, text.isString() ? text : Value(""), balloon));
  if (parts) {
    const std::vector<Value>& p = parts->items;
    if (p.size() >= 2 && p[1].isString() && !p[1].asString().empty()) {
      const bool iconGiven = p.size() >= 3 && !p[2].isNil() && !(p[2].isNumber() && p[2].asInt() == 0) &&
                             !(p[2].isString() && p[2].asString().empty());
      SendMessageA(control, TTM_SETTITLEA, iconGiven ? static_cast<WPARAM>(p[2].asInt()) : TTI_INFO,
                   reinterpret_cast<LPARAM>(p[1].asString().c_str()));
    }
    if (p.size() >= 4 && p[3].isNumber()) SendMessageA(control, TTM_SETTIPTEXTCOLOR, p[3].asInt(), 0);
    if (p.size() >= 5 && p[4].isNumber()) SendMessageA(control, TTM_SETTIPBKCOLOR, p[4].asInt(), 0);
  }
  // The holder is a window object of the tooltip control: its End closes
  // the control.
  auto holder = make<TWindow>();
  holder->hWnd = native::handleValue(control);
  s.holder = Value(holder);
  s.control = control;
  s.shown = true;
  return Value();
}

Value TWindow::DestroyToolTip() {
  ToolTipState& s = toolTips();
  endToolTip();
  s.window = nullptr;
  s.parent = nullptr;
  return Value();
}

Value TWindow::SetMsg(const Value& cText, const Value& lDefault) {
  auto* bottom = as<TWindow>(oBottom);
  auto* bar = bottom && bottom->defaultMessage() ? bottom : as<TWindow>(oMsgBar);
  if (bar) {
    if (!lDefault.asLogical())
      bar->SetMsg(cText, Value());
    else if (Value* byDefault = bar->defaultMessage())
      *byDefault = cText;
  } else if (auto* owner = as<TWindow>(oWnd)) {
    owner->SetMsg(cText, Value());
  }
  return Value();
}

}  // namespace xb

using namespace xb;

// SETBALLOON(lOnOff): the balloon default of tooltips, before a logical
// given here replaces it.
XB_FUNC(SETBALLOON) {
  ToolTipState& s = toolTips();
  const bool previous = s.balloon;
  if (args[1].isLogical()) s.balloon = args.lg(1);
  return Value(previous);
}
