// Loading and freeing DLLs by name: LOADLIBRARY and FREELIBRARY.
#include "native/libraries.h"

#include <windows.h>

#include "native/native.h"
#include "runtime/functions.h"

namespace xb::native {

std::string besideProgram(const std::string& name) {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, n < MAX_PATH ? n : 0);
  folder.erase(folder.find_last_of("\\/") + 1);
  return folder + name;
}

}  // namespace xb::native

using namespace xb::native;

// LOADLIBRARY(cDll) -> the module handle, 0 when it cannot be loaded.
XB_FUNC(LOADLIBRARY) {
  if (!args[1].isString()) return xb::Value(int64_t{0});
  return handleValue(LoadLibraryA(args.cs(1).c_str()));
}

// FREELIBRARY(hDll) -> true when the module was freed.
XB_FUNC(FREELIBRARY) {
  const auto module = handleArg<HMODULE>(args, 1);
  return xb::Value(module != nullptr && FreeLibrary(module) != 0);
}
