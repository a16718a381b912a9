// The memory of one compiled expression: its text, the nodes of its tree
// and their operand lists are taken in turn from blocks the arena owns, and all of it
// goes back at once when the compiled expression ends. The nodes' own
// destructors still run (they release the values they hold); freeing a
// node or a list gives nothing back.
#pragma once
#include <cstddef>
#include <string_view>

namespace xb::macro {

class NodeArena {
public:
  NodeArena() noexcept = default;
  NodeArena(NodeArena&& o) noexcept;
  NodeArena& operator=(NodeArena&& o) noexcept;
  NodeArena(const NodeArena&) = delete;
  NodeArena& operator=(const NodeArena&) = delete;
  ~NodeArena();

  // Nodes are made in the arena of the innermost Filling (the compiler
  // makes them only while it parses).
  class Filling {
  public:
    explicit Filling(NodeArena& a) noexcept;
    ~Filling();
    Filling(const Filling&) = delete;
    Filling& operator=(const Filling&) = delete;

  private:
    NodeArena* previous_;
  };

  // Memory for `bytes` from the arena being filled.
  static void* take(std::size_t bytes) {
    NodeArena* a = filling_;
    bytes = (bytes + kAlign - 1) / kAlign * kAlign;
    if (a && !kEachApart && static_cast<std::size_t>(a->end_ - a->at_) >= bytes) {
      void* p = a->at_;
      a->at_ += bytes;
      return p;
    }
    return takeApart(bytes);
  }
  // A copy of `text` in this arena.
  std::string_view keep(std::string_view text);

private:
  static constexpr std::size_t kAlign = alignof(std::max_align_t);
#if defined(__SANITIZE_ADDRESS__)
  // Each piece is a block of its own, so that the sanitizer sees a use of a
  // node after its expression ended.
  static constexpr bool kEachApart = true;
#else
  static constexpr bool kEachApart = false;
#endif

  struct Chunk;
  static void* takeApart(std::size_t bytes);
  void* allocate(std::size_t bytes);
  void release() noexcept;

  // The first block of the last arena that ended, kept for the next one:
  // most expressions fit in it, and their compile then takes no heap
  // memory for the tree.
  static Chunk* spare_;
  static NodeArena* filling_;  // the innermost Filling's

  Chunk* chunks_ = nullptr;
  char* at_ = nullptr;
  char* end_ = nullptr;
};

// A standard allocator on the arena being filled, for operand lists.
template <class T>
struct ArenaAllocator {
  using value_type = T;
  ArenaAllocator() noexcept = default;
  template <class U>
  ArenaAllocator(const ArenaAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(NodeArena::take(n * sizeof(T))); }
  void deallocate(T*, std::size_t) noexcept {}
  template <class U>
  bool operator==(const ArenaAllocator<U>&) const noexcept { return true; }
};

}  // namespace xb::macro
