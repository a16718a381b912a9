#include "ide/idelayout.h"

#include <windows.h>

#include <algorithm>

#include "ide/ambrelide.h"
#include "source/classes/window.h"

namespace xb {

namespace {

HWND mainWindow() {
  if (TAmbrelIDE* env = environment())
    if (auto* main = as<TWindow>(env->oWndMain)) return reinterpret_cast<HWND>(static_cast<intptr_t>(main->hWnd.asInt()));
  return nullptr;
}

// The desktop's work area less the main window's band.
RECT freeArea() {
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  RECT main{};
  if (HWND h = mainWindow(); h && IsWindowVisible(h) && GetWindowRect(h, &main))
    area.top = std::clamp(main.bottom, area.top, area.bottom);
  return area;
}

// The free area less the inspector's column on its left, while the
// inspector shows: a document window leaves it in view.
RECT documentArea() {
  RECT area = freeArea();
  TAmbrelIDE* env = environment();
  auto* inspector = env ? as<TWindow>(env->oInspector) : nullptr;
  RECT r{};
  if (HWND h = inspector ? reinterpret_cast<HWND>(static_cast<intptr_t>(inspector->hWnd.asInt())) : nullptr;
      h && IsWindowVisible(h) && GetWindowRect(h, &r) && r.right > area.left && r.right < area.right)
    area.left = r.right;
  return area;
}

}  // namespace

void placeDocumentWindow(HWND wnd) {
  static HWND last = nullptr;
  RECT own{};
  if (!GetWindowRect(wnd, &own)) return;
  const RECT area = documentArea();
  const int width = own.right - own.left, height = own.bottom - own.top;
  const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  POINT at{area.left, area.top};
  RECT previous{};
  if (last && last != wnd && IsWindow(last) && GetWindowRect(last, &previous))
    at = {previous.left + step, previous.top + step};
  if (at.x < area.left || at.y < area.top || at.x + width > area.right || at.y + height > area.bottom)
    at = {area.left, area.top};
  SetWindowPos(wnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  last = wnd;
}

int64_t toolWindowHeight() {
  const int screen = GetSystemMetrics(SM_CYSCREEN);
  int64_t height = screen;
  if (TAmbrelIDE* env = environment())
    if (auto* main = as<TWindow>(env->oWndMain)) {
      RECT r{};
      if (GetWindowRect(reinterpret_cast<HWND>(static_cast<intptr_t>(main->hWnd.asInt())), &r))
        height -= r.bottom - r.top;
    }
  // A task bar hidden below the screen's edge takes no room.
  if (HWND tray = FindWindowA("Shell_TrayWnd", nullptr)) {
    RECT r{};
    if (GetWindowRect(tray, &r) && r.top <= screen - (r.bottom - r.top)) height -= r.bottom - r.top;
  }
  return height;
}

}  // namespace xb
