// Lines of a text that ends its lines with CR LF, taken one at a time.
#pragma once
#include <cstddef>
#include <string_view>

#include "runtime/functions.h"

namespace xb {

// The line that starts at from (0-based) up to the next CR LF; from moves
// past the CR LF, or to the text's length when the line is the last one.
// A from at or beyond the end gives an empty line and the text's length.
std::string_view ExtractLine(std::string_view text, size_t& from) noexcept;

}  // namespace xb

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(EXTRACTLINE)
