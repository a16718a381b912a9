/*
 * Creates or binds the splitter, records its place along its moving axis, and lets the user drag
 * it with an inverted outline. LButtonDown widens the bar's window over the whole span the margins
 * allow and captures the mouse. MouseMove redraws the outline at each new offset. LButtonUp moves
 * the bar to the outline's place and shifts the neighbour controls by the distance from where the
 * drag began. Adjust re-docks the bar and its single neighbours into the free client area that
 * clientCoors computes, which also backs CLIENTCOORS. One static drag record serves every
 * splitter.
 */
#include "source/classes/splitter.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "native/frames.h"
#include "native/geometry.h"
#include "native/native.h"
#include "native/themes.h"
#include "runtime/block.h"
#include "runtime/functions.h"
#include "source/classes/brush.h"
#include "source/classes/mdi.h"
#include "source/classes/members.h"

namespace xb {

// nWidth and l3D are bound to nThickness and lRaised, so those names read and write the splitter's
// own fields.
XB_CLASS(TSplitter, TControl) {
  c.data("lVertical", &TSplitter::lVertical)
      .data("aPrevCtrols", &TSplitter::aPrevCtrols)
      .data("aHindCtrols", &TSplitter::aHindCtrols)
      .data("bFirstMargin", &TSplitter::bFirstMargin)
      .data("bLastMargin", &TSplitter::bLastMargin)
      .data("nLong", &TSplitter::nLong)
      .replaces("nWidth", &TSplitter::nThickness)
      .data("nBreadth", &TSplitter::nBreadth)
      .data("nAdjust", &TSplitter::nAdjust)
      .data("nAdjTop", &TSplitter::nAdjTop)
      .data("nAdjLeft", &TSplitter::nAdjLeft)
      .data("nFirst", &TSplitter::nFirst)
      .data("nLast", &TSplitter::nLast)
      .data("lStatic", &TSplitter::lStatic)
      .replaces("l3D", &TSplitter::lRaised)
      .data("lMoving", &TSplitter::lMoving)
      .overrides<&TSplitter::New>("New")
      .replaces<&TSplitter::ReDefine>("ReDefine")
      .overrides<&TSplitter::Default>("Default")
      .method<&TSplitter::CoorsUpdate_>("_CoorsUpdate")
      .overrides<&TSplitter::EraseBkGnd>("EraseBkGnd")
      .overrides<&TSplitter::Initiate>("Initiate")
      .overrides<&TSplitter::AdjClient>("AdjClient")
      .overrides<&TSplitter::AdjTop>("AdjTop")
      .overrides<&TSplitter::AdjBottom>("AdjBottom")
      .overrides<&TSplitter::AdjLeft>("AdjLeft")
      .overrides<&TSplitter::AdjRight>("AdjRight")
      .overrides<&TSplitter::Paint>("Paint")
      .method<&TSplitter::FirstMargin>("FirstMargin")
      .method<&TSplitter::LastMargin>("LastMargin")
      .method<&TSplitter::SetPosition>("SetPosition")
      .overrides<&TSplitter::Move>("Move")
      .overrides<&TSplitter::Moved>("Moved")
      .overrides<&TSplitter::LButtonDown>("LButtonDown")
      .overrides<&TSplitter::LButtonUp>("LButtonUp")
      .overrides<&TSplitter::MouseMove>("MouseMove")
      .method<&TSplitter::Invert>("Invert")
      .method<&TSplitter::Adjust>("Adjust")
      .method<&TSplitter::AdjustCtrols>("AdjustCtrols");
}

namespace {

// Shared by all splitters: only one is dragged at a time.
struct DragState {
  // Subtracted from each mouse position so the outline keeps the offset at which it was grabbed:
  // grab 2 with the mouse at 300 puts the outline at 298.
  int grab = 0;      // mouse position within the bar when the drag began
  int position = 0;  // of the inverted bar last drawn
};

// A function-local static, made on first use and never reset, so a drag's values stay until the
// next LButtonDown overwrites them.
DragState& drag() {
  static DragState s;
  return s;
}

// Keeps the low 16 bits as a signed number, so 0xFFFE gives -2 rather than 65534; a mouse left of
// or above the window stays negative and MouseMove rejects it.
int signed16(const Value& v) noexcept { return static_cast<int16_t>(v.asInt() & 0xFFFF); }

// The default margin block, so FirstMargin and LastMargin answer 0 when none is given.
Value zeroBlock() {
  return block([](Args&) { return Value(0); });
}

// The control objects of a neighbour array.
std::vector<Value> controlsOf(const Value& array) {
  std::vector<Value> out;
  if (const ArrayData* list = array.asArray())
    for (const Value& v : list->items)
      if (v.isObject()) out.push_back(v);
  return out;
}

// The only element of a neighbour array, or nil when it has more or fewer.
Value singleOf(const Value& array) {
  const ArrayData* list = array.asArray();
  if (!list || list->items.size() != 1 || !list->items[0].isObject()) return Value();
  return list->items[0];
}

// A neighbour array as given, with a false element after it when the
// neighbours do not dock.
Value neighbours(const Value& given, bool dock) {
  std::vector<Value> items;
  if (const ArrayData* list = given.asArray()) items = list->items;
  if (!dock) items.emplace_back(false);
  return Value::array(std::move(items));
}

// Anything that is not a TWindow is ignored.
void moveControl(const Value& ctrl, int top, int left, int width, int height) {
  if (auto* w = as<TWindow>(ctrl)) w->Move(top, left, width, height, true);
}

}  // namespace

// top starts at 0 when the window has a menu object, else -1; a zoomed MDI child uses 0 or 1
// depending on whether its frame has a top bar. Example: 400x300 client, oTop 28 high, oLeft 100
// wide: top 29, left 100, width 300, height 271.
ClientArea clientCoors(const Value& wnd) {
  auto* w = as<TWindow>(wnd);
  HWND h = w ? hwndOf(w->hWnd) : nullptr;
  RECT client{};
  GetClientRect(h, &client);
  ClientArea area{w && w->oMenu.isObject() ? 0 : -1, 0, client.right, 0};
  if (as<TMdiChild>(wnd) && IsZoomed(h)) {
    auto* frame = as<TWindow>(w->oWnd);
    area.top = frame && (frame->oTop.isObject() || frame->oBar.isObject()) ? 0 : 1;
  }
  // Has a side effect: a window with oBar but no oTop gets oBar stored as its oTop.
  if (w && w->oBar.isObject() && !w->oTop.isObject()) w->oTop = w->oBar;
  if (w && w->oTop.isObject()) area.top = heightOf(w->oTop) + 1;
  if (w && w->oLeft.isObject()) {
    area.left = widthOf(w->oLeft);
    area.width -= area.left;
  }
  if (w && w->oRight.isObject()) area.width -= widthOf(w->oRight);
  area.height = client.bottom - area.top;
  // Under a themed manifest the bottom bar overlaps the area by one pixel, so one less is taken
  // off.
  if (w && w->oBottom.isObject())
    area.height -= heightOf(w->oBottom) - (native::ManifestThemed() ? 1 : 0);
  else if (w && w->oMsgBar.isObject())
    area.height -= heightOf(w->oMsgBar);
  return area;
}

// CLIENTCOORS(oWnd, @nTop, @nLeft, @nWidth, @nHeight)
XB_FUNC(CLIENTCOORS) {
  // Arguments 2 to 5 are passed by reference and receive the area.
  const ClientArea area = clientCoors(args[1]);
  args.out(2, Value(area.top));
  args.out(3, Value(area.left));
  args.out(4, Value(area.width));
  args.out(5, Value(area.height));
  return Value();
}

// Takes argument positions because New and ReDefine carry the same values at different places.
void TSplitter::setNeighbours(Args& a, size_t prev, size_t dockPrev, size_t hind, size_t dockHind) {
  aPrevCtrols = neighbours(a[prev], a.lg(dockPrev));
  aHindCtrols = neighbours(a[hind], a.lg(dockHind));
}

// Without lPixel, row and column are cells; a vertical bar defaults to 4 by 100, a horizontal one
// to 100 by 4.
Value TSplitter::New(Args& a) {
  const bool vertical = flagOr(a, 3, true);
  const Value wnd = argOr(a, 10, defaultWindow());
  const Value width = argOr(a, 12, vertical ? 4 : 100), height = argOr(a, 13, vertical ? 100 : 4);
  const bool design = a.lg(17);
  place(a.nd(1), a.nd(2), a.lg(14), width.asDouble(), height.asDouble());
  lVertical = vertical;
  setNeighbours(a, 4, 5, 6, 7);
  bFirstMargin = argOr(a, 8, zeroBlock());
  bLastMargin = argOr(a, 9, zeroBlock());
  oWnd = wnd;
  bChange = a[11];
  lRaised = a.lg(15);
  lUpdate = a.lg(18);
  lStatic = false;
  lMoving = false;
  // In design mode lDrag is set, which makes dragsItself false, so the designer moves the bar
  // instead.
  lDrag = design;
  const Value colour = argOr(a, 16, sysColor(COLOR_BTNFACE));
  SetColor(colour, colour, Value());
  nStyle = styleWith(design ? WS_TABSTOP : 0, design);
  nId = GetNewId();
  // Redraw on any resize, so the fill and raised edges are painted over the whole new size.
  Register(Value(static_cast<int64_t>(CS_VREDRAW | CS_HREDRAW)));
  return createControl(wnd, design);
}

// A new bar reads its place back.
void TSplitter::windowMade() { Default(); }

// The same setup as New minus placement and creation; the window comes from the dialog item named
// by nId.
Value TSplitter::ReDefine(Args& a) {
  const Value wnd = argOr(a, 9, defaultWindow());
  lVertical = flagOr(a, 2, true);
  setNeighbours(a, 3, 4, 5, 6);
  bFirstMargin = argOr(a, 7, zeroBlock());
  bLastMargin = argOr(a, 8, zeroBlock());
  bChange = a[10];
  lRaised = flagOr(a, 11, false);
  lUpdate = flagOr(a, 13, false);
  lStatic = false;
  lMoving = false;
  const Value colour = argOr(a, 12, sysColor(COLOR_BTNFACE));
  SetColor(colour, colour, Value());
  return Redefine(a[1], wnd);
}

Value TSplitter::Default() { return CoorsUpdate_(); }

const ControlKind& TSplitter::kind() const {
  static constexpr ControlKind kKind{.style = WS_CHILD | WS_VISIBLE, .inclusive = false, .paints = true};
  return kKind;
}

// Example: a vertical bar at left 200, right 204 in a 600-wide parent gives nThickness 4, nFirst
// 200 and nLast 396; nothing happens before the window exists.
Value TSplitter::CoorsUpdate_() {
  HWND h = hwndOf(hWnd);
  if (!h) return Value();
  const RECT r = native::parentRect(h);
  RECT client{};
  GetClientRect(GetParent(h), &client);
  nTop = r.top;
  nLeft = r.left;
  nBottom = r.bottom;
  nRight = r.right;
  if (lVertical.asLogical()) {
    nLong = r.bottom - r.top;
    nThickness = r.right - r.left;
    nFirst = r.left;
    nLast = client.right - r.right;
  } else {
    nLong = r.right - r.left;
    nThickness = r.bottom - r.top;
    nFirst = r.top;
    nLast = client.bottom - r.bottom;
  }
  return Value();
}

// Answers that the background is handled; Paint fills the whole client with the brush instead.
Value TSplitter::EraseBkGnd(const Value&) { return Value(1); }

Value TSplitter::Initiate(const Value& hDlg) {
  TControl::Initiate(hDlg);
  return Default();
}

Value TSplitter::AdjClient() { return Adjust(true, true, true, true); }
Value TSplitter::AdjTop() { return Adjust(true, false, Value(), Value()); }
Value TSplitter::AdjBottom() { return Adjust(false, true, Value(), Value()); }
Value TSplitter::AdjLeft() { return Adjust(true, true, true, false); }
Value TSplitter::AdjRight() { return Adjust(true, true, false, true); }

Value TSplitter::Paint() {
  const Value disp = DispBegin();
  HDC dc = handleOf<HDC>(hDC);
  RECT client{};
  GetClientRect(hwndOf(hWnd), &client);
  if (auto* brush = as<TBrush>(oBrush)) FillRect(dc, &client, handleOf<HBRUSH>(brush->hBrush));
  if (lRaised.asLogical()) {
    if (lVertical.asLogical())
      fn::WNDVRAISED(hWnd, hDC);
    else
      fn::WNDHRAISED(hWnd, hDC);
  }
  DispEnd(disp);
  return Value();
}

// A margin that is not a block counts as 0.
Value TSplitter::FirstMargin() { return Value(bFirstMargin.isBlock() ? eval(bFirstMargin).asInt() : 0); }

Value TSplitter::LastMargin() { return Value(bLastMargin.isBlock() ? eval(bLastMargin).asInt() : 0); }

// Ignored while Move runs. old is read before Move, whose CoorsUpdate_ rewrites nFirst, so the
// neighbours shift by new minus old.
Value TSplitter::SetPosition(const Value& nPos) {
  if (lMoving.asLogical()) return Value();
  const int64_t old = nFirst.asInt(), pos = nPos.asInt();
  if (lVertical.asLogical())
    Move(nTop, pos, nThickness, nLong, true);
  else
    Move(pos, nLeft, nLong, nThickness, true);
  AdjustCtrols(Value(pos - old));
  return Value();
}

Value TSplitter::Move(const Value& top, const Value& left, const Value& width, const Value& height,
                      const Value& lRepaint) {
  // Marks the move so SetPosition calls made meanwhile do nothing; the fields are refreshed before
  // the flag clears.
  lMoving = true;
  native::moveWindow(hwndOf(hWnd), intOf(top), intOf(left), intOf(width), intOf(height), lRepaint.asLogical());
  CoorsUpdate_();
  lMoving = false;
  return Value();
}

Value TSplitter::Moved(const Value&, const Value&) { return Value(); }

// Only a bar that is neither in design mode nor static handles its own drag.
bool TSplitter::dragsItself() const { return !lDrag.asLogical() && !lStatic.asLogical(); }

// Inverting the same rectangle twice restores it, so the outline is erased by drawing it again at
// the same place.
Value TSplitter::Invert(const Value& nPos) {
  HWND h = hwndOf(hWnd);
  HDC dc = ::GetDC(h);
  const int pos = intOf(nPos), thickness = intOf(nThickness), length = intOf(nLong);
  const RECT r = lVertical.asLogical() ? RECT{pos, 0, pos + thickness, length} : RECT{0, pos, length, pos + thickness};
  InvertRect(dc, &r);
  ::ReleaseDC(h, dc);
  return Value();
}

// Example: parent 600 wide, margins 10 and 20, nFirst 200, thickness 4: nBreadth is max(570, 194)
// = 570, the window moves to left 10 with width 570, and the outline starts at 190 in its own
// coordinates.
Value TSplitter::LButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) {
  if (dragsItself() && !lCaptured.asLogical()) {
    HWND h = hwndOf(hWnd);
    const bool vertical = lVertical.asLogical();
    const int64_t first = FirstMargin().asInt(), last = LastMargin().asInt();
    RECT client{};
    GetClientRect(GetParent(h), &client);
    const int64_t extent = vertical ? client.right : client.bottom;
    // The starting place, which LButtonUp compares against to find the distance moved.
    nAdjust = nFirst;
    nBreadth = std::max(extent - first - last, nFirst.asInt() + nThickness.asInt() - first);
    // Moved without repainting so the bar's look does not change while the outline is shown.
    if (vertical)
      native::moveWindow(h, intOf(nTop), static_cast<int>(first), intOf(nBreadth), intOf(nLong), false);
    else
      native::moveWindow(h, static_cast<int>(first), intOf(nLeft), intOf(nLong), intOf(nBreadth), false);
    SetCapture(h);
    lCaptured = true;
    drag().grab = vertical ? signed16(nCol) : signed16(nRow);
    drag().position = static_cast<int>(nFirst.asInt() - first);
    Invert(drag().position);
  }
  return TControl::LButtonDown(nRow, nCol, nFlags);
}

// Uncaptured, it only shows the resize cursor.
Value TSplitter::MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) {
  if (!dragsItself()) return TControl::MouseMove(nRow, nCol, nFlags);
  const bool vertical = lVertical.asLogical();
  if (!lCaptured.asLogical()) {
    SetCursor(LoadCursorA(nullptr, vertical ? IDC_SIZEWE : IDC_SIZENS));
    return Value(0);
  }
  const int pos = (vertical ? signed16(nCol) : signed16(nRow)) - drag().grab;
  // The whole outline must stay within 0..nBreadth: with nBreadth 570 and thickness 4, an outline
  // at 573 is refused and the old one stays.
  if (pos < 0 || pos + nThickness.asInt() > nBreadth.asInt()) return Value(0);
  // The old outline is erased before the new one is drawn, so only one shows.
  Invert(drag().position);
  Invert(pos);
  drag().position = pos;
  return Value(0);
}

// The outline's place is turned back into parent coordinates by adding the first margin: 298 + 10
// gives nFirst 308, and the neighbours shift by 308 - 200 = 108.
Value TSplitter::LButtonUp(const Value& nRow, const Value& nCol, const Value& nFlags) {
  if (!dragsItself()) return TControl::LButtonUp(nRow, nCol, nFlags);
  Value self(this);
  if (lCaptured.asLogical()) {
    lCaptured = false;
    ReleaseCapture();
    Invert(drag().position);
    nFirst = drag().position + FirstMargin().asInt();
    HWND h = hwndOf(hWnd);
    if (lVertical.asLogical())
      native::moveWindow(h, intOf(nTop), intOf(nFirst), intOf(nThickness), intOf(nLong), true);
    else
      native::moveWindow(h, intOf(nFirst), intOf(nLeft), intOf(nLong), intOf(nThickness), true);
    CoorsUpdate_();
    AdjustCtrols(Value(nFirst.asInt() - nAdjust.asInt()));
  }
  // Runs on every button release, also one that ended no drag, with the splitter, nFirst and
  // nLast.
  eval(bChange, self, nFirst, nLast);
  return TControl::LButtonUp(nRow, nCol, nFlags);
}

// Neighbours before the bar grow by the distance; those behind it move by it and shrink by it.
// With 108, a 200-wide left control becomes 308 and one at 204, 396 wide moves to 312, 288 wide.
Value TSplitter::AdjustCtrols(const Value& nDistance) {
  const int d = intOf(nDistance);
  const bool vertical = lVertical.asLogical();
  for (const Value& ctrl : controlsOf(aPrevCtrols)) {
    const RECT r = native::parentRect(windowOf(ctrl));
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (vertical)
      moveControl(ctrl, r.top, r.left, w + d, h);
    else
      moveControl(ctrl, r.top, r.left, w, h + d);
  }
  for (const Value& ctrl : controlsOf(aHindCtrols)) {
    const RECT r = native::parentRect(windowOf(ctrl));
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (vertical)
      moveControl(ctrl, r.top, r.left + d, w - d, h);
    else
      moveControl(ctrl, r.top + d, r.left, w, h - d);
  }
  return Value();
}

// A nil flag counts as true, so AdjTop and AdjBottom dock both left and right. dT and dL are how
// far the free area moved since the last Adjust, 0 on the first call. A flagged side is pinned to
// the area's edge; an unflagged one keeps its own edge shifted by dT or dL.
Value TSplitter::Adjust(const Value& lTop, const Value& lBottom, const Value& lLeft, const Value& lRight) {
  const bool t = lTop.isNil() || lTop.asLogical(), b = lBottom.isNil() || lBottom.asLogical();
  const bool l = lLeft.isNil() || lLeft.asLogical(), r = lRight.isNil() || lRight.asLogical();
  const ClientArea area = clientCoors(oWnd);
  const int T = static_cast<int>(area.top), L = static_cast<int>(area.left), W = static_cast<int>(area.width),
            H = static_cast<int>(area.height);
  if (nAdjTop.isNil() || nAdjLeft.isNil()) {
    nAdjTop = T;
    nAdjLeft = L;
  }
  const int dT = T - intOf(nAdjTop), dL = L - intOf(nAdjLeft);
  nAdjTop = T;
  nAdjLeft = L;
  const bool vertical = lVertical.asLogical();

  // Only a single docking neighbour is placed; other arrays give nil and are left alone.
  if (const Value before = singleOf(aPrevCtrols); before.isObject()) {
    const RECT c = native::parentRect(windowOf(before));
    const int top = t ? T : c.top + dT, left = l ? L : c.left + dL;
    int width, height;
    if (vertical) {
      width = l ? c.right - L + dL : c.right - c.left;
      height = t ? (b ? H : c.bottom - T + dT) : H + T - top;
    } else {
      width = l ? (r ? W : c.right - L + dL) : W + L - left;
      height = t ? c.bottom - T + dT : c.bottom - c.top;
    }
    moveControl(before, top, left, width, height);
  }
  if (const Value behind = singleOf(aHindCtrols); behind.isObject()) {
    const RECT c = native::parentRect(windowOf(behind));
    int top, left, width, height;
    if (vertical) {
      top = t ? T : c.top + dT;
      left = c.left + dL;
      width = r ? W + L - left : c.right - c.left;
      height = t ? (b ? H : c.bottom - T + dT) : H + T - top;
    } else {
      top = c.top + dT;
      left = l ? L : c.left + dL;
      width = l ? (r ? W : c.right - L + dL) : W + L - left;
      height = b ? H + T - top : c.bottom - c.top;
    }
    moveControl(behind, top, left, width, height);
  }
  // The bar keeps its nFirst along the moving axis, shifted with the area, and stretches across it
  // like its neighbours.
  const int barTop = intOf(nTop), barLeft = intOf(nLeft), first = intOf(nFirst);
  if (vertical) {
    const int top = t ? T : barTop + dT;
    const int height = t ? (b ? H : intOf(nBottom) - T + dT) : H + T - (barTop + dT);
    Move(top, first + dL, nThickness, height, true);
  } else {
    const int left = l ? L : barLeft + dL;
    const int width = l ? (r ? W : intOf(nRight) - L + dL) : W + L - (barLeft + dL);
    Move(first + dT, left, width, nThickness, true);
  }
  return Value();
}

}  // namespace xb
