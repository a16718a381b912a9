// RTFTOGTF and GTFTORTF: the input read as GTF and as RTF (each given its
// header when it has none, so that the readers go past the check), and the
// RTF written from it read back. Both always answer text for text of their
// kind.
#include <cstdlib>
#include <string>

#include "tests/fuzz/support.h"

// The alert for data of the wrong kind is the window layer's; here it shows
// nothing.
extern "C" xb::Value xbfn_MSGALERT(xb::Args&) { return xb::Value(); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::setUp();
  const std::string input(fuzz::text(data, size));
  const std::string gtf = xb::call("ISGTF", input).asLogical() ? input : std::string("GTF\x05" "1\x07") + input;
  // RTFTOGTF takes a text with "\rtf" in it, in lower case.
  const std::string rtf = input.find("\\rtf") != std::string::npos ? input : "{\\rtf1" + input;
  fuzz::attempt([&] {
    const xb::Value written = xb::call("GTFTORTF", gtf);
    if (!written.isString()) std::abort();
    if (!xb::call("RTFTOGTF", written).isString()) std::abort();
    if (!xb::call("RTFTOGTF", rtf).isString()) std::abort();
    xb::call("GTFTORTF", input);
    xb::call("RTFTOGTF", input);
  });
  fuzz::reset();
  return 0;
}
