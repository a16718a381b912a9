// The library's own tree: not a window but a linked structure of items that
// a browse shows as lines. A level is a TLinkList (its first and last item);
// each TTreeItem has a prompt, a level, its open and closed bitmaps, a Cargo
// and, when it has children, their TLinkList in oTree. Every item is also
// threaded in display order: the first child's oPrev is its parent, and the
// last descendant's oNext is the parent's next sibling, so walking "next"
// from an open item enters its children. Only visible items (children of
// open items) take part in moving and counting.
//
// The links make reference cycles; TLinkList:End breaks them, after ending
// every item, for the whole tree it heads.
//
// Bitmaps shared by trees are counted: the seven line bitmaps belong to
// the items made while they last, the builder's default bitmaps to the
// lists it made while they were its defaults; either set is freed when the
// last item or list using it ends, never under a tree that still shows it.
#pragma once
#include <memory>

#include "runtime/functions.h"
#include "runtime/object.h"

namespace xb {

struct TreeLineBitmaps;

class TTreeItem : public HBObject {
  XB_OBJECT(TTreeItem)
public:
  // cDraw holds one line code per level, the digits "0" (no line) to "7":
  // 1 a line continuing to an item further down; 2 an item with a
  // following sibling (also the very first item); 3 the last item of its
  // level; 4 and 5 a closed and an open item with children that has a
  // following sibling; 6 and 7 the same for the last item of its level.
  Value cDraw{""}, cPrompt{""}, oPrev, oNext, oTree, lOpened{false}, nLevel{int64_t{1}}, hBmpOpen, hBmpClose,
      bAction, Cargo;
  // The TLinkList of the item's level (nil for an item made on its own),
  // whose last item Add keeps; TLinkList:End lets it go. Not a DATA: the
  // collector is shown it with the DATA.
  Value owner;
  void forEachHeld(HeldVisitor& v) const override {
    HBObject::forEachHeld(v);
    visitHeld(v, owner);
  }
  void dropGarbage() noexcept override {
    HBObject::dropGarbage();
    xb::dropGarbage(owner);
  }
  // The line bitmaps the item shows.
  std::shared_ptr<const TreeLineBitmaps> lines;

  Value New(const Value& prompt, const Value& level, const Value& bmpOpen, const Value& bmpClose,
            const Value& action);
  Value Open();
  Value Close();
  Value Toggle();
  // Skip(@nCount): moves nCount visible items (backwards when negative),
  // stopping at either end; nCount becomes the signed count moved. Answers
  // the item reached.
  Value Skip(Args& a);
  Value ItemNo();
  Value GetNext();
  Value GetPrev();
  Value GetText();
  Value GetLabel();
  Value Draw(const Value& prefix);
  Value SetNext(const Value& item);
  Value ColSizes();
  Value Add(const Value& prompt);
  Value Delete();
  Value SetText(const Value& text);
  Value End();

  bool hasChildren() const;
  bool isOpen() const { return hasChildren() && lOpened.asLogical(); }
  int level() const { return static_cast<int>(nLevel.asInt()); }
  // The next item in display order on the same level, or null.
  TTreeItem* nextSibling() const;
};

class TLinkList : public HBObject {
  XB_OBJECT(TLinkList)
public:
  Value oFirst, oLast;
  // The builder's default bitmaps while this list may show them.
  std::shared_ptr<const void> sharedBitmaps;

  Value New() { return Value(this); }
  Value Add(const Value& prompt, const Value& level, const Value& bmpOpen, const Value& bmpClose,
            const Value& opened);
  Value OpenAll();
  Value Expand(const Value& level);
  Value Collapse(const Value& level);
  Value GetLast();
  Value nCount();
  Value Draw(const Value& prefix);
  Value End();
  Value Eval(const Value& blk);

  // Every item of the tree, depth first (children before the next
  // sibling), open or not.
  template <class F>
  void forEach(F&& f) const;
};

template <class F>
void TLinkList::forEach(F&& f) const {
  for (TTreeItem* item = as<TTreeItem>(oFirst); item;) {
    const Value keep(item);
    f(*item);
    if (TLinkList* children = as<TLinkList>(item->oTree)) children->forEach(f);
    item = item->nextSibling();
  }
}

}  // namespace xb

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(GETTREEBMPS)
XB_FUNC_DECL(SUMMARYDATAASTREE)
XB_FUNC_DECL(TREEBEGIN)
XB_FUNC_DECL(TREEEND)
XB_FUNC_DECL(TREEFREE)
XB_FUNC_DECL(_TREEITEM)
