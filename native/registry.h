// Registry keys as runtime numbers.
#pragma once
#include <windows.h>

#include <cstdint>
#include "runtime/functions.h"

namespace xb::native {

// A key number as Windows takes it: the predefined roots, written as the
// 32-bit figures 0x80000000 to 0x800000FF (0x80000001 the current user),
// become the handles Windows defines, sign-extended in the 64-bit build;
// any other number is an opened key's handle.
inline int64_t registryKeyNumber(int64_t n) noexcept {
  if (n >= 0x80000000LL && n <= 0x800000FFLL) return static_cast<int32_t>(static_cast<uint32_t>(n));
  return n;
}

inline HKEY registryKey(int64_t n) noexcept {
  return reinterpret_cast<HKEY>(static_cast<intptr_t>(registryKeyNumber(n)));
}

}  // namespace xb::native

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(REGCREATEKEY)
XB_FUNC_DECL(REGDELETEKEY)
