#include "ide/idelayout.h"

#include <windows.h>

#include <algorithm>
#include <vector>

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
  // The document windows placed so far that are still open.
  static std::vector<HWND> placed;
  std::erase_if(placed, [wnd](HWND h) { return h == wnd || !IsWindow(h); });
  RECT own{};
  if (!GetWindowRect(wnd, &own)) return;
  const RECT area = documentArea();
  const int width = own.right - own.left, height = own.bottom - own.top;
  const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  const auto taken = [&](POINT at) {
    return std::any_of(placed.begin(), placed.end(), [at](HWND h) {
      RECT r{};
      return GetWindowRect(h, &r) && r.left == at.x && r.top == at.y;
    });
  };
  // Down a cascade one caption's step at a time from the area's corner; a
  // cascade that reaches the area's bottom starts again one step right of
  // the last one's start, so a new window never lies exactly over an open
  // one while there is room.
  POINT at{area.left, area.top};
  for (int column = 0, row = 0;; ++row) {
    const POINT spot{area.left + (column + row) * step, area.top + row * step};
    if (spot.y + height > area.bottom) {
      if (row == 0) break;  // no cascade fits: the corner
      ++column;
      row = -1;
      continue;
    }
    if (spot.x + width > area.right) break;
    if (!taken(spot)) {
      at = spot;
      break;
    }
  }
  SetWindowPos(wnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  placed.push_back(wnd);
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
