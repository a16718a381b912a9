// Keyboard state, the caret, mouse capture and mouse tracking on real
// windows.
#include <windows.h>

#include <chrono>
#include <vector>

#include <gtest/gtest.h>

#include "native/native.h"
#include "runtime/functions.h"
#include "tests/support/gui.h"

using namespace xb;
using namespace std::chrono_literals;

namespace {

// Handles travel through call() as 64-bit integers.
int64_t num(HWND h) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(h)); }

// A shown top-level window that records the messages it receives.
class InputWindow {
public:
  // The window class is registered once per process by the static initializer. this is passed as
  // the creation parameter so that proc can find the object.
  explicit InputWindow(POINT at = {100, 100}) {
    static const ATOM cls = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = proc;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
      wc.lpszClassName = "XbInputWindow";
      return RegisterClassA(&wc);
    }();
    (void)cls;
    // A visible popup of 120 by 80 at the given point, with no parent.
    hwnd_ = CreateWindowExA(0, "XbInputWindow", "input", WS_POPUP | WS_VISIBLE, at.x, at.y, 120, 80, nullptr, nullptr,
                            GetModuleHandleA(nullptr), this);
    // Paints straight away, so the window is drawn before a test sends input to it.
    UpdateWindow(hwnd_);
  }
  // The destructor destroys the window, and proc keeps a pointer to this object, so copies would
  // destroy one window twice; copying is deleted.
  ~InputWindow() { DestroyWindow(hwnd_); }
  InputWindow(const InputWindow&) = delete;
  InputWindow& operator=(const InputWindow&) = delete;

  HWND hwnd() const { return hwnd_; }
  int count(UINT msg) const {
    int n = 0;
    for (UINT m : seen_) n += m == msg;
    return n;
  }

private:
  static LRESULT CALLBACK proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // WM_NCCREATE stores the object pointer in the window's user data. Messages that arrive before
    // it find none and are not recorded.
    if (msg == WM_NCCREATE)
      SetWindowLongPtrA(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams));
    // Every later message is recorded, then handed to the default procedure.
    if (auto* self = reinterpret_cast<InputWindow*>(GetWindowLongPtrA(h, GWLP_USERDATA))) self->seen_.push_back(msg);
    return DefWindowProcA(h, msg, wp, lp);
  }
  HWND hwnd_ = nullptr;
  std::vector<UINT> seen_;
};

// Rewrites one key's entry in the calling thread's keyboard state and leaves the other keys as
// they were; bit 0x80 marks down, bit 0x01 toggled.
void setKeyState(int vk, BYTE state) {
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[vk] = state;
  SetKeyboardState(keys);
}

}  // namespace

TEST(Keyboard, KeyStateAndToggleReadTheThreadsKeyboardState) {
  struct Case {
    BYTE state;
    bool down, toggle;
  };
  // GETKEYSTATE follows the 0x80 bit alone. GETKEYTOGGLE answers true for any non-zero state here,
  // including 0x80 without the toggle bit.
  for (const Case& c : {Case{0x00, false, false}, Case{0x80, true, true}, Case{0x01, false, true}, Case{0x81, true, true}}) {
    setKeyState(VK_CAPITAL, c.state);
    EXPECT_EQ(call("GETKEYSTATE", VK_CAPITAL).asLogical(), c.down) << int{c.state};
    EXPECT_EQ(call("GETKEYTOGGLE", VK_CAPITAL).asLogical(), c.toggle) << int{c.state};
  }
  // Cleared so KEYTOGGLE starts from a released, untoggled Caps Lock. It flips only the toggle,
  // and a second call flips it back.
  setKeyState(VK_CAPITAL, 0);
  EXPECT_TRUE(call("KEYTOGGLE", VK_CAPITAL).isNil());
  EXPECT_TRUE(call("GETKEYTOGGLE", VK_CAPITAL).asLogical());
  EXPECT_FALSE(call("GETKEYSTATE", VK_CAPITAL).asLogical());
  call("KEYTOGGLE", VK_CAPITAL);
  EXPECT_FALSE(call("GETKEYTOGGLE", VK_CAPITAL).asLogical());
}

TEST(Keyboard, ShiftReadsDownOnlyWhileHeld) {
  InputWindow w;
  // Real key input goes to the focused window, so focus comes first. Waiting for WM_KEYDOWN and
  // WM_KEYUP makes sure each key message has reached the window before the state is read.
  ASSERT_TRUE(xbtest::focus(w.hwnd()));
  xbtest::input::keyDown(VK_SHIFT);
  XB_WAIT_UNTIL(w.count(WM_KEYDOWN) > 0);
  EXPECT_TRUE(call("GETKEYSTATE", VK_SHIFT).asLogical());
  xbtest::input::keyUp(VK_SHIFT);
  XB_WAIT_UNTIL(w.count(WM_KEYUP) > 0);
  EXPECT_FALSE(call("GETKEYSTATE", VK_SHIFT).asLogical());
}

TEST(Caret, IsCreatedShownMovedHiddenAndDestroyed) {
  InputWindow w;
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  // The caret is 3 wide and 12 high, as the rcCaret checks below confirm; SETCARETPOS places it in
  // client coordinates.
  EXPECT_TRUE(call("CREATECARET", num(w.hwnd()), 0, 3, 12).isNil());
  EXPECT_TRUE(call("SETCARETPOS", 10, 5).isNil());
  EXPECT_TRUE(call("SHOWCARET", num(w.hwnd())).isNil());
  POINT at{};
  GetCaretPos(&at);
  EXPECT_EQ(at.x, 10);
  EXPECT_EQ(at.y, 5);
  ASSERT_TRUE(GetGUIThreadInfo(GetCurrentThreadId(), &info));
  EXPECT_EQ(info.hwndCaret, w.hwnd());
  EXPECT_EQ(info.rcCaret.left, 10);
  EXPECT_EQ(info.rcCaret.top, 5);
  EXPECT_EQ(info.rcCaret.right - info.rcCaret.left, 3);
  EXPECT_EQ(info.rcCaret.bottom - info.rcCaret.top, 12);

  call("SETCARETPOS", 30, 20);
  GetCaretPos(&at);
  EXPECT_EQ(at.x, 30);
  EXPECT_EQ(at.y, 20);
  EXPECT_TRUE(call("HIDECARET", num(w.hwnd())).isNil());
  EXPECT_TRUE(call("DESTROYCARET").isNil());
  ASSERT_TRUE(GetGUIThreadInfo(GetCurrentThreadId(), &info));
  // After DESTROYCARET the thread has no caret window.
  EXPECT_EQ(info.hwndCaret, nullptr);
}

TEST(MouseCapture, SetCaptureAnswersTheWindowThatHadIt) {
  InputWindow a, b({260, 100});
  // Clears any capture left over, so the first SETCAPTURE answers 0.
  ReleaseCapture();
  EXPECT_EQ(call("SETCAPTURE", num(a.hwnd())).asInt(), 0);
  // Moving capture to b answers a, the window that held it before.
  EXPECT_EQ(call("SETCAPTURE", num(b.hwnd())).asInt(), num(a.hwnd()));
  EXPECT_EQ(call("GETCAPTURE").asInt(), num(b.hwnd()));
  EXPECT_TRUE(call("RELEASECAPTURE").isNil());
  EXPECT_EQ(call("GETCAPTURE").asInt(), 0);
}

TEST(MouseTracking, LeaveAndHoverMessagesArrive) {
  InputWindow w;
  // 110,110 lies inside the window placed at 100,100 with size 120 by 80.
  SetCursorPos(110, 110);  // over the window
  // Waits until the window is under the cursor, since hover tracking counts from there.
  XB_WAIT_UNTIL(w.count(WM_MOUSEMOVE) > 0 || WindowFromPoint(POINT{110, 110}) == w.hwnd());
  EXPECT_TRUE(call("TRACKMOUSEEVENT", num(w.hwnd()), TME_HOVER).asLogical());
  XB_WAIT_UNTIL(w.count(WM_MOUSEHOVER) > 0);
  EXPECT_TRUE(call("TRACKMOUSEEVENT", num(w.hwnd()), TME_LEAVE).asLogical());
  // 600,500 lies outside the window, so leaving it posts WM_MOUSELEAVE.
  SetCursorPos(600, 500);  // away from it
  XB_WAIT_UNTIL(w.count(WM_MOUSELEAVE) > 0);
}
