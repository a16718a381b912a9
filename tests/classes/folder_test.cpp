// The folder under Wine: a tab control whose tabs own page dialogs, built
// in code and bound to a dialog resource; pages switch on a real click on
// a tab and by Alt and a tab's hot key, each page's controls show only on
// their page, a disabled tab keeps the page, a page cannot close itself,
// tabs are added and deleted, and without a theme the pages erase with
// their own brush.
#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/block.h"
#include "runtime/functions.h"
#include "tests/classes/text_controls.h"
#include "tests/support/gui.h"
#include "tests/support/steps.h"

using namespace xb;
using xbtest::newObject;
using xbtest::windowOf;

namespace {

Value prompts(std::vector<std::string> texts) {
  std::vector<Value> v;
  for (const std::string& t : texts) v.emplace_back(t);
  return Value::array(v);
}

// TFolder():New(nTop, nLeft, aPrompts, aDialogs, oWnd, nOption, , , .T.,
// .F., nWidth, nHeight, , lAllWidth), in pixels.
Value makeFolder(const Value& wnd, const Value& texts, int width = 300, int height = 200, bool allWidth = true,
                 const Value& dialogs = Value()) {
  return newObject("TFOLDER", {10, 10, texts, dialogs, wnd, 1, Value(), Value(), true, false, width, height, Value(),
                               allWidth});
}

Value recorder(std::vector<std::pair<int64_t, int64_t>>& calls) {
  return block([&calls](Args& a) {
    calls.emplace_back(a[1].asInt(), a[2].asInt());
    return Value();
  });
}

Value pageOf(const Value& folder, int i) { return send(folder, "aDialogs").asArray()->items[i - 1]; }

std::string tabText(HWND tabs, int index) {
  char text[64] = {};
  TCITEMA item{};
  item.mask = TCIF_TEXT;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(tabs, TCM_GETITEMA, index, reinterpret_cast<LPARAM>(&item));
  return text;
}

// A real click in the middle of tab i (1-based).
void clickTab(HWND tabs, int i) {
  RECT r{};
  SendMessageA(tabs, TCM_GETITEMRECT, i - 1, reinterpret_cast<LPARAM>(&r));
  xbtest::input::click(tabs, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

void settle() { xbtest::pumpFor(std::chrono::milliseconds(80)); }

bool visible(const Value& obj) { return IsWindowVisible(windowOf(obj)) != FALSE; }

using Folder = xbtest::FormTest;

}  // namespace

// New: the tab control and its tabs, one in-memory page per prompt named
// "Page" and its number (a shorter dialogs array is replaced), each a
// child of the tab control below the tab row, only the current one shown;
// the tab widths; the default window goes back to the folder's parent.
TEST_F(Folder, BuiltInCode) {
  Value folder = makeFolder(form, prompts({"&One", "&Two"}), 300, 200, true, Value::array({Value()}));
  HWND h = windowOf(folder);
  ASSERT_NE(h, nullptr);
  char cls[32] = {};
  GetClassNameA(h, cls, sizeof cls);
  EXPECT_STREQ(cls, "SysTabControl32");
  EXPECT_TRUE(GetWindowLongPtrA(h, GWL_STYLE) & WS_TABSTOP);
  EXPECT_TRUE(send(call("GETWNDDEFAULT"), "hWnd").asInt() == send(form, "hWnd").asInt());
  ASSERT_EQ(SendMessageA(h, TCM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(tabText(h, 0), "&One");
  EXPECT_EQ(tabText(h, 1), "&Two");
  EXPECT_EQ(SendMessageA(h, TCM_GETCURSEL, 0, 0), 0);
  const int64_t fd = send(folder, "nFdHeight").asInt();
  EXPECT_EQ(fd, call("LARGEFONTS").asLogical() ? 25 : 22);
  EXPECT_EQ(send(folder, "nTabSize").asInt(), 150);
  ASSERT_EQ(send(folder, "aDialogs").asArray()->items.size(), 2u);
  for (int i = 1; i <= 2; ++i) {
    SCOPED_TRACE(i);
    const Value page = pageOf(folder, i);
    EXPECT_EQ(send(page, "cVarName").asString(), "Page" + std::to_string(i));
    HWND p = windowOf(page);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(GetParent(p), h);
    EXPECT_EQ(visible(page), i == 1);
    const RECT r = xbtest::rectInParent(p);
    EXPECT_EQ(r.top, fd * SendMessageA(h, TCM_GETROWCOUNT, 0, 0) - 1);
    EXPECT_EQ(r.left, 1);
  }
  ASSERT_EQ(send(folder, "aEnable").asArray()->items.size(), 2u);

  // Tabs sized to the widest text + 40 without lAllWidth, at most a share.
  const Value narrow = makeFolder(form, prompts({"a", "b", "c"}), 300, 100, false);
  const Value hFont = send(send(narrow, "oFont"), "hFont");
  EXPECT_EQ(send(narrow, "nTabSize").asInt(), call("GETTEXTWIDTH", 0, "a", hFont).asInt() + 40);
  const Value wide = makeFolder(form, prompts({"A rather long tab text", "b", "c"}), 300, 100, false);
  EXPECT_EQ(send(wide, "nTabSize").asInt(), 100);
}

// Pages added with AddItem hold their controls; a real click on a tab and
// Alt with a tab's hot key switch pages, each page's controls show only on
// their page, bChange gets the new and the old tab; a disabled tab keeps
// the page.
TEST_F(Folder, PagesSwitchOnClickAndKeys) {
  Value folder = makeFolder(form, Value::array(size_t{0}));
  HWND h = windowOf(folder);
  std::vector<Value> buttons(3);
  const char* texts[] = {"&One", "&Two", "T&hree"};
  for (int i = 0; i < 3; ++i) {
    send(folder, "AddItem", texts[i], Value(), block([&buttons, i](Args& a) {
           buttons[i] = xbtest::pixelButton(a[1], 10, 10, "Button", Value());
           return Value();
         }));
  }
  ASSERT_EQ(SendMessageA(h, TCM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(tabText(h, 2), "T&hree");
  EXPECT_EQ(send(folder, "nOption").asInt(), 3);
  settle();
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(windowOf(buttons[i]), nullptr);
    EXPECT_EQ(GetParent(windowOf(buttons[i])), windowOf(pageOf(folder, i + 1)));
    EXPECT_EQ(visible(buttons[i]), i == 2) << i;
  }
  std::vector<std::pair<int64_t, int64_t>> calls;
  send(folder, "_bChange", recorder(calls));

  clickTab(h, 1);
  XB_WAIT_UNTIL(send(folder, "nOption").asInt() == 1);
  settle();
  EXPECT_EQ(SendMessageA(h, TCM_GETCURSEL, 0, 0), 0);
  EXPECT_TRUE(visible(buttons[0]));
  EXPECT_FALSE(visible(buttons[1]));
  EXPECT_FALSE(visible(buttons[2]));
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], std::make_pair(int64_t{1}, int64_t{3}));

  // Alt and the current tab's hot key selects nothing; another tab's does.
  ASSERT_TRUE(xbtest::focus(windowOf(buttons[0])));
  xbtest::input::key('O', {VK_MENU});
  settle();
  EXPECT_EQ(send(folder, "nOption").asInt(), 1);
  xbtest::input::key('H', {VK_MENU});
  XB_WAIT_UNTIL(send(folder, "nOption").asInt() == 3);
  settle();
  EXPECT_TRUE(visible(buttons[2]));
  EXPECT_FALSE(visible(buttons[0]));
  EXPECT_EQ(SendMessageA(h, TCM_GETCURSEL, 0, 0), 2);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1], std::make_pair(int64_t{3}, int64_t{1}));
  EXPECT_EQ(send(folder, "GetHotPos", int64_t{'t'}).asInt(), 2);
  EXPECT_EQ(send(folder, "GetHotPos", int64_t{'h'}).asInt(), 0);

  // A disabled tab: the click leaves the tab and the page where they were.
  send(folder, "aEnable").asArray()->items[1] = false;
  EXPECT_EQ(send(folder, "GetHotPos", int64_t{'t'}).asInt(), 0);
  clickTab(h, 2);
  settle();
  EXPECT_EQ(send(folder, "nOption").asInt(), 3);
  EXPECT_EQ(SendMessageA(h, TCM_GETCURSEL, 0, 0), 2);
  EXPECT_TRUE(visible(buttons[2]));
  EXPECT_FALSE(visible(buttons[1]));
  EXPECT_EQ(calls.size(), 2u);
}

// A page cannot close itself; deleting tabs ends their pages, the last
// one leaves nOption 0 and no page.
TEST_F(Folder, PagesCloseOnlyWithTheirTab) {
  Value folder = makeFolder(form, prompts({"&One", "&Two", "T&hree"}));
  HWND h = windowOf(folder);
  const Value first = pageOf(folder, 1);
  HWND p1 = windowOf(first);
  EXPECT_FALSE(send(first, "End").asLogical());
  SendMessageA(p1, WM_CLOSE, 0, 0);
  settle();
  EXPECT_TRUE(IsWindow(p1));

  send(folder, "SetOption", 2);
  HWND p2 = windowOf(pageOf(folder, 2));
  send(folder, "DelItem");
  settle();
  EXPECT_FALSE(IsWindow(p2));
  EXPECT_EQ(SendMessageA(h, TCM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(tabText(h, 1), "T&hree");
  EXPECT_EQ(send(folder, "nOption").asInt(), 2);
  EXPECT_EQ(send(folder, "aEnable").asArray()->items.size(), 2u);

  send(folder, "DelPages");
  settle();
  EXPECT_FALSE(IsWindow(p1));
  EXPECT_EQ(send(folder, "nOption").asInt(), 0);
  EXPECT_TRUE(send(folder, "aDialogs").asArray()->items.empty());
  EXPECT_EQ(SendMessageA(h, TCM_GETITEMCOUNT, 0, 0), 0);
  EXPECT_EQ(send(folder, "nTabSize").asInt(), 301);
}

// Without a theme the pages get no themed-background erase block and
// erase with their own brush.
TEST_F(Folder, UnthemedPagesEraseWithTheirBrush) {
  ASSERT_FALSE(call("ISAPPTHEMED").asLogical());
  Value folder = makeFolder(form, prompts({"&One", "&Two"}));
  for (int i = 1; i <= 2; ++i) EXPECT_TRUE(send(pageOf(folder, i), "bEraseBkGnd").isNil()) << i;
  HWND page = windowOf(pageOf(folder, 1));
  RedrawWindow(windowOf(form), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  settle();
  const xbtest::Capture shot = xbtest::captureClient(page);
  shot.saveArtifact("folder_page");
  EXPECT_GT(shot.count(GetSysColor(COLOR_BTNFACE)), shot.width() * shot.height() * 9 / 10);
}

// A folder of a dialog resource: one page per page resource, placed in the
// tab control's display area; a real click switches the pages and their
// resource controls.
TEST_F(Folder, FromResource) {
  std::vector<std::pair<int64_t, int64_t>> calls;
  Value dlg = newObject("TDIALOG", {Value(), Value(), Value(), Value(), Value(), "FOLDERDLG", call("GETINSTANCE")});
  Value folder = call("TFOLDER");
  send(folder, "ReDefine", 110, prompts({"&First", "&Second"}), prompts({"FOLDERPAGE1", "FOLDERPAGE2"}), dlg,
       Value(), Value(), Value(), recorder(calls));
  EXPECT_FALSE(send(folder, "lAllWidth").asLogical());
  xbtest::playSteps({[] {},
                     [&] {
                       HWND h = windowOf(folder);
                       ASSERT_NE(h, nullptr);
                       ASSERT_EQ(SendMessageA(h, TCM_GETITEMCOUNT, 0, 0), 2);
                       EXPECT_EQ(tabText(h, 1), "&Second");
                       HWND p1 = windowOf(pageOf(folder, 1)), p2 = windowOf(pageOf(folder, 2));
                       ASSERT_TRUE(p1 && p2);
                       EXPECT_EQ(GetParent(p1), h);
                       EXPECT_TRUE(IsWindowVisible(GetDlgItem(p1, 201)));
                       EXPECT_FALSE(IsWindowVisible(GetDlgItem(p2, 202)));
                       RECT display{};
                       GetClientRect(h, &display);
                       SendMessageA(h, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
                       EXPECT_EQ(xbtest::rectInParent(p1).top, display.top);
                       EXPECT_EQ(xbtest::rectInParent(p2).left, display.left - 2);
                       clickTab(h, 2);
                     },
                     [] {},
                     [&] {
                       EXPECT_EQ(send(folder, "nOption").asInt(), 2);
                       HWND p1 = windowOf(pageOf(folder, 1)), p2 = windowOf(pageOf(folder, 2));
                       EXPECT_FALSE(IsWindowVisible(GetDlgItem(p1, 201)));
                       EXPECT_TRUE(IsWindowVisible(GetDlgItem(p2, 202)));
                       ASSERT_EQ(calls.size(), 1u);
                       EXPECT_EQ(calls[0], std::make_pair(int64_t{2}, int64_t{1}));
                       send(dlg, "End", 3);
                     }},
                    [&] { send(dlg, "Activate", Value(), Value(), Value(), false, Value(), true); });
  EXPECT_EQ(send(dlg, "nResult").asInt(), 3);
}
