// Window and message helpers shared by the native functions and the class
// code.
#pragma once
#include <windows.h>

#include <string>

#include "runtime/value.h"
#include "runtime/functions.h"

namespace xb::native {

// The whole window text; "" when hWnd is not a window or has no text.
std::string windowText(HWND hWnd);

// A message parameter from a value: a string passes the address of its
// characters (for Windows to read), anything else its number.
LPARAM messageParam(const Value& v) noexcept;

}  // namespace xb::native

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(CMDISTRUCT)
XB_FUNC_DECL(GETACTIVEWINDOW)
XB_FUNC_DECL(GETFOCUS)
XB_FUNC_DECL(GETFRAMEPROC)
XB_FUNC_DECL(GETMDICHLPROC)
XB_FUNC_DECL(WNDHASSCROLLS)
