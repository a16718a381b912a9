// What the single-line and the multi-line field share: the calls they make
// of the EDIT window they subclass, and how they take the mouse.
#pragma once
#include <windows.h>

#include <utility>

#include "source/classes/brush.h"
#include "source/classes/control.h"
#include "source/classes/cursor.h"
#include "source/classes/members.h"

namespace xb {

// A message passed to the EDIT window's own procedure (the one the field
// replaced), or sent to the window when the field replaced none.
inline LRESULT callEditProc(HWND h, WNDPROC proc, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? CallWindowProcA(proc, h, msg, wParam, lParam) : SendMessageA(h, msg, wParam, lParam);
}

// A field's background: its brush, else the EDIT window's own erasing.
inline void eraseFieldBackground(HWND h, HDC dc, const Value& brush, WNDPROC proc) {
  RECT r{};
  GetClientRect(h, &r);
  if (auto* held = as<TBrush>(brush))
    FillRect(dc, &r, handleOf<HBRUSH>(held->hBrush));
  else
    callEditProc(h, proc, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
}

// The selection's start and end.
inline std::pair<int, int> editSelection(HWND h) {
  DWORD start = 0, end = 0;
  SendMessageA(h, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {static_cast<int>(start), static_cast<int>(end)};
}

// The mouse over a field that is not being dragged: the owner shows the
// field's message, the field its own cursor or the text beam, and the
// tooltip follows.
inline void hoverAsTextField(TControl& field) {
  if (auto* parent = as<TWindow>(field.oWnd)) parent->SetMsg(field.cMsg, Value());
  if (auto* cursor = as<TCursor>(field.oCursor))
    SetCursor(handleOf<HCURSOR>(cursor->hCursor));
  else
    SetCursor(LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_IBEAM)));
  field.CheckToolTip();
}

}  // namespace xb
