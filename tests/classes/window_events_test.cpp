// The window's default event methods on real windows: painting and its
// background, the docked children on resize, Tab travel between controls,
// key and mouse blocks with their arguments, scroll requests, the bar's
// buttons released by a system command and the tooltip.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "native/loop.h"
#include "runtime/block.h"
#include "runtime/functions.h"
#include "source/classes/window.h"
#include "tests/classes/test_controls.h"
#include "tests/classes/recorders.h"
#include "tests/support/gui.h"
#include "tests/support/tooltips.h"

using namespace xb;

namespace {

using xbtest::argsOf;
using xbtest::recorder;
using xbtest::sendAt;

using xbtest::hwndOf;
using xbtest::windowOf;
// Turns a window handle into the integer Value that the window's handle fields hold, so that it
// compares by asInt with what "hCtlFocus" returns.
Value num(HWND h) { return Value(static_cast<int64_t>(reinterpret_cast<intptr_t>(h))); }

// A window at pixel coordinates without caption or frame, so that its
// client area is the whole window; a child of `owner` when one is given.
Value pixelWindow(int top, int left, int bottom, int right, Value owner = Value(), int64_t style = 0,
                  Value back = Value()) {
  // The 21 positional arguments of New: the four pixel coordinates, the title, then the style at
  // the sixth place, the owner at the tenth and the background at the fourteenth; the other places
  // are the same for every window made here.
  std::vector<Value> a = {top,   left,  bottom,  right,   "events", style,  Value(), Value(), Value(), owner,
                          false, false, Value(), back,    Value(),  "NONE", false,   false,   false,   false,
                          true};
  // Args is built over the vector's storage, which stays alive until sendArgs returns.
  Args args(a.data(), a.size());
  return sendArgs(call("TWINDOW"), "New", args);
}

// A shown top-level window, painted.
Value shownWindow(int top, int left, int bottom, int right, Value back = Value()) {
  Value w = pixelWindow(top, left, bottom, right, Value(), 0, back);
  ShowWindow(windowOf(w), SW_SHOW);
  // UpdateWindow handles the first WM_PAINT before returning, so the caller gets a window already
  // painted.
  UpdateWindow(windowOf(w));
  return w;
}

// An edit control of `owner`, in its control list.
Value childControl(const Value& owner, int top, int left) {
  Value c = xbtest::testCtl({top, left, 20, 60, owner, "EDIT"});
  SetWindowPos(windowOf(c), nullptr, 0, 0, 60, 20, SWP_NOMOVE | SWP_NOZORDER);
  return c;
}

void destroy(const Value& w) {
  // A window already ended has no handle, so nothing is passed to DestroyWindow for it.
  if (HWND h = windowOf(w)) DestroyWindow(h);
}


// Each test starts with no main window in the loop state and gives back the previous one
// afterwards, so a main window left by other code does not change how these windows behave.
class WindowEvents : public ::testing::Test {
protected:
  void SetUp() override { savedMain = std::exchange(native::loopState().mainWindow, nullptr); }
  void TearDown() override { native::loopState().mainWindow = savedMain; }
  HWND savedMain = nullptr;
};

// Four colours unlike each other and unlike the system colours, so that a pixel count of each one
// tells which painter drew it.
constexpr COLORREF kPane = RGB(200, 30, 40);
constexpr COLORREF kErase = RGB(20, 160, 60);
constexpr COLORREF kBox = RGB(10, 20, 230);
constexpr COLORREF kSayBack = RGB(250, 240, 10);

TEST_F(WindowEvents, PaintFillsTheBrushThenRunsBPaintedOnTheSharedContext) {
  // Runs once with the window's own brush doing the erase and once with a bEraseBkGnd block doing
  // it.
  for (const bool ownErase : {false, true}) {
    SCOPED_TRACE(ownErase ? "bEraseBkGnd" : "the window's brush");
    // Top 40 to bottom 139 and left 40 to right 239 give a client area of 200 by 100 pixels.
    Value w = pixelWindow(40, 40, 139, 239, Value(), 0, static_cast<int64_t>(kPane));
    std::vector<std::vector<Value>> erased;
    if (ownErase)
      send(w, "_bEraseBkGnd", block([&](Args& a) {
             erased.push_back(argsOf(a));
             // The whole 200 by 100 client area, so the block's colour replaces the brush
             // everywhere.
             RECT all{0, 0, 200, 100};
             HBRUSH b = CreateSolidBrush(kErase);
             // The block's second argument is the context to draw on.
             FillRect(reinterpret_cast<HDC>(a.ni(1)), &all, b);
             DeleteObject(b);
             return Value();
           }));
    std::vector<std::vector<Value>> painted;
    int64_t countInside = -1;
    Value dcInside, dcAfterSay;
    // The block gets the context, the PAINTSTRUCT as a byte string and the window, as the checks
    // on p below require.
    send(w, "_bPainted", block([&](Args& a) {
           painted.push_back(argsOf(a));
           HDC dc = reinterpret_cast<HDC>(a.ni(1));
           // Read inside the block, to show that hDC is the same context that the block was given.
           dcInside = send(w, "hDC");
           RECT box{10, 10, 50, 30};
           HBRUSH b = CreateSolidBrush(kBox);
           FillRect(dc, &box, b);
           DeleteObject(b);
           // Say during painting draws on the paint context and leaves it.
           send(w, "Say", 60, 100, "Hello", 0, static_cast<int64_t>(kSayBack), Value(), true);
           dcAfterSay = send(w, "hDC");
           // One painter is active inside Paint, so the count is 1 here and falls back to 0 once
           // painting ends.
           countInside = send(w, "nPaintCount").asInt();
           return Value();
         }));
    HWND h = windowOf(w);
    ShowWindow(h, SW_SHOW);
    // TRUE asks for an erase, so the background path runs before bPainted.
    InvalidateRect(h, nullptr, TRUE);
    const xbtest::Capture shot = xbtest::captureClient(h);

    ASSERT_FALSE(painted.empty());
    const std::vector<Value>& p = painted.back();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(dcInside.asInt(), p[0].asInt());
    EXPECT_EQ(dcAfterSay.asInt(), p[0].asInt());
    EXPECT_EQ(countInside, 1);
    // The second argument carries exactly the bytes of one PAINTSTRUCT.
    EXPECT_EQ(p[1].asString().size(), sizeof(PAINTSTRUCT));
    EXPECT_TRUE(p[2].sameAs(w));
    if (ownErase) {
      ASSERT_FALSE(erased.empty());
      EXPECT_EQ(erased.back()[0].asInt(), p[0].asInt());  // the memory context
    }
    // Painting over, the context is given back.
    EXPECT_TRUE(send(w, "hDC").isNil());
    EXPECT_TRUE(send(w, "cPS").isNil());
    EXPECT_EQ(send(w, "nPaintCount").asInt(), 0);

    const COLORREF background = ownErase ? kErase : kPane;
    // The box spans 10 to 50 across and 10 to 30 down: 40 by 20 pixels, 800 in all.
    EXPECT_EQ(shot.count(kBox), 40 * 20);
    // The Say background lands in the lower right quarter, from column 100 and row 60 on.
    EXPECT_GT(shot.count(kSayBack, RECT{100, 60, 200, 100}), 0);
    // The top half holds 200 by 50 = 10000 pixels; the box takes 800 of them, and the text sits
    // below row 50, which leaves 9200 of the background colour.
    EXPECT_EQ(shot.count(background, RECT{0, 0, 200, 50}), 200 * 50 - 40 * 20);
    // The background message is answered without erasing: Paint fills it.
    EXPECT_EQ(SendMessageA(h, WM_ERASEBKGND, 0, 0), 1);
    destroy(w);
  }
}

// Each GetDC adds one user and each ReleaseDC removes one; the context is given back only when the
// count returns to 0.
TEST_F(WindowEvents, GetDCAndReleaseDCAreCountedSoNestedUsersShareOneContext) {
  Value w = pixelWindow(10, 10, 59, 59);
  Value dc = send(w, "GetDC");
  EXPECT_NE(dc.asInt(), 0);
  // A second GetDC returns the same context instead of a new one.
  EXPECT_EQ(send(w, "GetDC").asInt(), dc.asInt());
  EXPECT_EQ(send(w, "nPaintCount").asInt(), 2);
  send(w, "ReleaseDC");
  // One release of two leaves the context in place for the remaining user.
  EXPECT_EQ(send(w, "hDC").asInt(), dc.asInt());
  send(w, "ReleaseDC");
  EXPECT_TRUE(send(w, "hDC").isNil());
  EXPECT_EQ(send(w, "nPaintCount").asInt(), 0);
  destroy(w);
}

// A control to dock, of the given size.
Value docked(const Value& owner, int width, int height) {
  // testCtl takes bottom and right in the height and width places; SetWindowPos then sets the
  // exact pixel size.
  Value c = xbtest::testCtl({0, 0, height, width, owner, "STATIC", int64_t{WS_CHILD | WS_VISIBLE}});
  SetWindowPos(windowOf(c), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
  return c;
}

RECT inParent(const Value& child) { return xbtest::rectInParent(windowOf(child)); }

TEST_F(WindowEvents, ResizeLaysOutTheDockedChildren) {
  // The client area starts at 400 by 300 pixels.
  Value w = shownWindow(20, 20, 319, 419);
  // None of the controls starts at its docked place, so every check below sees where the layout
  // moved it.
  Value top = docked(w, 50, 30), bottom = docked(w, 50, 20), left = docked(w, 40, 50), right = docked(w, 60, 50),
        client = docked(w, 10, 10);
  const std::pair<const char*, Value> slots[] = {
      {"_oTop", top}, {"_oBottom", bottom}, {"_oLeft", left}, {"_oRight", right}, {"_oClient", client}};
  // Each control goes into its dock slot before any resize, so the first resize lays out all five.
  for (const auto& [slot, child] : slots) send(w, slot, child);
  std::vector<std::vector<Value>> resized, onResize;
  send(w, "_bResized", recorder(resized));
  send(w, "_OnResize", recorder(onResize));

  // A wider window, then a narrower and shorter one, so the layout is checked as it grows and as
  // it shrinks.
  for (const SIZE size : {SIZE{450, 320}, SIZE{520, 260}}) {
    SCOPED_TRACE(size.cx);
    SetWindowPos(windowOf(w), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    RECT c;
    GetClientRect(windowOf(w), &c);
    ASSERT_EQ(c.right, size.cx);
    const RECT t = inParent(top), b = inParent(bottom), l = inParent(left), r = inParent(right),
               m = inParent(client);
    // The top and bottom span the width, the sides fill the height between
    // them, and the client area what is left in the middle.
    EXPECT_EQ(t.top, -1);
    // The top control reaches one pixel past each side: at a width of 450 it spans 452 pixels,
    // starting at -1 as top starts at -1.
    EXPECT_EQ(t.right - t.left, c.right + 2);
    // The bottom control likewise ends one pixel below the client area.
    EXPECT_EQ(b.bottom, c.bottom + 1);
    EXPECT_EQ(b.right - b.left, c.right + 2);
    EXPECT_EQ(l.left, 0);
    EXPECT_EQ(r.right, c.right);
    // The sides and the middle may overlap their neighbours by a pixel or two, so these positions
    // are checked within a tolerance.
    EXPECT_NEAR(l.top, t.bottom, 3);
    EXPECT_NEAR(l.bottom, b.top, 3);
    EXPECT_NEAR(r.bottom, b.top, 3);
    EXPECT_NEAR(m.left, l.right, 2);
    EXPECT_NEAR(m.right, r.left, 2);
    EXPECT_NEAR(m.top, t.bottom, 3);
    EXPECT_NEAR(m.bottom, b.top, 3);
    // The values 30 and 40 are the sizes given to docked, kept through both resizes.
    EXPECT_EQ(t.bottom - t.top, 30);  // heights and widths are kept
    EXPECT_EQ(l.right - l.left, 40);

    ASSERT_FALSE(resized.empty());
    EXPECT_EQ(resized.back().size(), 3u);
    // The block gets the resize kind and then the new client width and height.
    EXPECT_EQ(resized.back()[0].asInt(), SIZE_RESTORED);
    EXPECT_EQ(resized.back()[1].asInt(), c.right);
    EXPECT_EQ(resized.back()[2].asInt(), c.bottom);
    ASSERT_FALSE(onResize.empty());
    EXPECT_TRUE(onResize.back()[0].sameAs(w));
    // Without frame or caption, the window's outer width equals the client width, for example 450
    // at the first size.
    EXPECT_EQ(send(w, "nRight").asInt() - send(w, "nLeft").asInt() + 1, size.cx);  // CoorsUpdate
  }
  destroy(w);
}

bool hasFocus(const Value& ctrl) { return GetFocus() == windowOf(ctrl); }

TEST_F(WindowEvents, TabAndShiftTabTravelInListOrderPastDisabledControls) {
  Value w = shownWindow(30, 30, 229, 329);
  std::vector<Value> c;
  // Four edit controls stacked 30 pixels apart; c[2] is then disabled.
  for (int i = 0; i < 4; ++i) c.push_back(childControl(w, 10 + 30 * i, 10));
  send(c[2], "Disable");
  // The list order decides, not the z-order.
  SetWindowPos(windowOf(c[3]), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetWindowPos(windowOf(c[0]), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ASSERT_TRUE(xbtest::focus(windowOf(c[0])));

  struct Step {
    bool shift;
    int expected;
  };
  // Starting on control 1 (index 0): Tab gives 2, then 4 because 3 is disabled, then wraps to 1;
  // Shift+Tab wraps back to 4, then gives 2, skipping 3, then 1.
  for (const Step s : {Step{false, 1}, {false, 3}, {false, 0}, {true, 3}, {true, 1}, {true, 0}}) {
    if (s.shift)
      xbtest::input::key(VK_TAB, {VK_SHIFT});
    else
      xbtest::input::key(VK_TAB);
    // Key input comes through the message queue, so the focus is polled until it moves.
    ASSERT_TRUE(xbtest::waitUntil([&] { return hasFocus(c[s.expected]); }, "the focus moved"))
        << (s.shift ? "Shift+Tab" : "Tab") << " to control " << s.expected + 1;
  }
  destroy(w);
}

TEST_F(WindowEvents, GotFocusPassesTheFocusToTheRememberedOrTheFirstControl) {
  Value w = shownWindow(30, 30, 229, 329);
  Value first = childControl(w, 10, 10), second = childControl(w, 40, 10);
  // The window takes the focus now that it has its controls.
  SetFocus(nullptr);
  xbtest::focus(windowOf(w));
  EXPECT_TRUE(hasFocus(first));
  // The window records, as a number, the control it passed the focus to.
  EXPECT_EQ(send(w, "hCtlFocus").asInt(), num(windowOf(first)).asInt());

  // Setting hCtlFocus chooses the control that takes the focus the next time the window gets it.
  send(w, "_hCtlFocus", num(windowOf(second)));
  SetFocus(windowOf(w));
  EXPECT_TRUE(hasFocus(second));
  destroy(w);
}

TEST_F(WindowEvents, FirstAndLastActiveControlsSkipInactiveAndNonTabStopControls) {
  Value w = pixelWindow(30, 30, 229, 329);
  // Four controls in list order a, b, c, d; a is disabled and d loses WS_TABSTOP, which leaves b
  // first and c last.
  Value a = childControl(w, 10, 10), b = childControl(w, 40, 10), c = childControl(w, 70, 10),
        d = childControl(w, 100, 10);
  send(a, "Disable");
  SetWindowLongPtrA(windowOf(d), GWL_STYLE, GetWindowLongPtrA(windowOf(d), GWL_STYLE) & ~WS_TABSTOP);
  EXPECT_TRUE(send(w, "FirstActiveCtrl").sameAs(b));
  EXPECT_TRUE(send(w, "LastActiveCtrl").sameAs(c));
  send(b, "Disable");
  send(c, "Disable");
  // Nothing qualifies: the first control.
  EXPECT_TRUE(send(w, "FirstActiveCtrl").sameAs(a));
  EXPECT_TRUE(send(w, "LastActiveCtrl").sameAs(a));
  destroy(w);
}

TEST_F(WindowEvents, KeyBlocksGetTheKeyAndFlagsAndSetKeyBlocksTakeTheKey) {
  Value w = pixelWindow(10, 10, 109, 109);
  HWND h = windowOf(w);
  std::vector<std::vector<Value>> down, chars, onKey, hot;
  // The block's result, 7, becomes the result of the message, as the check below shows.
  send(w, "_bKeyDown", recorder(down, 7));
  send(w, "_bKeyChar", recorder(chars, 8));
  send(w, "_OnKeyDown", recorder(onKey));

  // In a key message's lParam the low word is the repeat count and bits 16 to 23 the scan code;
  // bit 24 is clear here.
  EXPECT_EQ(SendMessageA(h, WM_KEYDOWN, VK_F3, 0x003D0001), 7);
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(down[0][0].asInt(), VK_F3);
  EXPECT_EQ(down[0][1].asInt(), 0x003D0001);
  ASSERT_EQ(onKey.size(), 1u);
  EXPECT_TRUE(onKey[0][0].sameAs(w));
  EXPECT_EQ(onKey[0][1].asInt(), VK_F3);
  EXPECT_EQ(onKey[0][2].asInt(), 0x003D0001);

  EXPECT_EQ(SendMessageA(h, WM_CHAR, 'a', 0x001E0001), 8);
  ASSERT_EQ(chars.size(), 1u);
  EXPECT_EQ(chars[0][0].asInt(), 'a');
  EXPECT_EQ(chars[0][1].asInt(), 0x001E0001);

  // F1 stops here: help comes through WM_HELP.
  EXPECT_EQ(SendMessageA(h, WM_KEYDOWN, VK_F1, 0x003B0001), 0);
  // The F1 press did not run bKeyDown.
  EXPECT_EQ(down.size(), 1u);

  // A SET KEY block runs on its key, which goes no further.
  call("SETKEY", VK_F2, recorder(hot, 5));
  // The hot key's message returns 0 and runs neither bKeyDown nor OnKeyDown.
  EXPECT_EQ(SendMessageA(h, WM_KEYDOWN, VK_F2, 0x003C0001), 0);
  ASSERT_EQ(hot.size(), 1u);
  ASSERT_EQ(hot[0].size(), 3u);
  EXPECT_TRUE(hot[0][0].isString());
  EXPECT_TRUE(hot[0][1].isNumber());
  EXPECT_TRUE(hot[0][2].sameAs(w));
  EXPECT_EQ(down.size(), 1u);
  // A character takes its SET KEY block only for an extended key.
  EXPECT_EQ(SendMessageA(h, WM_CHAR, VK_F2, 0x003C0001), 8);
  EXPECT_EQ(hot.size(), 1u);
  // Bit 24 of 0x013C0001 is the extended-key flag, so this character runs the SET KEY block and
  // the message returns its 5.
  EXPECT_EQ(SendMessageA(h, WM_CHAR, VK_F2, 0x013C0001), 5);
  EXPECT_EQ(hot.size(), 2u);
  // A nil block removes the SET KEY entry for F2.
  call("SETKEY", VK_F2, Value());
  destroy(w);
}

// A window whose designed-form mouse event names a method.
class TMouseForm : public TWindow {
  XB_OBJECT(TMouseForm)
public:
  std::vector<std::vector<Value>> moves;
};

XB_CLASS(TMouseForm, TWindow) {
  // Registers FormMouseMove by name, so a string in OnMouseMove can name it.
  c.inlineMethod("FormMouseMove", [](TMouseForm& self, Args& a) { self.moves.push_back(argsOf(a)); });
}

TEST_F(WindowEvents, MouseBlocksGetRowColumnFlagsAndTheWindow) {
  Value w = pixelWindow(10, 10, 109, 209);
  HWND h = windowOf(w);
  const LPARAM at = MAKELPARAM(30, 12);  // x 30, y 12
  const WPARAM flags = MK_SHIFT | MK_CONTROL;
  struct Case {
    UINT msg;
    const char* block;
  };
  // Each message paired with the block it must run; one block is set at a time.
  for (const Case c : {Case{WM_LBUTTONDOWN, "_bLClicked"}, {WM_LBUTTONUP, "_bLButtonUp"},
                       {WM_LBUTTONDBLCLK, "_bLDblClick"}, {WM_RBUTTONDOWN, "_bRClicked"},
                       {WM_RBUTTONUP, "_bRButtonUp"}, {WM_MBUTTONDOWN, "_bMButtonDown"},
                       {WM_MBUTTONUP, "_bMButtonUp"}}) {
    SCOPED_TRACE(c.block);
    std::vector<std::vector<Value>> calls;
    send(w, c.block, recorder(calls));
    SendMessageA(h, c.msg, flags, at);
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].size(), 4u);
    // The row comes first (y, 12) and the column second (x, 30), the reverse of the lParam order.
    EXPECT_EQ(calls[0][0].asInt(), 12);
    EXPECT_EQ(calls[0][1].asInt(), 30);
    EXPECT_EQ(calls[0][2].asInt(), static_cast<int64_t>(flags));
    EXPECT_TRUE(calls[0][3].sameAs(w));
    // Clears the block before calls goes out of scope, since the recorder fills that vector.
    send(w, c.block, Value());
  }

  // A designed form's OnClick takes the button's release, with row, column
  // and flags.
  std::vector<std::vector<Value>> clicks, ups;
  send(w, "_OnClick", recorder(clicks));
  send(w, "_bLButtonUp", recorder(ups));
  SendMessageA(h, WM_LBUTTONUP, flags, at);
  ASSERT_EQ(clicks.size(), 1u);
  // OnClick gets three arguments, and bLButtonUp does not run while OnClick is set.
  EXPECT_EQ(clicks[0].size(), 3u);
  EXPECT_EQ(clicks[0][0].asInt(), 12);
  EXPECT_TRUE(ups.empty());

  std::vector<std::vector<Value>> wheel;
  send(w, "_bMouseWheel", recorder(wheel));
  // The high word of wParam carries the wheel delta as a signed 16-bit value, -120 here, and
  // lParam carries the screen position 300, 200.
  SendMessageA(h, WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, static_cast<WORD>(-120)), MAKELPARAM(300, 200));
  ASSERT_EQ(wheel.size(), 1u);
  EXPECT_EQ(wheel[0][0].asInt(), MK_SHIFT);
  EXPECT_EQ(wheel[0][1].asInt(), -120);
  EXPECT_EQ(wheel[0][2].asInt(), 300);
  EXPECT_EQ(wheel[0][3].asInt(), 200);
  destroy(w);
}

TEST_F(WindowEvents, MouseMoveRunsOnMouseMoveAsABlockOrAMethodNameAndAnswersBMMoved) {
  // Made through the TMOUSEFORM class so that its FormMouseMove method exists; the New arguments
  // are those of pixelWindow with no owner.
  Value form = call("TMOUSEFORM");
  std::vector<Value> a = {10, 10, 109, 209, "form", 0, Value(), Value(), Value(), Value(), false, false,
                          Value(), Value(), Value(), "NONE", false, false, false, false, true};
  Args args(a.data(), a.size());
  sendArgs(form, "New", args);
  HWND h = windowOf(form);
  const LPARAM at = MAKELPARAM(40, 25);

  std::vector<std::vector<Value>> moved, onMove;
  // bMMoved's result, 3, becomes the message's result.
  send(form, "_bMMoved", recorder(moved, 3));
  send(form, "_OnMouseMove", recorder(onMove));
  EXPECT_EQ(SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, at), 3);
  ASSERT_EQ(moved.size(), 1u);
  ASSERT_EQ(moved[0].size(), 3u);
  // Row 25 and column 40 come from lParam's y and x.
  EXPECT_EQ(moved[0][0].asInt(), 25);
  EXPECT_EQ(moved[0][1].asInt(), 40);
  EXPECT_EQ(moved[0][2].asInt(), MK_LBUTTON);
  ASSERT_EQ(onMove.size(), 1u);
  ASSERT_EQ(onMove[0].size(), 4u);
  EXPECT_TRUE(onMove[0][0].sameAs(form));
  EXPECT_EQ(onMove[0][1].asInt(), 25);

  // A string names a method of the window, called with the same arguments the block would get;
  // with bMMoved cleared the message returns 0.
  send(form, "_OnMouseMove", "FormMouseMove");
  send(form, "_bMMoved", Value());
  EXPECT_EQ(SendMessageA(h, WM_MOUSEMOVE, 0, at), 0);
  // The cast reaches the C++ field that FormMouseMove filled.
  auto& moves = static_cast<TMouseForm*>(form.asObject())->moves;
  ASSERT_EQ(moves.size(), 1u);
  ASSERT_EQ(moves[0].size(), 4u);
  EXPECT_TRUE(moves[0][0].sameAs(form));
  EXPECT_EQ(moves[0][2].asInt(), 40);
  destroy(form);
}

// A scroll-bar control: records the library messages that its parent's
// scroll requests reach it with.
class TBarProbe : public TWindow {
  XB_OBJECT(TBarProbe)
public:
  std::vector<std::vector<Value>> got;
  Value HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam) override {
    if (nMsg.asInt() >= 0x801 && nMsg.asInt() <= 0x80E) got.push_back({nMsg, wParam});
    return TWindow::HandleEvent(nMsg, wParam, lParam);
  }
};

// Registers the override so that messages to this object reach its HandleEvent.
XB_CLASS(TBarProbe, TWindow) { c.overrides<&TBarProbe::HandleEvent>("HandleEvent"); }

TEST_F(WindowEvents, ScrollRequestsReachTheBarControlOrTheWindowsBar) {
  Value w = pixelWindow(10, 10, 109, 209);
  Value bar = call("TBARPROBE");
  // A WS_CHILD of w, 20 by 100 pixels, at the window's corner.
  std::vector<Value> a = {0, 0, 19, 99, "bar", int64_t{WS_CHILD}, Value(), Value(), Value(), w, false, false,
                          Value(), Value(), Value(), "NONE", false, false, false, false, true};
  Args args(a.data(), a.size());
  sendArgs(bar, "New", args);
  // The window's own bar, whose blocks record the request that reached
  // them.
  Value own = send(call("TSCROLLBAR"), "WinNew", 1, 100, 10, true, w);
  std::vector<std::vector<Value>> window;
  for (const char* blk : {"bGoUp", "bGoDown", "bPageUp", "bPageDown", "bPos", "bTrack"})
    send(own, std::string("_") + blk, block([&window, blk](Args& a) {
           window.push_back({Value(blk), a.count() ? a[1] : Value()});
           return Value();
         }));
  // One bar object serves both directions, so both WM_VSCROLL and WM_HSCROLL reach the same
  // blocks.
  send(w, "_oVScroll", own);
  send(w, "_oHScroll", own);
  auto& control = static_cast<TBarProbe*>(bar.asObject())->got;
  struct Case {
    WORD request;
    int64_t message;
    const char* block;
  };
  for (const UINT msg : {WM_VSCROLL, WM_HSCROLL}) {
    for (const Case c : {Case{SB_LINEUP, 0x801, "bGoUp"}, {SB_LINEDOWN, 0x802, "bGoDown"},
                         {SB_PAGEUP, 0x803, "bPageUp"}, {SB_PAGEDOWN, 0x804, "bPageDown"},
                         {SB_THUMBPOSITION, 0x80A, "bPos"}, {SB_THUMBTRACK, 0x80E, "bTrack"}}) {
      SCOPED_TRACE(c.block);
      control.clear();
      window.clear();
      // The high word holds the position, 77.
      const WPARAM wp = MAKEWPARAM(c.request, 77);
      // With the bar's handle in lParam the request goes to that control as the matching message.
      EXPECT_EQ(SendMessageA(windowOf(w), msg, wp, reinterpret_cast<LPARAM>(windowOf(bar))), 0);
      ASSERT_EQ(control.size(), 1u);
      EXPECT_EQ(control[0][0].asInt(), c.message);
      // SB_LINEUP to SB_PAGEDOWN are 0 to 3 and SB_THUMBPOSITION and SB_THUMBTRACK are 4 and 5, so
      // only the two thumb requests carry the position.
      const bool withPosition = c.request >= SB_THUMBPOSITION;
      EXPECT_EQ(control[0][1].asInt(), withPosition ? 77 : 0);
      // With no control in lParam the request runs the window's own bar blocks.
      EXPECT_EQ(SendMessageA(windowOf(w), msg, wp, 0), 0);
      ASSERT_EQ(window.size(), 1u);
      EXPECT_EQ(window[0][0].asString(), c.block);
      if (withPosition) {
        EXPECT_EQ(window[0][1].asInt(), 77);
      }
    }
  }
  destroy(w);
}

// A system command gives the bitmap buttons of the window's bar their
// normal look (their LostFocus); the bar's other controls keep theirs.
TEST_F(WindowEvents, ASystemCommandReleasesTheBitmapButtonsOfTheBar) {
  Value w = shownWindow(60, 60, 209, 359);
  Value bar = send(call("TBAR"), "New", w, 28, 28, false, "TOP");
  // A bitmap button of 22 arguments, three of them set; the bar at the eighth place puts the
  // button on the bar.
  Value button = sendAt("TBTNBMP", "NewBar", 22, {{0, "BARRED"}, {4, ""}, {7, bar}});
  // An edit control on the same bar, to show that only the bitmap buttons are released.
  Value other = childControl(bar, 2, 100);
  std::vector<std::vector<Value>> released, kept;
  send(button, "_bLostFocus", recorder(released));
  send(other, "_bLostFocus", recorder(kept));

  SendMessageA(windowOf(w), WM_SYSCOMMAND, 0x100, 0);  // a command of no menu
  ASSERT_EQ(released.size(), 1u);
  EXPECT_TRUE(released[0][0].sameAs(button));
  EXPECT_TRUE(kept.empty());
  destroy(w);
}

// The top-level window to match and, once found, the tooltip.
struct ToolTipSearch {
  HWND owner, found;
};

BOOL CALLBACK findToolTip(HWND h, LPARAM p) {
  auto* s = reinterpret_cast<ToolTipSearch*>(p);
  char cls[64] = {};
  GetClassNameA(h, cls, sizeof cls);
  // Class names are compared without case; any window that is not a tooltip, or has another owner,
  // continues the search.
  if (lstrcmpiA(cls, TOOLTIPS_CLASSA) != 0 || GetWindow(h, GW_OWNER) != s->owner) return TRUE;
  s->found = h;
  // Returning FALSE stops the enumeration at the first match.
  return FALSE;
}

// The tooltip control of a window, or 0: a popup owned by the window's
// top-level window.
HWND toolTipOf(HWND wnd) {
  // Tooltips are owned by the top-level window, so the search matches the owner against the root
  // ancestor.
  ToolTipSearch s{GetAncestor(wnd, GA_ROOT), nullptr};
  EnumThreadWindows(GetCurrentThreadId(), &findToolTip, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

TEST_F(WindowEvents, ATooltipAppearsOverItsWindowAndEndsOverAWindowWithout) {
  Value w = shownWindow(100, 100, 249, 399);
  Value tipped = childControl(w, 20, 20), plain = childControl(w, 80, 20);
  send(tipped, "_cToolTip", "Shown over the control");
  HWND t = windowOf(tipped);
  // The pointer enters the control, which creates the tooltip.
  xbtest::input::mouseMove(t, {10, 8});
  XB_WAIT_UNTIL(toolTipOf(t) != nullptr);
  HWND tip = toolTipOf(t);
  EXPECT_EQ(xbtest::tooltipText(tip, t), "Shown over the control");
  // A second small move inside the control lets the created tooltip become visible.
  xbtest::input::mouseMove(t, {14, 9});
  XB_WAIT_UNTIL(IsWindowVisible(tip));

  xbtest::input::mouseMove(windowOf(plain), {10, 8});
  // Over a control without a tooltip, the tooltip window is destroyed, not just hidden.
  XB_WAIT_UNTIL(!IsWindow(tip));
  destroy(w);
}

}  // namespace
