// Menus made from the menu resources of resources/test_resmenus.rc: the
// object tree of a bar and its popup keeping the resource's ids and states,
// items bound with TMenuItem:ReDefine answering the window's commands and
// the keyboard, and a popup menu copied from a resource.
#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "native/loop.h"
#include "runtime/block.h"
#include "runtime/functions.h"
#include "source/classes/menu.h"
#include "tests/classes/recorders.h"
#include "tests/classes/text_controls.h"
#include "tests/support/gui.h"
#include "tests/support/steps.h"

using namespace xb;
using xbtest::windowOf;

namespace {

HMENU hmenuOf(const Value& menu) { return reinterpret_cast<HMENU>(static_cast<intptr_t>(send(menu, "hMenu").asInt())); }

std::vector<Value> items(const Value& menu) { return send(menu, "aMenuItems").asArray()->items; }

// TMenuItem():ReDefine(cPrompt, cMsg, lChecked, lActive, bAction, cBmpFile,
// cResName, oMenu, bBlock, nId, nVKState, nVirtKey, nHelpId, bWhen).
Value rebind(const Value& menu, int id, const Value& block, const Value& prompt = Value(),
             const Value& active = Value(), const Value& vkState = Value(), const Value& vKey = Value()) {
  std::vector<Value> a = {prompt, "Bound", Value(), active, Value(), Value(), Value(), menu, block, id, vkState, vKey};
  Args args(a.data(), a.size());
  return sendArgs(call("TMENUITEM"), "ReDefine", args);
}

struct Entry {
  std::string prompt;
  int64_t id;
  bool checked, active, menuBreak, submenu;
  bool operator==(const Entry&) const = default;
  friend void PrintTo(const Entry& e, std::ostream* os) {
    *os << '{' << e.prompt << ' ' << e.id << (e.checked ? " checked" : "") << (e.active ? "" : " inactive")
        << (e.menuBreak ? " break" : "") << (e.submenu ? " submenu" : "") << '}';
  }
};

std::vector<Entry> entries(const Value& menu) {
  std::vector<Entry> list;
  for (const Value& it : items(menu))
    if (send(it, "cPrompt").asString().empty())
      list.push_back({"", 0, false, false, false, false});  // a separator: its states are the system's
    else
      list.push_back({send(it, "cPrompt").asString(), send(it, "bAction").isObject() ? 0 : send(it, "nId").asInt(),
                    send(it, "lChecked").asLogical(), send(it, "lActive").asLogical(), send(it, "lBreak").asLogical(),
                    send(it, "bAction").isObject()});
  return list;
}

using ResourceMenu = xbtest::FormTest;

}  // namespace

TEST_F(ResourceMenu, ABarBecomesObjectsThatKeepTheResourceIds) {
  const int64_t nextId = TMenuItem::nInitId.asInt();
  Value bar = send(call("TMENU"), "ReDefine", "RESMENUBAR");
  ASSERT_TRUE(IsMenu(hmenuOf(bar)));
  EXPECT_FALSE(send(bar, "lPopup").asLogical());
  EXPECT_EQ(entries(bar), (std::vector<Entry>{{"&Alpha", 5101, false, true, false, false},
                                              {"&Beta", 0, false, true, false, true},
                                              {"&Gamma", 5102, false, true, true, false}}));
  const Value beta = send(items(bar)[1], "bAction");
  EXPECT_EQ(hmenuOf(beta), GetSubMenu(hmenuOf(bar), 1));
  EXPECT_EQ(entries(beta), (std::vector<Entry>{{"&One", 5111, true, true, false, false},
                                               {"", 0, false, false, false, false},
                                               {"&Two", 5112, false, false, false, false}}));
  EXPECT_EQ(TMenuItem::nInitId.asInt(), nextId) << "no command id was taken";
  EXPECT_TRUE(send(bar, "GetMenuItem", 5112).sameAs(items(beta)[2]));

  // Bound items take the resource items' places and run for the window's
  // commands and the keyboard.
  std::vector<std::vector<Value>> ran;
  const Value one = rebind(bar, 5111, xbtest::recorder(ran));
  EXPECT_EQ(send(one, "cPrompt").asString(), "&One");
  EXPECT_TRUE(send(one, "lChecked").asLogical());
  EXPECT_EQ(send(one, "cMsg").asString(), "Bound");
  EXPECT_TRUE(items(beta)[0].sameAs(one));
  EXPECT_TRUE(send(one, "oMenu").sameAs(beta));
  // A grayed one enabled and renamed, with an accelerator (Ctrl+T).
  const Value two = rebind(bar, 5112, xbtest::recorder(ran), "&Twice", true, 8, int{'T'});
  EXPECT_TRUE(items(beta)[2].sameAs(two));
  HMENU popup = hmenuOf(beta);
  EXPECT_FALSE(GetMenuState(popup, 5112, MF_BYCOMMAND) & MF_GRAYED);
  char text[32] = {};
  GetMenuStringA(popup, 5112, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "&Twice");
  const Value table = send(bar, "oAccTable");
  ASSERT_TRUE(table.isObject());
  EXPECT_EQ(send(table, "aItems").asArray()->items.size(), 1u);

  send(form, "SetMenu", bar);
  HWND h = windowOf(form);
  SendMessageA(h, WM_COMMAND, 5112, 0);
  ASSERT_EQ(ran.size(), 1u);
  EXPECT_TRUE(ran[0][0].sameAs(two));

  ASSERT_TRUE(xbtest::focus(h));
  bool done = false;
  xbtest::playSteps({[&] { xbtest::input::key('B', {VK_MENU}); }, [&] { xbtest::input::key('O'); },
                     [&] { done = true; }},
                    [&] { xbtest::waitUntil([&] { return done; }, "the keyboard steps"); }, 200);
  // The accelerator, translated by the program's loop for its main window.
  native::loopState().mainWindow = h;
  xbtest::input::key('T', {VK_CONTROL});
  for (int i = 0; i < 200 && ran.size() < 3; ++i) {
    native::sysRefresh();
    Sleep(10);
  }
  native::loopState().mainWindow = nullptr;
  ASSERT_EQ(ran.size(), 3u);
  EXPECT_TRUE(ran[1][0].sameAs(one));
  EXPECT_TRUE(ran[2][0].sameAs(two));

  // Unbound items do nothing; an id the menu lacks binds nothing.
  SendMessageA(h, WM_COMMAND, 5101, 0);
  const Value stray = rebind(bar, 5999, xbtest::recorder(ran), "&Stray");
  EXPECT_TRUE(send(stray, "oMenu").isNil());
  EXPECT_EQ(send(stray, "cPrompt").asString(), "&Stray");
  EXPECT_EQ(ran.size(), 3u);
}

// A popup from a resource is a copy in a new popup menu: the same entries,
// ids and states, submenus copied too.
TEST_F(ResourceMenu, APopupIsCopiedFromTheResource) {
  Value popup = send(call("TMENU"), "ReDefine", 5100, true);
  EXPECT_TRUE(send(popup, "lPopup").asLogical());
  HMENU h = hmenuOf(popup);
  ASSERT_EQ(GetMenuItemCount(h), 4);
  EXPECT_EQ(GetMenuItemID(h, 0), 5121u);
  EXPECT_TRUE(GetMenuState(h, 1, MF_BYPOSITION) & MF_CHECKED);
  EXPECT_TRUE(GetMenuState(h, 2, MF_BYPOSITION) & MF_SEPARATOR);
  HMENU more = GetSubMenu(h, 3);
  ASSERT_TRUE(more);
  EXPECT_EQ(GetMenuItemID(more, 0), 5123u);
  EXPECT_TRUE(GetMenuState(more, 0, MF_BYPOSITION) & MF_GRAYED);
  EXPECT_EQ(entries(popup), (std::vector<Entry>{{"&Red", 5121, false, true, false, false},
                                                {"&Green", 5122, true, true, false, false},
                                                {"", 0, false, false, false, false},
                                                {"&More", 0, false, true, false, true}}));
  const Value moreMenu = send(items(popup)[3], "bAction");
  EXPECT_EQ(hmenuOf(moreMenu), more);
  EXPECT_TRUE(send(popup, "GetPopup", send(moreMenu, "hMenu")).sameAs(moreMenu));

  // The popup's choice runs once it has closed.
  std::vector<std::vector<Value>> ran;
  const Value red = rebind(popup, 5121, xbtest::recorder(ran));
  HWND wnd = windowOf(form);
  xbtest::playSteps({[&] {
                       xbtest::post::key(wnd, VK_DOWN);
                       xbtest::post::key(wnd, VK_RETURN);
                     }},
                    [&] { send(popup, "Activate", 20, 20, form); }, 200);
  ASSERT_EQ(ran.size(), 1u);
  EXPECT_TRUE(ran[0][0].sameAs(red));
  EXPECT_EQ(send(popup, "hMenu").asInt(), 0) << "ended after it closed";

  // A missing resource gives a menu without a handle or items.
  const Value missing = send(call("TMENU"), "ReDefine", "NOSUCHMENU");
  EXPECT_EQ(send(missing, "hMenu").asInt(), 0);
  EXPECT_TRUE(items(missing).empty());
}
