/*
 * A bump allocator for compiled trees. allocate() rounds each request up to kAlign and cuts it
 * from the newest chunk. When that chunk is too small, it pushes a new chunk onto the chunks_
 * list, and the space left in the old chunk is not used again. Filling points the static filling_
 * at the arena being built, which is how take() and takeApart() find it. release() frees every
 * chunk, except that one kFirstChunk-sized chunk may be kept in the static spare_ for the next
 * arena's first allocation.
 */
#include "runtime/macro_arena.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace xb::macro {

namespace {

constexpr std::size_t kFirstChunk = 1024;  // bytes for nodes in the first block

}  // namespace

struct alignas(std::max_align_t) NodeArena::Chunk {
  Chunk* next;
  std::size_t size;  // bytes after the header
  char* data() noexcept { return reinterpret_cast<char*>(this) + sizeof(Chunk); }
};

NodeArena::Chunk* NodeArena::spare_ = nullptr;
NodeArena* NodeArena::filling_ = nullptr;

NodeArena::NodeArena(NodeArena&& o) noexcept
    : chunks_(std::exchange(o.chunks_, nullptr)), at_(std::exchange(o.at_, nullptr)), end_(std::exchange(o.end_, nullptr)) {}

NodeArena& NodeArena::operator=(NodeArena&& o) noexcept {
  if (this != &o) {
    release();
    chunks_ = std::exchange(o.chunks_, nullptr);
    at_ = std::exchange(o.at_, nullptr);
    end_ = std::exchange(o.end_, nullptr);
  }
  return *this;
}

NodeArena::~NodeArena() { release(); }

void NodeArena::release() noexcept {
  while (Chunk* c = chunks_) {
    chunks_ = c->next;
    // Later chunks are at least twice the first, so only a first chunk can be exactly kFirstChunk
    // bytes. Only one spare is kept, and none is kept under kEachApart.
    if (!kEachApart && c->size == kFirstChunk && !spare_) {
      spare_ = c;
      continue;
    }
    ::operator delete(c);
  }
  at_ = end_ = nullptr;
}

void* NodeArena::allocate(std::size_t bytes) {
  // Rounding up keeps every piece aligned for any node: with an alignment of 16, a 20-byte request
  // takes 32.
  bytes = (bytes + kAlign - 1) / kAlign * kAlign;
  if (kEachApart || static_cast<std::size_t>(end_ - at_) < bytes) {
    Chunk* c;
    // The spare is reused only as an arena's first chunk, and only when the request fits in it.
    if (!kEachApart && !chunks_ && spare_ && bytes <= kFirstChunk) {
      c = std::exchange(spare_, nullptr);
    } else {
      // Each block doubles the last, so that a long text takes few.
      std::size_t size = kEachApart ? bytes : std::max(bytes, chunks_ ? chunks_->size * 2 : kFirstChunk);
      c = static_cast<Chunk*>(::operator new(sizeof(Chunk) + size));
      c->size = size;
    }
    c->next = chunks_;
    chunks_ = c;
    at_ = c->data();
    end_ = at_ + c->size;
  }
  void* p = at_;
  at_ += bytes;
  return p;
}

std::string_view NodeArena::keep(std::string_view text) {
  // An empty text takes no memory.
  if (text.empty()) return {};
  char* p = static_cast<char*>(allocate(text.size()));
  std::memcpy(p, text.data(), text.size());
  return {p, text.size()};
}

// The previous arena is restored on destruction, so a compile nested in another fills its own
// arena and then hands back.
NodeArena::Filling::Filling(NodeArena& a) noexcept : previous_(std::exchange(filling_, &a)) {}
NodeArena::Filling::~Filling() { filling_ = previous_; }

void* NodeArena::takeApart(std::size_t bytes) {
  if (!filling_) std::abort();  // a node made outside a compile would never be freed
  return filling_->allocate(bytes);
}

}  // namespace xb::macro
