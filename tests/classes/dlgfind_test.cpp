// The Find dialog object under Wine: the system's Find dialog registered as
// a modeless dialog and subclassed to its object; its requests go to the
// owner window and the object searches nothing; closing it deregisters it.
#include <windows.h>
#include <commdlg.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "native/loop.h"
#include "runtime/functions.h"
#include "source/classes/dlgfind.h"
#include "tests/support/gui.h"

using namespace xb;

namespace {

constexpr int kFindWhat = 0x480;  // the find-what field

HWND hwndOf(const Value& v) { return reinterpret_cast<HWND>(static_cast<intptr_t>(v.asInt())); }
HWND windowOf(const Value& obj) { return hwndOf(send(obj, "hWnd")); }

std::string textOf(HWND h) {
  char buf[256] = {};
  GetWindowTextA(h, buf, sizeof buf);
  return buf;
}

bool registeredModeless(HWND h) {
  const auto& slots = native::loopState().modeless;
  return std::find(slots.begin(), slots.end(), h) != slots.end();
}

// The find requests that reach a window, seen by a hook on this thread.
struct FindRequests {
  static inline UINT findMsg = RegisterWindowMessageA("commdlg_FindReplace");
  static inline HWND target = nullptr;
  static inline std::vector<DWORD> flags;

  explicit FindRequests(HWND owner) {
    target = owner;
    flags.clear();
    hook = SetWindowsHookExA(WH_CALLWNDPROC, &seen, nullptr, GetCurrentThreadId());
  }
  ~FindRequests() { UnhookWindowsHookEx(hook); }

  static LRESULT CALLBACK seen(int code, WPARAM wp, LPARAM lp) {
    const auto* m = reinterpret_cast<const CWPSTRUCT*>(lp);
    if (code == HC_ACTION && m->hwnd == target && m->message == findMsg)
      flags.push_back(reinterpret_cast<const FINDREPLACEA*>(m->lParam)->Flags);
    return CallNextHookEx(nullptr, code, wp, lp);
  }
  HHOOK hook;
};

// A shown top-level window to own the Find dialogs.
class FindDialog : public ::testing::Test {
protected:
  void SetUp() override {
    owner = send(call("TWINDOW"), "New", 50, 50, 349, 449, "Owner", Value(), Value(), Value(), Value(), Value(),
                 false, false, Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(), true);
    ShowWindow(windowOf(owner), SW_SHOWNORMAL);
  }
  void TearDown() override {
    DestroyWindow(windowOf(owner));
    xbtest::pumpFor(std::chrono::milliseconds(0));
  }
  Value owner;
};

}  // namespace

TEST_F(FindDialog, RegistersAsModelessAndLeavesTheSearchToTheOwner) {
  FindRequests requests(windowOf(owner));
  Value dlg = send(call("TDLGFIND"), "New", "needle", owner);
  HWND h = windowOf(dlg);
  ASSERT_TRUE(IsWindow(h));
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_EQ(GetWindow(h, GW_OWNER), windowOf(owner));
  EXPECT_EQ(textOf(GetDlgItem(h, kFindWhat)), "needle");
  EXPECT_FALSE(send(dlg, "lModal").asLogical());
  EXPECT_FALSE(send(dlg, "lCentered").asLogical());
  EXPECT_TRUE(send(dlg, "lHelpIcon").asLogical());
  EXPECT_EQ(send(dlg, "nFindMsgString").asInt(), static_cast<int64_t>(FindRequests::findMsg));
  EXPECT_TRUE(registeredModeless(h));
  EXPECT_TRUE(call("OWNDFROMHWND", static_cast<int64_t>(reinterpret_cast<intptr_t>(h))).sameAs(dlg));  // linked

  // Find Next: the request goes to the owner; the dialog stays as it was.
  SendMessageA(GetDlgItem(h, IDOK), BM_CLICK, 0, 0);
  ASSERT_EQ(FindRequests::flags.size(), 1u);
  EXPECT_TRUE(FindRequests::flags[0] & FR_FINDNEXT);
  EXPECT_TRUE(IsWindow(h));
  EXPECT_TRUE(registeredModeless(h));
  EXPECT_EQ(textOf(GetDlgItem(h, kFindWhat)), "needle");

  // Keyboard navigation through the loop: Tab leaves the find-what field.
  SetForegroundWindow(h);
  HWND field = GetDlgItem(h, kFindWhat);
  SetFocus(field);
  ASSERT_EQ(GetFocus(), field);
  PostMessageA(field, WM_KEYDOWN, VK_TAB, 0);
  call("SYSREFRESH");
  EXPECT_NE(GetFocus(), field);
  EXPECT_TRUE(IsChild(h, GetFocus()));

  // Cancel closes it: deregistered, unlinked, the owner told.
  SendMessageA(GetDlgItem(h, IDCANCEL), BM_CLICK, 0, 0);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(registeredModeless(h));
  EXPECT_EQ(send(dlg, "hWnd").asInt(), 0);
  EXPECT_TRUE(call("OWNDFROMHWND", static_cast<int64_t>(reinterpret_cast<intptr_t>(h))).isNil());
  ASSERT_EQ(FindRequests::flags.size(), 2u);
  EXPECT_TRUE(FindRequests::flags[1] & FR_DIALOGTERM);
}

TEST_F(FindDialog, DlgFindTextMakesOneAndWmCloseDeregistersIt) {
  Value dlg = call("DLGFINDTEXT", "other", owner);
  ASSERT_TRUE(dlg.isObject());
  EXPECT_EQ(dlg.asObject()->className(), "TDLGFIND");
  HWND h = windowOf(dlg);
  ASSERT_TRUE(IsWindow(h));
  EXPECT_EQ(textOf(GetDlgItem(h, kFindWhat)), "other");
  EXPECT_TRUE(registeredModeless(h));
  // The class keeps the number from the first dialog of the process.
  EXPECT_EQ(send(dlg, "nFindMsgString").asInt(), static_cast<int64_t>(FindRequests::findMsg));
  SendMessageA(h, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(registeredModeless(h));
  EXPECT_EQ(send(dlg, "hWnd").asInt(), 0);
}
