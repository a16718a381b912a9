// Shared helpers of the native layer: handles travel as runtime numbers
// (exact 64-bit integers in the 64-bit build), texts and records as strings,
// and the program instance.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/args.h"
#include "runtime/value.h"

namespace xb::native {

// A handle or address read from an argument (0 when missing).
template <class H = HANDLE>
H handleArg(const Args& a, size_t pos) noexcept {
  return reinterpret_cast<H>(static_cast<intptr_t>(a.ni(pos)));
}

// A handle or address as a runtime number.
template <class H>
Value handleValue(H h) noexcept {
  return Value(static_cast<int64_t>(reinterpret_cast<intptr_t>(h)));
}

// An integer argument as Windows takes it (0 when missing).
inline int intArg(const Args& a, size_t pos) noexcept { return static_cast<int>(a.ni(pos)); }

// A text argument for Windows to read: the argument's own characters, or a
// null pointer (no text) when the argument is not a string.
inline const char* textArg(const Args& a, size_t pos) noexcept {
  const Value& v = a[pos];
  return v.isString() ? v.asString().c_str() : nullptr;
}

// The module handle of the program itself, obtained once.
HINSTANCE AppInstance() noexcept;

// Copies n bytes forward, one at a time: overlapping ranges come out right
// only when the target lies before the source.
inline void MemCopy(void* target, const void* source, size_t n) noexcept {
  auto* t = static_cast<unsigned char*>(target);
  auto* s = static_cast<const unsigned char*>(source);
  for (size_t i = 0; i < n; ++i) t[i] = s[i];
}

// Sets n bytes to `byte`.
inline void MemFill(void* target, unsigned char byte, size_t n) noexcept {
  auto* t = static_cast<unsigned char*>(target);
  for (size_t i = 0; i < n; ++i) t[i] = byte;
}

// A bitmap's size; 0 by 0 for a handle that is not a bitmap.
inline SIZE bitmapSize(HBITMAP bitmap) noexcept {
  BITMAP bm{};
  if (bitmap && GetObjectA(bitmap, sizeof bm, &bm)) return {bm.bmWidth, bm.bmHeight};
  return {0, 0};
}

// A Windows record as a string of its exact size.
template <class R>
Value recordValue(const R& r) {
  std::string s(sizeof(R), '\0');
  MemCopy(s.data(), &r, sizeof(R));
  return Value(std::move(s));
}

// A Windows record read from a string argument: a shorter string fills
// what it holds and leaves the rest zero, so nothing is read past its end.
template <class R>
R recordArg(const Args& a, size_t pos) noexcept {
  R r;
  MemFill(&r, 0, sizeof(R));
  const std::string& s = a.cs(pos);
  MemCopy(&r, s.data(), s.size() < sizeof(R) ? s.size() : sizeof(R));
  return r;
}

}  // namespace xb::native
