// The height and the width that a window object answers as nHeight and
// nWidth, for the code that lays out docked windows: for most windows the
// size of their window; a message bar's height is its bar height, a
// bitmap's size is its picture's, a splitter's width is its thickness.
#pragma once
#include <cstdint>

#include "runtime/value.h"

namespace xb {

// 0 for anything that is not a window object.
int64_t heightOf(const Value& wnd);
int64_t widthOf(const Value& wnd);

}  // namespace xb
