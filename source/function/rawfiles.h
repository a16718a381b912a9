// Files read and patched directly through the runtime's file functions:
// text lines, the key expression and FOR condition of an NTX index, the
// production-index flag of a DBF table.
#pragma once
#include <string>

#include "runtime/functions.h"

namespace xb {

// The FOR condition of an NTX index file ("" when its header marks none,
// or the file cannot be read): 256 bytes at offset 282, up to the first NUL.
std::string ntxCondition(const std::string& file);

}  // namespace xb

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(CNTXKEY)
