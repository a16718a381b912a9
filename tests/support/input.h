// Synthetic mouse and keyboard input for GUI tests, in two forms.
//
// xbtest::post — messages posted straight to one window's queue.  They need
// no focus, cursor position or window order, so they are deterministic, also
// under Wine without a window manager.  They bypass hit testing and capture
// and do not change the keyboard state (GetKeyState sees no Shift or Ctrl):
// modifiers for the mouse go in `keys` (MK_SHIFT, MK_CONTROL).  Posted
// WM_KEYDOWN becomes WM_CHAR through TranslateMessage in the pump, as a real
// key press does; that WM_CHAR is queued when the key is dispatched, behind
// anything posted before, so pump between posts where the order matters.
//
// xbtest::input — SendInput: the input travels the system's way, as a user's
// would: the cursor moves, the window under it gets the mouse (capture,
// WM_NCHITTEST, activation on click), keys go to the focused window and the
// keyboard state follows.  Under Wine without a window manager this works
// for windows that are shown and on top; call focus() before keys.
//
// Both only queue input: pump (waitUntil, pumpFor) to have it delivered.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string_view>

namespace xbtest {

enum class Button { Left, Right, Middle };

namespace post {
void mouseMove(HWND hwnd, POINT client, WPARAM keys = 0);
void mouseDown(HWND hwnd, POINT client, Button button = Button::Left, WPARAM keys = 0);
void mouseUp(HWND hwnd, POINT client, Button button = Button::Left, WPARAM keys = 0);
// Down and up at one point.
void click(HWND hwnd, POINT client, Button button = Button::Left, WPARAM keys = 0);
// Down, up, double-click, up: what a window of a CS_DBLCLKS class receives.
void doubleClick(HWND hwnd, POINT client, Button button = Button::Left, WPARAM keys = 0);
void keyDown(HWND hwnd, UINT vk);
void keyUp(HWND hwnd, UINT vk);
// Key down and up.
void key(HWND hwnd, UINT vk);
// One WM_CHAR per UTF-16 unit.
void text(HWND hwnd, std::wstring_view chars);
}  // namespace post

namespace input {
// The mouse moves to a point of hwnd's client area.
void mouseMove(HWND hwnd, POINT client);
void mouseDown(HWND hwnd, POINT client, Button button = Button::Left);
void mouseUp(HWND hwnd, POINT client, Button button = Button::Left);
void click(HWND hwnd, POINT client, Button button = Button::Left);
void doubleClick(HWND hwnd, POINT client, Button button = Button::Left);
// The left button pressed at `from`, the mouse moved halfway and on to
// `to`, and released there; each step lands (the test thread's messages
// pumped) before the next, as a hand's would.
void drag(HWND hwnd, POINT from, POINT to);
void keyDown(WORD vk);
void keyUp(WORD vk);
// Key down and up, with modifiers (VK_SHIFT, VK_CONTROL, VK_MENU) held.
void key(WORD vk, std::initializer_list<WORD> modifiers = {});
// Types characters as Unicode key input (KEYEVENTF_UNICODE).
void text(std::wstring_view chars);
}  // namespace input

// Brings hwnd's top-level window to the foreground and gives hwnd the
// keyboard focus; true when hwnd has it.
bool focus(HWND hwnd);

}  // namespace xbtest
