// Native menu functions: thin wrappers over the Win32 menu API for the
// menu classes and for code that calls them by name. Handles travel as
// numbers; "logical" results are the Win32 success.
#include <windows.h>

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

XB_FUNC(GETSYSTEMMENU) { return handleValue(GetSystemMenu(handleArg<HWND>(args, 1), args.lg(2))); }

XB_FUNC(DESTROYMENU) { return Value(DestroyMenu(menuArg(args, 1)) != 0); }

XB_FUNC(DRAWMENUBAR) { return Value(DrawMenuBar(handleArg<HWND>(args, 1)) != 0); }

XB_FUNC(HILITEMENUITEM) {
  return Value(HiliteMenuItem(handleArg<HWND>(args, 1), menuArg(args, 2), uintArg(args, 3), uintArg(args, 4)) != 0);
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
