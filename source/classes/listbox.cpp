/*
 * Keeps aItems and the Windows LISTBOX control in step: each edit (Add, Modify, Insert, Del,
 * SwapUp, SwapDown) changes the array first and then sends the matching LB_ message, turning
 * 1-based positions into the control's 0-based indexes. Default fills the window from aItems and
 * selects the item that matches the bound variable; windowMade, Initiate and SetItems call it.
 * Change copies the current position or text into the bound variable and then evaluates bChange,
 * and Select, SetItems and the swaps end by calling it. Without a window, every message answers 0.
 */
#include "source/classes/listbox.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "native/brush.h"
#include "native/listbox.h"
#include "native/loop.h"
#include "runtime/block.h"
#include "runtime/fn_array.h"
#include "runtime/fn_file.h"
#include "runtime/fn_string.h"
#include "runtime/functions.h"
#include "source/classes/members.h"

namespace xb {

// The base style every list box gets; New adds the owner-draw, multiple-selection and sort bits to
// it through styleWith.
const ControlKind& TListBox::kind() const {
  static constexpr ControlKind kKind{.windowClass = "LISTBOX", .cellHeight = 14, .style = LBS_NOTIFY | LBS_USETABSTOPS | WS_TABSTOP | WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL};
  return kKind;
}

Value TListBox::aProperties =
    Value::array({"aItems", "cTitle", "cVarName", "l3D", "nClrText", "nClrPane", "nAlign", "nTop", "nLeft", "nWidth",
                  "nHeight", "oFont", "Cargo"});

// Maps each script-visible DATA, the CLASSDATA and each method name to its C++ member; scripts
// call these names.
XB_CLASS(TListBox, TControl) {
  c.data("aItems", &TListBox::aItems)
      .data("aBitmaps", &TListBox::aBitmaps)
      .data("lOwnerDraw", &TListBox::lOwnerDraw)
      .data("nBmpHeight", &TListBox::nBmpHeight)
      .data("nBmpWidth", &TListBox::nBmpWidth)
      .data("cFileSpec", &TListBox::cFileSpec)
      .data("bDrawItem", &TListBox::bDrawItem)
      .classdata("aProperties", &TListBox::aProperties)
      .overrides<&TListBox::New>("New")
      .replaces<&TListBox::ReDefine>("ReDefine")
      .overrides<&TListBox::cToChar>("cToChar")
      .overrides<&TListBox::cGenPrg>("cGenPrg")
      .method<&TListBox::GetSel>("GetSel")
      .method<&TListBox::GetSelText>("GetSelText")
      .overrides<&TListBox::HandleEvent>("HandleEvent")
      .overrides<&TListBox::Initiate>("Initiate")
      .overrides<&TListBox::LButtonUp>("LButtonUp")
      .overrides<&TListBox::MouseMove>("MouseMove")
      .overrides<&TListBox::GoTop>("GoTop")
      .method<&TListBox::GoBottom>("GoBottom")
      .method<&TListBox::Select>("Select")
      .method<&TListBox::Set>("Set")
      .method<&TListBox::SetItems>("SetItems")
      .method<&TListBox::SetSel>("SetSel")
      .method<&TListBox::Add>("Add")
      .method<&TListBox::Modify>("Modify")
      .method<&TListBox::Insert>("Insert")
      .method<&TListBox::Del>("Del")
      .method<&TListBox::GetItem>("GetItem")
      .method<&TListBox::Len>("Len")
      .overrides<&TListBox::LostFocus>("LostFocus")
      .method<&TListBox::Reset>("Reset")
      .overrides<&TListBox::Change>("Change")
      .overrides<&TListBox::FillMeasure>("FillMeasure")
      .method<&TListBox::GetSelCount>("GetSelCount")
      .method<&TListBox::GetSelItems>("GetSelItems")
      .method<&TListBox::SetSelItems>("SetSelItems")
      .overrides<&TListBox::DrawItem>("DrawItem")
      .method<&TListBox::GetPos>("GetPos")
      .method<&TListBox::IsMultipleSel>("IsMultipleSel")
      .overrides<&TListBox::Default>("Default")
      .overrides<&TListBox::VScroll>("VScroll")
      .method<&TListBox::SetBitmaps>("SetBitmaps")
      .overrides<&TListBox::Destroy>("Destroy")
      .method<&TListBox::aSelections>("aSelections")
      .method<&TListBox::SwapUp>("SwapUp")
      .method<&TListBox::SwapDown>("SwapDown");
}

namespace {

// Replaces a non-array (nil included) in the member passed with an empty array, so callers can
// always push and index; for example, a nil aItems becomes {}.
std::vector<Value>& itemsOf(Value& array) {
  if (!array.isArray()) array = Value::array(size_t{0});
  return array.asArray()->items;
}

// Unlike itemsOf, leaves the value alone and answers 0 for anything that is not an array.
size_t countOf(const Value& array) {
  const ArrayData* a = array.asArray();
  return a ? a->items.size() : 0;
}

// Texts compared as the list box matches a value to its items: trimmed and
// in upper case.
std::string matchKey(const Value& text) { return upper(fn::ALLTRIM(text).asString()); }

// The 1-based position of the first item matching the text; 0 for none.
int64_t findItem(const Value& items, const Value& text) {
  // A non-string text finds nothing, and non-string items are skipped; for example, items {"Pear",
  // "Apple "} and text " apple" both give the key "APPLE", so the answer is 2.
  const ArrayData* list = items.asArray();
  if (!list || !text.isString()) return 0;
  const std::string key = matchKey(text);
  for (size_t i = 0; i < list->items.size(); ++i)
    if (list->items[i].isString() && matchKey(list->items[i]) == key) return static_cast<int64_t>(i) + 1;
  return 0;
}

// A text as the lParam of a list-box message.
int64_t textParam(const Value& text) {
  // The pointer points into text's own string, so it is good only while that Value lives; each
  // caller passes a Value that outlasts the SendMessage call.
  return static_cast<int64_t>(reinterpret_cast<intptr_t>(text.asString().c_str()));
}

// A bitmap of SetBitmaps: a text names a .bmp file, or else a bitmap
// resource; a number is a handle already.
Value bitmapOf(const Value& element) { return element.isNumber() ? element : bitmapByName(element); }

}  // namespace

// LB_ERR is -1, so without a window the 0 answered here reads as index 0, not as an error.
int64_t TListBox::message(unsigned msg, int64_t wParam, int64_t lParam) const {
  HWND h = hwndOf(hWnd);
  return h ? static_cast<int64_t>(SendMessageA(h, msg, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam))) : 0;
}

bool TListBox::numericVar() { return VarGet().isNumber(); }

// Non-string items also read as "".
Value TListBox::itemText(int64_t pos) const {
  const ArrayData* list = aItems.asArray();
  if (!list || pos < 1 || pos > static_cast<int64_t>(list->items.size())) return Value("");
  const Value& item = list->items[static_cast<size_t>(pos - 1)];
  return item.isString() ? item : Value("");
}

// Callers pass positions inside aItems. Bitmaps are swapped only when both positions fall inside
// aBitmaps (max(a, b) within its size), so a shorter bitmap array keeps its order.
void TListBox::exchange(int64_t a, int64_t b) {
  std::vector<Value>& items = itemsOf(aItems);
  std::swap(items[static_cast<size_t>(a - 1)], items[static_cast<size_t>(b - 1)]);
  if (ArrayData* bitmaps = aBitmaps.asArray();
      bitmaps && static_cast<size_t>(std::max(a, b)) <= bitmaps->items.size())
    std::swap(bitmaps->items[static_cast<size_t>(a - 1)], bitmaps->items[static_cast<size_t>(b - 1)]);
}

// Each nonzero handle, loaded or passed in, goes to DELETEOBJECT; SetBitmaps calls this before
// taking new bitmaps and Destroy calls it at the end.
void TListBox::deleteBitmaps() {
  if (const ArrayData* bitmaps = aBitmaps.asArray())
    for (const Value& bmp : bitmaps->items)
      if (bmp.asInt()) fn::DELETEOBJECT(bmp);
  aBitmaps = Value::array(size_t{0});
}

// Argument numbers follow the header's list; width and height default to 40, and place positions
// the control in pixels only when lPixel is set.
Value TListBox::New(Args& a) {
  const Value wnd = argOr(a, 8, defaultWindow());
  auto* parent = as<TWindow>(wnd);
  const bool pixel = flagOr(a, 12, false), design = flagOr(a, 13, false);
  const bool multi = flagOr(a, 21, false), sorted = flagOr(a, 22, false);
  const Value width = argOr(a, 5, 40), height = argOr(a, 6, 40);
  place(a.nd(1), a.nd(2), pixel, width.asDouble(), height.asDouble());
  // The default block answers nil, which Default reads as "".
  bSetGet = argOr(a, 3, block([](Args&) { return Value(); }));
  aItems = argOr(a, 4, Value::array(size_t{0}));
  bChange = a[7];
  oWnd = wnd;
  bValid = a[9];
  // Without a text colour the background is the window colour, whatever
  // was passed for it.
  if (a.isNil(10))
    SetColor(sysColor(COLOR_WINDOWTEXT), sysColor(COLOR_WINDOW), Value());
  else
    SetColor(a[10], argOr(a, 11, sysColor(COLOR_WINDOW)), Value());
  bLDblClick = a[14];
  // The font is taken uncounted: SetFont counts this control as one more
  // user of it once the window exists.
  oFont = argOr(a, 15, parent ? parent->oFont : Value());
  cMsg = a[16];
  lUpdate = flagOr(a, 17, false);
  bWhen = a[18];
  bDrawItem = a[20];
  cCaption = "";
  lDrag = design;
  // Bitmaps make the list owner-drawn and set nBmpHeight and nBmpWidth; without them lOwnerDraw is
  // set false, clearing any earlier value.
  if (a[19].isArray())
    SetBitmaps(a[19]);
  else
    lOwnerDraw = false;

  // Builds the extra style bits; for example, multi and sorted without bitmaps give
  // LBS_MULTIPLESEL | LBS_SORT.
  int64_t own = 0;
  // An owner-drawn list box keeps its texts, so that they can be read back.
  if (lOwnerDraw.asLogical()) own |= LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
  if (multi) own |= LBS_MULTIPLESEL;
  if (sorted) own |= LBS_SORT;
  nStyle = Value(styleWith(own, design));
  nId = GetNewId();
  return createControl(wnd, design);
}

// A new window takes the bitmaps' item height, its items and its font.
void TListBox::windowMade() {
  // The parent measures the items while the window is made, before this
  // control is among its controls: the bitmaps' height is set here.
  if (lOwnerDraw.asLogical() && nBmpHeight.asInt() > 0) message(LB_SETITEMHEIGHT, 0, nBmpHeight.asInt());
  Default();
  TControl::windowMade();
}

// Takes the same settings as New but for an item of a dialog resource: no position, size or style
// is computed, and cFileSpec can only be set here; Redefine binds the control to id a[1] in wnd.
Value TListBox::ReDefine(Args& a) {
  const Value wnd = argOr(a, 5, defaultWindow());
  bSetGet = argOr(a, 2, block([](Args&) { return Value(); }));
  aItems = argOr(a, 3, Value::array(size_t{0}));
  bChange = a[4];
  nHelpId = a[6];
  bValid = a[8];
  cFileSpec = a[9];
  if (a.isNil(10))
    SetColor(sysColor(COLOR_WINDOWTEXT), sysColor(COLOR_WINDOW), Value());
  else
    SetColor(a[10], argOr(a, 11, sysColor(COLOR_WINDOW)), Value());
  bLDblClick = a[12];
  cMsg = a[13];
  lUpdate = flagOr(a, 14, false);
  bWhen = a[15];
  bDrawItem = a[16];
  if (a[7].isArray())
    SetBitmaps(a[7]);
  else
    lOwnerDraw = false;
  return Redefine(a[1], wnd);
}

Value TListBox::VScroll(const Value&, const Value&) { return Value(); }

Value TListBox::cToChar(const Value&) { return TControl::cToChar("LISTBOX"); }

// Writes non-string items as empty texts, so items {"a", 5} give ITEMS { "a", "" }; the size is
// nRight - nLeft + 1 by nBottom - nTop + 1, passed through pixels.
Value TListBox::cGenPrg(const Value&) {
  std::string items;
  if (const ArrayData* list = aItems.asArray())
    for (const Value& item : list->items) {
      if (!items.empty()) items += ", ";
      items += "\"" + (item.isString() ? item.asString() : std::string()) + "\"";
    }
  return Value("\r\n   @ " + str3(nTop) + ", " + str3(nLeft) + " LISTBOX oLbx ITEMS { " + items + " } ;\r\n" +
               "      SIZE " + str3(pixels(nRight.asDouble() - nLeft.asDouble() + 1)) + ", " +
               str3(pixels(nBottom.asDouble() - nTop.asDouble() + 1)) + " PIXEL OF oWnd\r\n");
}

// With no current item GetPos gives 0, so the answer is .F. without asking the control; LB_ERR
// (-1) also gives .F.
Value TListBox::GetSel(const Value& nPos) {
  const int64_t pos = nPos.isNil() ? GetPos().asInt() : nPos.asInt();
  if (pos < 1) return Value(false);
  return Value(message(LB_GETSEL, (pos - 1)) > 0);
}

Value TListBox::GetSelText() { return itemText(GetPos().asInt()); }

// Enter in a dialog reaches the control as a key press.
Value TListBox::HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam) {
  // The parent records VK_RETURN as its last key before the key goes to KeyDown, whose answer is
  // returned for the dialog-code query.
  if (nMsg.asInt() == WM_GETDLGCODE && wParam.asInt() == VK_RETURN) {
    if (auto* parent = as<TWindow>(oWnd)) parent->nLastKey = VK_RETURN;
    return TControl::KeyDown(Value(VK_RETURN), lParam);
  }
  return TControl::HandleEvent(nMsg, wParam, lParam);
}

// Once the base class has bound the dialog item, Default fills it with the items.
Value TListBox::Initiate(const Value& hDlg) {
  TControl::Initiate(hDlg);
  return Default();
}

// In design mode (lDrag) the base handling is followed by native::sysRefresh and a repaint, and
// the answer is 0; otherwise the base answer is returned.
Value TListBox::LButtonUp(const Value& nRow, const Value& nCol, const Value& nFlags) {
  if (!lDrag.asLogical()) return TControl::LButtonUp(nRow, nCol, nFlags);
  TControl::LButtonUp(nRow, nCol, nFlags);
  native::sysRefresh();
  Refresh(Value());
  return Value(0);
}

// The base answer is passed on only in design mode; otherwise nil is returned.
Value TListBox::MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) {
  Value answer = TControl::MouseMove(nRow, nCol, nFlags);
  return lDrag.asLogical() ? answer : Value();
}

Value TListBox::GoTop() { return Select(1); }

// An empty list gives Select(0), which sends index -1 and so clears the selection of a
// single-selection box.
Value TListBox::GoBottom() { return Select(static_cast<int64_t>(countOf(aItems))); }

// In a multiple-selection box this turns the item on and keeps the other selections; otherwise it
// makes the item current. Either way Change then updates the variable.
Value TListBox::Select(const Value& nPos) {
  if (IsMultipleSel().asLogical())
    SetSel(nPos, Value());
  else
    message(LB_SETCURSEL, (nPos.asInt() - 1));
  return Change();
}

// Text that matches no item leaves the selection and the variable as they were.
Value TListBox::Set(const Value& cText) {
  if (const int64_t pos = findItem(aItems, cText)) Select(pos);
  return Value();
}

Value TListBox::SetItems(const Value& aNewItems) {
  // A copy first: the items may be this list's own (a loaded list fills
  // its window with them), which Reset empties.
  const Value items = aNewItems;
  // Reset clears the bound variable, aItems and the window's items.
  Reset();
  aItems = items.isArray() ? items : Value::array(size_t{0});
  Default();
  // Selects the first item whatever the variable held, and Change writes it back into the
  // variable; a numeric variable ends at 1.
  message(LB_SETCURSEL, 0);
  return Change();
}

// A nil lOnOff means on. nPos 0 becomes index -1, which LB_SETSEL applies to every item.
Value TListBox::SetSel(const Value& nPos, const Value& lOnOff) {
  const bool on = lOnOff.isNil() || lOnOff.asLogical();
  message(LB_SETSEL, on ? 1 : 0, (nPos.asInt() - 1));
  return Value();
}

// nAfter is clamped to 0..count and is the new item's 0-based index; for example, with 3 items and
// nAfter 1 the text becomes the second item, and the new item is then made current. A non-string
// text is stored as "".
Value TListBox::Add(const Value& cText, const Value& nAfter) {
  std::vector<Value>& items = itemsOf(aItems);
  const int64_t count = static_cast<int64_t>(items.size());
  const int64_t after = nAfter.isNil() ? count : std::clamp<int64_t>(nAfter.asInt(), 0, count);
  const Value text = cText.isString() ? cText : Value("");
  if (after == count) {
    items.push_back(text);
    message(LB_ADDSTRING, 0, textParam(text));
  } else {
    items.insert(items.begin() + after, text);
    message(LB_INSERTSTRING, (after), textParam(text));
  }
  message(LB_SETCURSEL, (after));
  return Value();
}

// There is no message to replace an item's text, so the item is deleted, inserted again at the
// same index and reselected. Positions outside 1..count change nothing.
Value TListBox::Modify(const Value& cText, const Value& nPos) {
  const int64_t pos = nPos.isNil() ? GetPos().asInt() : nPos.asInt();
  std::vector<Value>& items = itemsOf(aItems);
  if (pos < 1 || pos > static_cast<int64_t>(items.size())) return Value();
  const Value text = cText.isString() ? cText : Value("");
  items[static_cast<size_t>(pos - 1)] = text;
  message(LB_DELETESTRING, (pos - 1));
  message(LB_INSERTSTRING, (pos - 1), textParam(text));
  message(LB_SETCURSEL, (pos - 1));
  return Value();
}

// The new item takes position pos and pushes the old one down; the selection is not changed.
// Because pos must be within the count, Insert cannot append.
Value TListBox::Insert(const Value& cText, const Value& nPos) {
  const int64_t pos = nPos.isNil() ? GetPos().asInt() : nPos.asInt();
  std::vector<Value>& items = itemsOf(aItems);
  if (pos < 1 || pos > static_cast<int64_t>(items.size())) return Value();
  const Value text = cText.isString() ? cText : Value("");
  items.insert(items.begin() + (pos - 1), text);
  message(LB_INSERTSTRING, (pos - 1), textParam(text));
  return Value();
}

// Selects the item that moved into the gap, or the new last item; for example, deleting item 3 of
// 3 leaves 2 items and selects index min(3,2)-1 = 1. Deleting the only item sends -1, which leaves
// nothing selected.
Value TListBox::Del(const Value& nPos) {
  const int64_t pos = nPos.isNil() ? GetPos().asInt() : nPos.asInt();
  std::vector<Value>& items = itemsOf(aItems);
  if (pos < 1 || pos > static_cast<int64_t>(items.size())) return Value();
  items.erase(items.begin() + (pos - 1));
  message(LB_DELETESTRING, (pos - 1));
  message(LB_SETCURSEL, (std::min<int64_t>(pos, static_cast<int64_t>(items.size())) - 1));
  return Value();
}

// Reads the text from the window through LBXGETITEM, not from aItems.
Value TListBox::GetItem(const Value& nPos) { return fn::LBXGETITEM(hWnd, nPos); }

// Counts the control's items, so this is 0 without a window.
Value TListBox::Len() { return Value(message(LB_GETCOUNT)); }

// The index is read before the base LostFocus runs; a numeric variable then gets the 1-based
// position and any other variable the item's text.
Value TListBox::LostFocus(const Value& hWndNew) {
  const int64_t index = message(LB_GETCURSEL);
  TControl::LostFocus(hWndNew);
  if (index != LB_ERR) {
    if (numericVar())
      VarPut(Value(index + 1));
    else
      VarPut(itemText(index + 1));
  }
  return Value();
}

// The variable keeps its type: a number becomes 0, anything else becomes "".
Value TListBox::Reset() {
  VarPut(numericVar() ? Value(0) : Value(""));
  aItems = Value::array(size_t{0});
  message(LB_RESETCONTENT);
  return Value();
}

// The selection changed: the bound variable follows, then bChange.
Value TListBox::Change() {
  // With no items, nothing is written and bChange is not run.
  if (countOf(aItems) == 0) return Value();
  const int64_t pos = GetPos().asInt();
  // A numeric variable gets the position even when it is 0; a text variable is set only when an
  // item is current.
  if (numericVar())
    VarPut(Value(pos));
  else if (pos > 0)
    VarPut(itemText(pos));
  if (bChange.isBlock()) eval(bChange, Value(this));
  return Value();
}

Value TListBox::FillMeasure(const Value& pMeasure) { return fn::LBXMEASURE(pMeasure, nBmpHeight); }

// Without multiple selection the answer is 0.
Value TListBox::GetSelCount() {
  return IsMultipleSel().asLogical() ? Value(message(LB_GETSELCOUNT)) : Value(0);
}

// Without multiple selection the answer is the number 0, not an array.
Value TListBox::GetSelItems() {
  return IsMultipleSel().asLogical() ? fn::LBXGETSELITEMS(hWnd) : Value(0);
}

// Each listed position is turned on, and earlier selections stay on.
Value TListBox::SetSelItems(const Value& aPositions) {
  if (!IsMultipleSel().asLogical()) return Value();
  if (const ArrayData* list = aPositions.asArray())
    for (const Value& pos : std::vector<Value>(list->items)) SetSel(pos, Value());
  return Value();
}

// An owner-drawn list draws from aBitmaps and aItems, with nBmpWidth and bDrawItem; otherwise the
// base class draws.
Value TListBox::DrawItem(const Value& nIdCtl, const Value& pDraw) {
  if (lOwnerDraw.asLogical()) return fn::LBXDRAWITEM(pDraw, aBitmaps, aItems, nBmpWidth, bDrawItem);
  return TControl::DrawItem(nIdCtl, pDraw);
}

// LB_ERR (no current item) gives 0, and any other index gives its 1-based position.
Value TListBox::GetPos() {
  const int64_t index = message(LB_GETCURSEL);
  return Value(index == LB_ERR ? 0 : index + 1);
}

// Uses the live window style once the window exists, else nStyle; an extended selection also
// counts.
Value TListBox::IsMultipleSel() {
  HWND h = hwndOf(hWnd);
  const int64_t style = h ? static_cast<int64_t>(GetWindowLongPtrA(h, GWL_STYLE)) : nStyle.asInt();
  return Value((style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0);
}

// Adds to the window without clearing it first. When the window is sorted, aItems is sorted too,
// so that positions match the control's order.
Value TListBox::Default() {
  Value value = VarGet();
  if (value.isNil()) value = Value("");
  HWND h = hwndOf(hWnd);
  std::vector<Value>& items = itemsOf(aItems);
  if (h && (GetWindowLongPtrA(h, GWL_STYLE) & LBS_SORT)) fn::ASORT(aItems);
  // Appends the first column (the name) of each DIRECTORY row in lower case, then sorts every
  // item.
  if (cFileSpec.isString() && !cFileSpec.asString().empty()) {
    const Value listing = fn::DIRECTORY(cFileSpec);
    if (const ArrayData* files = listing.asArray())
      for (const Value& entry : files->items)
        if (const ArrayData* row = entry.asArray(); row && !row->items.empty())
          items.push_back(fn::LOWER(row->items[0]));
    fn::ASORT(aItems);
  }
  // Nil items are replaced with "" in aItems; other non-strings are shown as "" but kept as they
  // are.
  for (Value& item : items) {
    if (item.isNil()) item = Value("");
    message(LB_ADDSTRING, 0, textParam(item.isString() ? item : Value("")));
  }
  // A number is taken as a position and a text is matched; 0 or no match selects the first item.
  // For example, 3 selects index 2.
  const int64_t pos = value.isNumber() ? value.asInt() : findItem(aItems, value);
  message(LB_SETCURSEL, (pos > 0 ? pos - 1 : 0));
  return Value();
}

// Numbers are taken as handles, and anything else goes to bitmapByName. The size comes from the
// first bitmap, 0 if it cannot be read; an empty array keeps the previous size.
Value TListBox::SetBitmaps(const Value& aNewBitmaps) {
  lOwnerDraw = true;
  deleteBitmaps();
  std::vector<Value>& bitmaps = itemsOf(aBitmaps);
  if (const ArrayData* list = aNewBitmaps.asArray())
    for (const Value& element : std::vector<Value>(list->items)) bitmaps.push_back(bitmapOf(element));
  if (!bitmaps.empty()) {
    BITMAP bm{};
    if (GetObjectA(reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(bitmaps.front().asInt())), sizeof bm, &bm)) {
      nBmpHeight = Value(static_cast<int64_t>(bm.bmHeight));
      nBmpWidth = Value(static_cast<int64_t>(bm.bmWidth));
    } else {
      nBmpHeight = nBmpWidth = Value(0);
    }
  }
  return Value();
}

// Frees the bitmaps before the base class destroys the control.
Value TListBox::Destroy() {
  deleteBitmaps();
  return TControl::Destroy();
}

// With multiple selection, the texts of every selected item are read from the window; otherwise
// the current text comes from aItems. With nothing selected, the array is empty.
Value TListBox::aSelections() {
  std::vector<Value> texts;
  if (IsMultipleSel().asLogical()) {
    const Value positions = GetSelItems();
    if (const ArrayData* list = positions.asArray())
      for (const Value& pos : list->items) texts.push_back(GetItem(pos));
  } else if (GetPos().asInt() > 0) {
    texts.push_back(GetSelText());
  }
  return Value::array(std::move(texts));
}

// For example, with pos 3: items 3 and 2 are exchanged, the text now at 2 is deleted at index 2
// and inserted again at index 1, and index 1 is selected. Nothing happens for the first item or
// when there is no current item.
Value TListBox::SwapUp() {
  const int64_t pos = GetPos().asInt();
  if (pos <= 1 || pos > static_cast<int64_t>(countOf(aItems))) return Value();
  exchange(pos, pos - 1);
  const Value moved = itemText(pos - 1);
  message(LB_DELETESTRING, (pos - 1));
  message(LB_INSERTSTRING, (pos - 2), textParam(moved));
  message(LB_SETCURSEL, (pos - 2));
  return Change();
}

// For example, with pos 2 of 4: items 2 and 3 are exchanged, index 1 is deleted, and the old
// second text is inserted at index 2, giving 1,3,2,4 in both the array and the window. Nothing
// happens for the last item.
Value TListBox::SwapDown() {
  const int64_t pos = GetPos().asInt();
  if (pos < 1 || pos >= static_cast<int64_t>(countOf(aItems))) return Value();
  exchange(pos, pos + 1);
  const Value moved = itemText(pos + 1);
  message(LB_DELETESTRING, (pos - 1));
  message(LB_INSERTSTRING, (pos), textParam(moved));
  message(LB_SETCURSEL, (pos));
  return Change();
}

}  // namespace xb
