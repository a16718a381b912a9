// The extended browse over the library's tree: a tree object bound as it
// is, or a summary tree built from the rows of the bound source grouped by
// its first columns. The browse walks the visible items; key numbers count
// them from 1, as Refresh, the thumb and VSetPos take them, so a thumb jump
// lands on its item.
#include <windows.h>

#include <algorithm>

#include "runtime/block.h"
#include "source/classes/linklist.h"
#include "source/classes/members.h"
#include "source/classes/xbrowse.h"
#include "source/classes/xbrwcolumn.h"

namespace xb {

namespace {

// The item reached from the first visible item by skipping n - 1 visible
// items (key number n), and the key number it has.
Value itemAtKey(const Value& first, int64_t n, int64_t& reached) {
  TTreeItem* item = as<TTreeItem>(first);
  if (!item) {
    reached = 0;
    return Value();
  }
  // The count asked of Skip is n - 1, never below 0. Key 5 asks for 4 skips from the first item,
  // while key 0 or a negative key asks for none and stays on the first item.
  Value count(std::max<int64_t>(n, 1) - 1);
  Args args(&count, 1);
  Value at = item->Skip(args);
  // Skip gets the count through args, and args[1] is read back after the call. The key reported is
  // that value plus one: with 4 asked and 4 left there, reached is 5.
  reached = args[1].asInt() + 1;
  return at;
}

}  // namespace

Value TXBrowse::SetTree(const Value& uTreeArg, const Value& aBitmaps, const Value& bOnSkipArg) {
  // A nil tree argument means a summary grouped by the first two columns. Any number takes the
  // summary path, and anything else is taken as a ready tree.
  const Value uTree = uTreeArg.isNil() ? Value(2) : uTreeArg;
  const Value onSkip = bOnSkipArg.isBlock() ? bOnSkipArg : block([](Args&) { return Value(); });
  Value tree;
  if (uTree.isNumber()) {
    const std::vector<TXBrwColumn*> cols = columns();
    if (cols.size() < 2) return Value();
    // The group count is held between 1 and the number of columns: 0 gives 1 group, and 5 with 3
    // columns gives 3, which hides every column.
    const size_t groups = std::min<size_t>(static_cast<size_t>(std::max<int64_t>(uTree.asInt(), 1)), cols.size());
    Value groupBlocks = Value::array(size_t{0});
    for (size_t i = 0; i < groups; ++i) {
      // Each group is keyed by the column's display block when it has one, else by its edit value.
      groupBlocks.asArray()->items.push_back(cols[i]->bStrData.isBlock() ? cols[i]->bStrData : cols[i]->bEditValue);
      cols[i]->lHide = true;
    }
    // The row count is fixed and the source is sent to its top before the build. The end block
    // below then compares against that count, and the build starts at the first row.
    KeyCount();
    const int64_t length = len();
    Value self(this);
    if (bGoTop.isBlock()) eval(bGoTop);
    tree = fn::SUMMARYDATAASTREE(
        block(holding(self), [](Args&, const Value& self) { return as<TXBrowse>(self)->Skip(Value(1)); }),
        block([length](Args& a) { return Value(a.ni(1) >= length); }), groupBlocks, bBookMark);
    // bBookMark is copied here, before it is replaced by the key-number block further down. The
    // skip block therefore still moves the source with its own bookmark, taken from each item's
    // Cargo.
    const Value mark = bBookMark;
    const Value userSkip = onSkip;
    // The underlying source follows the current item's row.
    bOnSkipTree_ = block(holding(mark, userSkip), [](Args& a, const Value& mark, const Value& userSkip) {
      if (auto* item = as<TTreeItem>(a[1])) eval(mark, item->Cargo);
      return eval(userSkip, a[1]);
    });
    // The source kind bits are kept and 32 is added, so code testing the kind still sees the
    // source behind the summary. A ready tree is kind 32 alone.
    nDataType = nDataType.asInt() | 32;
  } else {
    tree = uTree;
    nDataType = 32;
    bOnSkipTree_ = onSkip;
  }
  // Both paths need a linked list; anything else returns nil with the navigation blocks unchanged.
  auto* list = as<TLinkList>(tree);
  if (!list) return Value();
  oTree = tree;
  oTreeItem = list->oFirst;
  Value self(this);
  // Every move below ends in moved, which passes the new current item to bOnSkipTree_. For a
  // summary tree this keeps the source row in step with the tree.
  const auto moved = [](TXBrowse* b) {
    if (b->bOnSkipTree_.isBlock()) eval(b->bOnSkipTree_, b->oTreeItem);
  };
  bGoTop = block(holding(self), [moved](Args&, const Value& self) {
    TXBrowse* b = as<TXBrowse>(self);
    b->oTreeItem = as<TLinkList>(b->oTree)->oFirst;
    moved(b);
    return Value();
  });
  bGoBottom = block(holding(self), [moved](Args&, const Value& self) {
    TXBrowse* b = as<TXBrowse>(self);
    b->oTreeItem = as<TLinkList>(b->oTree)->GetLast();
    moved(b);
    return Value();
  });
  // Both bounds tests always answer false; the position lives in oTreeItem alone.
  bBof = block([](Args&) { return Value(false); });
  bEof = bBof;
  bKeyCount = block(holding(self), [](Args&, const Value& self) {
    TXBrowse* b = as<TXBrowse>(self);
    int64_t count = 0;
    for (Value item = as<TLinkList>(b->oTree)->oFirst; item.isObject(); item = as<TTreeItem>(item)->GetNext()) ++count;
    return Value(count);
  });
  bKeyNo = block(holding(self), [moved](Args& a, const Value& self) -> Value {
    TXBrowse* b = as<TXBrowse>(self);
    if (a.isNil(1)) {
      auto* item = as<TTreeItem>(b->oTreeItem);
      // ItemNo counts the items before this one, so adding 1 gives the 1-based key number. With no
      // current item the key is 0.
      return item ? Value(item->ItemNo().asInt() + 1) : Value(0);
    }
    int64_t reached = 0;
    // Setting a key number moves to that item, syncs the source through moved, and writes the key
    // reached back into the caller's first argument.
    b->oTreeItem = itemAtKey(as<TLinkList>(b->oTree)->oFirst, a.ni(1), reached);
    moved(b);
    a.out(1, Value(reached));
    return Value(reached);
  });
  // Bookmarks of the tree browse are key numbers, so saving and restoring a position goes through
  // the same walk as VSetPos.
  bBookMark = bKeyNo;
  bSkip = block(holding(self), [moved](Args& a, const Value& self) {
    TXBrowse* b = as<TXBrowse>(self);
    auto* item = as<TTreeItem>(b->oTreeItem);
    if (!item) return Value(0);
    // A nil count skips one item. Whatever Skip leaves in args[1] is returned as the count
    // skipped.
    Value count(a.isNil(1) ? int64_t{1} : a.ni(1));
    Args args(&count, 1);
    b->oTreeItem = item->Skip(args);
    moved(b);
    return args[1];
  });
  // The tree column: the item's prompt, indented by its level.
  auto* col = as<TXBrwColumn>(AddCol());
  if (columns().size() > 1) {
    auto& items = aCols.asArray()->items;
    // AddCol appends the tree column, so it is rotated from the end to the front and the creation
    // orders are renumbered 1, 2, 3 and so on. nFreeze = 1 below then applies to it.
    std::rotate(items.begin(), items.end() - 1, items.end());
    int64_t order = 1;
    for (TXBrwColumn* c : columns()) c->nCreationOrder = order++;
  }
  const auto prompt = [](Args&, const Value& self) {
    auto* item = as<TTreeItem>(as<TXBrowse>(self)->oTreeItem);
    return item ? item->cPrompt : Value("");
  };
  col->bStrData = block(holding(self), prompt);
  col->bEditValue = block(holding(self), prompt);
  col->cHeader = "Item";
  col->nWidth = 200;
  col->bLDClickData = block(holding(self), [](Args&, const Value& self) {
    TXBrowse* b = as<TXBrowse>(self);
    // Only items with children toggle on a double click; the refresh then redraws the rows that
    // open or close.
    if (auto* item = as<TTreeItem>(b->oTreeItem); item && item->hasChildren()) {
      item->Toggle();
      b->Refresh(Value());
    }
    return Value();
  });
  col->bIndent = block(holding(self), [](Args&, const Value& self) {
    auto* item = as<TTreeItem>(as<TXBrowse>(self)->oTreeItem);
    // Level 1 items get no indent and each further level 20 more: level 3 gives 40.
    return Value(item ? static_cast<int64_t>(item->level() * 20 - 20) : int64_t{0});
  });
  if (const ArrayData* names = aBitmaps.asArray()) {
    // The three names are the open-parent, closed-parent and leaf images. Each slot keeps the
    // bitmap's 1-based position in aBitmaps, or 0 when its load fails: if the second name fails,
    // the slots are 1, 0 and 2.
    int64_t numbers[3] = {0, 0, 0};
    for (size_t i = 0; i < 3 && i < names->items.size(); ++i)
      if (col->AddResource(names->items[i]).asLogical())
        numbers[i] = static_cast<int64_t>(col->aBitmaps.asArray()->items.size());
    col->bBmpData = block(holding(self), [numbers](Args&, const Value& self) {
      auto* item = as<TTreeItem>(as<TXBrowse>(self)->oTreeItem);
      if (!item) return Value(0);
      return Value(item->hasChildren() ? (item->isOpen() ? numbers[0] : numbers[1]) : numbers[2]);
    });
  }
  nFreeze = 1;
  // Adjust and Refresh run only once the browse window has been created.
  if (lCreated.asLogical()) {
    Adjust();
    Refresh(Value());
  }
  return Value(this);
}

}  // namespace xb

// TREERECNO(oNode) -> the number of visible items before the node.
XB_FUNC(TREERECNO) {
  // Anything that is not a tree item gives 0.
  auto* node = xb::as<xb::TTreeItem>(args[1]);
  return node ? node->ItemNo() : xb::Value(int64_t{0});
}
