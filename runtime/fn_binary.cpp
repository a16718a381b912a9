// Numbers as little-endian binary strings: I2BIN/BIN2I (16 bits, signed),
// BIN2W (16 bits, unsigned), L2BIN/BIN2L (32 bits, signed). A short string
// reads as if padded with zero bytes; anything but a string reads as 0.
#include <cstdint>

#include "runtime/functions.h"

namespace xb {

namespace {

std::string toBinary(uint32_t v, int bytes) {
  std::string s(static_cast<size_t>(bytes), '\0');
  for (int i = 0; i < bytes; ++i) s[static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

uint32_t fromBinary(const std::string& s, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes && static_cast<size_t>(i) < s.size(); ++i)
    v |= static_cast<uint32_t>(static_cast<uint8_t>(s[static_cast<size_t>(i)])) << (8 * i);
  return v;
}

}  // namespace

XB_FUNC(I2BIN) { return Value(toBinary(static_cast<uint32_t>(args.ni(1)), 2)); }
XB_FUNC(L2BIN) { return Value(toBinary(static_cast<uint32_t>(args.ni(1)), 4)); }
XB_FUNC(BIN2I) { return static_cast<int16_t>(fromBinary(args.cs(1), 2)); }
XB_FUNC(BIN2W) { return static_cast<uint16_t>(fromBinary(args.cs(1), 2)); }
// As wide as the reference makes a long integer (see opNegate).
XB_FUNC(BIN2L) {
  const int32_t v = static_cast<int32_t>(fromBinary(args.cs(1), 4));
  return Value::integer(v, defaultDoubleWidth(v));
}

}  // namespace xb
