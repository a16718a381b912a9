// Windows global memory for the native layer: blocks allocated by handle and
// the registry of those blocks, handle tables (growable arrays of handle-wide
// values in one global block, 0 = free slot) and global-memory vectors
// (growable arrays of fixed-size records in one movable global block).
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include "runtime/functions.h"

namespace xb::native {

// GlobalAlloc with the flags cut to 16 bits (0 on failure).
HGLOBAL GlobalAllocBlock(UINT flags, SIZE_T bytes) noexcept;

// GlobalFree: 0 when freed, the handle again when it failed.
HGLOBAL GlobalFreeBlock(HGLOBAL block) noexcept;

// Enters a block in the registry of allocated blocks (made on first use);
// answers the same handle.
HGLOBAL GlobalBlockRegister(HGLOBAL block) noexcept;

// Takes a block out of the registry (nothing when it is not listed).
void GlobalBlockUnregister(HGLOBAL block) noexcept;

// ---- Handle tables ------------------------------------------------------
// A table is a movable, zero-filled block of handle-wide slots: it starts
// with 16 slots and grows by 16. Functions that may grow it take the table
// by reference and update it.

using HandleSlot = uintptr_t;
inline constexpr size_t kHandleTableStep = 16;

// A new table of 16 free slots (0 on failure).
HGLOBAL HandleTableCreate() noexcept;

// The number of slots (0 for no table).
size_t HandleTableSlots(HGLOBAL table) noexcept;

// The index of the slot holding `value`, or the slot count when absent.
size_t HandleTableFind(HGLOBAL table, HandleSlot value) noexcept;

// Adds `value` unless present: into the first free slot, growing the table
// by 16 slots when none is free. Answers its slot index (the slot count when
// the table could not grow).
size_t HandleTableAdd(HGLOBAL& table, HandleSlot value) noexcept;

// Clears the slot holding `value` (nothing when absent or no table).
void HandleTableRemove(HGLOBAL table, HandleSlot value) noexcept;

// The value in slot `index` (0 when out of range).
HandleSlot HandleTableGet(HGLOBAL table, size_t index) noexcept;

// Stores `value` in slot `index`, growing the table by steps of 16 slots
// until the slot exists. False when it could not grow.
bool HandleTableSet(HGLOBAL& table, size_t index, HandleSlot value) noexcept;

// Calls `release` for every non-zero value, then frees the table (set to 0).
void HandleTableFreeAll(HGLOBAL& table, void (*release)(HandleSlot)) noexcept;

// ---- Global-memory vectors ----------------------------------------------
// Header of 8 bytes {capacity in bytes, growth step in items, count, item
// size}, each 16 bits, then the items. Items are numbered from 1 and passed
// and returned by address, copied with the vector's item size. Functions
// that may reallocate take the handle by reference and update it; on
// failure the old block stays valid.

// A new vector of `count` zero items of `itemSize` bytes (0 means 2).
HGLOBAL GmVecCreate(unsigned itemSize, unsigned count) noexcept;

// The count of items; 0 for a null handle.
unsigned GmVecCount(HGLOBAL vec) noexcept;

// Sets the count to n, reallocating the item area when its size changes.
// Answers the (possibly new) handle, 0 on failure.
HGLOBAL GmVecResize(HGLOBAL vec, unsigned n) noexcept;

// Sets the count to n; answers n, or 0 on failure.
unsigned GmVecSetCount(HGLOBAL& vec, unsigned n) noexcept;

// Adds k zero items; answers the new count, 0 on failure.
unsigned GmVecGrow(HGLOBAL& vec, unsigned k) noexcept;

// Appends a copy of *item; answers its position, 0 on failure.
unsigned GmVecAppend(HGLOBAL& vec, const void* item) noexcept;

// Stores a copy of *item at `pos` (nothing when pos is 0 or above the count).
void GmVecSet(HGLOBAL vec, unsigned pos, const void* item) noexcept;
void GmVecPut(HGLOBAL vec, unsigned pos, const void* item) noexcept;

// Copies item `pos` to *out (nothing when pos is 0 or above the count).
void GmVecGet(HGLOBAL vec, unsigned pos, void* out) noexcept;
void GmVecRead(HGLOBAL vec, unsigned pos, void* out) noexcept;

// Inserts a copy of *item at `pos`, moving the items from there up one
// place; answers the new count.
unsigned GmVecInsert(HGLOBAL& vec, unsigned pos, const void* item) noexcept;

// Deletes item `pos`, moving the later items down one place; answers the
// new count.
unsigned GmVecDelete(HGLOBAL vec, unsigned pos) noexcept;

// Calls `visit` with the address of each item from `start` (0 = 1) on, at
// most `limit` items (0 = no limit), until it answers non-zero; answers that
// item's position, or 0 when none did.
unsigned GmVecForEach(HGLOBAL vec, const std::function<int(void*)>& visit,
                      unsigned start, unsigned limit) noexcept;

// Releases every lock on the block and frees it.
void GmVecFree(HGLOBAL vec) noexcept;

}  // namespace xb::native

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(CGLOBALTEXT)
XB_FUNC_DECL(GLOBALFREE)
