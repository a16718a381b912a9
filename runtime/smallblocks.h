// Memory for the runtime's many small, short-lived objects (the text of
// string values, the nodes of compiled expressions): a freed block is kept
// for the next object of its size class (16-byte steps up to 256 bytes), a
// limited number per class, instead of going back to the general heap at
// once. Like the reference counts, this assumes one thread. Builds with the
// address sanitizer use the general heap throughout, so that it still sees
// every use after free.
//
// A class gives its objects these blocks with XB_SMALL_BLOCKS in its body.
#pragma once
#include <cstddef>

namespace xb {

void* smallAlloc(std::size_t bytes);
void smallFree(void* p, std::size_t bytes) noexcept;

}  // namespace xb

#define XB_SMALL_BLOCKS                                                                      \
  static void* operator new(std::size_t bytes) { return ::xb::smallAlloc(bytes); }           \
  static void operator delete(void* p, std::size_t bytes) noexcept { ::xb::smallFree(p, bytes); }
