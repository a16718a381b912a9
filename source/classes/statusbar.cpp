/*
 * Registers the status bar's members and builds the bar on the common-controls status bar class.
 * New creates the control, sets its parts before their texts, and makes itself the parent's
 * oBottom. ClockOn adds a clock part at the right, installs a resize block that keeps that part at
 * the right edge, and through CheckTimer starts one timer whose block calls TimerEval to write the
 * time into the part. Destroy ends the timer and drops the resize block before the base class
 * destroys the control.
 */
#include "source/classes/statusbar.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "native/native.h"
#include "native/wndfuncs.h"
#include "runtime/block.h"
#include "runtime/fn_date.h"
#include "runtime/functions.h"
#include "source/classes/members.h"
#include "source/classes/timer.h"

namespace xb {

XB_CLASS(TStatusBar, TControl) {
  c.data("cMsgDef", &TStatusBar::cMsgDef)
      .data("oTimer", &TStatusBar::oTimer)
      .data("nPartTime", &TStatusBar::nPartTime)
      .overrides<&TStatusBar::New>("New")
      .method<&TStatusBar::CheckTimer>("CheckTimer")
      .method<&TStatusBar::ClockOn>("ClockOn")
      .overrides<&TStatusBar::Destroy>("Destroy")
      .overrides<&TStatusBar::EraseBkGnd>("EraseBkGnd")
      .method<&TStatusBar::GetParts>("GetParts")
      .overrides<&TStatusBar::Paint>("Paint")
      .overrides<&TStatusBar::SetMsg>("SetMsg")
      .method<&TStatusBar::SetParts>("SetParts")
      .method<&TStatusBar::SetPartText>("SetPartText")
      .method<&TStatusBar::SetPrompts>("SetPrompts")
      .method<&TStatusBar::TimerEval>("TimerEval");
}

namespace {
// The clock part lies between width - kClockWidth and width, in pixels.
constexpr int kClockWidth = 70;
}  // namespace

Value TStatusBar::New(Args& a) {
  const Value wnd = argOr(a, 1, defaultWindow());
  oWnd = wnd;
  cMsgDef = argOr(a, 2, "");
  const Value sizes = a[3], prompts = a[4];
  nStyle = styleWith(0, false);
  nId = GetNewId();
  const Value self = createControl(wnd, false);
  // Runs only when the control was created, because parts and texts need its window.
  if (hWnd.asInt()) {
    // The parts first: the control takes no text for a part it lacks.
    if (sizes.isArray()) SetParts(sizes);
    if (prompts.isArray())
      SetPrompts(prompts);
    else
      SetWindowTextA(hwndOf(hWnd), cMsgDef.asString().c_str());
  }
  if (auto* parent = as<TWindow>(wnd)) parent->oBottom = self;
  if (a.lg(5)) ClockOn();
  return self;
}

Value TStatusBar::CheckTimer() {
  // There is at most one timer: while oTimer holds one, a second call does nothing.
  if (oTimer.isObject()) return Value();
  Value self(this);
  oTimer = create<TTimer>(
      400, block(holding(self), [](Args&, const Value& self) { return as<TStatusBar>(self)->TimerEval(); }), self);
  if (auto* timer = as<TTimer>(oTimer)) timer->Activate();
  return Value();
}

Value TStatusBar::ClockOn() {
  // Runs once, because nPartTime stays set after the first call.
  if (!nPartTime.isNil()) return Value();
  Value self(this);
  const Value parts = GetParts();
  std::vector<Value> edges = parts.asArray() ? parts.asArray()->items : std::vector<Value>{};
  Args none;
  const int64_t width = nWidth(none).asInt();
  edges.emplace_back(width - kClockWidth);
  edges.emplace_back(width);
  // Example: edges 100 and 200 with width 500 become 100, 200, 430, 500, and nPartTime is 4, the
  // 1-based part that SetPartText turns into index 3.
  nPartTime = static_cast<int64_t>(edges.size());
  SetParts(Value::array(edges));
  bResized = block(holding(self), [](Args& r, const Value& self) {
    TStatusBar* bar = static_cast<TStatusBar*>(self.asObject());
    const int64_t w = r.ni(2);
    Value current = bar->GetParts();
    ArrayData* e = current.asArray();
    if (!e || e->items.size() < 2) return Value();
    const bool zoomed = IsZoomed(windowOf(bar->oWnd)) != FALSE;
    // Example: w = 800 gives 730 (740 when maximized) and 800; at least two edges are needed.
    e->items[e->items.size() - 2] = Value(w - kClockWidth + (zoomed ? 10 : 0));
    e->items.back() = Value(w);
    bar->SetParts(current);
    return Value();
  });
  CheckTimer();
  return Value();
}

Value TStatusBar::Destroy() {
  if (auto* timer = as<TTimer>(oTimer)) timer->End();
  oTimer = Value();
  // The resize block refers to the bar: dropped to let it go.
  bResized = Value();
  return TControl::Destroy();
}

const ControlKind& TStatusBar::kind() const {
  static constexpr ControlKind kKind{.windowClass = "msctls_statusbar32", .style = WS_CHILD | WS_VISIBLE, .paints = true};
  return kKind;
}

// Returns 1 without erasing, because Paint sends the erase to the control itself.
Value TStatusBar::EraseBkGnd(const Value&) { return Value(1); }

Value TStatusBar::GetParts() {
  HWND h = hwndOf(hWnd);
  // The first call, with no buffer, returns the count, and the second fills the right edges.
  const int count = static_cast<int>(SendMessageA(h, SB_GETPARTS, 0, 0));
  std::vector<int32_t> edges(static_cast<size_t>(count > 0 ? count : 0));
  if (count > 0) SendMessageA(h, SB_GETPARTS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(edges.data()));
  std::vector<Value> result;
  for (int32_t e : edges) result.emplace_back(static_cast<int64_t>(e));
  return Value::array(result);
}

// The control paints itself, into the memory device context.
Value TStatusBar::Paint() {
  const Value disp = DispBegin();
  HWND h = hwndOf(hWnd);
  // nOldProc is called as the control's window procedure; when it is zero nothing is drawn, but
  // DispEnd still runs.
  auto own = reinterpret_cast<WNDPROC>(static_cast<intptr_t>(nOldProc.asInt()));
  const WPARAM dc = static_cast<WPARAM>(hDC.asInt());
  if (own) {
    CallWindowProcA(own, h, WM_ERASEBKGND, dc, 0);
    CallWindowProcA(own, h, WM_PAINT, dc, 0);
  }
  DispEnd(disp);
  return Value(1);
}

Value TStatusBar::SetMsg(const Value& cText, const Value&) {
  const std::string text = (cText.isNil() ? cMsgDef : cText).asString();
  HWND h = hwndOf(hWnd);
  // The text is sent only when it differs from what the window already shows.
  if (h && native::windowText(h) != text) SetWindowTextA(h, text.c_str());
  return Value();
}

Value TStatusBar::SetParts(const Value& aSizes) {
  std::vector<int32_t> edges;
  if (const ArrayData* s = aSizes.asArray())
    for (const Value& e : s->items) edges.push_back(static_cast<int32_t>(e.asInt()));
  // Edges are cut to 32 bits, and the result is true only when the control answers 1.
  return Value(SendMessageA(hwndOf(hWnd), SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data())) == 1);
}

Value TStatusBar::SetPartText(const Value& nPart, const Value& cText) {
  const std::string text = cText.asString();
  // nPart is 1-based, while the message takes a 0-based part.
  return Value(SendMessageA(hwndOf(hWnd), SB_SETTEXTA, static_cast<WPARAM>(nPart.asInt() - 1),
                            reinterpret_cast<LPARAM>(text.c_str())) != 0);
}

Value TStatusBar::SetPrompts(const Value& aPrompts) {
  const Value prompts = aPrompts;
  if (const ArrayData* p = prompts.asArray())
    for (size_t i = 0; i < p->items.size(); ++i) SetPartText(static_cast<int64_t>(i + 1), p->items[i]);
  return Value();
}

Value TStatusBar::TimerEval() {
  if (nPartTime.isNil()) return Value();
  // Does nothing before ClockOn; the time is written after one blank.
  return SetPartText(nPartTime, " " + fn::TIME().asString());
}

}  // namespace xb
