// GETCPUSPEED, GETVERSION, ISWINNT, ISWIN95, ISWIN64, AWINVERSION,
// GETWINDIR, CSYSTEMDIR, GETMODULEFILENAME, GETSYSMETRICS, GETERRMSG and
// NGUIRESOURCES.
#include "native/machine.h"

#include <windows.h>
#include <x86intrin.h>

#include <cmath>
#include <string>

#include "native/native.h"
#include "native/procaddress.h"
#include "runtime/functions.h"

namespace xb::native {

namespace {

// The processor clock measured over 1/32 s: time-stamp counter ticks per
// performance-counter tick, times the counter's frequency.
float measuredMhz() {
  LARGE_INTEGER frequency, start, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  const uint64_t stampStart = __rdtsc();
  do QueryPerformanceCounter(&now);
  while (now.QuadPart - start.QuadPart < (frequency.QuadPart >> 5));
  QueryPerformanceCounter(&now);
  const uint64_t stampEnd = __rdtsc();
  return static_cast<float>(static_cast<double>(stampEnd - stampStart) /
                            static_cast<double>(now.QuadPart - start.QuadPart) *
                            static_cast<double>(frequency.QuadPart) * 0.000001);
}

// A folder from a function that answers the size it needs when the buffer
// is too small.
template <class F>
std::string folder(F get) {
  std::string path(MAX_PATH, '\0');
  UINT n = get(path.data(), static_cast<UINT>(path.size()));
  if (n >= path.size()) {
    path.resize(n);
    n = get(path.data(), n);
  }
  path.resize(n < path.size() ? n : 0);
  return path;
}

DWORD windowsVersion() noexcept { return GetVersion(); }

}  // namespace

int64_t roundedMhz(float mhz) noexcept {
  const double m = mhz;
  auto r = static_cast<int64_t>(std::trunc(std::trunc((m + 8.333333333333334) * 0.06) * 16.666666666666668 + 0.5));
  if (r % 100 == 67 && r != 667) --r;
  if (m < 200) {
    const auto r2 = static_cast<int64_t>(15 * std::trunc((m + 15) / 30));
    if (std::fabs(m - r2) < std::fabs(m - r)) r = r2;
  }
  if (std::fabs(m - r) > std::fabs(m - 75)) r = 75;
  if (r < 50) r = static_cast<int64_t>(std::trunc(m + 0.5));
  return r;
}

}  // namespace xb::native

using namespace xb;
using namespace xb::native;

XB_FUNC(GETCPUSPEED) { return Value(roundedMhz(measuredMhz())); }

// GETVERSION() -> {nMajor, nMinor, nBuild, nPlatformId, cServicePack}
XB_FUNC(GETVERSION) {
  OSVERSIONINFOA v{};
  v.dwOSVersionInfoSize = sizeof v;
  GetVersionExA(&v);
  return Value::array({Value(static_cast<int64_t>(v.dwMajorVersion)), Value(static_cast<int64_t>(v.dwMinorVersion)),
                       Value(static_cast<int64_t>(v.dwBuildNumber)), Value(static_cast<int64_t>(v.dwPlatformId)),
                       Value(std::string(v.szCSDVersion))});
}

// The NT platform: the high bit of GetVersion()'s answer is clear.
XB_FUNC(ISWINNT) { return Value((windowsVersion() & 0x80000000u) == 0); }

// The 9x platform from Windows 95 on.
XB_FUNC(ISWIN95) {
  const DWORD v = windowsVersion();
  return Value((v & 0x80000000u) != 0 && LOBYTE(LOWORD(v)) >= 4);
}

// Whether the process runs on 64-bit Windows: a 64-bit program always
// does; a 32-bit one does when Windows runs it under WOW64.
XB_FUNC(ISWIN64) {
#ifdef _WIN64
  return Value(true);
#else
  BOOL wow64 = FALSE;
  return Value(IsWow64Process(GetCurrentProcess(), &wow64) && wow64);
#endif
}

// AWINVERSION() -> {nMajor, nMinor} from GetVersion().
XB_FUNC(AWINVERSION) {
  const DWORD v = windowsVersion();
  return Value::array({Value(static_cast<int64_t>(LOBYTE(LOWORD(v)))), Value(static_cast<int64_t>(HIBYTE(LOWORD(v))))});
}

XB_FUNC(GETWINDIR) { return Value(folder([](char* p, UINT n) { return GetWindowsDirectoryA(p, n); })); }

XB_FUNC(CSYSTEMDIR) { return Value(folder([](char* p, UINT n) { return GetSystemDirectoryA(p, n); })); }

// GETMODULEFILENAME(hModule): the module's full path, 0 for the program;
// the buffer grows until the whole path fits.
XB_FUNC(GETMODULEFILENAME) {
  HMODULE module = handleArg<HMODULE>(args, 1);
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD n = GetModuleFileNameA(module, path.data(), static_cast<DWORD>(path.size()));
    if (n < path.size()) {
      path.resize(n);
      return Value(std::move(path));
    }
    path.resize(path.size() * 2);
  }
}

XB_FUNC(GETSYSMETRICS) { return Value(static_cast<int64_t>(GetSystemMetrics(intArg(args, 1)))); }

// GETERRMSG(): the system's text for the last error, in the default
// language; "" when the system has none.
XB_FUNC(GETERRMSG) {
  const DWORD error = GetLastError();
  char* text = nullptr;
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                 reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = n && text ? std::string(text, n) : std::string();
  if (text) LocalFree(text);
  return Value(std::move(message));
}

// NGUIRESOURCES(nFlags): the process's GDI (0) or USER (1) objects, from
// "user32.dll" looked up at each call; 0 without GetGuiResources.
XB_FUNC(NGUIRESOURCES) {
  HMODULE user = LoadLibraryA("user32.dll");
  if (!user) return Value(int64_t{0});
  using GuiResources = DWORD(WINAPI*)(HANDLE, DWORD);
  const auto count = procAddress<GuiResources>(user, "GetGuiResources");
  const int64_t n = count ? count(GetCurrentProcess(), static_cast<DWORD>(args.ni(1))) : 0;
  FreeLibrary(user);
  return Value(n);
}
