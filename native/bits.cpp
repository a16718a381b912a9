// Bit arithmetic over 32-bit integers: combining style flags, splitting
// message parameters into words and bytes, and hexadecimal text of words.
// Every argument is read as a 32-bit integer (higher bits are cut), and
// results are signed 32-bit values, as the library's flags are.
#include <cstdint>
#include <cstdio>

#include "runtime/functions.h"

namespace {

int32_t i32(const xb::Args& a, size_t pos) noexcept {
  return static_cast<int32_t>(static_cast<uint32_t>(a.ni(pos)));
}

xb::Value num(int32_t n) noexcept { return xb::Value(n); }

}  // namespace

XB_FUNC(NOR) {
  int32_t r = 0;
  for (size_t i = 1, n = args.count(); i <= n; ++i) r |= i32(args, i);
  return num(r);
}

XB_FUNC(NAND) {
  int32_t r = -1;
  for (size_t i = 1, n = args.count(); i <= n; ++i) r &= i32(args, i);
  return num(r);
}

XB_FUNC(NXOR) {
  int32_t r = 0;
  for (size_t i = 1, n = args.count(); i <= n; ++i) r ^= i32(args, i);
  return num(r);
}

XB_FUNC(NNOT) { return num(~i32(args, 1)); }
XB_FUNC(LAND) { return xb::Value((i32(args, 1) & i32(args, 2)) != 0); }
XB_FUNC(LXOR) { return xb::Value((i32(args, 1) ^ i32(args, 2)) != 0); }

XB_FUNC(NLOWORD) { return num(static_cast<int16_t>(i32(args, 1) & 0xFFFF)); }
XB_FUNC(NHIWORD) { return num(static_cast<int16_t>(static_cast<uint32_t>(i32(args, 1)) >> 16)); }
XB_FUNC(NLOBYTE) { return num(i32(args, 1) & 0xFF); }
XB_FUNC(NHIBYTE) { return num((i32(args, 1) >> 8) & 0xFF); }

XB_FUNC(NMAKELONG) {
  const uint32_t low = static_cast<uint32_t>(i32(args, 1)) & 0xFFFF;
  const uint32_t high = static_cast<uint32_t>(i32(args, 2)) & 0xFFFF;
  return num(static_cast<int32_t>(high << 16 | low));
}

XB_FUNC(NMAKELANGID) {
  const uint32_t primary = static_cast<uint32_t>(i32(args, 1)) & 0xFFFF;
  const uint32_t sub = static_cast<uint32_t>(i32(args, 2)) & 0xFFFF;
  return num(static_cast<int32_t>(sub << 10 | primary));
}

XB_FUNC(NLONG) { return num(i32(args, 1)); }
XB_FUNC(NINT) { return num(i32(args, 1)); }

XB_FUNC(CWORDTOHEX) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(i32(args, 1)) & 0xFFFFu);
  return xb::Value(text);
}

XB_FUNC(CLONGTOHEX) {
  char text[12];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(static_cast<uint32_t>(i32(args, 1))));
  return xb::Value(text);
}
