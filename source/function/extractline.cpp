// EXTRACTLINE: one CR LF line of a text at a time.
#include "source/function/extractline.h"

#include <cstdint>
#include <string>

namespace xb {

std::string_view ExtractLine(std::string_view text, size_t& from) noexcept {
  if (from >= text.size()) {
    from = text.size();
    return {};
  }
  const size_t end = text.find("\r\n", from);
  const size_t start = from;
  if (end == std::string_view::npos) {
    from = text.size();
    return text.substr(start);
  }
  from = end + 2;
  return text.substr(start, end - start);
}

// EXTRACTLINE(cText, @nFrom): the text from nFrom (1-based; 1 when missing
// or below 1) to the next CR LF, without it; nFrom moves just past the
// CR LF, or to the length + 1 after the last line.
XB_FUNC(EXTRACTLINE) {
  const std::string& text = args.cs(1);
  const int64_t given = args.ni(2);
  size_t from = given > 1 ? static_cast<size_t>(given - 1) : 0;
  const std::string_view line = ExtractLine(text, from);
  args.out(2, Value(static_cast<int64_t>(from) + 1));
  return Value(std::string(line));
}

}  // namespace xb
