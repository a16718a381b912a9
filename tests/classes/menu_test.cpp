// Menus on real windows: building with MENUBEGIN / MENUADDITEM / MENUEND,
// commands reaching the items' actions from WM_COMMAND and from the
// keyboard, popup menus, command ids, and the window's command, menu,
// notification, drop and DDE events.
#include <windows.h>
#include <dde.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "native/libmessages.h"
#include "native/loop.h"
#include "native/resources.h"
#include "runtime/block.h"
#include "runtime/functions.h"
#include "source/classes/menu.h"
#include "source/classes/window.h"
#include "tests/classes/recorders.h"
#include "tests/classes/text_controls.h"
#include "tests/support/fixtures.h"
#include "tests/support/gui.h"
#include "tests/support/steps.h"

using namespace xb;

namespace {

HWND hwndOf(const Value& v) { return reinterpret_cast<HWND>(static_cast<intptr_t>(v.asInt())); }
HMENU hmenuOf(const Value& v) { return reinterpret_cast<HMENU>(static_cast<intptr_t>(v.asInt())); }
int64_t num(const void* h) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(h)); }

Value newWindow(std::vector<Value> a) {
  a.resize(21);
  Value w = call("TWINDOW");
  Args args(a.data(), a.size());
  return sendArgs(w, "New", args);
}

// A captioned window of 400 by 300 pixels at (60, 40), shown.
Value shownWindow(const Value& menu = Value()) {
  Value w = newWindow({60, 40, 359, 439, "Menus", Value(), menu, Value(), Value(), Value(), false, false, Value(),
                       Value(), Value(), Value(), Value(), Value(), Value(), Value(), true});
  ShowWindow(hwndOf(send(w, "hWnd")), SW_SHOWNORMAL);
  UpdateWindow(hwndOf(send(w, "hWnd")));
  return w;
}

void destroy(const Value& w) {
  if (HWND h = hwndOf(send(w, "hWnd"))) DestroyWindow(h);
}

// MENUADDITEM(cPrompt, cMsg, lChecked, lActive, bAction) and the rest nil.
Value addItem(const Value& prompt, const Value& action = Value(), const Value& active = Value(),
              const Value& when = Value()) {
  return call("MENUADDITEM", prompt, "Help for " + prompt.asString(), Value(), active, action, Value(), Value(),
              Value(), Value(), Value(), Value(), Value(), Value(), when);
}

// The actions that ran: the prompt of each item the block received.
struct Ran {
  std::vector<std::string> prompts;
  Value action() {
    return block([this](Args& a) {
      prompts.push_back(send(a[1], "cPrompt").asString());
      return Value();
    });
  }
};

// File: Open, Locked (inactive), separator, Recent > One; Edit: Copy
// (allowed while `copyAllowed`).
struct Bar {
  Value menu, file, open, locked, recent, one, edit, copy;
};

Bar buildBar(Ran& ran, bool& copyAllowed) {
  Bar b;
  b.menu = call("MENUBEGIN");
  b.file = addItem("&File");
  call("MENUBEGIN");
  b.open = addItem("&Open", ran.action());
  b.locked = addItem("&Locked", ran.action(), false);
  call("MENUADDITEM");
  b.recent = addItem("&Recent");
  call("MENUBEGIN");
  b.one = addItem("O&ne", ran.action());
  call("MENUEND");
  call("MENUEND");
  b.edit = addItem("&Edit");
  call("MENUBEGIN");
  b.copy = addItem("&Copy", ran.action(), Value(), block([&copyAllowed](Args&) { return Value(copyAllowed); }));
  call("MENUEND");
  EXPECT_TRUE(call("MENUEND").sameAs(b.menu));
  return b;
}

WPARAM menuCommand(const Value& item) { return MAKEWPARAM(static_cast<WORD>(send(item, "nId").asInt()), 0); }

class Menu : public ::testing::Test {
protected:
  void SetUp() override {
    savedMain = native::loopState().mainWindow;
    native::loopState().mainWindow = nullptr;
  }
  void TearDown() override { native::loopState().mainWindow = savedMain; }
  HWND savedMain = nullptr;
};

}  // namespace

TEST_F(Menu, BuilderNestsLevelsAndLaysOutEntries) {
  Ran ran;
  bool copyAllowed = true;
  Bar b = buildBar(ran, copyAllowed);
  EXPECT_TRUE(call("LASTMENU").isNil());

  // Ids come from one counter: each item takes the next one.
  const int64_t first = send(b.file, "nId").asInt();
  EXPECT_EQ(send(b.open, "nId").asInt(), first + 1);
  EXPECT_EQ(send(b.copy, "cVarName").asString(), "oMItem" + std::to_string(first + 7));

  // The root entries of the bar are system-drawn popups whose ids are their
  // submenus; the entries below them are owner-drawn (NT).
  HMENU bar = hmenuOf(send(b.menu, "hMenu"));
  const Value fileMenu = send(b.file, "bAction");
  ASSERT_TRUE(fileMenu.isObject());
  EXPECT_EQ(GetMenuItemCount(bar), 2);
  EXPECT_EQ(GetSubMenu(bar, 0), hmenuOf(send(fileMenu, "hMenu")));
  EXPECT_FALSE(GetMenuState(bar, 0, MF_BYPOSITION) & MF_OWNERDRAW);
  HMENU file = GetSubMenu(bar, 0);
  EXPECT_EQ(GetMenuItemCount(file), 4);
  EXPECT_TRUE(GetMenuState(file, 0, MF_BYPOSITION) & MF_OWNERDRAW);
  EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_OWNERDRAW),
            UINT{MF_GRAYED | MF_DISABLED | MF_OWNERDRAW});
  EXPECT_TRUE(GetMenuState(file, 2, MF_BYPOSITION) & MF_SEPARATOR);
  EXPECT_EQ(GetMenuItemID(file, 0), static_cast<UINT>(first + 1));

  // Lookups reach nested items by id and submenu entries by their handle.
  EXPECT_TRUE(send(b.menu, "GetMenuItem", send(b.one, "nId")).sameAs(b.one));
  const Value recentMenu = send(b.recent, "bAction");
  EXPECT_TRUE(send(b.menu, "GetMenuItem", send(recentMenu, "hMenu")).sameAs(b.recent));
  EXPECT_TRUE(send(b.menu, "GetSubMenu", send(recentMenu, "hMenu")).sameAs(recentMenu));
  EXPECT_TRUE(send(b.menu, "GetPopup", send(recentMenu, "hMenu")).sameAs(recentMenu));

  // Item changes address the entry by its command id.
  send(b.open, "SetCheck", true);
  EXPECT_TRUE(GetMenuState(bar, static_cast<UINT>(first + 1), MF_BYCOMMAND) & MF_CHECKED);
  send(b.recent, "Disable");
  EXPECT_TRUE(GetMenuState(file, 3, MF_BYPOSITION) & MF_GRAYED);
  EXPECT_FALSE(send(b.one, "lActive").asLogical());
  send(b.open, "_cCaption", "&Open...");
  char text[32] = {};
  GetMenuStringA(bar, static_cast<UINT>(first + 1), text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "&Open...");

  send(b.menu, "End");
  EXPECT_FALSE(IsMenu(bar));
  EXPECT_FALSE(IsMenu(file));
  EXPECT_EQ(send(b.menu, "hMenu").asInt(), 0);
  EXPECT_TRUE(send(b.menu, "GetPopup", send(recentMenu, "hMenu")).isNil());
}

TEST_F(Menu, WindowCommandRunsTheItemAction) {
  Ran ran;
  bool copyAllowed = false;
  Bar b = buildBar(ran, copyAllowed);
  Value w = shownWindow(b.menu);
  HWND h = hwndOf(send(w, "hWnd"));
  EXPECT_EQ(GetMenu(h), hmenuOf(send(b.menu, "hMenu")));

  SendMessageA(h, WM_COMMAND, menuCommand(b.open), 0);
  SendMessageA(h, WM_COMMAND, menuCommand(b.one), 0);
  EXPECT_EQ(ran.prompts, (std::vector<std::string>{"&Open", "O&ne"}));
  EXPECT_TRUE(TMenu::oLastItem.sameAs(b.one));

  // A command whose bWhen answers false neither runs nor becomes the last
  // item; the submenu entries and unknown ids do nothing.
  SendMessageA(h, WM_COMMAND, menuCommand(b.copy), 0);
  SendMessageA(h, WM_COMMAND, menuCommand(b.file), 0);
  SendMessageA(h, WM_COMMAND, MAKEWPARAM(19999, 0), 0);
  EXPECT_EQ(ran.prompts.size(), 2u);
  EXPECT_TRUE(TMenu::oLastItem.sameAs(b.one));
  copyAllowed = true;
  SendMessageA(h, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(send(b.copy, "nId").asInt()), 1), 0);  // accelerator
  EXPECT_EQ(ran.prompts.back(), "&Copy");

  // The menu selection reaches bMenuSelect with the item, the flags and
  // the menu; the closing notice (flags 0xFFFF, no menu) gives no item.
  std::vector<std::vector<Value>> selected;
  send(w, "_bMenuSelect", block([&](Args& a) {
         selected.push_back({a[1], a[2], a[3]});
         return Value();
       }));
  HMENU file = GetSubMenu(GetMenu(h), 0);
  SendMessageA(h, WM_MENUSELECT, MAKEWPARAM(send(b.open, "nId").asInt(), MF_HILITE | MF_OWNERDRAW),
               reinterpret_cast<LPARAM>(file));
  SendMessageA(h, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  ASSERT_EQ(selected.size(), 2u);
  EXPECT_TRUE(selected[0][0].sameAs(b.open));
  EXPECT_EQ(selected[0][1].asInt(), MF_HILITE | MF_OWNERDRAW);
  EXPECT_EQ(selected[0][2].asInt(), num(file));
  EXPECT_TRUE(selected[1][0].isNil());
  EXPECT_EQ(selected[1][1].asInt(), 0xFFFF);
  EXPECT_EQ(selected[1][2].asInt(), 0);

  destroy(w);
  send(b.menu, "End");
}

// The keyboard opens the bar's File menu (Alt+F) and picks an owner-drawn
// item by its "&" letter, which Windows asks the window for (WM_MENUCHAR);
// a grayed item picked the same way closes the menu and does not run.
TEST_F(Menu, KeyboardSelectionRunsTheItem) {
  Ran ran;
  bool copyAllowed = true;
  Bar b = buildBar(ran, copyAllowed);
  Value w = shownWindow(b.menu);
  HWND h = hwndOf(send(w, "hWnd"));
  std::vector<int64_t> flags;
  send(w, "_bMenuSelect", block([&](Args& a) {
         flags.push_back(a[2].asInt());
         return Value();
       }));
  ASSERT_TRUE(xbtest::focus(h));

  auto popupShown = [] {
    HWND popup = FindWindowA("#32768", nullptr);
    return popup && IsWindowVisible(popup);
  };
  bool done = false;
  xbtest::playSteps(
      {[&] { xbtest::input::key('F', {VK_MENU}); },
       [&] {
         EXPECT_TRUE(popupShown());
         xbtest::captureClient(GetDesktopWindow()).saveArtifact("menu_open");
         xbtest::input::key('L');  // grayed: the menu closes and nothing runs
       },
       [&] {
         EXPECT_TRUE(ran.prompts.empty());
         EXPECT_FALSE(popupShown());
         xbtest::input::key('F', {VK_MENU});
       },
       [&] { xbtest::input::key('O'); },
       [&] { done = true; }},
      [&] { xbtest::waitUntil([&] { return done; }, "the keyboard steps"); }, 200);

  EXPECT_EQ(ran.prompts, std::vector<std::string>{"&Open"});
  EXPECT_FALSE(popupShown());
  ASSERT_FALSE(flags.empty());
  EXPECT_EQ(flags.back(), 0xFFFF);  // the menu closed
  destroy(w);
  send(b.menu, "End");
}

// A right click opens a context menu; the item chosen runs only after the
// popup has closed, and the popup is ended with the window's oPopup cleared.
TEST_F(Menu, PopupRunsTheChoiceAfterItCloses) {
  Value w = shownWindow();
  HWND h = hwndOf(send(w, "hWnd"));
  std::vector<std::string> ran;
  bool popupWasClosed = false;
  Value popup;
  send(w, "_bRClicked", block([&](Args& a) {
         popup = call("MENUBEGIN", true);
         call("MENUADDITEM", "&First", Value(), Value(), Value(), block([&](Args&) {
                ran.push_back("First");
                return Value();
              }));
         // Only an OnClick block: it gets the window and the item.
         Value second = call("MENUADDITEM", "&Second");
         send(second, "_OnClick", block([&](Args& b) {
                HWND shown = FindWindowA("#32768", nullptr);
                popupWasClosed = !shown || !IsWindowVisible(shown);
                ran.push_back(send(b[1], "hWnd").asInt() == num(h) ? "Second in window" : "Second");
                return Value();
              }));
         call("MENUEND");
         send(popup, "Activate", a[1], a[2], a[4]);
         return Value();
       }));

  bool done = false;
  xbtest::playSteps({[&] { xbtest::post::click(h, {50, 40}, xbtest::Button::Right); },
                     [&] {
                       HWND shown = FindWindowA("#32768", nullptr);
                       EXPECT_TRUE(shown && IsWindowVisible(shown));
                       EXPECT_TRUE(send(w, "oPopup").sameAs(popup));
                       xbtest::post::key(h, VK_DOWN);
                       xbtest::post::key(h, VK_DOWN);
                       xbtest::post::key(h, VK_RETURN);
                     },
                     [&] { done = true; }},
                    [&] { xbtest::waitUntil([&] { return done; }, "the popup steps"); }, 200);

  EXPECT_EQ(ran, std::vector<std::string>{"Second in window"});
  EXPECT_TRUE(popupWasClosed);
  EXPECT_TRUE(send(w, "oPopup").isNil());
  EXPECT_EQ(send(popup, "hMenu").asInt(), 0);
  destroy(w);
}

// Ids stay within the 16 bits of WM_COMMAND and are never shared by live
// items: 70,000 items made and ended go round the counter more than once
// while a hundred of them and one long-lived menu stay alive.
TEST_F(Menu, CommandIdsStayValidAndUnique) {
  Ran ran;
  Value kept = call("MENUBEGIN");
  std::vector<Value> keptItems;
  for (const char* prompt : {"&A", "&B", "&C"}) keptItems.push_back(addItem(prompt, ran.action()));
  call("MENUEND");
  Value w = shownWindow(kept);
  std::set<int64_t> live;
  for (const Value& item : keptItems) live.insert(send(item, "nId").asInt());

  struct Made {
    Value menu;
    int64_t id;
  };
  std::deque<Made> recent;
  int64_t wraps = 0, previous = 0, bad = 0;
  for (int i = 0; i < 70000; ++i) {
    Value menu = call("MENUBEGIN", true);
    const int64_t id = send(call("MENUADDITEM", "x"), "nId").asInt();
    call("MENUEND");
    if (id < kFirstCommandId || id > kLastCommandId || live.count(id) || IsMenu(hmenuOf(id))) ++bad;
    if (id < previous) ++wraps;
    previous = id;
    live.insert(id);
    recent.push_back({menu, id});
    if (recent.size() > 100) {
      send(recent.front().menu, "End");
      live.erase(recent.front().id);
      recent.pop_front();
    }
  }
  EXPECT_EQ(bad, 0);
  EXPECT_GE(wraps, 1);

  // The long-lived items still answer their own commands.
  HWND h = hwndOf(send(w, "hWnd"));
  for (const Value& item : keptItems) SendMessageA(h, WM_COMMAND, menuCommand(item), 0);
  EXPECT_EQ(ran.prompts, (std::vector<std::string>{"&A", "&B", "&C"}));
  for (const Made& made : recent) send(made.menu, "End");
  destroy(w);
  send(kept, "End");
}

namespace {

// A child window standing in for a control: it records the library
// messages that its parent reflects to it and answers the colour request.
class TProbe : public TWindow {
  XB_OBJECT(TProbe)
public:
  std::vector<std::string> got;
  Value HandleEvent(const Value& nMsg, const Value& wParam, const Value& lParam) override {
    switch (nMsg.asInt()) {
      case native::WM_QX_CLICK: got.push_back("click"); return Value(0);
      case native::WM_QX_CHANGE: got.push_back("change"); return Value(0);
      case native::WM_QX_CLOSEUP: got.push_back("closeup"); return Value(0);
      case native::WM_QX_COLORS: got.push_back("colors"); return Value(4321);
      default: return TWindow::HandleEvent(nMsg, wParam, lParam);
    }
  }
  Value Notify(const Value& nId, const Value& pHeader) override {
    const auto* header = reinterpret_cast<const NMHDR*>(static_cast<intptr_t>(pHeader.asInt()));
    got.push_back("notify " + std::to_string(nId.asInt()) + " " + std::to_string(static_cast<int>(header->code)));
    return Value(77);
  }
  void selectionChanged() override { got.push_back("selchanged"); }
};

XB_CLASS(TProbe, TWindow) { c.overrides<&TProbe::Notify>("Notify"); }

// A drop of `files` at a client point, as the shell hands it over.
HDROP dropOf(POINT at, const std::vector<std::string>& files) {
  std::string names;
  for (const std::string& f : files) names += f + '\0';
  names += '\0';
  HGLOBAL h = GlobalAlloc(GHND, sizeof(DROPFILES) + names.size());
  auto* drop = static_cast<DROPFILES*>(GlobalLock(h));
  drop->pFiles = sizeof(DROPFILES);
  drop->pt = at;
  memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(), names.size());
  GlobalUnlock(h);
  return static_cast<HDROP>(h);
}

}  // namespace

// Control notifications reach the control's object: WM_COMMAND codes as
// the library's click, change and close-up messages, WM_NOTIFY as the
// control's Notify (or SelChanged), the colour request as 0x806.
TEST_F(Menu, ControlEventsAreReflectedToTheControl) {
  Value parent = shownWindow();
  HWND p = hwndOf(send(parent, "hWnd"));
  Value probe = call("TPROBE");
  std::vector<Value> a{10, 10, 40, 90, "", Value(), Value(), Value(), Value(), parent};
  a.resize(21);
  a[20] = true;
  Args args(a.data(), a.size());
  sendArgs(probe, "New", args);
  HWND c = hwndOf(send(probe, "hWnd"));
  auto& got = static_cast<TProbe*>(probe.asObject())->got;

  SendMessageA(p, WM_COMMAND, MAKEWPARAM(7, 0), reinterpret_cast<LPARAM>(c));
  SendMessageA(p, WM_COMMAND, MAKEWPARAM(7, 1), reinterpret_cast<LPARAM>(c));
  SendMessageA(p, WM_COMMAND, MAKEWPARAM(7, 8), reinterpret_cast<LPARAM>(c));
  SendMessageA(p, WM_COMMAND, MAKEWPARAM(7, 5), reinterpret_cast<LPARAM>(c));  // no library message
  NMHDR header{c, 7, static_cast<UINT>(TVN_SELCHANGEDA)};
  EXPECT_EQ(SendMessageA(p, WM_NOTIFY, 7, reinterpret_cast<LPARAM>(&header)), 0);
  header.code = static_cast<UINT>(NM_CLICK);
  EXPECT_EQ(SendMessageA(p, WM_NOTIFY, 7, reinterpret_cast<LPARAM>(&header)), 77);
  EXPECT_EQ(SendMessageA(p, WM_CTLCOLORSTATIC, 0x1234, reinterpret_cast<LPARAM>(c)), 4321);
  EXPECT_EQ(got, (std::vector<std::string>{"click", "change", "closeup", "selchanged", "notify 7 -2", "colors"}));
  destroy(parent);
}

TEST_F(Menu, MenuCharAnswersTheItemOfTheLetter) {
  Value w = shownWindow();
  HWND h = hwndOf(send(w, "hWnd"));
  Value popup = call("MENUBEGIN", true);
  call("MENUADDITEM", "&File");
  call("MENUADDITEM", "E&xit");
  call("MENUEND");
  send(w, "_oPopup", popup);
  const LPARAM menu = static_cast<LPARAM>(send(popup, "hMenu").asInt());
  EXPECT_EQ(SendMessageA(h, WM_MENUCHAR, MAKEWPARAM('f', MF_POPUP), menu), MAKELONG(0, MNC_EXECUTE));
  EXPECT_EQ(SendMessageA(h, WM_MENUCHAR, MAKEWPARAM('X', MF_POPUP), menu), MAKELONG(1, MNC_EXECUTE));
  EXPECT_EQ(SendMessageA(h, WM_MENUCHAR, MAKEWPARAM('q', MF_POPUP), menu), 0);
  send(w, "_oPopup", Value());
  send(popup, "End");
  destroy(w);
}

TEST_F(Menu, DroppedFilesReachTheBlock) {
  Value w = shownWindow();
  HWND h = hwndOf(send(w, "hWnd"));
  std::vector<Value> got;
  send(w, "_bDropFiles", block([&](Args& a) {
         got = {a[1], a[2], a[3]};
         return Value();
       }));
  SendMessageA(h, WM_DROPFILES, reinterpret_cast<WPARAM>(dropOf({30, 40}, {"C:\\a.txt", "C:\\b c.prg"})), 0);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].asInt(), 40);
  EXPECT_EQ(got[1].asInt(), 30);
  const ArrayData* names = got[2].asArray();
  ASSERT_TRUE(names);
  ASSERT_EQ(names->items.size(), 2u);
  EXPECT_EQ(names->items[0].asString(), "C:\\a.txt");
  EXPECT_EQ(names->items[1].asString(), "C:\\b c.prg");
  destroy(w);
}

// The window as a DDE server: it acknowledges the initiate with its
// application and topic, and an execute positively with the command handle.
TEST_F(Menu, DdeServerAcknowledges) {
  Value w = shownWindow();
  HWND server = hwndOf(send(w, "hWnd"));
  const xbtest::MessageKeeper keeper(WM_DDE_ACK);
  HWND client = keeper.window();
  auto& acks = keeper.got();
  std::vector<Value> init, exec;
  Value answer = true;
  send(w, "_bDdeInit", block([&](Args& a) {
         init = {a[1], a[2], a[3]};
         return answer;
       }));
  send(w, "_bDdeExecute", block([&](Args& a) {
         exec = {a[1], a[2]};
         return Value();
       }));

  const ATOM app = GlobalAddAtomA("MenuTest"), topic = GlobalAddAtomA("System");
  SendMessageA(server, WM_DDE_INITIATE, reinterpret_cast<WPARAM>(client), MAKELPARAM(app, topic));
  ASSERT_EQ(init.size(), 3u);
  EXPECT_EQ(init[0].asInt(), num(client));
  EXPECT_EQ(init[1].asString(), "MenuTest");
  EXPECT_EQ(init[2].asString(), "System");
  ASSERT_EQ(acks.size(), 1u);
  EXPECT_EQ(acks[0].first, reinterpret_cast<WPARAM>(server));
  EXPECT_EQ(acks[0].second, MAKELPARAM(app, topic));
  answer = false;  // a server that declines sends no acknowledgement
  SendMessageA(server, WM_DDE_INITIATE, reinterpret_cast<WPARAM>(client), MAKELPARAM(app, topic));
  EXPECT_EQ(acks.size(), 1u);

  const std::string command = "[Open(\"x.prg\")]";
  HGLOBAL commands = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, command.size() + 1);
  memcpy(GlobalLock(commands), command.c_str(), command.size() + 1);
  GlobalUnlock(commands);
  PostMessageA(server, WM_DDE_EXECUTE, reinterpret_cast<WPARAM>(client), reinterpret_cast<LPARAM>(commands));
  XB_WAIT_UNTIL(acks.size() == 2);
  ASSERT_EQ(exec.size(), 2u);
  EXPECT_EQ(exec[1].asString(), command);
  UINT_PTR status = 0, handle = 0;
  ASSERT_TRUE(UnpackDDElParam(WM_DDE_ACK, acks[1].second, &status, &handle));
  FreeDDElParam(WM_DDE_ACK, acks[1].second);
  EXPECT_EQ(status & 0x8000, 0x8000u);
  EXPECT_EQ(handle, reinterpret_cast<UINT_PTR>(commands));

  GlobalFree(commands);
  GlobalDeleteAtom(app);
  GlobalDeleteAtom(topic);
  destroy(w);
}

TEST_F(Menu, SystemCloseIsValidated) {
  Value w = shownWindow();
  HWND h = hwndOf(send(w, "hWnd"));
  bool allow = false;
  send(w, "_bValid", block([&](Args&) { return Value(allow); }));
  SendMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0);
  xbtest::pumpFor(std::chrono::milliseconds(50));
  EXPECT_TRUE(IsWindow(h));
  allow = true;
  SendMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0);
  XB_WAIT_UNTIL(!IsWindow(h));
}

TEST_F(Menu, NativeWrappersReachTheMenuApi) {
  const Value m = call("CREATEPOPUPMENU");
  HMENU h = hmenuOf(m);
  EXPECT_TRUE(call("ISMENU", m).asLogical());
  EXPECT_TRUE(call("APPENDMENU", m, MF_STRING, 101, "&Alpha").asLogical());
  HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, nullptr);
  // A number as the content is a handle: here a bitmap entry before 101.
  EXPECT_TRUE(call("INSERTMENU", m, 101, MF_BYCOMMAND | MF_BITMAP, 102, num(bitmap)).asLogical());
  EXPECT_TRUE(call("MODIFYMENU", m, 101, MF_BYCOMMAND | MF_STRING, 103, "&Beta").asLogical());
  EXPECT_EQ(GetMenuItemID(h, 0), 102u);
  EXPECT_TRUE(GetMenuState(h, 0, MF_BYPOSITION) & MF_BITMAP);
  char text[16] = {};
  GetMenuStringA(h, 103, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "&Beta");
  EXPECT_FALSE(call("ENABLEMENUITEM", m, 103, MF_GRAYED).asLogical());  // it was enabled (0)
  EXPECT_TRUE(call("ENABLEMENUITEM", m, 103, MF_ENABLED).asLogical());
  EXPECT_TRUE(call("CHECKMENUITEM", m, 103, MF_CHECKED).asLogical());
  EXPECT_TRUE(GetMenuState(h, 103, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_TRUE(call("REMOVEMENU", m, 102, MF_BYCOMMAND).asLogical());
  EXPECT_EQ(GetMenuItemCount(h), 1);
  EXPECT_TRUE(call("DESTROYMENU", m).asLogical());
  EXPECT_FALSE(call("ISMENU", m).asLogical());
  DeleteObject(bitmap);
}

// An item built with a key gets an accelerator in the menu's table, which
// the window's menu activates: the key runs the item through the loop.
TEST_F(Menu, ItemKeysBecomeTheMenusAccelerators) {
  Ran ran;
  Value bar = call("MENUBEGIN");
  call("MENUADDITEM", "&Run");
  call("MENUBEGIN");
  Value go = call("MENUADDITEM", "&Go\tF5", Value(), Value(), Value(), ran.action(), Value(), Value(), Value(),
                  Value(), 0, VK_F5);
  call("MENUEND");
  call("MENUEND");
  const Value table = send(bar, "oAccTable");
  ASSERT_TRUE(table.isObject());
  const ArrayData* items = send(table, "aItems").asArray();
  ASSERT_TRUE(items && items->items.size() == 1);
  const ArrayData* entry = items->items[0].asArray();
  ASSERT_TRUE(entry && entry->items.size() == 3);
  EXPECT_EQ(entry->items[0].asInt(), VK_F5);
  EXPECT_EQ(entry->items[2].asInt(), send(go, "nId").asInt());

  Value w = shownWindow(bar);
  HWND h = hwndOf(send(w, "hWnd"));
  native::loopState().mainWindow = h;
  xbtest::post::keyDown(h, VK_F5);
  native::sysRefresh();
  native::loopState().mainWindow = nullptr;
  EXPECT_EQ(ran.prompts, std::vector<std::string>{"&Go\tF5"});
  destroy(w);
  send(bar, "End");
}

// An item's bitmap is read and deleted through the logged functions, so the
// GDI-object log lists it while the item holds it and frees its entry at End.
TEST(MenuItemBitmap, LeavesTheLogAtEnd) {
  const xbtest::ScratchFolder folder(xbtest::tempFolder(), "menuitem_gdilog");
  call("SETRESDEBUG", true);
  const auto logged = [] {
    DeleteFileA("res.log");
    native::ResLogWrite();
    return xbtest::readFile("res.log");
  };
  Value item = xbtest::newObject("TMENUITEM", {"&Logo", Value(), Value(), Value(), Value(), Value(), "LOGO_BMP"});
  const Value handle = send(item, "hBitmap");
  ASSERT_NE(handle.asInt(), 0);
  char line[32];
  std::snprintf(line, sizeof line, "%11lld\r\nBMP", static_cast<long long>(handle.asInt()));
  EXPECT_NE(logged().find(line), std::string::npos);
  send(item, "End");
  EXPECT_EQ(logged().find(line), std::string::npos) << "the ended item's bitmap is still logged";
  EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(handle.asInt()))), 0u);
  call("SETRESDEBUG", false);
}
