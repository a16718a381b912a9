// Loading and freeing DLLs by name: LOADLIBRARY and FREELIBRARY; the full
// name of a DLL the library ships beside the program.
#pragma once
#include <string>

#include "runtime/functions.h"

namespace xb::native {

// `name` in the folder of the program's own file: a DLL of the library's
// own is never looked for in the current folder or along the search path.
std::string besideProgram(const std::string& name);

}  // namespace xb::native

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(FREELIBRARY)
XB_FUNC_DECL(LOADLIBRARY)
