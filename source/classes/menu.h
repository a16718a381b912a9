// Menus as objects: a TMenu owns one Win32 menu (a menu bar, a popup menu or
// a window's system menu) and its TMenuItem objects; an item whose action is
// itself a TMenu is a submenu entry. Menus are built in code with the
// MENUBEGIN / MENUADDITEM / MENUEND builder, attached to windows, shown as
// context menus with Activate, and run their items' actions for the
// window's WM_COMMAND by command id.
#pragma once
#include <cstdint>

#include "runtime/object.h"
#include "runtime/functions.h"

namespace xb {

class TMenu : public HBObject {
  XB_OBJECT(TMenu)
public:
  Value hMenu, aMenuItems, oWnd, lSysMenu, lPopup, nHelpId, cVarName, oAccTable, oMenuItemPopup, l2007, OnInit;

  // CLASSDATA
  static Value aProperties, aEvents, oLastItem;

  Value New(const Value& lPopup, const Value& oWnd, const Value& l2007);
  Value NewSys(const Value& oWnd);
  // ReDefine(cnResource, lPopup): the menu resource of that name or number
  // in the current resource module becomes this menu (copied into a new
  // popup menu for a popup), its items and submenus objects that keep the
  // resource's ids.
  Value ReDefine(const Value& cnResource, const Value& lPopup);
  // The standard submenus, each collected in the open menu build as one
  // prompt item with its submenu (nil when no build is open). Their actions
  // address the window this menu belongs to when the item is chosen.
  Value AddFile();
  Value AddEdit();
  Value AddMdi();
  Value AddHelp(const Value& xAbout, const Value& cText);
  Value Add(const Value& oItem, const Value& lRoot);
  Value Insert(const Value& oItem, const Value& nPos);
  // aItems answers the item list; _aItems adds each item of an array.
  Value aItems(Args& a);
  Value GetMenuItem(const Value& nId);
  Value GetSubMenu(const Value& hMenu);
  Value GetPopup(const Value& hMenu);
  Value Initiate();
  Value Command(const Value& nId);
  Value Activate(const Value& nRow, const Value& nCol, const Value& oWnd, const Value& lEnd);
  Value Refresh();
  Value Reset();
  Value Destroy();
  Value DelItems();
  Value End();
  // The window that showed the menu is gone, and the menu bar with it
  // (Destroy has released the items' bitmaps): the menu, its submenus and
  // their items let go of one another and of the window, so that nothing
  // keeps them alive but their own holders.
  void windowGone();
  // The menu joins the list of live popup menus, where an opening submenu
  // is found (GetPopup).
  void joinLivePopups();
  Value Disable();
  Value Enable();
  Value Hilite(const Value& nItem);
  Value UnHilite(const Value& nItem);
  Value LastItem();
  Value HelpTopic();
  // The object stream and the object text of the menu (its items nested).
  Value Save();
  Value Load(const Value& cData);
  Value SaveToText(const Value& nIndent);
};

// The command id an item holds while it lives: counted per id, so a copy of
// an item (OCLONE) shares the id and the id is free again only when the last
// holder is gone.
class CommandIdClaim {
public:
  CommandIdClaim() noexcept = default;
  CommandIdClaim(const CommandIdClaim& other) noexcept;
  CommandIdClaim& operator=(const CommandIdClaim& other) noexcept;
  ~CommandIdClaim();
  void take(uint16_t id) noexcept;

private:
  uint16_t id_ = 0;
};

class TMenuItem : public HBObject {
  XB_OBJECT(TMenuItem)
public:
  Value cPrompt, cMsg, cVarName, nId, nHelpId, bAction, bWhen, cWebAction, lActive{true}, lBreak{false},
      lChecked{false}, lHelp{false}, oMenu, hBitmap, nVKState, nVirtKey, Cargo, OnActivate, OnClick;

  // CLASSDATA: nInitId is the next command id.
  static Value nInitId, aProperties, aEvents;

  // New(cPrompt, cMsg, lChecked, lActive, bAction, cBmpFile, cResName,
  //     nVKState, nVirtKey, lHelp, nHelpId, bWhen, lBreak)
  Value New(Args& a);
  // ReDefine(cPrompt, cMsg, lChecked, lActive, bAction, cBmpFile, cResName,
  //          oMenu, bBlock, nId, nVKState, nVirtKey, nHelpId, bWhen): binds
  // this object to the item nId of a menu made from a resource; it takes
  // that item's place in the menu.
  Value ReDefine(Args& a);
  // nId and _nId: an id assigned (a loaded item's) is held like one taken
  // by New, so no later item is given it.
  Value id(Args& a);
  void takeId(int64_t id);
  // The item's bitmap: read from the file when it exists, loaded from the
  // resource of the current resource module when one is named (it wins).
  void takeBitmap(const Value& cBmpFile, const Value& cResName);
  Value cCaption(Args& a);
  Value SetPrompt(const Value& cPrompt);
  Value SetCheck(const Value& lOnOff);
  Value Enable();
  Value Disable();
  Value End();
  Value Destroy();
  Value HelpTopic();
  Value PropCount();
  Value Property(const Value& n);
  Value EveCount();
  Value Event(const Value& n);
  // The object stream and the object text of the item; cName is the
  // name its text is written under.
  Value Save();
  Value Load(const Value& cData);
  Value SaveToText(const Value& nIndent, const Value& cName);

  // The submenu of a submenu entry, else null.
  TMenu* submenu() const noexcept;
  // The id that addresses the item's Win32 entry in its menu: the submenu's
  // handle for a submenu entry, else nId.
  uintptr_t entryId() const noexcept;

private:
  CommandIdClaim claim_;
};

// Menu command ids: from 20000 up to the last id WM_COMMAND can carry
// (0xFFFF), then round again from 20000.
constexpr int64_t kFirstCommandId = 20000;
constexpr int64_t kLastCommandId = 0xFFFF;

}  // namespace xb

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(LASTITEMPOS)
XB_FUNC_DECL(LASTMENU)
XB_FUNC_DECL(MENUADDITEM)
XB_FUNC_DECL(MENUBEGIN)
XB_FUNC_DECL(MENUEND)
