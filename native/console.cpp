// A console window for the program, and its title.
#include <windows.h>

#include "runtime/functions.h"

XB_FUNC(ALLOCCONSOLE) { return xb::Value(AllocConsole() != 0); }

XB_FUNC(SETCONSOLETITLE) { return xb::Value(SetConsoleTitleA(args.cs(1).c_str()) != 0); }
