// The Windows profile functions: win.ini and private ini files. Texts that
// are not given are passed as null pointers, so Windows applies its own
// meaning (a null entry lists the section's keys, a null value deletes).
#include "native/profile.h"

#include <windows.h>

#include <string>

#include "native/native.h"
#include "runtime/functions.h"

namespace xb::native {
namespace {

// Characters Windows is told the text buffer holds, the ending NUL included.
// A text is returned with the length Windows reports: with a null entry the
// key names, each ended by a NUL.
constexpr DWORD kProfileBuffer = 1023;

}  // namespace
}  // namespace xb::native

using namespace xb::native;
using xb::Value;

XB_FUNC(GETPROFINT) {
  return Value(static_cast<int64_t>(GetProfileIntA(textArg(args, 1), textArg(args, 2), intArg(args, 3))));
}

XB_FUNC(GETPROFSTRING) {
  char buffer[kProfileBuffer + 1] = {};
  const DWORD n = GetProfileStringA(textArg(args, 1), textArg(args, 2), textArg(args, 3), buffer, kProfileBuffer);
  return Value(std::string(buffer, n));
}

XB_FUNC(GETPVPROFINT) {
  return Value(static_cast<int64_t>(
      GetPrivateProfileIntA(textArg(args, 1), textArg(args, 2), intArg(args, 3), textArg(args, 4))));
}

XB_FUNC(GETPVPROFSTRING) {
  char buffer[kProfileBuffer + 1] = {};
  const DWORD n = GetPrivateProfileStringA(textArg(args, 1), textArg(args, 2), textArg(args, 3), buffer,
                                           kProfileBuffer, textArg(args, 4));
  return Value(std::string(buffer, n));
}

XB_FUNC(WRITEPROFSTRING) {
  return Value(WriteProfileStringA(textArg(args, 1), textArg(args, 2), textArg(args, 3)) != 0);
}

XB_FUNC(WRITEPPROSTRING) {
  return Value(WritePrivateProfileStringA(textArg(args, 1), textArg(args, 2), textArg(args, 3), textArg(args, 4)) != 0);
}

XB_FUNC(DELINISECTION) {
  return Value(WritePrivateProfileStringA(textArg(args, 1), nullptr, "", textArg(args, 2)) != 0);
}

XB_FUNC(DELINIENTRY) {
  return Value(WritePrivateProfileStringA(textArg(args, 1), textArg(args, 2), nullptr, textArg(args, 3)) != 0);
}
