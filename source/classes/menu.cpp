/*
 * Builds and drives Win32 menus for the runtime's menu and menu item objects. A TMenu wraps an
 * HMENU and its list of item objects. A TMenuItem holds an entry's prompt, bitmap, command id and
 * action; an action that is itself a TMenu makes the entry a submenu, and that submenu's handle
 * then serves as the entry's id. Command ids come from a class-wide counter, and a per-id holder
 * count kept through CommandIdClaim lets the counter pass over ids that live items hold. Command
 * finds the item by id and runs it at once, or, for a popup, records it for Activate to run after
 * TrackPopupMenu returns. The MENUBEGIN, MENUADDITEM and MENUEND functions collect items for each
 * open level in a module-wide builder and append them only when that level closes.
 */
#include "source/classes/menu.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "native/bitmappair.h"
#include "native/brush.h"
#include "native/dib.h"
#include "native/loop.h"
#include "native/menudraw2007.h"
#include "native/native.h"
#include "native/resources.h"
#include "native/textscan.h"
#include "runtime/block.h"
#include "runtime/functions.h"
#include "source/classes/acctable.h"
#include "source/classes/members.h"
#include "source/classes/objstream.h"
#include "source/classes/window.h"
#include "source/function/helpfront.h"
#include "source/function/sysinfo.h"

namespace xb {

using native::handleValue;

// The designer's class-wide lists: property names, and each event as its name with the parameter
// its handler receives.
Value TMenu::aProperties = Value::array({"aItems", "cVarName"});
Value TMenu::aEvents = Value::array({Value::array({"OnInit", "oMenu"})});
// Set by Command to the item last chosen and returned by LastItem; windowGone clears it once that
// item's menu has let it go.
Value TMenu::oLastItem;

// Advanced by nextCommandId on each new item; it wraps back to kFirstCommandId past
// kLastCommandId.
Value TMenuItem::nInitId{kFirstCommandId};
Value TMenuItem::aProperties =
    Value::array({"cCaption", "cMsg", "cVarName", "lActive", "lBreak", "lChecked", "bAction", "nId"});
Value TMenuItem::aEvents =
    Value::array({Value::array({"OnActivate", "oMenuItem"}), Value::array({"OnClick", "oMenuItem"})});

// Maps runtime names to fields and methods; aItems and nId are access/assign pairs, so assigning
// them runs code (aItems appends entries, nId moves the id claim).
XB_CLASS(TMenu, HBObject) {
  c.data("hMenu", &TMenu::hMenu)
      .data("aMenuItems", &TMenu::aMenuItems)
      .data("oWnd", &TMenu::oWnd)
      .data("lSysMenu", &TMenu::lSysMenu)
      .data("lPopup", &TMenu::lPopup)
      .data("nHelpId", &TMenu::nHelpId)
      .data("cVarName", &TMenu::cVarName)
      .data("oAccTable", &TMenu::oAccTable)
      .data("oMenuItemPopup", &TMenu::oMenuItemPopup)
      .data("l2007", &TMenu::l2007)
      .data("OnInit", &TMenu::OnInit)
      .classdata("aProperties", &TMenu::aProperties)
      .classdata("aEvents", &TMenu::aEvents)
      .classdata("oLastItem", &TMenu::oLastItem)
      .method<&TMenu::New>("New")
      .method<&TMenu::NewSys>("NewSys")
      .method<&TMenu::ReDefine>("ReDefine")
      .method<&TMenu::AddFile>("AddFile")
      .method<&TMenu::AddEdit>("AddEdit")
      .method<&TMenu::AddMdi>("AddMdi")
      .method<&TMenu::AddHelp>("AddHelp")
      .method<&TMenu::Add>("Add")
      .method<&TMenu::Insert>("Insert")
      .accessAssign<&TMenu::aItems>("aItems")
      .method<&TMenu::GetMenuItem>("GetMenuItem")
      .method<&TMenu::GetSubMenu>("GetSubMenu")
      .method<&TMenu::GetPopup>("GetPopup")
      .method<&TMenu::Initiate>("Initiate")
      .method<&TMenu::Command>("Command")
      .method<&TMenu::Activate>("Activate")
      .method<&TMenu::Refresh>("Refresh")
      .method<&TMenu::Reset>("Reset")
      .method<&TMenu::Destroy>("Destroy")
      .method<&TMenu::DelItems>("DelItems")
      .method<&TMenu::End>("End")
      .method<&TMenu::Disable>("Disable")
      .method<&TMenu::Enable>("Enable")
      .method<&TMenu::Hilite>("Hilite")
      .method<&TMenu::UnHilite>("UnHilite")
      .method<&TMenu::LastItem>("LastItem")
      .method<&TMenu::HelpTopic>("HelpTopic")
      .method<&TMenu::Save>("Save")
      .method<&TMenu::Load>("Load")
      .method<&TMenu::SaveToText>("SaveToText");
}

XB_CLASS(TMenuItem, HBObject) {
  c.data("cPrompt", &TMenuItem::cPrompt)
      .data("cMsg", &TMenuItem::cMsg)
      .data("cVarName", &TMenuItem::cVarName)
      .accessAssign<&TMenuItem::id>("nId")
      .data("nHelpId", &TMenuItem::nHelpId)
      .data("bAction", &TMenuItem::bAction)
      .data("bWhen", &TMenuItem::bWhen)
      .data("cWebAction", &TMenuItem::cWebAction)
      .data("lActive", &TMenuItem::lActive)
      .data("lBreak", &TMenuItem::lBreak)
      .data("lChecked", &TMenuItem::lChecked)
      .data("lHelp", &TMenuItem::lHelp)
      .data("oMenu", &TMenuItem::oMenu)
      .data("hBitmap", &TMenuItem::hBitmap)
      .data("nVKState", &TMenuItem::nVKState)
      .data("nVirtKey", &TMenuItem::nVirtKey)
      .data("Cargo", &TMenuItem::Cargo)
      .data("OnActivate", &TMenuItem::OnActivate)
      .data("OnClick", &TMenuItem::OnClick)
      .classdata("nInitId", &TMenuItem::nInitId)
      .classdata("aProperties", &TMenuItem::aProperties)
      .classdata("aEvents", &TMenuItem::aEvents)
      .method<&TMenuItem::New>("New")
      .method<&TMenuItem::ReDefine>("ReDefine")
      .accessAssign<&TMenuItem::cCaption>("cCaption")
      .method<&TMenuItem::SetPrompt>("SetPrompt")
      .method<&TMenuItem::SetCheck>("SetCheck")
      .method<&TMenuItem::Enable>("Enable")
      .method<&TMenuItem::Disable>("Disable")
      .method<&TMenuItem::End>("End")
      .method<&TMenuItem::Destroy>("Destroy")
      .method<&TMenuItem::HelpTopic>("HelpTopic")
      .method<&TMenuItem::PropCount>("PropCount")
      .method<&TMenuItem::Property>("Property")
      .method<&TMenuItem::EveCount>("EveCount")
      .method<&TMenuItem::Event>("Event")
      .virtualMethod("Inspect")
      .virtualMethod("Refresh")
      .method<&TMenuItem::Save>("Save")
      .method<&TMenuItem::Load>("Load")
      .method<&TMenuItem::SaveToText>("SaveToText");
}

namespace {

// The menu module: the live popup menus (context menus and every submenu
// appended by Add) and the builder's state.
struct MenuModule {
  // Holding the menus as Values keeps them alive while listed; GetPopup searches this list by
  // handle, and End and windowGone remove a menu from it.
  std::vector<Value> popups;
  // The builder: the open levels, innermost last, each the level's menu and
  // the items collected for it; the build's accelerator table and look.
  struct Level {
    Value menu;
    std::vector<Value> items;
  };
  // MENUBEGIN pushes a level, MENUADDITEM adds to the innermost one and MENUEND pops it.
  std::vector<Level> levels;
  // Made on the first item that has a virtual key, then handed to the outermost menu by MENUEND.
  Value accTable;
  // Only the outermost MENUBEGIN sets this, so inner levels take the outer level's look; MENUEND
  // clears it.
  bool build2007 = false;
};

MenuModule& menuModule() {
  static MenuModule m;
  return m;
}

// How many live items hold each command id. Trivially destructible, so
// items still alive at exit can release their ids in any order.
std::array<uint32_t, 0x10000>& idHolders() noexcept {
  // Counts, not flags: copying a claim or assigning an item's nId can give two holders the same
  // id, and the id is free again only when the count is back to 0.
  static std::array<uint32_t, 0x10000> holders{};
  return holders;
}

HMENU hmenuOf(const Value& v) noexcept { return reinterpret_cast<HMENU>(static_cast<intptr_t>(v.asInt())); }

TMenuItem* itemOf(const Value& v) noexcept { return dynamic_cast<TMenuItem*>(v.asObject()); }

TMenu* menuOf(const Value& v) noexcept { return dynamic_cast<TMenu*>(v.asObject()); }

// Turns a field that is not an array into an empty array first, so callers can push to it.
std::vector<Value>& itemsOf(Value& list) {
  if (!list.isArray()) list = Value::array(size_t{0});
  return list.asArray()->items;
}

// A copy of a menu's item list, for walks during which actions may change it.
std::vector<Value> itemsSnapshot(const Value& list) {
  // The walk runs over the copy, so actions or End calls that add or remove items cannot
  // invalidate it.
  const ArrayData* a = list.asArray();
  return a ? a->items : std::vector<Value>();
}

// The NT family of Windows: the high bit of GetVersion()'s answer is clear.
bool isWinNT() noexcept { return (GetVersion() & 0x80000000u) == 0; }

UINT flagIf(bool on, UINT flag) noexcept { return on ? flag : 0u; }

// The text of an entry, or its bitmap for an entry without text.
LPCSTR textOf(const Value& prompt) noexcept { return prompt.asString().c_str(); }
// With MF_BITMAP, AppendMenu and InsertMenu take the bitmap handle in place of the text pointer.
LPCSTR bitmapOf(const Value& hBitmap) noexcept {
  return reinterpret_cast<LPCSTR>(static_cast<intptr_t>(hBitmap.asInt()));
}

// Adds the menu only when it is not already listed (compared by sameAs), so a submenu added twice
// is listed once.
void joinPopups(const Value& menu) {
  std::vector<Value>& popups = menuModule().popups;
  if (std::none_of(popups.begin(), popups.end(), [&](const Value& p) { return p.sameAs(menu); }))
    popups.push_back(menu);
}

void leavePopups(const HBObject* menu) {
  std::vector<Value>& popups = menuModule().popups;
  std::erase_if(popups, [&](const Value& p) { return p.asObject() == menu; });
}

// Runs an item's action: its bAction block with the item, else its OnClick
// block with the window and the item.
void runItem(const Value& item, const Value& window) {
  // A submenu item's bAction is a menu, not a block, so such an item can only run OnClick.
  TMenuItem* it = itemOf(item);
  if (!it) return;
  if (it->bAction.isBlock())
    eval(it->bAction, item);
  else if (it->OnClick.isBlock())
    eval(it->OnClick, window, item);
}

// A submenu entry uses its HMENU as its id and GetMenuItem matches submenu handles first, so an id
// equal to a live menu handle would be found as that submenu.
bool idFree(int64_t id) noexcept {
  return idHolders()[static_cast<size_t>(id)] == 0 && !IsMenu(reinterpret_cast<HMENU>(static_cast<intptr_t>(id)));
}

// The next command id from the class-wide counter. Ids stay within the 16
// bits of WM_COMMAND: past the last one the counter starts again at the
// first, and an id that a live item holds or that is a live menu handle is
// passed over, so two live items never share an id. 0 when every id is
// taken.
uint16_t nextCommandId() {
  // At most one try per id in the range. For example, with the counter at kLastCommandId that id
  // is tried and the counter becomes kLastCommandId + 1, so the next call starts again at
  // kFirstCommandId.
  for (int64_t tries = 0; tries <= kLastCommandId - kFirstCommandId; ++tries) {
    int64_t id = TMenuItem::nInitId.asInt();
    if (id < kFirstCommandId || id > kLastCommandId) id = kFirstCommandId;
    TMenuItem::nInitId = id + 1;
    if (idFree(id)) return static_cast<uint16_t>(id);
  }
  return 0;
}

}  // namespace

// CommandIdClaim

CommandIdClaim::CommandIdClaim(const CommandIdClaim& other) noexcept { take(other.id_); }

CommandIdClaim& CommandIdClaim::operator=(const CommandIdClaim& other) noexcept {
  if (this != &other) take(other.id_);
  return *this;
}

// Taking 0 releases whatever id the claim holds.
CommandIdClaim::~CommandIdClaim() { take(0); }

// The new id is counted before the old one is released, so taking the id already held leaves its
// count as it was: a count of 1 for id 5 goes to 2, then back to 1.
void CommandIdClaim::take(uint16_t id) noexcept {
  if (id) ++idHolders()[id];
  if (id_) --idHolders()[id_];
  id_ = id;
}

// TMenu

Value TMenu::New(const Value& popup, const Value& wnd, const Value& look2007) {
  // Also needed as the Value that is listed in the popups and given to the window.
  Value self(this);
  lPopup = popup.asLogical();
  l2007 = look2007.asLogical();
  lSysMenu = false;
  // A popup menu is made for a popup, else a menu bar; only a popup joins the list of live popups.
  hMenu = handleValue(lPopup.asLogical() ? CreatePopupMenu() : CreateMenu());
  aMenuItems = Value::array(size_t{0});
  if (lPopup.asLogical()) joinPopups(self);
  if (auto* w = as<TWindow>(wnd)) w->SetMenu(self);
  return self;
}

// FALSE gives the window's own copy of the system menu, ready to change; Reset reverts it with
// TRUE.
Value TMenu::NewSys(const Value& wnd) {
  hMenu = handleValue(GetSystemMenu(windowOf(wnd), FALSE));
  aMenuItems = Value::array(size_t{0});
  oWnd = wnd;
  lSysMenu = true;
  lPopup = false;
  l2007 = false;
  return Value(this);
}

// Appends the item to the list and to the Win32 menu and makes this menu its owner; lRoot marks an
// entry of a menu bar.
Value TMenu::Add(const Value& oItem, const Value& lRoot) {
  TMenuItem* it = itemOf(oItem);
  if (!it) return Value();
  itemsOf(aMenuItems).push_back(oItem);
  it->oMenu = Value(this);

  const bool hasPrompt = it->cPrompt.isString();
  const bool hasBitmap = it->hBitmap.asInt() != 0;
  const bool look2007 = l2007.asLogical();
  // For example, a text item in a popup on NT is owner-drawn, while the same item as a bar entry
  // (lRoot) is a plain string unless the menu has the 2007 look or the item has a bitmap.
  const bool ownerDrawn = look2007 || hasBitmap || (isWinNT() && !lRoot.asLogical() && !lSysMenu.asLogical());
  const bool active = it->lActive.asLogical();
  const UINT marks = flagIf(it->lChecked.asLogical(), MF_CHECKED) | flagIf(it->lHelp.asLogical(), MF_HELP) |
                     flagIf(it->lBreak.asLogical(), MF_MENUBREAK);
  UINT flags = 0;
  LPCSTR content = "";
  // A submenu entry's id is the submenu's handle; it shows its prompt, or its bitmap when it has
  // no prompt.
  if (it->submenu()) {
    flags = MF_POPUP | marks | flagIf(!active, MF_GRAYED);
    if (hasPrompt) {
      flags |= flagIf(ownerDrawn, MF_OWNERDRAW);
      content = textOf(it->cPrompt);
    } else {
      flags |= MF_BITMAP;
      content = bitmapOf(it->hBitmap);
    }
    // Listed, so that GetPopup finds the submenu by its handle.
    joinPopups(it->bAction);
  } else if (hasPrompt) {
    // An inactive text item is disabled, grayed and owner-drawn whatever ownerDrawn says.
    flags = marks | (active ? flagIf(ownerDrawn, MF_OWNERDRAW) : (MF_DISABLED | MF_GRAYED | MF_OWNERDRAW));
    content = textOf(it->cPrompt);
  } else if (hasBitmap) {
    // A bitmap-only item takes only the break mark; checked and help are not applied.
    flags = MF_BITMAP | flagIf(it->lBreak.asLogical(), MF_MENUBREAK);
    content = bitmapOf(it->hBitmap);
  } else {
    // An item with neither prompt nor bitmap becomes a separator, owner-drawn only with the 2007
    // look.
    flags = MF_SEPARATOR | flagIf(look2007, MF_OWNERDRAW);
  }
  AppendMenuA(hmenuOf(hMenu), flags, it->entryId(), content);
  return Value();
}

// nPos counts from 1 and the new item goes before the item at that place. A position outside the
// list (nPos 4 with 3 items) or one that holds no item falls back to Add as a non-bar entry.
Value TMenu::Insert(const Value& oItem, const Value& nPos) {
  TMenuItem* it = itemOf(oItem);
  if (!it) return Value();
  std::vector<Value>& items = itemsOf(aMenuItems);
  const int64_t pos = nPos.asInt();
  TMenuItem* before = pos >= 1 && pos <= static_cast<int64_t>(items.size()) ? itemOf(items[pos - 1]) : nullptr;
  if (!before) return Add(oItem, Value());

  const bool hasPrompt = it->cPrompt.isString();
  const bool hasBitmap = it->hBitmap.asInt() != 0;
  const UINT place = flagIf(it->lHelp.asLogical(), MF_HELP) | flagIf(it->lBreak.asLogical(), MF_MENUBREAK);
  UINT flags = 0;
  LPCSTR content = "";
  if (it->submenu()) {
    // Unlike Add, an inserted submenu is not grayed, not owner-drawn and not put on the popup
    // list.
    flags = MF_POPUP | place | flagIf(!hasPrompt, MF_BITMAP);
    content = hasPrompt ? textOf(it->cPrompt) : bitmapOf(it->hBitmap);
  } else if (hasPrompt) {
    // The 2007 look and bar entries play no part here, as they do in Add.
    const bool ownerDrawn = (hasBitmap || isWinNT()) && !lSysMenu.asLogical();
    flags = place | flagIf(it->lChecked.asLogical(), MF_CHECKED) |
            (it->lActive.asLogical() ? flagIf(ownerDrawn, MF_OWNERDRAW) : (MF_DISABLED | MF_GRAYED));
    content = textOf(it->cPrompt);
  } else if (hasBitmap) {
    flags = MF_BITMAP | flagIf(it->lBreak.asLogical(), MF_MENUBREAK);
    content = bitmapOf(it->hBitmap);
  } else {
    flags = MF_SEPARATOR;
  }
  // The place is named by the id of the item now at nPos (MF_BYCOMMAND), not by its position.
  InsertMenuA(hmenuOf(hMenu), static_cast<UINT>(before->entryId()), MF_BYCOMMAND | flags, it->entryId(), content);
  // The list insert at the same index keeps the list in the same order as the Win32 menu.
  items.insert(items.begin() + (pos - 1), oItem);
  it->oMenu = Value(this);
  return Value();
}

namespace {

// How many menus are being read from their records: a menu read inside
// another is one of its submenus.
int menusLoading = 0;

}  // namespace

// The entries of a menu bar are bar entries (Add's lRoot), as the builder
// makes them, also when the bar is read back from its record.
Value TMenu::aItems(Args& a) {
  // With no argument, returns the list; assigning a list appends each element through Add and
  // keeps the items already there.
  if (a.count() == 0) return aMenuItems;
  // Only the outermost menu being read counts as a bar: a bar read from its record gives 1, and a
  // submenu read inside it gives 2, so the submenu's entries are not bar entries.
  const bool bar = menusLoading <= 1 && !lPopup.asLogical() && !lSysMenu.asLogical();
  for (const Value& item : itemsSnapshot(a[1])) Add(item, Value(bar));
  return Value();
}

// Depth-first over the items and their submenus. An id that matches a submenu's handle returns the
// item holding that submenu; id 0 finds nothing.
Value TMenu::GetMenuItem(const Value& nId) {
  const int64_t id = nId.asInt();
  if (id == 0) return Value();
  for (const Value& item : itemsSnapshot(aMenuItems)) {
    TMenuItem* it = itemOf(item);
    if (!it) continue;
    if (TMenu* sub = it->submenu()) {
      if (sub->hMenu.asInt() == id) return item;
      if (Value found = sub->GetMenuItem(nId); found.isObject()) return found;
    } else if (it->nId.asInt() == id) {
      return item;
    }
  }
  return Value();
}

// Returns the submenu (the item's bAction) whose handle matches, at any depth.
Value TMenu::GetSubMenu(const Value& handle) {
  for (const Value& item : itemsSnapshot(aMenuItems)) {
    TMenuItem* it = itemOf(item);
    TMenu* sub = it ? it->submenu() : nullptr;
    if (!sub) continue;
    if (sub->hMenu.asInt() == handle.asInt()) return it->bAction;
    if (Value found = sub->GetSubMenu(handle); found.isObject()) return found;
  }
  return Value();
}

// Searches only the popup list, which holds popups made by New and submenus put on it by Add.
Value TMenu::GetPopup(const Value& handle) {
  for (const Value& menu : menuModule().popups)
    if (TMenu* m = menuOf(menu); m && m->hMenu.asInt() == handle.asInt()) return menu;
  return Value();
}

Value TMenu::Initiate() {
  // On a version that answers "98" the 2007 step is skipped; the bWhen checks run in either case.
  if (l2007.asLogical() && fn::CWINVERSION().asString() != "98") fn::MITEMS2007(hMenu);
  for (const Value& item : itemsSnapshot(aMenuItems)) {
    TMenuItem* it = itemOf(item);
    if (!it || !it->bWhen.isBlock()) continue;
    const Value allowed = eval(it->bWhen, item);
    // An answer that is not logical leaves the item as it is.
    if (allowed.isLogical()) allowed.asLogical() ? it->Enable() : it->Disable();
  }
  return Value();
}

// Nothing happens for an unknown id, or for an item with neither bAction nor OnClick. A bWhen
// answer of false cancels the choice; any other answer lets it run.
Value TMenu::Command(const Value& nId) {
  Value item = GetMenuItem(nId);
  TMenuItem* it = itemOf(item);
  if (!it || !(it->bAction.isBlock() || it->OnClick.isBlock())) return Value();
  if (it->bWhen.isBlock()) {
    const Value allowed = eval(it->bWhen, item);
    if (allowed.isLogical() && !allowed.asLogical()) return Value();
  }
  // Recorded before the action runs, for popups as well.
  oLastItem = item;
  // A popup's choice runs once the popup has closed (Activate).
  if (lPopup.asLogical())
    oMenuItemPopup = item;
  else
    runItem(item, oWnd);
  return Value();
}

// nRow and nCol are client coordinates of wnd; a nil lEnd counts as true.
Value TMenu::Activate(const Value& nRow, const Value& nCol, const Value& wnd, const Value& lEnd) {
  auto* window = as<TWindow>(wnd);
  if (!window) return Value();
  Value self(this);
  const bool endAfter = lEnd.isNil() || lEnd.asLogical();
  HWND owner = windowOf(wnd);
  // Columns are x and rows are y.
  POINT pt{static_cast<LONG>(nCol.asInt()), static_cast<LONG>(nRow.asInt())};
  ClientToScreen(owner, &pt);

  if (endAfter) {
    // A popup kept from an earlier Activate is ended, unless it is this one.
    if (TMenu* held = menuOf(window->oPopup); held && held != this) held->End();
  }
  // Recorded on the window, so a later Activate with lEnd on can end this menu when it kept it.
  window->oPopup = self;
  // Run before the menu shows, so the bWhen states are current.
  Initiate();

  TrackPopupMenu(hmenuOf(hMenu), TPM_RIGHTBUTTON, pt.x, pt.y, 0, owner, nullptr);
  // The chosen item's WM_COMMAND is in the queue now: let it reach Command.
  native::sysRefresh();

  // Set by Command while sysRefresh handled the WM_COMMAND; cleared before the action runs, so an
  // action that opens another popup starts with nothing recorded.
  if (oMenuItemPopup.isObject()) {
    Value chosen = oMenuItemPopup;
    oMenuItemPopup = Value();
    runItem(chosen, wnd);
  }
  // With lEnd false the menu stays alive as the window's oPopup, and the next Activate with lEnd
  // on that window ends it.
  if (endAfter) {
    End();
    window->oPopup = Value();
  }
  return Value();
}

// Gives the menu to its window again through SetMenu; nil without a window.
Value TMenu::Refresh() {
  auto* w = as<TWindow>(oWnd);
  return w ? w->SetMenu(Value(this)) : Value();
}

// Both kinds then get a fresh menu from CreateMenu and an empty list, without ending the old
// items.
Value TMenu::Reset() {
  if (lSysMenu.asLogical())
    GetSystemMenu(windowOf(oWnd), TRUE);
  else
    DestroyMenu(hmenuOf(hMenu));
  hMenu = handleValue(CreateMenu());
  aMenuItems = Value::array(size_t{0});
  return Value();
}

// Ends each item (deleting its bitmap) and destroys the submenus the same way, but removes no
// entries from the list or from the Win32 menu.
Value TMenu::Destroy() {
  for (const Value& item : itemsSnapshot(aMenuItems)) {
    TMenuItem* it = itemOf(item);
    if (!it) continue;
    it->End();
    if (TMenu* sub = it->submenu()) sub->Destroy();
  }
  return Value();
}

// Drops the Win32 menu without destroying it: clears the handle, detaches each item and submenu,
// empties the list and leaves the popup list.
void TMenu::windowGone() {
  Value self(this);  // an item may hold the last other reference
  for (const Value& item : itemsSnapshot(aMenuItems)) {
    TMenuItem* it = itemOf(item);
    if (!it) continue;
    if (TMenu* sub = it->submenu()) sub->windowGone();
    it->oMenu = Value();
  }
  aMenuItems = Value::array(size_t{0});
  oWnd = Value();
  hMenu = 0;
  leavePopups(this);
  // Clears the last chosen item once its menu has been let go, so LastItem does not hand out a
  // detached item.
  if (oLastItem.isObject() && !as<TMenuItem>(oLastItem)->oMenu.isObject()) oLastItem = Value();
}

void TMenu::joinLivePopups() { joinPopups(Value(this)); }

// Works from the end; Destroy takes each item out of the list and out of the Win32 menu and ends
// its submenu.
Value TMenu::DelItems() {
  std::vector<Value>& items = itemsOf(aMenuItems);
  while (!items.empty()) {
    Value last = items.back();
    if (TMenuItem* it = itemOf(last)) it->Destroy();
    // An element that did not remove itself (not an item of this menu)
    // is dropped here, so the loop always ends.
    if (!items.empty() && items.back().sameAs(last)) items.pop_back();
  }
  return Value();
}

// The order is: take the menu off the window, end the items' bitmaps, remove the items and end
// their submenus, destroy the handle, leave the popup list and end the accelerator table.
Value TMenu::End() {
  Value self(this);  // the popup list may hold the last other reference
  // Only the menu the window shows is taken off it: a system menu, or a bar
  // that another menu has replaced, leaves the window's menu alone.
  if (HWND h = windowOf(oWnd); h && GetMenu(h) == hmenuOf(hMenu)) SetMenu(h, nullptr);
  Destroy();
  DelItems();
  DestroyMenu(hmenuOf(hMenu));
  hMenu = 0;
  leavePopups(this);
  if (auto* table = as<TAccTable>(oAccTable)) table->End();
  return Value();
}

// Unlike Enable, this does not redraw the window's menu bar.
Value TMenu::Disable() {
  for (const Value& item : itemsSnapshot(aMenuItems))
    if (TMenuItem* it = itemOf(item)) it->Disable();
  return Value();
}

Value TMenu::Enable() {
  for (const Value& item : itemsSnapshot(aMenuItems))
    if (TMenuItem* it = itemOf(item)) it->Enable();
  if (HWND h = windowOf(oWnd)) DrawMenuBar(h);
  return Value();
}

// nItem counts from 1 and is turned into a position; the answer tells whether the call succeeded.
Value TMenu::Hilite(const Value& nItem) {
  return Value(HiliteMenuItem(windowOf(oWnd), hmenuOf(hMenu), static_cast<UINT>(nItem.asInt() - 1),
                              MF_BYPOSITION | MF_HILITE) != 0);
}

Value TMenu::UnHilite(const Value& nItem) {
  return Value(HiliteMenuItem(windowOf(oWnd), hmenuOf(hMenu), static_cast<UINT>(nItem.asInt() - 1),
                              MF_BYPOSITION | MF_UNHILITE) != 0);
}

Value TMenu::LastItem() { return oLastItem; }

// Falls back from the menu's own help id to its window's topic, then to the help index.
Value TMenu::HelpTopic() {
  if (!nHelpId.isNil()) return fn::HELPTOPIC(nHelpId);
  if (auto* w = as<TWindow>(oWnd)) return w->HelpTopic();
  return fn::HELPINDEX();
}

// TMenuItem

TMenu* TMenuItem::submenu() const noexcept { return menuOf(bAction); }

// The id an entry has in its Win32 menu: the submenu's handle for a submenu, else nId.
uintptr_t TMenuItem::entryId() const noexcept {
  if (const TMenu* sub = submenu()) return static_cast<uintptr_t>(sub->hMenu.asInt());
  return static_cast<uintptr_t>(nId.asInt());
}

// The argument positions are the ones MENUADDITEM packs: 6 and 7 are the bitmap file and resource,
// 8 and 9 the key state and virtual key (read only when 9 is given), and 10 to 13 help, help id,
// bWhen and break.
Value TMenuItem::New(Args& a) {
  cPrompt = a[1];
  cMsg = a[2];
  lChecked = a.isNil(3) ? false : a.lg(3);
  lActive = a.isNil(4) ? true : a.lg(4);
  bAction = a[5];
  lHelp = a.isNil(10) ? false : a.lg(10);
  nHelpId = a[11];
  bWhen = a[12];
  lBreak = a.isNil(13) ? false : a.lg(13);
  hBitmap = 0;

  // When no id is free this is 0: the item then holds no id and is named "oMItem0".
  const uint16_t id = nextCommandId();
  takeId(id);
  cVarName = "oMItem" + std::to_string(id);

  takeBitmap(a[6], a[7]);
  if (!a.isNil(9)) {
    nVKState = a[8];
    nVirtKey = a[9];
  }
  return Value(this);
}

// The resource wins over the file: the file is read only without one.
void TMenuItem::takeBitmap(const Value& cBmpFile, const Value& cResName) {
  // A resource name is loaded from the current resource module; the file is read only when there
  // is no resource name and the file exists.
  const std::string& file = cBmpFile.asString();
  if (!cResName.asString().empty())
    hBitmap = fn::LOADBITMAP(fn::GETRESOURCES(), cResName);
  else if (!file.empty() && GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES)
    hBitmap = fn::READBITMAP(0, cBmpFile);
}

// nId is always set, but a claim is held only for ids from 1 to kLastCommandId; any other value
// releases the id held before.
void TMenuItem::takeId(int64_t id) {
  nId = id;
  claim_.take(id >= 1 && id <= kLastCommandId ? static_cast<uint16_t>(id) : 0);
}

// Assigning moves the claim first; nId then holds the argument as given, so a value that is not a
// number is stored while no id is claimed.
Value TMenuItem::id(Args& a) {
  if (a.count() == 0) return nId;
  takeId(a[1].isNumber() ? a[1].asInt() : 0);
  nId = a[1];
  return nId;
}

// Assigning the caption goes through SetPrompt, which also updates the Win32 entry.
Value TMenuItem::cCaption(Args& a) {
  if (a.count() == 0) return cPrompt;
  return SetPrompt(a[1]);
}

// The entry is rewritten by id as a plain text entry with its current marks; a submenu entry
// passes its handle again with MF_POPUP, so it keeps its submenu.
Value TMenuItem::SetPrompt(const Value& prompt) {
  cPrompt = prompt;
  TMenu* menu = menuOf(oMenu);
  if (!menu) return Value();
  const UINT_PTR id = entryId();
  UINT flags = MF_BYCOMMAND;
  if (submenu()) {
    flags |= MF_POPUP;
  } else {
    flags |= flagIf(!lActive.asLogical(), MF_GRAYED | MF_DISABLED) | flagIf(lChecked.asLogical(), MF_CHECKED) |
             flagIf(lHelp.asLogical(), MF_HELP) | flagIf(lBreak.asLogical(), MF_MENUBREAK);
  }
  ModifyMenuA(hmenuOf(menu->hMenu), static_cast<UINT>(id), flags, id, textOf(cPrompt));
  if (HWND h = windowOf(menu->oWnd)) DrawMenuBar(h);
  return Value();
}

// The field changes even for an item in no menu; the Win32 entry changes only when it has one.
Value TMenuItem::SetCheck(const Value& lOnOff) {
  lChecked = lOnOff.asLogical();
  if (TMenu* menu = menuOf(oMenu))
    CheckMenuItem(hmenuOf(menu->hMenu), static_cast<UINT>(entryId()),
                  MF_BYCOMMAND | (lChecked.asLogical() ? MF_CHECKED : MF_UNCHECKED));
  return Value();
}

// A submenu item also enables every item of its submenu.
Value TMenuItem::Enable() {
  lActive = true;
  if (TMenu* menu = menuOf(oMenu)) EnableMenuItem(hmenuOf(menu->hMenu), static_cast<UINT>(entryId()), MF_ENABLED);
  if (TMenu* sub = submenu()) sub->Enable();
  return Value();
}

// A submenu item also disables every item of its submenu.
Value TMenuItem::Disable() {
  lActive = false;
  if (TMenu* menu = menuOf(oMenu))
    EnableMenuItem(hmenuOf(menu->hMenu), static_cast<UINT>(entryId()), MF_DISABLED | MF_GRAYED);
  if (TMenu* sub = submenu()) sub->Disable();
  return Value();
}

Value TMenuItem::End() {
  // Cleared once deleted: a menu destroyed with its window and ended later
  // deletes each bitmap only once.
  if (hBitmap.asInt()) fn::DELETEOBJECT(hBitmap);
  hBitmap = 0;
  return Value();
}

Value TMenuItem::Destroy() {
  Value self(this);  // the menu's list may hold the last other reference
  // Taken before ending the submenu: End sets the submenu's handle to 0, and entryId read
  // afterwards would answer 0.
  const UINT id = static_cast<UINT>(entryId());
  if (TMenu* sub = submenu()) sub->End();
  TMenu* menu = menuOf(oMenu);
  if (!menu) return Value(false);
  std::vector<Value>& items = itemsOf(menu->aMenuItems);
  // The list entry is found by nId, not by identity: the first item with the same nId is the one
  // removed.
  const auto mine = std::find_if(items.begin(), items.end(), [&](const Value& v) {
    const TMenuItem* other = itemOf(v);
    return other && other->nId.asInt() == nId.asInt();
  });
  if (mine != items.end()) items.erase(mine);
  // False when the item is in no menu; otherwise whether RemoveMenu took the entry out.
  return Value(RemoveMenu(hmenuOf(menu->hMenu), id, MF_BYCOMMAND) != 0);
}

Value TMenuItem::HelpTopic() {
  if (!nHelpId.isNil()) return fn::HELPTOPIC(nHelpId);
  if (TMenu* menu = menuOf(oMenu)) return menu->HelpTopic();
  return fn::HELPINDEX();
}

namespace {

// A list of the object's class data (the designer's properties or events).
const ArrayData* classList(const HBObject& self, std::string_view name) {
  const Value* list = self.classData(name);
  return list ? list->asArray() : nullptr;
}

}  // namespace

Value TMenuItem::PropCount() {
  const ArrayData* p = classList(*this, "aProperties");
  return Value(p ? static_cast<int64_t>(p->items.size()) : 0);
}

// n counts from 1; an index out of range, or a class without the list, gives nil.
Value TMenuItem::Property(const Value& n) {
  const ArrayData* p = classList(*this, "aProperties");
  const int64_t i = n.asInt();
  return p && i >= 1 && i <= static_cast<int64_t>(p->items.size()) ? p->items[i - 1] : Value();
}

Value TMenuItem::EveCount() {
  const ArrayData* e = classList(*this, "aEvents");
  return Value(e ? static_cast<int64_t>(e->items.size()) : 0);
}

Value TMenuItem::Event(const Value& n) {
  const ArrayData* e = classList(*this, "aEvents");
  const int64_t i = n.asInt();
  return e && i >= 1 && i <= static_cast<int64_t>(e->items.size()) ? e->items[i - 1] : Value();
}

namespace {

// The event lines of a menu's or an item's text: the handler receives the
// menu or item first, then the event's parameters.
std::string menuEventLines(HBObject& self, int indent, const char* target) {
  // Writes one line for each event whose field holds a method name; a negative indent counts as 0.
  // For example, OnClick holding "MyClick" with the parameter oMenuItem, target " ::" and indent 0
  // gives "   ::OnClick = { | Self, oMenuItem |  ::MyClick( Self, oMenuItem ) }".
  const Value me(&self);
  std::string lines;
  for (const objstream::EventInfo& ev : objstream::eventsOf(self)) {
    const Value method = send(me, ev.name);
    if (!method.isString()) continue;
    std::string params = " Self";
    for (const std::string& p : ev.params) params += ", " + p;
    lines += std::string(static_cast<size_t>(std::max(indent, 0)), ' ') + "   ::" + ev.name + " = { |" + params +
             " | " + target + method.asString() + "(" + params + " ) }\r\n";
  }
  return lines;
}

// Header, then the property lines and event lines written inside withReference, then the footer.
std::string menuText(HBObject& self, int indent, const std::string& varName, const char* target) {
  return objstream::textHeader(indent, varName, objstream::nestedClassName(self.className())) +
         objstream::withReference(self,
                                  [&](const Value& reference) {
                                    return objstream::propertyLines(self, reference, indent) +
                                           menuEventLines(self, indent, target);
                                  }) +
         objstream::textFooter(indent);
}

}  // namespace

Value TMenu::Save() { return Value(objstream::saveRecord(*this)); }

// The guard's destructor lowers the count even when loading leaves through an exception, so aItems
// does not see a stale nesting depth.
Value TMenu::Load(const Value& cData) {
  struct Loading {
    Loading() { ++menusLoading; }
    ~Loading() { --menusLoading; }
  } loading;
  objstream::loadPlain(*this, cData.asString());
  return Value();
}

// Events call the window's methods ("::oWnd:"); a menu without cVarName is written as "oMenu", and
// a nested menu (non-zero indent) ends with a blank line.
Value TMenu::SaveToText(const Value& nIndent) {
  const int indent = static_cast<int>(nIndent.asInt());
  std::string text = menuText(*this, indent, cVarName.isNil() ? "oMenu" : cVarName.asString(), "::oWnd:");
  if (indent != 0) text += "\r\n";
  return Value(text);
}

Value TMenuItem::Save() { return Value(objstream::saveRecord(*this)); }

// A stored event becomes (outside a design-mode load) a block that sends
// the method name to its first argument (the window) with its second (the
// item).
Value TMenuItem::Load(const Value& cData) {
  const Value self(this);
  objstream::readEntries(cData.asString(), [&](const std::string& name, char type, const Value& value) {
    // Only text entries whose names start with "On" are events to turn into blocks; an event whose
    // method the form lacks is skipped.
    if (type == 'C' && name.starts_with("On") && !objstream::inDesignLoad()) {
      // The method must be the form's (the window being read) now.
      const std::string method = value.asString();
      if (!objstream::formHasEventMethod(defaultWindow(), method)) return;
      // The method name is captured by value, so the block stays usable after the load.
      send(self, "_" + name, block([method](Args& a) { return send(a[1], method, a[2]); }));
    } else {
      // Every other entry, and every event read in design mode, is assigned as stored.
      send(self, "_" + name, value);
    }
  });
  return Value();
}

// Without cVarName, one is made from the second space-separated word of cName: "MENUITEM 7" gives
// "oMItem7". An empty cName writes the item under cVarName.
Value TMenuItem::SaveToText(const Value& nIndent, const Value& cName) {
  const std::string& name = cName.asString();
  if (cVarName.isNil()) cVarName = "oMItem" + fn::STRTOKEN(name, 2, " ").asString();
  return Value(menuText(*this, static_cast<int>(nIndent.asInt()), name.empty() ? cVarName.asString() : name, " ::"));
}

}  // namespace xb

using namespace xb;

// The menu builder behind MENU ... ENDMENU: one build at a time; a level
// opened inside another nests in it.

// MENUBEGIN(lPopup, lSystem, oWnd, l2007)
XB_FUNC(MENUBEGIN) {
  MenuModule& m = menuModule();
  // Only the outermost level sets the look; inner levels keep it.
  if (m.levels.empty()) m.build2007 = args.lg(4);
  Ref<TMenu> menu = make<TMenu>();
  // A system menu is taken from the window and recorded as its oSysMenu; any other menu is made
  // without a window, so no window shows it yet.
  if (args.lg(2)) {
    menu->NewSys(args[3]);
    if (auto* w = as<TWindow>(args[3])) w->oSysMenu = menu;
  } else {
    menu->New(args.lg(1), Value(), m.build2007);
  }
  m.levels.push_back({menu, {}});
  return menu;
}

// MENUADDITEM(cPrompt, cMsg, lChecked, lActive, bAction, cBmpFile, cResName,
//             oMenu, bBlock, nVKState, nVirtKey, lHelp, nHelpId, bWhen, lBreak)
XB_FUNC(MENUADDITEM) {
  MenuModule& m = menuModule();
  Ref<TMenuItem> item = make<TMenuItem>();
  // Packs the arguments into New's order: bBlock replaces bAction when given, oMenu is not passed
  // on, and the key state, virtual key, help, help id, bWhen and break move down to 8 to 13.
  Value a[13] = {args[1], args[2], args[3], args[4], args.isNil(9) ? args[5] : args[9], args[6], args[7],
                 args[10], args[11], args[12], args[13], args[14], args[15]};
  // A call without arguments gives New none either, so every field takes New's default.
  Args itemArgs(a, args.count() == 0 ? 0 : 13);
  item->New(itemArgs);
  // An item with a virtual key gets an accelerator for its id, with the table made on first use.
  if (!args.isNil(11)) {
    if (!m.accTable.isObject()) m.accTable = create<TAccTable>();
    as<TAccTable>(m.accTable)->Add(args[11], args[10], item->nId);
  }
  // An item made outside a build is returned but collected nowhere.
  if (!m.levels.empty()) m.levels.back().items.push_back(item);
  return item;
}

XB_FUNC(MENUEND) {
  MenuModule& m = menuModule();
  // An unmatched MENUEND does nothing and returns nil.
  if (m.levels.empty()) return Value();
  MenuModule::Level level = std::move(m.levels.back());
  m.levels.pop_back();
  const bool outermost = m.levels.empty();
  TMenu* menu = menuOf(level.menu);
  // Only the outermost menu, when it is not a popup, is a bar, whose entries Add draws as bar
  // entries.
  const bool root = outermost && !menu->lPopup.asLogical();
  // Items are appended only now, after their inner levels have closed, so each submenu item
  // already holds its menu when Add sees it.
  for (const Value& item : level.items) menu->Add(item, root);
  // When the outer level has collected no item yet, the closed submenu is attached to nothing.
  if (!outermost) {
    // The level closed belongs to the item written just before it opened.
    if (std::vector<Value>& outer = m.levels.back().items; !outer.empty())
      itemOf(outer.back())->bAction = level.menu;
    return level.menu;
  }
  // The outermost menu takes the build's accelerator table, and the builder is reset for the next
  // build.
  menu->oAccTable = m.accTable;
  m.accTable = Value();
  m.build2007 = false;
  // Applies the bWhen states once, when the build ends.
  menu->Initiate();
  return level.menu;
}

// The innermost open menu; nil outside a build.
XB_FUNC(LASTMENU) {
  const MenuModule& m = menuModule();
  return m.levels.empty() ? Value() : m.levels.back().menu;
}

// How many items the innermost level has collected so far, which is also the position of the last
// one counted from 1.
XB_FUNC(LASTITEMPOS) {
  const MenuModule& m = menuModule();
  return m.levels.empty() ? Value() : Value(static_cast<int64_t>(m.levels.back().items.size()));
}
