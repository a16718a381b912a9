// Drives and the current folder.
#pragma once
#include <string>

#include "runtime/functions.h"

namespace xb::native {

// The length of a path's root: "C:\" 3, "\\server\share\" up to and with
// the backslash after the share, 0 for a path without one.
size_t rootLength(const std::string& path) noexcept;

}  // namespace xb::native
