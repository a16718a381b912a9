// Where the environment's windows fit below the main window's band: the
// tool windows (the inspector on the left, the code window beside it) and
// the document windows (tables), each new one offset from the last.
#pragma once
#include <windows.h>

#include <cstdint>

namespace xb {

// The screen's height less the main window's height (none without an
// environment) and less the task bar's, when the task bar is on screen.
int64_t toolWindowHeight();

// Moves a new document window (a table's browse) into the free part of the
// screen below the main window and right of the inspector while it shows,
// offset from the last one placed while that one is open, and back to the
// free part's corner when it would not fit.
void placeDocumentWindow(HWND wnd);

}  // namespace xb
