// Native menu functions: thin wrappers over the Win32 menu API for the
// menu classes and for code that calls them by name. Handles travel as
// numbers; "logical" results are the Win32 success.
#include <windows.h>

#include <string>

#include "native/native.h"
#include "runtime/functions.h"

using namespace xb;
using namespace xb::native;

namespace {

HMENU menuArg(const Args& a, size_t pos) noexcept { return handleArg<HMENU>(a, pos); }

UINT uintArg(const Args& a, size_t pos) noexcept { return static_cast<UINT>(a.ni(pos)); }

// The content of a new entry: a text is the entry's text, a number a handle
// (a bitmap, or the item data of an owner-drawn entry).
LPCSTR contentArg(const Args& a, size_t pos) noexcept {
  if (a[pos].isString()) return a[pos].asString().c_str();
  return reinterpret_cast<LPCSTR>(static_cast<intptr_t>(a.ni(pos)));
}

}  // namespace

XB_FUNC(CREATEMENU) { return handleValue(CreateMenu()); }

XB_FUNC(CREATEPOPUPMENU) { return handleValue(CreatePopupMenu()); }

// TRACKPOPUP(hMenu, nFlags, nRow, nCol, nReserved, hWnd): screen point,
// column as x and row as y.
XB_FUNC(TRACKPOPUP) {
  return Value(TrackPopupMenu(menuArg(args, 1), uintArg(args, 2), static_cast<int>(args.ni(4)),
                              static_cast<int>(args.ni(3)), static_cast<int>(args.ni(5)), handleArg<HWND>(args, 6),
                              nullptr) != 0);
}

XB_FUNC(ENABLEMENUITEM) {
  return Value(EnableMenuItem(menuArg(args, 1), uintArg(args, 2), uintArg(args, 3)) != 0);
}

XB_FUNC(CHECKMENUITEM) {
  return Value(CheckMenuItem(menuArg(args, 1), uintArg(args, 2), uintArg(args, 3)) != static_cast<DWORD>(-1));
}

XB_FUNC(GETMITEMCOUNT) { return Value(static_cast<int64_t>(GetMenuItemCount(menuArg(args, 1)))); }

// GETMITEMID(hMenu, nPos): the command id at a 0-based position.
XB_FUNC(GETMITEMID) {
  return Value(static_cast<int64_t>(static_cast<int>(GetMenuItemID(menuArg(args, 1), intArg(args, 2)))));
}

XB_FUNC(GETSYSTEMMENU) { return handleValue(GetSystemMenu(handleArg<HWND>(args, 1), args.lg(2))); }

XB_FUNC(DESTROYMENU) { return Value(DestroyMenu(menuArg(args, 1)) != 0); }

// GETSUBMENU(hMenu, nPos): the submenu at a 0-based position, or 0.
XB_FUNC(GETSUBMENU) { return handleValue(GetSubMenu(menuArg(args, 1), intArg(args, 2))); }

// GETMENUSTRING(hMenu, nItem, nFlags): at most 199 characters.
XB_FUNC(GETMENUSTRING) {
  char text[200] = {};
  const int length = GetMenuStringA(menuArg(args, 1), uintArg(args, 2), text, sizeof text, uintArg(args, 3));
  return Value(std::string(text, length > 0 ? static_cast<size_t>(length) : 0));
}

XB_FUNC(GETMENUSTATE) {
  const UINT state = GetMenuState(menuArg(args, 1), uintArg(args, 2), uintArg(args, 3));
  return Value(static_cast<int64_t>(static_cast<int>(state)));  // -1 for no such entry
}

XB_FUNC(DRAWMENUBAR) { return Value(DrawMenuBar(handleArg<HWND>(args, 1)) != 0); }

XB_FUNC(HILITEMENUITEM) {
  return Value(HiliteMenuItem(handleArg<HWND>(args, 1), menuArg(args, 2), uintArg(args, 3), uintArg(args, 4)) != 0);
}

// LOADMENU(hInstance, cName or nId): a number is a 16-bit resource id.
XB_FUNC(LOADMENU) {
  HINSTANCE module = handleArg<HINSTANCE>(args, 1);
  if (args[2].isString()) return handleValue(LoadMenuA(module, args[2].asString().c_str()));
  return handleValue(LoadMenuA(module, MAKEINTRESOURCEA(static_cast<WORD>(args.ni(2)))));
}

XB_FUNC(APPENDMENU) {
  return Value(AppendMenuA(menuArg(args, 1), uintArg(args, 2), static_cast<UINT_PTR>(args.ni(3)),
                           contentArg(args, 4)) != 0);
}

XB_FUNC(SETMENU) { return Value(SetMenu(handleArg<HWND>(args, 1), menuArg(args, 2)) != 0); }

XB_FUNC(MODIFYMENU) {
  return Value(ModifyMenuA(menuArg(args, 1), uintArg(args, 2), uintArg(args, 3), static_cast<UINT_PTR>(args.ni(4)),
                           contentArg(args, 5)) != 0);
}

XB_FUNC(INSERTMENU) {
  return Value(InsertMenuA(menuArg(args, 1), uintArg(args, 2), uintArg(args, 3), static_cast<UINT_PTR>(args.ni(4)),
                           contentArg(args, 5)) != 0);
}

XB_FUNC(REMOVEMENU) { return Value(RemoveMenu(menuArg(args, 1), uintArg(args, 2), uintArg(args, 3)) != 0); }

XB_FUNC(ISMENU) { return Value(IsMenu(menuArg(args, 1)) != 0); }
