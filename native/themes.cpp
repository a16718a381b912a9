// The themed look: the theme library loaded by name, the themed test made
// once per run, and the themed painters (parent backgrounds, header items,
// control colours in themed pages, size grips, rebar grippers).
#include "native/themes.h"

#include <string>

#include "native/native.h"
#include "native/procaddress.h"
#include "native/resources.h"
#include "runtime/functions.h"

namespace xb::native {

const ThemeApi& LoadThemeApi() noexcept {
  static const ThemeApi api = [] {
    ThemeApi a;
    a.module = LoadLibraryExA("UXTHEME.DLL", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!a.module) return a;
    a.IsAppThemed = procAddress<decltype(a.IsAppThemed)>(a.module, "IsAppThemed");
    a.OpenThemeData = procAddress<decltype(a.OpenThemeData)>(a.module, "OpenThemeData");
    a.DrawThemeBackground = procAddress<decltype(a.DrawThemeBackground)>(a.module, "DrawThemeBackground");
    a.DrawThemeParentBackground =
        procAddress<decltype(a.DrawThemeParentBackground)>(a.module, "DrawThemeParentBackground");
    a.CloseThemeData = procAddress<decltype(a.CloseThemeData)>(a.module, "CloseThemeData");
    a.DrawThemeText = procAddress<decltype(a.DrawThemeText)>(a.module, "DrawThemeText");
    a.GetThemeBackgroundContentRect =
        procAddress<decltype(a.GetThemeBackgroundContentRect)>(a.module, "GetThemeBackgroundContentRect");
    a.SetWindowTheme = procAddress<decltype(a.SetWindowTheme)>(a.module, "SetWindowTheme");
    a.EnableThemeDialogTexture =
        procAddress<decltype(a.EnableThemeDialogTexture)>(a.module, "EnableThemeDialogTexture");
    return a;
  }();
  return api;
}

namespace {

bool hasManifestResource(HMODULE module) noexcept {
  return module && FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24)) != nullptr;
}

// A manifest file beside the program: its own file name with ".Manifest"
// appended.
bool hasManifestFile() noexcept {
  char path[MAX_PATH + 1] = {};
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return false;
  const std::string file = std::string(path, n) + ".Manifest";
  const DWORD attr = GetFileAttributesA(file.c_str());
  return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

int decideThemed() noexcept {
  const ThemeApi& api = LoadThemeApi();
  if (!api.IsAppThemed) return 0;
  if ((hasManifestResource(CurrentResModule()) || hasManifestResource(AppInstance())) && api.IsAppThemed())
    return 1;
  return hasManifestFile() ? 1 : 0;
}

// Theme data of one class for one window, closed again at the end of the
// scope; empty when the library or the class is missing.
class Theme {
public:
  Theme(HWND hWnd, const wchar_t* cls) noexcept : api_(LoadThemeApi()) {
    if (api_.OpenThemeData && api_.CloseThemeData) theme_ = api_.OpenThemeData(hWnd, cls);
  }
  ~Theme() {
    if (theme_) api_.CloseThemeData(theme_);
  }
  Theme(const Theme&) = delete;
  Theme& operator=(const Theme&) = delete;

  explicit operator bool() const noexcept { return theme_ != nullptr; }
  void background(HDC dc, int part, int state, const RECT& r) const noexcept {
    if (theme_ && api_.DrawThemeBackground) api_.DrawThemeBackground(theme_, dc, part, state, &r, nullptr);
  }
  void text(HDC dc, int part, int state, const std::wstring& s, const RECT& r) const noexcept {
    if (theme_ && api_.DrawThemeText)
      api_.DrawThemeText(theme_, dc, part, state, s.c_str(), static_cast<int>(s.size()), 0, 0, &r);
  }

private:
  const ThemeApi& api_;
  HTHEME theme_ = nullptr;
};

// Text of the OEM code page as wide characters.
std::wstring oemToWide(const std::string& s) {
  if (s.empty()) return {};
  const int n = MultiByteToWideChar(CP_OEMCP, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_OEMCP, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

std::string windowClassOf(HWND h) {
  char name[256] = {};
  GetClassNameA(h, name, sizeof name);
  return name;
}

}  // namespace

int ManifestThemed() noexcept {
  static const int themed = decideThemed();
  return themed;
}

void DrawThemedSizeGrip(HWND hWnd, HDC hDC) noexcept {
  Theme theme(hWnd, L"Status");
  if (!theme) return;
  RECT r{};
  GetClientRect(hWnd, &r);
  r.left = r.right - 20;
  r.bottom -= 1;
  theme.background(hDC, 3, 0, r);
}

void DrawThemedRebarGripper(HWND hWnd, bool horizontal, HDC hDC) noexcept {
  Theme theme(hWnd, L"Rebar");
  if (!theme) return;
  RECT r{};
  GetClientRect(hWnd, &r);
  if (horizontal) {
    theme.background(hDC, 2, 0, RECT{r.left, r.top + 2, r.left + 10, r.bottom - 2});
  } else {
    theme.background(hDC, 1, 0, RECT{r.left + 2, r.top, r.right - 3, r.top + 10});
  }
}

}  // namespace xb::native

using namespace xb;
using namespace xb::native;

XB_FUNC(ISAPPTHEMED) { return Value(ManifestThemed() != 0); }

// DRAWPBACK(hWnd, hDC): the parent's themed background over the window's
// client rectangle, when the application is themed.
XB_FUNC(DRAWPBACK) {
  const ThemeApi& api = LoadThemeApi();
  if (ManifestThemed() && api.DrawThemeParentBackground) {
    HWND h = handleArg<HWND>(args, 1);
    RECT r{};
    GetClientRect(h, &r);
    api.DrawThemeParentBackground(h, handleArg<HDC>(args, 2), &r);
  }
  return Value();
}

// DRAWHEADER(hWnd, hDC, nTop, nLeft, nBottom, nRight, cText, lHot): a
// themed header item and its text.
XB_FUNC(DRAWHEADER) {
  Theme theme(handleArg<HWND>(args, 1), L"Header");
  if (!theme) return Value();
  HDC dc = handleArg<HDC>(args, 2);
  const int state = args.lg(8) ? 2 : 1;
  RECT r{static_cast<LONG>(args.ni(4)), static_cast<LONG>(args.ni(3)), static_cast<LONG>(args.ni(6)),
         static_cast<LONG>(args.ni(5))};
  theme.background(dc, 1, state, r);
  OffsetRect(&r, 0, 1);
  r.left += 4;
  theme.text(dc, 1, state, oemToWide(args.cs(7)), r);
  return Value();
}

// DRAWTHEMED(hCtl, hDC): the colour answer for a control inside a themed
// page. Static texts draw transparently; buttons with style bit 0 (other
// than group boxes) show the pixels of the window behind them; group boxes
// get the white stock brush, everything else the null brush.
XB_FUNC(DRAWTHEMED) {
  HWND ctl = handleArg<HWND>(args, 1);
  HDC dc = handleArg<HDC>(args, 2);
  HWND parent = GetParent(ctl);
  HWND grand = parent ? GetParent(parent) : nullptr;
  HWND source = grand ? grand : parent;
  const LONG_PTR style = GetWindowLongPtrA(ctl, GWL_STYLE);
  const bool groupBox = (style & 7) == 7;
  const std::string cls = windowClassOf(ctl);
  if (cls == "Static") {
    SetBkMode(dc, TRANSPARENT);
  } else if (cls == "Button" && !groupBox && (style & 1) && source) {
    POINT origin{0, 0};
    MapWindowPoints(ctl, source, &origin, 1);
    RECT r{};
    GetClientRect(ctl, &r);
    if (HDC from = GetDC(source)) {
      BitBlt(dc, 0, 0, r.right, r.bottom, from, origin.x, origin.y, SRCCOPY);
      ReleaseDC(source, from);
    }
  }
  return handleValue(GetStockObject(groupBox ? WHITE_BRUSH : NULL_BRUSH));
}

// ISTHEMEACTIVE(): whether the system's themes are on, asked of the theme
// library loaded for this call only.
XB_FUNC(ISTHEMEACTIVE) {
  HMODULE module = LoadLibraryExA("UxTheme.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!module) return Value(false);
  bool active = false;
  if (auto isActive = procAddress<BOOL(WINAPI*)()>(module, "IsThemeActive")) active = isActive() != 0;
  FreeLibrary(module);
  return Value(active);
}
