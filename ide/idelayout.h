// Where the environment's tool windows (the inspector on the left, the
// code window beside it) fit below the main window's band.
#pragma once
#include <cstdint>

namespace xb {

// The screen's height less the main window's height (none without an
// environment) and less the task bar's, when the task bar is on screen.
int64_t toolWindowHeight();

}  // namespace xb
