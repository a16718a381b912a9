#include "source/classes/scrollbar.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "native/libmessages.h"
#include "runtime/block.h"
#include "runtime/functions.h"
#include "source/classes/members.h"

namespace xb {

const ControlKind& TScrollBar::kind() const {
  static constexpr ControlKind kKind{.windowClass = "SCROLLBAR", .cellHeight = 14, .style = WS_CHILD | WS_VISIBLE | WS_TABSTOP};
  return kKind;
}

Value TScrollBar::aProperties = Value::array(
    {"cVarName", "nMin", "nMax", "nPgStep", "nTop", "nLeft", "nWidth", "nHeight", "Cargo", "nOrientation"});

XB_CLASS(TScrollBar, TControl) {
  c.data("lVertical", &TScrollBar::lVertical)
      .data("lReDraw", &TScrollBar::lReDraw)
      .data("lIsChild", &TScrollBar::lIsChild)
      .data("nMin", &TScrollBar::nMin)
      .data("nMax", &TScrollBar::nMax)
      .data("nPgStep", &TScrollBar::nPgStep)
      .data("bGoUp", &TScrollBar::bGoUp)
      .data("bGoDown", &TScrollBar::bGoDown)
      .data("bGoTop", &TScrollBar::bGoTop)
      .data("bGoBottom", &TScrollBar::bGoBottom)
      .data("bPageUp", &TScrollBar::bPageUp)
      .data("bPageDown", &TScrollBar::bPageDown)
      .data("bPos", &TScrollBar::bPos)
      .data("bTrack", &TScrollBar::bTrack)
      .classdata("aProperties", &TScrollBar::aProperties)
      .overrides<&TScrollBar::New>("New")
      .method<&TScrollBar::WinNew>("WinNew")
      .replaces<&TScrollBar::ReDefine>("ReDefine")
      .overrides<&TScrollBar::cToChar>("cToChar")
      .method<&TScrollBar::GetPos>("GetPos")
      .method<&TScrollBar::GetRange>("GetRange")
      .overrides<&TScrollBar::HandleEvent>("HandleEvent")
      .overrides<&TScrollBar::Initiate>("Initiate")
      .method<&TScrollBar::GoUp>("GoUp")
      .method<&TScrollBar::GoDown>("GoDown")
      .overrides<&TScrollBar::GoTop>("GoTop")
      .method<&TScrollBar::GoBottom>("GoBottom")
      .method<&TScrollBar::PageUp>("PageUp")
      .method<&TScrollBar::PageDown>("PageDown")
      .method<&TScrollBar::SetPage>("SetPage")
      .method<&TScrollBar::SetPos>("SetPos")
      .method<&TScrollBar::SetRange>("SetRange")
      .method<&TScrollBar::ThumbPos>("ThumbPos")
      .overrides<&TScrollBar::MouseMove>("MouseMove")
      .method<&TScrollBar::ThumbTrack>("ThumbTrack")
      .method<&TScrollBar::nOrientation>("nOrientation")
      .method<&TScrollBar::SetOrientation>("_nOrientation")
      .overrides<&TScrollBar::Destroy>("Destroy");
}

HWND TScrollBar::target() const {
  if (!lIsChild.asLogical()) return hwndOf(hWnd);
  auto* owner = as<TWindow>(oWnd);
  return owner ? hwndOf(owner->hWnd) : nullptr;
}

int TScrollBar::bar() const {
  if (!lIsChild.asLogical()) return SB_CTL;
  return lVertical.asLogical() ? SB_VERT : SB_HORZ;
}

Value TScrollBar::New(Args& a) {
  const bool vertical = flagOr(a, 6, true);
  const Value wnd = argOr(a, 7, defaultWindow());
  const Value width = argOr(a, 8, vertical ? 16 : 100);
  const Value height = argOr(a, 9, vertical ? 100 : 17);
  const bool pixel = flagOr(a, 15, false), design = flagOr(a, 22, false);
  place(a.nd(1), a.nd(2), pixel, width.asDouble(), height.asDouble());
  nMin = argOr(a, 3, 0);
  nMax = argOr(a, 4, 0);
  nPgStep = argOr(a, 5, 1);
  lVertical = vertical;
  lReDraw = true;
  lIsChild = false;
  oWnd = wnd;
  cCaption = "";
  bGoUp = a[10];
  bGoDown = a[11];
  bPageUp = a[12];
  bPageDown = a[13];
  bPos = a[14];
  SetColor(argOr(a, 16, sysColor(COLOR_WINDOW)), argOr(a, 17, sysColor(COLOR_SCROLLBAR)), Value());
  cMsg = a[18];
  lUpdate = flagOr(a, 19, false);
  bWhen = a[20];
  bValid = a[21];
  lDrag = design;
  nStyle = Value(styleWith(vertical ? SBS_VERT : 0, design));
  nId = GetNewId();
  return createControl(wnd, design);
}

// A new bar takes its range, with the thumb at the minimum.
void TScrollBar::windowMade() {
  SetRange(nMin, nMax);
  SetPos(nMin);
}

Value TScrollBar::WinNew(Args& a) {
  nMin = argOr(a, 1, 1);
  nMax = argOr(a, 2, 2);
  nPgStep = argOr(a, 3, 1);
  lVertical = flagOr(a, 4, true);
  oWnd = a[5];
  bGoUp = a[6];
  bGoDown = a[7];
  bPageUp = a[8];
  bPageDown = a[9];
  bPos = a[10];
  lUpdate = flagOr(a, 13, false);
  bWhen = a[14];
  bValid = a[15];
  hWnd = 0;
  lIsChild = true;
  lReDraw = true;
  SetRange(nMin, nMax);
  SetPos(nMin);
  return Value(this);
}

Value TScrollBar::ReDefine(Args& a) {
  const Value wnd = argOr(a, 5, defaultWindow());
  nMin = argOr(a, 2, 0);
  nMax = argOr(a, 3, 0);
  nPgStep = argOr(a, 4, 1);
  bGoUp = a[6];
  bGoDown = a[7];
  bPageUp = a[8];
  bPageDown = a[9];
  bPos = a[10];
  SetColor(argOr(a, 11, sysColor(COLOR_WINDOW)), argOr(a, 12, sysColor(COLOR_SCROLLBAR)), Value());
  cMsg = a[13];
  lUpdate = flagOr(a, 14, false);
  bWhen = a[15];
  bValid = a[16];
  lVertical = false;
  lReDraw = true;
  lIsChild = false;
  return Redefine(a[1], wnd);
}

Value TScrollBar::cToChar(const Value&) { return TControl::cToChar("SCROLLBAR"); }

Value TScrollBar::GetPos() { return Value(static_cast<int64_t>(GetScrollPos(target(), bar()))); }

Value TScrollBar::GetRange() {
  int low = 0, high = 0;
  GetScrollRange(target(), bar(), &low, &high);
  return Value::array({Value(static_cast<int64_t>(low)), Value(static_cast<int64_t>(high))});
}

Value TScrollBar::HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam) {
  switch (static_cast<UINT>(nMsg.asInt())) {
    case native::WM_QX_LINEUP: GoUp(); return Value(0);
    case native::WM_QX_LINEDOWN: GoDown(); return Value(0);
    case native::WM_QX_PAGEUP: PageUp(); return Value(0);
    case native::WM_QX_PAGEDOWN: PageDown(); return Value(0);
    case native::WM_QX_THUMBPOS: ThumbPos(wParam); return Value(0);
    case native::WM_QX_THUMBTRACK: ThumbTrack(wParam); return Value(0);
    default: return TControl::HandleEvent(nMsg, wParam, lParam);
  }
}

Value TScrollBar::Initiate(const Value& hDlg) {
  TControl::Initiate(hDlg);
  SetRange(nMin, nMax);
  SetPos(nMin);
  return Value();
}

// A line request moves the thumb within the range; its block runs even
// at the end (a browse at its first row still gets the request).
Value TScrollBar::GoUp() {
  const Value pos = GetPos();
  if (pos.asDouble() > nMin.asDouble()) SetPos(Value(pos.asInt() - 1));
  eval(bGoUp);
  return Value();
}

Value TScrollBar::GoDown() {
  const Value pos = GetPos();
  if (pos.asDouble() < nMax.asDouble()) SetPos(Value(pos.asInt() + 1));
  eval(bGoDown);
  return Value();
}

Value TScrollBar::GoTop() {
  SetPos(nMin);
  eval(bGoTop);
  return Value();
}

Value TScrollBar::GoBottom() {
  SetPos(nMax);
  eval(bGoBottom);
  return Value();
}

// A page request runs its block first, then moves the thumb a page from
// where the block left it; the system keeps it within the range.
Value TScrollBar::PageUp() {
  eval(bPageUp);
  SetPos(Value(GetPos().asInt() - nPgStep.asInt()));
  return Value();
}

Value TScrollBar::PageDown() {
  eval(bPageDown);
  SetPos(Value(GetPos().asInt() + nPgStep.asInt()));
  return Value();
}

Value TScrollBar::SetPage(const Value&, const Value&) { return Value(); }

SCROLLINFO TScrollBar::info() const {
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  GetScrollInfo(target(), bar(), &si);
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  return si;
}

// The bar's place, its thumb and the states of its parts, as the system
// would draw it now.
bool TScrollBar::look(SCROLLBARINFO& out) const {
  out = SCROLLBARINFO{};
  out.cbSize = sizeof out;
  const int which = bar();
  const LONG object = which == SB_CTL ? OBJID_CLIENT : which == SB_VERT ? OBJID_VSCROLL : OBJID_HSCROLL;
  return GetScrollBarInfo(target(), object, &out) != FALSE;
}

namespace {

bool sameLook(const SCROLLBARINFO& a, const SCROLLBARINFO& b) {
  return EqualRect(&a.rcScrollBar, &b.rcScrollBar) && a.dxyLineButton == b.dxyLineButton &&
         a.xyThumbTop == b.xyThumbTop && a.xyThumbBottom == b.xyThumbBottom &&
         std::equal(std::begin(a.rgstate), std::end(a.rgstate), std::begin(b.rgstate));
}

}  // namespace

// Drawing a bar costs milliseconds (more than a page of text under some
// systems), and most changes of a long range leave the thumb on the same
// pixels: a change is drawn only when the bar's looks change. To draw one,
// the bar goes back to its values as drawn and takes the new ones with
// drawing on; only a bar shown before and after (one that showed or hid
// itself was drawn by the system, and going back would show or hide it
// again, resizing its window).
template <class F>
void TScrollBar::change(F&& set) {
  HWND h = target();
  const int which = bar();
  if (!undrawn_) {
    drawnInfo_ = info();
    drawnKnown_ = look(drawnLook_);
  }
  set(h, which);
  if (!lReDraw.asLogical()) {
    undrawn_ = true;
    return;
  }
  undrawn_ = false;
  SCROLLBARINFO now{};
  if (!look(now) || !drawnKnown_ || sameLook(now, drawnLook_)) return;
  if ((now.rgstate[0] | drawnLook_.rgstate[0]) & STATE_SYSTEM_INVISIBLE) return;
  const SCROLLINFO current = info();
  SetScrollInfo(h, which, &drawnInfo_, FALSE);
  SetScrollInfo(h, which, &current, TRUE);
}

// The previous position. A position the bar has already, with nothing
// waiting to be drawn, is left alone.
Value TScrollBar::SetPos(const Value& nPos) {
  const bool redraw = lReDraw.asLogical();
  const int pos = intOf(nPos), previous = GetScrollPos(target(), bar());
  if (pos == previous && !(redraw && undrawn_)) return Value(static_cast<int64_t>(previous));
  change([pos](HWND h, int which) { SetScrollPos(h, which, pos, FALSE); });
  return Value(static_cast<int64_t>(previous));
}

Value TScrollBar::SetRange(const Value& nMinimum, const Value& nMaximum) {
  nMin = nMinimum;
  nMax = nMaximum;
  const bool redraw = lReDraw.asLogical();
  int low = 0, high = 0;
  GetScrollRange(target(), bar(), &low, &high);
  if (low == intOf(nMin) && high == intOf(nMax) && !(redraw && undrawn_)) return Value();
  const int from = intOf(nMin), to = intOf(nMax);
  change([from, to](HWND h, int which) { SetScrollRange(h, which, from, to, FALSE); });
  return Value();
}

// The thumb stays where the system puts it back unless bPos moves it.
Value TScrollBar::ThumbPos(const Value& nPos) { return eval(bPos, nPos); }

Value TScrollBar::MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) {
  Value answer = TControl::MouseMove(nRow, nCol, nFlags);
  return lDrag.asLogical() ? answer : Value();
}

Value TScrollBar::ThumbTrack(const Value& nPos) { return eval(bTrack, nPos); }

Value TScrollBar::nOrientation() { return Value(lVertical.asLogical() ? 1 : 2); }

// The window's style changes; lVertical, and so nOrientation, stays.
Value TScrollBar::SetOrientation(const Value& nOrient) {
  HWND h = hwndOf(hWnd);
  LONG_PTR style = GetWindowLongPtrA(h, GWL_STYLE);
  if (nOrient.asInt() == 2) style &= ~static_cast<LONG_PTR>(SBS_VERT);
  if (nOrient.asInt() == 1) style |= SBS_VERT;
  SetWindowLongPtrA(h, GWL_STYLE, style);
  return nOrient;
}

void TScrollBar::loadFinished() {
  const HWND h = hwndOf(hWnd);
  if (!h) return;
  lVertical = (GetWindowLongPtrA(h, GWL_STYLE) & SBS_VERT) != 0;
  SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  InvalidateRect(h, nullptr, TRUE);
}

Value TScrollBar::Destroy() {
  if (!lIsChild.asLogical()) return TControl::Destroy();
  oWnd = Value();
  return Value();
}

}  // namespace xb
