// ASCII character classes and case. The runtime's text functions test and
// change only the ASCII letters and digits, whatever the code page.
#pragma once
#include "runtime/names.h"  // upperChar

namespace xb {

constexpr bool isDigitChar(char c) noexcept { return c >= '0' && c <= '9'; }
constexpr bool isUpperChar(char c) noexcept { return c >= 'A' && c <= 'Z'; }
constexpr bool isLowerChar(char c) noexcept { return c >= 'a' && c <= 'z'; }
constexpr bool isAlphaChar(char c) noexcept { return isLowerChar(c) || isUpperChar(c); }
constexpr char lowerChar(char c) noexcept { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
// The characters of a name of the language: a letter or "_" first, then
// letters, digits and "_".
constexpr bool isNameStart(char c) noexcept { return isAlphaChar(c) || c == '_'; }
constexpr bool isNameChar(char c) noexcept { return isNameStart(c) || isDigitChar(c); }

}  // namespace xb
