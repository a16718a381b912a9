// Memory by address: the address of a string's characters, for records
// handed to Windows, and reading and writing bytes and words at addresses
// that Windows or STRPTR gave. The caller answers for the addresses; a
// null address reads as 0 and is never written.
#include <cstdint>
#include <cstring>

#include "native/native.h"
#include "runtime/functions.h"

using namespace xb;
using namespace xb::native;

// The address stays valid only while that exact string value lives and is
// not changed. 0 for an argument that is not a string.
XB_FUNC(STRPTR) {
  if (!args[1].isString()) return Value(0);
  return handleValue(args.cs(1).data());
}

XB_FUNC(NPEEKWORD) {
  const auto* at = handleArg<const unsigned char*>(args, 1);
  if (!at) return Value(0);
  uint16_t word;
  std::memcpy(&word, at, sizeof word);
  return Value(static_cast<int>(word));
}

// NMEMBYTE(nAddress, nOffset [, nByte]): nOffset counts from 1. With three
// arguments writes nByte and answers nil; otherwise answers the byte.
XB_FUNC(NMEMBYTE) {
  auto* base = handleArg<unsigned char*>(args, 1);
  if (!base) return args.count() >= 3 ? Value() : Value(0);
  unsigned char* at = base + (args.ni(2) - 1);
  if (args.count() >= 3) {
    *at = static_cast<unsigned char>(args.ni(3));
    return Value();
  }
  return Value(static_cast<int>(*at));
}

// Copies bytes from nSource over the text at nTarget for as long as the
// byte at nTarget is not NUL; answers the address after the last byte
// written.
XB_FUNC(MEMOVERWRITE) {
  const auto* source = handleArg<const unsigned char*>(args, 1);
  auto* target = handleArg<unsigned char*>(args, 2);
  if (!source || !target) return handleValue(target);
  while (*target) *target++ = *source++;
  return handleValue(target);
}
