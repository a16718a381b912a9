// The MDI frame, client and child windows.
#include "source/classes/mdi.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "native/loop.h"
#include "native/native.h"
#include "native/wndfuncs.h"
#include "runtime/block.h"
#include "source/classes/acctable.h"
#include "source/classes/font.h"
#include "source/classes/icon.h"
#include "source/classes/members.h"
#include "source/classes/menu.h"
#include "source/classes/scrollbar.h"

namespace xb {

// The frame's script-visible fields and methods: the MDI commands it passes to its client, and the
// editing commands it passes to its active child. SetMenuAt is registered under the name SetMenu,
// in place of the inherited one.
XB_CLASS(TMdiFrame, TWindow) {
  c.data("oWndActive", &TMdiFrame::oWndActive)
      .data("oWndClient", &TMdiFrame::oWndClient)
      .data("oMenuStart", &TMdiFrame::oMenuStart)
      .data("nMenuInfo", &TMdiFrame::nMenuInfo)
      .data("bOnOpen", &TMdiFrame::bOnOpen)
      .overrides<&TMdiFrame::New>("New")
      .method<&TMdiFrame::ChildNew>("ChildNew")
      .method<&TMdiFrame::Cascade>("Cascade")
      .method<&TMdiFrame::CloseAll>("CloseAll")
      .method<&TMdiFrame::IconizeAll>("IconizeAll")
      .method<&TMdiFrame::Tile>("Tile")
      .method<&TMdiFrame::ArrangeIcons>("ArrangeIcons")
      .method<&TMdiFrame::NextWindow>("NextWindow")
      .method<&TMdiFrame::PrevWindow>("PrevWindow")
      .method<&TMdiFrame::Select>("Select")
      .overrides<&TMdiFrame::Copy>("Copy")
      .overrides<&TMdiFrame::Print>("Print")
      .overrides<&TMdiFrame::Cut>("Cut")
      .overrides<&TMdiFrame::Delete>("Delete")
      .overrides<&TMdiFrame::FindNext>("FindNext")
      .overrides<&TMdiFrame::Paste>("Paste")
      .overrides<&TMdiFrame::ReDo>("ReDo")
      .overrides<&TMdiFrame::UnDo>("UnDo")
      .overrides<&TMdiFrame::Find>("Find")
      .overrides<&TMdiFrame::Properties>("Properties")
      .overrides<&TMdiFrame::Replace>("Replace")
      .overrides<&TMdiFrame::SelectAll>("SelectAll")
      .method<&TMdiFrame::Open>("Open")
      .overrides<&TMdiFrame::ReSize>("ReSize")
      .overrides<&TMdiFrame::Command>("Command")
      .overrides<&TMdiFrame::End>("End")
      .overrides<&TMdiFrame::Destroy>("Destroy")
      .replaces<&TMdiFrame::SetMenuAt>("SetMenu")
      .overrides<&TMdiFrame::GotFocus>("GotFocus");
}

// The client's script-visible members. aWnd lists the child objects in creation order. Most of its
// methods send one MDI message to the system's MDICLIENT window.
XB_CLASS(TMdiClient, TWindow) {
  c.data("aWnd", &TMdiClient::aWnd)
      .overrides<&TMdiClient::New>("New")
      .method<&TMdiClient::Display>("Display")
      .method<&TMdiClient::Tile>("Tile")
      .method<&TMdiClient::Cascade>("Cascade")
      .method<&TMdiClient::ArrangeIcons>("ArrangeIcons")
      .method<&TMdiClient::NextWindow>("NextWindow")
      .method<&TMdiClient::PrevWindow>("PrevWindow")
      .method<&TMdiClient::ChildNext>("ChildNext")
      .method<&TMdiClient::ChildActivate>("ChildActivate")
      .method<&TMdiClient::ChildMaximize>("ChildMaximize")
      .method<&TMdiClient::ChildRestore>("ChildRestore")
      .method<&TMdiClient::Add>("Add")
      .method<&TMdiClient::ChildNew>("ChildNew")
      .method<&TMdiClient::ChildClose>("ChildClose")
      .method<&TMdiClient::lCloseAll>("lCloseAll")
      .method<&TMdiClient::IconizeAll>("IconizeAll")
      .method<&TMdiClient::Select>("Select")
      .replaces<&TMdiClient::SetMenuAt>("SetMenu")
      .overrides<&TMdiClient::KeyDown>("KeyDown")
      .overrides<&TMdiClient::MouseMove>("MouseMove")
      .overrides<&TMdiClient::GotFocus>("GotFocus")
      .method<&TMdiClient::GetActive>("GetActive");
}

// The child's script-visible members. Next and Prev are both bound to next(), with false and true.
// IsZoomed and IsIconic read the window's state directly from the system.
XB_CLASS(TMdiChild, TWindow) {
  c.data("oWndClient", &TMdiChild::oWndClient)
      .data("oControl", &TMdiChild::oControl)
      .data("lKeepMenu", &TMdiChild::lKeepMenu)
      .data("nMenuInfo", &TMdiChild::nMenuInfo)
      .overrides<&TMdiChild::New>("New")
      .overrides<&TMdiChild::Activate>("Activate")
      .overrides<&TMdiChild::End>("End")
      .overrides<&TMdiChild::Destroy>("Destroy")
      .overrides<&TMdiChild::HandleEvent>("HandleEvent")
      .method<&TMdiChild::MdiActivate>("MdiActivate")
      .overrides<&TMdiChild::KeyDown>("KeyDown")
      .overrides<&TMdiChild::KeyChar>("KeyChar")
      .overrides<&TMdiChild::Maximize>("Maximize")
      .overrides<&TMdiChild::Restore>("Restore")
      .overrides<&TMdiChild::Center>("Center")
      .overrides<&TMdiChild::Copy>("Copy")
      .overrides<&TMdiChild::Print>("Print")
      .overrides<&TMdiChild::Cut>("Cut")
      .overrides<&TMdiChild::Delete>("Delete")
      .overrides<&TMdiChild::Paste>("Paste")
      .overrides<&TMdiChild::Find>("Find")
      .overrides<&TMdiChild::FindNext>("FindNext")
      .overrides<&TMdiChild::Properties>("Properties")
      .overrides<&TMdiChild::Replace>("Replace")
      .overrides<&TMdiChild::SelectAll>("SelectAll")
      .overrides<&TMdiChild::ReDo>("ReDo")
      .overrides<&TMdiChild::UnDo>("UnDo")
      .overrides<&TMdiChild::GotFocus>("GotFocus")
      .inlineMethod("Next", [](TMdiChild& s, Args&) { return s.next(false); })
      .inlineMethod("Prev", [](TMdiChild& s, Args&) { return s.next(true); })
      .method<&TMdiChild::SetControl>("SetControl")
      .replaces<&TMdiChild::SetMenuAt>("SetMenu")
      .overrides<&TMdiChild::SetFocus>("SetFocus")
      .overrides<&TMdiChild::Iconize>("Iconize")
      .inlineMethod("IsZoomed", [](TMdiChild& s, Args&) { return Value(IsZoomed(hwndOf(s.hWnd)) != 0); })
      .inlineMethod("IsIconic", [](TMdiChild& s, Args&) { return Value(IsIconic(hwndOf(s.hWnd)) != 0); })
      .overrides<&TMdiChild::SetSize>("SetSize");
}

namespace {

// Marker for a coordinate the caller left out. TMdiChild::New turns it into CW_USEDEFAULT in the
// creation record.
constexpr int kDefaultCoor = 32768;

// Scales a cell count and keeps its kind: 3 with factor 16 gives the integer 48, and 2.5 with
// factor 8 gives the double 20.0.
Value cells(const Value& v, int factor) {
  return v.isIntegral() ? Value(v.asInt() * factor) : Value(v.asDouble() * factor);
}

// A coordinate in pixels: cells scaled unless `pixel`; the system chooses
// where it is missing.
Value coordinate(const Args& a, size_t pos, int factor, bool pixel) {
  // A missing coordinate becomes the marker whether or not pixels were asked for.
  if (a.isNil(pos)) return Value(kDefaultCoor);
  // Callers pass 16 for rows (top, bottom) and 8 for columns (left, right). For example, cell row
  // 5 becomes pixel 80 and column 10 becomes pixel 80.
  return pixel ? a[pos] : cells(a[pos], factor);
}

// Null when the value is not a TMenu. Callers test for null before handing a menu to the system.
HMENU menuHandle(const Value& menu) {
  auto* m = as<TMenu>(menu);
  return m ? handleOf<HMENU>(m->hMenu) : nullptr;
}

// A window-menu position counted from the left; 0 or below counts from the
// end of the menu bar.
int menuPosition(HMENU menu, int64_t pos) {
  // The result is 1-based and callers subtract 1 for GetSubMenu. On a bar with 5 items, 3 stays 3,
  // -1 gives 5 (the last item) and 0 gives 6.
  return static_cast<int>(pos <= 0 ? GetMenuItemCount(menu) + 1 + pos : pos);
}

// The default window-menu position of a frame's menu: its "&Window" item,
// else the item before the last (at least the first).
int64_t windowMenuPosition(const Value& menu) {
  auto* m = as<TMenu>(menu);
  // With no menu object, the position is 2.
  if (!m) return 2;
  const Value items = m->aMenuItems;
  const ArrayData* list = items.asArray();
  const int64_t count = list ? static_cast<int64_t>(list->items.size()) : 0;
  // The match is exact on the prompt text. Items File, Edit, &Window, Help give 3.
  for (int64_t i = 0; i < count; ++i) {
    auto* item = as<TMenuItem>(list->items[static_cast<size_t>(i)]);
    if (item && item->cPrompt.asString() == "&Window") return i + 1;
  }
  // With no "&Window" item, 4 items give 3, and 1 item or an empty bar gives 1.
  return std::max<int64_t>(count - 1, 1);
}

// An icon argument: a text names an icon file or resource.
Value iconOf(const Value& icon) {
  // Non-text values, such as an icon object or nil, pass through unchanged.
  if (!icon.isString()) return icon;
  const std::string& name = icon.asString();
  // A path that exists on disk goes in the fourth creation argument. Any other text goes in the
  // third, as a resource name.
  const bool isFile = GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES;
  return create<TIcon>(Value(), Value(), isFile ? Value() : icon, isFile ? icon : Value());
}

// The default frame menu: "&Childs", then the standard window and help
// popups. The "&Childs" actions find the frame by its window handle, filled
// in once the frame has its window.
Value defaultFrameMenu(const std::shared_ptr<HWND>& frameWindow) {
  // Each action captures only the shared handle, never the frame itself. The frame is looked up on
  // every call, so the menu holds no reference to it. The action answers nil while no TMdiFrame is
  // found for the handle.
  auto action = [frameWindow](Value (*command)(TMdiFrame&)) {
    return block([frameWindow, command](Args&) {
      const Ref<TMdiFrame> frame(as<TMdiFrame>(fn::OWNDFROMHWND(native::handleValue(*frameWindow))));
      return frame ? command(*frame) : Value();
    });
  };
  // The bar is opened first, then the "&Childs" popup inside it. The first MENUEND closes the
  // popup, and the last one closes the bar after the window and help popups are added.
  Value menu = fn::MENUBEGIN(false);
  fn::MENUADDITEM("&Childs");
  fn::MENUBEGIN(true);
  fn::MENUADDITEM("New...", Value(), Value(), Value(),
                  action([](TMdiFrame& frame) { return invoke<&TMdiFrame::ChildNew>(frame); }));
  fn::MENUADDITEM();
  fn::MENUADDITEM("E&xit", Value(), Value(), Value(), action([](TMdiFrame& frame) { return frame.End(); }));
  fn::MENUEND();
  // The standard window and help popups address the menu's window, the
  // frame once the menu is attached.
  auto* bar = as<TMenu>(menu);
  bar->AddMdi();
  bar->AddHelp("Torvane", "Multiple-document frame");
  fn::MENUEND();
  return menu;
}

// Raises the font's user count by one. TMdiChild::Destroy ends the font once more to balance it.
void addFontUser(const Value& font) {
  if (auto* f = as<TFont>(font)) f->nCount = f->nCount.asInt() + 1;
}

// The height or width of a docked bar's window, 0 without one.
int barExtent(const Value& bar, bool height) {
  // A missing or hidden bar counts as 0, so the client window takes that edge of the frame.
  HWND h = windowOf(bar);
  if (!h || !IsWindowVisible(h)) return 0;
  RECT r{};
  GetWindowRect(h, &r);
  return height ? r.bottom - r.top : r.right - r.left;
}

// Answers SIZE_MAX when the list is not an array or the object is absent. Objects are matched with
// sameAs.
size_t indexIn(const Value& list, const Value& obj) {
  const ArrayData* a = list.asArray();
  if (!a) return SIZE_MAX;
  for (size_t i = 0; i < a->items.size(); ++i)
    if (a->items[i].sameAs(obj)) return i;
  return SIZE_MAX;
}

}  // namespace

// Function-local static holding the frame made last. TMdiChild::New uses it as the default parent,
// and GETWNDFRAME answers it. TMdiFrame::Destroy clears it only when it holds that frame.
Value& lastFrame() {
  static Value frame;
  return frame;
}

// TMdiFrame.

Value TMdiFrame::New(Args& a) {
  Value self(this);
  // Argument 17 makes arguments 1 to 4 pixels; otherwise they are cell rows and columns.
  const bool pixel = flagOr(a, 17, false);
  nTop = coordinate(a, 1, 16, pixel);
  nLeft = coordinate(a, 2, 8, pixel);
  nBottom = coordinate(a, 3, 16, pixel);
  nRight = coordinate(a, 4, 8, pixel);
  nStyle = argOr(a, 6, Value(static_cast<int64_t>(WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN)));
  cCaption = a[5];
  nId = 0;
  oIcon = iconOf(a[9]);
  lValidating = false;
  lVisible = true;
  oWnd = a[16];
  aControls = Value::array(size_t{0});

  // The shared handle is made before the default menu so the menu's actions can reach the frame
  // later. It stays null until the frame's window is created.
  auto frameWindow = std::make_shared<HWND>(nullptr);
  // A caller's menu object is used as given. Otherwise the default menu is built.
  Value menu = a[7].isObject() ? a[7] : defaultFrameMenu(frameWindow);
  oMenu = menu;
  // An explicit argument 14 wins. Otherwise a caller's menu uses its "&Window" position and the
  // default menu uses 2.
  nMenuInfo = a.isNil(14) ? Value(a[7].isObject() ? windowMenuPosition(menu) : 2) : a[14];

  // The frame's window must exist before the client is made, because the client uses it as the
  // parent window (windowOf(frame)). The client also reads oMenu, set above, to find the popup
  // that lists the children.
  Register(Value());
  Create(Value());
  *frameWindow = hwndOf(hWnd);
  nOldProc = fn::GETFRAMEPROC();
  const Value fore = argOr(a, 10, sysColor(COLOR_WINDOWTEXT)), back = argOr(a, 11, sysColor(COLOR_APPWORKSPACE));
  SetColor(fore, back, a[8]);

  // The client gets the window-menu position and first child id 1. Arguments 12 and 13 choose its
  // vertical and horizontal scroll bars, and it gets no brush.
  oWndClient = create<TMdiClient>(self, nMenuInfo, 1, Value(), flagOr(a, 12, false), flagOr(a, 13, false));
  if (client()) client()->SetColor(fore, back, Value());
  // oMenu was set only so the client could find the window popup. SetMenuAt's first call records
  // the menu as oMenuStart and attaches it through TWindow::SetMenu.
  oMenu = Value();
  SetMenuAt(menu, nMenuInfo);
  if (oFont.isNil()) GetFont();

  // The frame becomes the default parent for children made without one.
  lastFrame() = self;
  defaultWindow() = self;
  return self;
}

// Null when the frame has no client object.
TMdiClient* TMdiFrame::client() const { return as<TMdiClient>(oWndClient); }

// Each of these forwarders answers nil when there is no client.
Value TMdiFrame::ChildNew(Args& a) { return client() ? client()->ChildNew(a) : Value(); }
Value TMdiFrame::Cascade() { return client() ? client()->Cascade() : Value(); }
Value TMdiFrame::CloseAll() { return client() ? client()->lCloseAll() : Value(); }
Value TMdiFrame::IconizeAll() { return client() ? client()->IconizeAll() : Value(); }
Value TMdiFrame::Tile(const Value& lHorizontal) { return client() ? client()->Tile(lHorizontal) : Value(); }
Value TMdiFrame::ArrangeIcons() { return client() ? client()->ArrangeIcons() : Value(); }
Value TMdiFrame::NextWindow() { return client() ? client()->NextWindow() : Value(); }
Value TMdiFrame::PrevWindow() { return client() ? client()->PrevWindow() : Value(); }
Value TMdiFrame::Select(const Value& nIndex) { return client() ? client()->Select(nIndex) : Value(); }

// Calls a TWindow member on the active child, and answers nil when no child is active.
Value TMdiFrame::toActive(Value (TWindow::*command)()) {
  auto* active = as<TWindow>(oWndActive);
  return active ? (active->*command)() : Value();
}

Value TMdiFrame::Copy() { return toActive(&TWindow::Copy); }

// The active child prints.
Value TMdiFrame::Print(Args& a) {
  auto* active = as<TWindow>(oWndActive);
  return active ? active->Print(a) : Value();
}
Value TMdiFrame::Cut() { return toActive(&TWindow::Cut); }
Value TMdiFrame::Delete() { return toActive(&TWindow::Delete); }
Value TMdiFrame::FindNext() { return toActive(&TWindow::FindNext); }
Value TMdiFrame::Paste() { return toActive(&TWindow::Paste); }
Value TMdiFrame::ReDo() { return toActive(&TWindow::ReDo); }
Value TMdiFrame::UnDo() { return toActive(&TWindow::UnDo); }
Value TMdiFrame::Find() { return toActive(&TWindow::Find); }
Value TMdiFrame::Properties() { return toActive(&TWindow::Properties); }
Value TMdiFrame::Replace() { return toActive(&TWindow::Replace); }
Value TMdiFrame::SelectAll() { return toActive(&TWindow::SelectAll); }

// A nil position makes SetMenuAt use nMenuInfo, except on the first call, which only records the
// start menu.
Value TMdiFrame::SetMenu(const Value& oMenu) { return SetMenuAt(oMenu, Value()); }

// The frame's own menu goes with the frame also while a child's menu is
// shown in its place (the window then ends only the menu it shows); a frame
// whose window is gone is no longer the last frame made.
Value TMdiFrame::Destroy() {
  Value self(this);
  // The start menu is taken out before the base destroy runs.
  const Value start = std::exchange(oMenuStart, Value());
  // When the start menu is the one shown, the window's destroy ends it, so it is not ended again
  // below.
  const bool shown = start.sameAs(oMenu);
  Value answer = TWindow::Destroy();
  if (auto* menu = as<TMenu>(start); menu && !shown) menu->End();
  if (lastFrame().sameAs(self)) lastFrame() = Value();
  return answer;
}

// The client window when there is one, else the frame itself.
TWindow& TMdiFrame::contentWindow() {
  auto* client = as<TWindow>(oWndClient);
  return client ? *client : *this;
}

// Children are visited over a copy of aWnd, so a child that changes the list during its call
// cannot disturb the loop.
void TMdiFrame::releaseButtons() {
  TWindow::releaseButtons();
  const auto* client = as<TMdiClient>(oWndClient);
  const ArrayData* children = client ? client->aWnd.asArray() : nullptr;
  if (!children) return;
  const std::vector<Value> items = children->items;
  for (const Value& child : items)
    if (auto* w = as<TWindow>(child)) w->releaseButtons();
}

// Runs bOnOpen with the frame as its argument.
Value TMdiFrame::Open() { return eval(bOnOpen, Value(this)); }

Value TMdiFrame::ReSize(const Value& nSizeType, const Value& nWidth, const Value& nHeight) {
  RECT c{};
  GetClientRect(hwndOf(hWnd), &c);
  // A button bar takes precedence over oTop, and a message bar over oBottom.
  const int top = barExtent(oBar.isObject() ? oBar : oTop, true);
  const int bottom = barExtent(oMsgBar.isObject() ? oMsgBar : oBottom, true);
  const int left = barExtent(oLeft, false), right = barExtent(oRight, false);
  // Example: an 800x600 client area with a 30-pixel top bar, a 20-pixel message bar and no side
  // bars places the client at (0,30), size 800x550. The sizes are clamped at 0 when the bars fill
  // the frame.
  if (HWND client = windowOf(oWndClient))
    MoveWindow(client, left, top, std::max<LONG>(0, c.right - left - right), std::max<LONG>(0, c.bottom - top - bottom), TRUE);
  TWindow::ReSize(nSizeType, nWidth, nHeight);
  // Answers 0 whatever the base resize answered.
  return Value(0);
}

Value TMdiFrame::Command(const Value& wParam, const Value& lParam) {
  char cls[64] = {};
  // Menu commands and accelerators carry no window in lParam, so the class name stays empty for
  // them.
  if (HWND from = hwndOf(lParam)) GetClassNameA(from, cls, sizeof cls);
  const bool toolbar = std::strcmp(cls, "ToolbarWindow32") == 0;
  // The window menu's commands (the children's ids from 1) are left to
  // the frame's default procedure.
  if ((wParam.asInt() & 0xFFFF) < 100 && !toolbar) return Value();
  Value answer = TWindow::Command(wParam, lParam);
  // A toolbar's command answers 0 whatever the base answered. For example, a menu id of 3 answers
  // nil and goes to the default procedure, while id 150 goes to the base.
  return toolbar ? Value(0) : answer;
}

// A refusal from lValid, or from any child, keeps the frame open and answers false.
Value TMdiFrame::End() {
  if (!lValid().asLogical()) return Value(false);
  if (client() && !client()->lCloseAll().asLogical()) return Value(false);
  // The close is posted, not sent, so End answers true before the window goes.
  PostMessageA(hwndOf(hWnd), WM_CLOSE, 0, 0);
  return Value(true);
}

Value TMdiFrame::SetMenuAt(const Value& menu, const Value& nInfo) {
  if (!menu.isObject()) return Value();
  // The first menu set becomes the frame's own window menu. Later calls, whether a child's menu or
  // the start menu put back, go through the client's WM_MDISETMENU.
  if (oMenuStart.isNil()) {
    oMenuStart = menu;
    return TWindow::SetMenu(menu);
  }
  oMenu = menu;
  // The menu is pointed at the frame, so its standard popups address the frame.
  if (auto* m = as<TMenu>(menu)) m->oWnd = Value(this);
  // The position is counted as in menuPosition, with nil taking the frame's nMenuInfo.
  const int64_t info = nInfo.isNil() ? nMenuInfo.asInt() : nInfo.asInt();
  return client() ? client()->SetMenuAt(menu, menuPosition(menuHandle(menu), info)) : Value();
}

// Sets lFocused and runs bGotFocus without calling TWindow::GotFocus.
Value TMdiFrame::GotFocus(const Value&) {
  lFocused = true;
  eval(bGotFocus);
  return Value();
}

// TMdiClient.

Value TMdiClient::New(Args& a) {
  // Arguments: 1 frame, 2 window-menu position, 3 first child id, 4 brush, 5 vertical scroll, 6
  // horizontal scroll.
  Value frame = a[1];
  auto* frameWindow = as<TWindow>(frame);
  HMENU frameMenu = frameWindow ? menuHandle(frameWindow->oMenu) : nullptr;
  CLIENTCREATESTRUCT ccs{};
  // The system lists the children in this popup. The 1-based position is turned into GetSubMenu's
  // 0-based index. Without a frame menu, no popup is given.
  ccs.hWindowMenu = frameMenu ? GetSubMenu(frameMenu, menuPosition(frameMenu, a.ni(2)) - 1) : nullptr;
  // Children get ids counting up from this value. The frame passes 1, which is why
  // TMdiFrame::Command leaves ids below 100 to the default procedure.
  ccs.idFirstChild = static_cast<UINT>(a.ni(3));
  int64_t style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | MDIS_ALLCHILDSTYLES;
  if (a.lg(5)) style |= WS_VSCROLL;
  if (a.lg(6)) style |= WS_HSCROLL;
  nStyle = Value(style);
  aWnd = Value::array(size_t{0});
  aControls = Value::array(size_t{0});
  oWnd = frame;
  oBrush = a[4];
  nTop = nLeft = nBottom = nRight = 0;
  nId = 1;
  // The client starts at zero size, and TMdiFrame::ReSize places it. MDICLIENT takes the
  // CLIENTCREATESTRUCT as its creation parameter and uses id 1.
  HWND h = CreateWindowExA(0, "MDICLIENT", nullptr, static_cast<DWORD>(style), 0, 0, 0, 0, windowOf(frame),
                           reinterpret_cast<HMENU>(1), native::AppInstance(), &ccs);
  hWnd = native::handleValue(h);
  Value self(this);
  // The object is linked to its window only when the window was created.
  if (h) Link(Value());
  lVisible = true;
  lValidating = false;
  if (a.lg(5)) oVScroll = ownBar(true);
  if (a.lg(6)) oHScroll = ownBar(false);
  GetFont();
  return self;
}

// WM_MDIGETACTIVE answers a null handle when no child is active.
HWND TMdiClient::activeChild() const {
  return reinterpret_cast<HWND>(SendMessageA(hwndOf(hWnd), WM_MDIGETACTIVE, 0, 0));
}

Value TMdiClient::Display() {
  BeginPaint();
  Paint();
  EndPaint();
  return Value(0);
}

Value TMdiClient::Tile(const Value& lHorizontal) {
  // wParam 1 tiles horizontally (MDITILE_HORIZONTAL) and 0 tiles vertically (MDITILE_VERTICAL).
  SendMessageA(hwndOf(hWnd), WM_MDITILE, lHorizontal.asLogical() ? 1 : 0, 0);
  return Value();
}

Value TMdiClient::Cascade() {
  SendMessageA(hwndOf(hWnd), WM_MDICASCADE, 0, 0);
  return Value();
}

Value TMdiClient::ArrangeIcons() {
  SendMessageA(hwndOf(hWnd), WM_MDIICONARRANGE, 0, 0);
  return Value();
}

Value TMdiClient::NextWindow() {
  // WM_MDINEXT with lParam 0 moves to the next child; PrevWindow passes 1 to move to the previous
  // one.
  SendMessageA(hwndOf(hWnd), WM_MDINEXT, reinterpret_cast<WPARAM>(activeChild()), 0);
  return Value();
}

Value TMdiClient::PrevWindow() {
  SendMessageA(hwndOf(hWnd), WM_MDINEXT, reinterpret_cast<WPARAM>(activeChild()), 1);
  return Value();
}

Value TMdiClient::ChildNext(const Value& oChild, const Value& lPrev) {
  SendMessageA(hwndOf(hWnd), WM_MDINEXT, reinterpret_cast<WPARAM>(windowOf(oChild)), lPrev.asLogical() ? 1 : 0);
  return Value();
}

Value TMdiClient::ChildActivate(const Value& oChild) {
  SendMessageA(hwndOf(hWnd), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(windowOf(oChild)), 0);
  return Value();
}

Value TMdiClient::ChildMaximize(const Value& oChild) {
  SendMessageA(hwndOf(hWnd), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(windowOf(oChild)), 0);
  return Value();
}

Value TMdiClient::ChildRestore(const Value& oChild) {
  SendMessageA(hwndOf(hWnd), WM_MDIRESTORE, reinterpret_cast<WPARAM>(windowOf(oChild)), 0);
  return Value();
}

// aWnd is made an empty array first if it holds anything else.
Value TMdiClient::Add(const Value& oChild) {
  if (!aWnd.isArray()) aWnd = Value::array(size_t{0});
  aWnd.asArray()->items.push_back(oChild);
  return Value();
}

Value TMdiClient::ChildNew(Args& a) {
  // Arguments 1 to 6 become the child's coordinates, caption and style, with no menu and the
  // client's frame as parent.
  Value child = create<TMdiChild>(a[1], a[2], a[3], a[4], a[5], a[6], Value(), oWnd);
  if (auto* w = as<TWindow>(child)) {
    w->Show();
    // For a child, SetFocus activates it through the client.
    w->SetFocus();
  }
  return child;
}

Value TMdiClient::ChildClose(const Value& oChild) {
  // Only children in aWnd are closed; any other object is ignored.
  const size_t at = indexIn(aWnd, oChild);
  if (at == SIZE_MAX) return Value();
  Value child = oChild;  // kept alive while its window goes
  SendMessageA(hwndOf(hWnd), WM_MDIDESTROY, reinterpret_cast<WPARAM>(windowOf(child)), 0);
  std::vector<Value>& items = aWnd.asArray()->items;
  // The index is searched again because the child's Destroy, run by WM_MDIDESTROY, may already
  // have removed it from aWnd.
  if (const size_t now = indexIn(aWnd, child); now != SIZE_MAX) items.erase(items.begin() + static_cast<long>(now));
  // References to the closed child are dropped so it is not used as default parent or active
  // child.
  if (defaultWindow().sameAs(child)) defaultWindow() = Value();
  if (auto* frame = as<TMdiFrame>(oWnd); frame && frame->oWndActive.sameAs(child)) frame->oWndActive = Value();
  return Value();
}

Value TMdiClient::lCloseAll() {
  // Children are ended from the last one. Example: with three children where the second refuses,
  // the third closes, the loop stops, and the first stays open.
  for (;;) {
    const ArrayData* list = aWnd.asArray();
    if (!list || list->items.empty()) break;
    const Ref<TWindow> last(as<TWindow>(list->items.back()));
    if (!last || !last->End().asLogical()) break;
    // Pending messages are processed between closes.
    native::sysRefresh();
  }
  const ArrayData* list = aWnd.asArray();
  // True only when no children remain.
  return Value(!list || list->items.empty());
}

Value TMdiClient::IconizeAll() {
  const Value children = aWnd;
  if (const ArrayData* list = children.asArray()) {
    // Iterates over a copy of the list.
    const std::vector<Value> items = list->items;
    for (const Value& child : items)
      if (auto* w = as<TWindow>(child)) w->Iconize();
  }
  return Value();
}

Value TMdiClient::Select(const Value& nIndex) {
  const ArrayData* list = aWnd.asArray();
  const int64_t i = nIndex.asInt();
  // The index is 1-based. With three children, 2 activates the second, while 0 or 4 sends a null
  // handle.
  HWND child = list && i >= 1 && i <= static_cast<int64_t>(list->items.size())
                   ? windowOf(list->items[static_cast<size_t>(i - 1)])
                   : nullptr;
  SendMessageA(hwndOf(hWnd), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
  return Value();
}

Value TMdiClient::SetMenu(const Value& oMenu) { return SetMenuAt(oMenu, Value()); }

Value TMdiClient::SetMenuAt(const Value& oMenuSet, const Value& nPos) {
  HMENU menu = menuHandle(oMenuSet);
  if (!menu) return Value();
  // A nil position takes the last item of the bar.
  const int pos = nPos.isNil() ? GetMenuItemCount(menu) : intOf(nPos);
  SendMessageA(hwndOf(hWnd), WM_MDISETMENU, reinterpret_cast<WPARAM>(menu),
               reinterpret_cast<LPARAM>(GetSubMenu(menu, pos - 1)));
  // menuHandle succeeded above, so the value is a TMenu here; its accelerator table, if any,
  // becomes active.
  if (auto* acc = as<TAccTable>(as<TMenu>(oMenuSet)->oAccTable)) acc->Activate();
  // The frame's menu bar is redrawn to show the menu just set.
  DrawMenuBar(windowOf(oWnd));
  return Value();
}

Value TMdiClient::KeyDown(const Value& nKey, const Value& nFlags) {
  const int64_t key = nKey.asInt();
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  WPARAM command = 0;
  // Ctrl+F4 closes and Ctrl+F6 moves on; Enter restores the active child. Other keys go to the
  // base.
  if (key == VK_F4 && ctrl) command = SC_CLOSE;
  if (key == VK_F6 && ctrl) command = SC_NEXTWINDOW;
  if (key == VK_RETURN) command = SC_RESTORE;
  if (!command) return TWindow::KeyDown(nKey, nFlags);
  SendMessageA(activeChild(), WM_SYSCOMMAND, command, 0);
  return Value(0);
}

Value TMdiClient::MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) {
  // Moving over the client clears the frame's message text.
  if (auto* frame = as<TWindow>(oWnd)) frame->SetMsg(Value(""), Value());
  return TWindow::MouseMove(nRow, nCol, nFlags);
}

// Like the frame, this does not call TWindow::GotFocus.
Value TMdiClient::GotFocus(const Value&) {
  lFocused = true;
  eval(bGotFocus);
  return Value();
}

Value TMdiClient::GetActive() {
  // Maps the active child's handle back to its object in aWnd. Answers nil when no child is active
  // or the active child is not in the list.
  HWND active = activeChild();
  if (!active) return Value();
  const Value children = aWnd;
  if (const ArrayData* list = children.asArray())
    for (const Value& child : list->items)
      if (windowOf(child) == active) return child;
  return Value();
}

// TMdiChild.

Value TMdiChild::New(Args& a) {
  Value self(this);
  // Argument 8 names the frame; without it, the frame made last is used.
  oWnd = argOr(a, 8, lastFrame());
  auto* frame = as<TMdiFrame>(oWnd);
  oWndClient = frame ? frame->oWndClient : Value();
  auto* clientWindow = client();
  const ArrayData* siblings = clientWindow ? clientWindow->aWnd.asArray() : nullptr;
  const size_t count = siblings ? siblings->items.size() : 0;
  // With two children already open, the default caption is "MDI Child 3".
  cCaption = argOr(a, 5, Value("MDI Child " + std::to_string(count + 1)));

  int64_t style = a.ni(6);
  // A style of 0 or nil is built from flags. Argument 18 "SINGLE" (the default) gives a sizing
  // border. Argument 20 controls the caption, and within it 19, 21 and 22 control the system menu,
  // minimize box and maximize box. Arguments 10 and 16 control the scroll bars.
  if (style == 0) {
    style = WS_CLIPCHILDREN | WS_VISIBLE;
    if (upper(argOr(a, 18, "SINGLE").asString()) == "SINGLE") style |= WS_THICKFRAME;
    if (flagOr(a, 20, true)) {
      style |= WS_CAPTION;
      if (flagOr(a, 19, true)) style |= WS_SYSMENU;
      if (flagOr(a, 21, true)) style |= WS_MINIMIZEBOX;
      if (flagOr(a, 22, true)) style |= WS_MAXIMIZEBOX;
    }
    if (flagOr(a, 10, false)) style |= WS_VSCROLL;
    if (flagOr(a, 16, false)) style |= WS_HSCROLL;
  }
  const bool pixel = flagOr(a, 15, false);
  nTop = coordinate(a, 1, 16, pixel);
  nLeft = coordinate(a, 2, 8, pixel);
  nBottom = coordinate(a, 3, 16, pixel);
  nRight = coordinate(a, 4, 8, pixel);

  nStyle = Value(style);
  oIcon = iconOf(a[9]);
  lVisible = true;
  aControls = Value::array(size_t{0});
  nHelpId = a[17];
  lKeepMenu = false;
  nMenuInfo = a[23];
  oCursor = a[13];
  nLastKey = 0;
  lValidating = false;
  // Colors default to the client's text and pane colors.
  SetColor(argOr(a, 11, clientWindow ? clientWindow->nClrText : Value()),
           argOr(a, 12, clientWindow ? clientWindow->nClrPane : Value()), a[14]);

  // The class is registered once per process. The first child that registers it supplies the class
  // icon; later children's icons do not change the class.
  if (!registered().asLogical()) {
    WNDCLASSA wc{};
    if (GetClassInfoA(native::AppInstance(), "TMDICHILD", &wc)) {
      registered() = true;
    } else {
      wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
      wc.lpfnWndProc = handleOf<WNDPROC>(fn::GETMDICHLPROC());
      wc.hInstance = native::AppInstance();
      auto* icon = as<TIcon>(oIcon);
      wc.hIcon = icon ? handleOf<HICON>(icon->hIcon) : nullptr;
      wc.lpszClassName = "TMDICHILD";
      registered() = RegisterClassA(&wc) != 0;
    }
  }

  const Value record = fn::CMDISTRUCT("TMDICHILD", cCaption.asString(), nTop, nLeft, nBottom, nRight, nStyle, 0);
  MDICREATESTRUCTA mdi{};
  // The copy is bounded by the smaller size, so a short record leaves the remaining fields zero.
  std::memcpy(&mdi, record.asString().data(), std::min(sizeof mdi, record.asString().size()));
  // The marker 32768 lets the system choose that coordinate.
  for (int* field : {&mdi.x, &mdi.y, &mdi.cx, &mdi.cy})
    if (*field == kDefaultCoor) *field = CW_USEDEFAULT;
  // WM_MDICREATE sent to the client creates the child and answers its handle.
  hWnd = native::handleValue(
      reinterpret_cast<HWND>(SendMessageA(windowOf(oWndClient), WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mdi))));
  Link(Value());

  // Argument 7 gives the child a menu, which also goes to the frame at once.
  if (a[7].isObject()) SetMenuAt(a[7], nMenuInfo);
  // Scroll bar objects follow flags 10 and 16 even when an explicit style was given.
  if (flagOr(a, 10, false))
    oVScroll = ownBar(true);
  if (flagOr(a, 16, false))
    oHScroll = ownBar(false);
  // The child's font gets one more user, which Destroy balances.
  addFontUser(GetFont());
  if (clientWindow) clientWindow->Add(self);
  defaultWindow() = self;
  if (frame) frame->oWndActive = self;
  // WM_NCACTIVATE with 1 draws the new child's caption as active.
  SendMessageA(hwndOf(hWnd), WM_NCACTIVATE, 1, 0);
  return self;
}

// The child is activated through the client first, then the base activates it. Focus then goes to
// the main control.
Value TMdiChild::Activate(Args& a) {
  if (client()) client()->ChildActivate(Value(this));
  TWindow::Activate(a);
  lVisible = true;
  if (auto* control = as<TWindow>(oControl)) control->SetFocus();
  return Value();
}

Value TMdiChild::End() {
  // A bValid block that answers false keeps the child open.
  if (bValid.isBlock() && !eval(bValid).asLogical()) return Value(false);
  // The child's menu ends with its window (Destroy).
  if (client()) client()->ChildClose(Value(this));
  // Answers true even when there is no client to close the window.
  return Value(true);
}

Value TMdiChild::Destroy() {
  // The menu is the frame's while the child is active, never the child
  // window's own: it is ended here (unless kept), after the client has put
  // the frame's menu back, and not destroyed as a window menu.
  Value menu = std::exchange(oMenu, Value());
  const Value self(this), frame = oWnd;
  // The child holds its font twice (made with one more user): the window
  // ends it once.
  if (hWnd.asInt())
    if (auto* font = as<TFont>(oFont)) font->End();
  Value answer = TWindow::Destroy();
  if (auto* m = as<TMenu>(menu); m && !lKeepMenu.asLogical()) m->End();
  // A child destroyed with its frame, not closed through the client, leaves
  // the client's list and the frame too: they would hold it, and it them.
  if (auto* c = client(); c && c->aWnd.isArray())
    std::erase_if(c->aWnd.asArray()->items, [&](const Value& v) { return v.sameAs(self); });
  if (auto* f = as<TMdiFrame>(frame); f && f->oWndActive.sameAs(self)) f->oWndActive = Value();
  // With no client, the child's forwarders answer nil after it is destroyed.
  oWndClient = Value();
  return answer;
}

Value TMdiChild::HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam) {
  // For WM_MDIACTIVATE, lParam is the window being activated, so the first argument is true only
  // for the child gaining activation.
  if (nMsg.asInt() == WM_MDIACTIVATE)
    return MdiActivate(Value(hwndOf(lParam) == hwndOf(hWnd)), lParam, wParam);
  return TWindow::HandleEvent(nMsg, wParam, lParam);
}

Value TMdiChild::MdiActivate(const Value& lActivated, const Value&, const Value&) {
  auto* frame = as<TMdiFrame>(oWnd);
  // Only a child with its own menu swaps menus. A child without one leaves whatever menu is shown.
  if (!oMenu.isObject() || !frame) return Value();
  if (lActivated.asLogical())
    frame->SetMenuAt(oMenu, nMenuInfo);
  else
    frame->SetMenuAt(frame->oMenuStart, frame->nMenuInfo);
  return Value();
}

Value TMdiChild::KeyDown(const Value& nKey, const Value& nFlags) {
  const int64_t key = nKey.asInt();
  // Ctrl+F4 and Ctrl+F6 become system close and next-window commands on the child itself.
  if ((key == VK_F4 || key == VK_F6) && GetKeyState(VK_CONTROL) < 0) {
    SendMessageA(hwndOf(hWnd), WM_SYSCOMMAND, key == VK_F4 ? SC_CLOSE : SC_NEXTWINDOW, 0);
    return Value(0);
  }
  return TWindow::KeyDown(nKey, nFlags);
}

Value TMdiChild::KeyChar(const Value& nKey, const Value& nFlags) {
  // Escape closes the child, subject to bValid, and answers 0 either way.
  if (nKey.asInt() == VK_ESCAPE) {
    End();
    return Value(0);
  }
  return TWindow::KeyChar(nKey, nFlags);
}

Value TMdiChild::GotFocus(const Value& hWndOld) {
  Value answer = TWindow::GotFocus(hWndOld);
  // The focused child becomes the target of the frame's editing commands.
  if (auto* frame = as<TMdiFrame>(oWnd)) frame->oWndActive = Value(this);
  return answer;
}

// Focus is given by MDI activation through the client, not directly.
Value TMdiChild::SetFocus() { return client() ? client()->ChildActivate(Value(this)) : Value(); }

Value TMdiChild::SetControl(const Value& oCtrl) {
  // oControl receives the editing commands and gets focus on Activate. Both fields are set before
  // the base resize.
  oClient = oCtrl;
  oControl = oCtrl;
  return TWindow::ReSize(Value(), Value(), Value());
}

Value TMdiChild::SetMenuAt(const Value& menu, const Value& nInfo) {
  // Menu and position are kept so MdiActivate can show them again on each later activation.
  oMenu = menu;
  nMenuInfo = nInfo;
  auto* frame = as<TMdiFrame>(oWnd);
  return frame ? frame->SetMenuAt(menu, nInfo) : Value();
}

Value TMdiChild::SetSize(const Value& nWidth, const Value& nHeight, const Value&) {
  HWND h = hwndOf(hWnd);
  // The child is hidden while the base resizes it, then shown again. The base always gets true as
  // its third argument.
  ShowWindow(h, SW_HIDE);
  TWindow::SetSize(nWidth, nHeight, true);
  ShowWindow(h, SW_SHOW);
  return Value();
}

// Answers nil when the child has no main control.
Value TMdiChild::toControl(Value (TWindow::*command)()) {
  auto* control = as<TWindow>(oControl);
  return control ? (control->*command)() : Value();
}

Value TMdiChild::Copy() { return toControl(&TWindow::Copy); }

// bPrint, else the main control prints, else the child's picture.
Value TMdiChild::Print(Args& a) {
  if (bPrint.isBlock()) return eval(bPrint, Value(this));
  if (auto* control = as<TWindow>(oControl)) return control->Print(a);
  return TWindow::Print(a);
}
Value TMdiChild::Cut() { return toControl(&TWindow::Cut); }
Value TMdiChild::Delete() { return toControl(&TWindow::Delete); }
Value TMdiChild::FindNext() { return toControl(&TWindow::FindNext); }
Value TMdiChild::Paste() { return toControl(&TWindow::Paste); }
Value TMdiChild::ReDo() { return toControl(&TWindow::ReDo); }
Value TMdiChild::UnDo() { return toControl(&TWindow::UnDo); }
Value TMdiChild::Find() { return toControl(&TWindow::Find); }
Value TMdiChild::Properties() { return toControl(&TWindow::Properties); }
Value TMdiChild::Replace() { return toControl(&TWindow::Replace); }
Value TMdiChild::SelectAll() { return toControl(&TWindow::SelectAll); }

// A nil position is passed on and stored, so the frame uses its own nMenuInfo.
Value TMdiChild::SetMenu(const Value& oMenu) { return SetMenuAt(oMenu, Value()); }

Value TMdiChild::Maximize() { return client() ? client()->ChildMaximize(Value(this)) : Value(); }

Value TMdiChild::Restore() { return client() ? client()->ChildRestore(Value(this)) : Value(); }

TMdiClient* TMdiChild::client() const { return as<TMdiClient>(oWndClient); }

Value TMdiChild::next(bool previous) { return client() ? client()->ChildNext(Value(this), previous) : Value(); }

// Always centers within the client, ignoring the argument.
Value TMdiChild::Center(const Value&) { return TWindow::Center(oWndClient); }

Value TMdiChild::Iconize() {
  // Minimizes the child through a system command, without calling the base Iconize.
  SendMessageA(hwndOf(hWnd), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  return Value();
}

}  // namespace xb

using namespace xb;

// The frame made last, or nil after that frame is destroyed.
XB_FUNC(GETWNDFRAME) { return lastFrame(); }
