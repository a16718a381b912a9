// The floating palette under Wine, over a project's form with the real
// inspector and code window of an environment set up by hand: the window,
// its tabs and the buttons each tab fills or empties; pressing a button
// releases the one pressed before; a kind pressed gives the forms its
// cursor, and a real click on the form creates the control there with its
// size, name, inspector entry and DATA line; double clicks on buttons and
// check boxes name and insert their click methods; the controls made are
// saved with the form and read back; VBX files installed from the file
// dialog; the menu inspector's dialog.
#include <windows.h>

#include <commctrl.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ide/ambrelide.h"
#include "ide/component.h"
#include "ide/designer.h"
#include "ide/inspector.h"
#include "ide/mnucomp.h"
#include "ide/toolbar.h"
#include "ide/wndcode.h"
#include "ide/wndprj.h"
#include "runtime/block.h"
#include "runtime/object.h"
#include "source/classes/bar.h"
#include "source/classes/btnbmp.h"
#include "source/classes/cbrowse.h"
#include "source/classes/ccolumn.h"
#include "source/classes/combobox.h"
#include "source/classes/control.h"
#include "source/classes/cursor.h"
#include "source/classes/folder.h"
#include "source/classes/get.h"
#include "source/classes/listbox.h"
#include "source/classes/radio.h"
#include "source/classes/tabs.h"
#include "source/classes/txtedit.h"
#include "source/classes/wbrowse.h"
#include "tests/ide/designenv.h"
#include "tests/support/gui.h"
#include "tests/support/live.h"
#include "tests/support/steps.h"
#include "tests/support/tooltips.h"

using namespace xb;
namespace fs = std::filesystem;

namespace {

fs::path besideTests(const char* name) {
  char exe[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, exe, sizeof exe);
  return fs::path(exe).parent_path() / name;
}

class Palette : public xbtest::DesignEnv {
protected:
  Palette() : DesignEnv("xb_palette") {}

  void SetUp() override {
    DesignEnv::SetUp();
    withTools();
    ide().oProject = create<TWndPrj>();
  }

  void TearDown() override {
    if (auto* p = as<TToolBar>(palette_)) {
      const HWND h = handleOf(p->hWnd);
      p->bValid = Value();
      p->End();
      EXPECT_TRUE(xbtest::waitUntil([&] { return !IsWindow(h); }, "the palette's end"));
    }
    palette_ = Value();
    if (auto* p = as<TWndPrj>(ide().oProject)) p->CloseProject();
    DesignEnv::TearDown();
  }

  TWndPrj& project() const { return *as<TWndPrj>(ide().oProject); }

  // A new form of the project (not one of the tear-down's own), shown and
  // active, above the palette's place so that it covers none of its buttons.
  TDesigner& newForm() {
    const Value f = project().NewForm();
    auto* d = as<TDesigner>(f);
    d->Move(0, 300, 544, 360, true);
    d->Show();
    ide().oActiveForm = f;
    xbtest::pumpFor(std::chrono::milliseconds(0));
    return *d;
  }

  TToolBar& open() {
    palette_ = create<TToolBar>();
    xbtest::pumpFor(std::chrono::milliseconds(0));
    return tools();
  }
  TToolBar& tools() const { return *as<TToolBar>(palette_); }
  TBtnBmp& button(int64_t n) const { return *tools().button(n); }

  // A real click on palette button n.
  void press(int64_t n) {
    const HWND h = handleOf(button(n).hWnd);
    ASSERT_TRUE(IsWindowVisible(h));
    xbtest::input::click(h, {10, 10});
    XB_WAIT_UNTIL(button(n).lPressed.asLogical() || !button(n).bAction.isBlock());
  }

  // A real click on the form at `at`, the palette's kind pressed.
  void clickForm(TDesigner& form, POINT at) {
    const HWND h = handleOf(form.hWnd);
    ASSERT_TRUE(xbtest::focus(h));
    xbtest::input::click(h, at);
    xbtest::pumpFor(std::chrono::milliseconds(50));
  }

  std::vector<std::string> toolTips() const {
    std::vector<std::string> out;
    for (int64_t n = 2; n <= 12; ++n) out.push_back(button(n).cToolTip.asString());
    return out;
  }

  Value palette_;
};

// The window at its place titled "Tools", a tool window that closing only
// hides, its seven tabs, the pointer pressed and eleven further buttons.
TEST_F(Palette, WindowTabsAndButtons) {
  TToolBar& p = open();
  const HWND h = handleOf(p.hWnd);
  char title[32] = {};
  GetWindowTextA(h, title, sizeof title);
  EXPECT_STREQ(title, "Tools");
  RECT r{};
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 210);
  EXPECT_EQ(r.top, 375);
  EXPECT_EQ(r.right - r.left, p.nRight.asInt() - p.nLeft.asInt() + 1);
  EXPECT_EQ(p.nRight.asInt(), 628);
  EXPECT_EQ(p.nBottom.asInt(), 451);
  EXPECT_TRUE(GetWindowLongPtrA(h, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_TRUE(IsWindowVisible(h));

  auto* tabs = as<TTabs>(p.oTabs);
  ASSERT_TRUE(tabs);
  EXPECT_EQ(texts(tabs->aPrompts), (std::vector<std::string>{"&Standard", "&Additional", "&DataBase", "D&ialogs",
                                                             "&VBXs", "Win95", "Internet"}));
  EXPECT_EQ(inParent(handleOf(tabs->hWnd)).top, 35);

  EXPECT_EQ(button(1).cToolTip.asString(), "Pointer");
  EXPECT_TRUE(button(1).lPressed.asLogical());
  EXPECT_NE(button(1).hBitmap1.asInt(), 0);
  EXPECT_TRUE(p.oBtnSel.sameAs(Value(&button(1))));
  EXPECT_EQ(tools().button(13), nullptr);
  auto* bar = as<TBar>(p.oBar);
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->nBtnWidth.asInt(), 33);
  EXPECT_EQ(bar->nBtnHeight.asInt(), 33);
  EXPECT_TRUE(bar->l3D.asLogical());
  EXPECT_TRUE(p.aVBX.isArray() && p.aVBX.asArray()->items.empty());

  PostMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0);
  XB_WAIT_UNTIL(!IsWindowVisible(h));
  EXPECT_TRUE(IsWindow(h));
}

// Ended, the palette leaves nothing once a collection ran: its buttons'
// actions hold their buttons.
TEST_F(Palette, NothingOutlivesItsEnd) {
  xbtest::expectGoesWithTheGarbage(
      [&] {
        TToolBar& p = open();
        const HWND h = handleOf(p.hWnd);
        p.bValid = Value();
        p.End();
        EXPECT_TRUE(xbtest::waitUntil([&] { return !IsWindow(h); }, "the palette's end"));
        palette_ = Value();
      },
      "the palette");
}

// Each tab fills the buttons from 2 on with its kinds (bitmaps and
// tooltips) and empties the rest; a tab chosen with the mouse does the same.
TEST_F(Palette, TabsFillAndEmptyTheButtons) {
  TToolBar& p = open();
  const std::string none;
  struct Case {
    int tab;
    std::vector<std::string> tips;
  };
  const Case cases[] = {
      {1, {"Label", "Button", "Get", "Memo", "CheckBox", "Radios", "ListBox", "ComboBox", "Hor.Scroll", "Ver.Scroll",
           "Group"}},
      {2, {"PullDown Menu", "Bitmap", "Tabs", "Folder", "Meter", "Timer", none, none, none, none, none}},
      {3, {"DataBase", "Browse", "Report", "Query", "Process", none, none, none, none, none, none}},
      {4, std::vector<std::string>(11, none)},
      {5, std::vector<std::string>(11, "VBX Install")},
      {6, std::vector<std::string>(11, none)},
  };
  for (const Case& c : cases) {
    p.SetBar(c.tab);
    EXPECT_EQ(toolTips(), c.tips) << "tab " << c.tab;
    for (int64_t n = 2; n <= 12; ++n) {
      const bool kind = !c.tips[static_cast<size_t>(n - 2)].empty() && c.tab != 5;
      EXPECT_EQ(button(n).hBitmap1.asInt() != 0, kind) << "tab " << c.tab << " button " << n;
      EXPECT_EQ(button(n).hBitmap2.asInt() != 0, kind) << "tab " << c.tab << " button " << n;
      // Query and Process have no action.
      const bool acts = c.tab == 5 || (kind && !(c.tab == 3 && n >= 5));
      EXPECT_EQ(button(n).bAction.isBlock(), acts) << "tab " << c.tab << " button " << n;
    }
    EXPECT_TRUE(button(1).lPressed.asLogical());
  }

  auto* tabs = as<TTabs>(p.oTabs);
  const HWND strip = handleOf(tabs->hWnd);
  const int64_t left = tabs->aLeft.asArray()->items.at(1).asInt();
  const int64_t width = tabs->aSizes.asArray()->items.at(1).asInt();
  xbtest::input::click(strip, {static_cast<LONG>(left + width / 2), 10});
  XB_WAIT_UNTIL(button(2).cToolTip.asString() == "PullDown Menu");
  EXPECT_EQ(button(8).cToolTip.asString(), "");
}

// The tooltip of a kind shows over its button.
TEST_F(Palette, ATooltipOnHover) {
  open();
  const HWND h = handleOf(button(3).hWnd);
  xbtest::input::mouseMove(h, {10, 10});
  xbtest::input::mouseMove(h, {12, 11});
  EXPECT_TRUE(xbtest::tooltipShows(h, "Button"));
  SetCursorPos(0, 0);
}

// Pressing a kind releases the button pressed before, gives every form
// of the project the kind's cursor; the pointer takes them back.
TEST_F(Palette, PressingAKindSetsTheFormsCursor) {
  TDesigner& first = newForm();
  TDesigner& second = newForm();
  open();
  press(3);
  EXPECT_FALSE(button(1).lPressed.asLogical());
  EXPECT_TRUE(tools().oBtnSel.sameAs(Value(&button(3))));
  for (TDesigner* form : {&first, &second}) {
    auto* cursor = as<TCursor>(form->oCursor);
    ASSERT_TRUE(cursor);
    EXPECT_NE(cursor->hCursor.asInt(), 0);
    EXPECT_TRUE(form->bLClicked.isBlock());
  }
  // The cursor shows over the form.
  const HWND h = handleOf(first.hWnd);
  xbtest::input::mouseMove(h, {200, 150});
  xbtest::input::mouseMove(h, {201, 151});
  XB_WAIT_UNTIL(GetCursor() == reinterpret_cast<HCURSOR>(as<TCursor>(first.oCursor)->hCursor.asInt()));

  press(5);
  EXPECT_FALSE(button(3).lPressed.asLogical());
  EXPECT_TRUE(button(5).lPressed.asLogical());
  press(1);
  EXPECT_FALSE(button(5).lPressed.asLogical());
  for (TDesigner* form : {&first, &second}) {
    EXPECT_TRUE(form->oCursor.isNil());
    EXPECT_TRUE(form->bLClicked.isNil());
  }
}

// Every creator: its button pressed and a real click on the form make the
// control at the click point with the kind's size and name, its inspector
// entry and its DATA line; the pointer is pressed again and the form's
// cursor and click are gone.
TEST_F(Palette, EachCreatorMakesItsControlAtTheClick) {
  TDesigner& form = newForm();
  open();
  struct Case {
    int tab, button;
    const char* cls;
    int width, height;
    const char* name;
  };
  const Case cases[] = {
      {1, 2, "TSAY", 45, 20, "oSay1"},         {1, 3, "TBUTTON", 80, 25, "oBtn1"},
      {1, 4, "TGET", 120, 25, "oGet1"},        {1, 5, "TMULTIGET", 200, 150, "oMemo1"},
      {1, 6, "TCHECKBOX", 90, 25, "oChk1"},    {1, 8, "TLISTBOX", 90, 0, "oLbx1"},
      {1, 9, "TCOMBOBOX", 85, 0, "oCbx1"},     {1, 10, "TSCROLLBAR", 100, 20, "oScr1"},
      {1, 11, "TSCROLLBAR", 20, 100, "oScr2"}, {1, 12, "TGROUP", 150, 250, "oGrp1"},
      {2, 3, "TBITMAP", 100, 100, "oBmp1"},    {2, 4, "TTABS", 200, 0, "oTab1"},
      {2, 5, "TFOLDER", 200, 150, "oFld1"},    {2, 6, "TMETER", 110, 20, "oMet1"},
      {3, 3, "TCBROWSE", 200, 150, "oBrw1"},   {2, 2, "TMNUCOMP", 30, 29, "oMenu1"},
      {2, 7, "TCOMPONENT", 30, 29, "oTmr1"},   {3, 2, "TDBFCOMP", 30, 29, "oDbf1"},
      {3, 4, "TREPCOMP", 30, 29, "oRpt1"},
  };
  // A height of 0: the control takes its own (a list box whole lines, a
  // combo box its closed height, a tab strip its font's).
  const POINT at{40, 32};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tools().SetBar(c.tab);
    const size_t before = controls(form).size();
    press(c.button);
    clickForm(form, at);
    ASSERT_EQ(controls(form).size(), before + 1);
    auto* ctrl = as<TControl>(controls(form).back());
    ASSERT_TRUE(ctrl);
    EXPECT_EQ(ctrl->className(), c.cls);
    EXPECT_EQ(ctrl->cVarName.asString(), c.name);
    EXPECT_TRUE(ctrl->lDrag.asLogical());
    const RECT r = inParent(handleOf(ctrl->hWnd));
    EXPECT_EQ(r.left, at.x);
    EXPECT_EQ(r.top, at.y);
    EXPECT_EQ(r.right - r.left, c.width);
    if (c.height) {
      EXPECT_EQ(r.bottom - r.top, c.height);
    }
    const std::vector<std::string> entries = inspectorEntries();
    EXPECT_EQ(entries.back(), std::string(c.name) + " AS " + c.cls);
    EXPECT_TRUE(hasLine(form, std::string("   DATA   ") + c.name));
    EXPECT_TRUE(button(1).lPressed.asLogical());
    EXPECT_FALSE(button(c.button).lPressed.asLogical());
    EXPECT_TRUE(form.oCursor.isNil());
    EXPECT_TRUE(form.bLClicked.isNil());
    ctrl->Hide();
  }
}

// The components: the timer tile wraps a 700 ms timer with its own lists,
// the menu tile puts its menu bar on the form.
TEST_F(Palette, ComponentsWrapTheirObjects) {
  TDesigner& form = newForm();
  TToolBar& p = open();
  const Value timer = p.AddTimer(20, 20);
  ASSERT_TRUE(as<TComponent>(timer));
  EXPECT_EQ(send(timer, "nInterval").asInt(), 700);
  const std::vector<std::string> properties = texts(send(timer, "aProperties"));
  ASSERT_GE(properties.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(properties.end() - 4, properties.end()),
            (std::vector<std::string>{"cVarName", "lActive", "nInterval", "Cargo"}));
  EXPECT_EQ(texts(as<TComponent>(timer)->aEvents), (std::vector<std::string>{"OnTimer"}));
  EXPECT_EQ(GetMenu(handleOf(form.hWnd)), nullptr);
  const Value menu = p.AddPdMenu(20, 60);
  ASSERT_TRUE(as<TMnuComp>(menu));
  EXPECT_NE(GetMenu(handleOf(form.hWnd)), nullptr);
  EXPECT_EQ(as<TWindow>(menu)->cVarName.asString(), "oMenu1");
}

// What the creators put in their controls: the browse's three columns of
// 90 pixels, the lists' items, the folder's and the tab strip's prompts,
// the blank fields.
TEST_F(Palette, CreatorsFillTheirControls) {
  newForm();
  TToolBar& p = open();
  auto* browse = as<TCBrowse>(p.AddBrowse(10, 10));
  ASSERT_TRUE(browse);
  std::vector<std::string> headings;
  for (const Value& c : browse->aColumns.asArray()->items) {
    headings.push_back(as<TCColumn>(c)->cHeading.asString());
    EXPECT_EQ(as<TCColumn>(c)->nWidth.asInt(), 90);
  }
  EXPECT_EQ(headings, (std::vector<std::string>{"One", "Two", "Three"}));
  const std::vector<std::string> items{"One", "Two", "Three"}, prompts{"&One", "&Two", "T&hree"};
  EXPECT_EQ(texts(as<TComboBox>(p.AddCombo(200, 10))->aItems), items);
  EXPECT_EQ(texts(as<TListBox>(p.AddListBox(200, 120))->aItems), items);
  EXPECT_EQ(texts(as<TFolder>(p.AddFolder(10, 250))->aPrompts), prompts);
  EXPECT_EQ(texts(as<TTabs>(p.AddTabs(200, 250))->aPrompts), prompts);
  auto* get = as<TGet>(p.AddGet(240, 250));
  ASSERT_TRUE(get);
  EXPECT_EQ(eval(get->bSetGet).asString(), std::string(20, ' '));
  char caption[32] = {};
  GetWindowTextA(handleOf(as<TWindow>(p.AddButton(280, 10))->hWnd), caption, sizeof caption);
  EXPECT_STREQ(caption, "&Button");
}

// The radio menu: three radios from the click point down, named oRad1 to
// oRad3, each listed and declared, the menu itself named oRadMnu1; a radio
// that takes the focus is inspected.
TEST_F(Palette, RadiosAreNamedOneByOne) {
  TDesigner& form = newForm();
  open();
  press(7);
  clickForm(form, {48, 40});
  ASSERT_EQ(controls(form).size(), 3u);
  for (int i = 0; i < 3; ++i) {
    auto* radio = as<TRadio>(controls(form)[static_cast<size_t>(i)]);
    ASSERT_TRUE(radio);
    const std::string name = "oRad" + std::to_string(i + 1);
    EXPECT_EQ(radio->cVarName.asString(), name);
    EXPECT_EQ(inParent(handleOf(radio->hWnd)).top, 40 + 25 * i);
    EXPECT_TRUE(hasLine(form, "   DATA   " + name));
  }
  EXPECT_EQ(send(as<TRadio>(controls(form)[0])->oRadMenu, "cVarName").asString(), "oRadMnu1");
  EXPECT_TRUE(hasLine(form, "   DATA   oRadMnu1"));
  const std::vector<std::string> entries = inspectorEntries();
  EXPECT_EQ(std::vector<std::string>(entries.end() - 3, entries.end()),
            (std::vector<std::string>{"oRad1 AS TRADIO", "oRad2 AS TRADIO", "oRad3 AS TRADIO"}));
  as<TRadio>(controls(form)[1])->SetFocus();
  XB_WAIT_UNTIL(as<TInspector>(ide().oInspector)->oInspected.sameAs(controls(form)[1]));
}

// Names count the controls of the class on the active form: one digit
// below ten, two from ten on.
TEST_F(Palette, NamesCountTheClassOnTheForm) {
  TDesigner& form = newForm();
  TToolBar& p = open();
  std::vector<std::string> names;
  for (int i = 0; i < 10; ++i) {
    p.AddButton(10 + 2 * i, 10 + 3 * i);
    names.push_back(as<TWindow>(controls(form).back())->cVarName.asString());
  }
  EXPECT_EQ(names.front(), "oBtn1");
  EXPECT_EQ(names[8], "oBtn9");
  EXPECT_EQ(names.back(), "oBtn10");
  p.AddLabel(200, 10);
  EXPECT_EQ(as<TWindow>(controls(form).back())->cVarName.asString(), "oSay1");
  EXPECT_TRUE(hasLine(form, "   DATA   oBtn10"));
}

// A double click on a placed button or check box stores its click method
// in OnClick and inserts the method into the form's source page.
TEST_F(Palette, DoubleClickNamesTheClickMethod) {
  TDesigner& form = newForm();
  open();
  press(3);
  clickForm(form, {40, 40});
  press(6);
  clickForm(form, {120, 40});
  struct Case {
    size_t control;
    const char* method;
  };
  for (const Case c : {Case{0, "Btn1Click"}, Case{1, "Chk1Click"}}) {
    SCOPED_TRACE(c.method);
    auto* ctrl = as<TControl>(controls(form)[c.control]);
    ASSERT_TRUE(ctrl);
    // The code window took the focus with the method before.
    ASSERT_TRUE(xbtest::focus(handleOf(form.hWnd)));
    xbtest::input::doubleClick(handleOf(ctrl->hWnd), {10, 10});
    const auto declared = [&] {
      const std::vector<std::string> lines = pageLines(form);
      return std::any_of(lines.begin(), lines.end(),
                         [&](const std::string& l) { return l.rfind(std::string("   METHOD ") + c.method, 0) == 0; });
    };
    XB_WAIT_UNTIL(declared());
    EXPECT_EQ(ctrl->OnClick.asString(), c.method);
    const std::vector<std::string> lines = pageLines(form);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.rfind(std::string("METHOD ") + c.method, 0) == 0 && l.find(" CLASS TForm1") != std::string::npos;
    })) << c.method;
  }
}

// The label's right click says "Click".
TEST_F(Palette, TheLabelAnswersARightClick) {
  TDesigner& form = newForm();
  TToolBar& p = open();
  p.AddLabel(30, 30);
  xbtest::DialogAnswerer info(L"Information", IDOK);
  xbtest::input::click(handleOf(as<TWindow>(controls(form).back())->hWnd), {5, 5}, xbtest::Button::Right);
  XB_WAIT_UNTIL(!info.answered().empty());
  EXPECT_EQ(info.answered().front().text, L"Click");
}

// Query and Process show their kinds but create nothing: no message, no
// control, the click on the form draws its band as without a kind.
TEST_F(Palette, QueryAndProcessHaveNoAction) {
  TDesigner& form = newForm();
  open();
  tools().SetBar(3);
  for (int n : {5, 6}) {
    EXPECT_FALSE(button(n).bAction.isBlock());
    xbtest::input::click(handleOf(button(n).hWnd), {10, 10});
    xbtest::pumpFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(button(1).lPressed.asLogical());
    EXPECT_TRUE(form.bLClicked.isNil());
  }
  clickForm(form, {60, 60});
  EXPECT_TRUE(controls(form).empty());
}

// The controls made are written with the form and read back with their
// classes, names and places.
TEST_F(Palette, PlacedControlsAreSavedWithTheForm) {
  TDesigner& form = newForm();
  TToolBar& p = open();
  p.AddButton(16, 24);
  p.AddCheck(56, 24);
  p.AddListBox(96, 24);
  p.AddGroup(16, 200);
  p.AddTimer(200, 24);
  ASSERT_TRUE(project().SaveProject().asLogical());
  const std::string file = form.cFileName.asString();
  project().CloseProject();
  ide().oActiveForm = Value();
  ide().oProject = create<TWndPrj>("project1.fpr");
  auto* loaded = as<TDesigner>(project().OpenForm(file));
  ASSERT_TRUE(loaded);
  struct Expected {
    const char* cls;
    const char* name;
    int top, left;
  };
  const Expected expected[] = {{"TBUTTON", "oBtn1", 16, 24},
                               {"TCHECKBOX", "oChk1", 56, 24},
                               {"TLISTBOX", "oLbx1", 96, 24},
                               {"TGROUP", "oGrp1", 16, 200},
                               {"TCOMPONENT", "oTmr1", 200, 24}};
  const std::vector<Value> list = controls(*loaded);
  ASSERT_EQ(list.size(), std::size(expected));
  for (size_t i = 0; i < list.size(); ++i) {
    auto* w = as<TWindow>(list[i]);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->className(), expected[i].cls);
    EXPECT_EQ(w->cVarName.asString(), expected[i].name);
    const RECT r = inParent(handleOf(w->hWnd));
    EXPECT_EQ(r.top, expected[i].top) << expected[i].name;
    EXPECT_EQ(r.left, expected[i].left) << expected[i].name;
  }
}

// VBX files: one installed from the file dialog shows its bitmaps, its
// name as tooltip and {file, class} as cargo, and is recorded in [VBX];
// pressed, a click on the form says the control needs a 16-bit program and
// makes nothing. A file that is not a library says so and leaves the
// button as it was. A new palette reads the installed file back.
TEST_F(Palette, VbxFilesAreInstalledAsPicturesOnly) {
  TDesigner& form = newForm();
  const fs::path vbx = folder() / "palette.vbx";
  fs::copy_file(besideTests("vbx/palette.vbx"), vbx);
  const fs::path bad = folder() / "broken.vbx";
  std::ofstream(bad) << "not a library";

  TToolBar& p = open();
  p.SetBar(5);
  {
    xbtest::DialogAnswerer chooser(L"Select a VBX file to install", IDOK, bad.wstring());
    xbtest::DialogAnswerer alert(L"Alert", IDOK);
    xbtest::input::click(handleOf(button(2).hWnd), {10, 10});
    XB_WAIT_UNTIL(!alert.answered().empty());
    EXPECT_NE(alert.answered().front().text.find(L"broken.vbx"), std::wstring::npos);
  }
  EXPECT_EQ(button(2).cToolTip.asString(), "VBX Install");
  EXPECT_EQ(button(2).hBitmap1.asInt(), 0);
  {
    xbtest::DialogAnswerer chooser(L"Select a VBX file to install", IDOK, vbx.wstring());
    // Not where the click before was: that would be a double click.
    xbtest::input::click(handleOf(button(2).hWnd), {20, 20});
    XB_WAIT_UNTIL(button(2).cToolTip.asString() == "palette");
  }
  EXPECT_NE(button(2).hBitmap1.asInt(), 0);
  EXPECT_NE(button(2).hBitmap2.asInt(), 0);
  EXPECT_EQ(texts(button(2).Cargo), (std::vector<std::string>{vbx.string(), "PALETTE"}));
  EXPECT_EQ(button(3).cToolTip.asString(), "VBX Install");
  EXPECT_EQ(texts(p.aVBX), (std::vector<std::string>{vbx.string()}));
  // The bar shows the VBX's red picture.
  xbtest::pumpFor(std::chrono::milliseconds(50));
  EXPECT_GT(xbtest::captureClient(handleOf(button(2).hWnd)).count(RGB(255, 0, 0), 8), 20);

  {
    xbtest::DialogAnswerer info(L"Information", IDOK);
    press(2);
    EXPECT_NE(form.oCursor.asObject(), nullptr);
    clickForm(form, {50, 50});
    XB_WAIT_UNTIL(!info.answered().empty());
    EXPECT_EQ(info.answered().front().text, L"The VBX control PALETTE needs a 16-bit program");
  }
  EXPECT_TRUE(controls(form).empty());
  XB_WAIT_UNTIL(button(1).lPressed.asLogical());

  p.bValid = Value();
  p.End();
  palette_ = Value();
  xbtest::pumpFor(std::chrono::milliseconds(0));
  TToolBar& again = open();
  EXPECT_EQ(texts(again.aVBX), (std::vector<std::string>{vbx.string()}));
  again.SetBar(5);
  EXPECT_EQ(button(2).cToolTip.asString(), "palette");
  EXPECT_EQ(button(3).cToolTip.asString(), "VBX Install");
}

// The menu inspector: the dialog with its empty browse headed "MenuItems".
TEST_F(Palette, MenuInspectShowsAnEmptyBrowse) {
  std::vector<std::string> headers;
  int64_t rows = -1;
  xbtest::driveSteps({[&] {
                        HWND dlg = FindWindowA("#32770", "Menu Inspector");
                        if (!dlg || !IsWindowVisible(dlg)) return false;
                        auto* browse = as<TWBrowse>(windowObject(GetDlgItem(dlg, 110)));
                        if (!browse) return false;
                        headers = texts(browse->aHeaders);
                        rows = eval(browse->bLogicLen).asInt();
                        PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
                        return true;
                      }},
                     [] { fn::MENUINSPECT(Value()); }, 200);
  EXPECT_EQ(headers, (std::vector<std::string>{"MenuItems"}));
  EXPECT_EQ(rows, 0);
}

}  // namespace
