/*
 * Exercises the GmVec item vectors held in a movable global memory block, the HandleTable slot
 * table, and the GLOBAL* runtime functions. The helpers read a vector's block directly. headerOf
 * copies its leading 8 bytes as four 16-bit fields. The item helpers use 40-byte items filled with
 * one marker byte, so that order and whole-item contents can be checked after items move.
 * Positions given to the GmVec calls count from 1, while HandleTable slots count from 0.
 */
#include <windows.h>

#include <array>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "native/globalmem.h"
#include "native/native.h"
#include "runtime/functions.h"

using namespace xb;
using namespace xb::native;

namespace {

// The fields as the tests read them: capacity is the item area in bytes, step is a number of items
// (12 for 40-byte items, 512/40 rounded down), count is items held and itemSize is bytes per item.
// All four are 16 bits wide, so the area can't pass 65535 bytes.
struct Header {
  uint16_t capacity, step, count, itemSize;
};

// Answers an all-zero Header when the block can't be locked, so a null or freed handle reads as
// zeros; the lock is held only for the copy.
Header headerOf(HGLOBAL vec) {
  Header h{};
  if (const void* p = GlobalLock(vec)) {
    std::memcpy(&h, p, sizeof h);
    GlobalUnlock(vec);
  }
  return h;
}

// A 40-byte item whose bytes all hold its number.
using Item40 = std::array<unsigned char, 40>;
Item40 item40(unsigned char n) {
  Item40 item;
  item.fill(n);
  return item;
}

// The first byte of every item, in order.
std::vector<int> markers(HGLOBAL vec) {
  std::vector<int> out;
  // Positions run from 1 to the count, matching GmVecGet; the count is asked again on each pass.
  for (unsigned pos = 1; pos <= GmVecCount(vec); ++pos) {
    Item40 item{};
    GmVecGet(vec, pos, item.data());
    out.push_back(item[0]);
  }
  return out;
}

// Starts empty, with count 0, and appends each marker in turn, so positions follow the list order
// from 1.
HGLOBAL vectorOf(std::initializer_list<unsigned char> marks) {
  HGLOBAL vec = GmVecCreate(40, 0);
  for (unsigned char m : marks) {
    const Item40 item = item40(m);
    GmVecAppend(vec, item.data());
  }
  return vec;
}

// Each case creates a vector with an item size and count, then checks all four header fields. For
// 40/10, 512/40 gives step 12 and capacity 12*40 = 480. For 0/0, the size is taken as 2, the step
// is 128/2 = 64 and the capacity is 128.
TEST(GmVec, CreateSizesTheItemAreaByTheStep) {
  struct Case {
    unsigned size, count;
    Header expected;
  };
  const Case cases[] = {
      {40, 10, {480, 12, 10, 40}},   // step 512/40
      {0, 0, {128, 64, 0, 2}},       // size 0 means 2
      {32, 1, {128, 4, 1, 32}},      // step 128/32
      {64, 1, {512, 8, 1, 64}},      // step 512/64
      {200, 3, {600, 2, 3, 200}},    // above 128: step 2, raised to the count
      {100, 20, {2000, 5, 20, 100}},
  };
  for (const Case& c : cases) {
    HGLOBAL vec = GmVecCreate(c.size, c.count);
    ASSERT_NE(vec, nullptr);
    const Header h = headerOf(vec);
    EXPECT_EQ(h.capacity, c.expected.capacity) << c.size << "/" << c.count;
    EXPECT_EQ(h.step, c.expected.step) << c.size << "/" << c.count;
    EXPECT_EQ(h.count, c.expected.count) << c.size << "/" << c.count;
    EXPECT_EQ(h.itemSize, c.expected.itemSize) << c.size << "/" << c.count;
    EXPECT_EQ(GmVecCount(vec), c.count);
    GmVecFree(vec);
  }
  // A null handle counts as empty rather than failing.
  EXPECT_EQ(GmVecCount(nullptr), 0u);
}

TEST(GmVec, AppendsGrowAndShrinkTheAreaWithoutLosingItems) {
  // Created with 10 items in a 12-item area; GmVecSet then fills positions 1 to 10 in place
  // without changing the count.
  HGLOBAL vec = GmVecCreate(40, 10);
  for (unsigned char n = 1; n <= 10; ++n) {
    const Item40 item = item40(n);
    GmVecSet(vec, n, item.data());
  }
  const Item40 eleventh = item40(11), twelfth = item40(12);
  // The 11th item would fit in 12 slots, yet capacity becomes 880 bytes (22 items of 40). The 12th
  // brings it back to 480 (12 items), so the area follows the count both ways.
  EXPECT_EQ(GmVecAppend(vec, eleventh.data()), 11u);
  EXPECT_EQ(headerOf(vec).capacity, 880);
  EXPECT_EQ(GmVecAppend(vec, twelfth.data()), 12u);
  EXPECT_EQ(headerOf(vec).capacity, 480);
  // 488 is the 480-byte item area plus the 8-byte header.
  EXPECT_EQ(GlobalSize(vec), 488u);
  EXPECT_EQ(markers(vec), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  // Every byte of the last item survived the shrink.
  Item40 last{};
  GmVecGet(vec, 12, last.data());
  EXPECT_EQ(last, twelfth);
  GmVecFree(vec);
}

TEST(GmVec, LargeItemsKeepTheCapacityFromOddToEvenCounts) {
  HGLOBAL vec = GmVecCreate(200, 3);
  ASSERT_NE(GmVecResize(vec, 3), nullptr);  // 3 + 3 mod 2 items
  EXPECT_EQ(headerOf(vec).capacity, 800);
  // Room for 4 items already exists after the resize, so growing from 3 to 4 keeps 800 bytes,
  // while setting the count to 2 shrinks the area to 400 bytes, 2 items of 200.
  EXPECT_EQ(GmVecGrow(vec, 1), 4u);
  EXPECT_EQ(headerOf(vec).capacity, 800);
  EXPECT_EQ(headerOf(vec).count, 4);
  EXPECT_EQ(GmVecSetCount(vec, 2), 2u);
  EXPECT_EQ(headerOf(vec).capacity, 400);
  GmVecFree(vec);
}

// In 16 bits the area of 66 items of 1000 bytes would wrap to 464 bytes.
TEST(GmVec, AnAreaBeyond65535BytesFailsAndKeepsTheVector) {
  // Creation refuses the oversized area outright; 65 items, 65000 bytes, still fits.
  EXPECT_EQ(GmVecCreate(1000, 66), nullptr);
  HGLOBAL vec = GmVecCreate(1000, 65);
  ASSERT_NE(vec, nullptr);
  std::vector<unsigned char> item(1000, 7);
  GmVecSet(vec, 65, item.data());
  // Kept to show that a failing append or resize leaves the same handle, the same count and the
  // last item intact.
  HGLOBAL before = vec;
  // A refused append answers 0 instead of a new count.
  EXPECT_EQ(GmVecAppend(vec, item.data()), 0u);
  EXPECT_EQ(GmVecResize(vec, 66), nullptr);
  EXPECT_EQ(vec, before);
  EXPECT_EQ(GmVecCount(vec), 65u);
  EXPECT_EQ(headerOf(vec).capacity, 65000);
  std::vector<unsigned char> back(1000, 0);
  GmVecGet(vec, 65, back.data());
  EXPECT_EQ(back, item);
  GmVecFree(vec);
}

// Two items, so positions 0 and 3 lie outside 1..2 for Set, Put, Get and Read, and the 5-filled
// buffer must come back untouched.
TEST(GmVec, PositionsOutOfRangeAreIgnored) {
  HGLOBAL vec = vectorOf({1, 2});
  const Item40 nine = item40(9);
  GmVecSet(vec, 0, nine.data());
  GmVecPut(vec, 3, nine.data());
  Item40 out = item40(5);
  GmVecGet(vec, 0, out.data());
  GmVecRead(vec, 3, out.data());
  EXPECT_EQ(out, item40(5));
  // Refused Delete and Insert calls answer the unchanged count. Insert accepts up to count+1, so 4
  // is refused here while 3 would append.
  EXPECT_EQ(GmVecDelete(vec, 0), 2u);
  EXPECT_EQ(GmVecDelete(vec, 3), 2u);
  EXPECT_EQ(GmVecInsert(vec, 0, nine.data()), 2u);
  EXPECT_EQ(GmVecInsert(vec, 4, nine.data()), 2u);
  EXPECT_EQ(markers(vec), (std::vector<int>{1, 2}));
  GmVecFree(vec);
}

TEST(GmVec, InsertAndDeleteMoveTheLaterItems) {
  HGLOBAL vec = vectorOf({1, 2, 3, 4, 5});
  // Deleting position 2 moves items 3, 4 and 5 down one place and answers the new count, 4.
  EXPECT_EQ(GmVecDelete(vec, 2), 4u);
  EXPECT_EQ(markers(vec), (std::vector<int>{1, 3, 4, 5}));
  const Item40 nine = item40(9), eight = item40(8);
  EXPECT_EQ(GmVecInsert(vec, 1, nine.data()), 5u);
  EXPECT_EQ(GmVecInsert(vec, 6, eight.data()), 6u);  // just past the end appends
  EXPECT_EQ(markers(vec), (std::vector<int>{9, 1, 3, 4, 5, 8}));
  GmVecFree(vec);
}

TEST(GmVec, ForEachStopsAtTheFirstNonZeroAnswerWithinItsRange) {
  HGLOBAL vec = vectorOf({1, 2, 3, 4, 5});
  std::vector<int> seen;
  // Answers 0 for every item, so the walk never stops early and records each item it visits.
  auto record = [&](void* item) {
    seen.push_back(*static_cast<unsigned char*>(item));
    return 0;
  };
  // Start and count 0, 0 walk every item; 3, 2 walks positions 3 and 4 only.
  EXPECT_EQ(GmVecForEach(vec, record, 0, 0), 0u);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5}));
  seen.clear();
  EXPECT_EQ(GmVecForEach(vec, record, 3, 2), 0u);
  EXPECT_EQ(seen, (std::vector<int>{3, 4}));
  // A non-zero answer stops the walk and GmVecForEach answers that item's position, 4. Within 2, 2
  // (positions 2 and 3) item 4 is never reached, so the answer is 0.
  EXPECT_EQ(GmVecForEach(vec, [](void* item) { return *static_cast<unsigned char*>(item) == 4; }, 0, 0), 4u);
  EXPECT_EQ(GmVecForEach(vec, [](void* item) { return *static_cast<unsigned char*>(item) == 4; }, 2, 2), 0u);
  GmVecFree(vec);
}

TEST(GmVec, FreeReleasesALockedBlock) {
  HGLOBAL vec = GmVecCreate(8, 1);
  // Two locks leave the block locked twice; GmVecFree still releases it, and GlobalSize on the
  // freed handle then reads 0.
  GlobalLock(vec);
  GlobalLock(vec);
  GmVecFree(vec);
  EXPECT_EQ(GlobalSize(vec), 0u);
}

// Add answers the slot it used. Find answers the slot holding a value, or the number of slots when
// none does: 0 for a null table, 32 after the table has grown.
TEST(HandleTable, AddFindRemoveAndGrow) {
  HGLOBAL table = nullptr;
  EXPECT_EQ(HandleTableFind(table, 5), 0u);
  HandleTableRemove(table, 5);  // no table: nothing
  // Values 100 to 1600 fill slots 0 to 15 exactly, leaving the table full at 16 slots.
  for (HandleSlot v = 1; v <= 16; ++v) EXPECT_EQ(HandleTableAdd(table, v * 100), v - 1);
  EXPECT_EQ(HandleTableSlots(table), 16u);
  EXPECT_EQ(HandleTableAdd(table, 300), 2u);  // present: unchanged
  EXPECT_EQ(HandleTableAdd(table, 1700), 16u);  // full: grows by 16 slots
  EXPECT_EQ(HandleTableSlots(table), 32u);
  EXPECT_EQ(HandleTableFind(table, 1700), 16u);
  // Slot 17 has not been filled yet and reads 0; the wide value lands there next.
  EXPECT_EQ(HandleTableGet(table, 17), 0u);
  const HandleSlot wide = static_cast<HandleSlot>(0x123456789ABCull);
  EXPECT_EQ(HandleTableAdd(table, wide), 17u);  // full handle width
  EXPECT_EQ(HandleTableFind(table, wide), 17u);
  HandleTableRemove(table, 300);
  EXPECT_EQ(HandleTableFind(table, 300), 32u);
  HandleTableRemove(table, 999);  // absent: nothing
  EXPECT_EQ(HandleTableAdd(table, 4242), 2u);  // the freed slot is reused
  // Slot 40 needs 41 slots; the table grows in 16-slot steps, from 32 to 48.
  EXPECT_TRUE(HandleTableSet(table, 40, 7));   // a slot past the end grows the table
  EXPECT_EQ(HandleTableSlots(table), 48u);
  EXPECT_EQ(HandleTableGet(table, 40), 7u);

  // Static so the captureless lambda given to HandleTableFreeAll can reach it; cleared first in
  // case the test body runs more than once.
  static std::vector<HandleSlot> released;
  released.clear();
  // 19 values remain: the first 16 less 300, plus 4242, 1700, the wide value and 7. They come back
  // in slot order, from slot 0's 100 to slot 40's 7, and the table handle is reset to null.
  HandleTableFreeAll(table, [](HandleSlot v) { released.push_back(v); });
  EXPECT_EQ(table, nullptr);
  EXPECT_EQ(released.size(), 19u);
  EXPECT_EQ(released.front(), 100u);
  EXPECT_EQ(released.back(), 7u);
}

// GLOBALFREE answers true only when it released a block: false for 0, and false a second time for
// an already freed handle.
TEST(GlobalMemory, FreeAnswersTrueOnceForALiveBlock) {
  EXPECT_FALSE(call("GLOBALFREE", 0).asLogical());
  const Value block = call("GLOBALALLOC", GMEM_MOVEABLE | GMEM_ZEROINIT, 16);
  ASSERT_NE(block.asInt(), 0);
  EXPECT_EQ(call("NGLOBALSIZE", block).asInt(), 16);
  EXPECT_TRUE(call("GLOBALFREE", block).asLogical());
  EXPECT_FALSE(call("GLOBALFREE", block).asLogical());
  EXPECT_EQ(call("NGLOBALSIZE", 0).asInt(), 0);
}

TEST(GlobalMemory, TextGoesInAndComesOutWithinTheBlock) {
  const Value block = call("GLOBALALLOC", GMEM_MOVEABLE | GMEM_ZEROINIT, 8);
  EXPECT_TRUE(call("GLOBALPUTTEXT", block, "abc").isNil());
  EXPECT_EQ(call("CGLOBALTEXT", block).asString(), "abc");
  // At most the block's 8 bytes are written, so no terminator fits and CGLOBALTEXT stops at the
  // end of the block.
  call("GLOBALPUTTEXT", block, "0123456789");  // cut to the block's 8 bytes
  EXPECT_EQ(call("CGLOBALTEXT", block).asString(), "01234567");
  // GLOBALLOCK answers the block's address as a number, turned back into a pointer to compare the
  // bytes; the block is unlocked again before the realloc.
  const Value address = call("GLOBALLOCK", block);
  EXPECT_NE(address.asInt(), 0);
  EXPECT_EQ(std::memcmp(reinterpret_cast<const void*>(static_cast<intptr_t>(address.asInt())), "01234567", 8), 0);
  call("GLOBALUNLOCK", block);
  // A growing movable block may move, so size and text are read through the returned handle. The
  // first 8 bytes survive and the new ones are zeroed, so the text stays 8 characters.
  const Value grown = call("GLOBALREALLOC", block, 32, GMEM_MOVEABLE | GMEM_ZEROINIT);
  EXPECT_EQ(call("NGLOBALSIZE", grown).asInt(), 32);
  EXPECT_EQ(call("CGLOBALTEXT", grown).asString(), "01234567");
  EXPECT_TRUE(call("GLOBALFREE", grown).asLogical());
  EXPECT_GT(call("NEXTMEM").asInt(), 0);
}

}  // namespace
