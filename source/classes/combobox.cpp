/*
 * Runs a Windows COMBOBOX control whose items are mirrored in aItems. Every Add, Insert, Modify or
 * Del edits that array and then sends the matching message, which does nothing until a window
 * exists. The bound variable is read and written through TControl::VarGet and VarPut, holding
 * either an item's text or its 1-based position when it is numeric. nAt tracks the selected
 * position. A drop-down combo box also gets a TGet field: makeField creates it in New or ReDefine,
 * and bindField attaches it to the edit child in windowMade or Initiate, after Default has filled
 * the window's list.
 */
#include "source/classes/combobox.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "native/brush.h"
#include "native/libmessages.h"
#include "native/listbox.h"
#include "native/native.h"
#include "native/themes.h"
#include "runtime/block.h"
#include "runtime/fn_string.h"
#include "runtime/functions.h"
#include "source/classes/brush.h"
#include "source/classes/get.h"
#include "source/classes/members.h"
#include "source/function/valtext.h"

namespace xb {

const ControlKind& TComboBox::kind() const {
  // A single static description is shared by every combo box.
  static constexpr ControlKind kKind{
      .windowClass = "COMBOBOX", .cellHeight = 14,
      .style = WS_TABSTOP | 0x1000 | WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL};
  return kKind;
}

Value TComboBox::aProperties =
    Value::array({"aItems", "cTitle", "cVarName", "l3D", "nClrText", "nClrPane", "nAlign", "nTop", "nLeft", "nWidth",
                  "nHeight", "oFont", "Cargo"});

XB_CLASS(TComboBox, TControl) {
  c.data("aItems", &TComboBox::aItems)
      .data("aBitmaps", &TComboBox::aBitmaps)
      .data("lOwnerDraw", &TComboBox::lOwnerDraw)
      .data("nBmpHeight", &TComboBox::nBmpHeight)
      .data("nBmpWidth", &TComboBox::nBmpWidth)
      .data("nAt", &TComboBox::nAt)
      .data("bDrawItem", &TComboBox::bDrawItem)
      .data("bCloseUp", &TComboBox::bCloseUp)
      .data("cError", &TComboBox::cError)
      .data("oGet", &TComboBox::oGet)
      .data("cSearchKey", &TComboBox::cSearchKey)
      .data("lIncSearch", &TComboBox::lIncSearch)
      .classdata("aProperties", &TComboBox::aProperties)
      .overrides<&TComboBox::New>("New")
      .replaces<&TComboBox::ReDefine>("ReDefine")
      .method<&TComboBox::Add>("Add")
      .overrides<&TComboBox::cToChar>("cToChar")
      .overrides<&TComboBox::cGenPrg>("cGenPrg")
      .overrides<&TComboBox::Change>("Change")
      .overrides<&TComboBox::Close>("Close")
      .method<&TComboBox::CloseUp>("CloseUp")
      .overrides<&TComboBox::CtlColor>("CtlColor")
      .overrides<&TComboBox::Default>("Default")
      .method<&TComboBox::DefControl>("DefControl")
      .method<&TComboBox::Del>("Del")
      .overrides<&TComboBox::Destroy>("Destroy")
      .overrides<&TComboBox::DrawItem>("DrawItem")
      .overrides<&TComboBox::FillMeasure>("FillMeasure")
      .method<&TComboBox::FindString>("FindString")
      .replaces<&TComboBox::FindText>("Find")
      .method<&TComboBox::GetMinVisible>("GetMinVisible")
      .overrides<&TComboBox::HandleEvent>("HandleEvent")
      .overrides<&TComboBox::Initiate>("Initiate")
      .method<&TComboBox::Insert>("Insert")
      .overrides<&TComboBox::KeyChar>("KeyChar")
      .overrides<&TComboBox::KeyDown>("KeyDown")
      .overrides<&TComboBox::LostFocus>("LostFocus")
      .overrides<&TComboBox::lValid>("lValid")
      .method<&TComboBox::Modify>("Modify")
      .overrides<&TComboBox::MouseMove>("MouseMove")
      .method<&TComboBox::Open>("Open")
      .overrides<&TComboBox::Refresh>("Refresh")
      .method<&TComboBox::Reset>("Reset")
      .method<&TComboBox::Select>("Select")
      .method<&TComboBox::Set>("Set")
      .method<&TComboBox::SetBitmaps>("SetBitmaps")
      .method<&TComboBox::SetItems>("SetItems")
      .method<&TComboBox::SetMinVisible>("SetMinVisible")
      .replaces<&TComboBox::VarGet>("VarGet")
      .method<&TComboBox::State>("State")
      .method<&TComboBox::IsClosed>("IsClosed")
      .method<&TComboBox::IsOpen>("IsOpen")
      .overrides<&TComboBox::GotFocus>("GotFocus")
      .overrides<&TComboBox::End>("End");
}

namespace {

// These are held as int64_t so they compare directly with style values taken from the arguments.
constexpr int64_t kDropDown = CBS_DROPDOWN, kDropDownList = CBS_DROPDOWNLIST;

std::vector<Value>& itemsOf(Value& array) {
  // A non-array member is replaced by an empty array first, so callers can always append or
  // insert.
  if (!array.isArray()) array = Value::array(size_t{0});
  return array.asArray()->items;
}

int64_t countOf(const Value& array) {
  const ArrayData* a = array.asArray();
  return a ? static_cast<int64_t>(a->items.size()) : 0;
}

// Items are compared trimmed and upper-cased: " pear " and "PEAR" both give "PEAR".
std::string matchKey(const Value& text) { return upper(fn::ALLTRIM(text).asString()); }

// The 1-based position of the first item equal to the text, trimmed and in
// any case; 0 for none.
int64_t findItem(const Value& items, const Value& text) {
  const ArrayData* list = items.asArray();
  // An item that is not a string never matches, and a text that is not a string finds nothing.
  if (!list || !text.isString()) return 0;
  const std::string key = matchKey(text);
  for (size_t i = 0; i < list->items.size(); ++i)
    if (list->items[i].isString() && matchKey(list->items[i]) == key) return static_cast<int64_t>(i) + 1;
  return 0;
}

// The 1-based position of the first item whose upper-case text begins with
// the key; 0 for none.
int64_t findPrefix(const Value& items, const std::string& key) {
  const ArrayData* list = items.asArray();
  if (!list) return 0;
  // An empty key matches the first string item, because every text begins with "".
  for (size_t i = 0; i < list->items.size(); ++i)
    if (list->items[i].isString() && upper(list->items[i].asString()).starts_with(key))
      return static_cast<int64_t>(i) + 1;
  return 0;
}

int64_t textParam(const Value& text) {
  // The text's characters as a pointer-sized number, for the lParam of the string messages.
  return static_cast<int64_t>(reinterpret_cast<intptr_t>(text.asString().c_str()));
}

std::string windowText(HWND h) {
  // One byte is added for the terminator, and the buffer is then cut to the count actually copied,
  // which is 0 when the call fails.
  std::string text(static_cast<size_t>(GetWindowTextLengthA(h)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(h, text.data(), static_cast<int>(text.size()))));
  return text;
}

HWND editChild(HWND combo) {
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  // Asks the combo box for its edit item; if there is none, the first child window is used
  // instead.
  if (GetComboBoxInfo(combo, &info) && info.hwndItem) return info.hwndItem;
  return GetWindow(combo, GW_CHILD);
}

}  // namespace

int64_t TComboBox::message(unsigned msg, int64_t wParam, int64_t lParam) const {
  HWND h = hwndOf(hWnd);
  // Without a window every message answers 0, so list edits made before creation only change
  // aItems.
  return h ? static_cast<int64_t>(SendMessageA(h, msg, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam))) : 0;
}

// A numeric variable makes the control store positions instead of item texts.
bool TComboBox::numericVar() { return TControl::VarGet().isNumber(); }

Value TComboBox::itemText(int64_t pos) const {
  const ArrayData* list = aItems.asArray();
  // Positions are 1-based: 0, a position past the end, or an item that is not a string all give
  // "".
  if (!list || pos < 1 || pos > static_cast<int64_t>(list->items.size())) return Value("");
  const Value& item = list->items[static_cast<size_t>(pos - 1)];
  return item.isString() ? item : Value("");
}

int64_t TComboBox::current() const {
  const int64_t index = message(CB_GETCURSEL);
  // The result is 0-based, and -1 means no window or no selection (CB_ERR).
  return hWnd.asInt() && index != CB_ERR ? index : -1;
}

int64_t TComboBox::listHeight() const {
  RECT r{};
  // The height given to New wins; otherwise the dropped list's rectangle is measured, else 0.
  if (givenHeight > 0) return givenHeight;
  if (HWND h = hwndOf(hWnd); h && SendMessageA(h, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r)))
    return r.bottom - r.top;
  return 0;
}

int64_t TComboBox::comboStyle() const {
  HWND h = hwndOf(hWnd);
  // The live window's style is read when there is one, else nStyle. The low two bits give 1 for
  // simple, 2 for drop-down and 3 for drop-down list.
  const int64_t style = h ? static_cast<int64_t>(GetWindowLongPtrA(h, GWL_STYLE)) : nStyle.asInt();
  return style & 3;
}

void TComboBox::deleteBitmaps() {
  if (const ArrayData* bitmaps = aBitmaps.asArray())
    for (const Value& bmp : bitmaps->items)
      if (bmp.asInt()) fn::DELETEOBJECT(bmp);
  aBitmaps = Value::array(size_t{0});
}

void TComboBox::makeField(const Value& picture, const Value& editChange) {
  // The field is defined without a dialog id, on the same bSetGet, with this combo box as its
  // owner. The picture and the edit-change block come from the caller.
  Ref<TGet> field = make<TGet>();
  Value fieldValue(field.get());
  // The field takes no font of its own: its edit child has the combo
  // box's.
  invoke<&TGet::ReDefine>(*field, Value(), bSetGet, Value(this), nHelpId, picture, Value(), nClrText, nClrPane,
                          Value(), Value(), cMsg, Value(), Value(), editChange, false);
  oGet = fieldValue;
  // DefControl lists the field in aControls.
  DefControl(fieldValue);
}

// The field edits the edit child: Tab and Enter go on to the next control
// beside the combo box, Shift+Tab back (Enter on the open list closes it); leaving it, the typed text is
// stored and the item it begins selected.
void TComboBox::bindField() {
  auto* field = as<TGet>(oGet);
  HWND combo = hwndOf(hWnd);
  // This returns quietly until both the field and the window exist, which is why both windowMade
  // and Initiate call it.
  if (!field || !combo) return;
  const Value box(this);
  // holding lets the blocks reach the combo box, and the combo handle is captured at the time of
  // binding.
  field->bKeyChar = block(holding(box), [combo](Args& a, const Value& held) -> Value {
    const int64_t key = a[1].asInt();
    auto* self = as<TComboBox>(held);
    auto* outer = as<TWindow>(self->oWnd);
    // Keys other than Tab and Enter return nil, which leaves them to their usual handling.
    if (!outer || (key != VK_TAB && key != VK_RETURN)) return Value();
    // Enter on the open list takes its item and closes it.
    if (key == VK_RETURN && self->IsOpen().asLogical()) {
      // Enter is passed to the combo window itself, which takes the highlighted item and closes
      // the list.
      SendMessageA(combo, WM_KEYDOWN, VK_RETURN, 0);
      return Value(0);
    }
    if (key == VK_TAB && (GetKeyState(VK_SHIFT) & 0x8000))
      outer->GoPrevCtrl(self->hWnd);
    else
      outer->GoNextCtrl(self->hWnd);
    return Value(0);
  });
  field->bLostFocus = block(holding(box), [combo](Args& a, const Value& held) -> Value {
    auto* self = as<TComboBox>(held);
    if (windowOf(held) != combo) return Value();
    const Value text(windowText(combo));
    // The position is looked up with the trimmed text, but the variable stores the text as typed.
    const int64_t found = self->FindString(fn::ALLTRIM(text), Value(0)).asInt();
    self->TControl::VarPut(text);
    self->Select(found);
    // The typed text is written back, because selecting position 0 (no match) clears the edit
    // part.
    SetWindowTextA(combo, text.asString().c_str());
    HWND next = hwndOf(a[2]);
    // bValid is checked only when focus goes to a sibling of the combo box; on failure focus is
    // posted back to the combo box.
    if (self->bValid.isBlock() && next && GetParent(next) == GetParent(combo) &&
        !eval(self->bValid, self->oGet, held).asLogical())
      PostMessageA(combo, WM_SETFOCUS, 0, 0);
    return Value();
  });
  // The field is pointed at the edit child and linked only once; a field already on that window is
  // left as it is.
  if (HWND edit = editChild(combo); edit && hwndOf(field->hWnd) != edit) {
    field->hWnd = native::handleValue(edit);
    field->Link(Value());
  }
}

Value TComboBox::New(Args& a) {
  Value self(this);
  const Value wnd = argOr(a, 7, defaultWindow());
  auto* parent = as<TWindow>(wnd);
  const bool pixel = flagOr(a, 13, false), design = flagOr(a, 18, false);
  // The style defaults to drop-down list, the width to 40 and the height to 60.
  const int64_t style = argOr(a, 21, kDropDownList).asInt();
  const double height = argOr(a, 6, 60).asDouble();
  // The requested height is kept as givenHeight, which listHeight reports in place of the measured
  // list.
  givenHeight = static_cast<int64_t>(height);
  place(a.nd(1), a.nd(2), pixel, argOr(a, 5, 40).asDouble(), height);
  // Without a set/get block, a block returning nil is used, so Default later selects the first
  // item.
  bSetGet = argOr(a, 3, block([](Args&) { return Value(); }));
  aItems = argOr(a, 4, Value::array(size_t{0}));
  oWnd = wnd;
  nHelpId = a[8];
  bChange = a[9];
  bValid = a[10];
  // The font is taken uncounted: SetFont counts this control as one more
  // user of it once the window exists.
  oFont = argOr(a, 14, parent ? parent->oFont : Value());
  cMsg = a[15];
  lUpdate = flagOr(a, 16, false);
  bWhen = a[17];
  bDrawItem = a[20];
  cCaption = "";
  lDrag = design;
  nAt = 0;
  cSearchKey = "";
  // An array of bitmaps switches on owner drawing through SetBitmaps.
  if (a[19].isArray())
    SetBitmaps(a[19]);
  else
    lOwnerDraw = false;
  // Without a text colour the background is the window colour, whatever
  // was passed for it.
  if (a.isNil(11))
    SetColor(sysColor(COLOR_WINDOWTEXT), sysColor(COLOR_WINDOW), Value());
  else
    SetColor(a[11], argOr(a, 12, sysColor(COLOR_WINDOW)), Value());

  // An owner-drawn combo box keeps its texts, so that they can be read
  // back.
  int64_t own = style | (style != kDropDown ? 1 : 0);
  if (lOwnerDraw.asLogical()) own |= CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
  nStyle = Value(styleWith(own, design));
  nId = GetNewId();
  // Only a drop-down gets a field for its edit part: a[22] is its picture and a[23] its
  // edit-change block.
  if (style == kDropDown) makeField(a[22], a[23]);
  // createControl ends in windowMade, which fills the new window.
  return createControl(wnd, design);
}

// A new window takes the bitmaps' item height, its items, its font and the
// edit part's field.
void TComboBox::windowMade() {
  // The parent measures the items while the window is made, before this
  // control is among its controls: the bitmaps' height is set here, for
  // the items and for the selection field.
  if (lOwnerDraw.asLogical() && nBmpHeight.asInt() > 0) {
    message(CB_SETITEMHEIGHT, 0, nBmpHeight.asInt());
    message(CB_SETITEMHEIGHT, static_cast<int64_t>(-1), nBmpHeight.asInt());
  }
  // The list is filled before the base setup and before bindField, which needs the finished
  // window.
  Default();
  TControl::windowMade();
  bindField();
}

Value TComboBox::ReDefine(Args& a) {
  Value self(this);
  const Value wnd = argOr(a, 4, defaultWindow());
  bSetGet = argOr(a, 2, block([](Args&) { return Value(); }));
  // Unlike New, a[3] holds the items and a[4] the window.
  aItems = argOr(a, 3, Value::array(size_t{0}));
  nHelpId = a[5];
  bValid = a[6];
  bChange = a[7];
  if (a.isNil(8))
    SetColor(sysColor(COLOR_WINDOWTEXT), sysColor(COLOR_WINDOW), Value());
  else
    SetColor(a[8], argOr(a, 9, sysColor(COLOR_WINDOW)), Value());
  cMsg = a[10];
  lUpdate = flagOr(a, 11, false);
  bWhen = a[12];
  bDrawItem = a[14];
  nAt = 0;
  cSearchKey = "";
  if (a[13].isArray())
    SetBitmaps(a[13]);
  else
    lOwnerDraw = false;
  // The style is stored as given, because the dialog's own item supplies the window.
  nStyle = argOr(a, 15, kDropDownList);
  oWnd = wnd;
  if (nStyle.asInt() == kDropDown) makeField(a[16], a[17]);
  // The window's list is filled later, in Initiate.
  return Redefine(a[1], wnd);
}

Value TComboBox::Initiate(const Value& hDlg) {
  // After the base setup, Default fills the dialog item's list, bindField attaches the field, and
  // Refresh shows the variable.
  TControl::Initiate(hDlg);
  Default();
  bindField();
  return Refresh(Value());
}

Value TComboBox::cToChar(const Value&) { return TControl::cToChar("COMBOBOX"); }

Value TComboBox::cGenPrg(const Value&) {
  std::string items;
  if (const ArrayData* list = aItems.asArray())
    for (const Value& item : list->items) {
      if (!items.empty()) items += ", ";
      // Items that are not strings are written as "".
      items += "\"" + (item.isString() ? item.asString() : std::string()) + "\"";
    }
  // The width is nRight minus nLeft plus one, passed through pixels: with nLeft 10 and nRight 109
  // it is 100 before conversion. The height is listHeight.
  return Value("\r\n   @ " + str3(nTop) + ", " + str3(nLeft) + " COMBOBOX oCbx ITEMS { " + items + " } ;\r\n" +
               "      SIZE " + str3(pixels(nRight.asDouble() - nLeft.asDouble() + 1)) + ", " +
               str3(Value(listHeight())) + " PIXEL OF oWnd\r\n");
}

// Items.

Value TComboBox::Add(const Value& cText, const Value& nPos) {
  std::vector<Value>& items = itemsOf(aItems);
  const int64_t pos = nPos.asInt();
  const Value text = cText.isString() ? cText : Value("");
  // A position of 0 or less, or one past the end, appends. Otherwise the text goes before that
  // position: Add("x", 2) inserts at index 1.
  if (pos <= 0 || pos > static_cast<int64_t>(items.size())) {
    items.push_back(text);
    message(CB_ADDSTRING, 0, textParam(text));
  } else {
    items.insert(items.begin() + (pos - 1), text);
    message(CB_INSERTSTRING, pos - 1, textParam(text));
  }
  return Value();
}

Value TComboBox::Insert(const Value& cText, const Value& nPos) {
  const int64_t pos = nPos.asInt();
  std::vector<Value>& items = itemsOf(aItems);
  // Unlike Add, a position out of range is ignored, and size+1 appends at the end.
  if (pos < 1 || pos > static_cast<int64_t>(items.size()) + 1) return Value();
  const Value text = cText.isString() ? cText : Value("");
  items.insert(items.begin() + (pos - 1), text);
  message(CB_INSERTSTRING, pos - 1, textParam(text));
  return Value();
}

Value TComboBox::Modify(const Value& cText, const Value& nPos) {
  const int64_t pos = nPos.asInt();
  std::vector<Value>& items = itemsOf(aItems);
  if (pos < 1 || pos > static_cast<int64_t>(items.size())) return Value();
  const Value text = cText.isString() ? cText : Value("");
  items[static_cast<size_t>(pos - 1)] = text;
  // The item is deleted and then inserted again at the same index, which replaces its text in the
  // window.
  message(CB_DELETESTRING, pos - 1);
  message(CB_INSERTSTRING, pos - 1, textParam(text));
  return Value();
}

Value TComboBox::Del(const Value& nPos) {
  const int64_t pos = nPos.asInt();
  std::vector<Value>& items = itemsOf(aItems);
  if (pos < 1 || pos > static_cast<int64_t>(items.size())) return Value();
  items.erase(items.begin() + (pos - 1));
  message(CB_DELETESTRING, pos - 1);
  return Value();
}

Value TComboBox::Reset() {
  // The variable is cleared to 0 or "" according to its type. CB_RESETCONTENT empties the window's
  // list but not aItems.
  TControl::VarPut(numericVar() ? Value(0) : Value(""));
  nAt = 0;
  message(CB_RESETCONTENT);
  return Change();
}

Value TComboBox::SetItems(const Value& aNewItems) {
  // Reset empties the window's list first, so Default then adds each new item exactly once.
  Reset();
  aItems = aNewItems.isArray() ? aNewItems : Value::array(size_t{0});
  Default();
  return Change();
}

// The search starts at the first item; nStart is the position after which
// it starts instead.
Value TComboBox::FindString(const Value& cText, const Value& nStart) {
  const Value text = cText.isString() ? cText : Value("");
  // nStart-1 is the index after which the search starts, so nStart 0 gives -1 and searches the
  // whole list. The 0-based result (or CB_ERR) plus one gives a 1-based position, or 0 when there
  // is no match: a match at index 2 returns 3.
  return Value(message(CB_FINDSTRING, nStart.asInt() - 1, textParam(text)) + 1);
}

Value TComboBox::FindText(const Value& cText) { return Value(FindString(cText, Value(0)).asInt() != 0); }

// The list.

Value TComboBox::Open() {
  message(CB_SHOWDROPDOWN, 1);
  return Value();
}

Value TComboBox::Close(const Value&) {
  message(CB_SHOWDROPDOWN, 0);
  return Value();
}

Value TComboBox::CloseUp() { return bCloseUp.isBlock() ? eval(bCloseUp, Value(this)) : Value(); }

// CB_GETDROPPEDSTATE answers 1 when the list is dropped and 0 when it is not.
Value TComboBox::State() { return Value(message(CB_GETDROPPEDSTATE)); }

Value TComboBox::IsOpen() { return Value(State().asInt() == 1); }

Value TComboBox::IsClosed() { return Value(State().asInt() == 0); }

Value TComboBox::GetMinVisible() {
  // The minimum visible count is queried only under a themed manifest, and otherwise reads as 0.
  return Value(native::ManifestThemed() ? message(CB_GETMINVISIBLE) : int64_t{0});
}

Value TComboBox::SetMinVisible(const Value& nCount) {
  // This is true only when themed and the control answers 1.
  return Value(native::ManifestThemed() != 0 && message(CB_SETMINVISIBLE, nCount.asInt()) == 1);
}

// Value and selection.

Value TComboBox::Select(const Value& nPos) {
  nAt = nPos.asInt();
  // Position 0 sends index -1, which clears the selection.
  message(CB_SETCURSEL, nPos.asInt() - 1);
  return Value();
}

Value TComboBox::Set(const Value& xValue) {
  // A number is raised to at least 1, so Set(0) selects the first item. Texts are matched with
  // findItem: Set(" pear ") against {"apple","Pear"} gives 2.
  const int64_t pos = xValue.isNumber() ? std::max<int64_t>(xValue.asInt(), 1) : findItem(aItems, xValue);
  if (xValue.isNumber() || pos > 0) {
    Select(pos);
    TControl::VarPut(xValue);
    return Value();
  }
  // A value that is no item clears the selection and shows in the edit
  // part.
  const Value text = fn::CVALTOCHAR(xValue);
  // The variable takes the value's character form.
  TControl::VarPut(text);
  message(CB_SETCURSEL, static_cast<int64_t>(-1));
  if (HWND h = hwndOf(hWnd)) SetWindowTextA(h, text.asString().c_str());
  return Value();
}

Value TComboBox::VarGet() {
  const int64_t index = current();
  // With no selection the variable's value is the edit part's text; otherwise nAt follows the
  // selection.
  if (index < 0) return Value(windowText(hwndOf(hWnd)));
  nAt = index + 1;
  return itemText(index + 1);
}

Value TComboBox::Refresh(const Value&) {
  // Refresh applies the variable's current value again through Set, then redraws with erasing.
  Set(TControl::VarGet());
  if (HWND h = hwndOf(hWnd)) InvalidateRect(h, nullptr, TRUE);
  return Value();
}

// The selection changed (CBN_SELCHANGE): the variable follows, the field
// of the edit part shows it, then bChange with the text shown before.
Value TComboBox::Change() {
  // The text is read first, so bChange gets the text shown before the variable changes.
  const Value oldText(windowText(hwndOf(hWnd)));
  const int64_t pos = current() + 1;
  // When the position is unchanged and the variable is not empty, bChange does not run again; an
  // empty variable is still filled in.
  if (pos == nAt.asInt() && !fn::EMPTY(TControl::VarGet()).asLogical()) return Value();
  nAt = pos;
  // With no selection (pos 0) the variable keeps its value.
  if (pos > 0 && pos <= countOf(aItems)) TControl::VarPut(numericVar() ? Value(pos) : itemText(pos));
  if (auto* field = as<TGet>(oGet)) field->Refresh(Value());
  if (bChange.isBlock()) eval(bChange, Value(this), oldText);
  return Value();
}

Value TComboBox::Default() {
  Value value = TControl::VarGet();
  // A nil variable starts as the first item's text, or "" when there are no items.
  if (value.isNil()) {
    value = countOf(aItems) > 0 ? itemText(1) : Value("");
    TControl::VarPut(value);
  }
  for (Value& item : itemsOf(aItems)) {
    // Nil items become "" in aItems itself; other items that are not strings are added to the
    // window as "".
    if (item.isNil()) item = Value("");
    message(CB_ADDSTRING, 0, textParam(item.isString() ? item : Value("")));
  }
  const int64_t at = value.isNumber() ? value.asInt() : findItem(aItems, value);
  // A text that is no item gives 0 and nAt 1. Set then shows that text in the edit part with no
  // selection.
  nAt = at == 0 ? 1 : at;
  return Set(value);
}

Value TComboBox::DefControl(const Value& oCtrl) {
  itemsOf(aControls).push_back(oCtrl);
  return Value();
}

// The edit part and the list take the combo box's colours.
Value TComboBox::CtlColor(const Value&, const Value& hDC) {
  // Only the drop-down and drop-down-list styles (bit 2) are coloured; a simple combo box returns
  // nil.
  if (!(comboStyle() & 2)) return Value();
  HDC dc = handleOf<HDC>(hDC);
  SetTextColor(dc, static_cast<COLORREF>(nClrText.asInt()));
  SetBkColor(dc, static_cast<COLORREF>(nClrPane.asInt()));
  // A missing brush is made from the current colours the first time the control is coloured.
  if (!as<TBrush>(oBrush)) SetColor(nClrText, nClrPane, Value());
  auto* brush = as<TBrush>(oBrush);
  return brush ? brush->hBrush : Value();
}

Value TComboBox::DrawItem(const Value& nIdCtl, const Value& pDraw) {
  // With a popup, drawing is left to the base class; otherwise each item is drawn with its bitmap
  // and text.
  if (oPopup.isObject()) return TControl::DrawItem(nIdCtl, pDraw);
  return fn::LBXDRAWITEM(pDraw, aBitmaps, aItems, nBmpWidth, bDrawItem);
}

// Every item is measured at the bitmaps' height.
Value TComboBox::FillMeasure(const Value& pMeasure) { return fn::LBXMEASURE(pMeasure, nBmpHeight); }

// The bitmaps held before go: the combo box owns its bitmaps.
Value TComboBox::SetBitmaps(const Value& aNewBitmaps) {
  lOwnerDraw = true;
  deleteBitmaps();
  std::vector<Value>& bitmaps = itemsOf(aBitmaps);
  if (const ArrayData* list = aNewBitmaps.asArray())
    for (const Value& element : std::vector<Value>(list->items))
      bitmaps.push_back(element.isNumber() ? element : bitmapByName(element));
  if (!bitmaps.empty()) {
    // The first bitmap's size sets the height and width used for every item.
    const SIZE size = bitmapSize(bitmaps.front());
    nBmpHeight = Value(static_cast<int64_t>(size.cy));
    nBmpWidth = Value(static_cast<int64_t>(size.cx));
  }
  return Value();
}

// The field of the edit part goes with its window, after this one.
Value TComboBox::Destroy() {
  // The bitmaps are deleted, and the field and the control list are dropped, before the base
  // destroy.
  deleteBitmaps();
  oGet = Value();
  aControls = Value::array(size_t{0});
  return TControl::Destroy();
}

Value TComboBox::End() {
  // The window is hidden before the base End runs.
  if (HWND h = hwndOf(hWnd)) ShowWindow(h, SW_HIDE);
  return TControl::End();
}

Value TComboBox::HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam) {
  // The library's close-up message goes to CloseUp, and every other message to the base.
  if (nMsg.asInt() == native::WM_QX_CLOSEUP) return CloseUp();
  return TControl::HandleEvent(nMsg, wParam, lParam);
}

// The incremental search: the typed characters choose the first item they
// begin; Space starts again at the first item, Backspace takes the last
// character back.
Value TComboBox::KeyChar(const Value& nKey, const Value& nFlags) {
  const int64_t count = countOf(aItems);
  // With no items the key is consumed and nothing is searched.
  if (count == 0) return Value(0);
  int64_t key = nKey.asInt();
  const int64_t before = nAt.asInt();
  int64_t chosen = 0;
  if (lIncSearch.asLogical()) {
    std::string search = cSearchKey.isString() ? cSearchKey.asString() : std::string();
    if (key == ' ') {
      search.clear();
      // Space empties the search and chooses the first item.
      chosen = 1;
    } else if (key == VK_BACK) {
      if (!search.empty()) search.pop_back();
    } else if (key == 190) {
      search += '.';
      key = 0;
    } else if (key > 32 && key < 256) {
      // Other characters from 33 to 255 are upper-cased onto the key: typing "b" then "a" searches
      // "BA".
      search += static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
    }
    cSearchKey = search;
    if (!chosen) chosen = findPrefix(aItems, search);
    // With no match the earlier position (at least 1) stays selected, while the key keeps the
    // unmatched character.
    if (!chosen) chosen = std::max<int64_t>(before, 1);
    Set(numericVar() ? Value(chosen) : itemText(chosen));
    // bChange runs only when the chosen position differs from the one before.
    if (bChange.isBlock() && chosen != before) eval(bChange, Value(this), VarGet());
  }
  // Enter moves to the next control, with or without incremental search.
  if (key == VK_RETURN) {
    auto* parent = as<TWindow>(oWnd);
    return parent ? parent->GoNextCtrl(hWnd) : Value();
  }
  // Under incremental search every key is consumed by returning 0.
  return lIncSearch.asLogical() ? Value(0) : TControl::KeyChar(nKey, nFlags);
}

// Escape closes the open list, here and in the edit part (whose field
// gives the owner its Escape), rather than going on to the owner.
Value TComboBox::KeyDown(const Value& nKey, const Value& nFlags) {
  if (nKey.asInt() == VK_ESCAPE && IsOpen().asLogical()) {
    Close(Value());
    return Value(0);
  }
  return TControl::KeyDown(nKey, nFlags);
}

Value TComboBox::GotFocus(const Value& hWndOld) {
  // Each visit to the control starts a new incremental search.
  cSearchKey = "";
  return TControl::GotFocus(hWndOld);
}

// Leaving the combo box, the variable takes the current item. With none
// current, a combo box with an edit part stores the text shown; a
// drop-down list shows no text of its own, and its variable keeps its
// value.
Value TComboBox::LostFocus(const Value& hWndNew) {
  // The selection is read before the base LostFocus runs.
  const int64_t index = current();
  Value answer = TControl::LostFocus(hWndNew);
  if (index >= 0) {
    nAt = index + 1;
    TControl::VarPut(numericVar() ? Value(index + 1) : itemText(index + 1));
  } else if (comboStyle() != kDropDownList) {
    TControl::VarPut(Value(windowText(hwndOf(hWnd))));
  }
  return answer;
}

// bValid receives the field first and the combo box second; with no block the control is valid.
Value TComboBox::lValid() { return bValid.isBlock() ? eval(bValid, oGet, Value(this)) : Value(true); }

Value TComboBox::MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) {
  Value answer = TControl::MouseMove(nRow, nCol, nFlags);
  // The base result is kept only in design mode (lDrag); otherwise nil is returned.
  return lDrag.asLogical() ? answer : Value();
}

}  // namespace xb
