// ISCDROM, ISDISKETTE, NLOGICALDRIVES, NDRIVETYPE, SETCURRENTDIR and
// CCURRENTDIR.
#include "native/drives.h"

#include <windows.h>

#include <cstdint>
#include <string>

#include "native/native.h"
#include "runtime/functions.h"

namespace xb::native {

namespace {

// The type of the drive of cRoot; without argument, of the current drive.
UINT driveType(const Args& a) noexcept { return GetDriveTypeA(a.isNil(1) ? nullptr : textArg(a, 1)); }

}  // namespace

size_t rootLength(const std::string& path) noexcept {
  if (path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/')) return 3;
  if (path.size() >= 2 && path[1] == ':') return 2;
  if (path.rfind("\\\\", 0) == 0) {
    const size_t server = path.find('\\', 2);
    if (server == std::string::npos) return path.size();
    const size_t share = path.find('\\', server + 1);
    return share == std::string::npos ? path.size() : share + 1;
  }
  return 0;
}

}  // namespace xb::native

using namespace xb;
using namespace xb::native;

XB_FUNC(ISCDROM) { return Value(driveType(args) == DRIVE_CDROM); }

XB_FUNC(ISDISKETTE) { return Value(driveType(args) == DRIVE_REMOVABLE); }

XB_FUNC(NLOGICALDRIVES) { return Value(static_cast<int64_t>(GetLogicalDrives())); }

XB_FUNC(NDRIVETYPE) { return Value(static_cast<int64_t>(driveType(args))); }

XB_FUNC(SETCURRENTDIR) {
  SetCurrentDirectoryA(args.cs(1).c_str());
  return Value();
}

// CCURRENTDIR(): the current folder without its root ("C:\").
XB_FUNC(CCURRENTDIR) {
  const DWORD size = GetCurrentDirectoryA(0, nullptr);
  std::string path(size, '\0');
  path.resize(size ? GetCurrentDirectoryA(size, path.data()) : 0);
  return Value(path.substr(rootLength(path)));
}
