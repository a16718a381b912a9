// In-memory dialog templates: the DLGTEMPLATE header and the
// DLGITEMTEMPLATE items that a dialog defined in code is built from.
#pragma once
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace xb::native {

struct DialogFont {
  WORD pointSize;
  std::string faceName;
};

// The header: style, item count, the dialog's box in dialog units and its
// title; positions and extents beyond the template's signed 16 bits are
// held to them. `padded` pads it with zero bytes to a multiple of 4; a header with
// a font is always padded. The header never exceeds 250 bytes: a title or
// face name too long for that is cut.
std::string dialogHeader(DWORD style, int items, int top, int left, int bottom, int right, const std::string& title,
                         bool padded, const std::optional<DialogFont>& font = std::nullopt);

// One item: its box in dialog units, id, style, window class and caption,
// padded with zero bytes to a multiple of 4; empty for an id that is no
// 16-bit word (from -32768 to 65535).
std::string dialogItem(int top, int left, int bottom, int right, int64_t id, DWORD style,
                       const std::string& className, const std::string& caption);

// Whether the bytes hold a whole template, plain or extended: every field
// of its header and of each of the items it counts lies within them. The
// system reads a template without knowing its length.
bool templateFits(std::string_view bytes) noexcept;

}  // namespace xb::native
