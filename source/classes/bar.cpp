/*
 * A button bar that docks along one edge of its owner window (top, left, right or bottom) or
 * floats in a small tool window, laying out the button controls kept in aControls. Positions come
 * from nBtnWidth and nBtnHeight, an 8-pixel gap before each button that starts a group, and 13
 * pixels of arrow room for buttons with a popup. nGroups is a running count of group starts that
 * GetBtnTop, GetBtnLeft, AddGroup, DelGroup and Del all update. Docking moves the bar between the
 * window's edge slots, resizes it, lets the window re-lay its client area, then calls BtnAdjust to
 * reposition every button. Float moves the button windows into a tool window whose menus lead back
 * through unFloat, which docks the bar again.
 */
#include "source/classes/bar.h"

#include <windows.h>

#include <cstdint>
#include <string>

#include "native/barpaint.h"
#include "native/native.h"
#include "runtime/block.h"
#include "runtime/fn_number.h"
#include "runtime/functions.h"
#include "source/classes/brush.h"
#include "source/classes/btnbmp.h"
#include "source/classes/ini.h"
#include "source/classes/mdi.h"
#include "source/classes/members.h"
#include "source/classes/menu.h"
#include "source/classes/msgbar.h"
#include "source/function/gradientfill.h"

namespace xb {

// The names under which scripts reach the bar's data and methods; cGenPrg is exposed with the
// spelling cGenPRG.
XB_CLASS(TBar, TControl) {
  c.data("nGroups", &TBar::nGroups)
      .data("nMode", &TBar::nMode)
      .data("nBtnWidth", &TBar::nBtnWidth)
      .data("nBtnHeight", &TBar::nBtnHeight)
      .replaces("l3D", &TBar::l3D)
      .data("l2007", &TBar::l2007)
      .overrides<&TBar::New>("New")
      .method<&TBar::NewAt>("NewAt")
      .method<&TBar::Add>("Add")
      .method<&TBar::AddGroup>("AddGroup")
      .method<&TBar::DelGroup>("DelGroup")
      .method<&TBar::Del>("Del")
      .method<&TBar::GetBtnTop>("GetBtnTop")
      .method<&TBar::GetBtnLeft>("GetBtnLeft")
      .method<&TBar::BtnAdjust>("BtnAdjust")
      .method<&TBar::Adjust>("Adjust")
      .overrides<&TBar::GoTop>("GoTop")
      .method<&TBar::GoLeft>("GoLeft")
      .method<&TBar::GoRight>("GoRight")
      .method<&TBar::GoDown>("GoDown")
      .method<&TBar::Float>("Float")
      .method<&TBar::FloatClick>("FloatClick")
      .overrides<&TBar::RButtonDown>("RButtonDown")
      .overrides<&TBar::Paint>("Paint")
      .overrides<&TBar::EraseBkGnd>("EraseBkGnd")
      .overrides<&TBar::MouseMove>("MouseMove")
      .overrides<&TBar::cGenPrg>("cGenPRG")
      .method<&TBar::SaveIni>("SaveIni");
}

namespace {

// The values stored in nMode; each is one more than the word's index in modeOf's list, so the two
// must stay in the same order.
enum Mode { kTop = 1, kLeft = 2, kRight = 3, kBottom = 4, kFloat = 5 };
constexpr int kGroupGap = 8;
constexpr int kArrowRoom = 13;

// A non-string argument counts as TOP and the match ignores case; any other word, such as "SIDE",
// gives 0, for which BtnAdjust moves no button.
int modeOf(const Value& word) {
  static const char* const kWords[] = {"TOP", "LEFT", "RIGHT", "BOTTOM", "FLOAT"};
  const std::string w = upper(word.isString() ? word.asString() : std::string("TOP"));
  for (int i = 0; i < 5; ++i)
    if (w == kWords[i]) return i + 1;
  return 0;
}

// The bar's default gradient: warmer while the mouse is over.
Value defaultGradient() {
  // Paint evaluates this with false, so the drawn bar takes the second, cooler pair of stops.
  return block([](Args& a) -> Value {
    if (a.lg(1))
      return Value::array({Value::array({0.25, int64_t{RGB(255, 253, 222)}, int64_t{RGB(255, 231, 151)}}),
                           Value::array({0.75, int64_t{RGB(255, 215, 84)}, int64_t{RGB(255, 233, 162)}})});
    return Value::array({Value::array({0.25, int64_t{RGB(219, 230, 244)}, int64_t{RGB(207, 221, 239)}}),
                         Value::array({0.75, int64_t{RGB(201, 217, 237)}, int64_t{RGB(231, 242, 255)}})});
  });
}

// The window's edge slot of each docking mode.
Value TWindow::*slotOf(int mode) {
  // Float and 0 have no slot, so putInSlot stores nothing for them and a floating bar sits in no
  // slot.
  switch (mode) {
    case kTop: return &TWindow::oTop;
    case kLeft: return &TWindow::oLeft;
    case kRight: return &TWindow::oRight;
    case kBottom: return &TWindow::oBottom;
    default: return nullptr;
  }
}

// The bar in the window's slots of `mode`, or out of them (nil): a top bar
// is also the window's oBar.
void putInSlot(TWindow& wnd, int mode, const Value& bar) {
  // Clearing a top bar (bar nil) also empties oBar, so slotFree sees the top edge free again.
  if (mode == kTop) wnd.oBar = bar;
  if (Value TWindow::*slot = slotOf(mode)) wnd.*slot = bar;
}

// Each helper takes any value and gives null, false or 0, or does nothing, when it is not the
// expected object, so aControls may hold other entries.
TBtnBmp* buttonOf(const Value& v) { return as<TBtnBmp>(v); }

bool startsGroup(const Value& v) {
  const TBtnBmp* b = buttonOf(v);
  return b && b->lGroup.asLogical();
}

bool hasPopup(const Value& v) {
  const TWindow* w = as<TWindow>(v);
  return w && w->oPopup.isObject();
}

int64_t rightOf(const Value& v) {
  const TWindow* w = as<TWindow>(v);
  return w ? w->nRight.asInt() : 0;
}

void refresh(const Value& v) {
  if (auto* w = as<TWindow>(v)) w->Refresh(Value());
}

// The window's text colour, a block evaluated with false.
Value textColourOf(const TWindow* wnd) {
  // A colour given as a block is evaluated with false, the same argument Paint passes to the
  // gradient block.
  const Value text = wnd ? wnd->nClrText : Value();
  return text.isBlock() ? eval(text, false) : text;
}

// GetWindowRect gives screen coordinates; mapping both corners into the parent's client area gives
// the frame SetWindowPos expects in moveTo.
RECT rectInParent(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Only the position changes; CoorsUpdate is called afterwards so the control's stored coordinates
// follow its window.
void moveTo(const Value& button, int top, int left) {
  auto* w = as<TWindow>(button);
  HWND h = w ? hwndOf(w->hWnd) : nullptr;
  if (!h) return;
  SetWindowPos(h, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  w->CoorsUpdate();
}

// A fresh one-pixel pen is made for each line, and the old object is selected back before the pen
// is deleted.
void sysLine(HDC dc, int x1, int y1, int x2, int y2, int index) {
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(index));
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  SelectObject(dc, old);
  DeleteObject(pen);
}

}  // namespace

// l2007 overrides l3D for every layout offset and for BtnAdjust.
bool TBar::look3D() const { return l3D.asLogical() && !l2007.asLogical(); }

TWindow* TBar::owner() const { return as<TWindow>(oWnd); }

// Returns a copy, so Del can erase from aControls and still find the following button in its list.
std::vector<Value> TBar::buttons() const {
  const ArrayData* list = aControls.asArray();
  return list ? list->items : std::vector<Value>{};
}

int TBar::popupCount() const {
  int n = 0;
  for (const Value& b : buttons())
    if (hasPopup(b)) ++n;
  return n;
}

// The top edge needs both oTop and oBar empty, and the bottom edge also needs no message bar.
// Without an owner every slot counts as free, and the bar's own slot is never free while it is
// docked there.
bool TBar::slotFree(int mode) const {
  const TWindow* wnd = owner();
  if (!wnd) return true;
  switch (mode) {
    case kTop: return wnd->oTop.isNil() && wnd->oBar.isNil();
    case kLeft: return wnd->oLeft.isNil();
    case kRight: return wnd->oRight.isNil();
    case kBottom: return wnd->oBottom.isNil() && wnd->oMsgBar.isNil();
    default: return true;
  }
}

// Arguments: 1 owner, 2 and 3 button size (default 28), 4 3D, 5 mode word, 6 cursor, 7 2007 look.
// Example: a top bar, 28x28, not 3D, 800x600 client gives top -1, left -1, bottom 28, right 800,
// so it is placed 802 wide and 30 high.
Value TBar::New(Args& a) {
  Value self(this);
  oWnd = a[1];
  TWindow* wnd = owner();
  nBtnWidth = argOr(a, 2, 28);
  nBtnHeight = argOr(a, 3, 28);
  l3D = flagOr(a, 4, false);
  const int mode = modeOf(argOr(a, 5, "TOP"));
  nMode = mode;
  oCursor = a[6];
  l2007 = flagOr(a, 7, false);
  // The edges along the window's client area, by the docking mode.
  RECT client{};
  // With no owner GetClientRect fails and client stays all zero.
  GetClientRect(wnd ? hwndOf(wnd->hWnd) : nullptr, &client);
  const int64_t bw = nBtnWidth.asInt(), bh = nBtnHeight.asInt(), extra = l3D.asLogical() ? 3 : 0;
  const int64_t top = mode == kBottom ? client.bottom - bh : -1;
  const int64_t left = mode == kRight ? client.right - bw - extra : -1;
  const int64_t bottom = mode == kTop ? bh : client.bottom + 1;
  // A left bar spans the button width plus 3 in 3D (28 gives right 31); a right bar ends one past
  // the client's right edge.
  const int64_t right = mode == kTop || mode == kBottom ? client.right : mode == kLeft ? bw + extra : client.right + 1;
  place(static_cast<double>(top), static_cast<double>(left), true, static_cast<double>(right - left + 1),
        static_cast<double>(bottom - top + 1));
  makeWindow(wnd);
  // The window is made before the bar enters the owner's slot.
  if (wnd) putInSlot(*wnd, mode, self);
  return self;
}

// The steps both constructors share once the bar is placed: its style,
// colours and gradient, and its window. A bar is no control of its window
// (the window keeps it in its edge slots), so it is created here rather
// than among the window's controls.
void TBar::makeWindow(const TWindow* wnd) {
  // Register comes before Create, and SetColor only after, once the window exists; a flat bar gets
  // a mid-grey pane.
  nStyle = styleWith(0, false);
  nClrPane = l3D.asLogical() ? sysColor(COLOR_BTNFACE) : Value(int64_t{0x808080});
  nClrText = textColourOf(wnd);
  bClrGrad = defaultGradient();
  nId = GetNewId();
  Register(Value(static_cast<int64_t>(CS_VREDRAW | CS_HREDRAW)));
  Create(Value());
  SetColor(nClrText, nClrPane, Value());
}

// Arguments 1 to 4 are top, left, width and height (height defaults to 28) and 7 is the owner. The
// 2007 look is off, and the bar enters none of the owner's edge slots.
Value TBar::NewAt(Args& a) {
  Value self(this);
  oWnd = a[7];
  nBtnWidth = argOr(a, 5, 28);
  nBtnHeight = argOr(a, 6, 28);
  l3D = flagOr(a, 8, false);
  nMode = modeOf(argOr(a, 9, "TOP"));
  oCursor = a[10];
  l2007 = false;
  place(static_cast<double>(a.ni(1)), static_cast<double>(a.ni(2)), true, static_cast<double>(a.ni(3)),
        static_cast<double>(argOr(a, 4, 28).asInt()));
  makeWindow(owner());
  return self;
}

// A position from 1 to the count inserts before that button; 0, nil or one past the end appends.
// No window moves until BtnAdjust or GetBtnLeft runs.
Value TBar::Add(const Value& oBtn, const Value& nPos) {
  if (!aControls.isArray()) aControls = Value::array(size_t{0});
  auto& items = aControls.asArray()->items;
  const int64_t pos = nPos.asInt();
  if (pos >= 1 && pos <= static_cast<int64_t>(items.size()))
    items.insert(items.begin() + (pos - 1), oBtn);
  else
    items.push_back(oBtn);
  return Value();
}

// The buttons from nPos on move by `delta` along the bar.
void TBar::groupShift(const Value& nPos, int delta) {
  // Horizontal bars shift buttons along x, vertical ones along y; nPos below 1 starts at the first
  // button. Example: nPos 3 with delta 8 moves the third and later buttons 8 pixels on.
  const std::vector<Value> list = buttons();
  const bool across = intOf(nMode) == kTop || intOf(nMode) == kBottom;
  for (size_t i = static_cast<size_t>(std::max<int64_t>(nPos.asInt(), 1)) - 1; i < list.size(); ++i) {
    HWND h = windowOf(list[i]);
    if (!h) continue;
    const RECT r = rectInParent(h);
    moveTo(list[i], r.top + (across ? 0 : delta), r.left + (across ? delta : 0));
  }
}

Value TBar::AddGroup(const Value& nPos) {
  const std::vector<Value> list = buttons();
  const int64_t pos = nPos.asInt();
  // A floating bar, a position out of range, a non-button or a button already starting a group
  // leaves everything unchanged.
  if (intOf(nMode) == kFloat || pos < 1 || pos > static_cast<int64_t>(list.size())) return Value();
  TBtnBmp* button = buttonOf(list[pos - 1]);
  if (!button || button->lGroup.asLogical()) return Value();
  button->lGroup = true;
  // The shift includes the marked button itself, opening the gap before it.
  groupShift(nPos, kGroupGap);
  nGroups = nGroups.asInt() + 1;
  return Value();
}

Value TBar::DelGroup(const Value& nPos) {
  const std::vector<Value> list = buttons();
  const int64_t pos = nPos.asInt();
  if (intOf(nMode) == kFloat || pos < 1 || pos > static_cast<int64_t>(list.size())) return Value();
  TBtnBmp* button = buttonOf(list[pos - 1]);
  // Only a button that starts a group can lose the mark; the gap before it and the buttons after
  // close by kGroupGap.
  if (!button || !button->lGroup.asLogical()) return Value();
  button->lGroup = false;
  groupShift(nPos, -kGroupGap);
  nGroups = nGroups.asInt() - 1;
  return Value();
}

Value TBar::Del(const Value& nPos) {
  std::vector<Value> list = buttons();
  const int64_t pos = nPos.asInt();
  if (pos < 1 || pos > static_cast<int64_t>(list.size())) return Value();
  // list still holds the erased button, so list[pos] below is the one that now follows it.
  const Value gone = list[pos - 1];
  auto& items = aControls.asArray()->items;
  items.erase(items.begin() + (pos - 1));
  // A removed group start hands its mark to the next button, keeping the count; if the next button
  // already starts a group, or none follows, one group is gone.
  if (startsGroup(gone)) {
    TBtnBmp* next = pos < static_cast<int64_t>(list.size()) ? buttonOf(list[pos]) : nullptr;
    if (next && !next->lGroup.asLogical())
      next->lGroup = true;
    else
      nGroups = nGroups.asInt() - 1;
  }
  // The button's owner is cleared before its window is destroyed.
  if (auto* w = as<TWindow>(gone)) w->oWnd = Value();
  if (HWND h = windowOf(gone)) DestroyWindow(h);
  BtnAdjust();
  Refresh(Value());
  return Value();
}

// Horizontal bars use one fixed top. On vertical bars a new group is counted before the result, so
// its own gap is included. Example: not 3D, height 28, two buttons, nGroups then 1 gives 0 + 2*28
// + 8 = 64. A floating bar gets 0.
Value TBar::GetBtnTop(const Value& lGroup) {
  const int mode = intOf(nMode);
  const bool d3 = look3D();
  if (mode == kTop || mode == kBottom) return Value(d3 ? 3 : -1);
  if (mode == kLeft || mode == kRight) {
    if (lGroup.asLogical()) nGroups = nGroups.asInt() + 1;
    const int64_t c = static_cast<int64_t>(buttons().size());
    const int64_t step = d3 ? nBtnHeight.asInt() - 3 : nBtnHeight.asInt();
    return Value((d3 ? 2 : 0) + c * step + kGroupGap * nGroups.asInt());
  }
  return Value(0);
}

// On a horizontal bar the new button follows the right edge of the button before nPos, or of the
// last one, and inserting at nPos first shifts the buttons from there by a width plus any gap.
// Example: last right edge 56, grouped, not 3D gives 64. On a floating bar -1 means no room.
Value TBar::GetBtnLeft(const Value& lGroup, const Value& nPos) {
  const int mode = intOf(nMode);
  const bool d3 = look3D(), group = lGroup.asLogical();
  const std::vector<Value> list = buttons();
  const int64_t c = static_cast<int64_t>(list.size());
  if (mode == kTop || mode == kBottom) {
    if (group) nGroups = nGroups.asInt() + 1;
    const int64_t pos = nPos.asInt();
    int64_t left = d3 ? 9 : 0;
    if (c > 0 && pos >= 1 && pos <= c) {
      if (pos > 1) left = rightOf(list[pos - 2]);
      groupShift(nPos, intOf(nBtnWidth) + (group ? kGroupGap : 0));
    } else if (c > 0) {
      left = rightOf(list[c - 1]);
    }
    return Value(left + (group ? kGroupGap : 0) + (d3 ? 2 : 0));
  }
  if (mode == kLeft || mode == kRight) return Value(d3 ? 2 : 0);
  if (c == 0) return Value(-1);
  RECT bar{};
  GetClientRect(hwndOf(hWnd), &bar);
  if (rightOf(list[c - 1]) + nBtnWidth.asInt() > bar.right) return Value(-1);
  return Value(c * nBtnWidth.asInt() - 1);
}

// Every position is recomputed from scratch; g counts the group starts met so far and p the popup
// buttons already passed.
Value TBar::BtnAdjust() {
  const int mode = intOf(nMode);
  const bool d3 = look3D();
  const int bw = intOf(nBtnWidth), bh = intOf(nBtnHeight);
  int g = 0, p = 0;
  if (mode == kTop || mode == kBottom) {
    int x = d3 ? 2 : -1;
    for (const Value& b : buttons()) {
      if (startsGroup(b)) ++g;
      // Example: not 3D, width 28, no groups or popups: lefts 8, 36, 64 at top -1.
      moveTo(b, (d3 ? 4 : 0) - 1, x + kGroupGap * g + (l2007.asLogical() ? 1 : 9) + kArrowRoom * p);
      refresh(b);
      if (hasPopup(b)) ++p;
      x += bw;
    }
  } else if (mode == kLeft || mode == kRight) {
    int y = d3 ? 2 : -1;
    for (const Value& b : buttons()) {
      if (startsGroup(b)) ++g;
      moveTo(b, y + kGroupGap * g + kGroupGap, (d3 ? 3 : 0) - 1);
      refresh(b);
      y += d3 ? bh - 3 : bh + 1;
    }
  } else if (mode == kFloat) {
    // Two columns: col switches between 0 and the left button's width (plus arrow room), and row
    // grows after each right-hand button. Example: 28x28, not 3D gives (0,0), (0,28), (29,0),
    // (29,28).
    int row = 0, col = 0;
    for (const Value& b : buttons()) {
      moveTo(b, row, col);
      refresh(b);
      if (col != 0) row += d3 ? bh - 5 : bh + 1;
      col = col == 0 ? bw - (d3 ? 2 : 0) + (hasPopup(b) ? kArrowRoom : 0) : 0;
    }
  }
  return Value();
}

Value TBar::Adjust() {
  const TWindow* wnd = owner();
  // Without an owner the message bar is nil and its height is what heightOf gives for nil.
  const Value msgBar = wnd ? wnd->oMsgBar : Value();
  const Value height(heightOf(msgBar));
  fn::BARADJUST(hWnd, nMode, msgBar.isObject(), height);
  return Value();
}

// Moves the bar to the edge of `mode` when it is on another one.
void TBar::dock(int mode) {
  // Order matters: leave the old slot, take the new one, size the bar, let the owner re-lay its
  // client area around the edges, then place the buttons. From Float the old mode has no slot to
  // clear.
  Value self(this);
  const int old = intOf(nMode);
  TWindow* wnd = owner();
  if (old == mode || !wnd) return;
  putInSlot(*wnd, old, Value());
  nMode = mode;
  putInSlot(*wnd, mode, self);
  RECT client{};
  GetClientRect(hwndOf(wnd->hWnd), &client);
  const bool d3 = look3D();
  if (mode == kTop || mode == kBottom)
    SetSize(client.right, nBtnHeight.asInt() + (d3 ? 2 : 1), true);
  else
    SetSize(nBtnWidth.asInt() + (d3 ? 5 : 3) + (popupCount() ? 12 : 0), client.bottom, true);
  wnd->ReSize(Value(), Value(), Value());
  BtnAdjust();
  Refresh(Value());
}

Value TBar::GoTop() {
  dock(kTop);
  return Value();
}
Value TBar::GoLeft() {
  dock(kLeft);
  return Value();
}
Value TBar::GoRight() {
  dock(kRight);
  return Value();
}
Value TBar::GoDown() {
  dock(kBottom);
  return Value();
}

// A popup of the docking choices other than the current mode, each enabled
// while its slot is free, with "&Float" after a separator on request.
Ref<TMenu> TBar::dockMenu(bool withFloat, const std::function<void(int)>& choose) {
  struct Choice {
    int mode;
    const char* prompt;
  };
  static const Choice kChoices[] = {{kTop, "&Top"}, {kLeft, "&Left"}, {kRight, "&Right"}, {kBottom, "&Bottom"}};
  Ref<TMenu> menu = make<TMenu>();
  menu->New(true, Value(), l2007);
  for (const Choice& c : kChoices) {
    // When floating, nMode is kFloat, so all four edges are offered.
    if (c.mode == intOf(nMode)) continue;
    const int mode = c.mode;
    const Value action = block([choose, mode](Args&) {
      choose(mode);
      return Value();
    });
    menu->Add(create<TMenuItem>(c.prompt, Value(), false, slotFree(c.mode), action), Value());
  }
  if (withFloat) {
    Value self(this);
    menu->Add(create<TMenuItem>(), Value());
    menu->Add(create<TMenuItem>("&Float", Value(), false, true,
                                block(holding(self), [](Args&, const Value& self) {
                                  auto* bar = as<TBar>(self);
                                  return bar ? bar->Float() : Value();
                                })),
              Value());
  }
  return menu;
}

Value TBar::RButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) {
  // A bRClicked block replaces the docking menu entirely.
  if (bRClicked.isBlock()) return eval(bRClicked, nRow, nCol, nFlags);
  Value self(this);
  Ref<TMenu> menu = dockMenu(true, [self](int mode) { static_cast<TBar*>(self.asObject())->dock(mode); });
  menu->Activate(nRow, nCol, self, Value());
  return Value();
}

// Back from the tool window: the buttons return to the bar, which shows and
// docks at `mode`.
void TBar::unFloat(int mode) {
  // The buttons are reparented to the bar before dock, so BtnAdjust places them in the bar's own
  // coordinates.
  HWND bar = hwndOf(hWnd);
  for (const Value& b : buttons())
    if (HWND h = windowOf(b)) SetParent(h, bar);
  Show();
  dock(mode);
}

Value TBar::Float() {
  Value self(this);
  TWindow* wnd = owner();
  // Floating again, or floating without an owner, does nothing.
  if (intOf(nMode) == kFloat || !wnd) return Value();
  putInSlot(*wnd, intOf(nMode), Value());
  nMode = static_cast<int64_t>(kFloat);

  const bool d3 = look3D();
  const int64_t n = static_cast<int64_t>(buttons().size());
  // Two columns of buttons. Example: width 28, not 3D, no popups gives 58; three buttons make
  // (3+1)/2 = 2 rows of 29 each, plus the caption height and 11.
  const int64_t width = 2 * nBtnWidth.asInt() - (d3 ? 2 : -2) + 14 * popupCount();
  const int64_t height = GetSystemMetrics(SM_CYCAPTION) + 1 +
                         (d3 ? nBtnHeight.asInt() - 5 : nBtnHeight.asInt() + 1) * ((n + 1) / 2) + 10;
  // The tool window is a child of the bar's window, on an MDI frame of its
  // client: its place is in that window's client coordinates.
  const auto* frame = as<TMdiFrame>(oWnd);
  // On an MDI frame the tool window belongs to the frame's client window, so its place is taken in
  // that window's coordinates.
  const Value owner = frame && as<TWindow>(frame->oWndClient) ? frame->oWndClient : oWnd;
  // The point 30,30 inside the bar, carried into the owner's client coordinates, so the tool
  // window opens over the bar.
  POINT at{30, 30};
  ClientToScreen(hwndOf(hWnd), &at);
  ScreenToClient(hwndOf(as<TWindow>(owner)->hWnd), &at);
  // defaultWindow() is saved before NewWith and restored after, so the previous default window
  // stays the default.
  const Value keepDefault = defaultWindow();
  Ref<TWindow> toolWindow = make<TWindow>();
  const Value tool = toolWindow->NewWith(WindowArgs{.top = static_cast<int64_t>(at.y),
                                                    .left = static_cast<int64_t>(at.x),
                                                    .bottom = at.y + height - 1,
                                                    .right = at.x + width - 1,
                                                    .caption = "",
                                                    .owner = owner,
                                                    .foreColor = 0,
                                                    .backColor = sysColor(COLOR_BTNFACE),
                                                    .border = "NONE",
                                                    .sysMenu = true,
                                                    .captionBar = true,
                                                    .minimizeBox = false,
                                                    .maximizeBox = false,
                                                    .pixels = true});
  defaultWindow() = keepDefault;
  toolWindow->ToolWindow();

  // The system menu gets a separator and the four edges. Each choice docks the bar again and ends
  // the tool window, and is enabled by slotFree both now and, through `when`, each time the menu
  // opens.
  Ref<TMenu> sys = make<TMenu>();
  sys->NewSys(tool);
  sys->Add(create<TMenuItem>(), Value());
  struct Choice {
    int mode;
    const char* prompt;
  };
  for (const Choice& c : {Choice{kTop, "&Top"}, Choice{kBottom, "&Bottom"}, Choice{kLeft, "&Left"},
                          Choice{kRight, "&Right"}}) {
    const int mode = c.mode;
    const Value action = block(holding(self, tool), [mode](Args&, const Value& self, const Value& tool) {
      if (auto* bar = as<TBar>(self)) bar->unFloat(mode);
      if (auto* wnd = as<TWindow>(tool)) wnd->End();
      return Value();
    });
    // Each choice is offered while its slot is free, checked as the menu opens.
    const Value when = block(holding(self), [mode](Args&, const Value& self) {
      return Value(static_cast<TBar*>(self.asObject())->slotFree(mode));
    });
    sys->Add(create<TMenuItem>(c.prompt, Value(), false, slotFree(mode), action, Value(), Value(), Value(), Value(),
                               Value(), Value(), when),
             Value());
  }
  toolWindow->oSysMenu = sys;
  // A right click in the tool window opens FloatClick's docking menu for it.
  toolWindow->bRClicked = block(holding(self, tool), [](Args& a, const Value& self, const Value& tool) {
    auto* bar = as<TBar>(self);
    return bar ? bar->FloatClick(a[1], a[2], tool) : Value();
  });

  // The buttons move into the tool window before the bar hides, and the owner re-lays its client
  // area without the bar's edge. BtnAdjust then uses the two-column float layout.
  HWND toolWnd = hwndOf(toolWindow->hWnd);
  for (const Value& b : buttons())
    if (HWND h = windowOf(b)) SetParent(h, toolWnd);
  Hide();
  wnd->ReSize(Value(), Value(), Value());
  ShowWindow(toolWnd, SW_SHOW);
  BtnAdjust();
  toolWindow->SetFocus();
  // On an MDI frame the client window is repainted over the area the bar left.
  if (frame) InvalidateRect(hwndOf(as<TWindow>(owner)->hWnd), nullptr, TRUE);
  return Value();
}

Value TBar::FloatClick(const Value& nRow, const Value& nCol, const Value& oFloatWnd) {
  Value self(this);
  // docked is read after Activate returns, so the tool window is ended only if a choice ran while
  // the menu was open. It is hidden first, before unFloat.
  bool docked = false;
  auto* tool = as<TWindow>(oFloatWnd);
  if (!tool) return Value();
  Ref<TMenu> menu = dockMenu(false, [self, tool, &docked](int mode) {
    tool->Hide();
    static_cast<TBar*>(self.asObject())->unFloat(mode);
    docked = true;
  });
  menu->Activate(nRow, nCol, oFloatWnd, Value());
  if (docked) tool->End();
  return Value();
}

Value TBar::Paint() {
  HWND h = hwndOf(hWnd);
  // Without a window nothing is drawn. Drawing happens between DispBegin and DispEnd, which
  // bracket the use of hDC.
  if (!h) return Value(0);
  const Value disp = DispBegin();
  HDC dc = handleOf<HDC>(hDC);
  RECT r{};
  GetClientRect(h, &r);
  const std::vector<Value> list = buttons();
  const int mode = intOf(nMode);
  auto separators = [&](bool across) {
    for (const Value& b : list) {
      if (!startsGroup(b)) continue;
      const RECT br = rectInParent(windowOf(b));
      if (across) {
        sysLine(dc, br.left - 5, 2, br.left - 5, r.bottom - 3, COLOR_BTNSHADOW);
        sysLine(dc, br.left - 4, 2, br.left - 4, r.bottom - 3, COLOR_BTNHIGHLIGHT);
      } else {
        sysLine(dc, 2, br.top - 5, r.right - 3, br.top - 5, COLOR_BTNSHADOW);
        sysLine(dc, 2, br.top - 4, r.right - 3, br.top - 4, COLOR_BTNHIGHLIGHT);
      }
    }
  };
  // The 2007 look always draws vertical separators; a 3D bar draws them only when its first
  // control has l97Look.
  if (l2007.asLogical()) {
    fn::GRADIENTFILL(hDC, 0, 0, static_cast<int64_t>(r.bottom), static_cast<int64_t>(r.right), eval(bClrGrad, false));
    separators(true);
  } else {
    if (const TBrush* brush = as<TBrush>(oBrush)) FillRect(dc, &r, handleOf<HBRUSH>(brush->hBrush));
    if (l3D.asLogical()) {
      fn::BARPAINT(hWnd, hDC);
      const TControl* first = list.empty() ? nullptr : as<TControl>(list[0]);
      if (first && first->l97Look.asLogical()) separators(mode == kTop || mode == kBottom);
    }
  }
  // bPainted is evaluated with the device context after the bar's own drawing and before the
  // buttons repaint.
  eval(bPainted, hDC);
  for (const Value& b : list) refresh(b);
  DispEnd(disp);
  return Value(0);
}

const ControlKind& TBar::kind() const {
  static constexpr ControlKind kKind{.style = WS_BORDER | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, .paints = true};
  return kKind;
}

// Returning 1 leaves background erasing to Paint, which fills the whole client area itself.
Value TBar::EraseBkGnd(const Value&) { return Value(1); }

Value TBar::MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) {
  TControl::MouseMove(nRow, nCol, nFlags);
  // The bar's cMsg is shown in the owner's message bar as the mouse moves over it.
  if (TWindow* wnd = owner()) wnd->SetMsg(cMsg, Value());
  return Value(0);
}

Value TBar::cGenPrg(const Value&) {
  static const char* const kWords[] = {"TOP", "LEFT", "RIGHT", "DOWN", "FLOAT"};
  std::string prg = "\r\n\r\n   DEFINE BUTTONBAR oBar OF oWnd ";
  const int mode = intOf(nMode);
  // TOP is the default and writes no word, and the bottom edge is written as DOWN; mode 0 writes
  // none.
  if (mode > kTop && mode <= kFloat) prg += kWords[mode - 1];
  for (const Value& b : buttons())
    if (auto* w = as<TWindow>(b)) prg += w->cGenPrg(Value()).asString();
  return Value(prg);
}

// An empty bar writes nothing. Key "1" of ButtonBar holds the name and the mode, and section
// "ButtonBar.<name>" gets lines Button1, Button2 and so on.
Value TBar::SaveIni(const Value& cName, const Value& cIniFile) {
  const std::vector<Value> list = buttons();
  if (list.empty()) return Value();
  Ref<TIni> ini = make<TIni>();
  ini->New(cIniFile);
  const std::string name = cName.asString();
  ini->Set("ButtonBar", "1", name + "," + fn::STR(nMode, 1).asString());
  ini->Set("ButtonBar." + name, 0, Value());
  // Logical fields are written as T or F and anything else that is not text as empty. A non-button
  // entry gives a line of nine commas.
  auto text = [](const Value& v) -> std::string {
    if (v.isLogical()) return v.asLogical() ? "T" : "F";
    return v.isString() ? v.asString() : std::string();
  };
  static constexpr Value TBtnBmp::*kFields[] = {&TBtnBmp::cResName1, &TBtnBmp::cResName2, &TBtnBmp::cBmpFile1,
                                                 &TBtnBmp::cBmpFile2, &TBtnBmp::cMsg,      &TBtnBmp::cAction,
                                                 &TBtnBmp::lGroup,    &TBtnBmp::lAdjust,   &TBtnBmp::cToolTip,
                                                 &TBtnBmp::lPressed};
  for (size_t n = 0; n < list.size(); ++n) {
    const TBtnBmp* button = buttonOf(list[n]);
    std::string line;
    for (size_t f = 0; f < std::size(kFields); ++f) {
      if (f) line += ",";
      if (button) line += text(button->*kFields[f]);
    }
    ini->Set("ButtonBar." + name, "Button" + std::to_string(n + 1), line);
  }
  return Value();
}

}  // namespace xb
