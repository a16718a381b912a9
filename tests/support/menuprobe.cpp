// A DLL that a test loads into a program it drives (AmbrelApp::chooseMenu)
// to read that program's main menu: a menu can only be read inside the
// process that owns it. Loaded, it writes the menu of the process's first
// visible top-level window that has one to the file that XB_MENU_PROBE
// names, one line per item, "depth<TAB>id<TAB>state<TAB>text" (depth 0 for
// the bar, id -1 for an item that opens a submenu), and then declines to
// stay loaded, so that the next look loads it afresh.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

void writeMenu(FILE* out, HMENU menu, int depth) {
  for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
    char text[256] = {};
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING | MIIM_ID | MIIM_STATE | MIIM_SUBMENU | MIIM_FTYPE | MIIM_DATA;
    info.dwTypeData = text;
    info.cch = sizeof text - 1;
    if (!GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info)) continue;
    const long long id = info.hSubMenu ? -1 : static_cast<long long>(info.wID);
    // An owner-drawn item added with a text keeps the text's address as
    // its item data (the menu holds no text of it).
    const char* shown = text;
    if (!*text && (info.fType & MFT_OWNERDRAW) && info.dwItemData &&
        !IsMenu(reinterpret_cast<HMENU>(info.dwItemData)) &&
        !IsBadStringPtrA(reinterpret_cast<const char*>(info.dwItemData), 256))
      shown = reinterpret_cast<const char*>(info.dwItemData);
    std::fprintf(out, "%d\t%lld\t%u\t%s\n", depth, id, info.fState, shown);
    if (info.hSubMenu) writeMenu(out, info.hSubMenu, depth + 1);
  }
}

BOOL CALLBACK findMenuWindow(HWND h, LPARAM p) {
  DWORD owner = 0;
  GetWindowThreadProcessId(h, &owner);
  if (owner != GetCurrentProcessId() || !IsWindowVisible(h) || !GetMenu(h)) return TRUE;
  *reinterpret_cast<HWND*>(p) = h;
  return FALSE;
}

void probe() {
  char file[MAX_PATH] = {};
  if (!GetEnvironmentVariableA("XB_MENU_PROBE", file, sizeof file)) return;
  HWND window = nullptr;
  EnumWindows(findMenuWindow, reinterpret_cast<LPARAM>(&window));
  const std::string partial = std::string(file) + ".part";
  FILE* out = std::fopen(partial.c_str(), "wb");
  if (!out) return;
  if (window) writeMenu(out, GetMenu(window), 0);
  std::fclose(out);
  MoveFileExA(partial.c_str(), file, MOVEFILE_REPLACE_EXISTING);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  probe();
  return FALSE;
}
