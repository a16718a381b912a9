// Scans of texts shared by the text functions and the menu painters: the
// byte-in-set test and the token scan of STRTOKEN.
#pragma once
#include <cstddef>
#include <string_view>
#include "runtime/functions.h"

namespace xb::native {

// True when the byte c occurs in the NUL-terminated set; the ending NUL
// itself never matches.
inline bool CharInSet(char c, const char* set) noexcept {
  if (c == '\0') return false;
  for (; *set; ++set)
    if (*set == c) return true;
  return false;
}

// The n-th token of text (n = 0 gives the first token too), or an empty
// view when the text has fewer tokens. The text ends at its end or at a
// NUL byte. With a space separator (also for sep = NUL) runs of spaces
// separate tokens and leading spaces are skipped; with another separator
// each one separates, empty tokens count, and one leading separator is
// skipped.
std::string_view StrTokenScan(std::string_view text, size_t n, char sep) noexcept;

}  // namespace xb::native

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(STRTOKEN)
