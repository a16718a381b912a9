// Driven steps (steps.h's driveSteps) over the dialogs the code under test
// runs: the dialog found by its title, a step that acts once it is up, one
// that waits until dialogs are gone, one that lets posted input land, a
// file chosen in a file dialog, and the end of a run that got stuck.
//
//   xbtest::driveSteps({xbtest::whenDialog("Go To", [](HWND d) { ... }), xbtest::pauseStep(), ...},
//                      [&] { runTheDialog(); }, 400, xbtest::cancelDialog("Go To"));
#pragma once
#include <windows.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace xbtest {

// The visible dialog (window class "#32770") titled so, else null.
inline HWND visibleDialog(const char* title) {
  HWND h = FindWindowA("#32770", title);
  return h && IsWindowVisible(h) ? h : nullptr;
}

// The centre of a window's client area.
inline POINT centreOf(HWND h) {
  RECT r{};
  GetClientRect(h, &r);
  return {r.right / 2, r.bottom / 2};
}

// A step done at its fourth try: the input posted before it lands meanwhile.
inline std::function<bool()> pauseStep() {
  return [n = 0]() mutable { return ++n > 3; };
}

// A step that waits for the dialog titled so, then acts on it.
inline std::function<bool()> whenDialog(const char* title, std::function<void(HWND)> act) {
  return [title, act = std::move(act)] {
    HWND d = visibleDialog(title);
    if (!d) return false;
    act(d);
    return true;
  };
}

// A step that waits until none of the dialogs titled so is up, then does
// `then`.
inline std::function<bool()> whenGone(std::initializer_list<const char*> titles, std::function<void()> then = {}) {
  return [all = std::vector<const char*>(titles), then = std::move(then)] {
    for (const char* t : all)
      if (visibleDialog(t)) return false;
    if (then) then();
    return true;
  };
}

// Types a file name into the file dialog titled so and presses its Open
// button; false while the dialog is not up (a step's answer).
inline bool chooseFile(const char* title, const std::string& file) {
  HWND files = visibleDialog(title);
  if (!files) return false;
  // The file name's combo box (cmb13), or the edit control inside it.
  HWND edit = GetDlgItem(files, 0x47C);
  for (HWND h = edit; h; h = GetWindow(h, GW_CHILD)) {
    char cls[16] = {};
    GetClassNameA(h, cls, sizeof cls);
    if (std::string(cls) == "Edit") edit = h;
  }
  SetWindowTextA(edit, file.c_str());
  SendMessageA(GetDlgItem(files, IDOK), BM_CLICK, 0, 0);
  return true;
}

// What a stuck run calls: Cancel pressed in the dialog titled so, which
// ends its loop.
inline std::function<void()> cancelDialog(const char* title) {
  return [title] {
    if (HWND d = visibleDialog(title)) PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
  };
}

}  // namespace xbtest
