// The list box's native side: reading items and selections from the
// control, and measuring and drawing the owner-drawn items of list boxes
// and combo boxes (a bitmap before the text).
#include "native/listbox.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "native/native.h"
#include "native/painters.h"
#include "runtime/block.h"
#include "runtime/functions.h"

using namespace xb;
using namespace xb::native;

namespace {

// The element at a 1-based position of an array; nil outside it.
Value elementAt(const Value& array, int64_t pos) {
  const ArrayData* a = array.asArray();
  if (!a || pos < 1 || pos > static_cast<int64_t>(a->items.size())) return Value();
  return a->items[static_cast<size_t>(pos - 1)];
}

// A dialog's window class, "#32770", has "0" as its sixth character.
bool parentIsDialog(HWND control) {
  char name[64] = {};
  return GetClassNameA(GetParent(control), name, sizeof name) >= 6 && name[5] == '0';
}

}  // namespace

// LBXDRAWITEM(pDrawItem, aBitmaps, aItems, nTextIndent, bDrawItem): one
// owner-drawn item: its text of aItems after the indent, its bitmap (the
// one bDrawItem picks for the item's position, else the item's own) at the
// item's top-left corner with its pixel-(0, 0) colour transparent.
XB_FUNC(LBXDRAWITEM) {
  auto* draw = handleArg<DRAWITEMSTRUCT*>(args, 1);
  if (!draw) return Value(false);
  HDC dc = draw->hDC;
  RECT& r = draw->rcItem;
  if (draw->itemID == static_cast<UINT>(-1)) {
    DrawFocusRect(dc, &r);
    return Value(true);
  }
  const bool focused = (draw->itemState & ODS_FOCUS) != 0, selected = (draw->itemState & ODS_SELECTED) != 0;
  if (draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    if (focused) DrawFocusRect(dc, &r);
    COLORREF oldText = 0, oldBack = 0;
    if (selected) {
      oldText = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      oldBack = SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    }
    const int64_t pos = static_cast<int64_t>(draw->itemID) + 1;
    const Value item = elementAt(args[3], pos);
    const std::string text = item.isString() ? item.asString() : std::string();
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    ExtTextOutA(dc, r.left + static_cast<int>(args.ni(4)) + 3, r.top + (r.bottom - r.top) / 2 - tm.tmHeight / 2,
                ETO_CLIPPED | ETO_OPAQUE, &r, text.data(), static_cast<UINT>(text.size()), nullptr);
    const int64_t which = args[5].isBlock() ? eval(args[5], pos).asInt() : pos;
    if (const Value bitmap = elementAt(args[2], which); bitmap.asInt() != 0)
      fn::DRAWMASKED(handleValue(dc), bitmap, static_cast<int64_t>(r.top), static_cast<int64_t>(r.left));
    if (selected) {
      SetTextColor(dc, oldText);
      SetBkColor(dc, oldBack);
    }
    if (focused) DrawFocusRect(dc, &r);
  } else if (draw->itemAction & ODA_FOCUS) {
    if (draw->CtlType == ODT_LISTBOX || !parentIsDialog(draw->hwndItem)) DrawFocusRect(dc, &r);
  }
  return Value(true);
}

// LBXMEASURE(pMeasureItem, nHeight): the items' height.
XB_FUNC(LBXMEASURE) {
  auto* measure = handleArg<MEASUREITEMSTRUCT*>(args, 1);
  if (!measure) return Value(false);
  measure->itemHeight = static_cast<UINT>(args.ni(2));
  return Value(true);
}

// LBXGETITEM(hWnd, nPos): the text of the item at nPos; "" when the
// control has no such item.
XB_FUNC(LBXGETITEM) {
  HWND h = handleArg<HWND>(args, 1);
  const auto index = static_cast<WPARAM>(args.ni(2) - 1);
  const LRESULT length = h ? SendMessageA(h, LB_GETTEXTLEN, index, 0) : LB_ERR;
  if (length == LB_ERR || length < 0) return Value("");
  // A list box without texts of its own copies its item data instead.
  std::string text(static_cast<size_t>(length) + sizeof(ULONG_PTR) + 1, '\0');
  const LRESULT copied = SendMessageA(h, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  if (copied == LB_ERR || copied < 0) return Value("");
  text.resize(static_cast<size_t>(copied) < text.size() ? static_cast<size_t>(copied) : text.size());
  return Value(std::move(text));
}

// LBXGETSELITEMS(hWnd): the positions of the selected items, in the
// control's order; empty when none is selected.
XB_FUNC(LBXGETSELITEMS) {
  HWND h = handleArg<HWND>(args, 1);
  const LRESULT count = h ? SendMessageA(h, LB_GETSELCOUNT, 0, 0) : 0;
  std::vector<Value> positions;
  if (count > 0) {
    std::vector<int> indexes(static_cast<size_t>(count));
    const LRESULT got =
        SendMessageA(h, LB_GETSELITEMS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(indexes.data()));
    for (LRESULT i = 0; i < got && i < count; ++i) positions.push_back(Value(static_cast<int64_t>(indexes[i]) + 1));
  }
  return Value::array(std::move(positions));
}
