// TWindow on real windows: creation from cells and pixels, the registry
// and its slots, geometry, resources and the designer protocol.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "native/loop.h"
#include "native/winproc.h"
#include "runtime/block.h"
#include "runtime/error.h"
#include "runtime/functions.h"
#include "source/classes/window.h"
#include "tests/support/gui.h"
#include "tests/support/live.h"
#include "tests/support/steps.h"

using namespace xb;

namespace {

// Turns the integer a Value holds back into a window handle through intptr_t; a zero gives
// nullptr, which `destroy` relies on to skip a window that is already gone.
HWND hwndOf(const Value& v) { return reinterpret_cast<HWND>(static_cast<intptr_t>(v.asInt())); }
// The inverse of `hwndOf`: the handle as a number, the form that OWNDFROMHWND, SCANPARENTS and
// WNDPARENTS are given.
int64_t num(HWND h) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(h)); }

// Arguments of New by position; `pixels` sets the last one.
Value newWindow(std::vector<Value> a) {
  // Pads the missing positions with nil Values, so New always receives 21 arguments and a short
  // list such as `{}` asks for every default.
  a.resize(21);
  Value w = call("TWINDOW");
  // The Args view points into the vector's storage, which stays alive for the whole of the call
  // because `a` is local to this function.
  Args args(a.data(), a.size());
  return sendArgs(w, "New", args);
}

// A window without caption or frame, so the system keeps its size as asked.
Value plainWindow(int top, int left, int bottom, int right, bool pixels) {
  // Style 0 lets the flags compose the style. The two false flags after the four nil Values leave
  // out the scroll bars, and the border "NONE" follows three more nils; the last argument picks
  // pixels over cells.
  return newWindow({top, left, bottom, right, "plain", 0, Value(), Value(), Value(), Value(), false, false, Value(),
                    Value(), Value(), "NONE", false, false, false, false, pixels});
}

RECT windowRect(const Value& w) {
  RECT r;
  // Screen coordinates of the whole window, frame included; with the plain windows used here, that
  // is the size that was asked for.
  GetWindowRect(hwndOf(send(w, "hWnd")), &r);
  return r;
}

// Ends a window made by a test: its window is destroyed and the object
// leaves the registry.
void destroy(const Value& w) {
  // Only a live handle is destroyed, so ending a window that was already destroyed does nothing.
  if (HWND h = hwndOf(send(w, "hWnd"))) DestroyWindow(h);
}

class Window : public ::testing::Test {
protected:
  void SetUp() override {
    // The loop's main window is cleared for each test and put back in TearDown, so tests start
    // without one and leave the one they found.
    savedMain = native::loopState().mainWindow;
    native::loopState().mainWindow = nullptr;
  }
  void TearDown() override { native::loopState().mainWindow = savedMain; }
  HWND savedMain = nullptr;
};

TEST_F(Window, FromCellsAndFromPixels) {
  Value cells = plainWindow(1, 1, 20, 40, false);
  RECT r = windowRect(cells);
  // In cells, column 1 and row 1 map to (8, 16), so a cell is 8 pixels wide and 16 high.
  EXPECT_EQ(r.left, 8);
  EXPECT_EQ(r.top, 16);
  // The bounds are inclusive: the right edge is column 40, 40 * 8 = 320, and the width is 320 - 8
  // + 1 = 313; the height is 20 * 16 - 16 + 1 = 305.
  EXPECT_EQ(r.right - r.left, 40 * 8 - 8 + 1);
  EXPECT_EQ(r.bottom - r.top, 20 * 16 - 16 + 1);
  EXPECT_EQ(send(cells, "nBottom").asInt(), 320);
  EXPECT_EQ(send(cells, "nRight").asInt(), 320);
  // New(1, 1, 2, 2): a window at (8, 16) of width 9 and height 17.
  Value small = plainWindow(1, 1, 2, 2, false);
  r = windowRect(small);
  EXPECT_EQ(r.left, 8);
  EXPECT_EQ(r.top, 16);
  EXPECT_EQ(r.right - r.left, 9);
  EXPECT_EQ(r.bottom - r.top, 17);
  Value pixels = plainWindow(5, 6, 105, 206, true);
  r = windowRect(pixels);
  EXPECT_EQ(r.left, 6);
  EXPECT_EQ(r.top, 5);
  // In pixels the bounds are also inclusive: 206 - 6 + 1 = 201 wide and 105 - 5 + 1 = 101 high.
  EXPECT_EQ(r.right - r.left, 201);
  EXPECT_EQ(r.bottom - r.top, 101);
  for (const Value& w : {cells, small, pixels}) destroy(w);
}

TEST_F(Window, TheStyleIsComposedFromTheFlagsUnlessGiven) {
  struct Case {
    std::vector<Value> args;
    DWORD style;
  };
  // The style composed when no flags are given, as the first, empty case shows.
  const DWORD full = WS_CLIPCHILDREN | WS_THICKFRAME | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  const Case cases[] = {
      {{}, full},
      {{Value(), Value(), Value(), Value(), "t", 0, Value(), Value(), Value(), Value(), true, true}, full | WS_VSCROLL | WS_HSCROLL},
      {{Value(), Value(), Value(), Value(), "t", 0, Value(), Value(), Value(), Value(), false, false, Value(), Value(),
        Value(), "none", true, true, false, false},
       WS_CLIPCHILDREN | WS_POPUP | WS_CAPTION | WS_SYSMENU},
      {{Value(), Value(), Value(), Value(), "t", 0, Value(), Value(), Value(), Value(), false, false, Value(), Value(),
        Value(), "SINGLE", false, false},
       WS_CLIPCHILDREN | WS_THICKFRAME},
      // A given style is used as it is: the border and box flags are ignored.
      {{Value(), Value(), Value(), Value(), "t", int64_t{WS_POPUP | WS_BORDER}, Value(), Value(), Value(), Value(), false,
        false, Value(), Value(), Value(), "SINGLE"},
       WS_POPUP | WS_BORDER},
  };
  for (const Case& c : cases) {
    std::vector<Value> args = c.args;
    // The size guard keeps the index checks in range for short argument lists; a case that asks
    // for a scroll bar is skipped when no TSCROLLBAR function is registered.
    if (args.size() > 10 && (args[10].asLogical() || args[11].asLogical()) && !FunctionTable::instance().find("TSCROLLBAR"))
      continue;  // window scroll bars need the scroll-bar class
    Value w = newWindow(args);
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(hwndOf(send(w, "hWnd")), GWL_STYLE));
    // nStyle must equal the composed style exactly. The window itself must carry every one of
    // those bits, and for the frame, popup and scroll bits it must match exactly, while other bits
    // set on the window are allowed.
    EXPECT_EQ(send(w, "nStyle").asInt(), c.style);
    EXPECT_EQ(style & c.style, c.style);
    EXPECT_EQ(style & (WS_THICKFRAME | WS_POPUP | WS_VSCROLL | WS_HSCROLL), c.style & (WS_THICKFRAME | WS_POPUP | WS_VSCROLL | WS_HSCROLL));
    destroy(w);
  }
}

// A destroyed window frees its objects: its controls, bars and menu held it
// as their owner, and it held them.
TEST_F(Window, ADestroyedWindowLeavesNothingOfItsOwnBehind) {
  // The count is taken before the inner block, so every Value made inside it has been released by
  // the time the count is compared again.
  const int64_t before = xbtest::liveObjects();
  {
    Value w = plainWindow(10, 10, 200, 300, true);
    Value menu = call("MENUBEGIN", false);
    call("MENUADDITEM", "&File");
    call("MENUBEGIN", true);
    call("MENUADDITEM", "&Open");
    call("MENUEND");
    call("MENUEND");
    send(w, "SetMenu", menu);
    send(call("TSAY"), "New", 1, 1, "label", w);
    send(call("TBUTTON"), "New", 2, 2, "&OK", w);
    send(w, "_oMsgBar", send(call("TMSGBAR"), "New", w, "Ready"));
    send(call("TBAR"), "New", w);
    // At least the label and the button are recorded among the window's controls.
    EXPECT_GE(send(w, "aControls").asArray()->items.size(), 2u);
    destroy(w);
  }
  EXPECT_EQ(HBObject::liveCount(), before);
}

TEST_F(Window, IsRegisteredWithItsSlotInTheWindowAndTheSlotIsReused) {
  const int64_t before = xbtest::liveObjects();
  int64_t firstSlot = 0;
  {
    Value w = plainWindow(1, 1, 10, 30, false);
    HWND h = hwndOf(send(w, "hWnd"));
    // The slot is stored in the window's user data as a 1-based index into the registry that
    // GETALLWIN returns.
    firstSlot = GetWindowLongPtrA(h, GWLP_USERDATA);
    ASSERT_GT(firstSlot, 0);
    Value all = call("GETALLWIN");
    ASSERT_TRUE(all.isArray());
    EXPECT_TRUE(all.asArray()->items[firstSlot - 1].sameAs(w));
    EXPECT_EQ(call("NWINDOWS").asInt(), static_cast<int64_t>(all.asArray()->items.size()));
    EXPECT_TRUE(call("OWNDFROMHWND", num(h)).sameAs(w));
    EXPECT_TRUE(call("GETWNDDEFAULT").sameAs(w));

    DestroyWindow(h);
    EXPECT_EQ(send(w, "hWnd").asInt(), 0);
    // `all` was fetched before the destroy and still shows the change, so GETALLWIN hands out the
    // registry array itself, which is changed in place and keeps its size.
    EXPECT_EQ(all.asArray()->items[firstSlot - 1].asInt(), 0);  // freed, never removed
    EXPECT_TRUE(call("OWNDFROMHWND", num(h)).isNil());
    EXPECT_TRUE(call("GETWNDDEFAULT").isNil());
    EXPECT_TRUE(send(w, "Destroy").isNil());  // a second Destroy does nothing
  }
  EXPECT_EQ(HBObject::liveCount(), before);  // nothing of the window is left

  Value again = plainWindow(1, 1, 10, 30, false);
  // The new window takes the freed slot, the same number the first window had.
  EXPECT_EQ(GetWindowLongPtrA(hwndOf(send(again, "hWnd")), GWLP_USERDATA), firstSlot);
  destroy(again);
}

TEST_F(Window, ASlotPastTheSixteenBitLimitIsNotTaken) {
  auto& items = native::windowRegistry().asArray()->items;
  const std::vector<Value> saved = items;
  // Fills the registry up to kMaxWindowSlots with placeholder windows, so no free slot is left for
  // the window made next.
  items.assign(native::kMaxWindowSlots, call("TWINDOW"));  // every slot in use
  Value w = plainWindow(1, 1, 10, 30, false);
  HWND h = hwndOf(send(w, "hWnd"));
  EXPECT_TRUE(call("OWNDFROMHWND", num(h)).isNil());
  // The registry does not grow past the limit for the window left without a slot.
  EXPECT_EQ(native::windowRegistry().asArray()->items.size(), native::kMaxWindowSlots);
  EXPECT_TRUE(send(w, "nOldProc").isNil());  // not subclassed: no slot would reach it
  // The real registry is put back before the window is destroyed, so the destroy works on the
  // saved entries rather than the placeholders.
  items = saved;
  DestroyWindow(h);
  send(w, "Destroy");
}

TEST_F(Window, ACreationFailureRaisesLibraryErrorSix) {
  Value caught;
  // The block keeps the error object, passed as its first argument, and returns nil.
  Value old = setErrorBlock(block([&](Args& a) {
    caught = a[1];
    return Value();
  }));
  Value w = call("TWINDOW");
  send(w, "_cCaption", "Lost");
  // A class name that was never registered makes the window's creation fail.
  send(w, "Create", "XbNoSuchWindowClass");
  // The previous error block is restored before any ASSERT, so a failing assertion that returns
  // early cannot leave a block behind that refers to the local `caught`.
  setErrorBlock(old);
  ASSERT_TRUE(caught.isObject());
  EXPECT_EQ(send(caught, "SubCode").asInt(), 6);
  EXPECT_EQ(send(caught, "SubSystem").asString(), "Torvane");
  EXPECT_EQ(send(caught, "Severity").asInt(), 3);
  EXPECT_EQ(send(caught, "Description").asString(), "Cannot create window or control");
  const std::string op = send(caught, "Operation").asString();
  // An rfind at position 0 that returns 0 is a starts-with test; the check below it requires some
  // system error text after that prefix.
  EXPECT_EQ(op.rfind("\r\nClass: TWINDOW\r\nCaption: Lost\r\nSystem Error: ", 0), 0u) << op;
  EXPECT_GT(op.size(), std::string("\r\nClass: TWINDOW\r\nCaption: Lost\r\nSystem Error: ").size());
  EXPECT_EQ(send(w, "hWnd").asInt(), 0);
}

TEST_F(Window, TheMdiMarkerLetsTheSystemChoose) {
  Value w = call("TWINDOW");
  send(w, "Register");
  // 32768 in all four bounds is the marker that leaves both the position and the size to the
  // system, so the window neither lands at 32768 nor grows wider than the screen.
  for (const char* d : {"_nTop", "_nLeft", "_nBottom", "_nRight"}) send(w, d, 32768);
  send(w, "Create");
  HWND h = hwndOf(send(w, "hWnd"));
  ASSERT_NE(h, nullptr);
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_LT(r.right - r.left, GetSystemMetrics(SM_CXSCREEN) + 100);
  EXPECT_NE(r.left, 32768);
  destroy(w);
}

TEST_F(Window, TitleTextAndState) {
  Value w = plainWindow(2, 2, 10, 30, false);
  HWND h = hwndOf(send(w, "hWnd"));
  EXPECT_EQ(send(w, "cTitle").asString(), "plain");
  // The title setter answers the new value, and the same text is read back through cCaption.
  EXPECT_EQ(send(w, "_cTitle", "set").asString(), "set");
  EXPECT_EQ(send(w, "cCaption").asString(), "set");
  // A 2000-character text must come back from GetText whole.
  send(w, "SetText", std::string(2000, 'q'));
  EXPECT_EQ(send(w, "GetText").asString(), std::string(2000, 'q'));
  send(w, "Disable");
  EXPECT_FALSE(IsWindowEnabled(h));
  EXPECT_FALSE(send(w, "lActive").asLogical());
  send(w, "Enable");
  EXPECT_TRUE(IsWindowEnabled(h));
  send(w, "Show");
  EXPECT_TRUE(IsWindowVisible(h));
  send(w, "Hide");
  EXPECT_FALSE(IsWindowVisible(h));
  destroy(w);
}

TEST_F(Window, GeometryFollowsTheWindow) {
  // Bounds 10, 20, 109 and 219 in pixels give 219 - 20 + 1 = 200 wide and 109 - 10 + 1 = 100 high.
  Value w = plainWindow(10, 20, 109, 219, true);
  EXPECT_EQ(send(w, "nWidth").asInt(), 200);
  EXPECT_EQ(send(w, "nHeight").asInt(), 100);
  // Move takes the top, the left, the width and the height: the bottom is 30 + 60 - 1 = 89 and the
  // right is 40 + 150 - 1 = 189.
  send(w, "Move", 30, 40, 150, 60);
  EXPECT_EQ(send(w, "nTop").asInt(), 30);
  EXPECT_EQ(send(w, "nLeft").asInt(), 40);
  EXPECT_EQ(send(w, "nBottom").asInt(), 89);
  EXPECT_EQ(send(w, "nRight").asInt(), 189);
  // A width of 120 moves the right edge to 40 + 120 - 1 = 159, while a height of 0 leaves the
  // bottom at 89.
  send(w, "SetSize", 120, 0);
  EXPECT_EQ(send(w, "nRight").asInt(), 159);
  EXPECT_EQ(send(w, "nBottom").asInt(), 89);
  EXPECT_TRUE(send(w, "_nWidth", 90).isNil());
  EXPECT_EQ(send(w, "nWidth").asInt(), 90);
  Value rect = send(w, "GetRect");
  EXPECT_EQ(rect.asObject()->className(), "TRECT");
  EXPECT_EQ(send(rect, "nTop").asInt(), 30);
  EXPECT_EQ(send(rect, "nLeft").asInt(), 40);
  Value cli = send(w, "GetCliRect");
  // The plain window has no frame, so its client area is as wide as the window.
  EXPECT_EQ(send(cli, "nRight").asInt(), 90);
  Value target = call("TRECT");
  // TRECT New takes the top, the left, the bottom and the right, inclusive: 25 - 6 + 1 = 20 wide
  // and 14 - 5 + 1 = 10 high.
  send(target, "New", 5, 6, 14, 25);
  EXPECT_EQ(send(target, "nWidth").asInt(), 20);
  EXPECT_EQ(send(target, "nHeight").asInt(), 10);
  send(w, "SetCoors", target);
  RECT r = windowRect(w);
  EXPECT_EQ(r.left, 6);
  EXPECT_EQ(r.top, 5);
  EXPECT_EQ(r.right - r.left, 20);
  EXPECT_EQ(send(w, "nBottom").asInt(), 14);
  // SetBounds takes the left first, then the top and the width, unlike Move, which begins with the
  // top.
  send(w, "SetBounds", 1, 2, 50, 60);
  r = windowRect(w);
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(r.top, 2);
  EXPECT_EQ(r.right - r.left, 50);
  send(w, "ToolWindow");
  EXPECT_TRUE(GetWindowLongPtrA(hwndOf(send(w, "hWnd")), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  send(w, "ClientEdge");
  EXPECT_TRUE(GetWindowLongPtrA(hwndOf(send(w, "hWnd")), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  destroy(w);

  // Without a window the sizes come from the bounds.
  Value bare = call("TWINDOW");
  send(bare, "_nLeft", 10);
  send(bare, "_nRight", 29);
  send(bare, "_nTop", 5);
  send(bare, "_nBottom", 9);
  // Without a handle the sizes come from the bounds: 29 - 10 + 1 = 20 wide and 9 - 5 + 1 = 5 high.
  EXPECT_EQ(send(bare, "nWidth").asInt(), 20);
  EXPECT_EQ(send(bare, "nHeight").asInt(), 5);
}

TEST_F(Window, BrushesAreCountedWhileTheWindowHoldsThem) {
  Value w = plainWindow(2, 2, 10, 30, false);
  Value brush = send(call("TBRUSH"), "New", Value(), 0x123456);
  send(w, "SetBrush", brush);
  // Two holders are counted: the creator and the window.
  EXPECT_EQ(send(brush, "nCount").asInt(), 2);
  send(brush, "End");  // the creator lets it go: the window is its only holder
  send(w, "SetBrush", send(w, "oBrush"));  // taking the brush it holds keeps it alive
  EXPECT_EQ(send(brush, "nCount").asInt(), 1);
  EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(send(brush, "hBrush").asInt())), static_cast<DWORD>(OBJ_BRUSH));
  // In a COLORREF, white is 0xFFFFFF and 0x800000 is RGB(0, 0, 128), so "W+/B" gives white text on
  // navy and a new navy brush.
  send(w, "SetColor", "W+/B");
  EXPECT_EQ(send(w, "nClrText").asInt(), 0xFFFFFF);
  EXPECT_EQ(send(w, "nClrPane").asInt(), 0x800000);
  EXPECT_EQ(send(send(w, "oBrush"), "nRGBColor").asInt(), 0x800000);
  // SetColor replaced the brush, and ending the old one brought its count down to 0.
  EXPECT_EQ(send(brush, "nCount").asInt(), 0);  // the old brush was ended
  destroy(w);
}

TEST_F(Window, WindowsShareTheDefaultFontAndTheLastOneDeletesIt) {
  Value a = plainWindow(2, 2, 10, 30, false), b = plainWindow(2, 2, 10, 30, false);
  Value font = send(a, "oFont");
  ASSERT_TRUE(font.isObject());
  EXPECT_TRUE(send(b, "oFont").sameAs(font));
  EXPECT_EQ(send(font, "cFaceName").asString(), call("GETSYSFONT").asString());
  // The shared default font uses the system face at an input height of -12.
  EXPECT_EQ(send(font, "nInpHeight").asInt(), -12);
  auto handle = reinterpret_cast<HGDIOBJ>(send(font, "hFont").asInt());
  destroy(a);
  EXPECT_EQ(GetObjectType(handle), static_cast<DWORD>(OBJ_FONT));  // still b's
  destroy(b);
  // Once the last window holding the font is gone, its handle is deleted, and GetObjectType
  // answers 0 for it.
  EXPECT_EQ(GetObjectType(handle), 0u);
}

BOOL CALLBACK pickTwentyPoints(HWND h, LPARAM) {
  char cls[16] = {};
  GetClassNameA(h, cls, sizeof cls);
  // Skips any window that is not a visible dialog of class "#32770", the class the font dialog
  // appears under.
  if (std::string(cls) != "#32770" || !IsWindowVisible(h)) return TRUE;
  SetDlgItemTextA(h, 0x472, "20");  // the size box of the font dialog
  PostMessageA(h, WM_COMMAND, IDOK, 0);
  // Returning FALSE stops EnumThreadWindows, which then answers false; that answer is what tells
  // the step below that the dialog has been found.
  return FALSE;
}

TEST_F(Window, AFontChosenInTheDialogReplacesTheSharedOneWithoutEndingItTwice) {
  Value a = plainWindow(2, 2, 10, 30, false), b = plainWindow(2, 2, 10, 30, false);
  Value shared = send(a, "oFont");
  // Both windows hold the same default font, so its count starts at 2.
  ASSERT_EQ(send(shared, "nCount").asInt(), 2);
  // EnumThreadWindows answers false once the callback has found the dialog.
  xbtest::driveSteps({[] { return !EnumThreadWindows(GetCurrentThreadId(), &pickTwentyPoints, 0); }},
                     [&] { send(a, "SelFont"); }, 300);
  Value chosen = send(a, "oFont");
  ASSERT_FALSE(chosen.sameAs(shared)) << "the dialog did not take the new size";
  // The chosen font is held only by `a`, and the shared one has dropped from 2 to 1, so it was let
  // go once and not twice.
  EXPECT_EQ(send(chosen, "nCount").asInt(), 1);
  EXPECT_EQ(send(shared, "nCount").asInt(), 1);  // b still holds it
  EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(send(shared, "hFont").asInt())), static_cast<DWORD>(OBJ_FONT));
  destroy(a);
  destroy(b);
}

TEST_F(Window, EndAsksTheValidBlock) {
  Value w = plainWindow(2, 2, 10, 30, false);
  HWND h = hwndOf(send(w, "hWnd"));
  send(w, "_bValid", block([](Args&) { return Value(false); }));
  // A valid block that answers false keeps the window: End answers false, WM_QUERYENDSESSION
  // answers 0, and after the pump the window still exists.
  EXPECT_FALSE(send(w, "End").asLogical());
  EXPECT_EQ(SendMessageA(h, WM_QUERYENDSESSION, 0, 0), 0);
  xbtest::pumpFor(std::chrono::milliseconds(0));
  EXPECT_TRUE(IsWindow(h));
  send(w, "_bValid", Value());
  EXPECT_EQ(SendMessageA(h, WM_QUERYENDSESSION, 0, 0), 1);  // and posts WM_CLOSE
  // Waits for the posted WM_CLOSE to be handled, after which the window is gone and hWnd reads 0.
  XB_WAIT_UNTIL(!IsWindow(h));
  EXPECT_EQ(send(w, "hWnd").asInt(), 0);
}

TEST_F(Window, ControlsAreEnabledByTheirWhenBlocks) {
  Value w = call("TWINDOW");
  Value yes = call("TWINDOW"), no = call("TWINDOW"), plain = call("TWINDOW");
  send(yes, "_bWhen", block([](Args&) { return Value(true); }));
  send(no, "_bWhen", block([](Args&) { return Value(false); }));
  send(plain, "_lActive", false);
  send(w, "_lValidating", true);
  for (const Value& c : {yes, no, plain}) send(w, "AddControl", c);
  // Adding a control clears lValidating.
  EXPECT_FALSE(send(w, "lValidating").asLogical());
  EXPECT_EQ(send(w, "aControls").asArray()->items.size(), 3u);
  // Each control's bWhen sets its lActive; a control without a block keeps the false it was given.
  send(w, "AEvalWhen");
  EXPECT_TRUE(send(yes, "lActive").asLogical());
  EXPECT_FALSE(send(no, "lActive").asLogical());
  EXPECT_FALSE(send(plain, "lActive").asLogical());  // no block: left alone
  send(w, "_aControls", Value());
}

TEST_F(Window, TheDesignerProtocol) {
  Value w = call("TWINDOW");
  // The designer sees 12 properties and 6 events; an event is an array with its name first and
  // then its parameters, and event 4 has no parameters.
  EXPECT_EQ(send(w, "PropCount").asInt(), 12);
  const char* props[] = {"cTitle", "cVarName", "nClrText", "nClrPane", "bClrGrad", "nTop",
                         "nLeft",  "nWidth",   "nHeight",  "Cargo",    "oMenu",    "oFont"};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(send(w, "Property", i + 1).asString(), props[i]);
  EXPECT_EQ(send(w, "EveCount").asInt(), 6);
  Value onKey = send(w, "Event", 3);
  ASSERT_TRUE(onKey.isArray());
  ASSERT_EQ(onKey.asArray()->items.size(), 3u);
  EXPECT_EQ(onKey.asArray()->items[0].asString(), "OnKeyDown");
  EXPECT_EQ(onKey.asArray()->items[2].asString(), "nFlags");
  EXPECT_EQ(send(w, "Event", 4).asArray()->items.size(), 1u);
  EXPECT_TRUE(send(w, "Inspect", "cTitle").isNil());
  EXPECT_EQ(send(w, "nToolTip").asInt(), 900);
  // A TWINDOW argument gives level 1, while a TRECT, which is not a window, gives 0.
  EXPECT_EQ(send(w, "ChildLevel", call("TWINDOW")).asInt(), 1);
  EXPECT_EQ(send(w, "ChildLevel", call("TRECT")).asInt(), 0);
  Value seen;
  // Properties runs bProperties with the window as its first argument and answers the block's
  // result.
  send(w, "_bProperties", block([&](Args& a) {
    seen = a[1];
    return Value(5);
  }));
  EXPECT_EQ(send(w, "Properties").asInt(), 5);
  EXPECT_TRUE(seen.sameAs(w));
}

TEST_F(Window, DataAreDeclaredInOrder) {
  const std::vector<std::string> expected = {
      "hWnd", "nOldProc", "bInit", "bMoved", "bLClicked", "bLButtonUp", "bKeyDown", "bPainted", "bMButtonDown",
      "bMButtonUp", "bRClicked", "bRButtonUp", "bMouseWheel", "bResized", "bLDblClick", "bWhen", "bValid",
      "bKeyChar", "bMMoved", "bGotFocus", "bLostFocus", "bDropFiles", "bDdeInit", "bDdeExecute", "bCommNotify",
      "bMenuSelect", "bZip", "bUnZip", "bDropOver", "bCopy", "bCut", "bFind", "bPaste", "bPrint", "bUnDo", "bReDo",
      "bDelete", "bSelectAll", "bFindNext", "bReplace", "bProperties", "cCaption", "cPS", "cVarName",
      "nPaintCount", "cMsg", "cToolTip", "Cargo", "hDC", "nId", "lActive", "lCancel", "lFocused", "lVisible",
      "lDesign", "lVbx", "lValidating", "lBalloon", "nTop", "nLeft", "nBottom", "nRight", "nStyle", "nExStyle",
      "nChrHeight", "nChrWidth", "nLastKey", "nClrPane", "nClrText", "bClrGrad", "nResult", "nHelpId", "hCtlFocus",
      "aControls", "aMinMaxInfo", "oBar", "oBrush", "oCursor", "oFont", "oIcon", "oMenu", "oSysMenu", "oPopup",
      "oMsgBar", "oWnd", "oVScroll", "oHScroll", "oDragCursor", "oCtlFocus", "oTop", "oLeft", "oBottom", "oRight",
      "oClient", "bSocket", "bTaskBar", "bEraseBkGnd", "OnClick", "OnMouseMove", "OnKeyDown", "OnMove", "OnPaint",
      "OnResize", "nPosition"};
  // The data names must match this list in full and in declaration order.
  EXPECT_EQ(TWindow::staticClass().dataNames(), expected);
  Value w = call("TWINDOW");
  EXPECT_TRUE(send(w, "lActive").asLogical());
  EXPECT_EQ(send(w, "lValidating").valType(), 'L');
  EXPECT_EQ(send(w, "nTop").asInt(), 0);
  // A new window starts active, with a logical lValidating, a zero nTop and a nil lFocused.
  EXPECT_TRUE(send(w, "lFocused").isNil());
}

TEST_F(Window, ParentsAreScannedUpToTheTopWindow) {
  Value top = plainWindow(2, 2, 20, 40, false);
  HWND t = hwndOf(send(top, "hWnd"));
  // Plain STATIC children without any TWINDOW of their own: `inner` inside `panel` inside the
  // window, and `other` directly inside the window.
  HWND panel = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 50, 50, t, nullptr, nullptr, nullptr);
  HWND inner = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 20, 20, panel, nullptr, nullptr, nullptr);
  HWND other = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 20, 20, t, nullptr, nullptr, nullptr);
  // The scan walks up from `inner` and ends with the window's handle, nearest parent first.
  Value parents = call("SCANPARENTS", num(inner));
  ASSERT_EQ(parents.asArray()->items.size(), 2u);  // it stops after the TWINDOW
  EXPECT_EQ(parents.asArray()->items[0].asInt(), num(panel));
  EXPECT_EQ(parents.asArray()->items[1].asInt(), num(t));
  // `inner` and `other` are both inside the same window, so WNDPARENTS answers true; against the
  // unrelated `alone` it answers false.
  EXPECT_TRUE(call("WNDPARENTS", num(inner), num(other)).asLogical());
  Value alone = plainWindow(2, 2, 20, 40, false);
  EXPECT_FALSE(call("WNDPARENTS", num(inner), send(alone, "hWnd")).asLogical());
  // Given the top window object itself, the scan finds no parents.
  EXPECT_EQ(call("SCANPARENTS", top).asArray()->items.size(), 0u);
  // Destroying the window also destroys the three STATIC children created inside it.
  destroy(top);
  destroy(alone);
}

}  // namespace
