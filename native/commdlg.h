// The common dialogs: open and save file, folder browser, colour and the
// modeless Find dialog, and a dialog hook that gives a dialog's controls a
// small fixed font.
#pragma once
#include <windows.h>
#include "runtime/functions.h"

namespace xb::native {

// A dialog hook: when the dialog initialises it creates the font
// "MS Sans Serif" (height 14, width 5) and gives it to every child control;
// when the dialog is destroyed it deletes that font. It leaves every message
// to the dialog's own processing (answers 0).
UINT_PTR CALLBACK dialogFontHook(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace xb::native

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(CGETDIR)
XB_FUNC_DECL(CGETFILE)
XB_FUNC_DECL(CHOOSECOLOR)
XB_FUNC_DECL_AS(FINDTEXT, FindText)
XB_FUNC_DECL(NGETFILEFILTER)
