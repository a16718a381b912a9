// The library's private window messages (WM_USER range, from 0x800): the
// messages parents reflect to their controls and the library's own events.
#pragma once
#include <windows.h>

namespace xb::native {

constexpr UINT WM_QX_CLICK = 0x800;          // click: a parent's Command, notification code 0
constexpr UINT WM_QX_LINEUP = 0x801;         // scroll line up, to a scroll-bar control
constexpr UINT WM_QX_LINEDOWN = 0x802;       // scroll line down
constexpr UINT WM_QX_PAGEUP = 0x803;         // scroll page up
constexpr UINT WM_QX_PAGEDOWN = 0x804;       // scroll page down
constexpr UINT WM_QX_CHANGE = 0x805;         // change: notification code 1
constexpr UINT WM_QX_COLORS = 0x806;         // control colours (wParam device context)
constexpr UINT WM_QX_DRAWITEM = 0x808;       // owner draw reflected to the control
constexpr UINT WM_QX_LOSTFOCUS = 0x809;      // deferred lost focus (posted)
constexpr UINT WM_QX_THUMBPOS = 0x80A;       // thumb position (wParam position)
constexpr UINT WM_QX_MENUHELP = 0x80D;       // F1 pressed in a menu
constexpr UINT WM_QX_THUMBTRACK = 0x80E;     // thumb track (wParam position)
constexpr UINT WM_QX_DROPOVER = 0x80F;       // drop over (lParam row low, column high)
constexpr UINT WM_QX_CHANGEFOCUS = 0x810;    // change focus (posted)
constexpr UINT WM_QX_SOCKET = 0x811;         // socket event
constexpr UINT WM_QX_CLOSEUP = 0x812;        // combo box closed up: notification code 8
constexpr UINT WM_QX_TASKBAR = 0x813;        // task-bar event

}  // namespace xb::native
