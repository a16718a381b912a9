// The current resource module (where dialogs, bitmaps, strings and raw
// resources are loaded from), the registry of resource DLLs loaded by name,
// and the GDI-object log of the handles the native layer creates.
#pragma once
#include <windows.h>
#include "runtime/functions.h"

namespace xb::native {

// The current resource module as stored: 0 when none is set.
HINSTANCE StoredResModule() noexcept;

// Sets the current resource module (0 returns to the program).
void SetResModule(HINSTANCE module) noexcept;

// The module to load resources from: the current resource module, or the
// program instance when none is set (GETRESOURCES).
HINSTANCE CurrentResModule() noexcept;

// Loads the DLL of that name once however often it is asked for (the
// registry keys it by the global atom of the name); answers its module
// (0 when it could not be loaded; the name then stays registered with 0).
HINSTANCE LoadResDll(const char* name) noexcept;

// Frees one registered DLL by name, or by module handle; nothing when it is
// not registered.
void FreeResDll(const char* name) noexcept;
void FreeResDllModule(HINSTANCE module) noexcept;

// Frees every registered DLL, empties the registry and clears the current
// resource module.
void FreeResDlls() noexcept;

// ---- GDI-object log -------------------------------------------------------
// While the log is switched on (SETRESDEBUG), creators enter each new handle
// with its kind ("BMP", "BRUSH", "CUR", "FONT", "PAL") and deleters take it
// out. Both do nothing while the log is off.

bool ResLogEnabled() noexcept;
void ResLogAdd(const void* handle, const char* kind) noexcept;
void ResLogRemove(const void* handle) noexcept;

// Appends the log to "res.log" in the current folder (when on).
void ResLogWrite() noexcept;

// Deletes or destroys every logged handle and frees its entry (when on).
void ResLogFreeAll() noexcept;

}  // namespace xb::native

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(CRESTOSTR)
XB_FUNC_DECL(FREERESOURCES)
XB_FUNC_DECL(GETRESOURCES)
XB_FUNC_DECL(SETRESDEBUG)
