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
// at the first place of a cascade down from the free part's corner where
// no open one lies (a cascade that reaches the bottom starts again a step
// right), at the corner when none fits.
void placeDocumentWindow(HWND wnd);

}  // namespace xb
