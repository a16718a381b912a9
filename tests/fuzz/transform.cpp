// TRANSFORM: the input is a type letter (C, N, D or L; another byte picks
// one of them), the value's text, a line feed and the picture. Numbers come
// from the text as VAL() reads it, dates as STOD() does, logicals are true
// for a text starting T or Y.
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::setUp();
  if (size == 0) return 0;
  std::string_view in = fuzz::text(data, size);
  std::string_view rest = in.substr(1);
  std::size_t lf = rest.find('\n');
  std::string value(rest.substr(0, lf));
  std::string picture(lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1));
  fuzz::attempt([&] {
    xb::Value v;
    char kind = in[0];
    if (std::string_view("CNDL").find(kind) == std::string_view::npos) kind = "CNDL"[data[0] % 4];
    switch (kind) {
      case 'C': v = xb::Value(value); break;
      case 'N': v = xb::call("VAL", value); break;
      case 'D': v = xb::call("STOD", value); break;
      default: v = xb::Value(!value.empty() && (value[0] == 'T' || value[0] == 'Y')); break;
    }
    xb::call("TRANSFORM", v, picture);
  });
  fuzz::reset();
  return 0;
}
