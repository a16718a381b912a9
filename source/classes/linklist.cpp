/*
 * Builds a tree out of nested doubly linked lists. A TLinkList holds the first and last TTreeItem
 * of one level, and each item may own a child list in oTree. The oNext links run through the
 * visible order: SetNext passes a link down to the last item of each child list, so GetNext steps
 * from an open item into its children and from the end of a child list out to the parent's next
 * sibling. Draw writes code strings into cDraw, which GetLabel turns into cells of the seven
 * shared line bitmaps. Items share that set through a shared_ptr, and End breaks the reference
 * cycles the links form.
 */
#include "source/classes/linklist.h"

#include <windows.h>

#include <string>

#include "native/brush.h"
#include "native/builtinimages.h"
#include "native/native.h"
#include "runtime/block.h"
#include "source/classes/treebuilder.h"

namespace xb {

XB_CLASS(TTreeItem, HBObject) {
  c.data("cDraw", &TTreeItem::cDraw)
      .data("cPrompt", &TTreeItem::cPrompt)
      .data("oPrev", &TTreeItem::oPrev)
      .data("oNext", &TTreeItem::oNext)
      .data("oTree", &TTreeItem::oTree)
      .data("lOpened", &TTreeItem::lOpened)
      .data("nLevel", &TTreeItem::nLevel)
      .data("hBmpOpen", &TTreeItem::hBmpOpen)
      .data("hBmpClose", &TTreeItem::hBmpClose)
      .data("bAction", &TTreeItem::bAction)
      .data("Cargo", &TTreeItem::Cargo)
      .method<&TTreeItem::New>("New")
      .method<&TTreeItem::Open>("Open")
      .method<&TTreeItem::Close>("Close")
      .method<&TTreeItem::Skip>("Skip")
      .method<&TTreeItem::ItemNo>("ItemNo")
      .method<&TTreeItem::GetNext>("GetNext")
      .method<&TTreeItem::GetPrev>("GetPrev")
      .method<&TTreeItem::GetText>("GetText")
      .method<&TTreeItem::GetLabel>("GetLabel")
      .method<&TTreeItem::Draw>("Draw")
      .method<&TTreeItem::SetNext>("SetNext")
      .method<&TTreeItem::Toggle>("Toggle")
      .method<&TTreeItem::ColSizes>("ColSizes")
      .method<&TTreeItem::Add>("Add")
      .method<&TTreeItem::Delete>("Delete")
      .method<&TTreeItem::SetText>("SetText")
      .method<&TTreeItem::End>("End");
}

XB_CLASS(TLinkList, HBObject) {
  c.data("oFirst", &TLinkList::oFirst)
      .data("oLast", &TLinkList::oLast)
      .method<&TLinkList::New>("New")
      .method<&TLinkList::Add>("Add")
      .method<&TLinkList::OpenAll>("OpenAll")
      .method<&TLinkList::Expand>("Expand")
      .method<&TLinkList::Collapse>("Collapse")
      .method<&TLinkList::GetLast>("GetLast")
      .method<&TLinkList::nCount>("nCount")
      .method<&TLinkList::Draw>("Draw")
      .method<&TLinkList::End>("End")
      .method<&TLinkList::Eval>("Eval");
}

namespace {

// The line bitmaps that new items join: the set of the items made since
// the last one using the set before ended (or GETTREEBMPS took it over).
// The module's state is never destroyed, so a tree may end at any time.
std::weak_ptr<TreeLineBitmaps>& currentLines() {
  // A weak pointer: the items own the set, and this slot only finds it while some item still holds
  // it.
  static auto* current = new std::weak_ptr<TreeLineBitmaps>;
  return *current;
}

void deleteBitmap(const Value& handle) {
  // Zero, non-numeric handles and the built-in default bitmaps are never deleted.
  if (handle.isNumber() && handle.asInt() != 0 && !IsTreeDefaultBitmap(handle)) fn::DELETEOBJECT(handle);
}

}  // namespace

// The seven line bitmaps, deleted with the last item that shows them
// unless GETTREEBMPS handed them over.
struct TreeLineBitmaps {
  Value handles;
  bool handedOver = false;
  explicit TreeLineBitmaps(Value made) : handles(std::move(made)) {}
  TreeLineBitmaps(const TreeLineBitmaps&) = delete;
  TreeLineBitmaps& operator=(const TreeLineBitmaps&) = delete;
  ~TreeLineBitmaps() {
    // A handed-over set is left for the caller to delete.
    if (const ArrayData* a = handles.asArray(); a && !handedOver)
      for (const Value& h : a->items) fn::DELETEOBJECT(h);
  }
  Value at(int code) const {
    const ArrayData* a = handles.asArray();
    // Codes are 1-based: code 3 gives items[2], while 0 or 8 give 0.
    if (!a || code < 1 || static_cast<size_t>(code) > a->items.size()) return int64_t{0};
    return a->items[static_cast<size_t>(code) - 1];
  }
};

// ---- TTreeItem --------------------------------------------------------

bool TTreeItem::hasChildren() const {
  const TLinkList* children = as<TLinkList>(oTree);
  // An empty child list counts as having no children.
  return children && children->oFirst.isObject();
}

TTreeItem* TTreeItem::nextSibling() const {
  TTreeItem* next = as<TTreeItem>(oNext);
  // oNext may lead out of this level to the parent's next sibling, so the level test tells a real
  // sibling apart.
  return next && next->level() == level() ? next : nullptr;
}

Value TTreeItem::New(const Value& prompt, const Value& level, const Value& bmpOpen, const Value& bmpClose,
                     const Value& action) {
  // New items join the live set; once none is alive a fresh one comes from ATREEBMPS.
  lines = currentLines().lock();
  if (!lines) {
    auto made = std::make_shared<TreeLineBitmaps>(fn::ATREEBMPS(0));
    currentLines() = made;
    lines = std::move(made);
  }
  cPrompt = prompt.isString() ? prompt : Value("");
  // A non-numeric level keeps nLevel's current value.
  if (level.isNumber()) nLevel = level;
  hBmpOpen = bmpOpen;
  hBmpClose = bmpClose;
  bAction = action;
  cDraw = "";
  lOpened = false;
  return Value(this);
}

Value TTreeItem::Open() {
  // Leaves never become open.
  if (hasChildren()) lOpened = true;
  return Value();
}

Value TTreeItem::Close() {
  if (isOpen()) lOpened = false;
  return Value();
}

Value TTreeItem::Toggle() { return isOpen() ? Close() : Open(); }

Value TTreeItem::GetNext() {
  // For an open item the next visible item is its first child.
  if (isOpen()) return as<TLinkList>(oTree)->oFirst;
  return oNext;
}

Value TTreeItem::GetPrev() {
  TTreeItem* prev = as<TTreeItem>(oPrev);
  if (!prev) return Value();
  // A previous item at an outer level is the parent, so this is a first child.
  if (prev->level() < level()) return oPrev;
  // An open previous sibling is followed by the last visible item of its subtree.
  if (prev->isOpen()) return as<TLinkList>(prev->oTree)->GetLast();
  return oPrev;
}

Value TTreeItem::Skip(Args& a) {
  const int64_t wanted = a.ni(1);
  int64_t moved = 0;
  Value item(this);
  // Skip(5) with three items after this one returns the last of them and writes 3 back into the
  // argument.
  while (moved != wanted) {
    TTreeItem* at = as<TTreeItem>(item);
    const Value step = wanted > 0 ? at->GetNext() : at->GetPrev();
    if (!step.isObject()) break;
    item = step;
    moved += wanted > 0 ? 1 : -1;
  }
  a.out(1, moved);
  return item;
}

Value TTreeItem::ItemNo() {
  int64_t before = 0;
  // Counts the visible items before this one; the 10000 cap ends the walk whatever the links hold.
  for (Value item = GetPrev(); item.isObject() && before < 10000; item = as<TTreeItem>(item)->GetPrev()) ++before;
  return before;
}

Value TTreeItem::GetText() {
  const char* box = hasChildren() ? (lOpened.asLogical() ? " - " : " + ") : "   ";
  return std::string(box) + cDraw.asString() + cPrompt.asString();
}

Value TTreeItem::GetLabel() {
  const int n = level();
  // Level 2 gives four cells: pictures in 0 to 2, the prompt in 3.
  Value label = Value::array(static_cast<size_t>(n) + 2);
  auto& cells = label.asArray()->items;
  for (int i = 0; i <= n; ++i) cells[static_cast<size_t>(i)] = int64_t{0};
  const std::string& codes = cDraw.asString();
  const auto line = [this](int code) { return lines ? lines->at(code) : Value(int64_t{0}); };
  // Digits 1 to 7 become line bitmaps; '0', any other character and any code past cell n leave 0.
  for (size_t i = 0; i < codes.size() && i <= static_cast<size_t>(n); ++i)
    if (codes[i] > '0' && codes[i] <= '7') cells[i] = line(codes[i] - '0');
  // For an item with children, cell n-1 shows the box line: 4 or 5 while siblings follow, 6 or 7
  // for the last, the odd code when open.
  if (hasChildren() && n >= 1) {
    const TTreeItem* next = as<TTreeItem>(oNext);
    const bool last = !next || next->level() < n;
    const bool open = lOpened.asLogical();
    cells[static_cast<size_t>(n) - 1] = line(last ? (open ? 7 : 6) : (open ? 5 : 4));
  }
  // An open item shows hBmpClose, a closed one hBmpOpen; a non-numeric handle shows nothing.
  const Value& own = lOpened.asLogical() ? hBmpClose : hBmpOpen;
  cells[static_cast<size_t>(n)] = own.isNumber() ? own : Value(int64_t{0});
  cells[static_cast<size_t>(n) + 1] = cPrompt;
  return label;
}

Value TTreeItem::Draw(const Value& prefix) {
  const std::string before = prefix.isString() ? prefix.asString() : std::string();
  const bool children = hasChildren(), open = lOpened.asLogical();
  // The first item of a list (no oPrev) always gets code 2.
  char code = '2';
  if (oPrev.isObject()) {
    if (nextSibling())
      code = children ? (open ? '5' : '4') : '2';
    else
      code = children ? (open ? '7' : '6') : '3';
  }
  // Each level adds one character, so cDraw grows by one per level.
  cDraw = before + code;
  // Below an item that has a sibling further down its column continues;
  // below the last item of a level it stays empty.
  if (children) as<TLinkList>(oTree)->Draw(before + (nextSibling() ? '1' : '0'));
  return Value();
}

// Setting the tail of every child list too means walking out of this item's subtree arrives at the
// new next item.
Value TTreeItem::SetNext(const Value& item) {
  oNext = item;
  if (TLinkList* children = as<TLinkList>(oTree))
    if (TTreeItem* last = as<TTreeItem>(children->oLast)) last->SetNext(item);
  return Value();
}

Value TTreeItem::ColSizes() {
  Value sizes = Value::array(size_t{0});
  // One 16-pixel column for each picture cell 0 to level, then 300 for the prompt, matching
  // GetLabel's cells.
  for (int i = 0; i <= level(); ++i) sizes.asArray()->items.push_back(int64_t{16});
  sizes.asArray()->items.push_back(int64_t{300});
  return sizes;
}

Value TTreeItem::Add(const Value& prompt) {
  // The new item takes this item's level and no bitmaps of its own.
  const Value item = create<TTreeItem>(prompt, nLevel, Value(), Value(), Value());
  TTreeItem* added = as<TTreeItem>(item);
  const Value self(this), oldNext = oNext;
  added->oPrev = self;
  added->oNext = oldNext;
  added->owner = owner;
  // Only a next item at the same level links back; a next item from an outer level keeps its
  // oPrev.
  if (TTreeItem* next = as<TTreeItem>(oldNext); next && next->level() == level()) next->oPrev = item;
  // Through SetNext, so the tail of this item's subtree also leads to the new item.
  SetNext(item);
  // The new item is its level's last only when it follows the last.
  if (TLinkList* list = as<TLinkList>(owner); list && list->oLast.sameAs(self)) list->oLast = item;
  return item;
}

Value TTreeItem::Delete() {
  if (TTreeItem* prev = as<TTreeItem>(oPrev)) prev->oNext = oNext;
  return Value();
}

Value TTreeItem::SetText(const Value& text) {
  cPrompt = text;
  return Value();
}

Value TTreeItem::End() {
  // When both bitmaps are the same handle it is deleted once.
  const bool same = hBmpClose.isNumber() && hBmpOpen.isNumber() && hBmpClose.asInt() == hBmpOpen.asInt();
  deleteBitmap(hBmpOpen);
  if (!same) deleteBitmap(hBmpClose);
  hBmpOpen = Value();
  hBmpClose = Value();
  // Releasing the line set deletes it when this was the last holder.
  lines.reset();
  return Value();
}

// ---- TLinkList --------------------------------------------------------

Value TLinkList::Add(const Value& prompt, const Value& level, const Value& bmpOpen, const Value& bmpClose,
                     const Value& opened) {
  Value lvl = level;
  // Without a level the item takes the first item's level, or 1 in an empty list.
  if (!lvl.isNumber()) {
    const TTreeItem* first = as<TTreeItem>(oFirst);
    lvl = first ? first->nLevel : Value(int64_t{1});
  }
  const Value item = create<TTreeItem>(prompt, lvl, bmpOpen, bmpClose, Value());
  TTreeItem* added = as<TTreeItem>(item);
  added->lOpened = opened.isLogical() && opened.asLogical();
  added->owner = Value(this);
  // SetNext on the old last item also rewires the tail of its subtree.
  if (TTreeItem* last = as<TTreeItem>(oLast)) {
    last->SetNext(item);
    added->oPrev = oLast;
  } else {
    oFirst = item;
  }
  oLast = item;
  return item;
}

Value TLinkList::OpenAll() {
  // Each item opens before GetNext, so the walk enters every child list and opens every item with
  // children at all levels.
  for (Value item = oFirst; item.isObject();) {
    TTreeItem* at = as<TTreeItem>(item);
    at->Open();
    item = at->GetNext();
  }
  return Value();
}

Value TLinkList::Expand(const Value& level) {
  // Expand(2) opens level 1 items and closes deeper ones; with no level, 1000 opens every level
  // below it.
  const int64_t below = level.isNumber() ? level.asInt() : 1000;
  forEach([below](TTreeItem& item) { item.level() < below ? item.Open() : item.Close(); });
  return Value();
}

Value TLinkList::Collapse(const Value& level) {
  // Collapse(2) keeps level 1 open and closes deeper ones; with no level every item closes.
  const int64_t from = level.isNumber() ? level.asInt() : 1;
  forEach([from](TTreeItem& item) { item.level() >= from ? item.Close() : item.Open(); });
  return Value();
}

Value TLinkList::GetLast() {
  TTreeItem* last = as<TTreeItem>(oLast);
  // An open last item's subtree ends the visible part, so the search recurses into it.
  if (last && last->isOpen()) return as<TLinkList>(last->oTree)->GetLast();
  return oLast;
}

Value TLinkList::nCount() {
  const TTreeItem* first = as<TTreeItem>(oFirst);
  if (!first) return int64_t{0};
  // Walks the visible order and stops at the first item above this list's level, reached when
  // oNext leaves the list; items of open child lists are counted.
  const int outer = first->level();
  int64_t count = 0;
  for (Value item = oFirst; item.isObject();) {
    TTreeItem* at = as<TTreeItem>(item);
    if (at->level() < outer) break;
    ++count;
    item = at->GetNext();
  }
  return count;
}

Value TLinkList::Draw(const Value& prefix) {
  for (TTreeItem* item = as<TTreeItem>(oFirst); item;) {
    const Value keep(item);
    item->Draw(prefix);
    // Only this level's siblings; each item draws its own child list.
    item = item->nextSibling();
  }
  return Value();
}

Value TLinkList::Eval(const Value& blk) {
  forEach([&blk](TTreeItem& item) { eval(blk, Value(&item)); });
  return Value();
}

Value TLinkList::End() {
  std::vector<Value> items;
  // All items are gathered first, then ended, before any link is cut.
  forEach([&items](TTreeItem& item) { items.emplace_back(&item); });
  for (const Value& v : items) as<TTreeItem>(v)->End();
  // The links are reference cycles: let every item go of the others.
  for (const Value& v : items) {
    TTreeItem* item = as<TTreeItem>(v);
    if (TLinkList* children = as<TLinkList>(item->oTree)) {
      children->oFirst = Value();
      children->oLast = Value();
      children->sharedBitmaps.reset();
    }
    // Every link is cleared, so none of the items keeps another one alive.
    item->oPrev = item->oNext = item->oTree = item->owner = Value();
  }
  oFirst = oLast = Value();
  sharedBitmaps.reset();
  return Value();
}

}  // namespace xb

using namespace xb;

// GETTREEBMPS(): the line bitmaps of the items made so far, handed over
// (the caller deletes them; the items keep showing them): the next item
// makes a new set. Nil when no item shows a set.
XB_FUNC(GETTREEBMPS) {
  // Clearing the slot means the next New starts a new set.
  const std::shared_ptr<TreeLineBitmaps> set = currentLines().lock();
  currentLines().reset();
  if (!set) return Value();
  // The destructor now keeps these bitmaps, and items already made still show them.
  set->handedOver = true;
  return set->handles;
}
