// The macro compiler: compiles the input as an expression, without
// evaluating it (but for what an &(expr) in it expands).
#include "runtime/macro.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::setUp();
  fuzz::attempt([&] { xb::macroCompileFresh(fuzz::text(data, size)); });
  fuzz::reset();
  return 0;
}
