// DLL functions called by name through a descriptor string: the export's
// address (pointer-sized, little-endian), the calling convention, the
// result's type code, the parameter count and one type code per parameter.
#pragma once
#include <cstddef>
#include "runtime/functions.h"

namespace xb::native {

// Type codes of results and parameters.
enum DllType : unsigned char {
  kDllNone = 0,     // parameter skipped, result nil
  kDllShort = 1,    // 1, 2: 16-bit integer
  kDllLong = 3,     // 3, 4: 32-bit integer
  kDllBool = 5,     // logical as 1 / 0
  kDllVoid = 6,     // 32-bit integer parameter, nil result
  kDllHandle = 7,   // pointer-sized value or handle; by reference: pointer-sized cell
  kDllText = 8,     // 8, 9: address of the text; result: a NUL-terminated text copied
  kDllBuffer = 9,
  kDllLongPtr = 10,  // 10, 12: 32-bit value; by reference: 32-bit cell
  kDllDouble = 11,   // 8-byte double by value; result: the address of a double
  kDllDword = 12,
};

// The most parameters a descriptor describes.
constexpr size_t kDllMaxParams = 19;
// Bytes of the descriptor before the parameter codes: the address, then the
// convention, result and count bytes.
constexpr size_t kDllHeader = sizeof(void*) + 3;

}  // namespace xb::native

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(CALLDLL)
XB_FUNC_DECL(GETPROCADD)
