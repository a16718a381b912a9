// Window geometry: positions in the client coordinates of a window's parent
// (its owner for a top-level window that has one; the screen otherwise),
// sizes from the window rectangle taken as 16-bit numbers.
#pragma once
#include <windows.h>
#include "runtime/functions.h"

namespace xb::native {

// The window rectangle in parent coordinates.
RECT parentRect(HWND hWnd) noexcept;
int wndWidth(HWND hWnd) noexcept;
int wndHeight(HWND hWnd) noexcept;

// MoveWindow to x = nLeft, y = nTop; a width of 0 keeps the current size.
// False when hWnd is not a window.
bool moveWindow(HWND hWnd, int top, int left, int width, int height, bool repaint) noexcept;
// Keeps the position and sets the size; 0 keeps that dimension.
bool wndSetSize(HWND hWnd, int width, int height, bool repaint) noexcept;
void setWndWidth(HWND hWnd, int width) noexcept;
void setWndHeight(HWND hWnd, int height) noexcept;
// Centres hWnd over hWndRef's window rectangle, or over the desktop when
// hWndRef is 0 or not a window.
void wndCenter(HWND hWnd, HWND hWndRef) noexcept;

}  // namespace xb::native

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(ISOVERWND)
XB_FUNC_DECL(SETMINMAX)
XB_FUNC_DECL(WNDADJBOTTOM)
XB_FUNC_DECL(WNDADJCLIENT)
XB_FUNC_DECL(WNDADJLEFT)
XB_FUNC_DECL(WNDADJRIGHT)
XB_FUNC_DECL(WNDADJTOP)
XB_FUNC_DECL(WNDLEFT)
XB_FUNC_DECL(WNDTOP)
