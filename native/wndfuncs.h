// Window and message helpers shared by the native functions and the class
// code.
#pragma once
#include <windows.h>

#include <string>

#include "runtime/value.h"

namespace xb::native {

// The whole window text; "" when hWnd is not a window or has no text.
std::string windowText(HWND hWnd);

// A message parameter from a value: a string passes the address of its
// characters (for Windows to read), anything else its number.
LPARAM messageParam(const Value& v) noexcept;

}  // namespace xb::native
