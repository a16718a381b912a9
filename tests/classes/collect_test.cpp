// Cycles that windows make, freed once their windows have gone: a dialog
// whose OK button's block holds the dialog, radio buttons and their group;
// freed when the loop goes idle after the heap has grown, and by HB_GCALL;
// windows whose controls' blocks hold them: a tree browse's keys, a
// drop-down combo box's field; the memo and tab-prompt editors.
// What is still reachable stays: a dialog kept in a PUBLIC, a block stored
// in a control of a living window.
#include <windows.h>

#include <chrono>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/block.h"
#include "runtime/collect.h"
#include "runtime/functions.h"
#include "runtime/memvar.h"
#include "runtime/object.h"
#include "tests/classes/text_controls.h"
#include "tests/support/gui.h"
#include "tests/support/live.h"
#include "tests/support/steps.h"

using namespace xb;
using xbtest::newObject;
using xbtest::windowOf;

namespace {

// Evaluated once at static initialisation and shared by every dialog built here.
const Value kInstance = call("GETINSTANCE");

// A dialog built in code, with pixel coordinates and no resource name.
Value codeDialog() {
  return newObject("TDIALOG", {100, 100, 259, 419, "Cycles", Value(), kInstance, Value(), Value(), Value(), Value(),
                               Value(), Value(), true});
}

// An OK button that ends the dialog its block holds.
Value okButton(const Value& dlg) {
  // The block keeps the dialog, so dialog, button and block form a cycle that outlives the window
  // unless the collector breaks it.
  return xbtest::pixelButton(dlg, 100, 20, "&OK", block(holding(dlg), [](Args&, const Value& d) {
                               send(d, "End");
                               return Value();
                             }));
}

// Nothing returned and nothing kept: once this returns, only the dialog's controls reach the group
// and its block.
void radioGroup(const Value& dlg) {
  auto option = std::make_shared<Value>(1);
  newObject("TRADMENU", {10, 10, Value::array({"&Small", "&Large"}), block([option](Args& a) {
                           return a.count() > 0 ? (*option = a[1]) : *option;
                         }),
                         dlg, Value(), Value(), Value(), Value(), Value(), Value(), Value(), 120, 24, Value(), false,
                         false, true});
}

// Runs the dialog modally and closes it with a real click on its OK button.
void runAndClickOk(const Value& dlg, const Value& ok) {
  // The click is posted rather than sent, so the dialog's own modal loop handles it and ends
  // itself.
  xbtest::playSteps({[] {}, [&] { PostMessageA(windowOf(ok), BM_CLICK, 0, 0); }},
                    [&] { send(dlg, "Activate", Value(), Value(), Value(), false, Value(), true); });
}

using Collected = xbtest::FormTest;

// A bare window that is destroyed directly, with no dialog loop to end it.
Value plainWindow() {
  return newObject("TWINDOW", {2,       2,       12,      40,      "Held",  Value(), Value(), Value(), Value(), Value(),
                               Value(), Value(), Value(), Value(), Value(), "NONE",  false,   false,   false,   false});
}

// TREEBEGIN and TREEEND nest, so Apple is a child item of Fruit.
void treeBrowse(const Value& wnd) {
  const Value tree = call("TREEBEGIN");
  call("_TREEITEM", "Fruit");
  call("TREEBEGIN");
  call("_TREEITEM", "Apple");
  call("TREEEND");
  call("TREEEND");
  const Value brw = newObject(
      "TWBROWSE", {0,       0,       200,     100,     Value(), Value(), Value(), wnd,     Value(), Value(), Value(),
                   Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(), true});
  send(brw, "SetTree", tree);
}

void dropDownCombo(const Value& wnd) {
  auto text = std::make_shared<Value>("one");
  const Value cbx = newObject("TCOMBOBOX", {2,
                                            3,
                                            block([text](Args& a) { return a.count() > 0 ? (*text = a[1]) : *text; }),
                                            Value::array({"one", "two"}),
                                            120,
                                            100,
                                            wnd,
                                            Value(),
                                            Value(),
                                            Value(),
                                            Value(),
                                            Value(),
                                            true,
                                            Value(),
                                            Value(),
                                            Value(),
                                            Value(),
                                            Value(),
                                            Value(),
                                            Value(),
                                            int64_t{CBS_DROPDOWN}});
  // Focus goes to the combo's edit field, whose block keeps the window reachable.
  SetFocus(windowOf(send(cbx, "oGet")));
}

}  // namespace

// Each case builds, runs and closes a dialog inside once; the helper then checks that the objects
// it made are freed.
TEST_F(Collected, ClosedDialogsGoWithTheirCycles) {
  struct Case {
    const char* name;
    std::function<void(const Value&)> fill;
  } cases[] = {{"an OK button naming the dialog", [](const Value&) {}},
               {"radio buttons and their group", radioGroup}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto once = [&] {
      Value dlg = codeDialog();
      c.fill(dlg);
      Value ok = okButton(dlg);
      runAndClickOk(dlg, ok);
      EXPECT_EQ(send(dlg, "hWnd").asInt(), 0);
    };
    xbtest::expectGoesWithTheGarbage(once, c.name);
  }
}

// The dialog is activated without waiting, so the main window's loop, not a call from the test,
// must free it when it goes idle.
TEST_F(Collected, TheIdleLoopFreesAClosedDialogOnceTheHeapHasGrown) {
  Value main = newObject("TWINDOW", {2, 2, 12, 40, "Idle", Value(), Value(), Value(), Value(), Value(), Value(),
                                     Value(), Value(), Value(), Value(), "NONE", false, false, false, false});
  int64_t before = 0;
  size_t containers = 0;
  Value dlg, ok;
  xbtest::playSteps({[&] {
                       // Collecting first makes before a baseline with no garbage left over.
                       collectGarbage();
                       before = HBObject::liveCount();
                       dlg = codeDialog();
                       ok = okButton(dlg);
                       send(dlg, "Activate", Value(), Value(), Value(), false, Value(), false);
                     },
                     [&] { PostMessageA(windowOf(ok), BM_CLICK, 0, 0); },
                     [&] {
                       EXPECT_EQ(send(dlg, "hWnd").asInt(), 0);
                       dlg = ok = Value();
                       // Closing the dialog and dropping both references do not free the cycle
                       // yet: the count stays above the baseline.
                       EXPECT_GT(HBObject::liveCount(), before);
                       // Garbage enough for the heap to have doubled.
                       containers = liveContainers();
                       // Each array holds itself, so it becomes garbage that only the cycle
                       // collector frees; making as many as there are live containers doubles the
                       // heap.
                       for (size_t i = 0; i < containers; ++i) {
                         Value a = Value::array(1);
                         a.asArray()->items[0] = a;
                       }
                     },
                     [&] {
                       // By this step the idle loop has collected, bringing the count back to the
                       // baseline.
                       EXPECT_EQ(HBObject::liveCount(), before);
                       EXPECT_LE(liveContainers(), containers);
                       send(main, "End");
                     }},
                    [&] { send(main, "Activate"); });
}

TEST_F(Collected, WhatIsStillReachableStays) {
  // A closed dialog kept in a PUBLIC.
  Value dlg = codeDialog();
  Value ok = okButton(dlg);
  runAndClickOk(dlg, ok);
  memvarPublic("oKeptDlg") = dlg;
  dlg = ok = Value();
  // A block held by a control of a living window, which it holds.
  Value button = xbtest::pixelButton(form, 10, 10, "Hold", Value());
  // The block is reachable only through the button, which the living form still lists after the
  // local reference is dropped.
  send(button, "_bAction", block(holding(form), [](Args&, const Value& f) { return f; }));
  button = Value();

  // The first collection clears what the setup left; the second must free nothing, since the
  // dialog and the block are both still reachable.
  call("HB_GCALL", true);
  const int64_t before = HBObject::liveCount();
  call("HB_GCALL", true);
  EXPECT_EQ(HBObject::liveCount(), before);
  {
    const std::vector<Value> controls = send(*memvarFind("oKeptDlg"), "aControls").asArray()->items;
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_EQ(send(controls[0], "cCaption").asString(), "&OK");
    EXPECT_TRUE(send(controls[0], "bAction").isBlock());
    const std::vector<Value> onForm = send(form, "aControls").asArray()->items;
    ASSERT_EQ(onForm.size(), 1u);
    // Evaluating the stored block gives back the form it holds.
    EXPECT_TRUE(eval(send(onForm[0], "bAction")).sameAs(form));
  }

  // Without the PUBLIC the dialog's cycle is unreachable, so the next collection frees it and the
  // count drops below before.
  memvarRelease("oKeptDlg");
  call("HB_GCALL", true);
  EXPECT_LT(HBObject::liveCount(), before);
}

TEST_F(Collected, ClosedWindowsGoWithTheBlocksThatHoldTheirControls) {
  struct Case {
    const char* name;
    void (*fill)(const Value&);
  } cases[] = {{"a tree browse's keys", treeBrowse}, {"a drop-down combo box's field", dropDownCombo}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto once = [&] {
      Value wnd = plainWindow();
      c.fill(wnd);
      // Destroyed without End; pumping the pending messages is what lets the object see its window
      // go and clear hWnd.
      DestroyWindow(windowOf(wnd));
      xbtest::pumpFor(std::chrono::milliseconds(0));
      EXPECT_EQ(send(wnd, "hWnd").asInt(), 0);
    };
    xbtest::expectGoesWithTheGarbage(once, c.name);
  }
}

TEST_F(Collected, ClosedEditorDialogsGoWithTheirButtons) {
  // Finds the editor's OK button in whatever window is active when the step runs.
  const auto clickOk = [] { SendMessageA(FindWindowExA(GetActiveWindow(), nullptr, "Button", "&Ok"), BM_CLICK, 0, 0); };
  struct Case {
    const char* name;
    std::function<void()> open;
  } cases[] = {{"the memo editor",
                [] {
                  Value text("Some words");
                  // The text is passed by reference, so the editor works on the local value.
                  call("MEMOEDIT", byRef(text));
                }},
               {"the tab strip's prompt editor", [] {
                  Value wnd = plainWindow();
                  Value strip = newObject("TTABS", {2, 3, Value::array({"&One", "&Two"}), Value(), wnd});
                  // The editor opened by the inspector's block runs inside eval, so the window is
                  // destroyed only after clickOk has closed the editor.
                  eval(send(strip, "Inspect", "aPrompts"));
                  DestroyWindow(windowOf(wnd));
                }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    xbtest::expectGoesWithTheGarbage([&] { xbtest::playSteps({[] {}, clickOk}, c.open); }, c.name);
  }
}
