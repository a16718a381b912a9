// The string functions, the character tests (ISALPHA...), and LEN, EMPTY
// and VALTYPE.
#pragma once
#include <string_view>

#include "runtime/functions.h"

namespace xb {

// A text without its leading blanks (space, tab, line feed, vertical tab,
// form feed, carriage return) and its trailing spaces, as ALLTRIM gives it.
std::string_view allTrimmed(std::string_view s) noexcept;

}  // namespace xb

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(ALLTRIM)
XB_FUNC_DECL(EMPTY)
XB_FUNC_DECL(LOWER)
XB_FUNC_DECL(LTRIM)
XB_FUNC_DECL(PADC)
XB_FUNC_DECL(PADR)
XB_FUNC_DECL(RTRIM)
XB_FUNC_DECL(UPPER)
XB_FUNC_DECL(VALTYPE)
