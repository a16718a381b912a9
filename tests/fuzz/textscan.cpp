// The text scanners: the input is a number byte and lines. STRTOKEN takes
// the first line, the number as the token (signed) and the second line's
// first character as the separator; CSTRWORD walks the first line word by
// word from the number's position with the second line as separators, and
// must move on at every word; AAT looks for the other lines in the first,
// and a position it answers must hold one of them.
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/fuzz/support.h"

namespace {

std::vector<std::string> linesOf(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t lf; (lf = text.find('\n', start)) != std::string_view::npos; start = lf + 1)
    lines.emplace_back(text.substr(start, lf - start));
  lines.emplace_back(text.substr(start));
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::setUp();
  if (size == 0) return 0;
  const auto number = static_cast<int8_t>(data[0]);
  const std::vector<std::string> lines = linesOf(fuzz::text(data + 1, size - 1));
  const std::string& text = lines[0];
  const std::string second = lines.size() > 1 ? lines[1] : std::string();
  fuzz::attempt([&] {
    xb::call("STRTOKEN", text, number, second);
    xb::call("STRTOKEN", text, number);

    xb::Value pos(static_cast<int64_t>(number));
    const auto len = static_cast<int64_t>(text.size());
    for (int64_t words = 0; words <= len + 1; ++words) {
      const int64_t before = pos.asInt();
      const std::string word = xb::call("CSTRWORD", text, xb::byRef(pos), second).asString();
      if (word.empty()) break;
      if (pos.asInt() <= before || pos.asInt() > len + 1) std::abort();
    }

    xb::Value list = xb::Value::array(std::size_t{0});
    for (size_t i = 1; i < lines.size(); ++i) list.asArray()->items.emplace_back(lines[i]);
    const int64_t at = xb::call("AAT", list, text).asInt();
    if (at < 0 || at > len) std::abort();
    if (at > 0) {
      bool found = false;
      for (size_t i = 1; i < lines.size() && !found; ++i)
        found = text.compare(static_cast<size_t>(at - 1), lines[i].size(), lines[i]) == 0 &&
                lines[i].size() <= text.size() - static_cast<size_t>(at - 1);
      if (!found) std::abort();
    }
  });
  fuzz::reset();
  return 0;
}
