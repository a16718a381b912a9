// System-information utilities: the system font, the Windows version by
// name, the runtime's version text, and fixed answers of the older system.
#include "source/function/sysinfo.h"

#include <windows.h>

#include <cstdint>
#include <string>

#include "runtime/functions.h"

// The face name of the system's dialog font. Every Windows this program
// runs on is of the NT family, whose face it is.
XB_FUNC(GETSYSFONT) { return xb::Value("Ms Sans Serif"); }

namespace {

// The Windows version by name: "Vista", "Server 2003", "XP", "2000" and "NT"
// on the NT platform, "ME", "98" and "95" on the 9x platform; "" for others.
std::string winVersionName() {
  OSVERSIONINFOA v{};
  v.dwOSVersionInfoSize = sizeof v;
  if (!GetVersionExA(&v)) return "";
  if (v.dwPlatformId == VER_PLATFORM_WIN32_NT) {
    if (v.dwMajorVersion == 6 && v.dwMinorVersion == 0) return "Vista";
    if (v.dwMajorVersion == 5 && v.dwMinorVersion == 2) return "Server 2003";
    if (v.dwMajorVersion == 5 && v.dwMinorVersion == 1) return "XP";
    if (v.dwMajorVersion == 5 && v.dwMinorVersion == 0) return "2000";
    if (v.dwMajorVersion <= 4) return "NT";
    return "";
  }
  if (v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && v.dwMajorVersion == 4) {
    if (v.dwMinorVersion == 90) return "ME";
    if (v.dwMinorVersion == 10) return "98";
    if (v.dwMinorVersion == 0) return "95";
  }
  return "";
}

bool winVersionHas(const char* part) { return winVersionName().find(part) != std::string::npos; }

}  // namespace

// VERSION(): the runtime's version text: the runtime, the compiler that
// built it and the program's width.
XB_FUNC(VERSION) {
  return xb::Value("Torvane xBase runtime (MinGW-w64 GCC " + std::to_string(__GNUC__) + "." +
                   std::to_string(__GNUC_MINOR__) + "." + std::to_string(__GNUC_PATCHLEVEL__) + ", " +
                   std::to_string(sizeof(void*) * 8) + " bits)");
}

XB_FUNC(CWINVERSION) { return xb::Value(winVersionName()); }
XB_FUNC(ISWINVISTA) { return xb::Value(winVersionHas("Vista")); }
XB_FUNC(ISWINXP) { return xb::Value(winVersionHas("XP")); }
XB_FUNC(ISWIN2000) { return xb::Value(winVersionHas("2000")); }

// The free share of the old 16-bit system resources, which no longer run
// short.
XB_FUNC(GETFREESYSTEMRESOURCES) { return xb::Value(int64_t{90}); }

// Lines scrolled per mouse-wheel notch.
XB_FUNC(WHEELSCROLL) { return xb::Value(int64_t{1}); }
