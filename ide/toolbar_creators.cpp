// The palette's creators: each makes its control at the click point of the
// active form, in pixels and in design mode, at the size of its kind,
// names it and hands it to RestoreStatus.
#include <windows.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ide/ambrelide.h"
#include "ide/component.h"
#include "ide/dbfcomp.h"
#include "ide/designer.h"
#include "ide/inspector.h"
#include "ide/later.h"
#include "ide/mnucomp.h"
#include "ide/repcomp.h"
#include "ide/toolbar.h"
#include "ide/wndcode.h"
#include "native/msgbox.h"
#include "runtime/block.h"
#include "source/classes/bitmap.h"
#include "source/classes/button.h"
#include "source/classes/cbrowse.h"
#include "source/classes/ccolumn.h"
#include "source/classes/checkbox.h"
#include "source/classes/combobox.h"
#include "source/classes/folder.h"
#include "source/classes/get.h"
#include "source/classes/listbox.h"
#include "source/classes/members.h"
#include "source/classes/meter.h"
#include "source/classes/multiget.h"
#include "source/classes/radio.h"
#include "source/classes/say.h"
#include "source/classes/scrollbar.h"
#include "source/classes/tabs.h"
#include "source/classes/timer.h"

namespace xb {

namespace {

// A set/get block over a variable of its own.
Value variable(Value initial) {
  // The value lives in a shared_ptr that the block holds, so it lasts as long as the block. Called
  // with no arguments the block answers the value; called with one, it stores a[1] and answers it.
  // For example, variable(Value(false)) first reads as false.
  auto v = std::make_shared<Value>(std::move(initial));
  return block([v](Args& a) { return a.count() == 0 ? *v : (*v = a[1]); });
}

Value threeItems() { return Value::array({"One", "Two", "Three"}); }
Value threePrompts() { return Value::array({"&One", "&Two", "T&hree"}); }

// Row and column arrive as Values; Move and placed take plain ints.
int at(const Value& v) { return static_cast<int>(v.asInt()); }

// A scroll bar on the form in design mode, upright or across, at the size
// given.
Value scrollBar(TDesigner& form, const Value& nRow, const Value& nCol, bool vertical, int width, int height) {
  // Arguments are positional, and any slot not set below stays an empty Value. Slot 5 carries the
  // vertical flag, slot 6 the form, and slots 7 and 8 the size.
  std::vector<Value> args(22);
  args[0] = nRow;
  args[1] = nCol;
  args[5] = vertical;
  args[6] = Value(&form);
  args[7] = width;
  args[8] = height;
  args[14] = true;
  args[21] = true;
  Ref<TScrollBar> bar = make<TScrollBar>();
  Args barArgs(args.data(), args.size());
  return bar->New(barArgs);
}

// Null when there is no environment; callers test the result before using it.
TInspector* inspector() {
  TAmbrelIDE* env = environment();
  return env ? as<TInspector>(env->oInspector) : nullptr;
}

TWndCode* codeWindow() {
  TAmbrelIDE* env = environment();
  return env ? as<TWndCode>(env->oWndCode) : nullptr;
}

// The event entry {name, parameters...} of the control's class, or the
// bare name.
Value eventEntry(TWindow& ctrl, const std::string& name) {
  // Event entries are numbered from 1. An entry matches when its first element is a string equal
  // to name.
  const int64_t count = ctrl.EveCount().asInt();
  for (int64_t i = 1; i <= count; ++i) {
    const Value entry = ctrl.Event(Value(i));
    if (elementAt(entry, 0).isString() && elementAt(entry, 0).asString() == name) return entry;
  }
  // With no match, the entry has no parameters: "OnClick" gives {"OnClick"}.
  return Value::array({Value(name)});
}

// A double click on the control names its click method after the control
// ("oBtn1" gives "Btn1Click") and stores it in OnClick; the method goes
// into the form's source page once the double click has ended, as the
// page then takes the focus from the control that is still being clicked.
// The block is the control's own and holds it: a cycle the collector frees
// once the control has gone.
void clickMethodOnDoubleClick(TWindow& ctrl) {
  ctrl.bLDblClick = block(holding(Value(&ctrl)), [](Args&, const Value& held) {
    auto* c = as<TWindow>(held);
    auto* form = as<TDesigner>(c->oWnd);
    if (!form) return Value();
    const std::string name = c->cVarName.asString();
    // Only the first character is dropped, so a one-character name is kept whole: "x" gives
    // "xClick".
    const std::string method = (name.size() > 1 ? name.substr(1) : name) + "Click";
    c->OnClick = method;
    // Window handles are captured, not pointers. The deferred call looks both windows up again and
    // does nothing if either has gone.
    const HWND formWnd = hwndOf(form->hWnd), ctrlWnd = hwndOf(c->hWnd);
    ide::later([formWnd, ctrlWnd, method] {
      auto* f = as<TDesigner>(windowObject(formWnd));
      auto* control = as<TWindow>(windowObject(ctrlWnd));
      TWndCode* code = codeWindow();
      if (!f || !control || !code || !f->oEdit.isObject()) return;
      code->setActiveEdit(f->oEdit);
      code->EditMethod(method, f->cClassName, eventEntry(*control, "OnClick"));
    });
    return Value();
  });
}

}  // namespace

// Anything that is not a control, such as a failed creation, gives nil, and nothing is named or
// registered.
Value TToolBar::placed(const Value& made, const char* prefix, int row, int col, int width, int height) {
  auto* ctrl = as<TControl>(made);
  if (!ctrl) return Value();
  // Made in design mode, the control was snapped to the grid; it takes the
  // click point.
  ctrl->Move(row, col, width, height, true);
  // The name has to be set before RestoreStatus, because RestoreStatus declares cVarName in the
  // form's source page.
  ctrl->cVarName = GetVarName(made, prefix);
  RestoreStatus(made);
  return made;
}

Value TToolBar::RestoreStatus(const Value& oCtrl) {
  auto* ctrl = as<TWindow>(oCtrl);
  TDesigner* form = activeForm();
  if (!ctrl || !form) return Value();
  // The blocks hold the control's handle, not the control.
  const HWND h = hwndOf(ctrl->hWnd);
  // One block serves focus, move and resize. It looks the control up by handle each time it runs,
  // and hands it to the inspector only if an inspector exists.
  const Value inspect = block([h](Args&) {
    if (TInspector* i = inspector()) i->SetObject(windowObject(h));
    return Value();
  });
  ctrl->bGotFocus = inspect;
  ctrl->bMoved = inspect;
  ctrl->bResized = inspect;
  // The focus block is set first, so the focus given here can already show the new control in the
  // inspector.
  ctrl->SetFocus();
  form->bLClicked = Value();
  restorePointer();
  form->Add(oCtrl);
  // The declaration is written only when the form has a source page.
  if (TWndCode* code = codeWindow(); code && form->oEdit.isObject()) {
    code->setActiveEdit(form->oEdit);
    code->AddData(ctrl->cVarName);
  }
  return Value();
}

Value TToolBar::GetVarName(const Value& oCtrl, const Value& cPrefix) {
  TDesigner* form = activeForm();
  const HBObject* target = oCtrl.asObject();
  // With no active form, or if oCtrl is not an object, the bare prefix is answered with no number.
  if (!form || !target) return cPrefix;
  // The objects of the form: its controls and the groups they belong to
  // (the radio menu of its radios), each once, in creation order.
  std::vector<const HBObject*> seen;
  int64_t count = 0, position = 0;
  auto visit = [&](const Value& v) {
    const HBObject* o = v.asObject();
    // The seen list counts each object only once. A radio menu, for instance, is reached through
    // every one of its radios.
    if (!o || std::find(seen.begin(), seen.end(), o) != seen.end()) return;
    seen.push_back(o);
    // Only objects of the same class as the target are counted, so a TButton counts other
    // TButtons, and both scroll bar kinds share one numbering.
    if (o->className() != target->className()) return;
    ++count;
    if (o == target) position = count;
  };
  if (const ArrayData* list = form->aControls.asArray()) {
    for (const Value& c : list->items) {
      // A control's group is visited before the control itself, so a radio menu is counted ahead
      // of its radios.
      if (auto* w = as<TWindow>(c)) visit(w->tabGroup());
      visit(c);
    }
  }
  // A control already listed keeps its own place. One not yet listed takes the next number: with
  // two buttons listed, "oBtn" gives "oBtn3".
  const int64_t n = position ? position : count + 1;
  return Value(cPrefix.asString() + std::to_string(n));
}

Value TToolBar::AddBitmap(const Value& nRow, const Value& nCol) {
  TDesigner* form = activeForm();
  if (!form) return Value();
  // The 100 by 100 size passed here is the same one placed moves the bitmap to.
  const Value made = create<TBitmap>(nRow, nCol, 100, 100, Value(), Value(), Value(), Value(form), Value(), Value(),
                                     Value(), Value(), Value(), Value(), Value(), Value(), true, Value(), true);
  return placed(made, "oBmp", at(nRow), at(nCol), 100, 100);
}

Value TToolBar::AddBrowse(const Value& nRow, const Value& nCol) {
  TDesigner* form = activeForm();
  if (!form) return Value();
  std::vector<Value> args(24);
  args[0] = nRow;
  args[1] = nCol;
  args[2] = 200;
  args[3] = 150;
  args[7] = Value(form);
  args[21] = true;
  args[23] = true;
  Ref<TCBrowse> browse = make<TCBrowse>();
  Args browseArgs(args.data(), args.size());
  const Value made = browse->New(browseArgs);
  // The browse starts over an empty array. Each of its three columns shows "" from its block, at a
  // width of 90.
  browse->SetArray(Value::array(size_t{0}));
  for (const char* heading : {"One", "Two", "Three"}) {
    Ref<TCColumn> column = make<TCColumn>();
    invoke<&TCColumn::New>(*column, heading, block([](Args&) { return Value(""); }));
    column->nWidth = 90;
    browse->AddColumn(Value(column.get()));
  }
  return placed(made, "oBrw", at(nRow), at(nCol), 200, 150);
}

Value TToolBar::AddButton(const Value& nRow, const Value& nCol) {
  TDesigner* form = activeForm();
  if (!form) return Value();
  const Value made =
      create<TButton>(nRow, nCol, "&Button", Value(form), Value(), 80, 25, Value(), Value(), false, true, true);
  // The button's double click sets OnClick and opens that method in the source page.
  if (auto* b = as<TWindow>(made)) clickMethodOnDoubleClick(*b);
  return placed(made, "oBtn", at(nRow), at(nCol), 80, 25);
}

Value TToolBar::AddCheck(const Value& nRow, const Value& nCol) {
  TDesigner* form = activeForm();
  if (!form) return Value();
  // The check box's value starts as false, held in a block-owned variable.
  const Value made = create<TCheckBox>(nRow, nCol, "&CheckBox", variable(Value(false)), Value(form), 90, 25, Value(),
                                       Value(), Value(), Value(), Value(), Value(), true, true);
  if (auto* c = as<TControl>(made)) {
    c->Set3DLook(true);
    clickMethodOnDoubleClick(*c);
  }
  return placed(made, "oChk", at(nRow), at(nCol), 90, 25);
}

Value TToolBar::AddCombo(const Value& nRow, const Value& nCol) {
  TDesigner* form = activeForm();
  if (!form) return Value();
  // The combo box's value starts as "&One", over the three items.
  const Value made = create<TComboBox>(nRow, nCol, variable(Value("&One")), threeItems(), 85, 60, Value(form), Value(),
                                       Value(), Value(), Value(), Value(), true, Value(), Value(), Value(), Value(),
                                       true);
  if (auto* c = as<TControl>(made)) c->Set3DLook(true);
  return placed(made, "oCbx", at(nRow), at(nCol), 85, 60);
}

Value TToolBar::AddDbf(const Value& nRow, const Value& nCol) {
  TDesigner* form = activeForm();
  if (!form) return Value();
  // Components are shown as 30 by 29 tiles, whatever size they are created at.
  const Value made = create<TDbfComp>(nRow, nCol, Value(form), true, Value(), "DataBase");
  return placed(made, "oDbf", at(nRow), at(nCol), 30, 29);
}

Value TToolBar::AddFolder(const Value& nRow, const Value& nCol) {
  TDesigner* form = activeForm();
  if (!form) return Value();
  const Value made = create<TFolder>(nRow, nCol, threePrompts(), Value(), Value(form), Value(), Value(), Value(), true,
                                     true, 200, 150);
  return placed(made, "oFld", at(nRow), at(nCol), 200, 150);
}

Value TToolBar::AddGet(const Value& nRow, const Value& nCol) {
  TDesigner* form = activeForm();
  if (!form) return Value();
  // The edit's value is 20 blanks, so there are 20 characters to type into.
  const Value made = create<TGet>(nRow, nCol, variable(Value(std::string(20, ' '))), Value(form), 120, 25, Value(),
                                  Value(), Value(), Value(), Value(), true, Value(), true);
  if (auto* c = as<TControl>(made)) c->Set3DLook(true);
  return placed(made, "oGet", at(nRow), at(nCol), 120, 25);
}

Value TToolBar::AddGroup(const Value& nRow, const Value& nCol) {
  TDesigner* form = activeForm();
  if (!form) return Value();
  const int row = at(nRow), col = at(nCol);
  // TGroup is given corners, while placed is given a size. A click at (10, 20) gives corners (10,
  // 20) and (259, 169), which is 150 wide and 250 high, matching Move(10, 20, 150, 250).
  const Value made = create<TGroup>(row, col, row + 249, col + 149, "&Group", Value(form), Value(), Value(), true, true);
  if (auto* c = as<TControl>(made)) c->Set3DLook(true);
  return placed(made, "oGrp", row, col, 150, 250);
}

Value TToolBar::AddHScroll(const Value& nRow, const Value& nCol) {
  TDesigner* form = activeForm();
  if (!form) return Value();
  // Both scroll bar kinds use the prefix "oScr" and the same class. A horizontal bar and then a
  // vertical one become oScr1 and oScr2.
  return placed(scrollBar(*form, nRow, nCol, false, 100, 20), "oScr", at(nRow), at(nCol), 100, 20);
}

Value TToolBar::AddVScroll(const Value& nRow, const Value& nCol) {
  TDesigner* form = activeForm();
  if (!form) return Value();
  return placed(scrollBar(*form, nRow, nCol, true, 20, 100), "oScr", at(nRow), at(nCol), 20, 100);
}

Value TToolBar::AddLabel(const Value& nRow, const Value& nCol) {
  TDesigner* form = activeForm();
  if (!form) return Value();
  // The label's text comes from a block that answers "&Label:".
  const Value made = create<TSay>(nRow, nCol, block([](Args&) { return Value("&Label:"); }), Value(form), Value(),
                                  Value(), false, false, false, true, Value(), Value(), 45, 20, true);
  // A right click on the label shows a message reading "Click".
  if (auto* s = as<TWindow>(made)) s->bRClicked = block([](Args&) { return fn::MSGINFO("Click"); });
  return placed(made, "oSay", at(nRow), at(nCol), 45, 20);
}

Value TToolBar::AddListBox(const Value& nRow, const Value& nCol) {
  TDesigner* form = activeForm();
  if (!form) return Value();
  // The list box starts with "One" as its value, which is the first of the three items.
  const Value made = create<TListBox>(nRow, nCol, variable(Value("One")), threeItems(), 90, 100, Value(), Value(form),
                                      Value(), Value(), Value(), true, true);
  if (auto* c = as<TControl>(made)) c->Set3DLook(true);
  return placed(made, "oLbx", at(nRow), at(nCol), 90, 100);
}

Value TToolBar::AddMeter(const Value& nRow, const Value& nCol) {
  TDesigner* form = activeForm();
  if (!form) return Value();
  // The meter's value starts at 0.
  const Value made = create<TMeter>(nRow, nCol, variable(Value(int64_t{0})), 100, Value(form), 110, 20, Value(), true,
                                    Value(), Value(), Value(), Value(), Value(), Value(), Value(), true);
  return placed(made, "oMet", at(nRow), at(nCol), 110, 20);
}

Value TToolBar::AddMGet(const Value& nRow, const Value& nCol) {
  TDesigner* form = activeForm();
  if (!form) return Value();
  std::vector<Value> args(21);
  args[0] = nRow;
  args[1] = nCol;
  args[2] = variable(Value(std::string(20, ' ')));
  args[3] = Value(form);
  args[4] = 200;
  args[5] = 150;
  args[11] = true;
  args[20] = true;
  Ref<TMultiGet> memo = make<TMultiGet>();
  Args memoArgs(args.data(), args.size());
  const Value made = memo->New(memoArgs);
  // Set3DLook is called directly on the memo, since memo already holds the TMultiGet.
  memo->Set3DLook(true);
  return placed(made, "oMemo", at(nRow), at(nCol), 200, 150);
}

Value TToolBar::AddPdMenu(const Value& nRow, const Value& nCol) {
  TDesigner* form = activeForm();
  if (!form) return Value();
  // The menu component sets its menu as the form's; the form shows what
  // is selected in it in the inspector.
  const Value made = create<TMnuComp>(nRow, nCol, Value(form), true, Value(), "Menu");
  return placed(made, "oMenu", at(nRow), at(nCol), 30, 29);
}

Value TToolBar::AddRadio(const Value& nRow, const Value& nCol) {
  TDesigner* form = activeForm();
  if (!form) return Value();
  // Each radio is 90 by 25 and they are stacked downwards. A click at row 40 puts them at rows 40,
  // 65 and 90.
  constexpr int kWidth = 90, kHeight = 25;
  std::vector<Value> args(18);
  args[0] = nRow;
  args[1] = nCol;
  args[2] = threePrompts();
  args[3] = variable(Value(int64_t{1}));
  args[4] = Value(form);
  args[12] = kWidth;
  args[13] = kHeight;
  args[15] = true;
  args[16] = true;
  args[17] = true;
  Ref<TRadMenu> menu = make<TRadMenu>();
  Args menuArgs(args.data(), args.size());
  const Value made = menu->New(menuArgs);
  // The menu is named before its radios. GetVarName reaches the menu through the radios' group, so
  // the menu is numbered among the radio menus and not among the radios.
  menu->cVarName = GetVarName(made, "oRadMnu");
  // The radios are the form's controls: each is named, inspected and
  // declared as the other controls are.
  for (int64_t i = 1; TRadio* radio = menu->radio(i); ++i)
    placed(Value(radio), "oRad", at(nRow) + static_cast<int>(i - 1) * kHeight, at(nCol), kWidth, kHeight);
  // The menu itself never passes through placed, so it is declared here after its radios.
  if (TWndCode* code = codeWindow(); code && form->oEdit.isObject()) {
    code->setActiveEdit(form->oEdit);
    code->AddData(menu->cVarName);
  }
  return made;
}

Value TToolBar::AddReport(const Value& nRow, const Value& nCol) {
  TDesigner* form = activeForm();
  if (!form) return Value();
  // The report is a tile like the table and the menu, shown at 30 by 29.
  const Value made = create<TRepComp>(nRow, nCol, Value(form), true, Value(), "RepComp");
  return placed(made, "oRpt", at(nRow), at(nCol), 30, 29);
}

Value TToolBar::AddTabs(const Value& nRow, const Value& nCol) {
  TDesigner* form = activeForm();
  if (!form) return Value();
  const Value made =
      create<TTabs>(nRow, nCol, threePrompts(), Value(), Value(form), Value(), Value(), Value(), true, true, 200, 20);
  return placed(made, "oTab", at(nRow), at(nCol), 200, 20);
}

Value TToolBar::AddTimer(const Value& nRow, const Value& nCol) {
  TDesigner* form = activeForm();
  if (!form) return Value();
  // A 700 ms timer is made on the form. It is then wrapped in a component, which is the part shown
  // as a tile.
  const Value timer = create<TTimer>(700, Value(), Value(form));
  const Value made = create<TComponent>(nRow, nCol, Value(form), true, timer, "Timer");
  if (auto* c = as<TComponent>(made)) {
    // The component is given the four property names listed here and a single event, OnTimer.
    invoke<&TComponent::PropertiesAccess>(*c, Value::array({"cVarName", "lActive", "nInterval", "Cargo"}));
    c->aEvents = Value::array({"OnTimer"});
  }
  return placed(made, "oTmr", at(nRow), at(nCol), 30, 29);
}

}  // namespace xb
