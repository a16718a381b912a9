/*
 * Registers and implements a radio group, its buttons and a group box. The group keeps its option
 * only through bSetGet, a block it reads with no argument and writes with one, and it runs bChange
 * after each write. The group's New or Redefine makes one button per prompt or dialog item and
 * lists them in aItems, 1-based by position. A click or an arrow key on a button goes back to the
 * group. The group moves the check and stores the new option, and Refresh brings the buttons back
 * in line with the variable. The group box is a plain control with design-mode hit testing.
 */
#include "source/classes/radio.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "native/wndfuncs.h"
#include "runtime/block.h"
#include "runtime/functions.h"
#include "source/classes/brush.h"
#include "source/classes/checkbox.h"
#include "source/classes/members.h"

namespace xb {

Value TRadMenu::aProperties = Value::array({"aItems"});
Value TRadMenu::aEvents = Value::array({Value::array({"OnChange", "Self"})});

// nOption and _nOption are one method: called with an argument it stores the option, so reading
// and assigning the property share it.
XB_CLASS(TRadMenu, HBObject) {
  c.data("aItems", &TRadMenu::aItems)
      .data("bSetGet", &TRadMenu::bSetGet)
      .data("bChange", &TRadMenu::bChange)
      .data("cMsg", &TRadMenu::cMsg)
      .data("cVarName", &TRadMenu::cVarName)
      .data("lUpdate", &TRadMenu::lUpdate)
      .data("OnChange", &TRadMenu::OnChange)
      .data("Message", &TRadMenu::Message)
      .classdata("aProperties", &TRadMenu::aProperties)
      .classdata("aEvents", &TRadMenu::aEvents)
      .method<&TRadMenu::New>("New")
      .method<&TRadMenu::Redefine>("Redefine")
      .method<&TRadMenu::Define>("Define")
      .method<&TRadMenu::AddRadio>("AddRadio")
      .method<&TRadMenu::nOption>("nOption")
      .method<&TRadMenu::nOption>("_nOption")
      .method<&TRadMenu::Refresh>("Refresh")
      .method<&TRadMenu::Set3DLook>("Set3DLook")
      .method<&TRadMenu::End>("End")
      .method<&TRadMenu::Disable>("Disable")
      .method<&TRadMenu::Enable>("Enable")
      .method<&TRadMenu::SetOption>("SetOption")
      .method<&TRadMenu::Select>("Select")
      .method<&TRadMenu::GoPrev>("GoPrev")
      .method<&TRadMenu::GoNext>("GoNext")
      .method<&TRadMenu::Show>("Show")
      .method<&TRadMenu::Hide>("Hide")
      .method<&TRadMenu::SetFont>("SetFont");
}

XB_CLASS(TRadio, TControl) {
  c.data("lChecked", &TRadio::lChecked)
      .data("oRadMenu", &TRadio::oRadMenu)
      .data("nPos", &TRadio::nPos)
      .overrides<&TRadio::New>("New")
      .replaces<&TRadio::ReDefine>("Redefine")
      .overrides<&TRadio::Click>("Click")
      .overrides<&TRadio::cToChar>("cToChar")
      .overrides<&TRadio::EraseBkGnd>("EraseBkGnd")
      .overrides<&TRadio::Initiate>("Initiate")
      .overrides<&TRadio::MouseMove>("MouseMove")
      .method<&TRadio::SetCheck>("SetCheck")
      .method<&TRadio::lIsChecked>("lIsChecked")
      .method<&TRadio::Check>("Check")
      .method<&TRadio::UnCheck>("UnCheck")
      .overrides<&TRadio::Default>("Default")
      .overrides<&TRadio::KeyDown>("KeyDown")
      .overrides<&TRadio::Refresh>("Refresh")
      .overrides<&TRadio::SetText>("SetText");
}

XB_CLASS(TGroup, TControl) {
  c.overrides<&TGroup::New>("New")
      .replaces<&TGroup::ReDefine>("ReDefine")
      .overrides<&TGroup::cToChar>("cToChar")
      .overrides<&TGroup::HandleEvent>("HandleEvent")
      .overrides<&TGroup::Initiate>("Initiate");
}

namespace {

// Any number other than 0 counts as an option, so 0 and non-numbers do not.
bool isOption(const Value& v) { return v.isNumber() && v.asInt() != 0; }

// The help ids of n buttons: 100, 101, ... when none are given; a shorter
// list is filled up with its first id.
std::vector<Value> helpIds(const Value& given, size_t n) {
  std::vector<Value> ids;
  // A non-empty given list is used whole, even when it is longer than n.
  if (const ArrayData* list = given.asArray(); list && !list->items.empty()) ids = list->items;
  if (ids.empty())
    for (size_t i = 0; i < n; ++i) ids.emplace_back(static_cast<int64_t>(100 + i));
  const Value first = ids.front();
  while (ids.size() < n) ids.push_back(first);
  return ids;
}

// The colours of a group's buttons: without a text colour the window's
// text and pane colours.
void groupColours(const Value& wnd, Value& text, Value& pane) {
  // Only when no text colour is given are both colours taken from the window. A pane colour given
  // alone is then replaced.
  if (auto* parent = as<TWindow>(wnd); text.isNil() && parent) {
    pane = parent->nClrPane;
    text = parent->nClrText;
  }
}

// A new button of a group: made in code (New) or bound to a dialog item
// (ReDefine).
Value newRadio(std::vector<Value> args, bool redefine) {
  Ref<TRadio> radio = make<TRadio>();
  // Args read the vector 1-based with the new button as self. The vector is held by value, so it
  // outlives the call.
  Args a(args.data(), args.size(), nullptr, radio.get());
  return redefine ? radio->ReDefine(a) : radio->New(a);
}

}  // namespace

// The radio group.

Value TRadMenu::option() { return eval(bSetGet); }

// The option is stored through the block, then bChange sees the group.
void TRadMenu::setOption(const Value& n) {
  eval(bSetGet, n);
  // bChange runs on every store, even when the value is unchanged.
  eval(bChange, Value(this));
}

int64_t TRadMenu::count() const {
  const ArrayData* list = aItems.asArray();
  return list ? static_cast<int64_t>(list->items.size()) : 0;
}

TRadio* TRadMenu::radio(int64_t pos) const {
  // Positions run from 1 to count(). Out of range, or an item that is not a TRadio, gives nullptr.
  return pos >= 1 && pos <= count() ? as<TRadio>(aItems.asArray()->items[static_cast<size_t>(pos - 1)]) : nullptr;
}

void TRadMenu::forEach(const std::function<void(TRadio&)>& f) {
  if (!aItems.isArray()) return;
  // The loop walks a copy, so a button that changes aItems does not disturb it.
  const std::vector<Value> items = aItems.asArray()->items;  // a button may change the list
  for (const Value& item : items)
    if (auto* button = as<TRadio>(item)) f(*button);
}

Value TRadMenu::New(Args& a) {
  Value self(this);
  const Value wnd = argOr(a, 5, defaultWindow());
  Value text = a[8], pane = a[9];
  groupColours(wnd, text, pane);
  const bool update = flagOr(a, 11, false), design = flagOr(a, 16, false), look3d = flagOr(a, 17, false),
             pixel = flagOr(a, 18, false);
  const Value width = a[13], height = a[14];
  // The row step is in the units the buttons get. In rows without a height it is 1 row, which
  // TRadio::New turns into 13 pixels. In pixels without a height it is 13, so rows 10, 23 and 36.
  double step = 1;
  if (pixel)
    step = height.isNil() ? 13 : height.asDouble();
  else if (!height.isNil())
    step = height.asDouble() / 13;
  const ArrayData* prompts = a[3].asArray();
  // A prompt list that is not an array gives no buttons.
  const size_t n = prompts ? prompts->items.size() : 0;
  const std::vector<Value> ids = helpIds(a[6], n);

  aItems = Value::array(size_t{0});
  bSetGet = a[4];
  bChange = a[7];
  cMsg = a[10];
  lUpdate = update;
  // The current value is stored again, so bChange runs once here. A value that is not a number
  // then becomes 1, but a 0 is kept.
  setOption(option());
  if (!option().isNumber()) setOption(1);
  const int64_t chosen = option().asInt();
  for (size_t i = 0; i < n; ++i) {
    const auto pos = static_cast<int64_t>(i + 1);
    const Value row(a.nd(1) + static_cast<double>(i) * step);
    // The list follows TRadio::New's argument order. The first button gets WS_GROUP and starts the
    // group, and the button whose position equals the option starts checked.
    AddRadio(newRadio({row, a[2], prompts->items[i], i == 0, pos == chosen, pos, wnd, self, ids[i], text, pane, cMsg,
                       update, a[12], width, height, a[15], design, pixel},
                      false));
  }
  if (look3d) forEach([](TRadio& r) { r.Set3DLook(Value()); });
  return self;
}

Value TRadMenu::Redefine(Args& a) {
  Value self(this);
  const Value wnd = argOr(a, 2, defaultWindow());
  Value text = a[6], pane = a[7];
  groupColours(wnd, text, pane);
  const ArrayData* itemIds = a[4].asArray();
  const size_t n = itemIds ? itemIds->items.size() : 0;
  const std::vector<Value> ids = helpIds(a[3], n);

  aItems = Value::array(size_t{0});
  bSetGet = a[1];
  bChange = a[5];
  cMsg = a[8];
  lUpdate = flagOr(a, 9, false);
  // Unlike New, 0 also becomes 1 here, and bChange runs only when the value is replaced.
  if (!isOption(option())) setOption(1);
  const int64_t chosen = option().asInt();
  for (size_t i = 0; i < n; ++i) {
    const auto pos = static_cast<int64_t>(i + 1);
    // The list follows TRadio::ReDefine's order: dialog item id, checked, position, window, group,
    // help id, colours, message, update, when, valid.
    AddRadio(newRadio({itemIds->items[i], pos == chosen, pos, wnd, self, ids[i], text, pane, cMsg, lUpdate, a[10],
                       a[11]},
                      true));
  }
  return self;
}

Value TRadMenu::Define(const Value& setGet, const Value& change, const Value& msg, const Value& update) {
  // No buttons are made. They are added later through AddRadio, in position order.
  aItems = Value::array(size_t{0});
  bSetGet = setGet;
  bChange = change;
  cMsg = msg;
  lUpdate = update;
  const Value value = option();
  // The value is always stored again, so bChange runs once, and a non-number becomes 1.
  setOption(value.isNumber() ? value : Value(1));
  return Value(this);
}

Value TRadMenu::AddRadio(const Value& oRadio) {
  if (!aItems.isArray()) aItems = Value::array(size_t{0});
  aItems.asArray()->items.push_back(oRadio);
  return Value();
}

Value TRadMenu::nOption(Args& a) {
  // Any argument is stored, even one out of range, and the value read back is answered.
  if (a.count() >= 1) setOption(a[1]);
  return option();
}

// The buttons follow the variable: the checked button and the variable
// disagree, so the variable's button is checked and bChange runs.
Value TRadMenu::Refresh() {
  const Value value = option();
  int64_t checked = 0;
  // The first checked button's position is found, or 0 when none is checked.
  for (int64_t i = 1; i <= count() && !checked; ++i)
    if (TRadio* button = radio(i); button && button->lIsChecked().asLogical()) checked = i;
  // With the variable at 3 and button 1 checked, button 1 is unchecked, button 3 is checked and
  // bChange runs. When no button was checked, radio(0) is nullptr and nothing is unchecked.
  if (count() && checked <= count() && !(value.isNumber() && value.asInt() == checked)) {
    if (TRadio* button = radio(checked)) button->UnCheck();
    if (TRadio* button = radio(value.asInt())) button->Check();
    eval(bChange, Value(this));
  }
  return Value();
}

Value TRadMenu::Set3DLook(const Value& lOnOff) {
  forEach([&](TRadio& r) { r.Set3DLook(lOnOff); });
  return Value();
}

Value TRadMenu::End() {
  forEach([](TRadio& r) { r.End(); });
  return Value();
}

Value TRadMenu::Disable() {
  forEach([](TRadio& r) { r.Disable(); });
  return Value();
}

Value TRadMenu::Enable() {
  forEach([](TRadio& r) { r.Enable(); });
  return Value();
}

Value TRadMenu::SetOption(const Value& n) {
  const Value current = option();
  const int64_t next = n.asInt();
  // Non-numbers, the current option and positions outside 1 to count() change nothing. With 3
  // buttons, SetOption(4) is ignored.
  if (!n.isNumber() || (current.isNumber() && current.asInt() == next) || next < 1 || next > count()) return Value();
  if (TRadio* button = radio(current.asInt()); current.isNumber() && button) button->UnCheck();
  // The old button is unchecked before the store, so bChange runs with the new value stored but
  // before the new button is checked.
  setOption(n);
  if (TRadio* button = radio(next)) button->Check();
  return Value();
}

Value TRadMenu::Select(const Value& oRadio) {
  auto* given = as<TWindow>(oRadio);
  // Buttons are matched by window handle, and the match's position goes through SetOption. With no
  // match the answer is nil.
  const int64_t h = given ? given->hWnd.asInt() : 0;
  for (int64_t i = 1; i <= count(); ++i)
    if (TRadio* button = radio(i); button && button->hWnd.asInt() == h) return SetOption(Value(i));
  return Value();
}

// The options wrap around: before the first is the last, after the last
// the first.
Value TRadMenu::GoPrev() {
  const int64_t n = option().asInt();
  // With 3 buttons, GoPrev from 1 gives 3, and GoNext from 3 gives 1.
  return SetOption(Value(n <= 1 ? count() : n - 1));
}

Value TRadMenu::GoNext() {
  const int64_t n = option().asInt();
  return SetOption(Value(n >= count() ? 1 : n + 1));
}

Value TRadMenu::Show() {
  forEach([](TRadio& r) { r.Show(); });
  return Value();
}

Value TRadMenu::Hide() {
  forEach([](TRadio& r) { r.Hide(); });
  return Value();
}

Value TRadMenu::SetFont(const Value& oFont) {
  forEach([&](TRadio& r) { r.SetFont(oFont); });
  return Value();
}

// The radio button.

Value TRadio::New(Args& a) {
  const Value caption = argOr(a, 3, "");
  const Value wnd = argOr(a, 7, defaultWindow());
  const Value width = a[15], height = a[16];
  const bool design = flagOr(a, 18, false), pixel = flagOr(a, 19, false);
  // A given height is also the row step; the column offset applies to
  // pixels as well.
  const ControlKind& k = kind();
  // Positions are turned into pixels here, so place is told they are pixels. Row 2, column 3 with
  // no height gives top 26 and left 3*7+4 = 25.
  const double top = pixel ? a.nd(1) : a.nd(1) * (height.isNil() ? k.cellHeight : height.asDouble());
  const double left = (pixel ? a.nd(2) : a.nd(2) * k.cellWidth) + k.colOffset;
  // Without a width, each caption character takes 5 pixels. Without a height, the height is 12.
  place(top, left, true, width.isNil() ? static_cast<double>(caption.asString().size()) * 5 : width.asDouble(),
        height.isNil() ? 12 : height.asDouble());
  cCaption = caption;
  lChecked = flagOr(a, 5, false);
  nPos = argOr(a, 6, 1);
  oWnd = wnd;
  oRadMenu = a[8];
  nHelpId = argOr(a, 9, 100);
  SetColor(a[10], a[11], Value());
  cMsg = a[12];
  lUpdate = flagOr(a, 13, false);
  bWhen = a[14];
  bValid = a[17];
  lDrag = design;
  // The flag in argument 4 adds WS_GROUP, so this button starts a new tab group of radios.
  nStyle = Value(styleWith(flagOr(a, 4, false) ? WS_GROUP : 0, design));
  nId = GetNewId();
  return createControl(wnd, design);
}

Value TRadio::ReDefine(Args& a) {
  const Value wnd = argOr(a, 4, defaultWindow());
  lChecked = flagOr(a, 2, false);
  nPos = argOr(a, 3, 1);
  oRadMenu = a[5];
  nHelpId = argOr(a, 6, 100);
  SetColor(a[7], a[8], Value());
  cMsg = a[9];
  lUpdate = flagOr(a, 10, false);
  bWhen = a[11];
  bValid = a[12];
  // The button binds to the dialog item whose id is argument 1.
  return Redefine(a[1], wnd);
}

Value TRadio::Click() {
  Value self(this);
  if (auto* group = as<TRadMenu>(oRadMenu)) {
    // Select moves the check and stores the option. Refresh then brings the buttons in line with
    // the variable before the base Click runs.
    group->Select(self);
    group->Refresh();
  }
  return TControl::Click();
}

Value TRadio::cToChar(const Value&) { return TControl::cToChar("BUTTON"); }

Value TRadio::EraseBkGnd(const Value& hDC) {
  // While showsThemedBack holds, the answer is 1 and the base erase is skipped.
  if (showsThemedBack(*this)) return Value(1);
  return TControl::EraseBkGnd(hDC);
}

Value TRadio::Initiate(const Value& hDlg) {
  TControl::Initiate(hDlg);
  // The state held in lChecked is put on the dialog item only once its window exists.
  SetCheck(lChecked);
  return Value();
}

Value TRadio::MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) {
  Value answer = TControl::MouseMove(nRow, nCol, nFlags);
  // The base answer passes on only in design mode. Otherwise the answer is nil.
  return lDrag.asLogical() ? answer : Value();
}

Value TRadio::SetCheck(const Value& lOnOff) {
  lChecked = lOnOff.asLogical();
  // lChecked is set before the message, so it holds the new state even when the window does not
  // exist yet.
  SendMessageA(hwndOf(hWnd), BM_SETCHECK, lChecked.asLogical() ? BST_CHECKED : BST_UNCHECKED, 0);
  return Value();
}

Value TRadio::lIsChecked() {
  // The window's state is read back into lChecked. An indeterminate state counts as unchecked.
  lChecked = SendMessageA(hwndOf(hWnd), BM_GETCHECK, 0, 0) == BST_CHECKED;
  return lChecked;
}

Value TRadio::Check() { return SetCheck(true); }

Value TRadio::UnCheck() { return SetCheck(false); }

const ControlKind& TRadio::kind() const {
  static constexpr ControlKind kKind{.windowClass = "BUTTON",
                                     .cellHeight = 13,
                                     .cellWidth = 7,
                                     .colOffset = 4,
                                     .style = WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON,
                                     .inclusive = false};
  return kKind;
}

// A new window shows the check state and gets its font.
void TRadio::windowMade() { Default(); }

Value TRadio::Default() {
  // Only checks. A button whose lChecked is false keeps whatever state its window shows.
  if (lChecked.asLogical()) Check();
  return Value();
}

// The arrows move the choice through the group, wrapping at its ends, and
// the focus with it.
Value TRadio::KeyDown(const Value& nKey, const Value& nFlags) {
  const int64_t key = nKey.asInt();
  const bool next = key == VK_DOWN || key == VK_RIGHT, prev = key == VK_UP || key == VK_LEFT;
  auto* group = as<TRadMenu>(oRadMenu);
  // Other keys, or a button without a group, go to the base class.
  if ((!next && !prev) || !group) return TControl::KeyDown(nKey, nFlags);
  next ? group->GoNext() : group->GoPrev();
  // The focus follows the newly chosen button. An answer of 0 marks the key as handled.
  if (const Value chosen = group->option(); chosen.isNumber())
    if (TRadio* button = group->radio(chosen.asInt())) button->SetFocus();
  return Value(0);
}

// The variable decides the check: an option that is not a number, or 0,
// becomes 1.
Value TRadio::Refresh(const Value&) {
  auto* group = as<TRadMenu>(oRadMenu);
  if (!group) return Value();
  const Value value = group->option();
  // A 0 or non-number option becomes 1. The option is stored again either way, so bChange runs on
  // every button's Refresh.
  group->setOption(isOption(value) ? value : Value(1));
  const Value option = group->option();
  // Option and position are compared as numbers, so only the button at the option's position ends
  // up checked.
  SetCheck(option.isNumber() && option.asDouble() == nPos.asDouble());
  return Value();
}

Value TRadio::SetText(const Value& cText) {
  setButtonText(*this, cText);
  return Value();
}

// The group box.

void TGroup::takeTransparency(const Value& transparent) {
  lTransparent = transparent.asLogical();
  // A transparent box paints with a NULL brush, so the parent's background shows through.
  if (lTransparent.asLogical()) setBrushHeld(create<TBrush>("NULL"));
}

const ControlKind& TGroup::kind() const {
  // New takes the box's edges, not its size: the far edges are given.
  static constexpr ControlKind kKind{.windowClass = "BUTTON",
                                     .cellHeight = 14,
                                     .cellWidth = 7,
                                     .style = WS_CHILD | WS_VISIBLE | BS_GROUPBOX,
                                     .inclusive = false};
  return kKind;
}

Value TGroup::New(Args& a) {
  const Value wnd = argOr(a, 6, defaultWindow());
  auto* parent = as<TWindow>(wnd);
  const bool pixel = flagOr(a, 9, false), design = flagOr(a, 10, false);
  // Arguments 3 and 4 are the far edges, 3 when not given. In rows, top 1, left 1, bottom 5 and
  // right 20 give 19*7 = 133 by 4*14 = 56 pixels.
  const double top = a.nd(1), left = a.nd(2), bottom = argOr(a, 3, 3).asDouble(), right = argOr(a, 4, 3).asDouble();
  const ControlKind& k = kind();
  place(top, left, pixel, (right - left) * (pixel ? 1 : k.cellWidth), (bottom - top) * (pixel ? 1 : k.cellHeight));
  cCaption = a[5];
  oWnd = wnd;
  lUpdate = false;
  lDrag = design;
  // A colour that is not given comes from the parent window, or nil without one.
  SetColor(argOr(a, 7, parent ? parent->nClrText : Value()), argOr(a, 8, parent ? parent->nClrPane : Value()),
           Value());
  takeTransparency(Value(flagOr(a, 12, false)));
  // Only in design mode is the box a tab stop.
  nStyle = Value(styleWith(design ? WS_TABSTOP : 0, design));
  nId = GetNewId();
  // The font is taken uncounted: SetFont (or the dialog's Initiate) counts
  // this box as one more user of it.
  oFont = argOr(a, 11, parent ? parent->oFont : Value());
  return createControl(wnd, design);
}

Value TGroup::ReDefine(Args& a) {
  const Value wnd = argOr(a, 3, defaultWindow());
  cCaption = a[2];
  oWnd = wnd;
  auto* parent = as<TWindow>(wnd);
  SetColor(argOr(a, 4, parent ? parent->nClrText : Value()), argOr(a, 5, parent ? parent->nClrPane : Value()),
           Value());
  oFont = a[6];
  takeTransparency(Value(flagOr(a, 7, false)));
  // Argument 1 is the dialog item's id. Without it a new id is used.
  return Redefine(argOr(a, 1, GetNewId()), wnd);
}

Value TGroup::cToChar(const Value&) { return TControl::cToChar("BUTTON"); }

// In design mode the box answers hit tests itself, so that it can be
// grabbed; a change of the keyboard cues repaints the window behind it.
Value TGroup::HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam) {
  HWND h = hwndOf(hWnd);
  const auto w = static_cast<WPARAM>(wParam.asInt());
  const auto l = static_cast<LPARAM>(lParam.asInt());
  switch (static_cast<UINT>(nMsg.asInt())) {
    case WM_NCHITTEST:
      // Only in design mode does DefWindowProc answer, in place of the button class, so the box
      // can be picked up with the mouse.
      if (lDrag.asLogical()) return Value(static_cast<int64_t>(DefWindowProcA(h, WM_NCHITTEST, w, l)));
      break;
    case WM_UPDATEUISTATE: {
      auto previous = reinterpret_cast<WNDPROC>(static_cast<intptr_t>(nOldProc.asInt()));
      // The message first goes to the window procedure the control replaced, when there is one,
      // and to DefWindowProc otherwise.
      const LRESULT answer =
          previous ? CallWindowProcA(previous, h, WM_UPDATEUISTATE, w, l) : DefWindowProcA(h, WM_UPDATEUISTATE, w, l);
      // The parent is refreshed after the message has been handled, and the handler's answer is
      // passed back.
      if (auto* parent = as<TWindow>(oWnd)) parent->Refresh(Value());
      return Value(static_cast<int64_t>(answer));
    }
    default: break;
  }
  return TControl::HandleEvent(nMsg, wParam, lParam);
}

Value TGroup::Initiate(const Value& hDlg) {
  TControl::Initiate(hDlg);
  HWND h = hwndOf(hWnd);
  // A missing or empty caption is taken from the dialog item's text. A given caption is written
  // into the item.
  if (!cCaption.isString() || cCaption.asString().empty())
    cCaption = Value(native::windowText(h));
  else
    SetWindowTextA(h, cCaption.asString().c_str());
  return Value();
}

}  // namespace xb
