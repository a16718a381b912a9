// The evaluator: compiles and evaluates the input as a macro, evaluates the
// block it answers, and renders the result. Functions that reach outside
// the process are replaced (tests/fuzz/support.cpp), and the current
// directory is an empty scratch folder.
#include "runtime/macro.h"
#include "runtime/valuetext.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::setUp();
  fuzz::attempt([&] {
    xb::Value v = xb::macroEval(fuzz::text(data, size));
    if (v.isBlock()) v = xb::call("EVAL", v);
    xb::valueText(v);
  });
  fuzz::reset();
  return 0;
}
