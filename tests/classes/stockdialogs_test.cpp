// The stock dialogs on screen: ALERT's buttons, answers and layout, the
// splash logo from a bitmap resource, and the wait box.
#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/block.h"
#include "runtime/functions.h"
#include "runtime/object.h"
#include "source/classes/members.h"
#include "tests/support/gui.h"
#include "tests/support/live.h"
#include "tests/support/steps.h"

using namespace xb;

namespace {

std::string textOf(HWND h) {
  char buf[256] = {};
  GetWindowTextA(h, buf, sizeof buf);
  return buf;
}

struct Search {
  const char* cls;
  std::vector<HWND> found;
};

BOOL CALLBACK matchChild(HWND h, LPARAM p) {
  auto* s = reinterpret_cast<Search*>(p);
  char name[64] = {};
  GetClassNameA(h, name, sizeof name);
  if (lstrcmpiA(name, s->cls) == 0) s->found.push_back(h);
  return TRUE;
}

std::vector<HWND> childrenOf(HWND parent, const char* cls) {
  Search s{cls, {}};
  EnumChildWindows(parent, &matchChild, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

RECT windowRect(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  return r;
}

// Runs ALERT with the arguments while the steps play; answers its result.
Value alert(std::vector<Value> args, std::vector<std::function<void()>> steps) {
  Value result;
  xbtest::playSteps(std::move(steps), [&] {
    Args a(args.data(), args.size());
    result = callArgs("ALERT", a);
  });
  return result;
}

HWND dialogTitled(const char* title) { return FindWindowA("#32770", title); }

}  // namespace

// ALERT("Hi"): one "&OK" button under the title "Attention", no help
// button in the title bar; pressing OK answers 1, Escape or the close box 0.
TEST(StockAlert, AnswersAndButtons) {
  struct Case {
    UINT message;
    WPARAM wParam;
    bool pressOk;
    int64_t result;
  } cases[] = {{0, 0, true, 1}, {WM_COMMAND, IDCANCEL, false, 0}, {WM_CLOSE, 0, false, 0}};
  for (const Case& c : cases) {
    std::vector<std::string> buttons;
    std::string text;
    const Value result = alert({"Hi"}, {[&] {
                                  HWND dlg = dialogTitled("Attention");
                                  ASSERT_NE(dlg, nullptr);
                                  EXPECT_FALSE(GetWindowLongPtrA(dlg, GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
                                  for (HWND b : childrenOf(dlg, "Button")) buttons.push_back(textOf(b));
                                  for (HWND e : childrenOf(dlg, "Edit")) text = textOf(e);
                                  if (c.pressOk)
                                    PostMessageA(childrenOf(dlg, "Button").at(0), BM_CLICK, 0, 0);
                                  else
                                    PostMessageA(dlg, c.message, c.wParam, 0);
                                }});
    EXPECT_EQ(buttons, std::vector<std::string>{"&OK"});
    EXPECT_EQ(text, "Hi");
    EXPECT_EQ(result.asInt(), c.result);
  }
}

// The focus starts on the control after the default's place in the list
// icon, text, buttons (the text for a place beyond it); the text box
// selects nothing as it takes the focus; nothing outlives the dialog.
TEST(StockAlert, FocusByTheDefaultsPlace) {
  struct Case {
    int64_t nDefault;
    std::string focused;  // the button's text, or "" for the text box
  } cases[] = {{1, ""}, {2, "&Yes"}, {4, "&Maybe"}, {9, ""}};
  const int64_t live = xbtest::liveObjects();
  for (const Case& c : cases) {
    std::string focusClass, focusText;
    DWORD selStart = 1, selEnd = 1;
    const Value options = Value::array({"&Yes", "&No", "&Maybe"});
    const Value result = alert({"Question", options, "Pick", c.nDefault}, {[&] {
                                 HWND dlg = dialogTitled("Pick");
                                 ASSERT_NE(dlg, nullptr);
                                 HWND focus = GetFocus();
                                 char cls[32] = {};
                                 GetClassNameA(focus, cls, sizeof cls);
                                 focusClass = cls;
                                 focusText = textOf(focus);
                                 SendMessageA(focus, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart),
                                              reinterpret_cast<LPARAM>(&selEnd));
                                 PostMessageA(dlg, WM_CLOSE, 0, 0);
                               }});
    EXPECT_EQ(result.asInt(), 0);
    if (c.focused.empty()) {
      EXPECT_EQ(focusClass, "Edit") << c.nDefault;
      EXPECT_EQ(selStart, 0u);
      EXPECT_EQ(selEnd, 0u);
    } else {
      EXPECT_EQ(focusText, c.focused) << c.nDefault;
    }
  }
  EXPECT_EQ(xbtest::liveObjects(), live) << "a closed alert left objects behind";
}

// Thirty lines overflow 400 pixels: the text box scrolls and is 400 high.
// Options whose buttons do not fit widen the dialog to their row + 10.
TEST(StockAlert, Layout) {
  std::string message;
  for (int i = 1; i <= 30; ++i) message += "Line " + std::to_string(i) + "\r\n";
  LONG_PTR style = 0;
  RECT box{};
  alert({Value(message), Value::array({"Second"}), "Long"}, {[&] {
          HWND dlg = dialogTitled("Long");
          ASSERT_NE(dlg, nullptr);
          HWND edit = childrenOf(dlg, "Edit").at(0);
          style = GetWindowLongPtrA(edit, GWL_STYLE);
          box = windowRect(edit);
          PostMessageA(childrenOf(dlg, "Button").at(0), BM_CLICK, 0, 0);
        }});
  EXPECT_TRUE(style & WS_VSCROLL);
  EXPECT_FALSE(style & WS_HSCROLL);
  EXPECT_EQ(box.bottom - box.top, 400);

  const Value options = Value::array({"A rather long first option", "A rather long second option", "Third option"});
  RECT dlgRect{}, first{}, last{};
  const Value result = alert({"Pick", options, "Pick one", 2}, {[&] {
                               HWND dlg = dialogTitled("Pick one");
                               ASSERT_NE(dlg, nullptr);
                               const std::vector<HWND> buttons = childrenOf(dlg, "Button");
                               ASSERT_EQ(buttons.size(), 3u);
                               EXPECT_EQ(GetFocus(), buttons[0]);  // the control after the default's place
                               dlgRect = windowRect(dlg);
                               first = windowRect(buttons[0]);
                               last = windowRect(buttons[2]);
                               PostMessageA(buttons[2], BM_CLICK, 0, 0);
                             }});
  EXPECT_EQ(result.asInt(), 3);
  const LONG width = first.right - first.left;
  EXPECT_GT(width, 100);
  EXPECT_EQ(last.left - first.left, 2 * (width + 7));
  EXPECT_EQ(dlgRect.right - dlgRect.left, 3 * width + 5 * 7 + 10);
}

// MSGLOGO takes the bitmap resource of that name, shows it modeless and
// closes on a click; a name that is neither file nor resource shows
// nothing; a timer closes it after the seconds given.
TEST(StockLogo, ShowsAndGoes) {
  const Value none = call("MSGLOGO", "NO_SUCH_LOGO", 0);
  EXPECT_EQ(windowOf(none), nullptr);

  const Value dlg = call("MSGLOGO", " LOGO_BMP ", 0);
  HWND h = windowOf(dlg);
  ASSERT_NE(h, nullptr);
  XB_WAIT_UNTIL(IsWindowVisible(h));
  xbtest::pumpFor(std::chrono::milliseconds(100));
  const RECT r = windowRect(h);
  EXPECT_EQ(r.right - r.left, 42);
  EXPECT_EQ(r.bottom - r.top, 32);
  EXPECT_EQ(GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME, 0) << "the logo has no frame";
  EXPECT_EQ(GetWindowLongA(h, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME), 0);
  const xbtest::Capture shot = xbtest::captureClient(h);
  EXPECT_GT(shot.count(RGB(255, 0, 0), RECT{0, 0, 40, 30}), 800);
  xbtest::post::click(h, POINT{10, 10});
  XB_WAIT_UNTIL(!IsWindow(h));

  // The timer ends the dialog and itself; nothing of either stays alive.
  const int64_t live = HBObject::liveCount();
  {
    const Value timed = call("MSGLOGO", "LOGO_BMP", 1);
    HWND t = windowOf(timed);
    ASSERT_NE(t, nullptr);
    XB_WAIT_UNTIL(IsWindowVisible(t));
    EXPECT_TRUE(xbtest::waitUntil([t] { return !IsWindow(t); }, "the logo timer ends the dialog",
                                  std::chrono::milliseconds(5000)));
    xbtest::pumpFor(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(HBObject::liveCount(), live) << "the timed logo left objects behind";
  // Closed by a click before its time, the logo ends its timer too.
  {
    const Value early = call("MSGLOGO", "LOGO_BMP", 30);
    HWND e = windowOf(early);
    ASSERT_NE(e, nullptr);
    XB_WAIT_UNTIL(IsWindowVisible(e));
    const Value timer = send(early, "Cargo");
    ASSERT_TRUE(send(timer, "lActive").asLogical());
    xbtest::post::click(e, POINT{10, 10});
    XB_WAIT_UNTIL(!IsWindow(e));
    EXPECT_FALSE(send(timer, "lActive").asLogical());
  }
}

// MSGRUN shows its box while the action runs with the dialog, then closes;
// MSGWAIT waits the seconds given.
TEST(StockWait, RunsTheActionAndCloses) {
  HWND seen = nullptr;
  bool visible = false;
  std::string title;
  call("MSGRUN", "Working hard", "Busy", block([&](Args& a) {
         seen = windowOf(a[1]);
         visible = IsWindowVisible(seen);
         title = textOf(seen);
         return Value();
       }));
  EXPECT_TRUE(visible);
  EXPECT_EQ(title, "Busy");
  EXPECT_FALSE(IsWindow(seen));

  const ULONGLONG start = GetTickCount64();
  call("MSGWAIT", "Waiting", Value(), 1);
  EXPECT_GE(GetTickCount64() - start, 1000u);
  EXPECT_EQ(FindWindowA("#32770", ""), nullptr);
}
