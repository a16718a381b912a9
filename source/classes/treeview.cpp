/*
 * Wraps a common-control tree window and mirrors its items as TTVItem objects: the tree's aItems
 * holds the top-level item objects, and each item holds its own handle, its tree and an aItems
 * array of its children. Items are added through the control first, and the handle it answers is
 * stored in the new object. Lookups by handle go through SEARCHITEM, which walks the mirror
 * arrays, and mass expand, collapse and toggle go through SCANITEMS. Item operations reach the
 * control through their tree's window handle, so they do nothing useful once oTree is not a
 * TTreeView. A selection change runs bChanged with the tree.
 */
#include "source/classes/treeview.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <vector>

#include "native/native.h"
#include "native/treeview.h"
#include "runtime/block.h"
#include "runtime/functions.h"
#include "source/classes/dialog.h"
#include "source/classes/imagelist.h"
#include "source/classes/members.h"

namespace xb {

const ControlKind& TTreeView::kind() const {
  // Rows are 15 pixels and columns 6 when New places the control without lPixel; the style gives
  // expand buttons, connecting lines including lines at the root, no drag and drop, and a
  // selection that shows while the tree lacks focus.
  static constexpr ControlKind kKind{.windowClass = "SysTreeView32",
                                     .cellHeight = 15,
                                     .cellWidth = 6,
                                     .style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES |
                                              TVS_LINESATROOT | TVS_DISABLEDRAGDROP | TVS_SHOWSELALWAYS};
  return kKind;
}

// aItems is listed here, and designValue streams it as the top-level prompts only.
Value TTreeView::aProperties = Value::array({"aItems", "cTitle", "cVarName", "l3D", "nClrText", "nClrPane", "nAlign",
                                             "nTop", "nLeft", "nWidth", "nHeight", "oFont", "Cargo"});

XB_CLASS(TTreeView, TControl) {
  c.data("aItems", &TTreeView::aItems)
      .data("oImageList", &TTreeView::oImageList)
      .data("bChanged", &TTreeView::bChanged)
      .classdata("aProperties", &TTreeView::aProperties)
      .overrides<&TTreeView::New>("New")
      .replaces<&TTreeView::ReDefine>("ReDefine")
      .method<&TTreeView::Add>("Add")
      .overrides<&TTreeView::VScroll>("VScroll")
      .overrides<&TTreeView::HScroll>("HScroll")
      .method<&TTreeView::CollapseAll>("CollapseAll")
      .method<&TTreeView::ExpandAll>("ExpandAll")
      .method<&TTreeView::CollapseBranch>("CollapseBranch")
      .method<&TTreeView::ExpandBranch>("ExpandBranch")
      .method<&TTreeView::ToggleBranch>("ToggleBranch")
      .method<&TTreeView::Expand>("Expand")
      .method<&TTreeView::GetSelected>("GetSelected")
      .method<&TTreeView::GetItem>("GetItem")
      .method<&TTreeView::Select>("Select")
      .method<&TTreeView::GetSelText>("GetSelText")
      .overrides<&TTreeView::GoTop>("GoTop")
      .method<&TTreeView::SelChanged>("SelChanged")
      .method<&TTreeView::SetImageList>("SetImageList")
      .method<&TTreeView::DeleteAll>("DeleteAll")
      .method<&TTreeView::HitTest>("HitTest")
      .overrides<&TTreeView::HandleEvent>("HandleEvent")
      .overrides<&TTreeView::Initiate>("Initiate")
      .overrides<&TTreeView::cToChar>("cToChar")
      .overrides<&TTreeView::SetColor>("SetColor")
      .method<&TTreeView::Toggle>("Toggle")
      .method<&TTreeView::ToggleAll>("ToggleAll")
      .method<&TTreeView::GetCheck>("GetCheck")
      .method<&TTreeView::SetCheck>("SetCheck")
      .method<&TTreeView::SetItems>("SetItems")
      .overrides<&TTreeView::Destroy>("Destroy");
}

XB_CLASS(TTVItem, HBObject) {
  c.data("hItem", &TTVItem::hItem)
      .data("oTree", &TTVItem::oTree)
      .data("aItems", &TTVItem::aItems)
      .data("cPrompt", &TTVItem::cPrompt)
      .data("nImage", &TTVItem::nImage)
      .data("Cargo", &TTVItem::Cargo)
      .method<&TTVItem::New>("New")
      .method<&TTVItem::Add>("Add")
      .method<&TTVItem::DeleteBranches>("DeleteBranches")
      .method<&TTVItem::Expand>("Expand")
      .method<&TTVItem::Collapse>("Collapse")
      .method<&TTVItem::Toggle>("Toggle")
      .method<&TTVItem::GetParent>("GetParent")
      .method<&TTVItem::SetText>("SetText")
      .method<&TTVItem::Set>("Set")
      .method<&TTVItem::MakeVisible>("MakeVisible")
      .method<&TTVItem::SetCheck>("SetCheck")
      .method<&TTVItem::GetCheck>("GetCheck");
}

namespace {

// Replaces a non-array value with an empty array in place, so callers can always push to or
// iterate the result.
std::vector<Value>& itemsOf(Value& array) {
  if (!array.isArray()) array = Value::array(size_t{0});
  return array.asArray()->items;
}

Value newItem(const Value& handle, const Value& tree, const Value& cargo, const Value& text, const Value& image) {
  return make<TTVItem>()->New(handle, tree, cargo, text, image);
}

// The control's handle of an item object; nil for anything else.
Value handleOfItem(const Value& item) {
  // A nil handle is answered for anything that is not a TTVItem, and that nil is what TVSELECT,
  // TVGETCHECK and TVSETCHECK then receive.
  auto* node = as<TTVItem>(item);
  return node ? node->hItem : Value();
}

}  // namespace

// SCANITEMS(aItems, lExpand, lToggle): every item of the array and, below
// each, its children: toggled with lToggle, else expanded (lExpand, the
// default) or collapsed.
XB_FUNC(SCANITEMS) {
  const Value items = args[1];
  // A nil lExpand means expand, which is how ToggleAll can pass nil: lToggle then takes precedence
  // anyway.
  const bool expand = args.isNil(2) ? true : args.lg(2), toggle = args.lg(3);
  const ArrayData* list = items.asArray();
  if (!list) return Value();
  // The walk runs over a copy, so a change to the array during the walk does not disturb it.
  const std::vector<Value> copy = list->items;
  for (const Value& item : copy) {
    auto* node = as<TTVItem>(item);
    if (!node) continue;
    // A parent is handled before its children.
    toggle ? node->Toggle() : expand ? node->Expand() : node->Collapse();
    const Value children = node->aItems;
    // Only a non-empty children array is recursed into, with the same lExpand and lToggle.
    if (const ArrayData* c = children.asArray(); c && !c->items.empty()) fn::SCANITEMS(children, expand, toggle);
  }
  return Value();
}

// SEARCHITEM(aItems, hItem): the item with that handle, depth first (an
// item's children before the item itself), or nil.
XB_FUNC(SEARCHITEM) {
  const Value items = args[1];
  const int64_t handle = args.ni(2);
  const ArrayData* list = items.asArray();
  if (!list) return Value();
  const std::vector<Value> copy = list->items;
  for (const Value& item : copy) {
    auto* node = as<TTVItem>(item);
    if (!node) continue;
    const Value children = node->aItems;
    if (const ArrayData* c = children.asArray(); c && !c->items.empty()) {
      // The first match found below an item wins over the item itself and over any later sibling.
      Value found = fn::SEARCHITEM(children, handle);
      if (found.isObject()) return found;
    }
    // Handles are compared as integers, so a nil handle compares as whatever asInt makes of nil.
    if (node->hItem.asInt() == handle) return item;
  }
  return Value();
}

// The tree view.

Value TTreeView::New(Args& a) {
  Value self(this);
  // Without oWnd the control goes on the default window.
  const Value wnd = argOr(a, 3, defaultWindow());
  auto* parent = as<TWindow>(wnd);
  const bool pixel = a.lg(6), design = a.lg(7), checkBoxes = a.lg(11);
  // Width and height default to 150, in pixels or in cells according to lPixel.
  place(a.nd(1), a.nd(2), pixel, argOr(a, 8, 150).asDouble(), argOr(a, 9, 150).asDouble());
  oWnd = wnd;
  aItems = Value::array(size_t{0});
  cMsg = a[10];
  // The colours are kept for a dialog's Initiate as well.
  nClrText = argOr(a, 4, parent ? parent->nClrText : Value());
  // Unlike ReDefine, the pane colour defaults to the system window colour rather than the
  // parent's.
  nClrPane = argOr(a, 5, sysColor(COLOR_WINDOW));
  lDrag = design;
  // lCheckBoxes adds the tree's check-box style, which GetCheck and SetCheck rely on.
  nStyle = Value(styleWith(checkBoxes ? TVS_CHECKBOXES : 0, design));
  nId = GetNewId();
  // The tree window class must be ready before createControl makes the window.
  native::treeViewClassReady();
  createControl(wnd, design);
  // Default leaves design mode: it is taken again.
  Default();
  lDrag = design;
  return self;
}

// A new window takes the colours.
void TTreeView::windowMade() { SetColor(nClrText, nClrPane, Value()); }

Value TTreeView::ReDefine(Args& a) {
  Value self(this);
  const Value wnd = argOr(a, 2, defaultWindow());
  auto* parent = as<TWindow>(wnd);
  // The id is that of the item in the dialog resource; no window exists until the dialog is
  // initiated.
  nId = a[1];
  oWnd = wnd;
  nClrText = argOr(a, 3, parent ? parent->nClrText : Value());
  // Both colours default to the parent's colours.
  nClrPane = argOr(a, 4, parent ? parent->nClrPane : Value());
  aItems = Value::array(size_t{0});
  native::treeViewClassReady();
  Register(7);
  // Only a TDialog owner gets the control registered, and that registration is what later leads to
  // Initiate.
  if (auto* holder = as<TDialog>(wnd)) holder->DefControl(self);
  return self;
}

Value TTreeView::Add(const Value& cPrompt, const Value& nImage, const Value& nLParam) {
  Value self(this);
  // Parent handle 0 makes this a root item; nLParam goes only to the control, so the object's
  // Cargo stays nil.
  const Value handle = fn::TVINSERTITEM(hWnd, cPrompt, 0, nImage, nLParam);
  Value item = newItem(handle, self, Value(), cPrompt, nImage);
  itemsOf(aItems).push_back(item);
  return item;
}

// Both scroll handlers do nothing and answer nil.
Value TTreeView::VScroll(const Value&, const Value&) { return Value(); }
Value TTreeView::HScroll(const Value&, const Value&) { return Value(); }

// Does nothing when the selected handle maps to no mirrored item.
void TTreeView::showSelected() {
  const Value selected = GetSelected();
  if (auto* item = as<TTVItem>(selected)) item->MakeVisible();
}

Value TTreeView::CollapseAll() {
  // lToggle defaults to false, so this collapses every mirrored item at every depth.
  fn::SCANITEMS(aItems, false);
  showSelected();
  return Value();
}

Value TTreeView::ExpandAll() {
  fn::SCANITEMS(aItems, true);
  showSelected();
  return Value();
}

Value TTreeView::ToggleAll() {
  fn::SCANITEMS(aItems, Value(), true);
  showSelected();
  return Value();
}

// A nil item stands for the current selection.
Value TTreeView::itemOrSelected(const Value& oItem) { return oItem.isNil() ? GetSelected() : oItem; }

Value TTreeView::branch(const Value& oItem, bool expand, bool toggle) {
  const Value item = itemOrSelected(oItem);
  auto* node = as<TTVItem>(item);
  if (!node) return Value();
  // Wrapping the item in a one-element array makes SCANITEMS treat it and all its descendants.
  fn::SCANITEMS(Value::array({item}), expand, toggle);
  node->MakeVisible();
  return Value();
}

Value TTreeView::CollapseBranch(const Value& oItem) { return branch(oItem, false, false); }
Value TTreeView::ExpandBranch(const Value& oItem) { return branch(oItem, true, false); }
Value TTreeView::ToggleBranch(const Value& oItem) { return branch(oItem, true, true); }

// Only the top-level items are expanded; their descendants keep their state.
Value TTreeView::Expand() {
  const std::vector<Value> items = itemsOf(aItems);
  for (const Value& item : items)
    if (auto* node = as<TTVItem>(item)) node->Expand();
  return Value();
}

Value TTreeView::Toggle() {
  const std::vector<Value> items = itemsOf(aItems);
  for (const Value& item : items)
    if (auto* node = as<TTVItem>(item)) node->Toggle();
  return Value();
}

// The control's selected handle is searched in the mirror, giving nil when no mirrored item has
// that handle.
Value TTreeView::GetSelected() { return fn::SEARCHITEM(aItems, fn::TVGETSELECTED(hWnd)); }

Value TTreeView::GetItem(const Value& hItem) { return fn::SEARCHITEM(aItems, hItem); }

Value TTreeView::Select(const Value& oItem) { return fn::TVSELECT(hWnd, handleOfItem(oItem)); }

Value TTreeView::GetSelText() { return fn::TVGETSELTEXT(hWnd); }

// Nothing is selected when the tree has no top-level item.
Value TTreeView::GoTop() {
  const std::vector<Value>& items = itemsOf(aItems);
  if (!items.empty()) Select(items.front());
  return Value();
}

// The block receives the tree itself.
Value TTreeView::SelChanged() { return eval(bChanged, Value(this)); }

Value TTreeView::SetImageList(const Value& list) {
  oImageList = list;
  auto* images = as<TImageList>(list);
  fn::TVSETIMAGELIST(hWnd, images ? images->hImageList : Value(), 0);
  return Value();
}

// The control and the mirror are cleared together, so no item object keeps a handle that the
// control no longer knows.
Value TTreeView::DeleteAll() {
  fn::TVDELALLITEMS(hWnd);
  aItems = Value::array(size_t{0});
  return Value();
}

Value TTreeView::HitTest(const Value& nRow, const Value& nCol) {
  const Value handle = fn::TVHITTEST(hWnd, nRow, nCol);
  // A hit-test answer of 0 means no item, which gives nil.
  return handle.asInt() ? GetItem(handle) : Value();
}

// Enter is the tree's own: answered here, so that it neither beeps nor
// reaches a default button.
Value TTreeView::HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam) {
  // Answering 1 keeps the Enter character from the default handling.
  if (nMsg.asInt() == WM_CHAR && wParam.asInt() == VK_RETURN) return Value(1);
  return TControl::HandleEvent(nMsg, wParam, lParam);
}

Value TTreeView::Initiate(const Value& hDlg) {
  // A dialog-bound tree gets its colours only once the dialog has made its window.
  TControl::Initiate(hDlg);
  SetColor(nClrText, nClrPane, Value());
  return Value();
}

// The argument is ignored and the tree's window class is always named.
Value TTreeView::cToChar(const Value&) { return TControl::cToChar("SysTreeView32"); }

Value TTreeView::SetColor(const Value& fore, const Value& back, const Value& brush) {
  TControl::SetColor(fore, back, brush);
  // The colours go to the control only when a window exists; otherwise windowMade or Initiate
  // applies them later.
  if (hWnd.asInt()) fn::TVSETCOLOR(hWnd, nClrText, nClrPane);
  return Value();
}

Value TTreeView::GetCheck(const Value& oItem) {
  return fn::TVGETCHECK(hWnd, handleOfItem(itemOrSelected(oItem)));
}

Value TTreeView::SetCheck(const Value& oItem, const Value& lOnOff) {
  return fn::TVSETCHECK(hWnd, handleOfItem(itemOrSelected(oItem)), lOnOff);
}

// Each text becomes a top-level item with no image and no lParam.
Value TTreeView::SetItems(const Value& aTexts) {
  const Value texts = aTexts;
  if (const ArrayData* list = texts.asArray()) {
    const std::vector<Value> copy = list->items;
    for (const Value& text : copy) Add(text, Value(), Value());
  }
  return Value();
}

void TTreeView::loadFinished() {
  const Value texts = aItems;
  // After Load, aItems holds plain texts; it is emptied first so that the new item objects are not
  // mixed with those texts.
  aItems = Value::array(size_t{0});
  SetItems(texts);
}

Value TTreeView::designValue(const std::string& name) {
  // Child items are not streamed, and entries that are not item objects are skipped.
  if (name != "aItems") return TControl::designValue(name);
  std::vector<Value> texts;
  if (const ArrayData* items = aItems.asArray())
    for (const Value& item : items->items)
      if (const auto* it = as<TTVItem>(item)) texts.push_back(it->cPrompt);
  return Value::array(std::move(texts));
}

Value TTreeView::Destroy() {
  // Holding self keeps the object alive while the base class tears the window down.
  Value self(this);
  Value result = TControl::Destroy();
  // Dropping the items releases the objects that refer back to this tree.
  aItems = Value::array(size_t{0});
  return result;
}

// The items.

Value TTVItem::New(const Value& handle, const Value& tree, const Value& cargo, const Value& text,
                   const Value& image) {
  hItem = handle;
  oTree = tree;
  aItems = Value::array(size_t{0});
  Cargo = cargo;
  cPrompt = text;
  nImage = image;
  return Value(this);
}

// A nil handle is answered when oTree is not a tree view.
Value TTVItem::treeHandle() const {
  auto* tree = as<TTreeView>(oTree);
  return tree ? tree->hWnd : Value();
}

Value TTVItem::Add(const Value& text, const Value& image, const Value& cargo) {
  // The item is inserted under this item's handle, and the cargo goes both to the control and into
  // the new object.
  const Value handle = fn::TVINSERTITEM(treeHandle(), text, hItem, image, cargo);
  Value item = newItem(handle, oTree, cargo, text, image);
  itemsOf(aItems).push_back(item);
  return item;
}

// Only the direct children are deleted through the control, and then the children array is
// emptied.
Value TTVItem::DeleteBranches() {
  const Value tree = treeHandle();
  const std::vector<Value> children = itemsOf(aItems);
  for (const Value& child : children)
    if (auto* node = as<TTVItem>(child)) fn::TVDELETEITEM(tree, node->hItem);
  aItems = Value::array(size_t{0});
  return Value();
}

void TTVItem::expand(int code) {
  // The item's handle travels as lParam, with the expand, collapse or toggle code as wParam.
  SendMessageA(hwndOf(treeHandle()), TVM_EXPAND, static_cast<WPARAM>(code),
               static_cast<LPARAM>(hItem.asInt()));
}

Value TTVItem::Expand() {
  expand(TVE_EXPAND);
  return Value();
}

Value TTVItem::Collapse() {
  expand(TVE_COLLAPSE);
  return Value();
}

Value TTVItem::Toggle() {
  expand(TVE_TOGGLE);
  return Value();
}

Value TTVItem::GetParent() {
  auto* tree = as<TTreeView>(oTree);
  if (!tree) return Value();
  const Value parent = fn::TVGETPARENT(treeHandle(), hItem);
  // A root item's parent comes back as 0, which gives nil; any other parent is searched through
  // the whole tree.
  return parent.asInt() ? tree->GetItem(parent) : Value();
}

Value TTVItem::SetText(const Value& cText) { return fn::TVSETITEMTEXT(treeHandle(), hItem, cText); }

Value TTVItem::Set(const Value& cText, const Value& image) {
  // A nil text or image falls back to the stored prompt or image, but cPrompt and nImage are not
  // updated.
  return fn::TVSETTEXTIMAGE(treeHandle(), hItem, cText.isNil() ? cPrompt : cText, image.isNil() ? nImage : image);
}

Value TTVItem::MakeVisible() {
  // The control expands any collapsed ancestors and scrolls so the item can be seen.
  SendMessageA(hwndOf(treeHandle()), TVM_ENSUREVISIBLE, 0, static_cast<LPARAM>(hItem.asInt()));
  return Value();
}

Value TTVItem::SetCheck(const Value& lOnOff) {
  auto* tree = as<TTreeView>(oTree);
  // The tree resolves this item's handle, so the check mark applies to this item and not to the
  // selection.
  return tree ? tree->SetCheck(Value(this), lOnOff) : Value();
}

Value TTVItem::GetCheck() {
  auto* tree = as<TTreeView>(oTree);
  return tree ? tree->GetCheck(Value(this)) : Value();
}

}  // namespace xb
