// CODETEXT and DECODETEXT: any text coded and decoded again is itself, and
// decoding the input as it is stays within it.
#include <cstdlib>
#include <string>

#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::setUp();
  const std::string text(fuzz::text(data, size));
  fuzz::attempt([&] {
    const std::string coded = xb::call("CODETEXT", text).asString();
    if (xb::call("DECODETEXT", coded).asString() != text) std::abort();
    if (xb::call("DECODETEXT", text).asString().size() > text.size()) std::abort();
  });
  fuzz::reset();
  return 0;
}
