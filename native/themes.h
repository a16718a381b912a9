// The themed look of the controls: UXTHEME.DLL loaded by name at the first
// need (the library runs without it), the once-per-run decision whether the
// application is themed, and the themed painters the native layer uses.
#pragma once
#include <windows.h>
#include <uxtheme.h>
#include "runtime/functions.h"

namespace xb::native {

// The theme library and the functions looked up in it; every pointer is
// null when the library or that export is missing.
struct ThemeApi {
  HMODULE module = nullptr;
  BOOL(WINAPI* IsAppThemed)() = nullptr;
  HTHEME(WINAPI* OpenThemeData)(HWND, LPCWSTR) = nullptr;
  HRESULT(WINAPI* DrawThemeBackground)(HTHEME, HDC, int, int, const RECT*, const RECT*) = nullptr;
  HRESULT(WINAPI* DrawThemeParentBackground)(HWND, HDC, const RECT*) = nullptr;
  HRESULT(WINAPI* CloseThemeData)(HTHEME) = nullptr;
  HRESULT(WINAPI* DrawThemeText)(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, DWORD, const RECT*) = nullptr;
  HRESULT(WINAPI* GetThemeBackgroundContentRect)(HTHEME, HDC, int, int, const RECT*, RECT*) = nullptr;
  HRESULT(WINAPI* SetWindowTheme)(HWND, LPCWSTR, LPCWSTR) = nullptr;
  HRESULT(WINAPI* EnableThemeDialogTexture)(HWND, DWORD) = nullptr;
};

// Loads the library and looks the functions up on the first call; later
// calls answer what the first one found.
const ThemeApi& LoadThemeApi() noexcept;

// 1 when the application is themed, else 0: decided on the first call and
// kept for the rest of the run.
int ManifestThemed() noexcept;

// The themed status-bar size grip in the rightmost 20 pixels of the
// window's client area; nothing without a theme.
void DrawThemedSizeGrip(HWND hWnd, HDC hDC) noexcept;

// A themed rebar gripper: a 10-pixel strip at the left edge of a horizontal
// bar, or at the top of a vertical one; nothing without a theme.
void DrawThemedRebarGripper(HWND hWnd, bool horizontal, HDC hDC) noexcept;

}  // namespace xb::native

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(DRAWPBACK)
XB_FUNC_DECL(DRAWTHEMED)
XB_FUNC_DECL(ISAPPTHEMED)
