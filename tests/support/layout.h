// Checks of a window's layout as a user sees it: no two visible controls
// overlap (a group box, frame or tab strip around others aside), none
// sticks out of the client area that holds it, and each control's text
// fits in it in its own font.
//
//   for (const std::string& fault : xbtest::layoutFaults(dialog)) ADD_FAILURE() << fault;
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace xbtest {

// The faults found among the window's visible child controls, and among
// those of its children that hold controls of their own (pages, panels),
// each described with the controls' classes, texts and rectangles.
std::vector<std::string> layoutFaults(HWND window);

// The window's rectangle in its parent's client coordinates.
RECT placeIn(HWND h, HWND parent);

}  // namespace xbtest
