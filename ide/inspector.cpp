// The object inspector's window, its rows and the functions that build
// them.
//
// A row's blocks take the row as their first argument and reach the
// inspected object through it, so a row holds its object and nothing
// holds the row but the grid. Blocks that the window gives its grid,
// object list and tabs reach the window through its handle.
#include "ide/inspector.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ide/ambrelide.h"
#include "ide/attempt.h"
#include "ide/designer.h"
#include "ide/envresources.h"
#include "ide/idelayout.h"
#include "ide/wndcode.h"
#include "native/commdlg.h"
#include "native/msgbox.h"
#include "native/wndfuncs.h"
#include "runtime/argerror.h"
#include "runtime/block.h"
#include "runtime/fn_date.h"
#include "runtime/fn_memo.h"
#include "runtime/fn_number.h"
#include "runtime/fn_string.h"
#include "source/classes/bitmap.h"
#include "source/classes/button.h"
#include "source/classes/combobox.h"
#include "source/classes/dialog.h"
#include "source/classes/font.h"
#include "source/classes/form.h"
#include "source/classes/get.h"
#include "source/classes/listbox.h"
#include "source/classes/members.h"
#include "source/classes/menu.h"
#include "source/classes/multiget.h"
#include "source/classes/objstream.h"
#include "source/classes/tabs.h"
#include "source/classes/treeview.h"
#include "source/classes/txtedit.h"
#include "source/classes/xbrowse.h"
#include "source/classes/xbrwcolumn.h"
#include "source/function/colorcode.h"
#include "source/function/valtext.h"

namespace xb {

XB_CLASS(TInspector, TWindow) {
  c.data("oForm", &TInspector::oForm)
      .data("oInspected", &TInspector::oInspected)
      .data("aInspect", &TInspector::aInspect)
      .data("oCombo", &TInspector::oCombo)
      .data("oBrw", &TInspector::oBrw)
      .data("oTabs", &TInspector::oTabs)
      .overrides<&TInspector::New>("New")
      .replaces<static_cast<Value (TInspector::*)()>(&TInspector::Close)>("Close")
      .method<&TInspector::SetForm>("SetForm")
      .method<&TInspector::SetObject>("SetObject")
      .method<&TInspector::ShowEvents>("ShowEvents")
      .method<&TInspector::ShowProps>("ShowProps")
      .method<&TInspector::EditData>("EditData")
      .method<&TInspector::EditMethod>("EditMethod");
}

XB_CLASS(TProperty, HBObject) {
  c.data("oObject", &TProperty::oObject)
      .data("cName", &TProperty::cName)
      .data("bValues", &TProperty::bValues)
      .data("nEditType", &TProperty::nEditType)
      .data("bOnRead", &TProperty::bOnRead)
      .data("bOnWrite", &TProperty::bOnWrite)
      .data("bEdit", &TProperty::bEdit)
      .data("aEvent", &TProperty::aEvent)
      .method<&TProperty::New>("New")
      .method<&TProperty::GetLabel>("GetLabel")
      .method<&TProperty::GetIndex>("GetIndex")
      .accessAssign<&TProperty::ValueAccess>("Value");
}

namespace {

constexpr int64_t kEvenRows = 16772320;  // red 224, green 236, blue 255
constexpr int64_t kOddRows = 16634813;   // red 189, green 211, blue 253
const std::string kBlanks(30, ' ');
constexpr size_t kEditRoom = 100;  // the width of a text row's edit field
// A name row's field has room beyond the longest name a form takes, so a
// longer one reaches the form whole and is refused with the reason.
constexpr size_t kNameRoom = 2 * TDesigner::kLongestName;

TInspector* inspectorOf(HWND h) { return as<TInspector>(windowObject(h)); }

// Shown texts are at least 30 wide and never cut.
std::string padded(std::string s, size_t width = kBlanks.size()) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

std::string trimmed(const Value& v) { return fn::ALLTRIM(v.isString() ? v : fn::CVALTOCHAR(v)).asString(); }

size_t countOf(const Value& v) { return v.isArray() ? v.asArray()->items.size() : 0; }

// A row's block (bOnRead, bOnWrite): `f` runs on the row it is evaluated
// with; evaluated without one, it raises an argument error instead.
template <class F>
Value rowBlock(const char* name, F f) {
  return block([name, f](Args& a) -> Value {
    TProperty* row = as<TProperty>(a[1]);
    if (!row) return argError(a, 0, name);
    return f(*row, a);
  });
}

Value readProperty(const TProperty& row) { return send(row.oObject, row.cName.asString()); }

// The value the user gave goes to the object by its assignment; what that
// raises from the user's data (a table component told to open a file that
// is no table) is said in a stop box, and the session goes on.
void writeProperty(const TProperty& row, const Value& value) {
  const std::string name = row.cName.asString();
  ide::attemptOrSay("The value of " + name + " was not set.", "Inspector", [&] { send(row.oObject, "_" + name, value); });
}

// The object shows what was set at once: its own Refresh (a check box's
// only sets its check again), then a repaint of the whole window.
void refreshObject(const TProperty& row) {
  if (auto* w = as<TWindow>(row.oObject)) {
    w->Refresh(Value());
    w->TWindow::Refresh(Value(true));
  }
}

// The object takes the focus once the grid has closed its list (which
// gives the focus back to the grid first).
void CALLBACK focusNow(HWND wnd, UINT, UINT_PTR id, DWORD) {
  KillTimer(wnd, id);
  if (auto* w = as<TWindow>(windowObject(wnd))) w->SetFocus();
}

void focusSoon(const Value& obj) {
  if (const HWND h = windowOf(obj)) SetTimer(h, reinterpret_cast<UINT_PTR>(&focusNow), 0, &focusNow);
}

Value makeRow(const Value& obj, const std::string& name, int64_t type) {
  Ref<TProperty> row = make<TProperty>();
  row->oObject = obj;
  row->cName = name;
  row->nEditType = type;
  return Value(row.get());
}

Value notDefined() {
  Value row = makeRow(Value(), "Not defined", 1);
  as<TProperty>(row)->bOnRead = block([](Args&) { return Value(kBlanks); });
  return row;
}

// The choices of a list row; the value shown is the label of the number,
// and a label chosen stores its position.
void makeList(TProperty& row, std::vector<const char*> labels, bool focus) {
  std::vector<Value> items(labels.begin(), labels.end());
  const Value choices = Value::array(items);
  row.nEditType = 2;
  row.bValues = block([choices](Args&) { return choices; });
  row.bOnRead = rowBlock("bOnRead", [](TProperty& r, Args&) { return r.GetLabel(readProperty(r)); });
  row.bOnWrite = rowBlock("bOnWrite", [focus](TProperty& r, Args& a) {
    const Value at = a[2].isNumber() ? a[2] : r.GetIndex(a[2]);
    if (at.asInt() < 1) return Value();
    writeProperty(r, at);
    if (focus) focusSoon(r.oObject);
    return Value();
  });
}

// A colour as its row shows it: its source text without blanks, so that
// an RGB() call fits the column ("RGB(245,245,245)"); black, which the
// source text leaves out as an empty colour, by its name.
std::string colourShown(const Value& colour) {
  std::string code = fn::CCLRTOCODE(colour).asString();
  if (code.empty() && colour.isNumber()) code = "CLR_BLACK";
  code.erase(std::remove(code.begin(), code.end(), ' '), code.end());
  return code;
}

Value arrayText(const Value& list) { return Value(padded("Array(" + std::to_string(countOf(list)) + ")")); }

// The items of a list control, a tree view or the menu component, edited
// one a line as the form keeps them (a tree's by their prompts). Edited,
// the object takes them: a list control and a tree through SetItems (a
// tree's old items go first, as SetItems adds), another object by their
// assignment.
Value editItems(const TProperty& row) {
  const Value shown = objstream::designValue(row.oObject, "aItems");
  const Value items = fn::EDITITEMS(shown);
  if (items.sameAs(shown)) return items;
  if (auto* combo = as<TComboBox>(row.oObject)) {
    combo->SetItems(items);
  } else if (auto* list = as<TListBox>(row.oObject)) {
    list->SetItems(items);
  } else if (auto* tree = as<TTreeView>(row.oObject)) {
    tree->DeleteAll();
    tree->SetItems(items);
  } else {
    writeProperty(row, items);
  }
  return items;
}

// The window a control or menu item is designed on: the object itself
// when it is a form.
Value formOf(const Value& obj) {
  if (as<TForm>(obj)) return obj;
  if (auto* w = as<TWindow>(obj)) return w->oWnd;
  return Value();
}

// A number as the user writes one: digits with an optional sign and
// decimals, all of it (VAL would read "1e2" as 1).
bool plainNumber(const std::string& text) {
  size_t i = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
  const size_t digits = i;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  bool any = i > digits;
  if (i < text.size() && text[i] == '.') {
    const size_t decimals = ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    any = any || i > decimals;
  }
  return any && i == text.size();
}

// Why a number property cannot hold the text typed for it, or nothing
// when it can. Cargo holds any number; every other number property holds
// whole numbers: a control's place lies within its form, a size is at
// least a pixel, and a window's measures stay within what Windows keeps
// (16 bits), the rest within 32 bits.
std::string numberRefused(const TProperty& row, const std::string& text) {
  if (!plainNumber(text)) return "Not a valid number!";
  const std::string name = row.cName.asString();
  if (name == "Cargo") return {};
  int64_t low = INT32_MIN, high = INT32_MAX;
  if (as<TWindow>(row.oObject)) {
    if (name == "nTop" || name == "nLeft") {
      low = as<TForm>(row.oObject) ? -32768 : 0;
      high = 32767;
    } else if (name == "nWidth" || name == "nHeight") {
      low = 1;
      high = 32767;
    }
  }
  const double value = fn::VAL(Value(text)).asDouble();
  if (value >= static_cast<double>(low) && value <= static_cast<double>(high) && value == std::floor(value)) return {};
  return name + " takes a whole number from " + std::to_string(low) + " to " + std::to_string(high) + ".";
}

Value propertyRow(const Value& obj, const std::string& name) {
  Value rowValue = makeRow(obj, name, 1);
  TProperty& row = *as<TProperty>(rowValue);
  const auto shows = [&row](auto f) {
    row.bOnRead = rowBlock("bOnRead", [f](TProperty& r, Args&) { return Value(f(r)); });
  };
  if (name == "aControls") {
    row.nEditType = 0;
    shows([](const TProperty& r) { return arrayText(readProperty(r)); });
  } else if (name == "aItems") {
    row.nEditType = 3;
    shows([](const TProperty& r) { return arrayText(readProperty(r)); });
    row.bEdit = block(holding(rowValue), [](Args&, const Value& rowValue) -> Value {
      auto* r = as<TProperty>(rowValue);
      return r ? editItems(*r) : Value();
    });
  } else if (name == "cBmpFile") {
    row.nEditType = 3;
    shows([](const TProperty& r) { return padded(readProperty(r).asString()); });
    const Value obj2 = obj;
    // A cancelled choice answers nil, which stores nothing.
    row.bEdit = block([obj2](Args&) -> Value {
      const Value file = fn::CGETFILE("*.bmp", "Select a BMP");
      if (!file.isString() || file.asString().empty()) return Value();
      if (auto* bitmap = as<TBitmap>(obj2)) bitmap->LoadBMP(file);
      return file;
    });
    row.bOnWrite = rowBlock("bOnWrite", [](TProperty& r, Args& a) {
      writeProperty(r, Value(trimmed(a[2])));
      return Value();
    });
  } else if (name == "nAlign") {
    makeList(row, {"None", "Top", "Left", "Bottom", "Right", "Center"}, true);
  } else if (name == "nBorderStyle") {
    makeList(row, {"None", "Thin", "Resizing", "Dialog frame"}, true);
  } else if (name == "nClrPane" || name == "nClrText") {
    row.nEditType = 3;
    shows([](const TProperty& r) { return padded(colourShown(readProperty(r))); });
    const Value obj2 = obj;
    row.bEdit = block([obj2, name](Args&) { return fn::CHOOSECOLOR(send(obj2, name)); });
    row.bOnWrite = rowBlock("bOnWrite", [](TProperty& r, Args& a) {
      writeProperty(r, a[2]);
      refreshObject(r);
      return Value();
    });
  } else if (name == "nId") {
    row.nEditType = 0;
    shows([](const TProperty& r) { return padded(fn::CVALTOCHAR(readProperty(r)).asString()); });
  } else if (name == "nPosition") {
    makeList(row, {"Normal", "Maximized", "Minimized", "Centered"}, false);
  } else if (name == "nScrollBars") {
    makeList(row, {"None", "Vertical", "Horizontal", "Both"}, false);
  } else if (name == "oBrush" || name == "oFont" || name == "oMenu") {
    const bool menu = name == "oMenu";
    row.nEditType = menu && !send(obj, name).isObject() ? 0 : 3;
    const std::string shown = name == "oBrush" ? "(TBrush object)" : name == "oFont" ? "(TFont object)" : "(TMenu object)";
    shows([shown, menu](const TProperty& r) {
      return padded(menu && !readProperty(r).isObject() ? std::string("nil") : shown);
    });
    // The font has its dialog; the brush and the menu offer nothing to
    // choose, so their button stores nothing.
    const Value obj2 = obj;
    row.bEdit = name == "oFont" ? block([obj2](Args&) -> Value {
      if (auto* w = as<TWindow>(obj2)) w->SelFont();
      return Value(true);
    })
                                : block([](Args&) { return Value(); });
    // The object repaints with what its own dialog chose.
    row.bOnWrite = rowBlock("bOnWrite", [](TProperty& r, Args&) {
      refreshObject(r);
      return Value();
    });
  } else if (name == "cVarName" && as<TDesigner>(formOf(obj)) && !as<TForm>(obj)) {
    // A control's new name reaches its form's source as well.
    shows([](const TProperty& r) { return padded(readProperty(r).asString()); });
    row.bOnWrite = rowBlock("bOnWrite", [](TProperty& r, Args& a) {
      if (auto* form = as<TDesigner>(formOf(r.oObject))) form->renameControl(r.oObject, trimmed(a[2]));
      return Value();
    });
  } else if (name.size() > 1 && name[0] == 'l') {
    makeList(row, {"Yes", "No"}, false);
    shows([](const TProperty& r) { return padded(readProperty(r).asLogical() ? ".T." : ".F."); });
    row.bOnWrite = rowBlock("bOnWrite", [](TProperty& r, Args& a) {
      writeProperty(r, Value(trimmed(a[2]) == "Yes"));
      return Value();
    });
  } else {
    shows([](const TProperty& r) {
      const Value v = readProperty(r);
      return padded(v.isString() ? v.asString() : fn::CVALTOCHAR(v).asString());
    });
    // A number property takes only a number it can hold: anything else is
    // refused with a message and the property keeps its value.
    row.bOnWrite = rowBlock("bOnWrite", [](TProperty& r, Args& a) {
      const Value text(trimmed(a[2]));
      if (!readProperty(r).isNumber()) {
        writeProperty(r, text);
      } else if (const std::string refused = numberRefused(r, text.asString()); !refused.empty()) {
        fn::MSGSTOP(refused, "Please, try again");
      } else {
        writeProperty(r, fn::VAL(text));
      }
      return Value();
    });
  }
  return rowValue;
}

// The form's source page in the code window (nil for a form that is not
// designed, or has none).
Value designedPage(const Value& form) {
  const auto* d = as<TDesigner>(form);
  return d ? d->oEdit : Value();
}

// The name of the form's class in its source.
std::string designedClass(const Value& form) {
  if (const auto* d = as<TDesigner>(form)) return d->cClassName.asString();
  const HBObject* o = form.asObject();
  return o ? o->className() : std::string();
}

// Inserts (or finds) an event's method in its form's own source page.
void insertMethod(const Value& form, const std::string& method, const Value& aEvent) {
  TAmbrelIDE* env = environment();
  auto* code = env ? as<TWndCode>(env->oWndCode) : nullptr;
  const Value page = designedPage(form);
  if (!code || !as<TTxtEdit>(page)) return;
  code->setActiveEdit(page);
  if (!code->activeEdit() || !Value(code->activeEdit()).sameAs(page)) return;
  code->EditMethod(method, designedClass(form), aEvent);
}

Value eventRow(const Value& obj, const Value& event) {
  const std::string name = elementAt(event, 0).asString();
  Value rowValue = makeRow(obj, name, 3);
  TProperty& row = *as<TProperty>(rowValue);
  row.aEvent = event;
  row.bOnRead = rowBlock("bOnRead", [](TProperty& r, Args&) {
    const Value v = readProperty(r);
    return Value(v.isString() ? padded(v.asString()) : kBlanks);
  });
  // The proposed name: the variable without its first letter and the
  // event without its first two (oButton1, OnClick: Button1Click).
  const Value obj2 = obj;
  row.bEdit = block([obj2, name](Args&) {
    const auto* w = as<TWindow>(obj2);
    const std::string var = w && w->cVarName.isString() ? w->cVarName.asString() : std::string();
    return Value((var.empty() ? var : var.substr(1)) + (name.size() > 2 ? name.substr(2) : std::string()));
  });
  row.bOnWrite = rowBlock("bOnWrite", [](TProperty& r, Args& a) {
    const std::string method = trimmed(a[2]);
    if (method.empty()) return Value();
    writeProperty(r, Value(method));
    insertMethod(formOf(r.oObject), method, r.aEvent);
    return Value();
  });
  return rowValue;
}

// The grid's array holds each row in an array of its own, so that the
// browse's array binding leaves the columns' own value blocks alone.
Value gridRows(const Value& rows) {
  std::vector<Value> wrapped;
  if (const ArrayData* a = rows.asArray())
    for (const Value& row : a->items) wrapped.push_back(Value::array({row}));
  return Value::array(wrapped);
}

// The grid's row under its cursor, or null.
TProperty* currentRow(TXBrowse& b) {
  const ArrayData* rows = b.aArrayData.asArray();
  const int64_t at = b.nArrayAt.asInt();
  return rows && at >= 1 && at <= static_cast<int64_t>(rows->items.size())
             ? as<TProperty>(elementAt(rows->items[at - 1], 0))
             : nullptr;
}

TXBrwColumn* valueColumn(TXBrowse& b) {
  const std::vector<TXBrwColumn*> cols = b.columns();
  return cols.size() >= 2 ? cols[1] : nullptr;
}

}  // namespace

// ---- TProperty ----

Value TProperty::New() { return Value(this); }

Value TProperty::GetLabel(const Value& n) {
  const Value choices = eval(bValues);
  const int64_t at = n.isNumber() ? n.asInt() : 0;
  if (at < 1 || at > static_cast<int64_t>(countOf(choices))) return Value(kBlanks);
  return padded(elementAt(choices, static_cast<size_t>(at - 1)).asString());
}

Value TProperty::GetIndex(const Value& cLabel) {
  const Value choices = eval(bValues);
  const std::string label = trimmed(cLabel);
  for (size_t i = 0; i < countOf(choices); ++i)
    if (elementAt(choices, i).asString() == label) return Value(static_cast<int64_t>(i + 1));
  return Value(0);
}

Value TProperty::ValueAccess(Args& a) {
  const Value self(this);
  if (a.count() > 0 && !a[1].isNil() && bOnWrite.isBlock()) eval(bOnWrite, self, a[1]);
  return bOnRead.isBlock() ? eval(bOnRead, self) : Value(kBlanks);
}

// ---- TInspector ----

Value TInspector::New(Args& a) {
  const Value self(this);
  const Value object = a[1];
  const Value rows = fn::GETPROPERTIES(object);
  oInspected = object;

  TWindow::NewWith(WindowArgs{.top = 7,
                              .left = 0,
                              .bottom = 46,
                              .right = 28,
                              .caption = "Object Inspector",
                              .minimizeBox = true,
                              .maximizeBox = false});
  const HWND wnd = hwndOf(hWnd);
  RECT r{};
  GetWindowRect(wnd, &r);
  SetSize(Value(static_cast<int64_t>(r.right - r.left)), Value(toolWindowHeight()), Value(true));
  SetColor("N/W*", Value(), Value());
  GetWindowRect(wnd, &r);
  const int64_t height = r.bottom - r.top;

  // The grid.
  const Value brw = create<TXBrowse>(self);
  auto* b = as<TXBrowse>(brw);
  oBrw = brw;
  b->nTop = 28;
  b->nLeft = 3;
  b->nBottom = 28 + height - 82 - 1;
  b->nRight = 3 + 203 - 1;
  b->SetArray(gridRows(rows), false, Value(), false);
  const auto rowText = [wnd](auto f) {
    return block([wnd, f](Args&) -> Value {
      TInspector* i = inspectorOf(wnd);
      auto* g = i ? as<TXBrowse>(i->oBrw) : nullptr;
      TProperty* row = g ? currentRow(*g) : nullptr;
      return row ? f(*row) : Value("");
    });
  };
  auto* name = as<TXBrwColumn>(b->AddCol());
  name->cHeader = "Property";
  name->nWidth = 80;
  name->bStrData = rowText([](TProperty& row) { return row.cName; });
  auto* value = as<TXBrwColumn>(b->AddCol());
  value->cHeader = "Value";
  value->nWidth = 101;
  value->bStrData = rowText([](TProperty& row) { return invoke<&TProperty::ValueAccess>(row); });
  value->bEditValue = block([wnd](Args&) {
    TInspector* i = inspectorOf(wnd);
    return i ? i->editedValue() : Value();
  });
  value->bOnPostEdit = block([wnd](Args& p) {
    if (TInspector* i = inspectorOf(wnd)) i->valueEdited(p[2]);
    return Value();
  });
  name->bLDClickData = block([wnd](Args&) {
    TInspector* i = inspectorOf(wnd);
    auto* g = i ? as<TXBrowse>(i->oBrw) : nullptr;
    if (TXBrwColumn* col = g ? valueColumn(*g) : nullptr) {
      g->nColSel = 2;
      col->Edit(Value());
    }
    return Value();
  });
  const Value colours = block([wnd](Args&) {
    TInspector* i = inspectorOf(wnd);
    auto* g = i ? as<TXBrowse>(i->oBrw) : nullptr;
    const bool even = g && g->nArrayAt.asInt() % 2 == 0;
    return Value::array({Value(0), Value(even ? kEvenRows : kOddRows)});
  });
  b->bClrStd = colours;
  b->bClrSel = colours;
  b->bClrSelFocus = colours;
  b->nMarqueeStyle = 5;
  b->nColDividerStyle = 2;
  b->lRecordSelector = false;
  // The value column takes the room the window gives it beyond its 101
  // pixels: with the 15 its button keeps, 101 leave 80 pixels of text, and
  // a colour's source text ("RGB(255,255,128)") needs 89 in the window's
  // font.
  b->nStretchCol = 2;
  b->nClrPane = kEvenRows;
  b->bChange = block([wnd](Args&) {
    if (TInspector* i = inspectorOf(wnd)) fn::SETEDITTYPE(i->oBrw);
    return Value();
  });
  b->CreateFromCode();
  b->nColSel = 2;
  fn::SETEDITTYPE(brw);

  // The object list. Its edit part edits the entry shown padded with
  // blanks, so a name of up to kTypedNameRoom characters can be typed over
  // it, whatever the entry's length; the variable keeps the entry itself.
  static constexpr int64_t kTypedNameRoom = 64;
  const Value font = create<TFont>("Ms Sans Serif", 0, -8);
  auto chosen = std::make_shared<Value>(Value(""));
  oCombo = create<TComboBox>(3, 3, block([chosen](Args& s) {
                               if (s.count() > 0) *chosen = fn::RTRIM(s[1]);
                               return fn::PADR(*chosen, kTypedNameRoom);
                             }),
                             aInspect, 203, 100, self, Value(), block([wnd](Args&) {
                               if (TInspector* i = inspectorOf(wnd); i && !i->filling_) i->objectChosen();
                               return Value();
                             }),
                             Value(), Value(), Value(), true, font, Value(), Value(), Value(), Value(), Value(), Value(),
                             static_cast<int64_t>(CBS_DROPDOWN), Value("@K"));
  // A name typed into it and Enter, the list closed, inspect that object;
  // every other key is the combo box's.
  if (auto* field = as<TGet>(as<TComboBox>(oCombo)->oGet)) {
    field->bKeyChar = block(holding(field->bKeyChar), [wnd](Args& k, const Value& own) -> Value {
      TInspector* i = inspectorOf(wnd);
      auto* combo = i ? as<TComboBox>(i->oCombo) : nullptr;
      if (combo && k[1].asInt() == VK_RETURN && !combo->IsOpen().asLogical()) {
        i->nameTyped();
        return Value(0);
      }
      return evalArgs(own, k);
    });
  }

  // The tabs.
  oTabs = create<TTabs>(274, 0, Value::array({Value("&Properties"), Value("&Events")}), block([wnd](Args& t) {
                          if (TInspector* i = inspectorOf(wnd)) {
                            if (t[1].asInt() == 1)
                              i->ShowProps();
                            else
                              i->ShowEvents();
                          }
                          return Value();
                        }),
                        self, Value(), Value(), Value(), true);
  // A fresh strip looks along a bottom edge already: it is docked there.
  oBottom = oTabs;

  ToolWindow();
  bValid = block([wnd](Args&) {
    ShowWindow(wnd, SW_HIDE);
    return Value(false);
  });
  bResized = block([wnd](Args& s) {
    TInspector* i = inspectorOf(wnd);
    if (!i || s[2].asInt() <= 0) return Value();
    const int64_t width = s[2].asInt(), high = s[3].asInt();
    if (auto* g = as<TWindow>(i->oBrw)) g->SetSize(Value(width - 6), Value(high - 48), Value(true));
    if (auto* c = as<TWindow>(i->oCombo)) {
      RECT rc{};
      GetWindowRect(hwndOf(c->hWnd), &rc);
      c->SetSize(Value(width - 6), Value(static_cast<int64_t>(rc.bottom - rc.top)), Value(true));
    }
    return Value();
  });
  ShowWindow(wnd, SW_SHOWNORMAL);
  UpdateWindow(wnd);
  lVisible = true;
  ReSize(Value(), Value(), Value());
  return self;
}

void TInspector::objectChosen() {
  auto* combo = as<TComboBox>(oCombo);
  auto* form = as<TWindow>(oForm);
  if (!combo || !form) return;
  const int64_t at = combo->nAt.asInt();
  if (at == 1) {
    form->SetFocus();
    return;
  }
  const Value control = elementAt(form->aControls, static_cast<size_t>(at - 2));
  if (auto* c = as<TWindow>(control)) c->SetFocus();
}

void TInspector::nameTyped() {
  auto* combo = as<TComboBox>(oCombo);
  if (!combo) return;
  const std::string typed = fn::ALLTRIM(Value(native::windowText(hwndOf(combo->hWnd)))).asString();
  const std::string wanted = upper(typed);
  if (const ArrayData* entries = combo->aItems.asArray())
    for (size_t n = 0; n < entries->items.size(); ++n) {
      const std::string entry = upper(entries->items[n].asString());
      if (wanted.empty() || (entry != wanted && entry.substr(0, entry.find(" AS ")) != wanted)) continue;
      combo->Select(Value(static_cast<int64_t>(n + 1)));
      objectChosen();
      return;
    }
  combo->Select(Value(0));
  SetWindowTextA(hwndOf(combo->hWnd), typed.c_str());
  fn::MSGSTOP("The form holds no object named \"" + typed + "\"", "Object inspector");
}

void TInspector::showRows(const Value& rows) {
  auto* b = as<TXBrowse>(oBrw);
  if (!b) return;
  if (TXBrwColumn* col = valueColumn(*b); col && col->oEditGet.isObject()) b->CancelEdit();
  b->aArrayData = gridRows(rows);
  b->nArrayAt = 1;
  b->GoTop();
  b->Refresh(Value());
  fn::SETEDITTYPE(oBrw);
}

void TInspector::rebuild() {
  auto* tabs = as<TTabs>(oTabs);
  if (!tabs || tabs->nOption.asInt() == 1)
    ShowProps();
  else
    ShowEvents();
}

void TInspector::selectEntry(const std::string& entry) {
  auto* combo = as<TComboBox>(oCombo);
  if (!combo) return;
  filling_ = true;
  const int64_t at = combo->FindString(Value(entry), Value()).asInt();
  if (at > 0) combo->Select(Value(at));
  filling_ = false;
}

Value TInspector::SetForm(const Value& form) {
  if (!(form.sameAs(oForm) && form.sameAs(oInspected))) {
    auto* designer = as<TDesigner>(form);
    if (designer) TDesigner::oInspector = Value(this);
    oForm = form;
    oInspected = form;
    if (auto* combo = as<TComboBox>(oCombo)) {
      filling_ = true;
      aInspect = designer ? designer->GetItems() : Value::array(size_t{0});
      combo->SetItems(aInspect);
      filling_ = false;
    }
    if (auto* w = as<TWindow>(form)) selectEntry(trimmed(w->cVarName) + " AS " + designedClass(form));
  }
  rebuild();
  return Value();
}

Value TInspector::SetObject(const Value& obj) {
  if (!obj.sameAs(oInspected)) {
    oInspected = obj;
    const Value var = send(obj, "cVarName");
    if (HBObject* o = obj.asObject()) selectEntry(trimmed(var) + " AS " + upper(o->className()));
  }
  rebuild();
  return Value();
}

void TInspector::objectChanged(const Value& obj) {
  if (!obj.sameAs(oInspected)) return;
  if (auto* b = as<TXBrowse>(oBrw)) b->Refresh(Value());
}

void TInspector::relist(const Value& form) {
  if (!form.sameAs(oForm)) return;
  const Value kept = oInspected;
  oForm = Value();
  SetForm(form);
  if (auto* w = as<TWindow>(form); w && !kept.sameAs(form))
    if (const ArrayData* controls = w->aControls.asArray())
      for (const Value& c : controls->items)
        if (c.sameAs(kept)) SetObject(kept);
}

Value TInspector::ShowProps() {
  auto* b = as<TXBrowse>(oBrw);
  if (!b) return Value();
  const std::vector<TXBrwColumn*> cols = b->columns();
  if (cols.size() >= 2) {
    cols[0]->cHeader = "Property";
    cols[1]->cHeader = "Value";
  }
  showRows(fn::GETPROPERTIES(oInspected));
  return Value();
}

Value TInspector::ShowEvents() {
  auto* b = as<TXBrowse>(oBrw);
  if (!b) return Value();
  const std::vector<TXBrwColumn*> cols = b->columns();
  if (cols.size() >= 2) {
    cols[0]->cHeader = "Event";
    cols[1]->cHeader = "Method";
  }
  b->nArrayAt = 1;
  showRows(fn::GETEVENTS(oInspected));
  return Value();
}

Value TInspector::Close() {
  bValid = Value();
  return End();
}

// The selected property edited in its cell: a list of the object's own
// choices (Inspect) or a field over its value, stored by name.
Value TInspector::EditData() {
  auto* b = as<TXBrowse>(oBrw);
  TProperty* row = b ? currentRow(*b) : nullptr;
  TXBrwColumn* col = b ? valueColumn(*b) : nullptr;
  auto* obj = as<TWindow>(oInspected);
  if (!row || !col || !obj || !row->aEvent.isNil()) return Value();
  const Value choices = obj->Inspect(row->cName);
  col->hEditType = choices.isArray() ? 2 : 1;
  col->aEditListTxt = choices.isArray() ? choices : Value();
  col->aEditListBound = col->aEditListTxt;
  b->nColSel = 2;
  dataEdit_ = true;
  col->Edit(Value());
  return Value();
}

Value TInspector::editedValue() {
  auto* b = as<TXBrowse>(oBrw);
  TProperty* row = b ? currentRow(*b) : nullptr;
  if (!row) return Value("");
  dataPosting_ = std::exchange(dataEdit_, false);
  if (!dataPosting_) {
    // A list starts on the choice shown.
    const Value shown = invoke<&TProperty::ValueAccess>(*row);
    // A text is edited with room to grow beyond the width shown.
    if (row->nEditType.asInt() == 1)
      return Value(padded(trimmed(shown), row->cName.asString() == "cVarName" ? kNameRoom : kEditRoom));
    if (row->nEditType.asInt() != 2) return shown;
    const std::string text = trimmed(shown);
    return Value(text == ".T." ? "Yes" : text == ".F." ? "No" : text);
  }
  const Value v = readProperty(*row);
  if (v.isNil()) return Value("");
  return v.isString() ? Value(padded(v.asString(), 50)) : v;
}

void TInspector::valueEdited(const Value& value) {
  auto* b = as<TXBrowse>(oBrw);
  TProperty* row = b ? currentRow(*b) : nullptr;
  if (!row) return;
  if (!std::exchange(dataPosting_, false)) {
    invoke<&TProperty::ValueAccess>(*row, value);
    return;
  }
  writeProperty(*row, value.isString() ? Value(trimmed(value)) : value);
  refreshObject(*row);
  fn::SETEDITTYPE(oBrw);
}

// The selected event's handler, named "Frm" and the event without its
// first two letters, stored in the form's event property and inserted
// into the form's own source page; nothing for a form without one.
Value TInspector::EditMethod() {
  auto* b = as<TXBrowse>(oBrw);
  TProperty* row = b ? currentRow(*b) : nullptr;
  if (!row || !row->aEvent.isArray() || !as<TTxtEdit>(designedPage(oForm))) return Value();
  const std::string event = row->cName.asString();
  const std::string method = "Frm" + (event.size() > 2 ? event.substr(2) : std::string());
  send(oForm, "_" + event, Value(method));
  insertMethod(oForm, method, row->aEvent);
  b->DrawLine(Value(true), Value());
  return Value();
}

}  // namespace xb

using namespace xb;

// GETPROPERTIES(oObj): one row per property of the object's class.
XB_FUNC(GETPROPERTIES) {
  const Value obj = args[1];
  auto* w = as<TWindow>(obj);
  auto* item = as<TMenuItem>(obj);
  if (!w && !item) return Value::array({notDefined()});
  std::vector<Value> rows;
  const int64_t count = w ? w->PropCount().asInt() : item->PropCount().asInt();
  for (int64_t i = 1; i <= count; ++i) {
    const Value name = w ? w->Property(Value(i)) : item->Property(Value(i));
    if (name.isString()) rows.push_back(propertyRow(obj, name.asString()));
  }
  return rows.empty() ? Value::array({notDefined()}) : Value::array(rows);
}

// GETEVENTS(oObj): one row per event of the object's class.
XB_FUNC(GETEVENTS) {
  const Value obj = args[1];
  auto* w = as<TWindow>(obj);
  auto* item = as<TMenuItem>(obj);
  if (!w && !item) return Value::array({notDefined()});
  std::vector<Value> rows;
  const int64_t count = w ? w->EveCount().asInt() : item->EveCount().asInt();
  for (int64_t i = 1; i <= count; ++i) {
    const Value event = w ? w->Event(Value(i)) : item->Event(Value(i));
    if (event.isArray() && countOf(event) > 0) rows.push_back(eventRow(obj, event));
  }
  return rows.empty() ? Value::array({notDefined()}) : Value::array(rows);
}

// SETEDITTYPE(oBrw): the value column edits the selected row as its kind
// says: a field, a list of its choices or its button's block.
XB_FUNC(SETEDITTYPE) {
  auto* b = as<TXBrowse>(args[1]);
  TProperty* row = b ? currentRow(*b) : nullptr;
  TXBrwColumn* col = b ? valueColumn(*b) : nullptr;
  if (!row || !col) return Value();
  const int64_t type = row->nEditType.asInt();
  // Through the column's own setter, which makes the list and ellipsis
  // buttons that the current row shows.
  Value typeValue(type);
  Args typeArgs(&typeValue, 1);
  col->nEditType(typeArgs);
  if (type == 1) {
    col->aEditListTxt = Value();
    col->aEditListBound = Value();
  } else if (type == 2) {
    const Value choices = eval(row->bValues);
    col->aEditListTxt = choices;
    col->aEditListBound = choices;
  } else if (type == 3) {
    col->bEditBlock = row->bEdit;
  }
  return Value();
}

namespace {

// The lines of a text as the user typed them, each whole however long,
// trailing blanks removed; a break at the end starts no further line.
Value typedLines(const std::string& text) {
  std::vector<Value> lines;
  for (size_t from = 0; from < text.size();) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    line.erase(line.find_last_not_of(" \r") + 1);
    lines.emplace_back(line);
    from = end + 1;
  }
  return Value::array(lines);
}

}  // namespace

// EDITITEMS(aItems): the items one a line in the dialog "EditItems"; Ok
// answers the lines as the new items, each line one item however long,
// anything else the items unchanged.
XB_FUNC(EDITITEMS) {
  const Value items = args[1].isArray() ? args[1] : Value::array(size_t{0});
  std::string text;
  for (const Value& item : items.asArray()->items) text += fn::CVALTOCHAR(item).asString() + "\r\n";
  auto edited = std::make_shared<Value>(text);
  auto result = std::make_shared<Value>(items);
  const Value dlg = create<TDialog>(Value(), Value(), Value(), Value(), Value(), "EditItems", environmentResources());
  auto* dialog = as<TDialog>(dlg);
  if (!dialog) return items;
  Ref<TMultiGet> memo = make<TMultiGet>();
  const Value memoValue(memo.get());
  invoke<&TMultiGet::ReDefine>(*memo, 100, block([edited](Args& a) { return a.count() > 0 ? (*edited = a[1]) : *edited; }),
                               dlg);
  memo->bGotFocus = block(holding(memoValue), [](Args&, const Value& memoValue) {
    if (auto* m = as<TWindow>(memoValue)) SendMessageA(hwndOf(m->hWnd), EM_SETSEL, static_cast<WPARAM>(-1), 0);
    return Value();
  });
  Ref<TButton> ok = make<TButton>();
  invoke<&TButton::ReDefine>(*ok, 110, block(holding(memoValue, dlg), [edited, result](Args&, const Value& memoValue,
                                                                                        const Value& dlg) {
                               if (auto* m = as<TMultiGet>(memoValue)) *edited = m->GetText();
                               *result = typedLines(edited->asString());
                               if (auto* d = as<TDialog>(dlg)) d->End();
                               return Value();
                             }),
                             dlg);
  invoke<&TDialog::Activate>(*dialog, Value(), Value(), Value(), true);
  return *result;
}

// TEXTTOARRAY(cText): the text's lines as the memo-line functions count
// them (79 wide), trailing blanks removed.
XB_FUNC(TEXTTOARRAY) {
  const Value text = args[1].isString() ? args[1] : Value("");
  std::vector<Value> lines;
  const int64_t count = fn::MLCOUNT(text, 79).asInt();
  for (int64_t i = 1; i <= count; ++i) lines.push_back(fn::RTRIM(fn::MEMOLINE(text, 79, i)));
  return Value::array(lines);
}

// VALTOSTR(xValue): a value as display text.
XB_FUNC(VALTOSTR) {
  const Value& v = args[1];
  if (v.isString()) return v;
  if (v.isNumber()) return fn::STR(v);
  if (v.isLogical()) return Value(v.asLogical() ? "True" : "False");
  if (v.isDate()) return fn::DTOC(v);
  if (HBObject* o = v.asObject()) return Value(o->className());
  if (v.isArray()) return Value("{...}");
  return Value("nil");
}
