// The floating palette window: its tabs and buttons, the pressed kind and
// the forms' clicks that create it, and the VBX files it installs. The
// creators themselves are in toolbar_creators.cpp.
//
// The blocks the window hands its tabs, buttons and the forms find the
// palette through its window handle, so none of them keeps it alive; a
// button's own action holds the button, a cycle the collector frees once
// the palette has gone.
#include "ide/toolbar.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "ide/ambrelide.h"
#include "ide/designer.h"
#include "ide/envresources.h"
#include "ide/wndprj.h"
#include "native/bitmappair.h"
#include "native/commdlg.h"
#include "native/msgbox.h"
#include "native/native.h"
#include "native/profile.h"
#include "runtime/block.h"
#include "runtime/fn_string.h"
#include "source/classes/bar.h"
#include "source/classes/btnbmp.h"
#include "source/classes/control.h"
#include "source/classes/dialog.h"
#include "source/classes/members.h"
#include "source/classes/tabs.h"
#include "source/classes/wbrowse.h"

namespace xb {

XB_CLASS(TToolBar, TWindow) {
  c.data("oTabs", &TToolBar::oTabs)
      .data("oBtnSel", &TToolBar::oBtnSel)
      .data("aVBX", &TToolBar::aVBX)
      .overrides<&TToolBar::New>("New")
      .method<&TToolBar::SelButton>("SelButton")
      .method<&TToolBar::SetBar>("SetBar")
      .method<&TToolBar::SetButton>("SetButton")
      .method<&TToolBar::AddBitmap>("AddBitmap")
      .method<&TToolBar::AddBrowse>("AddBrowse")
      .method<&TToolBar::AddButton>("AddButton")
      .method<&TToolBar::AddCheck>("AddCheck")
      .method<&TToolBar::AddCombo>("AddCombo")
      .method<&TToolBar::AddDbf>("AddDbf")
      .method<&TToolBar::AddFolder>("AddFolder")
      .method<&TToolBar::AddGet>("AddGet")
      .method<&TToolBar::AddGroup>("AddGroup")
      .method<&TToolBar::AddHScroll>("AddHScroll")
      .method<&TToolBar::AddLabel>("AddLabel")
      .method<&TToolBar::AddListBox>("AddListBox")
      .method<&TToolBar::AddMeter>("AddMeter")
      .method<&TToolBar::AddMGet>("AddMGet")
      .method<&TToolBar::AddPdMenu>("AddPdMenu")
      .method<&TToolBar::AddRadio>("AddRadio")
      .method<&TToolBar::AddReport>("AddReport")
      .method<&TToolBar::AddTabs>("AddTabs")
      .method<&TToolBar::AddTimer>("AddTimer")
      .method<&TToolBar::AddVbx>("AddVbx")
      .method<&TToolBar::AddVScroll>("AddVScroll")
      .method<&TToolBar::BuildControl>("BuildControl")
      .method<&TToolBar::ClearBar>("ClearBar")
      .method<&TToolBar::GetVarName>("GetVarName")
      .method<&TToolBar::RestoreStatus>("RestoreStatus")
      .method<&TToolBar::VbxInstall>("VbxInstall");
}

namespace {

// Button 1 is the pointer; the Standard tab's eleven kinds fill buttons 2 to 12.
constexpr int64_t kButtons = 12;  // the pointer and eleven kinds
// The position of "&VBXs" in tabs(), counted from 1.
constexpr int kVbxTab = 5;
// The resource ids a VBX file is searched for: its normal and its pressed button bitmap.
constexpr WORD kVbxBitmap = 8000, kVbxPressedBitmap = 8001;

// Looks the palette up by its window handle each time, so a block holding only the handle gets
// null once the window is gone instead of keeping the palette alive.
TToolBar* palette(HWND h) { return as<TToolBar>(windowObject(h)); }

// Answers a copy of the items, or none for a non-array, so a loop over it is unaffected when the
// array changes during that loop.
std::vector<Value> itemsOf(const Value& array) {
  const ArrayData* a = array.asArray();
  return a ? a->items : std::vector<Value>();
}

// One button of a tab: bitmaps, tooltip, the forms' cursor and the
// creator's name (none for a kind the palette does not create).
struct Kind {
  const char *bitmap, *pressed, *toolTip, *cursor, *creator;
};
struct Tab {
  const char* prompt;
  std::vector<Kind> kinds;
};

// Tabs with no kinds leave every button from 2 on cleared; a kind with a null creator gets bitmaps
// and a tooltip but no action.
const std::array<Tab, 7>& tabs() {
  static const std::array<Tab, 7> table{{
      {"&Standard",
       {{"Static", "Static2", "Label", "PutSay", "AddLabel"},
        {"Btn", "Btn2", "Button", "PutBtn", "AddButton"},
        {"Get", "Get2", "Get", "PutGet", "AddGet"},
        {"MGet", "MGet2", "Memo", "PutMGet", "AddMGet"},
        {"Check", "Check2", "CheckBox", "PutCheck", "AddCheck"},
        {"Radio", "Radio2", "Radios", "PutRad", "AddRadio"},
        {"ListBox", "ListBox2", "ListBox", "PutLbx", "AddListBox"},
        {"ComboBox", "ComboBo2", "ComboBox", "PutCbx", "AddCombo"},
        {"HScroll", "HScroll2", "Hor.Scroll", "PutHScr", "AddHScroll"},
        {"VScroll", "VScroll2", "Ver.Scroll", "PutVScr", "AddVScroll"},
        {"Group", "Group2", "Group", "PutGrp", "AddGroup"}}},
      {"&Additional",
       {{"Menu", "Menu2", "PullDown Menu", "PutPdM", "AddPdMenu"},
        {"Bitmap", "Bitmap2", "Bitmap", "PutBmp", "AddBitmap"},
        {"Tabs", "Tabs2", "Tabs", "PutTabs", "AddTabs"},
        {"Folder", "Folder2", "Folder", "PutFold", "AddFolder"},
        {"Meter", "Meter2", "Meter", "PutMet", "AddMeter"},
        {"Timer", "Timer2", "Timer", "PutTim", "AddTimer"}}},
      {"&DataBase",
       {{"DataBase", "DataBas2", "DataBase", "PutDbf", "AddDbf"},
        {"BrowCol", "BrowCol2", "Browse", "PutBrw", "AddBrowse"},
        {"RepComp", "RepComp2", "Report", "PutBrw", "AddReport"},
        {"Query", "Query2", "Query", "PutBrw", nullptr},
        {"Process", "Process2", "Process", "PutBrw", nullptr}}},
      {"D&ialogs", {}},
      {"&VBXs", {}},
      {"Win95", {}},
      {"Internet", {}},
  }};
  return table;
}

// Cuts after the last backslash, slash or colon: "c:\\vbx\\grid.vbx" gives "grid.vbx".
std::string withoutFolder(const std::string& file) {
  const size_t slash = file.find_last_of("\\/:");
  return slash == std::string::npos ? file : file.substr(slash + 1);
}

std::string withoutExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// The bitmap resource `id` of a module loaded as data, as a bitmap pair.
native::BitmapPair moduleBitmap(HMODULE module, WORD id) {
  // Any failed step leaves an empty pair, which showVbx takes as a missing bitmap.
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), reinterpret_cast<LPCSTR>(RT_BITMAP));
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const void* dib = loaded ? LockResource(loaded) : nullptr;
  return dib ? native::PairFromDib(nullptr, dib, SizeofResource(module, found)) : native::BitmapPair{};
}

// The project's forms, and the active form when it is not one of them.
std::vector<TDesigner*> forms() {
  std::vector<TDesigner*> list;
  TAmbrelIDE* env = environment();
  if (!env) return list;
  if (auto* project = as<TWndPrj>(env->oProject))
    for (const Value& f : itemsOf(project->aForms))
      if (auto* d = as<TDesigner>(f)) list.push_back(d);
  // The active form is added only when the project does not already hold it, so no form is visited
  // twice.
  if (auto* active = as<TDesigner>(env->oActiveForm); active && std::find(list.begin(), list.end(), active) == list.end())
    list.push_back(active);
  return list;
}

bool inProject(const TWndPrj& project, const TDesigner& form) {
  const std::vector<Value> list = itemsOf(project.aForms);
  // Compares object identity, not names or files.
  return std::any_of(list.begin(), list.end(), [&](const Value& f) { return as<TDesigner>(f) == &form; });
}

// The creator's name as the table or a caller gives it, "()" dropped.
std::string creatorName(const Value& cCreator) {
  std::string name = cCreator.asString();
  // "AddLabel()" becomes "AddLabel"; a bare "()" is left as it is, as its size is not above 2.
  if (name.size() > 2 && name.compare(name.size() - 2, 2, "()") == 0) name.resize(name.size() - 2);
  return name;
}

}  // namespace

// Buttons are counted from 1 in the bar's controls; out of range, or a control that is not a
// bitmap button, answers null.
TBtnBmp* TToolBar::button(int64_t n) const {
  auto* bar = as<TBar>(oBar);
  if (!bar || n < 1) return nullptr;
  const std::vector<Value> buttons = itemsOf(bar->aControls);
  return n <= static_cast<int64_t>(buttons.size()) ? as<TBtnBmp>(buttons[static_cast<size_t>(n - 1)]) : nullptr;
}

TDesigner* TToolBar::activeForm() const {
  TAmbrelIDE* env = environment();
  return env ? as<TDesigner>(env->oActiveForm) : nullptr;
}

// The palette is a fixed-size tool window at pixel coordinates; tabs and the bar of buttons are
// built before the first SetBar fills the buttons.
Value TToolBar::New(Args&) {
  Value self(this);
  TWindow::NewWith(WindowArgs{.top = 375,
                              .left = 210,
                              .bottom = 451,
                              .right = 628,
                              .caption = "Tools",
                              .border = "NONE",
                              .minimizeBox = false,
                              .maximizeBox = false,
                              .pixels = true});
  SetColor("N/W", Value(), Value());
  ToolWindow();
  const HWND wnd = hwndOf(hWnd);

  std::vector<Value> prompts;
  for (const Tab& tab : tabs()) prompts.emplace_back(tab.prompt);
  // The tabs' block is handed the chosen tab's number and refills the buttons through SetBar.
  oTabs = create<TTabs>(35, 0, Value::array(std::move(prompts)), block([wnd](Args& t) {
                          if (TToolBar* p = palette(wnd)) p->SetBar(t[1]);
                          return Value();
                        }),
                        self, Value(), Value(), Value(), true, Value(), 450, 20);

  const Value bar = create<TBar>(self, 33, 33, true);
  for (int64_t i = 1; i <= kButtons; ++i) {
    Ref<TBtnBmp> b = make<TBtnBmp>();
    Value action;
    // Only the pointer gets bitmaps, the tooltip "Pointer" and an action at creation; the others
    // stay blank until SetBar loads a tab.
    if (i == 1) {
      action = block([wnd](Args&) {
        if (TToolBar* p = palette(wnd)) p->restorePointer();
        return Value();
      });
    }
    invoke<&TBtnBmp::NewBar>(*b, i == 1 ? Value("Arrow") : Value(), i == 1 ? Value("Arrow2") : Value(), Value(),
                             Value(), Value(), action, false, bar, Value(), Value(),
                             i == 1 ? Value("Pointer") : Value(""), i == 1);
    // The pointer starts as the selected button.
    if (i == 1) oBtnSel = Value(b.get());
  }
  SetBar(1);
  Show();
  // Closing only hides the window: the block hides it and answers false, so the palette survives
  // to be shown again.
  bValid = block([wnd](Args&) {
    ShowWindow(wnd, SW_HIDE);
    return Value(false);
  });

  const std::string ini = settingsFile();
  std::vector<Value> installed;
  // Keys are read from 1 upward and the first missing or empty one ends the list, which is why
  // recordVbx writes keys with no gaps.
  for (int key = 1;; ++key) {
    const Value file = fn::GETPVPROFSTRING("VBX", std::to_string(key), "", ini);
    if (!file.isString() || file.asString().empty()) break;
    installed.push_back(file);
  }
  aVBX = Value::array(std::move(installed));
  return self;
}

Value TToolBar::SelButton(const Value& oBtn) {
  // The previous button is raised only when another one is chosen, so choosing the pressed button
  // again leaves it down.
  if (auto* previous = as<TBtnBmp>(oBtnSel); previous && !oBtnSel.sameAs(oBtn)) previous->GoUp();
  if (auto* chosen = as<TBtnBmp>(oBtn)) chosen->GoDown();
  oBtnSel = oBtn;
  return Value();
}

// Cancels any pending placement: the pointer pressed, the project's cursor and click reset, and
// every form's click handlers cleared.
void TToolBar::restorePointer() {
  if (TBtnBmp* pointer = button(1)) SelButton(Value(pointer));
  TAmbrelIDE* env = environment();
  auto* project = env ? as<TWndPrj>(env->oProject) : nullptr;
  if (project) {
    project->ResetCursor();
    project->ResetClick();
  }
  for (TDesigner* form : forms()) {
    // A form read from a text is outside the project.
    if (!project || !inProject(*project, *form)) {
      form->SetCursorTo(Value());
      form->bLClicked = Value();
    }
    for (const Value& c : itemsOf(form->aControls))
      if (auto* w = as<TWindow>(c)) w->bLClicked = Value();
  }
}

// Out-of-range tab numbers do nothing. Kinds fill buttons from 2 on; for Additional, six kinds
// fill 2 to 7 and ClearBar(8) blanks 8 to 12, while Standard's eleven reach 12 and clear nothing.
Value TToolBar::SetBar(const Value& nTab) {
  const int64_t tab = nTab.asInt();
  if (tab < 1 || tab > static_cast<int64_t>(tabs().size())) return Value();
  restorePointer();
  const std::vector<Kind>& kinds = tabs()[static_cast<size_t>(tab - 1)].kinds;
  int64_t n = 2;
  for (const Kind& k : kinds) {
    invoke<&TToolBar::SetButton>(*this, n++, k.bitmap, k.pressed, k.toolTip, k.cursor,
                                 k.creator ? Value(k.creator) : Value());
  }
  if (tab != kVbxTab) {
    if (n <= kButtons) ClearBar(n);
    return Value();
  }
  // The VBXs tab has no kinds: every button from 2 is blanked and given the VBX action, installed
  // files take buttons in order, and a file that cannot be shown does not use up a button.
  ClearBar(2);
  for (int64_t i = 2; i <= kButtons; ++i) setVbxAction(i);
  for (const Value& file : itemsOf(aVBX)) {
    if (n > kButtons) break;
    if (showVbx(n, file.asString())) ++n;
  }
  // Buttons left over offer installation; their tooltip says so.
  for (; n <= kButtons; ++n) {
    if (TBtnBmp* b = button(n)) b->cToolTip = "VBX Install";
  }
  return Value();
}

// The action of a button of the VBXs tab: an installed VBX (its cargo)
// is pressed as a kind, any other button installs one. The same block
// serves both, so installing does not replace the action that runs.
void TToolBar::setVbxAction(int64_t n) {
  // The block decides at click time from the button's cargo, so showing a VBX on the button
  // changes what it does without a new block; holding keeps the button alive with the block.
  TBtnBmp* b = button(n);
  if (!b) return;
  const HWND wnd = hwndOf(hWnd);
  b->bAction = block(holding(Value(b)), [wnd, n](Args&, const Value& btn) {
    TToolBar* p = palette(wnd);
    if (!p) return Value();
    if (as<TBtnBmp>(btn)->Cargo.isArray())
      p->BuildControl(btn, "PutDbf", "AddVbx");
    else
      p->VbxInstall(n);
    return Value();
  });
}

// Arguments are the button number, the normal and pressed bitmaps, the tooltip, the forms' cursor
// and the creator's name.
Value TToolBar::SetButton(Args& a) {
  TBtnBmp* b = button(a.ni(1));
  if (!b) return Value();
  b->FreeBitmaps();
  invoke<&TBtnBmp::LoadBitmaps>(*b, a[2], a[3]);
  b->cToolTip = a[4];
  b->Cargo = Value();
  b->bAction = Value();
  // Only a non-empty creator name gives the button an action, so kinds whose creator is null stay
  // inert.
  if (a[6].isString() && !a.cs(6).empty()) {
    const HWND wnd = hwndOf(hWnd);
    const Value cursor = a[5], creator = a[6];
    b->bAction = block(holding(Value(b)), [wnd, cursor, creator](Args&, const Value& btn) {
      if (TToolBar* p = palette(wnd)) p->BuildControl(btn, cursor, creator);
      return Value();
    });
  }
  b->GoUp();
  return Value();
}

Value TToolBar::ClearBar(const Value& n) {
  // Starts at n, at least 1, and runs until button() answers null, that is past the bar's last
  // control.
  for (int64_t i = std::max<int64_t>(1, n.asInt()); TBtnBmp* b = button(i); ++i) {
    b->FreeBitmaps();
    b->cToolTip = "";
    b->bAction = Value();
    b->Cargo = Value();
    b->GoUp();
  }
  return Value();
}

// Presses the button and arms every form: the cursor is changed and a left click on the form or on
// any of its controls creates the control at that point.
Value TToolBar::BuildControl(const Value& oBtn, const Value& cCursor, const Value& cCreator) {
  SelButton(oBtn);
  const HWND wnd = hwndOf(hWnd);
  const std::string creator = creatorName(cCreator);
  // The click's point on the form, the form made the active one, the
  // creator run there, and the pointer back.
  auto create = [wnd, creator](HWND formWnd, int row, int col) {
    // The palette is looked up again after the creator has run, as that code may have closed it;
    // the pointer is restored only if it still exists.
    TToolBar* p = palette(wnd);
    auto* form = as<TDesigner>(windowObject(formWnd));
    if (!p || !form) return;
    if (TAmbrelIDE* env = environment()) env->oActiveForm = Value(form);
    // Calls the palette's method named by the creator, such as AddLabel, with the row and column
    // of the click.
    send(Value(p), creator, row, col);
    if (TToolBar* still = palette(wnd)) still->restorePointer();
  };
  for (TDesigner* form : forms()) {
    form->SetCursorTo(cCursor);
    const HWND formWnd = hwndOf(form->hWnd);
    form->bLClicked = block([create, formWnd](Args& a) {
      // Coordinates are narrowed to 16-bit signed values, so 65535 becomes -1.
      create(formWnd, static_cast<int16_t>(a[1].asInt()), static_cast<int16_t>(a[2].asInt()));
      return Value();
    });
    // A click on a control counts at its point on the form.
    for (const Value& c : itemsOf(form->aControls)) {
      auto* w = as<TWindow>(c);
      if (!w) continue;
      const HWND ctrlWnd = hwndOf(w->hWnd);
      w->bLClicked = block([create, formWnd, ctrlWnd](Args& a) {
        // The click block is given row then column, so argument 2 is x and argument 1 is y; the
        // point is then mapped from the control to the form.
        POINT pt{static_cast<int16_t>(a[2].asInt()), static_cast<int16_t>(a[1].asInt())};
        MapWindowPoints(ctrlWnd, formWnd, &pt, 1);
        create(formWnd, pt.y, pt.x);
        return Value();
      });
    }
  }
  return Value();
}

Value TToolBar::VbxInstall(const Value& n) {
  const std::string file =
      fn::CGETFILE("VBX control(*.vbx)|*.vbx", "Select a VBX file to install", Value(), "c:\\windows\\system")
          .asString();
  // A cancelled dialog or a file that no longer exists installs nothing.
  if (file.empty() || GetFileAttributesA(file.c_str()) == INVALID_FILE_ATTRIBUTES) return Value();
  if (!showVbx(n.asInt(), file)) {
    fn::MSGALERT("Cannot read the VBX file " + file);
    return Value();
  }
  // The file is recorded only after its button could show it.
  recordVbx(file);
  return Value();
}

bool TToolBar::showVbx(int64_t n, const std::string& file) {
  TBtnBmp* b = button(n);
  if (!b) return false;
  // Its code is 16-bit: the file is read for its resources only.
  HMODULE module =
      LoadLibraryExA(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!module) return false;
  const native::BitmapPair normal = moduleBitmap(module, kVbxBitmap);
  const native::BitmapPair pressed = moduleBitmap(module, kVbxPressedBitmap);
  FreeLibrary(module);
  // Without a normal bitmap the button is left unchanged and any pressed bitmap already made is
  // freed.
  if (!normal.bitmap) {
    if (pressed.bitmap) fn::PALBMPFREE(native::handleValue(pressed.bitmap), native::handleValue(pressed.palette));
    return false;
  }
  b->FreeBitmaps();
  b->hBitmap1 = native::handleValue(normal.bitmap);
  b->hPalette1 = native::handleValue(normal.palette);
  b->hBitmap2 = native::handleValue(pressed.bitmap);
  b->hPalette2 = native::handleValue(pressed.palette);
  fn::PALBMPNEW(b->hWnd, b->hBitmap1, b->hPalette1);
  if (pressed.bitmap) fn::PALBMPNEW(b->hWnd, b->hBitmap2, b->hPalette2);
  const std::string name = withoutExtension(withoutFolder(file));
  b->cToolTip = name;
  // The cargo is the file and its upper-case base name, "c:\\vbx\\grid.vbx" giving
  // {"c:\\vbx\\grid.vbx", "GRID"}; a cargo array is what marks the button as an installed VBX.
  b->Cargo = Value::array({Value(file), Value(upper(name))});
  b->GoUp();
  return true;
}

void TToolBar::recordVbx(const std::string& file) {
  std::vector<Value>& installed = aVBX.asArray()->items;
  // A file is recorded once, compared without regard to case.
  for (const Value& f : installed)
    if (upper(f.asString()) == upper(file)) return;
  installed.emplace_back(file);
  // The key is the new count, so with two files recorded a third is written under "3" and New
  // reads the keys back without a gap.
  fn::WRITEPPROSTRING("VBX", std::to_string(installed.size()), file, settingsFile());
}

Value TToolBar::AddVbx(const Value&, const Value&) {
  // With no selected bitmap button the message names no control.
  const auto* b = as<TBtnBmp>(oBtnSel);
  const std::string cls = b ? elementAt(b->Cargo, 1).asString() : std::string();
  fn::MSGINFO("The VBX control " + cls + " needs a 16-bit program");
  return Value();
}

}  // namespace xb

using namespace xb;

// MENUINSPECT(oMenu): the dialog "MenuInspect" with its empty browse of
// menu items, centred.
XB_FUNC(MENUINSPECT) {
  const Value dlg = create<TDialog>(Value(), Value(), Value(), Value(), Value(), "MenuInspect", environmentResources());
  auto* dialog = as<TDialog>(dlg);
  if (!dialog) return Value();
  Ref<TWBrowse> browse = make<TWBrowse>();
  // The browse's line block always shows one empty cell, and its array is set empty, so it lists
  // no items.
  invoke<&TWBrowse::ReDefine>(*browse, 110, block([](Args&) { return Value::array({Value("")}); }), dlg,
                              Value::array({Value("MenuItems")}));
  browse->SetArray(Value::array(size_t{0}));
  invoke<&TDialog::Activate>(*dialog, Value(), Value(), Value(), true);
  return Value();
}
