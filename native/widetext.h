// Texts between the runtime's byte strings and Windows' UTF-16 strings, in
// a code page (the ANSI code page unless another is given). Embedded zero
// characters travel both ways.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>

namespace xb::native {

std::wstring widen(std::string_view s, UINT codePage = CP_ACP);
std::string narrow(std::wstring_view w, UINT codePage = CP_ACP);

}  // namespace xb::native
