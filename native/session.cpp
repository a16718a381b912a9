// The user's session: LOGOFFUSER and SETWALLPAPER.
#include <windows.h>

#include <string>

#include "runtime/functions.h"

using xb::Value;

// LOGOFFUSER(): asks Windows to log the user off; whether it accepted.
XB_FUNC(LOGOFFUSER) { return Value(ExitWindowsEx(EWX_LOGOFF, 0) != 0); }

// SETWALLPAPER(cFile): makes the file the desktop wallpaper for this
// session; false without a file.
XB_FUNC(SETWALLPAPER) {
  if (!args[1].isString()) return Value(false);
  std::string file = args.cs(1);
  return Value(SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, file.data(), 0) != 0);
}
