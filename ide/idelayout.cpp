#include "ide/idelayout.h"

#include <windows.h>

#include "ide/ambrelide.h"
#include "source/classes/window.h"

namespace xb {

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
