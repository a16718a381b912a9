// Menus from menu resources: TMenu:ReDefine loads the resource and makes
// the object tree of its items and submenus from the Win32 menu, keeping
// the resource's ids; TMenuItem:ReDefine binds an object of its own to one
// of those items.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "native/native.h"
#include "native/resources.h"
#include "runtime/functions.h"
#include "source/classes/acctable.h"
#include "source/classes/menu.h"

namespace xb {

namespace {

HMENU hmenuOf(const Value& v) noexcept { return reinterpret_cast<HMENU>(static_cast<intptr_t>(v.asInt())); }

std::vector<Value>& itemsOf(Value& list) {
  if (!list.isArray()) list = Value::array(size_t{0});
  return list.asArray()->items;
}

// The text of the entry at a position: at most 199 characters.
std::string entryText(HMENU menu, int pos) {
  char text[200] = {};
  const int length = GetMenuStringA(menu, static_cast<UINT>(pos), text, sizeof text, MF_BYPOSITION);
  return std::string(text, length > 0 ? static_cast<size_t>(length) : 0);
}

// Appends every entry of `from` to `to`: a submenu is copied into a new
// popup menu first, a separator keeps its id, any other entry its id, its
// text and the low byte of its state as flags (an entry with text is never
// taken as a bitmap entry).
void copyMenu(HMENU to, HMENU from) {
  const int count = GetMenuItemCount(from);
  for (int pos = 0; pos < count; ++pos) {
    const UINT state = GetMenuState(from, static_cast<UINT>(pos), MF_BYPOSITION);
    const UINT flags = state & 0xFFu & ~static_cast<UINT>(MF_BITMAP);
    const std::string text = entryText(from, pos);
    if (HMENU sub = GetSubMenu(from, pos)) {
      HMENU copy = CreatePopupMenu();
      copyMenu(copy, sub);
      AppendMenuA(to, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(copy), text.c_str());
    } else if (state & MF_SEPARATOR) {
      AppendMenuA(to, MF_SEPARATOR, GetMenuItemID(from, pos), "");
    } else {
      AppendMenuA(to, flags, GetMenuItemID(from, pos), text.c_str());
    }
  }
}

// The item objects of a Win32 menu, made without New: each keeps the id
// the entry has; a submenu becomes a TMenu of its handle, built the same
// way, that joins the live popups as submenus appended in code do (so its
// items' bWhen blocks are asked when it opens). No Win32 entry is added.
void buildItems(TMenu& menu) {
  HMENU h = hmenuOf(menu.hMenu);
  std::vector<Value>& list = itemsOf(menu.aMenuItems);
  const int count = GetMenuItemCount(h);
  for (int pos = 0; pos < count; ++pos) {
    const UINT state = GetMenuState(h, static_cast<UINT>(pos), MF_BYPOSITION);
    Ref<TMenuItem> item = make<TMenuItem>();
    item->cPrompt = entryText(h, pos);
    item->cMsg = "";
    item->lChecked = (state & MF_CHECKED) != 0;
    item->lActive = (state & (MF_GRAYED | MF_DISABLED)) == 0;
    item->lBreak = (state & MF_MENUBREAK) != 0;
    item->lHelp = false;
    item->hBitmap = 0;
    item->oMenu = Value(&menu);
    if (HMENU sub = GetSubMenu(h, pos)) {
      Ref<TMenu> submenu = make<TMenu>();
      submenu->hMenu = native::handleValue(sub);
      submenu->aMenuItems = Value::array(size_t{0});
      submenu->lSysMenu = false;
      submenu->lPopup = true;
      submenu->l2007 = false;
      MENUITEMINFOA info{};
      info.cbSize = sizeof info;
      info.fMask = MIIM_ID;
      GetMenuItemInfoA(h, static_cast<UINT>(pos), TRUE, &info);
      item->nId = static_cast<int64_t>(info.wID);
      item->bAction = Value(submenu);
      submenu->joinLivePopups();
      buildItems(*submenu);
    } else {
      item->takeId(static_cast<int64_t>(GetMenuItemID(h, pos)));
    }
    list.push_back(Value(item));
  }
}

// The item of that id and the menu whose list holds it.
struct Found {
  Value item;
  TMenu* menu = nullptr;
};
Found findItem(TMenu& root, const Value& nId) {
  Found f{root.GetMenuItem(nId), nullptr};
  if (auto* it = as<TMenuItem>(f.item)) f.menu = as<TMenu>(it->oMenu);
  return f;
}

void copyData(TMenuItem& to, const TMenuItem& from) {
  to.cPrompt = from.cPrompt;
  to.cMsg = from.cMsg;
  to.cVarName = from.cVarName;
  to.nHelpId = from.nHelpId;
  to.bAction = from.bAction;
  to.bWhen = from.bWhen;
  to.cWebAction = from.cWebAction;
  to.lActive = from.lActive;
  to.lBreak = from.lBreak;
  to.lChecked = from.lChecked;
  to.lHelp = from.lHelp;
  to.oMenu = from.oMenu;
  to.hBitmap = from.hBitmap;
  to.nVKState = from.nVKState;
  to.nVirtKey = from.nVirtKey;
  to.Cargo = from.Cargo;
  to.OnActivate = from.OnActivate;
  to.OnClick = from.OnClick;
  to.takeId(from.nId.asInt());
}

}  // namespace

Value TMenu::ReDefine(const Value& cnResource, const Value& popup) {
  Value self(this);
  HINSTANCE module = native::CurrentResModule();
  HMENU loaded = cnResource.isString()
                     ? LoadMenuA(module, cnResource.asString().c_str())
                     : LoadMenuA(module, MAKEINTRESOURCEA(static_cast<WORD>(cnResource.asInt())));
  lPopup = popup.asLogical();
  lSysMenu = false;
  l2007 = false;
  aMenuItems = Value::array(size_t{0});
  HMENU h = loaded;
  if (loaded && lPopup.asLogical()) {
    h = CreatePopupMenu();
    copyMenu(h, loaded);
    DestroyMenu(loaded);
    joinLivePopups();
  }
  hMenu = native::handleValue(h);
  if (h) buildItems(*this);
  return self;
}

// The object takes the place of the resource item in its menu's list, so
// that the menu's commands run what the object holds and later changes
// through the object reach the menu. Without a menu holding item nId the
// object only keeps the values given.
Value TMenuItem::ReDefine(Args& a) {
  Value self(this);
  auto* root = as<TMenu>(a[8]);
  const Found found = root ? findItem(*root, a[10]) : Found{};
  if (auto* item = as<TMenuItem>(found.item)) copyData(*this, *item);

  if (!a.isNil(3) && a.lg(3) != lChecked.asLogical()) SetCheck(a[3]);
  if (!a.isNil(4) && a.lg(4) != lActive.asLogical()) {
    lActive = a.lg(4);
    if (found.menu)
      EnableMenuItem(hmenuOf(found.menu->hMenu), static_cast<UINT>(entryId()),
                     MF_BYCOMMAND | (a.lg(4) ? MF_ENABLED : MF_DISABLED | MF_GRAYED));
  }
  if (!a.cs(1).empty()) SetPrompt(a[1]);
  if (!a.isNil(2)) cMsg = a[2];
  if (!a.isNil(5)) bAction = a[5];
  if (!a.isNil(9)) bAction = a[9];
  if (!a.isNil(13)) nHelpId = a[13];
  if (!a.isNil(14)) bWhen = a[14];
  takeBitmap(a[6], a[7]);
  if (!a.isNil(12)) {
    nVKState = a[11];
    nVirtKey = a[12];
    if (root) {
      if (!root->oAccTable.isObject()) root->oAccTable = create<TAccTable>();
      auto* table = as<TAccTable>(root->oAccTable);
      table->Add(nVirtKey, nVKState, nId);
      // A table the window uses already takes the key at once.
      if (!table->nHandle.isNil()) table->Activate();
    }
  }
  if (found.menu) {
    std::vector<Value>& list = itemsOf(found.menu->aMenuItems);
    std::replace_if(list.begin(), list.end(), [&](const Value& v) { return v.sameAs(found.item); }, self);
  }
  return self;
}

}  // namespace xb
