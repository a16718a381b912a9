// Global memory blocks by handle, the block registry, handle tables and
// global-memory vectors; the functions callable by name over global memory.
#include "native/globalmem.h"

#include <cstring>

#include "native/native.h"
#include "runtime/functions.h"

namespace xb::native {
namespace {

// Holds a block locked for the duration of one access.
class Locked {
public:
  // Unlocks on destruction only when the lock succeeded. A null block or a failed lock reads as
  // false, and since copies are forbidden each lock is undone exactly once.
  explicit Locked(HGLOBAL block) noexcept : block_(block), data_(block ? GlobalLock(block) : nullptr) {}
  ~Locked() {
    if (data_) GlobalUnlock(block_);
  }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  explicit operator bool() const noexcept { return data_ != nullptr; }
  template <class T>
  T* as() const noexcept {
    return static_cast<T*>(data_);
  }

private:
  HGLOBAL block_;
  void* data_;
};

constexpr UINT kZeroMovable = GMEM_MOVEABLE | GMEM_ZEROINIT;

// Starts null; HandleTableAdd creates the table on the first registered block.
HGLOBAL& blockRegistry() noexcept {
  static HGLOBAL table = nullptr;
  return table;
}

// Reallocates a movable block to `bytes`, zeroing what was added; 0 on
// failure, when the old block stays valid.
HGLOBAL reallocZeroed(HGLOBAL block, SIZE_T bytes) noexcept {
  // The size taken before reallocating marks where zeroing starts, and the memset clears every
  // added byte.
  const SIZE_T old = GlobalSize(block);
  HGLOBAL grown = GlobalReAlloc(block, bytes, kZeroMovable);
  if (grown && bytes > old) {
    Locked data(grown);
    if (data) std::memset(data.as<unsigned char>() + old, 0, bytes - old);
  }
  return grown;
}

// Grows a table until it has more than `index` slots.
bool ensureSlot(HGLOBAL& table, size_t index) noexcept {
  if (!table && !(table = HandleTableCreate())) return false;
  size_t slots = HandleTableSlots(table);
  if (index < slots) return true;
  while (slots <= index) slots += kHandleTableStep;
  HGLOBAL grown = reallocZeroed(table, slots * sizeof(HandleSlot));
  if (!grown) return false;
  table = grown;
  return true;
}

// ---- vectors ----

struct VecHeader {
  // The header sits at the start of the block and the items follow it. The 16-bit fields cap the
  // item area at 0xFFFF bytes and the count at 65535.
  uint16_t capacity;  // bytes of the item area
  uint16_t step;      // growth step in items
  uint16_t count;
  uint16_t itemSize;
};
static_assert(sizeof(VecHeader) == 8);

constexpr size_t kMaxItemArea = 0xFFFF;

// Positions are 1-based, and position 1 starts just past the header. Callers reject 0, which would
// point into the header.
unsigned char* itemAt(VecHeader* h, unsigned pos) noexcept {
  return reinterpret_cast<unsigned char*>(h + 1) + static_cast<size_t>(pos - 1) * h->itemSize;
}

}  // namespace

// Only the low 16 bits of the flags reach GlobalAlloc.
HGLOBAL GlobalAllocBlock(UINT flags, SIZE_T bytes) noexcept { return GlobalAlloc(flags & 0xFFFF, bytes); }

HGLOBAL GlobalFreeBlock(HGLOBAL block) noexcept { return GlobalFree(block); }

// Each block is held once, because HandleTableAdd returns the slot of a value that is already
// present. A failure to record the block is not reported.
HGLOBAL GlobalBlockRegister(HGLOBAL block) noexcept {
  HandleTableAdd(blockRegistry(), reinterpret_cast<HandleSlot>(block));
  return block;
}

void GlobalBlockUnregister(HGLOBAL block) noexcept {
  HandleTableRemove(blockRegistry(), reinterpret_cast<HandleSlot>(block));
}

// ---- handle tables ----

HGLOBAL HandleTableCreate() noexcept { return GlobalAlloc(kZeroMovable, kHandleTableStep * sizeof(HandleSlot)); }

// Slots are counted from GlobalSize, which can exceed the size that was asked for. A null table
// has none.
size_t HandleTableSlots(HGLOBAL table) noexcept { return table ? GlobalSize(table) / sizeof(HandleSlot) : 0; }

// Returns the first index holding the value, or the slot count when the value is absent or the
// lock fails. Searching for 0 finds the first free slot.
size_t HandleTableFind(HGLOBAL table, HandleSlot value) noexcept {
  const size_t slots = HandleTableSlots(table);
  Locked data(table);
  if (!data) return slots;
  const HandleSlot* s = data.as<HandleSlot>();
  for (size_t i = 0; i < slots; ++i)
    if (s[i] == value) return i;
  return slots;
}

size_t HandleTableAdd(HGLOBAL& table, HandleSlot value) noexcept {
  if (!table && !(table = HandleTableCreate())) return 0;
  const size_t slots = HandleTableSlots(table);
  const size_t present = HandleTableFind(table, value);
  if (present < slots) return present;
  // When no slot is free, free equals slots, and HandleTableSet grows the table so the value lands
  // in the first new slot.
  const size_t free = HandleTableFind(table, 0);
  if (!HandleTableSet(table, free, value)) return slots;
  return free;
}

// Only the first match is cleared. A null table has 0 slots, so nothing happens.
void HandleTableRemove(HGLOBAL table, HandleSlot value) noexcept {
  const size_t at = HandleTableFind(table, value);
  if (at >= HandleTableSlots(table)) return;
  Locked data(table);
  if (data) data.as<HandleSlot>()[at] = 0;
}

HandleSlot HandleTableGet(HGLOBAL table, size_t index) noexcept {
  if (index >= HandleTableSlots(table)) return 0;
  Locked data(table);
  return data ? data.as<HandleSlot>()[index] : 0;
}

// The handle is passed by reference because growing may give the table a new handle.
bool HandleTableSet(HGLOBAL& table, size_t index, HandleSlot value) noexcept {
  if (!ensureSlot(table, index)) return false;
  Locked data(table);
  if (!data) return false;
  data.as<HandleSlot>()[index] = value;
  return true;
}

// release is called on each nonzero slot in index order, before the table is freed and the handle
// is set to null.
void HandleTableFreeAll(HGLOBAL& table, void (*release)(HandleSlot)) noexcept {
  if (!table) return;
  const size_t slots = HandleTableSlots(table);
  for (size_t i = 0; i < slots; ++i)
    if (HandleSlot v = HandleTableGet(table, i)) release(v);
  GlobalFree(table);
  table = nullptr;
}

// ---- vectors ----

HGLOBAL GmVecCreate(unsigned itemSize, unsigned count) noexcept {
  const size_t size = itemSize ? itemSize : 2;
  // Example: 40-byte items get a step of 512 / 40 = 12 and an area of 480 bytes. Items over 128
  // bytes get a step of 2.
  size_t step = size <= 32 ? 128 / size : size <= 128 ? 512 / size : 0;
  if (step < 2) step = 2;
  size_t capacity = size * step;
  // The vector starts with count zeroed items. Example: 40-byte items with a count of 20 need 800
  // bytes, which is more than 480.
  if (size * count > capacity) capacity = size * count;
  if (capacity > kMaxItemArea || count > 0xFFFF) return nullptr;
  HGLOBAL vec = GlobalAlloc(kZeroMovable, capacity + sizeof(VecHeader));
  Locked data(vec);
  if (!data) {
    if (vec) GlobalFree(vec);
    return nullptr;
  }
  *data.as<VecHeader>() = {static_cast<uint16_t>(capacity), static_cast<uint16_t>(step),
                           static_cast<uint16_t>(count), static_cast<uint16_t>(size)};
  return vec;
}

// A null or unlockable vector counts 0.
unsigned GmVecCount(HGLOBAL vec) noexcept {
  Locked data(vec);
  return data ? data.as<VecHeader>()->count : 0;
}

// The item area is sized to n plus (n mod step) items. That is never less
// than n items, so no item is lost; an area that would pass the 16-bit
// capacity fails instead of wrapping to a block too small for its items.
HGLOBAL GmVecResize(HGLOBAL vec, unsigned n) noexcept {
  // The header is copied out, and the lock ends before the block is reallocated. Example: item
  // size 48, step 12 and n 23 give 23 + 11 = 34 items, or 1632 bytes.
  VecHeader h;
  {
    Locked data(vec);
    if (!data) return nullptr;
    h = *data.as<VecHeader>();
  }
  const size_t capacity = static_cast<size_t>(h.itemSize) * (n + n % h.step);
  if (capacity > kMaxItemArea) return nullptr;
  if (capacity != h.capacity) {
    HGLOBAL moved = reallocZeroed(vec, capacity + sizeof(VecHeader));
    if (!moved) return nullptr;
    vec = moved;
  }
  Locked data(vec);
  if (!data) return nullptr;
  data.as<VecHeader>()->capacity = static_cast<uint16_t>(capacity);
  data.as<VecHeader>()->count = static_cast<uint16_t>(n);
  return vec;
}

// Only a successful resize replaces the caller's handle. On failure the old handle stays valid and
// 0 is returned.
unsigned GmVecSetCount(HGLOBAL& vec, unsigned n) noexcept {
  HGLOBAL resized = GmVecResize(vec, n);
  if (!resized) return 0;
  vec = resized;
  return n;
}

// Returns the new count, which is the position of the first added item, or 0 on failure.
unsigned GmVecGrow(HGLOBAL& vec, unsigned k) noexcept {
  const unsigned n = GmVecCount(vec) + k;
  return GmVecSetCount(vec, n) == n && vec ? n : 0;
}

unsigned GmVecAppend(HGLOBAL& vec, const void* item) noexcept {
  const unsigned pos = GmVecGrow(vec, 1);
  if (pos) GmVecSet(vec, pos, item);
  return pos;
}

// Positions outside 1 to count are ignored. Otherwise itemSize bytes are copied from item.
void GmVecSet(HGLOBAL vec, unsigned pos, const void* item) noexcept {
  Locked data(vec);
  if (!data) return;
  VecHeader* h = data.as<VecHeader>();
  if (pos == 0 || pos > h->count) return;
  std::memcpy(itemAt(h, pos), item, h->itemSize);
}

void GmVecPut(HGLOBAL vec, unsigned pos, const void* item) noexcept { GmVecSet(vec, pos, item); }

// Positions outside 1 to count leave out untouched.
void GmVecGet(HGLOBAL vec, unsigned pos, void* out) noexcept {
  Locked data(vec);
  if (!data) return;
  VecHeader* h = data.as<VecHeader>();
  if (pos == 0 || pos > h->count) return;
  std::memcpy(out, itemAt(h, pos), h->itemSize);
}

void GmVecRead(HGLOBAL vec, unsigned pos, void* out) noexcept { GmVecGet(vec, pos, out); }

// A position just past the last item appends; a position beyond that (or 0)
// changes nothing.
unsigned GmVecInsert(HGLOBAL& vec, unsigned pos, const void* item) noexcept {
  const unsigned count = GmVecCount(vec);
  if (pos == 0 || pos > count + 1) return count;
  if (!GmVecGrow(vec, 1)) return count;
  Locked data(vec);
  if (!data) return count;
  VecHeader* h = data.as<VecHeader>();
  // Example: with 5 items and pos 2, items 2 to 5 (count + 1 - pos = 4 of them) move up one place.
  // With pos 6 nothing moves.
  std::memmove(itemAt(h, pos + 1), itemAt(h, pos), static_cast<size_t>(count + 1 - pos) * h->itemSize);
  std::memcpy(itemAt(h, pos), item, h->itemSize);
  return h->count;
}

// The items after pos move down one place, and the block keeps its size. A bad position returns
// the count unchanged.
unsigned GmVecDelete(HGLOBAL vec, unsigned pos) noexcept {
  Locked data(vec);
  if (!data) return 0;
  VecHeader* h = data.as<VecHeader>();
  if (pos == 0 || pos > h->count) return h->count;
  std::memmove(itemAt(h, pos), itemAt(h, pos + 1), static_cast<size_t>(h->count - pos) * h->itemSize);
  return --h->count;
}

// visit gets a pointer to each item from start (0 means 1), for at most limit items (0 means no
// limit). The first nonzero return stops the walk and yields that position; otherwise 0 is
// returned. The block stays locked for every visit.
unsigned GmVecForEach(HGLOBAL vec, const std::function<int(void*)>& visit, unsigned start,
                      unsigned limit) noexcept {
  Locked data(vec);
  if (!data) return 0;
  VecHeader* h = data.as<VecHeader>();
  if (start == 0) start = 1;
  for (unsigned pos = start, seen = 0; pos <= h->count && (limit == 0 || seen < limit); ++pos, ++seen)
    if (visit(itemAt(h, pos))) return pos;
  return 0;
}

void GmVecFree(HGLOBAL vec) noexcept {
  if (!vec) return;
  while (GlobalFlags(vec) & GMEM_LOCKCOUNT) GlobalUnlock(vec);
  GlobalFree(vec);
}

}  // namespace xb::native

using namespace xb;
using namespace xb::native;

XB_FUNC(GLOBALALLOC) {
  HGLOBAL block = GlobalAllocBlock(static_cast<UINT>(args.ni(1)), static_cast<SIZE_T>(args.ni(2)));
  if (block) GlobalBlockRegister(block);
  return handleValue(block);
}

XB_FUNC(GLOBALFREE) {
  HGLOBAL block = handleArg<HGLOBAL>(args, 1);
  // GlobalFree returns null on success, so a non-null result means failure and the block stays
  // registered.
  if (!block || GlobalFreeBlock(block)) return false;
  GlobalBlockUnregister(block);
  return true;
}

// The block stays locked until GLOBALUNLOCK.
XB_FUNC(GLOBALLOCK) { return handleValue(GlobalLock(handleArg<HGLOBAL>(args, 1))); }

// GlobalUnlock gives nonzero while the block is still locked.
XB_FUNC(GLOBALUNLOCK) { return Value(static_cast<int64_t>(GlobalUnlock(handleArg<HGLOBAL>(args, 1)))); }

XB_FUNC(NEXTMEM) {
  MEMORYSTATUS status{};
  status.dwLength = sizeof status;
  GlobalMemoryStatus(&status);
  // Reports the total physical memory, not the amount free.
  return Value(static_cast<int64_t>(status.dwTotalPhys));
}

XB_FUNC(GLOBALREALLOC) {
  return handleValue(
      GlobalReAlloc(handleArg<HGLOBAL>(args, 1), static_cast<SIZE_T>(args.ni(2)), static_cast<UINT>(args.ni(3))));
}

XB_FUNC(NGLOBALSIZE) {
  HGLOBAL block = handleArg<HGLOBAL>(args, 1);
  return Value(static_cast<int64_t>(block ? GlobalSize(block) : 0));
}

XB_FUNC(NGLOBALCOMPACT) { return Value(static_cast<int64_t>(GlobalCompact(static_cast<DWORD>(args.ni(1))))); }

// The text is read no further than the block's end.
XB_FUNC(CGLOBALTEXT) {
  HGLOBAL block = handleArg<HGLOBAL>(args, 1);
  if (!block) return Value("");
  const SIZE_T size = GlobalSize(block);
  Locked data(block);
  if (!data) return Value("");
  const char* text = data.as<const char>();
  // strnlen stops at the first NUL or at the block's size, whichever comes first.
  return Value(std::string(text, strnlen(text, size)));
}

// The text and its ending NUL, cut to the block's size.
XB_FUNC(GLOBALPUTTEXT) {
  HGLOBAL block = handleArg<HGLOBAL>(args, 1);
  if (!block) return Value();
  const std::string& text = args.cs(2);
  const SIZE_T size = GlobalSize(block);
  Locked data(block);
  // Example: a 4-byte block and "hello" give "hell" with no NUL, while "hi" is written with its
  // NUL.
  if (data) std::memcpy(data.as<char>(), text.c_str(), text.size() + 1 < size ? text.size() + 1 : size);
  return Value();
}
