// The form designer under Wine, with the real inspector and code window of
// an environment set up by hand: forms numbered and named; rectangles drawn
// with the mouse create named controls of the pending kind (with their
// inspector entries and DATA lines), or nothing for a kind the designer
// does not make, and a rectangle dragged up and left is the same box; the
// pulldown menu; the popup's enabled items and locking; the grid dialog
// (dots on screen, Cancel restoring, the grid that dragging snaps to); the
// tab-order dialog; the writer's comparison that opens no form; a stream
// whose control is named like a designer DATA; the form text reader.
#include <windows.h>

#include <commctrl.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ide/ambrelide.h"
#include "ide/designer.h"
#include "ide/inspector.h"
#include "ide/wndcode.h"
#include "runtime/block.h"
#include "runtime/error.h"
#include "runtime/functions.h"
#include "runtime/object.h"
#include "source/classes/button.h"
#include "source/classes/combobox.h"
#include "source/classes/control.h"
#include "source/classes/menu.h"
#include "source/classes/objstream.h"
#include "source/classes/txtedit.h"
#include "tests/ide/designenv.h"
#include "tests/support/gui.h"
#include "tests/support/dialogsteps.h"
#include "tests/support/steps.h"

using namespace xb;
namespace fs = std::filesystem;

namespace {

std::string windowText(HWND h) {
  char text[256] = {};
  GetWindowTextA(h, text, sizeof text);
  return text;
}

int topLevelDesigners() {
  int n = 0;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND h, LPARAM p) {
        char cls[64] = {};
        GetClassNameA(h, cls, sizeof cls);
        if (std::string(cls) == "TDESIGNER") ++*reinterpret_cast<int*>(p);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&n));
  return n;
}

HWND dialogTitled(const char* title) {
  HWND h = FindWindowA("#32770", title);
  return h && IsWindowVisible(h) ? h : nullptr;
}

class Designer : public xbtest::DesignEnv {
protected:
  Designer() : DesignEnv("xb_designer") {}

  // A rectangle drawn with the mouse from `from` to `to`, a kind pending.
  void draw(TDesigner& form, const Value& kind, POINT from, POINT to) {
    const HWND h = handleOf(form.hWnd);
    ASSERT_TRUE(xbtest::focus(h));
    ide().cToolControl = kind;
    xbtest::input::mouseDown(h, from);
    xbtest::input::mouseMove(h, {(from.x + to.x) / 2, (from.y + to.y) / 2});
    xbtest::input::mouseMove(h, to);
    xbtest::input::mouseUp(h, to);
    XB_WAIT_UNTIL(!form.lBoxDraw.asLogical() && GetCapture() == nullptr && ide().cToolControl.isNil());
    xbtest::pumpFor(std::chrono::milliseconds(50));
  }

  // A right click on the form opens its popup; `act` runs once the popup
  // is up (it chooses an item or closes the menu), and the click returns
  // when the popup has gone.
  void withPopup(TDesigner& form, const std::function<void()>& act) {
    const HWND h = handleOf(form.hWnd);
    bool acted = false;
    xbtest::driveSteps({[&] {
                          HWND popup = FindWindowA("#32768", nullptr);
                          return popup && IsWindowVisible(popup) && form.oPopup.isObject();
                        },
                        [&] {
                          act();
                          acted = true;
                          return true;
                        }},
                       [&] {
                         ASSERT_TRUE(xbtest::focus(h));
                         xbtest::input::click(h, {300, 250}, xbtest::Button::Right);
                         xbtest::waitUntil([&] { return acted && !form.oPopup.isObject(); }, "the popup's end");
                       },
                       200, [] { EndMenu(); });
  }
};

TEST_F(Designer, FormsAreNumberedAndNamed) {
  TDesigner& first = newForm();
  EXPECT_EQ(first.cVarName.asString(), "oForm1");
  EXPECT_EQ(first.cFileName.asString(), "form1.ffm");
  EXPECT_EQ(first.cPrgName.asString(), "form1.prg");
  EXPECT_EQ(first.cClassName.asString(), "TForm1");
  EXPECT_EQ(windowText(handleOf(first.hWnd)), "Form1");
  RECT r{};
  GetWindowRect(handleOf(first.hWnd), &r);
  EXPECT_EQ(r.left, 311);
  EXPECT_EQ(r.top, 191);
  EXPECT_EQ(r.right - r.left, 544);
  EXPECT_EQ(r.bottom - r.top, 375);
  const LONG style = GetWindowLongA(handleOf(first.hWnd), GWL_STYLE);
  EXPECT_TRUE((style & (WS_VSCROLL | WS_HSCROLL | WS_THICKFRAME | WS_CLIPCHILDREN)) ==
              (WS_VSCROLL | WS_HSCROLL | WS_THICKFRAME | WS_CLIPCHILDREN));
  EXPECT_TRUE(first.lDesign.asLogical());
  EXPECT_TRUE(defaultWindow().sameAs(Value(&first)));

  // A title given keeps only its name, capitalised.
  TDesigner& second = newForm("C:\\forms\\ORDERS.frm");
  EXPECT_EQ(windowText(handleOf(second.hWnd)), "Orders");
  EXPECT_EQ(second.cVarName.asString(), "oForm2");

  // Past 99 the numbers keep all their digits.
  TDesigner::nForms = 99;
  TDesigner& hundredth = newForm();
  EXPECT_EQ(hundredth.cVarName.asString(), "oForm100");
  EXPECT_EQ(hundredth.cClassName.asString(), "TForm100");
  EXPECT_EQ(windowText(handleOf(hundredth.hWnd)), "Form100");

  // Closing only hides a form.
  const HWND h = handleOf(first.hWnd);
  PostMessageA(h, WM_CLOSE, 0, 0);
  XB_WAIT_UNTIL(!IsWindowVisible(h));
  EXPECT_TRUE(IsWindow(h));
}

// A plain click with "Button" pending: a 101 by 51 button at the click,
// named, in the inspector's list and declared in the form's class; the
// next one is oButton2; another form starts at oButton1 again.
TEST_F(Designer, APlainClickCreatesANamedButton) {
  withTools();
  TDesigner& form = newForm();
  draw(form, "Button", {48, 40}, {48, 40});
  ASSERT_EQ(controls(form).size(), 1u);
  auto* button = as<TButton>(controls(form)[0]);
  ASSERT_NE(button, nullptr);
  const RECT r = inParent(handleOf(button->hWnd));
  EXPECT_EQ(r.left, 48);
  EXPECT_EQ(r.top, 40);
  EXPECT_EQ(r.right - r.left, 101);
  EXPECT_EQ(r.bottom - r.top, 51);
  EXPECT_EQ(windowText(handleOf(button->hWnd)), "&Button1");
  EXPECT_EQ(button->cVarName.asString(), "oButton1");
  EXPECT_TRUE(button->lDrag.asLogical());
  EXPECT_EQ(GetFocus(), handleOf(button->hWnd));
  EXPECT_TRUE(ide().oActiveForm.sameAs(Value(&form)));
  EXPECT_TRUE(ide().cToolControl.isNil());
  EXPECT_EQ(texts(form.GetItems()), (std::vector<std::string>{"oForm1 AS TForm1", "oButton1 AS TBUTTON"}));
  EXPECT_EQ(inspectorEntries(), (std::vector<std::string>{"oForm1 AS TForm1", "oButton1 AS TBUTTON"}));
  EXPECT_TRUE(as<TInspector>(ide().oInspector)->oInspected.sameAs(controls(form)[0]));
  EXPECT_EQ(pageLines(form).at(6), "   DATA   oButton1");

  draw(form, "Button", {200, 160}, {200, 160});
  ASSERT_EQ(controls(form).size(), 2u);
  auto* next = as<TButton>(controls(form)[1]);
  EXPECT_EQ(next->cVarName.asString(), "oButton2");
  EXPECT_EQ(windowText(handleOf(next->hWnd)), "&Button2");
  const std::vector<std::string> lines = pageLines(form);
  EXPECT_EQ(lines.at(6), "   DATA   oButton1");
  EXPECT_EQ(lines.at(7), "   DATA   oButton2");

  TDesigner& other = newForm();
  draw(other, "Button", {16, 16}, {16, 16});
  ASSERT_EQ(controls(other).size(), 1u);
  EXPECT_EQ(as<TButton>(controls(other)[0])->cVarName.asString(), "oButton1");
  EXPECT_EQ(pageLines(other).at(6), "   DATA   oButton1");
  // The first form's page got nothing of it.
  EXPECT_EQ(pageLines(form).at(8), "");
}

// A control takes a new name only when it is a name of the language that
// no other object of the form has: any other is refused with a message,
// and the control and its DATA line keep the name they had.
TEST_F(Designer, AControlNameMustBeANameOfTheLanguage) {
  withTools();
  TDesigner& form = newForm();
  draw(form, "Button", {48, 40}, {48, 40});
  const Value button = controls(form).at(0);
  struct Case {
    const char* name;
    const wchar_t* said;  // nullptr: taken
  };
  const Case cases[] = {
      {"my btn", L"my btn is not a name: it begins with a letter or _ and holds letters, digits and _ only"},
      {"1st", L"1st is not a name: it begins with a letter or _ and holds letters, digits and _ only"},
      {"o-k", L"o-k is not a name: it begins with a letter or _ and holds letters, digits and _ only"},
      {"", L"A control needs a name"},
      {"oForm1", L"oForm1 names another object of the form"},
      {"_ok2", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    xbtest::DialogAnswerer alert(L"Alert", IDOK);
    EXPECT_EQ(form.renameControl(button, c.name), c.said == nullptr);
    if (c.said) {
      ASSERT_EQ(alert.answered().size(), 1u);
      EXPECT_EQ(alert.answered()[0].text, c.said);
      EXPECT_EQ(as<TButton>(button)->cVarName.asString(), "oButton1");
      EXPECT_EQ(pageLines(form).at(6), "   DATA   oButton1");
    } else {
      EXPECT_TRUE(alert.answered().empty());
      EXPECT_EQ(pageLines(form).at(6), "   DATA   _ok2");
    }
  }
}

// Delete answered Yes: the control leaves the inspector's list and its
// DATA line the form's class, so the list still chooses the controls it
// names; the last DATA line takes the blank line after it along.
TEST_F(Designer, ADeletedControlLeavesTheInspectorListAndTheClass) {
  withTools();
  TDesigner& form = newForm();
  draw(form, "Button", {48, 40}, {48, 40});
  draw(form, "Button", {200, 160}, {200, 160});
  const std::vector<std::string> before = pageLines(form);
  const auto remove = [&](const Value& control) {
    const HWND h = handleOf(as<TWindow>(control)->hWnd);
    ASSERT_TRUE(xbtest::focus(h));
    const size_t left = controls(form).size() - 1;
    xbtest::driveSteps({xbtest::whenDialog(nullptr, [](HWND d) { PostMessageA(d, WM_COMMAND, IDYES, 0); })},
                       [&] {
                         xbtest::post::key(h, VK_DELETE);
                         xbtest::waitUntil([&] { return controls(form).size() == left; }, "the control ended");
                       },
                       200, [] {});
  };
  const Value second = controls(form)[1];
  remove(controls(form)[0]);
  EXPECT_EQ(inspectorEntries(), (std::vector<std::string>{"oForm1 AS TForm1", "oButton2 AS TBUTTON"}));
  EXPECT_FALSE(hasLine(form, "   DATA   oButton1"));
  EXPECT_TRUE(hasLine(form, "   DATA   oButton2"));
  EXPECT_EQ(pageLines(form).size(), before.size() - 1);

  // The list's second entry is the second button now.
  auto* inspector = as<TInspector>(ide().oInspector);
  const HWND list = handleOf(as<TComboBox>(inspector->oCombo)->hWnd);
  ASSERT_TRUE(xbtest::focus(handleOf(form.hWnd)));
  const HWND edit = FindWindowExA(list, nullptr, "Edit", nullptr);
  ASSERT_TRUE(xbtest::focus(edit));
  xbtest::post::key(edit, VK_DOWN);
  ASSERT_TRUE(xbtest::waitUntil([&] { return inspector->oInspected.sameAs(second); }, "the second button inspected"));

  remove(second);
  EXPECT_EQ(inspectorEntries(), (std::vector<std::string>{"oForm1 AS TForm1"}));
  EXPECT_TRUE(inspector->oInspected.sameAs(Value(&form)));
  EXPECT_FALSE(hasLine(form, "   DATA   oButton2"));
  EXPECT_EQ(pageLines(form).size(), before.size() - 3);
}

// A control moved with the mouse: the inspector's rows show its new place
// at once, without choosing it again.
TEST_F(Designer, TheInspectorFollowsAControlMovedWithTheMouse) {
  withTools();
  TDesigner& form = newForm();
  draw(form, "Button", {48, 40}, {48, 40});
  auto* button = as<TControl>(controls(form)[0]);
  auto* inspector = as<TInspector>(ide().oInspector);
  ASSERT_TRUE(inspector->oInspected.sameAs(controls(form)[0]));
  const HWND grid = handleOf(as<TWindow>(inspector->oBrw)->hWnd);
  const HWND h = handleOf(button->hWnd);
  xbtest::pumpFor(std::chrono::milliseconds(100));
  const xbtest::Capture before = xbtest::captureClient(grid);
  xbtest::input::drag(h, {30, 20}, {90, 60});
  XB_WAIT_UNTIL(inParent(h).left != 48 && GetCapture() == nullptr);
  xbtest::pumpFor(std::chrono::milliseconds(100));
  const xbtest::Capture after = xbtest::captureClient(grid);
  after.saveArtifact("moved_button_rows");
  EXPECT_GT(after.differing(before, after.rect()), 0);
  EXPECT_TRUE(inspector->oInspected.sameAs(controls(form)[0]));
}

// Every kind the designer creates, with its class, its name and its
// content; a box dragged up and to the left is the same box.
TEST_F(Designer, EachKindCreatesItsControl) {
  TDesigner& form = newForm();
  struct Case {
    const char* kind;
    const char* cls;
    const char* varName;
    const char* text;
  };
  const Case cases[] = {
      {"Label", "TSAY", "oSay1", "&Say1"},
      {"CheckBox", "TCHECKBOX", "oCheckbox1", "&Checkbox1"},
      {"Get", "TGET", "oGet1", "oGet1"},
      {"ListBox", "TLISTBOX", "oListbox1", nullptr},
      {"ComboBox", "TCOMBOBOX", "oCombobox1", nullptr},
      {"Horizontal scroll", "TSCROLLBAR", "oScrollbar1", nullptr},
      {"Vertical scroll", "TSCROLLBAR", "oScrollbar1", nullptr},
      {"TreeView", "TTREEVIEW", "oTreeview1", nullptr},
  };
  LONG corner = 180;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const size_t before = controls(form).size();
    // Dragged from the bottom right to the top left, each time from
    // another point (two presses at one point would be a double click).
    corner += 4;
    draw(form, c.kind, {corner, corner - 50}, {60, 40});
    ASSERT_EQ(controls(form).size(), before + 1);
    const Value made = controls(form).back();
    auto* ctrl = as<TControl>(made);
    EXPECT_EQ(made.asObject()->className(), c.cls);
    EXPECT_EQ(ctrl->cVarName.asString(), c.varName);
    EXPECT_TRUE(ctrl->lDrag.asLogical());
    const HWND h = handleOf(ctrl->hWnd);
    const RECT r = inParent(h);
    EXPECT_EQ(r.left, 60);
    EXPECT_EQ(r.top, 40);
    EXPECT_EQ(r.right - r.left, corner - 60 + 1);
    // A list keeps whole lines and a combo box is as high as its field.
    if (std::string(c.cls) != "TLISTBOX" && std::string(c.cls) != "TCOMBOBOX") {
      EXPECT_EQ(r.bottom - r.top, corner - 50 - 40 + 1);
    }
    if (c.text) {
      EXPECT_EQ(windowText(h), c.text);
    }
    if (std::string(c.cls) == "TLISTBOX") {
      EXPECT_EQ(SendMessageA(h, LB_GETCOUNT, 0, 0), 3);
    }
    if (std::string(c.cls) == "TCOMBOBOX") {
      EXPECT_EQ(SendMessageA(h, CB_GETCOUNT, 0, 0), 3);
    }
    if (std::string(c.cls) == "TTREEVIEW") {
      EXPECT_EQ(SendMessageA(h, TVM_GETCOUNT, 0, 0), 3);
    }
    if (std::string(c.kind) == "Vertical scroll") {
      EXPECT_TRUE(GetWindowLongA(h, GWL_STYLE) & SBS_VERT);
    }
    if (std::string(c.kind) == "Horizontal scroll") {
      EXPECT_FALSE(GetWindowLongA(h, GWL_STYLE) & SBS_VERT);
    }
    ctrl->HideDots();
    ctrl->End();
    XB_WAIT_UNTIL(!IsWindow(h));
  }
}

// A press on a form that has not the focus: taking the focus handles the
// messages waiting, the press's own release among them, and the band still
// ends with it: the click creates its control where it was made, and no
// band is left to follow the mouse. A press while a band whose release
// never came is on ends that band, and one outside the form creates
// nothing.
TEST_F(Designer, AClickThatGivesTheFormTheFocusEndsItsBand) {
  withTools();
  TDesigner& form = newForm();
  draw(form, "Button", {20, 20}, {20, 20});
  ASSERT_EQ(controls(form).size(), 1u);
  const HWND h = handleOf(form.hWnd);
  ASSERT_NE(GetFocus(), h);
  ide().cToolControl = "Button";
  xbtest::post::click(h, {300, 200});
  XB_WAIT_UNTIL(controls(form).size() == 2u);
  xbtest::pumpFor(std::chrono::milliseconds(50));
  EXPECT_FALSE(form.lBoxDraw.asLogical());
  EXPECT_EQ(GetCapture(), nullptr);
  const RECT r = inParent(handleOf(as<TWindow>(controls(form)[1])->hWnd));
  EXPECT_EQ(r.left, 300);
  EXPECT_EQ(r.top, 200);

  // A band left without its release.
  ASSERT_TRUE(xbtest::focus(h));
  ide().cToolControl = "Button";
  xbtest::input::mouseDown(h, {100, 150});
  XB_WAIT_UNTIL(form.lBoxDraw.asLogical());
  RECT client{};
  GetClientRect(h, &client);
  xbtest::post::click(h, {client.right + 40, 40});
  xbtest::pumpFor(std::chrono::milliseconds(100));
  xbtest::input::mouseUp(h, {100, 150});
  xbtest::pumpFor(std::chrono::milliseconds(100));
  EXPECT_FALSE(form.lBoxDraw.asLogical());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(controls(form).size(), 2u);
  ide().cToolControl = Value();
}

// A form being designed runs none of the user's code: with every event of
// the form and of a control of each kind naming a method (which only the
// built program's class has), the messages of those events raise nothing,
// with the controls movable and locked.
TEST_F(Designer, ADesignedFormSendsNoneOfItsEventMethods) {
  TDesigner& form = newForm();
  LONG n = 0;
  for (const char* kind : {"Label", "Button", "CheckBox", "Get", "ListBox", "ComboBox", "Horizontal scroll",
                           "Vertical scroll", "TreeView"}) {
    const POINT at{10 + n % 3 * 150, 10 + n / 3 * 90};
    draw(form, kind, at, {at.x + 100, at.y + 40});
    ++n;
  }
  std::vector<Value> objects = controls(form);
  ASSERT_EQ(objects.size(), 9u);
  objects.insert(objects.begin(), Value(&form));
  for (const Value& o : objects) {
    auto* w = as<TWindow>(o);
    for (int i = 1; i <= w->EveCount().asInt(); ++i) {
      const std::string event = w->Event(Value(int64_t{i})).asArray()->items[0].asString();
      send(o, "_" + event, Value("Designed" + event.substr(2)));
    }
  }
  int errors = 0;
  std::string first;
  const Value saved = errorBlock();
  call("ERRORBLOCK", block([&](Args& e) {
    if (!errors++) first = send(e[1], "Description").asString();
    return Value(false);
  }));
  const auto events = [&](const Value& o) {
    const HWND h = handleOf(as<TWindow>(o)->hWnd);
    SendMessageA(h, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    SendMessageA(h, WM_KEYDOWN, VK_F9, 0);
    SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    RECT r{};
    GetClientRect(h, &r);
    SendMessageA(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.right, r.bottom));
    SendMessageA(h, WM_MOVE, 0, 0);
    InvalidateRect(h, nullptr, TRUE);
    UpdateWindow(h);
  };
  for (const bool movable : {true, false}) {
    SCOPED_TRACE(movable ? "movable" : "locked");
    for (size_t i = 1; i < objects.size(); ++i) as<TControl>(objects[i])->lDrag = movable;
    for (const Value& o : objects) events(o);
    xbtest::pumpFor(std::chrono::milliseconds(50));
  }
  call("ERRORBLOCK", saved);
  EXPECT_EQ(errors, 0) << first;
}

TEST_F(Designer, KindsItDoesNotMakeCreateNothing) {
  withTools();
  TDesigner& form = newForm();
  LONG at = 20;
  for (const char* kind : {"Pointer", "Slider"}) {
    SCOPED_TRACE(kind);
    at += 10;
    draw(form, kind, {at, at}, {120, 90});
    EXPECT_TRUE(controls(form).empty());
    EXPECT_TRUE(ide().cToolControl.isNil());
  }
  // Without a kind pending nothing is made either.
  draw(form, Value(), {at + 10, at + 10}, {120, 90});
  EXPECT_TRUE(controls(form).empty());
  EXPECT_EQ(inspectorEntries(), (std::vector<std::string>{"oForm1 AS TForm1"}));
  EXPECT_EQ(pageLines(form).at(6), "   METHOD New() CONSTRUCTOR");
}

TEST_F(Designer, APulldownMenuGivesTheFormAMenuBar) {
  withTools();
  TDesigner& form = newForm();
  draw(form, "Pulldown menu", {30, 30}, {30, 30});
  EXPECT_TRUE(controls(form).empty());
  HMENU bar = GetMenu(handleOf(form.hWnd));
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(GetMenuItemCount(bar), 3);
  auto* menu = as<TMenu>(form.oMenu);
  ASSERT_NE(menu, nullptr);
  const std::vector<Value> items = menu->aMenuItems.asArray()->items;
  ASSERT_EQ(items.size(), 3u);
  const char* prompts[][2] = {{"One", "First"}, {"Two", "Second"}, {"Three", "Third"}};
  for (size_t i = 0; i < 3; ++i) {
    auto* item = as<TMenuItem>(items[i]);
    EXPECT_EQ(item->cPrompt.asString(), prompts[i][0]);
    auto* sub = as<TMenu>(item->bAction);
    ASSERT_NE(sub, nullptr);
    const std::vector<Value> subItems = sub->aMenuItems.asArray()->items;
    ASSERT_EQ(subItems.size(), 1u);
    EXPECT_EQ(as<TMenuItem>(subItems[0])->cPrompt.asString(), prompts[i][1]);
    EXPECT_NE(GetSubMenu(bar, static_cast<int>(i)), nullptr);
  }
  EXPECT_EQ(inspectorEntries(), (std::vector<std::string>{"oForm1 AS TForm1"}));
  EXPECT_EQ(pageLines(form).at(6), "   METHOD New() CONSTRUCTOR");
}

// The menu bar of a form read back shows its prompts as the placed one
// did: its entries are plain bar entries, each as wide as before, and its
// submenus' entries are drawn as before.
TEST_F(Designer, APulldownMenuReadBackShowsItsBarAsPlaced) {
  withTools();
  TDesigner& form = newForm();
  draw(form, "Pulldown menu", {30, 30}, {30, 30});
  const auto entries = [](TDesigner& f) {
    std::vector<std::string> shown;
    const HWND h = handleOf(f.hWnd);
    HMENU bar = GetMenu(h);
    for (int i = 0; bar && i < GetMenuItemCount(bar); ++i) {
      MENUITEMINFOA info{};
      info.cbSize = sizeof info;
      info.fMask = MIIM_FTYPE;
      GetMenuItemInfoA(bar, static_cast<UINT>(i), TRUE, &info);
      RECT r{};
      GetMenuItemRect(h, bar, static_cast<UINT>(i), &r);
      shown.push_back(std::to_string(r.right - r.left) + ((info.fType & MFT_OWNERDRAW) ? " owner-drawn" : ""));
      // A submenu's entries are drawn by the menu, as they were.
      HMENU sub = GetSubMenu(bar, i);
      for (int j = 0; sub && j < GetMenuItemCount(sub); ++j) {
        GetMenuItemInfoA(sub, static_cast<UINT>(j), TRUE, &info);
        shown.push_back((info.fType & MFT_OWNERDRAW) ? "  owner-drawn" : "  plain");
      }
    }
    return shown;
  };
  const std::vector<std::string> placed = entries(form);
  ASSERT_EQ(placed.size(), 6u);
  const std::string record = form.Save().asString();
  TDesigner& reopened = newForm();
  reopened.Load(Value(std::string(objstream::recordBody(record))));
  reopened.designControls();
  DrawMenuBar(handleOf(reopened.hWnd));
  xbtest::pumpFor(std::chrono::milliseconds(100));
  EXPECT_EQ(entries(reopened), placed);
}

// The popup's items as the right click shows them: Lock and Unlock need
// controls, the tab order two of them; Lock and Unlock make every control
// fixed or movable again.
TEST_F(Designer, ThePopupEnablesItsItemsByTheControls) {
  TDesigner& form = newForm();
  const HWND h = handleOf(form.hWnd);
  struct Item {
    std::string text;
    bool enabled;
  };
  auto open = [&](const std::string& choose, std::vector<Item>& items) {
    withPopup(form, [&] {
      HWND popup = FindWindowA("#32768", nullptr);
      HMENU menu = reinterpret_cast<HMENU>(SendMessageA(popup, MN_GETHMENU, 0, 0));
      const std::vector<Value> objects = as<TMenu>(form.oPopup)->aMenuItems.asArray()->items;
      const TMenuItem* chosen = nullptr;
      for (size_t i = 0; i < objects.size(); ++i) {
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        const auto* item = as<TMenuItem>(objects[i]);
        items.push_back({item->cPrompt.asString(), !(state & (MF_GRAYED | MF_DISABLED))});
        if (item->cPrompt.asString() == choose) chosen = item;
      }
      if (chosen) PostMessageA(h, WM_COMMAND, static_cast<WPARAM>(chosen->nId.asInt()), 0);
      EndMenu();
    });
  };
  auto enabled = [](const std::vector<Item>& items, const std::string& text) {
    for (const Item& i : items)
      if (i.text == text) return i.enabled;
    ADD_FAILURE() << "no item " << text;
    return false;
  };
  std::vector<Item> items;
  open("(none)", items);
  ASSERT_EQ(items.size(), 8u);
  EXPECT_EQ(items[0].text, "&View form as...");
  EXPECT_EQ(items[5].text, "&Grid Settings...");
  EXPECT_TRUE(enabled(items, "&View form as..."));
  EXPECT_FALSE(enabled(items, "&Lock controls"));
  EXPECT_FALSE(enabled(items, "&Unlock controls"));
  EXPECT_TRUE(enabled(items, "&Grid Settings..."));
  EXPECT_FALSE(enabled(items, "&Controls Creation/Tab Order..."));

  draw(form, "Button", {16, 16}, {16, 16});
  items.clear();
  open("&Lock controls", items);
  EXPECT_TRUE(enabled(items, "&Lock controls"));
  EXPECT_TRUE(enabled(items, "&Unlock controls"));
  EXPECT_FALSE(enabled(items, "&Controls Creation/Tab Order..."));
  EXPECT_FALSE(as<TControl>(controls(form)[0])->lDrag.asLogical());

  draw(form, "CheckBox", {16, 200}, {16, 200});
  items.clear();
  open("&Unlock controls", items);
  EXPECT_TRUE(enabled(items, "&Controls Creation/Tab Order..."));
  for (const Value& c : controls(form)) EXPECT_TRUE(as<TControl>(c)->lDrag.asLogical());
}

// Vertical 16 and Horizontal 8 put the dots 8 pixels apart across and 16
// down, on screen, and make the grid that dragging snaps to; Cancel after
// changing both fields puts the previous grid back.
TEST_F(Designer, TheGridDialogSetsTheFormsGrid) {
  TDesigner& form = newForm();
  const HWND h = handleOf(form.hWnd);
  auto type = [](HWND dlg, int id, const wchar_t* digits) {
    HWND edit = GetDlgItem(dlg, id);
    xbtest::post::click(edit, {2, 4});
    xbtest::post::key(edit, VK_HOME);
    for (int i = 0; i < 3; ++i) xbtest::post::key(edit, VK_DELETE);
    xbtest::post::text(edit, digits);
  };
  auto run = [&](std::function<void(HWND)> act) {
    xbtest::driveSteps({[] { return dialogTitled("Form Grid Settings") != nullptr; },
                        [&] {
                          act(dialogTitled("Form Grid Settings"));
                          return true;
                        }},
                       [&] { form.GridSettings(); }, 200, [] {
                         if (HWND d = dialogTitled("Form Grid Settings")) PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
                       });
  };
  // Leaving a field stores it in the form at once.
  bool storedOnLeaving = false;
  run([&](HWND dlg) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, 998))) << "Help has no command";
    EXPECT_EQ(GetDlgItemInt(dlg, 101, nullptr, FALSE), 8u);
    type(dlg, 101, L"16");
    xbtest::post::key(GetDlgItem(dlg, 101), VK_TAB);
    storedOnLeaving = xbtest::waitUntil([&] { return form.nGridX.asInt() == 16; }, "the vertical distance stored");
    type(dlg, 102, L"8");
    xbtest::post::click(GetDlgItem(dlg, IDOK), {4, 4});
  });
  EXPECT_TRUE(storedOnLeaving);
  EXPECT_EQ(form.nGridX.asInt(), 16);
  EXPECT_EQ(form.nGridY.asInt(), 8);
  EXPECT_EQ(texts(fn::GETGRIDSIZE()).size(), 2u);
  EXPECT_EQ(fn::GETGRIDSIZE().asArray()->items[0].asInt(), 8);
  EXPECT_EQ(fn::GETGRIDSIZE().asArray()->items[1].asInt(), 16);

  // On screen: in the free corner, a black dot every 8 pixels across and
  // every 16 down, nothing between.
  RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  xbtest::pumpFor(std::chrono::milliseconds(50));
  const xbtest::Capture shot = xbtest::captureClient(h);
  shot.saveArtifact("grid_16_down_8_across");
  EXPECT_EQ(shot.count(RGB(0, 0, 0), {0, 0, 80, 80}), 10 * 5);
  EXPECT_EQ(shot.at(8, 16), RGB(0, 0, 0));
  EXPECT_NE(shot.at(8, 8), RGB(0, 0, 0));
  EXPECT_NE(shot.at(4, 16), RGB(0, 0, 0));

  // A control placed in design mode snaps to that grid: rows by 16.
  draw(form, "Button", {44, 44}, {44, 44});
  auto* button = as<TControl>(controls(form)[0]);
  button->CheckDots();
  const RECT r = inParent(handleOf(button->hWnd));
  EXPECT_EQ(r.top, 32);
  EXPECT_EQ(r.left, 40);

  // A new form starts from the grid in force; given another one, it sets
  // its own whenever it is activated.
  TDesigner& other = newForm();
  EXPECT_EQ(other.nGridX.asInt(), 16);
  other.nGridX = 8;
  ASSERT_TRUE(xbtest::focus(h));
  ASSERT_TRUE(xbtest::focus(handleOf(other.hWnd)));
  XB_WAIT_UNTIL(fn::GETGRIDSIZE().asArray()->items[1].asInt() == 8);
  ASSERT_TRUE(xbtest::focus(h));
  XB_WAIT_UNTIL(fn::GETGRIDSIZE().asArray()->items[1].asInt() == 16);

  // Cancel after changing both fields: the grid before the dialog.
  run([&](HWND dlg) {
    type(dlg, 101, L"32");
    xbtest::post::key(GetDlgItem(dlg, 101), VK_TAB);
    type(dlg, 102, L"24");
    xbtest::post::key(GetDlgItem(dlg, 102), VK_TAB);
    xbtest::waitUntil([&] { return form.nGridY.asInt() == 24; }, "the horizontal distance stored");
    xbtest::post::click(GetDlgItem(dlg, IDCANCEL), {4, 4});
  });
  EXPECT_EQ(form.nGridX.asInt(), 16);
  EXPECT_EQ(form.nGridY.asInt(), 8);
  EXPECT_EQ(fn::GETGRIDSIZE().asArray()->items[0].asInt(), 8);
  EXPECT_EQ(fn::GETGRIDSIZE().asArray()->items[1].asInt(), 16);
}

// Up in the tab-order dialog and OK: the control list, and so the
// creation and tab order, follow the list; Cancel keeps the order.
TEST_F(Designer, TheTabOrderDialogReordersTheControls) {
  TDesigner& form = newForm();
  draw(form, "Button", {16, 16}, {16, 16});
  draw(form, "CheckBox", {16, 200}, {16, 200});
  const std::vector<Value> made = controls(form);
  auto run = [&](int closeWith) {
    std::vector<std::string> shown;
    xbtest::driveSteps({[] { return dialogTitled("Controls Tab Order") != nullptr; },
                        [&] {
                          HWND dlg = dialogTitled("Controls Tab Order");
                          EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, 998))) << "Help has no command";
                          HWND list = GetDlgItem(dlg, 101);
                          for (int i = 0; i < SendMessageA(list, LB_GETCOUNT, 0, 0); ++i) {
                            char text[128] = {};
                            SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
                            shown.push_back(text);
                          }
                          RECT item{};
                          SendMessageA(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
                          xbtest::post::click(list, {(item.left + item.right) / 2, (item.top + item.bottom) / 2});
                          return true;
                        },
                        [&] {
                          HWND dlg = dialogTitled("Controls Tab Order");
                          xbtest::post::click(GetDlgItem(dlg, 120), {4, 4});
                          return true;
                        },
                        [&] {
                          HWND dlg = dialogTitled("Controls Tab Order");
                          HWND list = GetDlgItem(dlg, 101);
                          char text[128] = {};
                          SendMessageA(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
                          if (std::string(text) != "oCheckbox1 AS TCHECKBOX") return false;
                          xbtest::post::click(GetDlgItem(dlg, closeWith), {4, 4});
                          return true;
                        }},
                       [&] { form.ControlsTabOrder(); }, 200, [] {
                         if (HWND d = dialogTitled("Controls Tab Order")) PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
                       });
    return shown;
  };
  EXPECT_EQ(run(IDCANCEL), (std::vector<std::string>{"oButton1 AS TBUTTON", "oCheckbox1 AS TCHECKBOX"}));
  EXPECT_TRUE(controls(form)[0].sameAs(made[0]));

  run(IDOK);
  ASSERT_EQ(controls(form).size(), 2u);
  EXPECT_TRUE(controls(form)[0].sameAs(made[1]));
  EXPECT_TRUE(controls(form)[1].sameAs(made[0]));
  EXPECT_EQ(texts(form.GetItemsList()), (std::vector<std::string>{"oCheckbox1 AS TCHECKBOX", "oButton1 AS TBUTTON"}));
  EXPECT_EQ(GetNextDlgTabItem(handleOf(form.hWnd), nullptr, FALSE), handleOf(as<TWindow>(made[1])->hWnd));
}

// The stream writer compares a form with what a new form would be, without
// making one: no window, no form number taken.
TEST_F(Designer, SavingOpensNoFormAndTakesNoNumber) {
  TDesigner& form = newForm();
  draw(form, "Button", {16, 16}, {16, 16});
  const int windows = topLevelDesigners();
  const std::string record = form.Save().asString();
  const std::string text = form.SaveToText(Value(0)).asString();
  EXPECT_EQ(topLevelDesigners(), windows);
  EXPECT_EQ(TDesigner::nForms.asInt(), 1);
  EXPECT_TRUE(defaultWindow().sameAs(Value(&form)));
  EXPECT_NE(record.find("TDESIGNER"), std::string::npos);
  EXPECT_NE(record.find("cCaption"), std::string::npos);
  EXPECT_EQ(text.rfind("OBJECT oForm1 AS TForm1\r\n", 0), 0u) << text;
  EXPECT_NE(text.find("OBJECT ::oButton1 AS TButton"), std::string::npos);
  EXPECT_EQ(newForm().cVarName.asString(), "oForm2");
}

// A stream whose control is named like a DATA of the designer leaves that
// DATA alone; its event comes back as the method's name.
TEST_F(Designer, ALoadedStreamKeepsTheFormsDataAndMethodNames) {
  TDesigner& source = newForm();
  draw(source, "Button", {16, 16}, {16, 16});
  auto* button = as<TButton>(controls(source)[0]);
  button->cVarName = "oEdit";
  button->OnClick = "Button1Click";
  const std::string record = source.Save().asString();

  TDesigner& target = newForm();
  target.oEdit = "the page";
  target.Load(Value(std::string(objstream::recordBody(record))));
  EXPECT_EQ(target.oEdit.asString(), "the page");
  ASSERT_EQ(controls(target).size(), 1u);
  auto* loaded = as<TButton>(controls(target)[0]);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->cVarName.asString(), "oEdit");
  ASSERT_TRUE(loaded->OnClick.isString());
  EXPECT_EQ(loaded->OnClick.asString(), "Button1Click");
}

// One control of every kind the palette places, each property row the
// inspector lists for it set as a user sets it (a typed value, another
// choice, a colour), the form saved and its record loaded into a fresh
// form as a project opens one: every row shows again what it showed, the
// controls keep their boxes, and a loaded control taking the focus is the
// one the inspector shows.
TEST_F(Designer, EveryKindAndEveryListedPropertyComesBack) {
  withTools();
  TDesigner& form = newForm();
  const char* kinds[] = {"Label", "Button", "CheckBox", "Get", "ListBox", "ComboBox", "Horizontal scroll",
                         "Vertical scroll", "TreeView"};
  LONG x = 8;
  for (const char* kind : kinds) {
    draw(form, kind, {x, 16 + (x % 3) * 8}, {x + 41, 16 + (x % 3) * 8 + 33});
    x += 56;
  }
  draw(form, "Pulldown menu", {30, 300}, {30, 300});
  ASSERT_EQ(controls(form).size(), std::size(kinds));

  // The rows a user can set, set; what every row shows, by control.
  const auto shown = [](const Value& ctrl) {
    std::vector<std::string> rows;
    const Value all = fn::GETPROPERTIES(ctrl);
    for (const Value& row : all.asArray()->items)
      rows.push_back(send(row, "cName").asString() + " = " + send(row, "Value").asString());
    return rows;
  };
  std::vector<std::vector<std::string>> before;
  std::vector<RECT> boxes;
  int n = 0;
  for (const Value& ctrl : controls(form)) {
    ++n;
    const Value rows = fn::GETPROPERTIES(ctrl);
    for (const Value& row : rows.asArray()->items) {
      auto* r = as<TProperty>(row);
      const std::string name = r->cName.asString();
      const Value now = send(ctrl, name);
      SCOPED_TRACE(send(ctrl, "cVarName").asString() + ":" + name);
      // The name, the alignment and the orientation stay: they make the control what it is.
      if (name == "cVarName" || name == "nAlign" || name == "nOrientation" || name.starts_with("o") ||
          name.starts_with("a"))
        continue;
      if (name == "nClrText" || name == "nClrPane") {
        send(row, "Value", Value(int64_t{RGB(10 * n, name == "nClrText" ? 20 : 200, 30)}));
      } else if (r->nEditType.asInt() == 2) {
        send(row, "Value", now.asLogical() ? Value("No") : Value("Yes"));
      } else if (r->nEditType.asInt() == 1) {
        send(row, "Value", now.isNumber() ? Value(std::to_string(now.asInt() + (name == "nTop" ? 8 : 3)))
                                          : Value("Text of " + name + " " + std::to_string(n)));
      }
    }
    before.push_back(shown(ctrl));
    boxes.push_back(inParent(handleOf(send(ctrl, "hWnd"))));
  }
  // The check box lists its caption, which it shows.
  EXPECT_EQ(windowText(handleOf(send(controls(form)[2], "hWnd"))), "Text of cTitle 3");

  const std::string record = form.Save().asString();
  TDesigner& reopened = newForm();
  reopened.Load(Value(std::string(objstream::recordBody(record))));
  reopened.designControls();
  ASSERT_EQ(controls(reopened).size(), std::size(kinds));
  ASSERT_TRUE(reopened.oMenu.isObject());
  for (size_t i = 0; i < std::size(kinds); ++i) {
    SCOPED_TRACE(kinds[i]);
    const Value ctrl = controls(reopened)[i];
    EXPECT_EQ(shown(ctrl), before[i]);
    const RECT r = inParent(handleOf(send(ctrl, "hWnd")));
    EXPECT_EQ(std::vector<LONG>({r.left, r.top, r.right, r.bottom}),
              std::vector<LONG>({boxes[i].left, boxes[i].top, boxes[i].right, boxes[i].bottom}));
  }
  EXPECT_EQ(SendMessageA(handleOf(send(controls(reopened).back(), "hWnd")), TVM_GETCOUNT, 0, 0), 3);

  // A loaded control taking the focus is inspected, as a placed one is.
  auto* inspector = as<TInspector>(ide().oInspector);
  reopened.GotFocus(Value());
  // (A label takes no focus.)
  for (const Value& ctrl : controls(reopened)) {
    if (ctrl.asObject()->className() == "TSAY") continue;
    SCOPED_TRACE(ctrl.asObject()->className());
    ASSERT_TRUE(xbtest::focus(handleOf(send(ctrl, "hWnd"))));
    EXPECT_TRUE(xbtest::waitUntil([&] { return inspector->oInspected.sameAs(ctrl); }, "the control inspected"));
  }
}

class FormText : public Designer {
protected:
  TDesigner& read(const std::string& text) {
    std::ofstream(file_, std::ios::binary) << text;
    TDesigner& form = newForm();
    form.LoadFile(Value(file_.string()));
    xbtest::pumpFor(std::chrono::milliseconds(0));
    return form;
  }
  const fs::path file_ = folder() / "form text.frm";
};

TEST_F(FormText, AHeaderAloneGivesAnEmptyNamedForm) {
  TDesigner& form = read("OBJECT oForm3 AS TForm3\r\n\r\nENDOBJECT");
  EXPECT_EQ(form.cVarName.asString(), "oForm3");
  EXPECT_TRUE(controls(form).empty());
  // A missing file leaves a form as it is.
  TDesigner& missing = newForm();
  missing.LoadFile(Value((file_.string() + ".none")));
  EXPECT_EQ(missing.cVarName.asString(), "oForm2");
}

// Controls are read with their literal values and selected; blocks of
// classes that are no controls, unknown classes and objects nested in a
// control are skipped to their own end, after which reading goes on.
TEST_F(FormText, ControlsAreReadAndOtherBlocksSkipped) {
  const std::string text =
      "OBJECT oForm1 AS TForm1\r\n"
      "\r\n"
      "   ::cCaption = \"Orders\"\r\n"
      "   ::aControls = Array( 1 )\r\n"
      "\r\n"
      "   OBJECT ::oNothing AS TNOSUCHCLASS\r\n"
      "      ::cCaption = \"never\"\r\n"
      "      OBJECT ::oInner AS TFont\r\n"
      "      ENDOBJECT\r\n"
      "      ::nTop = 99\r\n"
      "   ENDOBJECT\r\n"
      "   OBJECT ::oFont AS TFont\r\n"
      "      ::cFaceName = \"Courier\"\r\n"
      "   ENDOBJECT\r\n"
      "   ::nClrPane = 255\r\n"
      "   OBJECT ::oButton1 AS TButton\r\n"
      "\r\n"
      "      ::cTitle = \"&Save\"\r\n"
      "      ::nTop = 48\r\n"
      "      OBJECT ::oFont AS TFont\r\n"
      "         ::nHeight = -30\r\n"
      "      ENDOBJECT\r\n"
      "      ::nLeft = 64\r\n"
      "      ::OnClick = { | Sender | ::oWnd:Button1Click( Sender ) }\r\n"
      "      ::Cargo = 12/16/26\r\n"
      "      ::nAlign = {|| 2 }\r\n"
      "      ::nWidth = 7O\r\n"
      "\r\n"
      "   ENDOBJECT\r\n"
      "\r\n"
      "ENDOBJECT";
  TDesigner& form = read(text);
  EXPECT_EQ(windowText(handleOf(form.hWnd)), "Orders");
  EXPECT_EQ(form.nClrPane.asInt(), 255);
  RECT frame{};
  GetWindowRect(handleOf(form.hWnd), &frame);
  EXPECT_EQ(frame.top, 191);
  ASSERT_EQ(controls(form).size(), 1u);
  auto* button = as<TButton>(controls(form)[0]);
  ASSERT_NE(button, nullptr);
  const HWND h = handleOf(button->hWnd);
  EXPECT_EQ(windowText(h), "&Save");
  const RECT r = inParent(h);
  EXPECT_EQ(r.top, 48);
  EXPECT_EQ(r.left, 64);
  EXPECT_EQ(button->cVarName.asString(), "oButton1");
  EXPECT_TRUE(button->lDrag.asLogical());
  EXPECT_EQ(GetFocus(), h);
  ASSERT_TRUE(button->OnClick.isString());
  EXPECT_EQ(button->OnClick.asString(), "Button1Click");
  EXPECT_TRUE(button->Cargo.isNil());
  Args none;
  EXPECT_NE(button->nAlign(none).asInt(), 2);
}

// Names and values thousands of characters long are read (or passed over)
// like short ones; a text with a line longer than the reader takes is not
// read at all, with a message naming the line.
TEST_F(FormText, LongNamesAndValuesAndOverlongLines) {
  const std::string header = "OBJECT oForm4 AS TForm4\r\n\r\n";
  const std::string button = "   OBJECT ::oButton1 AS TButton\r\n      ::cTitle = \"&Go\"\r\n";
  TDesigner& form = read(header + "   ::" + std::string(5000, 'n') + " = 1\r\n" + "   ::nClrPane = " +
                         std::string(5000, '0') + "255\r\n" + button + "      ::OnClick = { | " +
                         std::string(5000, 'S') + " | ::oWnd:Button1Click( Sender ) }\r\n" + "      ::nTop = " +
                         std::string(6000, '9') + ".\r\n   ENDOBJECT\r\nENDOBJECT");
  EXPECT_EQ(form.cVarName.asString(), "oForm4");
  EXPECT_EQ(form.nClrPane.asInt(), 255);
  ASSERT_EQ(controls(form).size(), 1u);
  EXPECT_EQ(as<TButton>(controls(form)[0])->OnClick.asString(), "Button1Click");

  xbtest::DialogAnswerer stop(L"Stop", IDOK);
  TDesigner& refused = read(header + button + "      ::cTitle = \"" + std::string(9000, 'x') + "\"\r\n   ENDOBJECT\r\n");
  const std::vector<xbtest::AnsweredDialog> said = stop.answered();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].text, L"Line 5 of " + file_.wstring() + L" is longer than 8192 characters: the form was not read");
  EXPECT_NE(refused.cVarName.asString(), "oForm4");
  EXPECT_TRUE(controls(refused).empty());
}

// What the writer writes of a designed form, read into another one.
TEST_F(FormText, AWrittenFormReadsBack) {
  TDesigner& source = newForm();
  draw(source, "Button", {40, 48}, {40, 48});
  draw(source, "ListBox", {200, 120}, {300, 200});
  as<TButton>(controls(source)[0])->OnClick = "Button1Click";
  const std::string text = source.SaveToText(Value(0)).asString();

  TDesigner& copy = read(text);
  EXPECT_EQ(copy.cVarName.asString(), "oForm1");
  ASSERT_EQ(texts(copy.GetItemsList()), texts(source.GetItemsList()));
  for (size_t i = 0; i < 2; ++i) {
    const HWND a = handleOf(as<TWindow>(controls(source)[i])->hWnd);
    const HWND b = handleOf(as<TWindow>(controls(copy)[i])->hWnd);
    EXPECT_EQ(windowText(b), windowText(a));
    const RECT ra = inParent(a), rb = inParent(b);
    EXPECT_EQ(rb.top, ra.top);
    EXPECT_EQ(rb.left, ra.left);
    EXPECT_EQ(rb.right, ra.right);
    EXPECT_EQ(rb.bottom, ra.bottom);
  }
  EXPECT_EQ(as<TButton>(controls(copy)[0])->OnClick.asString(), "Button1Click");
  EXPECT_EQ(SendMessageA(handleOf(as<TWindow>(controls(copy)[1])->hWnd), LB_GETCOUNT, 0, 0), 3) << text;
}

// A menu's prompts, each followed by its submenu's in parentheses.
std::string menuTree(const Value& menu) {
  std::string tree;
  const auto* m = as<TMenu>(menu);
  if (!m || !m->aMenuItems.isArray()) return tree;
  for (const Value& entry : m->aMenuItems.asArray()->items) {
    const auto* item = as<TMenuItem>(entry);
    if (!entry.sameAs(m->aMenuItems.asArray()->items.front())) tree += " ";
    tree += item->cPrompt.asString();
    if (as<TMenu>(item->bAction)) tree += "(" + menuTree(item->bAction) + ")";
  }
  return tree;
}

HMENU menuHandle(const Value& menu) { return reinterpret_cast<HMENU>(as<TMenu>(menu)->hMenu.asInt()); }

TMenuItem& itemAt(const Value& menu, size_t i) { return *as<TMenuItem>(as<TMenu>(menu)->aMenuItems.asArray()->items.at(i)); }

// The form's menu bar is read with its items' prompts, states, names and
// events and their submenus, as deep as they nest; it becomes the bar of
// the menu component that showed the form's bar. Blocks inside the menu
// that are no item or submenu are skipped, and reading goes on after it.
TEST_F(FormText, AMenuBarIsReadWithItsSubmenus) {
  const std::string text =
      "OBJECT oForm1 AS TForm1\r\n\r\n"
      "   ::aControls = Array( 1 )\r\n\r\n"
      "   OBJECT ::oMenu1 AS TMnucomp\r\n"
      "      ::nTop = 40\r\n"
      "   ENDOBJECT\r\n\r\n"
      "   OBJECT ::oMenu AS TMenu\r\n\r\n"
      "      ::aItems = Array( 2 )\r\n\r\n"
      "      OBJECT ::aItems[ 1 ] AS TMenuitem\r\n\r\n"
      "         ::cCaption = \"&File\"\r\n"
      "         ::cVarName = \"oMItemFile\"\r\n\r\n"
      "         OBJECT ::oMenu AS TMenu\r\n\r\n"
      "            ::aItems = Array( 2 )\r\n\r\n"
      "            OBJECT ::aItems[ 1 ] AS TMenuitem\r\n"
      "               ::cCaption = \"&Recent\"\r\n"
      "               OBJECT ::oMenu AS TMenu\r\n"
      "                  OBJECT ::aItems[ 1 ] AS TMenuitem\r\n"
      "                     ::cCaption = \"a.prg\"\r\n"
      "                     ::lChecked = .T.\r\n"
      "                     ::OnClick = { | Self, oMenuItem |  ::RecentClick( Self, oMenuItem ) }\r\n"
      "                  ENDOBJECT\r\n"
      "               ENDOBJECT\r\n"
      "            ENDOBJECT\r\n\r\n"
      "            OBJECT ::aItems[ 2 ] AS TMenuitem\r\n"
      "               ::cCaption = \"E&xit\"\r\n"
      "               ::lActive = .F.\r\n"
      "               ::nId = 7\r\n"
      "               OBJECT ::oFont AS TFont\r\n"
      "                  ::cCaption = \"never\"\r\n"
      "               ENDOBJECT\r\n"
      "               ::cMsg = \"Ends the program\"\r\n"
      "            ENDOBJECT\r\n\r\n\r\n"
      "         ENDOBJECT\r\n"
      "         ::nId = 20000\r\n\r\n"
      "      ENDOBJECT\r\n\r\n"
      "      OBJECT ::aItems[ 2 ] AS TMenuitem\r\n"
      "         ::cCaption = \"&Help\"\r\n"
      "         OBJECT ::aItems[ 9 ] AS TMenuitem\r\n"
      "            ::cCaption = \"never\"\r\n"
      "         ENDOBJECT\r\n"
      "      ENDOBJECT\r\n\r\n\r\n"
      "   ENDOBJECT\r\n\r\n"
      "   ::nClrPane = 255\r\n\r\n"
      "ENDOBJECT";
  TDesigner& form = read(text);
  EXPECT_EQ(form.nClrPane.asInt(), 255);
  EXPECT_EQ(menuTree(form.oMenu), "&File(&Recent(a.prg) E&xit) &Help");
  auto* bar = as<TMenu>(form.oMenu);
  ASSERT_NE(bar, nullptr);
  const HMENU shown = GetMenu(handleOf(form.hWnd));
  EXPECT_EQ(shown, menuHandle(form.oMenu));
  ASSERT_EQ(GetMenuItemCount(shown), 2);
  const Value file = itemAt(form.oMenu, 0).bAction;
  const HMENU fileMenu = GetSubMenu(shown, 0);
  EXPECT_EQ(fileMenu, menuHandle(file));
  EXPECT_EQ(GetSubMenu(fileMenu, 0), menuHandle(itemAt(file, 0).bAction));
  EXPECT_EQ(GetSubMenu(shown, 1), nullptr);
  EXPECT_EQ(itemAt(form.oMenu, 0).cVarName.asString(), "oMItemFile");
  TMenuItem& recent = itemAt(itemAt(file, 0).bAction, 0);
  EXPECT_TRUE(recent.lChecked.asLogical());
  EXPECT_TRUE(GetMenuState(GetSubMenu(fileMenu, 0), 0, MF_BYPOSITION) & MF_CHECKED);
  EXPECT_EQ(recent.OnClick.asString(), "RecentClick");
  TMenuItem& exit = itemAt(file, 1);
  EXPECT_FALSE(exit.lActive.asLogical());
  EXPECT_TRUE(GetMenuState(fileMenu, 1, MF_BYPOSITION) & MF_GRAYED);
  EXPECT_EQ(exit.cMsg.asString(), "Ends the program");
  EXPECT_NE(exit.nId.asInt(), 7);
  // The component shows the bar read; the bar it made ends.
  ASSERT_EQ(controls(form).size(), 1u);
  EXPECT_TRUE(send(controls(form)[0], "oMenu").sameAs(form.oMenu));
  EXPECT_EQ(texts(send(controls(form)[0], "aItems")), (std::vector<std::string>{"&File", "&Help"}));
}

// A menu text that is cut short, nests without end or holds stray lines is
// read as far as it makes sense; the form is read all the same.
TEST_F(FormText, ADamagedMenuIsReadAsFarAsItGoes) {
  std::string deep;
  for (int i = 0; i < 300; ++i) deep += "OBJECT ::aItems[ 1 ] AS TMenuitem\r\n::cCaption = \"x\"\r\nOBJECT ::oMenu AS TMenu\r\n";
  for (int i = 0; i < 300; ++i) deep += "ENDOBJECT\r\nENDOBJECT\r\n";
  deep += "ENDOBJECT\r\n";
  std::string deepTree;
  for (int i = 0; i < 255; ++i) deepTree += "x(";
  deepTree += "x" + std::string(255, ')');
  const struct {
    const char* what;
    std::string menu;
    std::string tree;
  } cases[] = {
      {"cut short", "   OBJECT ::aItems[ 1 ] AS TMenuitem\r\n      ::cCaption = \"&File\"\r\n", ""},
      {"nested without end", deep, deepTree},
      {"stray lines",
       "OBJECT\r\n::cCaption = \"never\"\r\nENDOBJECT\r\n::aItems = Array( 99999 )\r\n::aItems[ 3 ] = \"x\"\r\n"
       "OBJECT ::aItems[ 1 ] AS TMenuitem\r\n::cCaption = 12\r\n::lActive = \"no\"\r\n::nosuch = 1\r\n"
       "OBJECT ::oMenu AS TMenuitem\r\nENDOBJECT\r\nENDOBJECT\r\n"
       "OBJECT ::aItems[ 2 ] AS TMenuitem\r\n::cCaption = \"&Two\"\r\nENDOBJECT\r\nENDOBJECT\r\n",
       " &Two"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const bool closed = c.tree.size() > 0;
    TDesigner& form = read("OBJECT oForm7 AS TForm7\r\n   OBJECT ::oMenu AS TMenu\r\n" + c.menu +
                           (closed ? "   ::nClrPane = 255\r\n" : "") + "ENDOBJECT\r\n");
    EXPECT_EQ(form.cVarName.asString(), "oForm7");
    EXPECT_EQ(menuTree(form.oMenu), c.tree);
    if (closed) {
      EXPECT_EQ(form.nClrPane.asInt(), 255);
      EXPECT_EQ(GetMenu(handleOf(form.hWnd)), menuHandle(form.oMenu));
    }
  }
}

// Each action of the popup holds the form it acts on, where the collector
// sees it (a counted reference, not the form's address).
TEST_F(Designer, ThePopupsActionsHoldTheirForm) {
  TDesigner& form = newForm();
  struct Finds final : HeldVisitor {
    const Collectable* wanted = nullptr;
    bool found = false;
    void held(Collectable& c) override { found = found || &c == wanted; }
  };
  std::vector<Value> actions;
  withPopup(form, [&] {
    std::vector<Value> items = as<TMenu>(form.oPopup)->aMenuItems.asArray()->items;
    for (size_t i = 0; i < items.size(); ++i) {
      const Value action = as<TMenuItem>(items[i])->bAction;
      if (action.isBlock()) actions.push_back(action);
      // A submenu's items follow it.
      if (auto* sub = as<TMenu>(action)) items.insert(items.end(), sub->aMenuItems.asArray()->items.begin(),
                                                      sub->aMenuItems.asArray()->items.end());
    }
    EndMenu();
  });
  // Text, Lock, Unlock, Grid Settings, Tab Order.
  ASSERT_EQ(actions.size(), 5u);
  for (const Value& action : actions) {
    Finds finds;
    finds.wanted = &form;
    action.asBlock()->forEachHeld(finds);
    EXPECT_TRUE(finds.found) << "an action holds the form by its address";
  }
}

// The popup's "Text" view: a code page named after the form file holding
// the form's object text.
TEST_F(Designer, TheTextViewAddsACodePage) {
  withTools();
  TDesigner& form = newForm();
  draw(form, "Button", {16, 16}, {16, 16});
  const HWND h = handleOf(form.hWnd);
  // "Text" is chosen in the submenu: its command, then the menu closed.
  withPopup(form, [&] {
    auto* view = as<TMenuItem>(as<TMenu>(form.oPopup)->aMenuItems.asArray()->items.at(0));
    auto* sub = as<TMenu>(view->bAction);
    ASSERT_NE(sub, nullptr);
    auto* text = as<TMenuItem>(sub->aMenuItems.asArray()->items.at(0));
    EXPECT_EQ(text->cPrompt.asString(), "Text\t.TXT");
    PostMessageA(h, WM_COMMAND, static_cast<WPARAM>(text->nId.asInt()), 0);
    EndMenu();
  });
  auto* code = as<TWndCode>(ide().oWndCode);
  const std::vector<Value> pages = code->aSources.asArray()->items;
  ASSERT_EQ(pages.size(), 2u);
  auto* page = as<TTxtEdit>(pages[1]);
  EXPECT_EQ(page->cFileName.asString(), "form1.txt");
  const std::vector<std::string> lines = texts(invoke<&TTxtEdit::aLinesAccess>(*page));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "OBJECT oForm1 AS TForm1");
}

// The test dialog stands over the form's client area.
TEST_F(Designer, TheTestDialogCoversTheClientArea) {
  TDesigner& form = newForm();
  POINT origin{0, 0};
  ClientToScreen(handleOf(form.hWnd), &origin);
  RECT placed{};
  xbtest::driveSteps({[&] {
                        HWND d = dialogTitled("Testing");
                        if (!d) return false;
                        GetWindowRect(d, &placed);
                        return true;
                      },
                      [] {
                        HWND d = dialogTitled("Testing");
                        HWND ok = FindWindowExA(d, nullptr, "Button", "&Ok");
                        if (!ok) return false;
                        xbtest::post::click(ok, {4, 4});
                        return true;
                      }},
                     [&] { fn::DLGTEST(Value(&form), "Testing"); }, 200, [] {
                       if (HWND d = dialogTitled("Testing")) PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
                     });
  EXPECT_EQ(placed.left, origin.x - GetSystemMetrics(SM_CXFRAME));
  EXPECT_EQ(placed.top, origin.y - GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYFRAME) + 1);
}

}  // namespace

