// The object stream: the input read as an array block body (AREAD) and as
// an object record body (OREAD), the array written again (ASAVE) and as
// object text (ATOTEXT). Written again, what was read and written reads
// back to itself. Long arrays are read only.
#include <cstddef>
#include <cstdlib>
#include <string>

#include "tests/fuzz/support.h"

namespace {

// The elements of an array and of the arrays in it, counted up to `limit`.
size_t elements(const xb::Value& v, size_t limit) {
  size_t n = 0;
  if (const xb::ArrayData* a = v.asArray())
    for (const xb::Value& item : a->items) {
      if (n >= limit) break;
      n += 1 + elements(item, limit - n);
    }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::setUp();
  const std::string input(fuzz::text(data, size));
  fuzz::attempt([&] {
    const xb::Value array = xb::call("AREAD", input);
    // Two bytes make an array of up to 32767 nils, at every level:
    // writing those out again would take most of the time and find
    // nothing new.
    if (!array.isArray() || elements(array, 1024) >= 1024) return;
    xb::call("ATOTEXT", array, "aX", 0);
    // The first write takes each value's text as the runtime writes it (a
    // number too wide for that as asterisks, which read back as 0): from
    // then on, what is written reads back to itself.
    const std::string first = xb::call("ASAVE", array).asString();
    if (first.size() < 3) return;
    const std::string block = xb::call("ASAVE", xb::call("AREAD", first.substr(3))).asString();
    if (block.size() < 3) return;
    const std::string again = xb::call("ASAVE", xb::call("AREAD", block.substr(3))).asString();
    if (again != block) std::abort();
  });
  fuzz::attempt([&] { xb::call("OREAD", input); });
  fuzz::reset();
  return 0;
}
