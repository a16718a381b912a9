#include "ide/asksave.h"

#include <windows.h>

#include <algorithm>

namespace xb::ide {

namespace {

// The box about to show, widened when its title would not show whole (a
// message box is as wide as its message and buttons, and cuts a title
// longer than they are); its buttons move with its middle.
HHOOK boxHook = nullptr;

LRESULT CALLBACK widenForTitle(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    const HWND box = reinterpret_cast<HWND>(wParam);
    UnhookWindowsHookEx(boxHook);
    boxHook = nullptr;
    char title[512] = {};
    const int length = GetWindowTextA(box, title, sizeof title);
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    const HFONT font = CreateFontIndirectA(&metrics.lfCaptionFont);
    const HDC dc = GetDC(box);
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE text{};
    GetTextExtentPoint32A(dc, title, length, &text);
    SelectObject(dc, old);
    ReleaseDC(box, dc);
    DeleteObject(font);
    // The title's text, the close button and the frame's edges beside it.
    const int needed = text.cx + 3 * GetSystemMetrics(SM_CXSIZE) + 4 * GetSystemMetrics(SM_CXFRAME);
    RECT frame{};
    GetWindowRect(box, &frame);
    const int grow = needed - (frame.right - frame.left);
    if (grow > 0) {
      const int screen = GetSystemMetrics(SM_CXSCREEN);
      const int width = std::min(needed, screen);
      const int left = std::max(0, std::min<int>(frame.left - grow / 2, screen - width));
      SetWindowPos(box, nullptr, left, frame.top, width, frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
      const int shift = (width - (frame.right - frame.left)) / 2;
      for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char cls[16] = {};
        GetClassNameA(child, cls, sizeof cls);
        if (lstrcmpiA(cls, "Button") != 0) continue;
        RECT r{};
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&r), 2);
        SetWindowPos(child, nullptr, r.left + shift, r.top, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
      }
    }
    return 0;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

Answer askYesNoCancel(const std::string& text, const std::string& title) {
  boxHook = SetWindowsHookExA(WH_CBT, widenForTitle, nullptr, GetCurrentThreadId());
  const int answer = MessageBoxA(GetActiveWindow(), text.c_str(), title.c_str(), MB_ICONQUESTION | MB_YESNOCANCEL);
  if (boxHook) {
    UnhookWindowsHookEx(boxHook);
    boxHook = nullptr;
  }
  switch (answer) {
    case IDYES: return Answer::Yes;
    case IDNO: return Answer::No;
    default: return Answer::Cancel;
  }
}

Answer askSaveChanges(const std::string& file) { return askYesNoCancel("Save changes ?", file + " has changed"); }

}  // namespace xb::ide
