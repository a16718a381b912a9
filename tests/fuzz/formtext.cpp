// The form text reader's scanner: every line of the input split into
// words, read as a property line, and its value as an event handler and as
// a literal. A handler answers a method name of word characters.
#include <cstdlib>
#include <optional>
#include <string>

#include "ide/formscan.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::setUp();
  const std::vector<std::string> lines = xb::formscan::linesOf(std::string(fuzz::text(data, size)));
  xb::formscan::firstOverlongLine(lines);
  fuzz::attempt([&] {
    for (const std::string& line : lines) {
      xb::formscan::wordsOf(line);
      xb::formscan::PropertyLine p;
      if (!xb::formscan::propertyLine(line, p)) continue;
      if (const std::optional<std::string> method = xb::formscan::handlerMethod(p.value)) {
        if (method->empty() || method->find_first_of(" \t(){}|:") != std::string::npos) std::abort();
      }
      xb::Value value;
      xb::formscan::literal(p.value, value);
    }
  });
  fuzz::reset();
  return 0;
}
