#include "source/classes/treebuilder.h"

#include <memory>
#include <vector>

#include "native/bitmappair.h"
#include "native/dib.h"
#include "native/native.h"
#include "native/resources.h"
#include "runtime/block.h"
#include "runtime/operators.h"
#include "source/classes/linklist.h"

namespace xb {
namespace {

// Every default bitmap not freed yet, of any set.
std::vector<Value>& liveDefaults() {
  static auto* handles = new std::vector<Value>;
  return *handles;
}

// The default bitmaps loaded while the set was the builder's, freed when
// the last list made with it ends (or by TREEFREE).
struct DefaultBitmaps {
  Value open, close;
  std::vector<Value> handles;
  std::shared_ptr<DefaultBitmaps> previous;  // holds a default carried over
  DefaultBitmaps() = default;
  DefaultBitmaps(const DefaultBitmaps&) = delete;
  DefaultBitmaps& operator=(const DefaultBitmaps&) = delete;
  ~DefaultBitmaps() { free(); }
  void free() {
    std::vector<Value>& live = liveDefaults();
    for (const Value& h : handles) {
      fn::PALBMPFREE(h);
      std::erase_if(live, [&h](const Value& d) { return d.asInt() == h.asInt(); });
    }
    handles.clear();
    open = close = Value();
  }
};

struct Builder {
  std::vector<Value> levels;  // the open lists, outermost first
  int level = 0;
  std::weak_ptr<DefaultBitmaps> defaults;
};

// Never destroyed, so a tree may end at any time.
Builder& builder() {
  static auto* b = new Builder;
  return *b;
}

// The builder's default bitmaps, a new empty set once no list uses the
// last one.
std::shared_ptr<DefaultBitmaps> currentDefaults() {
  Builder& b = builder();
  std::shared_ptr<DefaultBitmaps> set = b.defaults.lock();
  if (!set) {
    set = std::make_shared<DefaultBitmaps>();
    b.defaults = set;
  }
  return set;
}

Value loadResourceBitmap(const Value& name) {
  if (!name.isString() || name.asString().empty()) return Value();
  const Value handle = fn::LOADBITMAP(native::handleValue(native::CurrentResModule()), name);
  return handle.asInt() != 0 ? handle : Value();
}

Value readFileBitmap(const Value& file) {
  if (!file.isString() || file.asString().empty()) return Value();
  const Value handle = fn::READBITMAP(0, file);
  return handle.asInt() != 0 ? handle : Value();
}

}  // namespace

bool IsTreeDefaultBitmap(const Value& handle) {
  if (!handle.isNumber()) return false;
  for (const Value& d : liveDefaults())
    if (d.asInt() == handle.asInt()) return true;
  return false;
}

}  // namespace xb

using namespace xb;

// TREEBEGIN(cResOpen, cResClose): opens a new level; the resources named
// become the default bitmaps of the items that get children, in a new set
// (which keeps the one before alive while it shows a default of it). The
// list holds the default bitmaps for as long as it may show them.
XB_FUNC(TREEBEGIN) {
  Builder& b = builder();
  const Value list = create<TLinkList>();
  std::shared_ptr<DefaultBitmaps> set = currentDefaults();
  const Value open = loadResourceBitmap(args[1]), close = loadResourceBitmap(args[2]);
  if (!open.isNil() || !close.isNil()) {
    auto fresh = std::make_shared<DefaultBitmaps>();
    fresh->open = open.isNil() ? set->open : open;
    fresh->close = close.isNil() ? set->close : close;
    if (open.isNil() || close.isNil()) fresh->previous = set;
    for (const Value& handle : {open, close}) {
      if (handle.isNil()) continue;
      fresh->handles.push_back(handle);
      liveDefaults().push_back(handle);
    }
    b.defaults = fresh;
    set = std::move(fresh);
  }
  as<TLinkList>(list)->sharedBitmaps = set;
  b.levels.push_back(list);
  ++b.level;
  return list;
}

// _TREEITEM(cPrompt, cResOpen, cResClose, cFileOpen, cFileClose, lOpened):
// an item of the innermost open level. The open bitmap alone serves both
// states; a file replaces the resource.
XB_FUNC(_TREEITEM) {
  Builder& b = builder();
  if (b.levels.empty()) return Value();
  Value open = loadResourceBitmap(args[2]);
  Value close = loadResourceBitmap(args[3]);
  if (close.isNil()) close = open;
  if (const Value file = readFileBitmap(args[4]); !file.isNil()) {
    if (!open.isNil()) fn::PALBMPFREE(open);
    if (!close.isNil() && close.asInt() != open.asInt()) fn::PALBMPFREE(close);
    open = close = file;
  }
  if (const Value file = readFileBitmap(args[5]); !file.isNil()) {
    if (!close.isNil() && close.asInt() != open.asInt()) fn::PALBMPFREE(close);
    close = file;
  }
  TLinkList* list = as<TLinkList>(b.levels.back());
  return list->Add(args[1], int64_t{b.level}, open, close, args[6].isLogical() && args[6].asLogical());
}

// TREEEND(): closes the innermost level. An inner level hangs under the
// last item of the level around it, which it answers; the outermost one
// answers nil and leaves the builder empty.
XB_FUNC(TREEEND) {
  Builder& b = builder();
  if (b.levels.empty()) return Value();
  const Value list = b.levels.back();
  b.levels.pop_back();
  if (b.level > 0) --b.level;
  if (b.levels.empty()) return Value();
  TTreeItem* parent = as<TTreeItem>(as<TLinkList>(b.levels.back())->oLast);
  if (!parent) return Value();
  parent->oTree = list;
  const std::shared_ptr<DefaultBitmaps> set = currentDefaults();
  if (parent->hBmpOpen.isNil() || parent->hBmpOpen.asInt() == 0) parent->hBmpOpen = set->open;
  if (parent->hBmpClose.isNil() || parent->hBmpClose.asInt() == 0) parent->hBmpClose = set->close;
  TLinkList* children = as<TLinkList>(list);
  if (TTreeItem* first = as<TTreeItem>(children->oFirst)) first->oPrev = Value(parent);
  // Keep the threading: the children's last item leads where the parent led.
  if (TTreeItem* last = as<TTreeItem>(children->oLast); last && parent->oNext.isObject()) last->SetNext(parent->oNext);
  return Value(parent);
}

// TREEFREE(): frees the default bitmaps now, under any tree that shows
// them; the next level starts a new set.
XB_FUNC(TREEFREE) {
  Builder& b = builder();
  if (const std::shared_ptr<DefaultBitmaps> set = b.defaults.lock()) set->free();
  b.defaults.reset();
  return Value();
}

// SUMMARYDATAASTREE(bSkip, bEnd, aGroupBlocks, bCargo): one item per row
// from the current row on, nested by the group blocks (outermost first):
// the first row of a group is the group's item, labelled with its value of
// that level. bEnd(nRows) ends the walk.
XB_FUNC(SUMMARYDATAASTREE) {
  const Value skip = args[1], atEnd = args[2], cargo = args[4];
  const ArrayData* groups = args[3].asArray();
  const size_t n = groups ? groups->items.size() : 0;
  if (n == 0) return Value();
  const Value blocks = args[3];
  // Levels the caller has open stay open.
  const size_t outer = builder().levels.size();
  Value tree;
  std::vector<Value> previous;
  size_t depth = 0;  // the current item's level
  for (int64_t rows = 0;;) {
    std::vector<Value> values;
    for (const Value& g : blocks.asArray()->items) values.push_back(eval(g));
    Value item;
    if (previous.empty()) {
      tree = fn::TREEBEGIN();
      depth = 1;
      item = fn::_TREEITEM(values[0]);
    } else {
      size_t j = 0;
      while (j < depth && opExactEqual(values[j], previous[j]).asLogical()) ++j;
      if (j < depth) {
        while (builder().levels.size() > outer + j + 1) fn::TREEEND();
        depth = j + 1;
        item = fn::_TREEITEM(values[j]);
      } else if (depth == n) {
        item = fn::_TREEITEM(values[n - 1]);
      } else {
        fn::TREEBEGIN();
        item = fn::_TREEITEM(values[depth]);
        ++depth;
      }
    }
    if (TTreeItem* made = as<TTreeItem>(item)) made->Cargo = eval(cargo);
    previous = std::move(values);
    eval(skip);
    ++rows;
    if (eval(atEnd, rows).asLogical()) break;
  }
  while (builder().levels.size() > outer) fn::TREEEND();
  return tree;
}
