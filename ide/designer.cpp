// The design window. The inspector and the code window are reached
// through the environment (its oInspector when the form was made, its
// oWndCode now); a form without them, or without a source page, creates
// and names its controls all the same.
//
// The form's grid is the grid its controls snap to: the controls' design
// mode has one grid for the whole program, so a form sets it to its own
// whenever it is activated and whenever its grid changes. The grid's
// "vertical" distance nGridX is the distance between rows (the grid's y
// step), nGridY the distance between columns.
#include "ide/designer.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ide/ambrelide.h"
#include "ide/envresources.h"
#include "ide/inspector.h"
#include "ide/wndcode.h"
#include "native/geometry.h"
#include "native/msgbox.h"
#include "native/native.h"
#include "native/ctrldraw.h"
#include "native/wndfuncs.h"
#include "source/function/sysinfo.h"
#include "runtime/ascii.h"
#include "runtime/block.h"
#include "runtime/fn_string.h"
#include "source/classes/button.h"
#include "source/classes/checkbox.h"
#include "source/classes/combobox.h"
#include "source/classes/control.h"
#include "source/classes/cursor.h"
#include "source/classes/dialog.h"
#include "source/classes/font.h"
#include "source/classes/get.h"
#include "source/classes/listbox.h"
#include "source/classes/members.h"
#include "source/classes/menu.h"
#include "source/classes/say.h"
#include "source/classes/scrollbar.h"
#include "source/classes/treeview.h"

namespace xb {

Value TDesigner::nForms{int64_t{0}};
Value TDesigner::oInspector;

XB_CLASS(TDesigner, TForm) {
  c.data("oWndTools", &TDesigner::oWndTools)
      .data("oEdit", &TDesigner::oEdit)
      .data("cFileName", &TDesigner::cFileName)
      .data("cPrgName", &TDesigner::cPrgName)
      .data("cClassName", &TDesigner::cClassName)
      .data("lPaintGrid", &TDesigner::lPaintGrid)
      .data("nGridX", &TDesigner::nGridX)
      .data("nGridY", &TDesigner::nGridY)
      .data("nBoxTop", &TDesigner::nBoxTop)
      .data("nBoxLeft", &TDesigner::nBoxLeft)
      .data("nBoxBottom", &TDesigner::nBoxBottom)
      .data("nBoxRight", &TDesigner::nBoxRight)
      .data("lBoxDraw", &TDesigner::lBoxDraw)
      .classdata("nForms", &TDesigner::nForms)
      .classdata("oInspector", &TDesigner::oInspector)
      .overrides<&TDesigner::New>("New")
      .method<&TDesigner::Add>("Add")
      .method<&TDesigner::ControlsTabOrder>("ControlsTabOrder")
      .method<&TDesigner::DlgToCls>("DlgToCls")
      .method<&TDesigner::DlgToPRG>("DlgToPRG")
      .method<&TDesigner::DlgToRC>("DlgToRC")
      .method<&TDesigner::DrawBox>("DrawBox")
      .method<&TDesigner::GetItems>("GetItems")
      .method<&TDesigner::GetItemsList>("GetItemsList")
      .method<&TDesigner::GetNewPrompt>("GetNewPrompt")
      .method<&TDesigner::GetNewVarName>("GetNewVarName")
      .overrides<&TDesigner::GotFocus>("GotFocus")
      .method<&TDesigner::GridSettings>("GridSettings")
      .overrides<&TDesigner::LButtonDown>("LButtonDown")
      .overrides<&TDesigner::LButtonUp>("LButtonUp")
      .overrides<&TDesigner::MouseMove>("MouseMove")
      .replaces<&TDesigner::LoadFile>("LoadFile")
      .overrides<&TDesigner::RButtonDown>("RButtonDown")
      .method<&TDesigner::SetCursorTo>("_SetCursor")
      .overrides<&TDesigner::Paint>("Paint")
      .overrides<&TDesigner::MenuSelect>("MenuSelect")
      .overrides<&TDesigner::LostFocus>("LostFocus")
      .overrides<&TDesigner::ReSize>("ReSize")
      .overrides<&TDesigner::Moved>("Moved")
      .overrides<&TDesigner::NcActivate>("NcActivate")
      .overrides<&TDesigner::Close>("Close");
}

namespace {

constexpr int kLeft = 311, kTop = 191, kWidth = 544, kHeight = 375;

// Mouse coordinates arrive as unsigned 16-bit numbers; while the mouse is
// captured, left of or above the window they stand for negative ones.
int signed16(const Value& v) noexcept { return static_cast<int16_t>(v.asInt() & 0xFFFF); }

std::string lowerText(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// First letter upper case, the rest lower.
std::string capitalised(const std::string& text) {
  std::string s = lowerText(text);
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}

// "TCHECKBOX" as "Checkbox".
std::string nameOfClass(const std::string& cls) { return capitalised(cls.size() > 1 ? cls.substr(1) : std::string()); }

std::vector<Value> controlsOf(const Value& list) {
  const ArrayData* a = list.asArray();
  return a ? a->items : std::vector<Value>();
}

int64_t countOfClass(const Value& list, const std::string& cls) {
  const std::vector<Value> controls = controlsOf(list);
  return std::count_if(controls.begin(), controls.end(), [&](const Value& c) {
    return c.isObject() && c.asObject()->className() == cls;
  });
}

// "<cVarName> AS <CLASS>" of a control.
std::string entryOf(const Value& ctrl) {
  const auto* w = as<TWindow>(ctrl);
  return (w && w->cVarName.isString() ? w->cVarName.asString() : std::string()) + " AS " +
         ctrl.asObject()->className();
}

TInspector* inspector() { return as<TInspector>(TDesigner::oInspector); }

TWndCode* codeWindow() {
  TAmbrelIDE* env = environment();
  return env ? as<TWndCode>(env->oWndCode) : nullptr;
}

// A block that answers a fixed text (a label's text).
Value constant(const Value& v) {
  return block([v](Args&) { return v; });
}

// A set/get block over a variable of its own.
Value variable(Value initial) {
  auto v = std::make_shared<Value>(std::move(initial));
  return block([v](Args& a) { return a.count() == 0 ? *v : (*v = a[1]); });
}

Value threeItems(const char* a, const char* b, const char* c) { return Value::array({a, b, c}); }

// The control of kind `kind` in the box, in design mode; nil for a kind
// the designer does not create.
Value createControl(TDesigner& form, const std::string& kind, int top, int left, int width, int height) {
  const Value self(&form);
  if (kind == "Label")
    return create<TSay>(top, left, constant(form.GetNewPrompt("TSay")), self, Value(), Value(), false, false, false,
                        true, Value(), Value(), width, height, true);
  if (kind == "Button")
    return create<TButton>(top, left, form.GetNewPrompt("TButton"), self, Value(), width, height, Value(), Value(),
                           false, true, true);
  if (kind == "CheckBox")
    return create<TCheckBox>(top, left, form.GetNewPrompt("TCheckBox"), variable(Value(false)), self, width, height,
                             Value(), Value(), Value(), Value(), Value(), Value(), true, true);
  if (kind == "Get") {
    Value get = create<TGet>(top, left, variable(Value(std::string(10, ' '))), self, width, height, Value(), Value(),
                             Value(), Value(), Value(), true, Value(), true);
    as<TControl>(get)->Set3DLook(true);
    return get;
  }
  if (kind == "ListBox") {
    Value list = create<TListBox>(top, left, variable(Value(std::string(10, ' '))), threeItems("one", "two", "three"),
                                  width, height, Value(), self, Value(), Value(), Value(), true, true);
    as<TControl>(list)->Set3DLook(true);
    return list;
  }
  if (kind == "ComboBox")
    return create<TComboBox>(top, left, variable(Value(std::string(10, ' '))), threeItems("one", "two", "three"),
                             width, height, self, Value(), Value(), Value(), Value(), Value(), true, Value(), Value(),
                             Value(), Value(), true);
  if (kind == "Horizontal scroll" || kind == "Vertical scroll")
    return create<TScrollBar>(top, left, Value(), Value(), Value(), kind == "Vertical scroll", self, width, height,
                              Value(), Value(), Value(), Value(), Value(), true, Value(), Value(), Value(), Value(),
                              Value(), Value(), true);
  if (kind == "TreeView") {
    Value tree = create<TTreeView>(top, left, self, Value(), Value(), true, true, width, height);
    auto* t = as<TTreeView>(tree);
    for (const char* item : {"One", "Two", "Three"}) t->Add(item, Value(), Value());
    return tree;
  }
  return Value();
}

// The form's menu bar: three items, each with a submenu of one item.
Value sampleMenu() {
  fn::MENUBEGIN(false);
  for (auto [item, sub] : {std::pair{"One", "First"}, std::pair{"Two", "Second"}, std::pair{"Three", "Third"}}) {
    fn::MENUADDITEM(item);
    fn::MENUBEGIN(true);
    fn::MENUADDITEM(sub);
    fn::MENUEND();
  }
  return fn::MENUEND();
}

}  // namespace

Value TDesigner::New(Args& a) {
  Value self(this);
  nForms = nForms.asInt() + 1;
  const std::string n = std::to_string(nForms.asInt());
  cVarName = "oForm" + n;
  cFileName = "form" + n + ".ffm";
  cPrgName = "form" + n + ".prg";
  cClassName = "TForm" + n;
  // The title: the name without folder and extension, capitalised.
  std::string title = a[1].isString() && !a[1].asString().empty() ? a[1].asString() : "form" + n;
  if (const size_t slash = title.find_last_of("\\/:"); slash != std::string::npos) title = title.substr(slash + 1);
  if (const size_t dot = title.rfind('.'); dot != std::string::npos) title = title.substr(0, dot);
  title = capitalised(title);

  Default();
  lBoxDraw = false;
  const int64_t style = WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_VSCROLL |
                        WS_HSCROLL | WS_THICKFRAME;
  TWindow::NewWith(WindowArgs{.top = kTop,
                              .left = kLeft,
                              .bottom = kTop + kHeight - 1,
                              .right = kLeft + kWidth - 1,
                              .caption = title,
                              .style = style,
                              .icon = "Torvane",
                              .vScroll = true,
                              .hScroll = true,
                              .foreColor = 0,
                              .backColor = sysColor(COLOR_BTNFACE),
                              .pixels = true});
  Value font = create<TFont>(fn::GETSYSFONT(), 0, -12);
  SetFont(font);
  // New counted the form as one user and SetFont again.
  if (auto* f = as<TFont>(font)) f->nCount = f->nCount.asInt() - 1;

  const Value grid = fn::GETGRIDSIZE();
  nGridY = grid.asArray()->items[0];
  nGridX = grid.asArray()->items[1];

  // Closing only hides the form; the block holds the handle, not the form.
  bValid = block([h = hWnd](Args&) {
    ShowWindow(hwndOf(h), SW_HIDE);
    return Value(false);
  });
  lDesign = true;
  TAmbrelIDE* env = environment();
  oInspector = env ? env->oInspector : Value();
  return self;
}

Value TDesigner::referenceInstance() {
  // What New gives the next form, without its window and without
  // numbering it.
  Ref<TDesigner> fresh = make<TDesigner>();
  const std::string n = std::to_string(nForms.asInt() + 1);
  fresh->Default();
  fresh->cVarName = "oForm" + n;
  fresh->cClassName = "TForm" + n;
  fresh->cCaption = "Form" + n;
  fresh->nTop = kTop;
  fresh->nLeft = kLeft;
  fresh->nBottom = kTop + kHeight - 1;
  fresh->nRight = kLeft + kWidth - 1;
  fresh->nClrText = 0;
  fresh->nClrPane = sysColor(COLOR_BTNFACE);
  fresh->aControls = Value::array(size_t{0});
  fresh->lDesign = true;
  return Value(fresh.get());
}

Value TDesigner::Add(const Value& oCtrl) {
  if (TInspector* i = inspector(); i && oCtrl.isObject())
    if (auto* list = as<TComboBox>(i->oCombo)) list->Add(Value(entryOf(oCtrl)), Value());
  return Value();
}

Value TDesigner::DrawBox() {
  fn::RECTDOTTED(hWnd, std::min(nBoxTop.asInt(), nBoxBottom.asInt()), std::min(nBoxLeft.asInt(), nBoxRight.asInt()),
                 std::max(nBoxTop.asInt(), nBoxBottom.asInt()), std::max(nBoxLeft.asInt(), nBoxRight.asInt()));
  return Value();
}

Value TDesigner::GetItemsList() {
  std::vector<Value> items;
  for (const Value& ctrl : controlsOf(aControls))
    if (ctrl.isObject()) items.push_back(Value(entryOf(ctrl)));
  return Value::array(std::move(items));
}

Value TDesigner::GetItems() {
  std::vector<Value> items{Value(cVarName.asString() + " AS " + cClassName.asString())};
  for (const Value& entry : controlsOf(GetItemsList())) items.push_back(entry);
  return Value::array(std::move(items));
}

Value TDesigner::GetNewPrompt(const Value& cClass) {
  const std::string cls = upper(cClass.asString());
  return Value("&" + nameOfClass(cls) + std::to_string(countOfClass(aControls, cls) + 1));
}

Value TDesigner::GetNewVarName() {
  const std::vector<Value> controls = controlsOf(aControls);
  if (controls.empty() || !controls.back().isObject()) return Value();
  const std::string cls = controls.back().asObject()->className();
  return Value("o" + nameOfClass(cls) + std::to_string(countOfClass(aControls, cls)));
}

Value TDesigner::GotFocus(const Value&) {
  lFocused = true;
  const std::vector<Value> controls = controlsOf(aControls);
  if (auto* first = controls.empty() ? nullptr : as<TControl>(controls.front())) first->HideDots();
  if (TInspector* i = inspector()) i->SetForm(Value(this));
  return Value(0);
}

Value TDesigner::LButtonDown(const Value& nRow, const Value& nCol, const Value& nFlags) {
  Value self(this);
  // A band whose release never came ends at the next press; one outside
  // the form (the band held the mouse) creates nothing, one on it starts
  // a band of its own.
  if (lBoxDraw.asLogical()) {
    DrawBox();
    lBoxDraw = false;
    ReleaseCapture();
    RECT client{};
    GetClientRect(hwndOf(hWnd), &client);
    if (!PtInRect(&client, POINT{signed16(nCol), signed16(nRow)})) return Value();
  }
  // Taking the focus hides the first control's dots, which handles the
  // messages waiting: the release of this very press among them, kept for
  // when the band has started. A form activated by the press may have
  // handled that release even before the press.
  pressing_ = true;
  ::SetFocus(hwndOf(hWnd));
  if (TInspector* i = inspector()) i->SetForm(self);
  if (TAmbrelIDE* env = environment()) {
    if (!env->oActiveForm.sameAs(self)) env->oActiveForm = self;
    if (TWndCode* code = codeWindow(); code && oEdit.isObject()) code->setActiveEdit(oEdit);
  }
  pressing_ = false;
  const std::optional<std::array<Value, 3>> release = std::exchange(release_, std::nullopt);
  if (bLClicked.isBlock()) return eval(bLClicked, nRow, nCol, nFlags);
  lBoxDraw = true;
  nBoxTop = nBoxBottom = signed16(nRow);
  nBoxLeft = nBoxRight = signed16(nCol);
  Capture();
  DrawBox();
  // The release already handled (before this press, while the form was
  // being activated) ends the band where it began: a plain click.
  if (release)
    LButtonUp((*release)[0], (*release)[1], (*release)[2]);
  else if (GetKeyState(VK_LBUTTON) >= 0)
    LButtonUp(nRow, nCol, nFlags);
  return Value();
}

Value TDesigner::MouseMove(const Value& nRow, const Value& nCol, const Value& nFlags) {
  if (lBoxDraw.asLogical()) {
    DrawBox();
    nBoxBottom = signed16(nRow);
    nBoxRight = signed16(nCol);
    DrawBox();
  }
  return TForm::MouseMove(nRow, nCol, nFlags);
}

Value TDesigner::LButtonUp(const Value& nRow, const Value& nCol, const Value& nFlags) {
  if (pressing_) {
    release_ = std::array<Value, 3>{nRow, nCol, nFlags};
    return Value();
  }
  if (!lBoxDraw.asLogical()) return Value();
  DrawBox();
  lBoxDraw = false;
  ReleaseCapture();
  nBoxBottom = signed16(nRow);
  nBoxRight = signed16(nCol);
  TAmbrelIDE* env = environment();
  if (!env || env->cToolControl.isNil()) return Value();
  const std::string kind = env->cToolControl.asString();
  env->cToolControl = Value();

  // A box dragged up or to the left is the same box.
  int top = static_cast<int>(std::min(nBoxTop.asInt(), nBoxBottom.asInt()));
  int bottom = static_cast<int>(std::max(nBoxTop.asInt(), nBoxBottom.asInt()));
  int left = static_cast<int>(std::min(nBoxLeft.asInt(), nBoxRight.asInt()));
  int right = static_cast<int>(std::max(nBoxLeft.asInt(), nBoxRight.asInt()));
  if (bottom == top) bottom = top + 50;
  if (right == left) right = left + 100;
  const int width = right - left + 1, height = bottom - top + 1;

  if (kind == "Pulldown menu") {
    SetMenu(sampleMenu());
    return Value();
  }
  const Value made = createControl(*this, kind, top, left, width, height);
  auto* ctrl = as<TControl>(made);
  if (!ctrl) return Value();
  // Made in design mode, the control was snapped to the grid; it takes the
  // box as drawn.
  ctrl->Move(top, left, width, height, true);
  ctrl->cVarName = GetNewVarName();
  if (auto* get = as<TGet>(made)) {
    get->VarPut(ctrl->cVarName);
    get->Refresh(Value());
  }
  designControl(made);
  // Listed before it takes the focus, so that the inspector's list can
  // select its entry.
  Add(made);
  ctrl->SetFocus();
  if (TWndCode* code = codeWindow(); code && oEdit.isObject()) code->AddData(ctrl->cVarName);
  return Value();
}

void TDesigner::designControl(const Value& made) {
  auto* ctrl = as<TControl>(made);
  if (!ctrl) return;
  // The got-focus block is given the control: it holds nothing of it.
  ctrl->bGotFocus = block([](Args& a) {
    if (TInspector* i = inspector()) i->SetObject(a[1]);
    return Value();
  });
  // The dots are made while the control cannot be dragged: a draggable
  // control would be snapped to the grid by it.
  ctrl->lDrag = false;
  ctrl->CheckDots();
  ctrl->lDrag = true;
}

void TDesigner::designControls() {
  for (const Value& ctrl : controlsOf(aControls)) designControl(ctrl);
}

Value TDesigner::RButtonDown(const Value& nRow, const Value& nCol, const Value&) {
  Value self(this);
  const std::vector<Value> controls = controlsOf(aControls);
  const bool hasControls = !controls.empty();
  // Each item's action holds the form.
  auto act = [&self](std::function<void(TDesigner&)> f) {
    return block(holding(self), [f = std::move(f)](Args&, const Value& held) {
      if (auto* form = as<TDesigner>(held)) f(*form);
      return Value();
    });
  };
  auto lockAll = [](TDesigner& form, bool movable) {
    const std::vector<Value> list = controlsOf(form.aControls);
    for (const Value& c : list)
      if (auto* ctrl = as<TControl>(c)) ctrl->lDrag = movable;
    if (auto* first = list.empty() ? nullptr : as<TControl>(list.front())) {
      if (movable)
        first->ShowDots();
      else
        first->HideDots();
    }
  };

  fn::MENUBEGIN(true, false, Value(), true);
  fn::MENUADDITEM("&View form as...", Value(), false, true, Value(), Value(), "source");
  fn::MENUBEGIN(true);
  fn::MENUADDITEM("Text\t.TXT", Value(), false, true, act([](TDesigner& form) {
                    TWndCode* code = codeWindow();
                    if (!code) return;
                    std::string name = lowerText(form.cFileName.asString());
                    if (const size_t dot = name.rfind('.'); dot != std::string::npos) name = name.substr(0, dot);
                    code->AddPage(Value(name + ".txt"), form.SaveToText(Value(0)));
                    code->SetFocus();
                  }));
  fn::MENUADDITEM("Resource\t.RC");
  fn::MENUADDITEM("Torvane source\t.PRG");
  fn::MENUEND();
  fn::MENUADDITEM();
  fn::MENUADDITEM("&Lock controls", Value(), false, hasControls,
                  act([lockAll](TDesigner& form) { lockAll(form, false); }), Value(), "lock");
  fn::MENUADDITEM("&Unlock controls", Value(), false, hasControls,
                  act([lockAll](TDesigner& form) { lockAll(form, true); }));
  fn::MENUADDITEM();
  fn::MENUADDITEM("&Grid Settings...", Value(), false, true, act([](TDesigner& form) { form.GridSettings(); }),
                  Value(), "grid");
  fn::MENUADDITEM();
  fn::MENUADDITEM("&Controls Creation/Tab Order...", Value(), false, controls.size() > 1,
                  act([](TDesigner& form) { form.ControlsTabOrder(); }));
  const Value popup = fn::MENUEND();

  menuSelectOff_ = true;
  if (auto* menu = as<TMenu>(popup)) menu->Activate(Value(signed16(nRow)), Value(signed16(nCol)), self, Value());
  menuSelectOff_ = false;
  return Value();
}

void TDesigner::applyGrid() const { fn::SETGRIDSIZE(nGridY, nGridX); }

Value TDesigner::GridSettings() {
  Value self(this);
  const Value before[3] = {nGridX, nGridY, lPaintGrid};
  const Value dlg =
      create<TDialog>(Value(), Value(), Value(), Value(), Value(), "GridSettings", environmentResources(), Value(),
                      Value(), Value(), Value(), Value(), self);
  auto* dialog = as<TDialog>(dlg);
  if (!dialog) return Value();
  // The dialog edits copies; each one left is stored in the form at once.
  struct Copies {
    Value rows, columns, paint;
  };
  auto copies = std::make_shared<Copies>(Copies{nGridX, nGridY, lPaintGrid});
  // A distance is a whole number above 0; one that is not is left to OK,
  // which refuses it, or to Cancel.
  const auto distance = [](const Value& v) {
    return v.isNumber() && v.asDouble() >= 1 && v.asDouble() == std::floor(v.asDouble());
  };
  auto store = [copies, distance](const Value& held) {
    auto* form = as<TDesigner>(held);
    if (distance(copies->rows)) form->nGridX = copies->rows.asInt();
    if (distance(copies->columns)) form->nGridY = copies->columns.asInt();
    form->lPaintGrid = copies->paint.asLogical();
    form->applyGrid();
    form->Refresh(Value(true));
  };
  auto setGet = [copies](Value Copies::*member) {
    return block([copies, member](Args& a) { return a.count() == 0 ? (*copies).*member : ((*copies).*member = a[1]); });
  };
  auto storing = [store](Args&, const Value& form) {
    store(form);
    return Value(true);
  };
  std::vector<Value> gets;
  for (auto [id, member] : {std::pair{101, &Copies::rows}, std::pair{102, &Copies::columns}}) {
    Ref<TGet> get = make<TGet>();
    invoke<&TGet::ReDefine>(*get, id, setGet(member), dlg, Value(), "999", block(holding(self), storing));
    gets.push_back(Value(get.get()));
  }
  Ref<TCheckBox> check = make<TCheckBox>();
  invoke<&TCheckBox::ReDefine>(*check, 104, setGet(&Copies::paint), dlg, Value(),
                               block(holding(self), [store](Args&, const Value& form) {
                                 store(form);
                                 return Value();
                               }));

  // OK (or Enter, which closes without leaving the field) takes both
  // fields' texts; a distance that is no whole number above 0 is refused
  // and its field gets the focus again.
  const auto refused = [copies, distance](const Value& first, const Value& second) -> Value {
    const std::pair<const char*, Value> fields[] = {{"Vertical", copies->rows}, {"Horizontal", copies->columns}};
    for (size_t i = 0; i < 2; ++i)
      if (!distance(fields[i].second)) {
        fn::MSGALERT(std::string(fields[i].first) + ": the distance between grid dots is a whole number of pixels above 0");
        return i == 0 ? first : second;
      }
    return Value();
  };
  Ref<TButton> ok = make<TButton>();
  invoke<&TButton::ReDefine>(*ok, IDOK,
                             block(holding(dlg, gets[0], gets[1]),
                                   [refused](Args&, const Value& dlg, const Value& first, const Value& second) {
                                     for (const Value& g : {first, second})
                                       if (auto* get = as<TGet>(g)) get->Assign();
                                     if (auto* field = as<TGet>(refused(first, second)))
                                       field->SetFocus();
                                     else if (auto* d = as<TDialog>(dlg))
                                       d->EndWith(IDOK);
                                     return Value();
                                   }),
                             dlg);
  invoke<&TDialog::Activate>(*dialog, Value(), Value(), Value(), true);
  if (dialog->nResult.asInt() == IDOK) {
    store(self);
  } else {
    nGridX = before[0];
    nGridY = before[1];
    lPaintGrid = before[2];
    applyGrid();
    Refresh(Value(true));
  }
  return Value();
}

Value TDesigner::ControlsTabOrder() {
  Value self(this);
  const Value dlg =
      create<TDialog>(Value(), Value(), Value(), Value(), Value(), "ControlsTabOrder", environmentResources(),
                      Value(), Value(), Value(), Value(), Value(), self);
  auto* dialog = as<TDialog>(dlg);
  if (!dialog) return Value();
  // The list's lines and the controls they name, moved together.
  auto order = std::make_shared<std::vector<Value>>();
  for (const Value& c : controlsOf(aControls))
    if (c.isObject()) order->push_back(c);
  auto selected = std::make_shared<Value>(Value(""));
  Ref<TListBox> list = make<TListBox>();
  const Value listBox(list.get());
  invoke<&TListBox::ReDefine>(*list, 101, block([selected](Args& a) {
                                return a.count() == 0 ? *selected : (*selected = a[1]);
                              }),
                              GetItemsList(), Value(), dlg);
  auto move = [order, listBox](bool up) {
    return block(holding(listBox), [order, up](Args&, const Value& held) {
      auto* listBox = as<TListBox>(held);
      const int64_t row = listBox->GetPos().asInt();
      const int64_t other = up ? row - 1 : row + 1;
      const auto n = static_cast<int64_t>(order->size());
      if (row < 1 || row > n || other < 1 || other > n) return Value();
      std::swap((*order)[static_cast<size_t>(row - 1)], (*order)[static_cast<size_t>(other - 1)]);
      if (up)
        listBox->SwapUp();
      else
        listBox->SwapDown();
      return Value();
    });
  };
  for (auto [id, up] : {std::pair{120, true}, std::pair{130, false}}) {
    Ref<TButton> button = make<TButton>();
    invoke<&TButton::ReDefine>(*button, id, move(up), dlg);
  }
  invoke<&TDialog::Activate>(*dialog, Value(), Value(), Value(), true);
  if (dialog->nResult.asInt() != IDOK) return Value();

  // The new order is the creation order and the tab order: the control
  // list, and the windows' order among the form's children.
  aControls = Value::array(std::vector<Value>(*order));
  for (const Value& c : *order)
    if (const auto* control = as<TWindow>(c))
      SetWindowPos(hwndOf(control->hWnd), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return Value();
}

Value TDesigner::SetCursorTo(const Value& cCursor) {
  if (auto* cursor = as<TCursor>(oCursor)) cursor->End();
  oCursor = Value();
  if (cCursor.isString() && !cCursor.asString().empty()) oCursor = create<TCursor>(cCursor, Value());
  return Value();
}

Value TDesigner::Paint() {
  Value result = TForm::Paint();
  if (lPaintGrid.asLogical()) fn::DRAWGRID(hWnd, hDC, "", nGridX, nGridY);
  return result;
}

Value TDesigner::MenuSelect(const Value& nItem, const Value& nArg2, const Value& nArg3) {
  Value result = TForm::MenuSelect(nItem, nArg2, nArg3);
  if (menuSelectOff_) return result;
  const Value* selected = classData("oMItemSelect");
  if (TInspector* i = inspector(); i && selected && selected->isObject()) i->SetObject(*selected);
  return result;
}

Value TDesigner::LostFocus(const Value& hWndNew) {
  Value result = TForm::LostFocus(hWndNew);
  if (TAmbrelIDE* env = environment()) env->oWndActive = Value(this);
  return result;
}

Value TDesigner::ReSize(const Value& nSizeType, const Value& nWidth, const Value& nHeight) {
  Value result = TForm::ReSize(nSizeType, nWidth, nHeight);
  if (TInspector* i = inspector(); i && GetFocus() == hwndOf(hWnd)) i->SetForm(Value(this));
  return result;
}

Value TDesigner::Moved(const Value& nRow, const Value& nCol) {
  Value result = TForm::Moved(nRow, nCol);
  // Only a move shows the form: the system also tells a form that was
  // merely raised, and the control being designed stays inspected then.
  RECT r{};
  GetWindowRect(hwndOf(hWnd), &r);
  const POINT at{r.left, r.top};
  if (at.x == lastPlace_.x && at.y == lastPlace_.y) return result;
  lastPlace_ = at;
  if (TInspector* i = inspector()) i->SetForm(Value(this));
  return result;
}

void TDesigner::designControlMoved(const Value& control) {
  if (TInspector* i = inspector()) i->objectChanged(control);
}

void TDesigner::designControlDeleted(const Value& control) {
  if (TInspector* i = inspector()) i->relist(Value(this));
  auto* ctrl = as<TWindow>(control);
  if (TWndCode* code = codeWindow(); code && ctrl && ctrl->cVarName.isString()) code->RemoveData(oEdit, ctrl->cVarName);
}

bool TDesigner::renameControl(const Value& control, const std::string& name) {
  auto* ctrl = as<TWindow>(control);
  if (!ctrl) return false;
  const Value old = ctrl->cVarName;
  if (upper(name) == upper(old.isString() ? old.asString() : std::string())) return true;
  bool taken = upper(name) == upper(cVarName.isString() ? cVarName.asString() : std::string());
  if (const ArrayData* list = aControls.asArray())
    for (const Value& other : list->items)
      if (auto* w = as<TWindow>(other); w && !other.sameAs(control) && w->cVarName.isString())
        taken = taken || upper(w->cVarName.asString()) == upper(name);
  // The name becomes a DATA of the form's class: a name of the language.
  const bool aName = !name.empty() && isNameStart(name.front()) &&
                     std::all_of(name.begin(), name.end(), [](char c) { return isNameChar(c); });
  const bool tooLong = name.size() > kLongestName;
  if (!aName || taken || tooLong) {
    fn::MSGALERT(name.empty() ? std::string("A control needs a name")
                 : !aName     ? name + " is not a name: it begins with a letter or _ and holds letters, digits and _ only"
                 : tooLong    ? "A control's name is " + std::to_string(kLongestName) + " characters at most; the name given has " +
                                 std::to_string(name.size())
                              : name + " names another object of the form");
    return false;
  }
  ctrl->cVarName = name;
  if (TWndCode* code = codeWindow(); code && old.isString()) code->RenameData(oEdit, old, Value(name));
  if (TInspector* i = inspector()) i->relist(Value(this));
  return true;
}

Value TDesigner::Close(const Value&) { return lValid().asLogical() ? Value() : Value(0); }

Value TDesigner::NcActivate(const Value& lActive) {
  if (lActive.asLogical()) applyGrid();
  return TForm::NcActivate(lActive);
}

}  // namespace xb
