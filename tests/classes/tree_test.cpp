// The library's tree: building it level by level and from grouped rows,
// moving and counting over the visible items, the line codes and the
// labels a browse shows, and ending it without leaks.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/block.h"
#include "runtime/functions.h"
#include "runtime/object.h"
#include "tests/support/live.h"

using namespace xb;

namespace {

std::string prompt(const Value& item) { return item.isObject() ? send(item, "cPrompt").asString() : "<nil>"; }

// The prompts met walking GetNext from the first item.
std::string walk(const Value& tree) {
  std::string out;
  for (Value item = send(tree, "oFirst"); item.isObject(); item = send(item, "GetNext"))
    out += (out.empty() ? "" : " ") + prompt(item);
  return out;
}

// A
//   A1
//   A2
//     A2a
// B
// C
//   C1
Value sampleTree() {
  const Value tree = call("TREEBEGIN");
  call("_TREEITEM", "A");
  call("TREEBEGIN");
  call("_TREEITEM", "A1");
  call("_TREEITEM", "A2");
  call("TREEBEGIN");
  call("_TREEITEM", "A2a");
  EXPECT_EQ(prompt(call("TREEEND")), "A2");
  EXPECT_EQ(prompt(call("TREEEND")), "A");
  call("_TREEITEM", "B");
  call("_TREEITEM", "C");
  call("TREEBEGIN");
  call("_TREEITEM", "C1");
  call("TREEEND");
  EXPECT_TRUE(call("TREEEND").isNil());
  return tree;
}

Value itemAt(const Value& tree, int n) {
  Value count = n;
  return send(send(tree, "oFirst"), "Skip", byRef(count));
}

}  // namespace

TEST(Tree, BuiltLevelsAreThreadedInDisplayOrder) {
  const int64_t before = xbtest::liveObjects();
  {
    const Value tree = sampleTree();
    EXPECT_EQ(walk(tree), "A B C");
    EXPECT_EQ(send(tree, "nCount").asInt(), 3);
    send(tree, "OpenAll");
    // The last descendant of A leads on to B, through A2's own children.
    EXPECT_EQ(walk(tree), "A A1 A2 A2a B C C1");
    EXPECT_EQ(send(tree, "nCount").asInt(), 7);
    EXPECT_EQ(prompt(send(tree, "GetLast")), "C1");
    EXPECT_EQ(send(itemAt(tree, 1), "nLevel").asInt(), 2);
    EXPECT_EQ(send(itemAt(tree, 3), "nLevel").asInt(), 3);

    // Backwards: from B to the last visible descendant of A; a first
    // child's previous item is its parent.
    const Value b = itemAt(tree, 4);
    EXPECT_EQ(prompt(b), "B");
    EXPECT_EQ(prompt(send(b, "GetPrev")), "A2a");
    EXPECT_EQ(prompt(send(itemAt(tree, 1), "GetPrev")), "A");
    EXPECT_TRUE(send(send(tree, "oFirst"), "GetPrev").isNil());

    struct Case {
      int from, count;
      const char* reached;
      int moved, itemNo;
    };
    for (const Case& c : {Case{0, -2, "A", 0, 0}, Case{0, 3, "A2a", 3, 3}, Case{2, 100, "C1", 4, 6},
                          Case{6, -4, "A2", -4, 2}, Case{6, -50, "A", -6, 0}}) {
      Value count = c.count;
      const Value reached = send(itemAt(tree, c.from), "Skip", byRef(count));
      EXPECT_EQ(prompt(reached), c.reached) << c.from << " " << c.count;
      EXPECT_EQ(count.asInt(), c.moved) << c.from << " " << c.count;
      EXPECT_EQ(send(reached, "ItemNo").asInt(), c.itemNo) << c.reached;
    }

    // Closing A hides its descendants from counting, moving and GetLast.
    send(send(tree, "oFirst"), "Toggle");
    EXPECT_EQ(walk(tree), "A B C C1");
    EXPECT_EQ(prompt(send(b, "GetPrev")), "A");
    EXPECT_EQ(send(b, "ItemNo").asInt(), 1);
    send(itemAt(tree, 2), "Close");
    EXPECT_EQ(prompt(send(tree, "GetLast")), "C");
    EXPECT_EQ(send(tree, "nCount").asInt(), 3);

    // Expand(2) opens level 1 only; Collapse(3) closes level 3 and deeper
    // and opens the rest.
    send(tree, "Expand", 2);
    EXPECT_EQ(walk(tree), "A A1 A2 B C C1");
    send(tree, "Collapse", 3);
    EXPECT_EQ(walk(tree), "A A1 A2 A2a B C C1");
    send(tree, "Collapse");
    EXPECT_EQ(walk(tree), "A B C");

    // Eval visits every item depth first, open or not.
    std::string all;
    send(tree, "Eval", block([&all](Args& a) { all += prompt(a[1]); }));
    EXPECT_EQ(all, "AA1A2A2aBCC1");
    send(tree, "End");
  }
  EXPECT_EQ(HBObject::liveCount(), before);

  // The builder is empty again: the next tree starts on level 1.
  const Value next = call("TREEBEGIN");
  EXPECT_EQ(send(call("_TREEITEM", "X"), "nLevel").asInt(), 1);
  call("TREEEND");
  send(next, "End");
}

TEST(Tree, LineCodesAndLabels) {
  const Value tree = sampleTree();
  send(tree, "OpenAll");
  send(tree, "Draw", "");
  const char* codes[] = {"2", "12", "17", "103", "2", "7", "03"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(send(itemAt(tree, i), "cDraw").asString(), codes[i]) << i;
  EXPECT_EQ(send(itemAt(tree, 2), "GetText").asString(), " - 17A2");
  send(itemAt(tree, 2), "Close");
  EXPECT_EQ(send(itemAt(tree, 2), "GetText").asString(), " + 17A2");
  EXPECT_EQ(send(itemAt(tree, 1), "GetText").asString(), "   12A1");

  send(itemAt(tree, 2), "Open");
  std::vector<Value> labels;
  for (int i = 0; i < 7; ++i) labels.push_back(send(itemAt(tree, i), "GetLabel"));
  send(itemAt(tree, 2), "Close");
  labels[2] = send(itemAt(tree, 2), "GetLabel");
  const Value lines = call("GETTREEBMPS");
  ASSERT_EQ(lines.asArray()->items.size(), 7u);
  auto line = [&lines](int code) { return lines.asArray()->items[static_cast<size_t>(code) - 1].asInt(); };
  auto cell = [&labels](int item, size_t n) { return labels[static_cast<size_t>(item)].asArray()->items[n]; };
  // A2, closed, the last of its level with children: {line, box 6, own bitmap, prompt}.
  ASSERT_EQ(labels[2].asArray()->items.size(), 4u);
  EXPECT_EQ(cell(2, 0).asInt(), line(1));
  EXPECT_EQ(cell(2, 1).asInt(), line(6));
  EXPECT_EQ(cell(2, 2).asInt(), 0);
  EXPECT_EQ(cell(2, 3).asString(), "A2");
  // A, open with a sibling below: box 5. A2a: an empty column, then 3.
  EXPECT_EQ(cell(0, 0).asInt(), line(5));
  EXPECT_EQ(cell(3, 0).asInt(), line(1));
  EXPECT_EQ(cell(3, 1).asInt(), 0);
  EXPECT_EQ(cell(3, 2).asInt(), line(3));
  // C, open and last: box 7.
  EXPECT_EQ(cell(5, 0).asInt(), line(7));

  // C1, on level 2 (A2 is closed now).
  const Value sizes = send(itemAt(tree, 5), "ColSizes");
  ASSERT_EQ(sizes.asArray()->items.size(), 4u);
  EXPECT_EQ(sizes.asArray()->items[2].asInt(), 16);
  EXPECT_EQ(sizes.asArray()->items[3].asInt(), 300);
  for (const Value& h : lines.asArray()->items) DeleteObject(reinterpret_cast<HGDIOBJ>(h.asInt()));
  send(tree, "End");
}

TEST(Tree, ListsAndItemsAddedDirectly) {
  const Value list = send(call("TLINKLIST"), "New");
  const Value first = send(list, "Add", "one");
  EXPECT_EQ(send(first, "nLevel").asInt(), 1);
  send(list, "Add", "three");
  // An item added after another on its level comes right after it.
  const Value two = send(first, "Add", "two");
  EXPECT_EQ(walk(list), "one two three");
  EXPECT_EQ(prompt(send(send(list, "oLast"), "GetPrev")), "two");
  EXPECT_EQ(send(two, "ItemNo").asInt(), 1);
  send(two, "SetText", "2");
  EXPECT_EQ(walk(list), "one 2 three");
  send(list, "End");
}

// Add keeps each level's last item, the outermost level's too: an item
// added in the middle of a level leaves the last alone, one added after
// the last becomes it.
TEST(Tree, AddKeepsTheLastItemOfItsLevel) {
  const Value tree = sampleTree();
  send(tree, "OpenAll");
  const Value a = itemAt(tree, 0), inA = send(a, "oTree");
  struct Case {
    int after;  // the visible item added after
    const char* prompt;
    Value list;
    const char* last;
  };
  for (const Case& c : {Case{1, "A1b", inA, "A2"}, Case{3, "A3", inA, "A3"}, Case{6, "B2", tree, "C"},
                        Case{8, "D", tree, "D"}}) {
    SCOPED_TRACE(c.prompt);
    send(itemAt(tree, c.after), "Add", c.prompt);
    EXPECT_EQ(prompt(send(c.list, "oLast")), c.last);
  }
  EXPECT_EQ(walk(tree), "A A1 A1b A2 A2a A3 B B2 C C1 D");
  EXPECT_EQ(prompt(send(tree, "GetLast")), "D");
  EXPECT_EQ(send(tree, "nCount").asInt(), 11);
  send(tree, "End");
}

// Two trees made one after the other share the line bitmaps and the
// builder's default bitmaps (the second names none): ending one leaves the
// other's pictures alive, ending the last frees them; the next tree makes
// new ones.
TEST(Tree, SharedBitmapsLiveWhileATreeShowsThem) {
  const auto build = [](bool defaults) {
    const Value tree = defaults ? call("TREEBEGIN", "PICT_QUAD", "PICT_RING") : call("TREEBEGIN");
    call("_TREEITEM", "A");
    call("TREEBEGIN");
    call("_TREEITEM", "A1");
    call("TREEEND");
    call("TREEEND");
    send(tree, "OpenAll");
    send(tree, "Draw", "");
    return tree;
  };
  // The handles a tree's first item shows: its box, its own bitmap and
  // the line of its child.
  const auto shown = [](const Value& tree) {
    const Value a = send(tree, "oFirst");
    const Value child = send(a, "GetNext");
    return std::vector<int64_t>{send(a, "GetLabel").asArray()->items[0].asInt(),
                                send(a, "GetLabel").asArray()->items[1].asInt(),
                                send(child, "GetLabel").asArray()->items[1].asInt()};
  };
  const auto alive = [](const std::vector<int64_t>& handles) {
    return std::all_of(handles.begin(), handles.end(),
                       [](int64_t h) { return GetObjectType(reinterpret_cast<HGDIOBJ>(h)) == OBJ_BITMAP; });
  };
  const auto gone = [](const std::vector<int64_t>& handles) {
    return std::none_of(handles.begin(), handles.end(),
                        [](int64_t h) { return GetObjectType(reinterpret_cast<HGDIOBJ>(h)) != 0; });
  };
  // The line bitmaps of trees made before are theirs.
  call("GETTREEBMPS");
  const Value first = build(true);
  const Value second = build(false);
  const std::vector<int64_t> handles = shown(second);
  ASSERT_TRUE(std::all_of(handles.begin(), handles.end(), [](int64_t h) { return h != 0; }));
  EXPECT_EQ(shown(first), handles);
  send(first, "End");
  EXPECT_TRUE(alive(handles));
  EXPECT_EQ(shown(second), handles);
  send(second, "End");
  EXPECT_TRUE(gone(handles));

  const Value next = build(true);
  EXPECT_TRUE(alive(shown(next)));
  send(next, "End");
}

TEST(Tree, SummaryOfGroupedRows) {
  // Rows {A,x}, {A,y}, {B,z}, {B,w}: the first row of each group is the
  // group's item; the later rows are its children.
  const std::vector<std::pair<const char*, const char*>> rows = {{"A", "x"}, {"A", "y"}, {"B", "z"}, {"B", "w"}};
  size_t at = 0;
  const Value groups = Value::array({block([&](Args&) { return Value(rows[at].first); }),
                                     block([&](Args&) { return Value(rows[at].second); })});
  const Value tree = call("SUMMARYDATAASTREE", block([&](Args&) { ++at; }),
                          block([&](Args& a) { return Value(a.ni(1) >= static_cast<int64_t>(rows.size())); }), groups,
                          block([&](Args&) { return Value(static_cast<int64_t>(at + 1)); }));
  send(tree, "OpenAll");
  EXPECT_EQ(walk(tree), "A y B w");
  const int64_t cargo[] = {1, 2, 3, 4};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(send(itemAt(tree, i), "Cargo").asInt(), cargo[i]) << i;
  EXPECT_EQ(send(itemAt(tree, 1), "nLevel").asInt(), 2);
  EXPECT_EQ(send(itemAt(tree, 2), "nLevel").asInt(), 1);
  send(tree, "End");
  // The builder is left empty.
  EXPECT_TRUE(call("TREEEND").isNil());
}
