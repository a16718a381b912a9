/*
 * Reuses freed small blocks through one free list per 16-byte size class, and passes larger
 * requests straight to the general heap. smallFree must get the same size as the allocation so the
 * block goes back to the class it came from. Each class keeps at most kKeptPerClass blocks.
 */
#include "runtime/smallblocks.h"

#include <new>

namespace xb {

#if defined(__SANITIZE_ADDRESS__)

void* smallAlloc(std::size_t bytes) { return ::operator new(bytes); }
void smallFree(void* p, std::size_t) noexcept { ::operator delete(p); }

#else

namespace {

constexpr std::size_t kStep = 16, kClasses = 16, kKeptPerClass = 16384;

struct FreeBlock {
  FreeBlock* next;
};

struct SizeClass {
  FreeBlock* head = nullptr;
  std::size_t kept = 0;
};

constinit SizeClass g_classes[kClasses];

// The class of a block size, or kClasses for the general heap.
std::size_t classOf(std::size_t bytes) noexcept { return bytes == 0 ? 0 : (bytes - 1) / kStep; }

}  // namespace

void* smallAlloc(std::size_t bytes) {
  std::size_t c = classOf(bytes);
  if (c >= kClasses) return ::operator new(bytes);
  SizeClass& s = g_classes[c];
  if (FreeBlock* b = s.head) {
    s.head = b->next;
    --s.kept;
    return b;
  }
  // A new block takes the full size of its class so it can serve any later request of that class:
  // 20 bytes gets 32.
  return ::operator new((c + 1) * kStep);
}

void smallFree(void* p, std::size_t bytes) noexcept {
  if (!p) return;
  std::size_t c = classOf(bytes);
  if (c >= kClasses) {
    ::operator delete(p);
    return;
  }
  SizeClass& s = g_classes[c];
  if (s.kept == kKeptPerClass) {
    ::operator delete(p);
    return;
  }
  // The freed block itself stores the link to the rest of the list.
  s.head = new (p) FreeBlock{s.head};
  ++s.kept;
}

#endif

}  // namespace xb
