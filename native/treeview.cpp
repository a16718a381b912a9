// The tree-view functions: items inserted, found, selected, renamed,
// deleted and checked through the messages of the common-control tree
// view. Item handles travel as numbers.
#include "native/treeview.h"

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "native/native.h"
#include "runtime/functions.h"

using namespace xb;
using namespace xb::native;

namespace {

constexpr int kTextBuffer = 100;

HTREEITEM itemArg(const Args& a, size_t pos) { return handleArg<HTREEITEM>(a, pos); }

LRESULT treeMessage(const Args& a, UINT msg, WPARAM w, LPARAM l) {
  return SendMessageA(handleArg<HWND>(a, 1), msg, w, l);
}

LPARAM address(const void* record) { return reinterpret_cast<LPARAM>(record); }

}  // namespace

bool xb::native::treeViewClassReady() noexcept {
  static const bool ready = [] {
    INITCOMMONCONTROLSEX icc{sizeof(INITCOMMONCONTROLSEX), ICC_TREEVIEW_CLASSES};
    return InitCommonControlsEx(&icc) != FALSE;
  }();
  return ready;
}

// TVINSERTITEM(hTree, cText, hParent, nImage, nLParam): a new last child of
// hParent (the root when 0); the image serves as normal and selected image.
// The lParam is written into the record but not asked for by the mask.
XB_FUNC(TVINSERTITEM) {
  std::string text = args.cs(2);
  TVINSERTSTRUCTA insert{};
  insert.hParent = args.ni(3) ? itemArg(args, 3) : TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  insert.item.pszText = text.data();
  insert.item.iImage = intArg(args, 4);
  insert.item.iSelectedImage = intArg(args, 4);
  insert.item.lParam = static_cast<LPARAM>(args.ni(5));
  return handleValue(reinterpret_cast<HTREEITEM>(treeMessage(args, TVM_INSERTITEMA, 0, address(&insert))));
}

// TVSETIMAGELIST(hTree, hImageList, nType) -> the previous list.
XB_FUNC(TVSETIMAGELIST) {
  return handleValue(reinterpret_cast<HIMAGELIST>(
      treeMessage(args, TVM_SETIMAGELIST, static_cast<WPARAM>(args.ni(3)), static_cast<LPARAM>(args.ni(2)))));
}

// TVGETSELTEXT(hTree): the caret item's text ("" when none is selected).
XB_FUNC(TVGETSELTEXT) {
  auto caret = reinterpret_cast<HTREEITEM>(treeMessage(args, TVM_GETNEXTITEM, TVGN_CARET, 0));
  if (!caret) return Value("");
  char buffer[kTextBuffer] = {};
  TVITEMA item{};
  item.mask = TVIF_TEXT;
  item.hItem = caret;
  item.pszText = buffer;
  item.cchTextMax = kTextBuffer;
  if (!treeMessage(args, TVM_GETITEMA, 0, address(&item))) return Value("");
  return Value(std::string(buffer));
}

// TVSETITEMTEXT(hTree, hItem, cText): the new text, for an item that can be
// read.
XB_FUNC(TVSETITEMTEXT) {
  char buffer[kTextBuffer] = {};
  TVITEMA item{};
  item.mask = TVIF_TEXT;
  item.hItem = itemArg(args, 2);
  item.pszText = buffer;
  item.cchTextMax = kTextBuffer;
  if (treeMessage(args, TVM_GETITEMA, 0, address(&item))) {
    std::string text = args.cs(3);
    item.pszText = text.data();
    treeMessage(args, TVM_SETITEMA, 0, address(&item));
  }
  return Value();
}

XB_FUNC(TVGETSELECTED) {
  return handleValue(reinterpret_cast<HTREEITEM>(treeMessage(args, TVM_GETNEXTITEM, TVGN_CARET, 0)));
}

XB_FUNC(TVDELALLITEMS) {
  return Value(treeMessage(args, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)) != 0);
}

// TVHITTEST(hTree, nRow, nCol): the item whose icon, label or state icon
// lies under the point, else 0.
XB_FUNC(TVHITTEST) {
  TVHITTESTINFO hit{};
  hit.pt = {intArg(args, 3), intArg(args, 2)};
  auto item = reinterpret_cast<HTREEITEM>(treeMessage(args, TVM_HITTEST, 0, address(&hit)));
  constexpr UINT kOnItem = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;
  return handleValue((hit.flags & kOnItem) ? item : nullptr);
}

XB_FUNC(TVSELECT) {
  return Value(treeMessage(args, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(itemArg(args, 2))) != 0);
}

XB_FUNC(TVDELETEITEM) {
  return Value(treeMessage(args, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(itemArg(args, 2))) != 0);
}

XB_FUNC(TVGETPARENT) {
  return handleValue(
      reinterpret_cast<HTREEITEM>(treeMessage(args, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(itemArg(args, 2)))));
}

// TVSETTEXTIMAGE(hTree, hItem, cText, nImage): text, image and selected
// image at once.
XB_FUNC(TVSETTEXTIMAGE) {
  std::string text = args.cs(3);
  TVITEMA item{};
  item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  item.hItem = itemArg(args, 2);
  item.pszText = text.data();
  item.iImage = intArg(args, 4);
  item.iSelectedImage = intArg(args, 4);
  treeMessage(args, TVM_SETITEMA, 0, address(&item));
  return Value();
}

// TVSETCOLOR(hTree, nClrText, nClrPane)
XB_FUNC(TVSETCOLOR) {
  treeMessage(args, TVM_SETBKCOLOR, 0, static_cast<LPARAM>(args.ni(3)));
  treeMessage(args, TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(args.ni(2)));
  return Value();
}

// TVSETCHECK(hTree, hItem, lChecked): state image 2 (checked) or 1.
XB_FUNC(TVSETCHECK) {
  TVITEMA item{};
  item.mask = TVIF_STATE;
  item.hItem = itemArg(args, 2);
  item.stateMask = TVIS_STATEIMAGEMASK;
  item.state = INDEXTOSTATEIMAGEMASK(args.lg(3) ? 2 : 1);
  treeMessage(args, TVM_SETITEMA, 0, address(&item));
  return Value();
}

// TVGETCHECK(hTree, hItem): false only for state image 1 (unchecked); an
// item without a state image reads as checked.
XB_FUNC(TVGETCHECK) {
  const auto state = static_cast<UINT>(
      treeMessage(args, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(itemArg(args, 2)), TVIS_STATEIMAGEMASK));
  return Value(static_cast<int>((state & TVIS_STATEIMAGEMASK) >> 12) - 1 != 0);
}
