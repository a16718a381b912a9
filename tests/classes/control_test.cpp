// Controls under Wine: ids, their template item, the deferred validation
// (bValid runs after the focus has moved; a cancel button skips it), the
// end of a control, docking, and design mode: sizing dots, dragging and
// sizing on the grid with a synthetic mouse.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "native/loop.h"
#include "runtime/block.h"
#include "runtime/functions.h"
#include "source/classes/control.h"
#include "tests/classes/test_controls.h"
#include "tests/support/gui.h"
#include "tests/support/steps.h"

using namespace xb;
using xbtest::hwndOf;
using xbtest::rectInParent;
using xbtest::testCtl;
using xbtest::windowOf;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreyXorWhite = RGB(0x80, 0x80, 0x80);  // white XOR 0x7F7F7F

uint16_t word(const std::string& s, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8);
}

bool sameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != 0; }

std::string show(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// A shown top-level window of 400 x 300 pixels with a white client area,
// for the controls to live in; no message loop of its own.
class Control : public ::testing::Test {
protected:
  void SetUp() override {
    form = send(call("TWINDOW"), "New", 50, 50, 349, 449, "Form", Value(), Value(), Value(), Value(), Value(), false,
                false, 0, static_cast<int64_t>(kWhite), Value(), Value(), Value(), Value(), Value(), Value(), true);
    ShowWindow(windowOf(form), SW_SHOWNORMAL);
    UpdateWindow(windowOf(form));
    savedMain = std::exchange(native::loopState().mainWindow, nullptr);
  }
  void TearDown() override {
    DestroyWindow(windowOf(form));
    xbtest::pumpFor(std::chrono::milliseconds(0));
    native::loopState().mainWindow = savedMain;
  }
  Value form;
  HWND savedMain = nullptr;
};

}  // namespace

TEST(ControlIds, CounterStartsAfter100AndWrapsAfter30000) {
  Value ctl = call("TTESTCTL");
  const Value saved = TControl::nInitID;
  TControl::nInitID = Value();
  EXPECT_EQ(send(ctl, "GetNewId").asInt(), 101);
  EXPECT_EQ(send(ctl, "GetNewId").asInt(), 102);
  send(ctl, "_nInitID", 29999);
  EXPECT_EQ(send(ctl, "GetNewId").asInt(), 30000);
  EXPECT_EQ(send(ctl, "GetNewId").asInt(), 100);
  EXPECT_EQ(send(ctl, "GetNewId").asInt(), 101);
  TControl::nInitID = saved;
}

TEST(ControlTemplate, ItemInDialogUnits) {
  Value ctl = call("TTESTCTL");
  send(ctl, "_cWinClass", "EDIT");
  send(ctl, "_nTop", 33);
  send(ctl, "_nLeft", 45);
  send(ctl, "_nBottom", 60);
  send(ctl, "_nRight", 140);
  send(ctl, "_nId", 321);
  send(ctl, "_cCaption", "Hi");
  const std::string t = send(ctl, "cToChar").asString();
  const auto units = static_cast<DWORD>(GetDialogBaseUnits());
  const int h = LOWORD(units), v = HIWORD(units);
  ASSERT_EQ(t.size(), 36u);  // 18 + "EDIT" 10 + "Hi" 6 + 2, padded to 4
  EXPECT_EQ(word(t, 0) | word(t, 2) << 16, static_cast<int>(WS_CHILD | WS_VISIBLE | WS_TABSTOP));
  EXPECT_EQ(word(t, 4) | word(t, 6), 0);
  EXPECT_EQ(word(t, 8), 4 * 45 / h);
  EXPECT_EQ(word(t, 10), 8 * 33 / v);
  EXPECT_EQ(word(t, 12), 4 * 140 / h - 4 * 45 / h + 1);
  EXPECT_EQ(word(t, 14), 8 * 60 / v - 8 * 33 / v + 1);
  EXPECT_EQ(word(t, 16), 321);
  EXPECT_EQ(std::string({static_cast<char>(word(t, 18)), static_cast<char>(word(t, 20)),
                         static_cast<char>(word(t, 22)), static_cast<char>(word(t, 24))}),
            "EDIT");
  EXPECT_EQ(word(t, 26), 0);
  EXPECT_EQ(word(t, 28), 'H');
  EXPECT_EQ(word(t, 30), 'i');
  EXPECT_EQ(word(t, 32), 0);
  EXPECT_EQ(word(t, 34), 0);  // no creation data
}

namespace {

// A modal dialog built in code, to hold the controls of a validation test.
Value validationDialog() {
  return send(call("TDIALOG"), "New", 100, 100, 299, 419, "Validation", Value(), call("GETINSTANCE"), Value(),
              Value(), Value(), Value(), Value(), Value(), true);
}

const auto kEditStyle = static_cast<int64_t>(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER);

void runModal(const Value& dlg, std::vector<std::function<void()>> steps) {
  xbtest::playSteps(std::move(steps), [&] { send(dlg, "Activate", Value(), Value(), Value(), false, Value(), true); });
}

}  // namespace

// In a dialog: Tab leaves a field whose bValid refuses; the focus moves on
// and then comes back. A click on another button while it refuses does
// nothing. Once it accepts, the focus stays where Tab took it.
TEST_F(Control, ValidationRunsAfterTheFocusMoved) {
  Value dlg = validationDialog();
  Value first = testCtl({20, 20, 120, 22, dlg, "EDIT", kEditStyle});
  Value second = testCtl({60, 20, 120, 22, dlg, "EDIT", kEditStyle});
  Value ok = testCtl({120, 20, 80, 24, dlg, "BUTTON", Value(), IDOK});
  send(ok, "_cCaption", "OK");
  int oks = 0;
  send(ok, "_bAction", block([&](Args&) {
         ++oks;
         return Value();
       }));
  bool allow = false;
  int asked = 0, secondFocused = 0;
  send(first, "_bValid", block([&](Args&) {
         ++asked;
         return Value(allow);
       }));
  send(second, "_bGotFocus", block([&](Args&) {
         ++secondFocused;
         return Value();
       }));
  runModal(dlg, {[&] {
                   ASSERT_TRUE(xbtest::focus(windowOf(first)));
                   xbtest::post::key(windowOf(first), VK_TAB);
                 },
                 [] {}, [] {},
                 [&] {
                   EXPECT_EQ(secondFocused, 1) << "the focus first moved on";
                   EXPECT_EQ(asked, 1);
                   EXPECT_EQ(GetFocus(), windowOf(first)) << "and came back";
                   xbtest::input::click(windowOf(ok), {10, 10});
                 },
                 [] {}, [] {},
                 [&] {
                   EXPECT_EQ(oks, 0) << "OK acted while the field refused";
                   EXPECT_EQ(asked, 2);
                   EXPECT_EQ(GetFocus(), windowOf(first));
                   allow = true;
                   xbtest::post::key(windowOf(first), VK_TAB);
                 },
                 [] {},
                 [&] {
                   EXPECT_EQ(asked, 3);
                   EXPECT_EQ(GetFocus(), windowOf(second));
                   send(dlg, "End", 9);
                 }});
  EXPECT_EQ(send(dlg, "nResult").asInt(), 9);
}

// A click by mouse on a cancel button leaves a refusing field without
// validation, and the button acts; Tab to the same button validates, and
// the focus comes back.
TEST_F(Control, CancelButtonSkipsValidation) {
  Value dlg = validationDialog();
  Value field = testCtl({20, 20, 120, 22, dlg, "EDIT", kEditStyle});
  int asked = 0;
  send(field, "_bValid", block([&](Args&) {
         ++asked;
         return Value(false);
       }));
  // TButton():New(row, col, caption, window, action, width, height, help,
  // font, default, pixel, design, message, update, when, valid, cancel)
  Value cancel = send(call("TBUTTON"), "New", 120, 120, "Cancel", dlg,
                      block([&](Args&) { return send(dlg, "End", 9); }), 80, 24, Value(), Value(), false, true, false,
                      Value(), Value(), Value(), Value(), true);
  runModal(dlg, {[&] {
                   ASSERT_TRUE(xbtest::focus(windowOf(field)));
                   xbtest::post::key(windowOf(field), VK_TAB);
                 },
                 [] {}, [] {},
                 [&] {
                   EXPECT_EQ(asked, 1) << "Tab validates";
                   EXPECT_EQ(GetFocus(), windowOf(field));
                   // The loop ends with the button's action.
                   xbtest::input::click(windowOf(cancel), {10, 10});
                 }});
  EXPECT_EQ(asked, 1) << "the click did not validate";
  EXPECT_EQ(send(dlg, "nResult").asInt(), 9);
}

// A control leaves its parent's list only when it really ends.
TEST_F(Control, EndsOnlyWhenValid) {
  Value ctl = testCtl({10, 10, 80, 20, form, "EDIT"});
  bool allow = false;
  send(ctl, "_bValid", block([&](Args&) { return Value(allow); }));
  EXPECT_FALSE(send(ctl, "End").asLogical());
  EXPECT_EQ(send(form, "aControls").asArray()->items.size(), 1u);
  allow = true;
  HWND h = windowOf(ctl);
  EXPECT_TRUE(send(ctl, "End").asLogical());
  EXPECT_TRUE(send(form, "aControls").asArray()->items.empty());
  XB_WAIT_UNTIL(!IsWindow(h));
}

TEST_F(Control, DocksToASideOfItsParent) {
  Value ctl = testCtl({10, 10, 80, 20, form, "STATIC"});
  EXPECT_EQ(send(ctl, "nAlign").asInt(), 1);
  send(ctl, "_nAlign", 2);
  EXPECT_TRUE(send(form, "oTop").sameAs(ctl));
  EXPECT_EQ(send(ctl, "nAlign").asInt(), 2);
  EXPECT_EQ(rectInParent(windowOf(ctl)).top, -1);  // docked to the top edge
  send(ctl, "_nAlign", 6);
  EXPECT_TRUE(send(form, "oTop").isNil());
  EXPECT_TRUE(send(form, "oClient").sameAs(ctl));
  EXPECT_EQ(send(ctl, "nAlign").asInt(), 6);
  EXPECT_EQ(send(call("TTESTCTL"), "nAlign").asInt(), 0);  // no parent
  Value choices = send(ctl, "Inspect", "nAlign");
  ASSERT_TRUE(choices.isArray());
  EXPECT_EQ(choices.asArray()->items.size(), 6u);
  EXPECT_EQ(choices.asArray()->items[5].asString(), "Client");
}

// Design mode: the control snaps to the 8-pixel grid, shows eight black
// dots when it has the focus, follows a drag in grid steps (a step short of
// 8 pixels moves nothing; a mouse position left of the window arrives as a
// number above 32767) and is sized by dragging a dot.
TEST_F(Control, DesignModeDragsAndSizesOnTheGrid) {
  const std::vector<Value> gridSize = call("GETGRIDSIZE").asArray()->items;
  ASSERT_EQ(gridSize.size(), 2u);
  EXPECT_EQ(gridSize[0].asInt(), 8);
  EXPECT_EQ(gridSize[1].asInt(), 8);

  // Controls in design mode clip their siblings: the dots show over them.
  Value ctl = testCtl({33, 45, 83, 27, form, "STATIC", static_cast<int64_t>(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS),
                       Value(), static_cast<int64_t>(kRed)});
  HWND h = windowOf(ctl), f = windowOf(form);
  send(ctl, "_lDrag", true);
  send(ctl, "CheckDots");
  EXPECT_TRUE(sameRect(rectInParent(h), {40, 32, 120, 56})) << show(rectInParent(h));
  ArrayData* dots = TControl::aDots.asArray();
  ASSERT_NE(dots, nullptr);
  ASSERT_EQ(dots->items.size(), 8u);
  HWND dot1 = windowOf(dots->items[0]), dot5 = windowOf(dots->items[4]);
  EXPECT_FALSE(IsWindowVisible(dot1));
  EXPECT_EQ(GetParent(dot1), f);
  EXPECT_TRUE(call("GETWNDDEFAULT").sameAs(form)) << "the dots left the default window alone";
  // A dot's click block called without its window does nothing.
  EXPECT_TRUE(eval(send(dots->items[0], "bLClicked"), 1, 1, 0, Value()).isNil());

  ASSERT_TRUE(xbtest::focus(h));
  XB_WAIT_UNTIL(IsWindowVisible(dot5));
  xbtest::pumpFor(std::chrono::milliseconds(50));
  {
    EXPECT_TRUE(sameRect(rectInParent(dot1), {37, 30, 42, 35})) << show(rectInParent(dot1));
    EXPECT_TRUE(sameRect(rectInParent(dot5), {117, 53, 122, 58})) << show(rectInParent(dot5));
    const xbtest::Capture shot = xbtest::captureClient(f);
    EXPECT_EQ(shot.count(RGB(0, 0, 0), {37, 30, 42, 35}), 25);
    EXPECT_EQ(shot.count(RGB(0, 0, 0), {117, 53, 122, 58}), 25);
  }

  // Press: the dots hide and a grey XOR frame surrounds the control.
  xbtest::post::mouseDown(h, {8, 8}, xbtest::Button::Left, MK_LBUTTON);
  XB_WAIT_UNTIL(send(ctl, "lCaptured").asLogical());
  EXPECT_EQ(GetCapture(), h);
  EXPECT_FALSE(IsWindowVisible(dot1));
  EXPECT_EQ(xbtest::captureClient(f).at(60, 30), kGreyXorWhite);

  // 7 pixels down: nothing; 8 down: the frame follows.
  xbtest::post::mouseMove(h, {8, 15}, MK_LBUTTON);
  xbtest::pumpFor(std::chrono::milliseconds(30));
  EXPECT_EQ(xbtest::captureClient(f).at(60, 30), kGreyXorWhite);
  xbtest::post::mouseMove(h, {8, 16}, MK_LBUTTON);
  xbtest::pumpFor(std::chrono::milliseconds(30));
  {
    // The frame's top edge left row 30; its left edge reaches row 60 now.
    const xbtest::Capture shot = xbtest::captureClient(f);
    EXPECT_EQ(shot.at(60, 30), kWhite);
    EXPECT_EQ(shot.at(38, 60), kGreyXorWhite);
  }
  // Left of the control: x -9 arrives as 65527 and snaps to -16.
  xbtest::post::mouseMove(h, {-9, 16}, MK_LBUTTON);
  xbtest::pumpFor(std::chrono::milliseconds(30));
  EXPECT_EQ(xbtest::captureClient(f).at(30, 38), kGreyXorWhite);
  xbtest::post::mouseUp(h, {-9, 16});
  XB_WAIT_UNTIL(!send(ctl, "lCaptured").asLogical());
  EXPECT_TRUE(sameRect(rectInParent(h), {16, 40, 96, 64})) << show(rectInParent(h));
  XB_WAIT_UNTIL(IsWindowVisible(dot5));
  EXPECT_EQ(xbtest::captureClient(f).at(30, 38), kWhite) << "the last frame was erased";

  // Size by the bottom-right dot: its corner snaps to (80, 24) of the
  // control; released at (100, 40) the corner goes to the grid point there.
  EXPECT_TRUE(sameRect(rectInParent(dot5), {16 + 77, 40 + 21, 16 + 82, 40 + 26})) << show(rectInParent(dot5));
  xbtest::post::mouseDown(dot5, {1, 1}, xbtest::Button::Left, MK_LBUTTON);
  XB_WAIT_UNTIL(send(ctl, "lCaptured").asLogical());
  EXPECT_EQ(send(ctl, "nMResize").asInt(), 5);
  xbtest::post::mouseMove(h, {100, 40}, MK_LBUTTON);
  xbtest::pumpFor(std::chrono::milliseconds(30));
  xbtest::post::mouseUp(h, {100, 40});
  XB_WAIT_UNTIL(!send(ctl, "lCaptured").asLogical());
  EXPECT_TRUE(sameRect(rectInParent(h), {16, 40, 112, 80})) << show(rectInParent(h));
  EXPECT_EQ(send(ctl, "nMResize").asInt(), 0);
  EXPECT_EQ(GetFocus(), h);
}

// Delete in design mode asks first: No keeps the control, Yes ends it.
TEST_F(Control, DeleteInDesignModeAsks) {
  Value ctl = testCtl({10, 10, 80, 20, form, "STATIC"});
  send(ctl, "_lDrag", true);
  HWND h = windowOf(ctl);
  {
    xbtest::DialogAnswerer no(L"Select an option", IDNO);
    xbtest::post::key(h, VK_DELETE);
    XB_WAIT_UNTIL(!no.answered().empty());
    xbtest::pumpFor(std::chrono::milliseconds(30));
    EXPECT_EQ(no.answered()[0].text, L"Delete this control ?");
  }
  EXPECT_TRUE(IsWindow(h));
  EXPECT_EQ(send(form, "aControls").asArray()->items.size(), 1u);
  {
    xbtest::DialogAnswerer yes(L"Select an option", IDYES);
    xbtest::post::key(h, VK_DELETE);
    XB_WAIT_UNTIL(!yes.answered().empty() && !IsWindow(h));
  }
  EXPECT_TRUE(send(form, "aControls").asArray()->items.empty());
}

// A double click on a design-mode button (down, up, double click, up)
// leaves the mouse free: the next press elsewhere on the form is the
// form's, and the button stays where it was.
// A drag whose capture another window takes is given up: its frame is
// erased and the control stays; the next press drags on its own, and a
// drop beyond the form's corner leaves the control at the corner.
TEST_F(Control, ADragWhoseCaptureIsLostIsGivenUp) {
  Value ctl = testCtl({33, 45, 83, 27, form, "STATIC", static_cast<int64_t>(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS),
                       Value(), static_cast<int64_t>(kRed)});
  HWND h = windowOf(ctl), f = windowOf(form);
  send(ctl, "_lDrag", true);
  send(ctl, "CheckDots");
  ASSERT_TRUE(xbtest::focus(h));
  xbtest::pumpFor(std::chrono::milliseconds(50));
  const RECT placed = rectInParent(h);

  xbtest::post::mouseDown(h, {8, 8}, xbtest::Button::Left, MK_LBUTTON);
  XB_WAIT_UNTIL(send(ctl, "lCaptured").asLogical());
  xbtest::post::mouseMove(h, {8, 24}, MK_LBUTTON);
  xbtest::pumpFor(std::chrono::milliseconds(30));
  EXPECT_EQ(xbtest::captureClient(f).at(38, 60), kGreyXorWhite);
  ReleaseCapture();
  xbtest::pumpFor(std::chrono::milliseconds(30));
  EXPECT_FALSE(send(ctl, "lCaptured").asLogical());
  EXPECT_EQ(xbtest::captureClient(f).at(38, 60), kWhite) << "the frame was erased";
  xbtest::post::mouseMove(h, {20, 20}, 0);
  xbtest::post::mouseDown(h, {20, 20}, xbtest::Button::Left, MK_LBUTTON);
  xbtest::post::mouseUp(h, {20, 20});
  xbtest::pumpFor(std::chrono::milliseconds(50));
  EXPECT_FALSE(send(ctl, "lCaptured").asLogical());
  EXPECT_TRUE(sameRect(rectInParent(h), placed)) << show(rectInParent(h));

  xbtest::post::mouseDown(h, {8, 8}, xbtest::Button::Left, MK_LBUTTON);
  XB_WAIT_UNTIL(send(ctl, "lCaptured").asLogical());
  xbtest::post::mouseMove(h, {-200, -100}, MK_LBUTTON);
  xbtest::post::mouseUp(h, {-200, -100});
  XB_WAIT_UNTIL(!send(ctl, "lCaptured").asLogical());
  EXPECT_EQ(rectInParent(h).left, 0);
  EXPECT_EQ(rectInParent(h).top, 0);
}

TEST_F(Control, DesignDoubleClickLeavesNoCapture) {
  Value button = send(call("TBUTTON"), "New", 40, 40, "Ok", form, Value(), 80, 24, Value(), Value(), false, true, true);
  HWND h = windowOf(button), f = windowOf(form);
  int doubleClicks = 0;
  send(button, "_bLDblClick", block([&doubleClicks](Args&) {
         ++doubleClicks;
         return Value();
       }));
  const RECT before = rectInParent(h);
  xbtest::input::doubleClick(h, {10, 10});
  XB_WAIT_UNTIL(doubleClicks == 1);
  xbtest::pumpFor(std::chrono::milliseconds(50));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(send(button, "lCaptured").asLogical());

  xbtest::input::click(f, {300, 200});
  xbtest::pumpFor(std::chrono::milliseconds(50));
  EXPECT_TRUE(sameRect(rectInParent(h), before)) << show(rectInParent(h));
  EXPECT_EQ(GetCapture(), nullptr);
}
