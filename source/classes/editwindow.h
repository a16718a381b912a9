// What the single-line and the multi-line field ask of the EDIT window
// they subclass.
#pragma once
#include <windows.h>

#include <utility>

namespace xb {

// A message passed to the EDIT window's own procedure (the one the field
// replaced), or sent to the window when the field replaced none.
inline LRESULT callEditProc(HWND h, WNDPROC proc, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? CallWindowProcA(proc, h, msg, wParam, lParam) : SendMessageA(h, msg, wParam, lParam);
}

// The selection's start and end.
inline std::pair<int, int> editSelection(HWND h) {
  DWORD start = 0, end = 0;
  SendMessageA(h, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {static_cast<int>(start), static_cast<int>(end)};
}

}  // namespace xb
