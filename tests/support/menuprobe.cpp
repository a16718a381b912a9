// A DLL that a test loads into a program it drives (AmbrelApp) to look at
// what only the process itself can read: its main menu, and the pixels of
// its windows. Loaded, it reads the request in the file XB_PROBE names
// plus ".req", answers into the file XB_PROBE names and then declines to
// stay loaded, so that the next look loads it afresh.
//
//   "menu"                     the menu of the process's first visible
//                              top-level window that has one, one line per
//                              item, "depth<TAB>id<TAB>state<TAB>text"
//                              (depth 0 for the bar, id -1 for an item that
//                              opens a submenu)
//   "capture H L T R B"        the pixels of the client area of window H in
//                              the rectangle L, T, R, B: width and height
//                              as two 4-byte numbers, then top-down rows of
//                              4-byte pixels 0x00RRGGBB
//   "menubar H"                the pixels of window H's menu bar, as above
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>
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

// The main window ("Ambrel ..."), which other windows with menus of their
// own (a table's) may be in front of; else the first window with a menu.
BOOL CALLBACK findMenuWindow(HWND h, LPARAM p) {
  DWORD owner = 0;
  GetWindowThreadProcessId(h, &owner);
  if (owner != GetCurrentProcessId() || !IsWindowVisible(h) || !GetMenu(h)) return TRUE;
  // The title read without a message to the window's thread, which may
  // be busy.
  wchar_t title[16] = {};
  InternalGetWindowText(h, title, 16);
  const bool main = std::wcsncmp(title, L"Ambrel", 6) == 0;
  HWND& found = *reinterpret_cast<HWND*>(p);
  if (main || !found) found = h;
  return main ? FALSE : TRUE;
}

// The pixels of rectangle r of the window's client area, or of the whole
// window (its frame and menu bar too).
void writeCapture(FILE* out, HWND window, RECT r, bool whole = false) {
  const int width = r.right - r.left, height = r.bottom - r.top;
  if (!IsWindow(window) || width <= 0 || height <= 0) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC dc = whole ? GetWindowDC(window) : GetDC(window);
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, dib);
  BitBlt(mem, 0, 0, width, height, dc, r.left, r.top, SRCCOPY);
  GdiFlush();
  const unsigned size[2] = {static_cast<unsigned>(width), static_cast<unsigned>(height)};
  std::fwrite(size, sizeof size, 1, out);
  std::fwrite(bits, 4, static_cast<size_t>(width) * height, out);
  SelectObject(mem, old);
  DeleteObject(dib);
  DeleteDC(mem);
  ReleaseDC(window, dc);
}

void probe() {
  char file[MAX_PATH] = {};
  if (!GetEnvironmentVariableA("XB_PROBE", file, sizeof file)) return;
  char request[256] = {};
  if (FILE* in = std::fopen((std::string(file) + ".req").c_str(), "rb")) {
    std::fread(request, 1, sizeof request - 1, in);
    std::fclose(in);
  }
  const std::string partial = std::string(file) + ".part";
  FILE* out = std::fopen(partial.c_str(), "wb");
  if (!out) return;
  unsigned long long window = 0;
  RECT r{};
  if (std::sscanf(request, "capture %llu %ld %ld %ld %ld", &window, &r.left, &r.top, &r.right, &r.bottom) == 5) {
    writeCapture(out, reinterpret_cast<HWND>(static_cast<uintptr_t>(window)), r);
  } else if (std::sscanf(request, "menubar %llu", &window) == 1) {
    const HWND h = reinterpret_cast<HWND>(static_cast<uintptr_t>(window));
    MENUBARINFO bar{};
    bar.cbSize = sizeof bar;
    RECT frame{};
    if (GetMenuBarInfo(h, OBJID_MENU, 0, &bar) && GetWindowRect(h, &frame)) {
      OffsetRect(&bar.rcBar, -frame.left, -frame.top);
      writeCapture(out, h, bar.rcBar, true);
    }
  } else {
    HWND menuWindow = nullptr;
    EnumWindows(findMenuWindow, reinterpret_cast<LPARAM>(&menuWindow));
    if (menuWindow) writeMenu(out, GetMenu(menuWindow), 0);
  }
  std::fclose(out);
  MoveFileExA(partial.c_str(), file, MOVEFILE_REPLACE_EXISTING);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  probe();
  return FALSE;
}
