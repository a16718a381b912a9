// Editing a cell of the extended browse in place: a Get field (or a
// multi-line field) over the cell, a list box dropped below it, or the
// column's own edit block; PostEdit stores the new value through
// bOnPostEdit, repaints the row, follows the footer total and, in fast-edit
// mode, moves on to the next editable cell.
#include <windows.h>

#include <algorithm>
#include <string>

#include "native/brwimages.h"
#include "native/bitmappair.h"
#include "native/frames.h"
#include "native/msgbox.h"
#include "runtime/get.h"
#include "source/classes/btnbmp.h"
#include "source/classes/get.h"
#include "source/classes/listbox.h"
#include "source/classes/multiget.h"
#include "runtime/block.h"
#include "source/classes/members.h"
#include "source/classes/xbrowse.h"
#include "source/classes/xbrwcolumn.h"

namespace xb {

namespace {
constexpr const char* kCaption = "Torvane: Class TXBrwColumn";

bool missing(const Value& data, const char* name) {
  if (!data.isNil()) return false;
  fn::MSGSTOP(std::string("oCol:") + name + " not defined", kCaption);
  return true;
}

// Copies the text shown in a Get field into its variable.
void takeText(TGet& field) {
  Get* g = field.get();
  HWND h = hwndOf(field.hWnd);
  if (!g || !h || !IsWindow(h)) return;
  std::string text(static_cast<size_t>(GetWindowTextLengthA(h)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(h, text.data(), static_cast<int>(text.size()))));
  if (g->buffer.isString() && text != g->buffer.asString()) g->assignBuffer(Value(text));
  g->Assign();
}

// Ends an editor window without asking its validation, and lets it go:
// the blocks that hold it and the browse's list of controls. The browse is
// taken first, as the destroyed child lets go of its parent.
void endEditor(Value& editor) {
  if (auto* w = as<TControl>(editor)) {
    const Value keep = editor;
    const Value parentValue = w->oWnd;
    for (Value* blk : {&w->bValid, &w->bLostFocus, &w->bKeyDown, &w->bLButtonUp, &w->bChange}) *blk = Value();
    if (IsWindow(hwndOf(w->hWnd))) DestroyWindow(hwndOf(w->hWnd));
    if (auto* parent = as<TWindow>(parentValue)) {
      if (ArrayData* list = parent->aControls.asArray())
        std::erase_if(list->items, [&keep](const Value& c) { return c.sameAs(keep); });
      if (parent->oCtlFocus.sameAs(keep)) parent->oCtlFocus = Value();
      if (parent->nResult.sameAs(keep)) parent->nResult = Value();
    }
  }
  editor = Value();
}

bool endingKey(int64_t key) { return key == VK_RETURN || key == VK_DOWN || key == VK_UP || key == VK_TAB; }
}  // namespace

void TXBrwColumn::makeValueBlock() {
  if (bEditValue.isNil()) bEditValue = bStrData;
}

int TXBrwColumn::leftEdge() {
  TXBrowse* b = browse();
  const int pos = b ? static_cast<int>(b->ColPos(Value(this)).asInt()) : 0;
  if (pos < 1) return 0;
  return b->leftEdges()[static_cast<size_t>(pos - 1)];
}

void TXBrwColumn::eraseCell(const Value& clrBlock) {
  TXBrowse* b = browse();
  if (!b || !b->lCreated.asLogical()) return;
  COLORREF text = 0, back = 0;
  colours(clrBlock.isNil() ? b->bClrSel : clrBlock, text, back);
  const int rh = b->rowHeight(), top = (static_cast<int>(b->nRowSel.asInt()) - 1) * rh + b->headerHeight();
  const int left = leftEdge();
  HDC dc = handleOf<HDC>(b->GetDC());
  const RECT r{left, top, left + static_cast<int>(nWidth.asInt()), top + rh};
  HBRUSH brush = CreateSolidBrush(back);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  b->ReleaseDC();
}

void TXBrwColumn::endGet() { endEditor(oEditGet); }

void TXBrwColumn::endList() { endEditor(oEditLbx); }

// Only the editing types above 1 show a button, so only their columns
// make the two.
Value TXBrwColumn::CreateButtons() {
  const auto hide = [](const Value& btn) {
    if (HWND h = windowOf(btn)) ShowWindow(h, SW_HIDE);
  };
  if (oBtnList.isObject() && oBtnElip.isObject()) {
    hide(oBtnList);
    hide(oBtnElip);
    return Value();
  }
  TXBrowse* b = browse();
  if (!b || !b->lCreated.asLogical() || hEditType.asInt() <= 1) return Value();
  COLORREF text = 0, back = 0;
  colours(bClrHeader.isNil() ? b->bClrHeader : bClrHeader, text, back);
  const Value self(this), brw(b);
  // Borderless: the cell draws the raised frame around the button, and a
  // window border of its own would leave a row's height less two pixels,
  // where the frame's bottom line covers the dots of the caption.
  const auto make = [&](const Value& caption, const Value& action) {
    Value btn = create<TBtnBmp>(0, 0, 11, b->rowHeight(), Value(), Value(), Value(), Value(), action, brw, Value(),
                                Value(), false, false, caption, oDataFont, Value(), Value(), false);
    if (auto* w = as<TBtnBmp>(btn)) {
      w->SetColor(Value(static_cast<int64_t>(text)), Value(static_cast<int64_t>(back)), Value());
      hide(btn);
    }
    return btn;
  };
  oBtnList = make(Value(), block(holding(self), [](Args&, const Value& self) {
                    if (auto* c = as<TXBrwColumn>(self)) c->ShowBtnList(Value());
                    return Value();
                  }));
  if (auto* list = as<TBtnBmp>(oBtnList)) {
    list->hBitmap1 = fn::QXDARROW();
    fn::PALBMPNEW(list->hWnd, list->hBitmap1, list->hPalette1);
  }
  oBtnElip = make(Value("..."), block(holding(self), [](Args&, const Value& self) {
                    if (auto* c = as<TXBrwColumn>(self)) c->RunBtnAction();
                    return Value();
                  }));
  return Value();
}

Value TXBrwColumn::Edit(const Value& nKey) {
  TXBrowse* b = browse();
  if (!b || missing(bOnPostEdit, "bOnPostEdit")) return Value(false);
  const int64_t type = hEditType.asInt();
  if (type == 2) return ShowBtnList(nKey);
  if (type == 3) return RunBtnAction();
  endGet();
  makeValueBlock();

  Value value = eval(bEditValue);
  std::string picture = cEditPicture.isString() ? cEditPicture.asString() : std::string();
  if (value.isDate() && !picture.empty() && (picture[0] != '@' || picture.rfind("@T", 0) == 0)) picture = "@D";

  eraseCell(bClrEdit);
  COLORREF text = 0, back = 0;
  colours(bClrEdit.isNil() ? b->bClrStd : bClrEdit, text, back);
  const int rh = b->rowHeight(), top = (static_cast<int>(b->nRowSel.asInt()) - 1) * rh + b->headerHeight();
  const int left = leftEdge();
  const int width = static_cast<int>(nWidth.asInt()) - 4 - (type == 4 || type == 5 ? 13 : 0);
  const bool center = nDataStrAlign.asInt() == 2, right = nDataStrAlign.asInt() == 1;

  // The field edits a copy of the value; PostEdit hands it to bOnPostEdit.
  auto local = std::make_shared<Value>(value);
  const Value setGet = block([local](Args& a) {
    if (a.count() > 0) *local = a[1];
    return *local;
  });
  const Value self(this), brw(b);
  Value field;
  if (picture.empty() && b->nDataLines.asInt() > 1) {
    Ref<TMultiGet> memo = make<TMultiGet>();
    field = Value(memo.get());
    invoke<&TMultiGet::New>(*memo, top + 2, left + 3, setGet, brw, width, rh - 4, oDataFont, false,
                            Value(static_cast<int64_t>(text)), Value(static_cast<int64_t>(back)), Value(), true,
                            Value(), Value(), Value(), center, right, false, Value(), Value(), false, true);
  } else {
    Ref<TGet> get = make<TGet>();
    field = Value(get.get());
    invoke<&TGet::New>(*get, top + 2, left + 3, setGet, brw, width, rh - 4,
                       picture.empty() ? Value() : Value(picture), Value(), Value(static_cast<int64_t>(text)),
                       Value(static_cast<int64_t>(back)), oDataFont, false, Value(), true, Value(), Value(), Value(),
                       center, right, Value(), false, false, true);
  }
  auto* w = as<TControl>(field);
  if (!w) return Value(false);
  oEditGet = field;
  if (bEditValid.isBlock()) {
    w->bValid = block(holding(self, field), [](Args&, const Value& self, const Value& field) -> Value {
      auto* c = as<TXBrwColumn>(self);
      auto* f = as<TControl>(field);
      if (!c || !f) return Value(true);
      f->lValidating = true;
      const bool ok = eval(c->bEditValid, field, self).asLogical();
      f->lValidating = false;
      if (!ok) f->SetFocus();
      return Value(ok);
    });
  }
  w->bKeyDown = block(holding(self), [](Args& a, const Value& self) { return fn::EDITGETKEYDOWN(self, a[1]); });
  w->bLostFocus =
      block(holding(self, brw, field), [](Args& a, const Value& self, const Value& brw, const Value& field) {
        auto* c = as<TXBrwColumn>(self);
        return fn::EDITGETLOSTFOCUS(field, a[2], brw, c ? c->oEditGet : Value(), self);
      });
  w->bChange = block(holding(brw), [](Args& a, const Value& brw) {
    if (auto* bb = as<TXBrowse>(brw)) bb->nLastKey = a[1];
    return Value(true);
  });
  w->nLastKey = 0;
  w->SetFocus();
  // The whole text is selected with the caret at its start, so that the
  // field shows the text from its first character rather than scrolled to
  // the blanks that pad it.
  const HWND edit = hwndOf(w->hWnd);
  SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(GetWindowTextLengthA(edit)), 0);
  SendMessageA(edit, EM_SCROLLCARET, 0, 0);
  b->lEditMode = true;
  for (const Value* btn : {&oBtnList, &oBtnElip})
    if (auto* button = as<TWindow>(*btn); button && button->hWnd.asInt()) button->Refresh(Value());
  if (lEditBorder.asLogical()) {
    const Value dc = b->GetDC();
    fn::WNDBOXIN(dc, top + 1, left + 2, top + rh - 2, left + 3 + width);
    b->ReleaseDC();
  }
  if (nKey.isNumber() && nKey.asInt() > 0) PostMessageA(hwndOf(w->hWnd), WM_CHAR, static_cast<WPARAM>(nKey.asInt()), 0);
  b->nLastEditCol = b->ColPos(self);
  return Value(true);
}

Value TXBrwColumn::ShowBtnList(const Value&) {
  TXBrowse* b = browse();
  if (!b || missing(aEditListTxt, "aEditListTxt") || missing(bOnPostEdit, "bOnPostEdit")) return Value(false);
  const Value self(this), brw(b);
  const int64_t pos = b->ColPos(self).asInt();
  if (pos > 0) b->nColSel = pos;
  makeValueBlock();

  const ArrayData* texts = aEditListTxt.asArray();
  const int64_t count = texts ? static_cast<int64_t>(texts->items.size()) : 0;
  Value bound = aEditListBound;
  if (!bound.isArray()) {
    bound = Value::array(size_t{0});
    for (int64_t i = 1; i <= count; ++i) bound.asArray()->items.push_back(Value(i));
  }
  const Value current = eval(bEditValue);
  int64_t line = 0;
  const auto& values = bound.asArray()->items;
  for (size_t i = 0; i < values.size(); ++i)
    if (fn::EQ(values[i], current).asLogical()) {
      line = static_cast<int64_t>(i) + 1;
      break;
    }

  // Below the cell, or above it when less than a row is free below, with
  // room for every text at `lineHeight` a line.
  const int rh = b->rowHeight(), rowSel = static_cast<int>(b->nRowSel.asInt());
  const int limit = b->brwHeight();
  const auto placeFor = [&](int lineHeight) {
    int top = rowSel * rh + b->headerHeight() - 1;
    int height = static_cast<int>(count) * lineHeight + 2;
    if (top + height > limit) {
      if (limit - top < rh) {
        while (height > lineHeight + 2 && top - height - rh + 1 < 0) height -= lineHeight;
        top = top - height - rh + 1;
      } else {
        height = limit - top;
      }
    }
    return std::pair<int, int>{top, height};
  };
  const auto [top, height] = placeFor(fontHeightOf(fontOf(b->oFont)));
  const int left = leftEdge() - 2, width = static_cast<int>(nWidth.asInt()) + 3;

  endGet();
  eraseCell(Value());
  auto chosen = std::make_shared<Value>(Value(line));
  const Value setGet = block([chosen](Args& a) {
    if (a.count() > 0) *chosen = a[1];
    return *chosen;
  });
  Ref<TListBox> list = make<TListBox>();
  const Value lbx(list.get());
  invoke<&TListBox::New>(*list, top, left, setGet, aEditListTxt, width, height, Value(), brw, Value(), Value(),
                         Value(), true, false, Value(), b->oFont);
  oEditLbx = lbx;
  // The list's own lines may be taller than the font, and its frame wider
  // than the two pixels allowed: it is placed again for them, so that it
  // shows every text it can.
  const HWND listWnd = hwndOf(list->hWnd);
  if (const auto item = static_cast<int>(SendMessageA(listWnd, LB_GETITEMHEIGHT, 0, 0)); item > 0) {
    RECT frame{}, inside{};
    GetWindowRect(listWnd, &frame);
    GetClientRect(listWnd, &inside);
    const int edges = (frame.bottom - frame.top) - inside.bottom;
    const auto [again, high] = placeFor(item);
    SetWindowPos(listWnd, nullptr, left, again, width, high - 2 + edges, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (line == 0) SendMessageA(listWnd, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  // The value of the list's current line, or nil when none is current.
  const auto lineValue = [bound](const Value& box) -> Value {
    auto* l = as<TListBox>(box);
    const int64_t at = l ? l->GetPos().asInt() : 0;
    return at >= 1 ? elementAt(bound, static_cast<size_t>(at - 1)) : Value();
  };
  list->bKeyDown = block(holding(self, lbx), [lineValue](Args& a, const Value& self, const Value& lbx) -> Value {
    auto* l = as<TListBox>(lbx);
    auto* c = as<TXBrwColumn>(self);
    if (!l || !c) return Value();
    l->nLastKey = a[1];
    if (a[1].asInt() == VK_RETURN) {
      c->PostEdit(lineValue(lbx), Value(false));
      return Value(0);
    }
    if (a[1].asInt() == VK_ESCAPE) {
      c->PostEdit(Value(), Value(false));
      return Value(0);
    }
    return Value();
  });
  list->bLButtonUp = block(holding(self, lbx), [lineValue](Args&, const Value& self, const Value& lbx) -> Value {
    auto* l = as<TListBox>(lbx);
    auto* c = as<TXBrwColumn>(self);
    if (!l || !c) return Value();
    l->nLastKey = VK_RETURN;
    c->PostEdit(lineValue(lbx), Value(false));
    return Value();
  });
  list->bLostFocus = block(holding(self, lbx), [lineValue](Args& a, const Value& self, const Value& lbx) -> Value {
    auto* c = as<TXBrwColumn>(self);
    if (!c || !c->oEditLbx.sameAs(lbx)) return Value();
    c->focusTo_ = hwndOf(a[2]);
    c->PostEdit(lineValue(lbx), Value(false));
    return Value();
  });
  list->SetFocus();
  b->lEditMode = true;
  return Value(true);
}

Value TXBrwColumn::RunBtnAction() {
  TXBrowse* b = browse();
  if (!b || missing(bEditBlock, "bEditBlock")) return Value(false);
  const Value self(this);
  const int64_t pos = b->ColPos(self).asInt();
  if (pos > 0) b->nColSel = pos;
  endGet();
  eraseCell(Value());
  b->lEditMode = true;
  const int y = static_cast<int>(b->nRowSel.asInt()) * b->rowHeight() + b->headerHeight() - 3;
  PostEdit(eval(bEditBlock, Value(y), Value(leftEdge()), self), Value(true));
  return Value(true);
}

Value TXBrwColumn::PostEdit(const Value& uNewValue, const Value& lFromButton) {
  TXBrowse* b = browse();
  if (!b || lOnPostEdit.asLogical()) return Value();
  lOnPostEdit = true;
  const Value self(this);
  const int64_t type = hEditType.asInt();
  const bool fromButton = lFromButton.asLogical();
  const bool numeric = cDataType.asString() == "N";
  makeValueBlock();
  const Value old = numeric ? eval(bEditValue) : Value();

  Value stored;
  bool store = false, moveOn = false;
  int64_t key = 0, fieldKey = 0;
  if (type == 2 || (type == 4 && oEditLbx.isObject())) {
    // From the list: nothing is stored without a current line or on Esc.
    auto* l = as<TListBox>(oEditLbx);
    const int64_t listKey = l ? l->nLastKey.asInt() : 0;
    key = type == 2 ? listKey : 0;
    endEditor(oEditLbx);
    store = !uNewValue.isNil() && listKey != VK_ESCAPE;
    stored = uNewValue;
  } else if (fromButton) {
    // An edit block that answers nil stores nothing.
    store = !uNewValue.isNil();
    stored = uNewValue;
  } else if (auto* field = as<TControl>(oEditGet)) {
    if (auto* get = as<TGet>(oEditGet)) takeText(*get);
    fieldKey = field->nLastKey.asInt();
    key = fieldKey;
    stored = field->VarGet();
    endGet();
    // Esc gives the typed text up.
    store = fieldKey != VK_ESCAPE;
    moveOn = type == 1 ? endingKey(fieldKey) : fieldKey == VK_RETURN;
  }
  const HWND focusBefore = GetFocus();
  if (store) eval(bOnPostEdit, self, stored, Value(key));

  // The browse takes the focus back unless it went to another window,
  // from the editor or from what the post-edit block did.
  HWND to = focusTo_;
  focusTo_ = nullptr;
  HWND browseWnd = hwndOf(b->hWnd);
  if (const HWND now = GetFocus(); now && now != focusBefore && now != browseWnd && !IsChild(browseWnd, now)) to = now;
  if (!to || to == browseWnd || IsChild(browseWnd, to)) b->SetFocus();
  if (cOrder.asString().empty())
    b->DrawLine(Value(true), Value());
  else
    b->Refresh(Value());
  // Only a column with a footer (an empty footer text is none) follows.
  const bool hasFooter = (cFooter.isString() && !cFooter.asString().empty()) || !bFooter.isNil() ||
                         nTotal.asDouble() != 0 || lTotal.asLogical();
  if (store && numeric && stored.isNumber() && hasFooter) {
    const Value now = eval(bEditValue);
    const double diff = now.asDouble() - (old.isNumber() ? old.asDouble() : 0.0);
    if (bFooter.isBlock())
      eval(bFooter, self, Value(diff));
    else
      nTotal = nTotal.asDouble() + diff;
    RefreshFooter();
  }
  lOnPostEdit = false;
  if (!oEditGet.isObject() && !oEditLbx.isObject()) b->lEditMode = false;
  if (moveOn) {
    b->nLastKey = type == 1 ? fieldKey : 0;
    b->GoNextCtrl(Value());
  }
  return Value();
}

}  // namespace xb

XB_FUNC(EDITGETKEYDOWN) {
  auto* col = xb::as<xb::TXBrwColumn>(args[1]);
  auto* field = col ? xb::as<xb::TControl>(col->oEditGet) : nullptr;
  if (!field) return xb::Value();
  const int64_t key = args[2].asInt();
  const bool memo = xb::as<xb::TMultiGet>(col->oEditGet) != nullptr;
  const bool ends = key == VK_ESCAPE || key == VK_UP || key == VK_DOWN ||
                    (key == VK_RETURN && !(memo && (GetKeyState(VK_CONTROL) & 0x8000)));
  if (!ends) return xb::Value();
  if (key == VK_ESCAPE) field->bValid = xb::Value();
  field->nLastKey = key;
  // A field that its validation keeps stays open with the focus.
  if (!field->lValid().asLogical()) return xb::Value(0);
  col->PostEdit(xb::Value(), xb::Value(false));
  return xb::Value(0);
}

// The focus left the field. Whatever was typed is validated and stored,
// wherever the focus went; a refused value keeps the field open when the
// focus went to a window of this program, and is given up otherwise.
XB_FUNC(EDITGETLOSTFOCUS) {
  auto* field = xb::as<xb::TControl>(args[1]);
  auto* brw = xb::as<xb::TXBrowse>(args[3]);
  auto* col = xb::as<xb::TXBrwColumn>(args[5]);
  if (!field || !brw || !col || !args[4].sameAs(args[1]) || field->lValidating.asLogical()) return xb::Value();
  if (auto* get = xb::as<xb::TGet>(args[1])) xb::takeText(*get);
  if (!field->lValid().asLogical()) {
    HWND to = xb::hwndOf(args[2]);
    const DWORD ours = GetWindowThreadProcessId(xb::hwndOf(brw->hWnd), nullptr);
    if (to && GetWindowThreadProcessId(to, nullptr) == ours) {
      field->SetFocus();
    } else {
      brw->CancelEdit();
    }
    return xb::Value();
  }
  col->focusTo_ = xb::hwndOf(args[2]);
  col->PostEdit(xb::Value(), xb::Value(false));
  return xb::Value();
}
