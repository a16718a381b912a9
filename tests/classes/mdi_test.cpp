// The MDI classes under Wine: the frame and its MDICLIENT, children made
// through the frame and listed in the window menu, the arrangements, the
// travel between children (methods and Ctrl+F6), Ctrl+F4, a child's menu on
// the frame while the child is active, closing all children with a child
// refusing, edit commands reaching the active child's control, the frame's
// End, and the client placed between the bars.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "native/loop.h"
#include "runtime/block.h"
#include "runtime/functions.h"
#include "source/function/helpfront.h"
#include "tests/classes/text_controls.h"
#include "tests/support/gui.h"
#include "tests/support/live.h"
#include "tests/support/steps.h"

using namespace xb;
using xbtest::newObject;
using xbtest::windowOf;

namespace {

// A menu bar whose items each open a popup with one item "Item".
Value menuBar(const std::vector<std::string>& prompts) {
  Value menu = call("MENUBEGIN", false);
  for (const std::string& p : prompts) {
    call("MENUADDITEM", p);
    call("MENUBEGIN", true);
    call("MENUADDITEM", "Item");
    call("MENUEND");
  }
  call("MENUEND");
  return menu;
}

std::string menuText(HMENU menu, int pos) {
  char buffer[128] = {};
  GetMenuStringA(menu, static_cast<UINT>(pos), buffer, sizeof buffer, MF_BYPOSITION);
  return buffer;
}

RECT placeOf(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

bool samePlace(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != 0; }

class Mdi : public ::testing::Test {
protected:
  void SetUp() override { savedMain = std::exchange(native::loopState().mainWindow, nullptr); }
  void TearDown() override {
    if (HWND h = frame.isObject() ? windowOf(frame) : nullptr) DestroyWindow(h);
    xbtest::pumpFor(std::chrono::milliseconds(0));
    native::loopState().mainWindow = savedMain;
  }
  // TMdiFrame():New(...) in pixels with the menu (nil: the default one).
  Value makeFrame(const Value& menu = Value()) {
    frame = newObject("TMDIFRAME", {40, 40, 479, 639, "Frame", Value(), menu, Value(), Value(), Value(), Value(),
                                    false, false, Value(), Value(), Value(), true});
    ShowWindow(windowOf(frame), SW_SHOWNORMAL);
    UpdateWindow(windowOf(frame));
    client = send(frame, "oWndClient");
    return frame;
  }
  HWND clientWindow() const { return windowOf(client); }
  HWND active() const { return reinterpret_cast<HWND>(SendMessageA(clientWindow(), WM_MDIGETACTIVE, 0, 0)); }
  size_t childCount() const { return send(client, "aWnd").asArray()->items.size(); }
  Value child(size_t i) const { return send(client, "aWnd").asArray()->items[i]; }
  Value childNew() { return send(frame, "ChildNew", 0, 0, 150, 200, Value(), Value()); }

  Value frame, client;
  HWND savedMain = nullptr;
};

}  // namespace

// The frame's client is the system's MDICLIENT filling the frame's client
// area; the "&Window" item of the menu is the window menu, and each child
// made is listed there under its default title.
TEST_F(Mdi, ChildrenAreMadeAndListedInTheWindowMenu) {
  makeFrame(menuBar({"&File", "&Edit", "&Window", "&Help"}));
  EXPECT_EQ(send(frame, "nMenuInfo").asInt(), 3);
  EXPECT_EQ(call("GETWNDFRAME").asObject(), frame.asObject());
  char cls[32] = {};
  GetClassNameA(clientWindow(), cls, sizeof cls);
  EXPECT_STRCASEEQ(cls, "MDICLIENT");
  RECT fc{}, cc{};
  GetClientRect(windowOf(frame), &fc);
  GetClientRect(clientWindow(), &cc);
  EXPECT_TRUE(samePlace(fc, placeOf(clientWindow())));

  const Value first = send(frame, "ChildNew");
  const Value second = send(frame, "ChildNew");
  const Value third = newObject("TMDICHILD", {});
  ASSERT_EQ(childCount(), 3u);
  EXPECT_EQ(send(first, "cTitle").asString(), "MDI Child 1");
  EXPECT_EQ(send(second, "cTitle").asString(), "MDI Child 2");
  EXPECT_EQ(send(third, "cTitle").asString(), "MDI Child 3");
  EXPECT_EQ(GetParent(windowOf(first)), clientWindow());
  const RECT placed = placeOf(windowOf(first));
  EXPECT_GT(placed.right - placed.left, 50) << "the system chose a size";
  EXPECT_GT(placed.bottom - placed.top, 50);
  EXPECT_FALSE(samePlace(placed, placeOf(windowOf(second)))) << "the system cascades new children";

  // The client's free area shows the application-workspace colour.
  UpdateWindow(clientWindow());
  const xbtest::Capture cap = xbtest::captureClient(clientWindow());
  const RECT corner{cc.right - 20, cc.bottom - 20, cc.right, cc.bottom};
  EXPECT_EQ(cap.count(GetSysColor(COLOR_APPWORKSPACE), corner), 400);
  EXPECT_EQ(send(frame, "oWndActive").asObject(), third.asObject());

  HMENU window = GetSubMenu(GetMenu(windowOf(frame)), 2);
  const int count = GetMenuItemCount(window);
  ASSERT_GE(count, 4) << "the popup's item, a separator and the children";
  std::string listed;
  for (int i = 0; i < count; ++i) listed += menuText(window, i) + "|";
  for (const char* title : {"MDI Child 1", "MDI Child 2", "MDI Child 3"})
    EXPECT_NE(listed.find(title), std::string::npos) << listed;

  // A window-menu command (child id 1) reaches the frame's default
  // procedure, which activates that child.
  SendMessageA(windowOf(frame), WM_COMMAND, 1, 0);
  EXPECT_EQ(active(), windowOf(first));
}

// Without a menu the frame builds its own, "&Childs" first, whose "New..."
// makes a child; the window-menu position is 2.
TEST_F(Mdi, TheDefaultMenu) {
  makeFrame();
  EXPECT_EQ(send(frame, "nMenuInfo").asInt(), 2);
  HMENU bar = GetMenu(windowOf(frame));
  EXPECT_EQ(menuText(bar, 0), "&Childs");
  HMENU childs = GetSubMenu(bar, 0);
  const Value popup = send(send(send(frame, "oMenu"), "aMenuItems").asArray()->items[0], "bAction");
  const Value items = send(popup, "aMenuItems");
  ASSERT_EQ(items.asArray()->items.size(), 3u);
  EXPECT_EQ(send(items.asArray()->items[0], "cPrompt").asString(), "New...");
  EXPECT_EQ(send(items.asArray()->items[2], "cPrompt").asString(), "E&xit");
  SendMessageA(windowOf(frame), WM_COMMAND, GetMenuItemID(childs, 0), 0);
  EXPECT_EQ(childCount(), 1u);

  // A frame made without coordinates gets the system's place and size.
  const Value placed = newObject("TMDIFRAME", {});
  RECT r{};
  GetWindowRect(windowOf(placed), &r);
  EXPECT_GT(r.right - r.left, 100);
  EXPECT_GT(r.bottom - r.top, 100);
  EXPECT_EQ(call("GETWNDFRAME").asObject(), placed.asObject());
  DestroyWindow(windowOf(placed));
}

// Cascade, Tile and ArrangeIcons reach the client: the children move.
TEST_F(Mdi, ArrangementsMoveTheChildren) {
  makeFrame(menuBar({"&File", "&Window"}));
  childNew();
  childNew();
  HWND a = windowOf(child(0)), b = windowOf(child(1));
  EXPECT_TRUE(samePlace(placeOf(a), placeOf(b))) << "both made at the same place";

  send(frame, "Cascade");
  EXPECT_FALSE(samePlace(placeOf(a), placeOf(b)));
  const RECT cascaded = placeOf(a);
  xbtest::captureClient(windowOf(frame)).saveArtifact("cascaded");

  send(frame, "Tile");  // vertical: side by side
  RECT ra = placeOf(a), rb = placeOf(b);
  EXPECT_FALSE(samePlace(ra, cascaded));
  EXPECT_EQ(ra.top, rb.top);
  EXPECT_NE(ra.left, rb.left);

  send(frame, "Tile", true);  // horizontal: one above the other
  ra = placeOf(a), rb = placeOf(b);
  EXPECT_EQ(ra.left, rb.left);
  EXPECT_NE(ra.top, rb.top);

  send(frame, "IconizeAll");
  EXPECT_TRUE(IsIconic(a) && IsIconic(b));
  SetWindowPos(a, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  const RECT moved = placeOf(a);
  send(frame, "ArrangeIcons");
  EXPECT_FALSE(samePlace(placeOf(a), moved)) << "the icon goes back to the row of icons";
}

// NextWindow / PrevWindow, Select and the child's Next travel between the
// children; Ctrl+F6 moves on and Ctrl+F4 closes the active child.
TEST_F(Mdi, TravelAndTheKeys) {
  makeFrame(menuBar({"&File", "&Window"}));
  for (int i = 0; i < 3; ++i) childNew();
  HWND c1 = windowOf(child(0)), c2 = windowOf(child(1)), c3 = windowOf(child(2));
  ASSERT_EQ(active(), c3);
  send(frame, "NextWindow");
  const HWND afterNext = active();
  EXPECT_NE(afterNext, c3);
  send(frame, "PrevWindow");
  EXPECT_EQ(active(), c3);
  send(frame, "Select", 1);
  EXPECT_EQ(active(), c1);
  send(child(0), "Next");
  EXPECT_NE(active(), c1);
  send(child(1), "SetFocus");
  EXPECT_EQ(active(), c2);

  ASSERT_TRUE(xbtest::focus(c2));
  const HWND before = active();
  xbtest::input::key(VK_F6, {VK_CONTROL});
  XB_WAIT_UNTIL(active() != before);

  const HWND closing = active();
  xbtest::input::key(VK_F4, {VK_CONTROL});
  XB_WAIT_UNTIL(!IsWindow(closing));
  EXPECT_EQ(childCount(), 2u);
  EXPECT_NE(active(), nullptr);
}

// A child with a menu of its own puts it on the frame while it is active;
// the frame's own menu comes back when another child is activated.
TEST_F(Mdi, AChildsMenuReplacesTheFramesWhileActive) {
  const Value start = menuBar({"&File", "&Window"});
  makeFrame(start);
  HMENU startMenu = GetMenu(windowOf(frame));
  const Value plain = childNew();
  const Value docMenu = menuBar({"&Doc", "&Edit", "&Window"});
  const Value doc = newObject("TMDICHILD", {0, 0, 150, 200, "Doc", Value(), docMenu, frame, Value(), false,
                                            Value(), Value(), Value(), Value(), true, false, Value(), Value(),
                                            Value(), Value(), Value(), Value(), 0});
  send(client, "ChildActivate", doc);
  HMENU docHandle = reinterpret_cast<HMENU>(send(docMenu, "hMenu").asInt());
  EXPECT_EQ(GetMenu(windowOf(frame)), docHandle);
  EXPECT_EQ(send(frame, "oMenu").asObject(), docMenu.asObject());
  EXPECT_EQ(menuText(docHandle, 0), "&Doc");

  send(client, "ChildActivate", plain);
  EXPECT_TRUE(IsMenu(startMenu));
  EXPECT_EQ(send(frame, "oMenu").asObject(), start.asObject());
  EXPECT_EQ(GetMenu(windowOf(frame)), startMenu);
  send(frame, "Select", 2);
  EXPECT_EQ(GetMenu(windowOf(frame)), docHandle);

  // Ending the active child with its menu puts the frame's menu back.
  EXPECT_TRUE(send(doc, "End").asLogical());
  EXPECT_EQ(GetMenu(windowOf(frame)), startMenu);
  EXPECT_EQ(childCount(), 1u);
  EXPECT_FALSE(IsMenu(docHandle)) << "the child's menu ended with it";

  // A kept menu outlives its child.
  const Value kept = menuBar({"&Kept", "&Window"});
  const Value keeper = send(frame, "ChildNew");
  send(keeper, "SetMenu", kept, 0);
  send(keeper, "_lKeepMenu", true);
  HMENU keptHandle = reinterpret_cast<HMENU>(send(kept, "hMenu").asInt());
  EXPECT_EQ(GetMenu(windowOf(frame)), keptHandle);
  EXPECT_TRUE(send(keeper, "End").asLogical());
  EXPECT_TRUE(IsMenu(keptHandle));
  EXPECT_EQ(GetMenu(windowOf(frame)), startMenu);
  send(kept, "End");
}

// CloseAll ends the children from the last; one whose bValid refuses stops
// it there and CloseAll answers false. The frame's End refuses then too, and
// with all children gone it closes the frame.
TEST_F(Mdi, CloseAllStopsAtARefusingChildAndEndClosesTheFrame) {
  makeFrame(menuBar({"&File", "&Window"}));
  for (int i = 0; i < 3; ++i) childNew();
  bool allow = false;
  send(child(1), "_bValid", block([&allow](Args&) { return Value(allow); }));
  EXPECT_FALSE(send(frame, "CloseAll").asLogical());
  EXPECT_EQ(childCount(), 2u) << "the last child closed, the refusing one stays";
  EXPECT_FALSE(send(frame, "End").asLogical());
  EXPECT_TRUE(IsWindow(windowOf(frame)));

  bool frameAllows = false;
  send(frame, "_bValid", block([&frameAllows](Args&) { return Value(frameAllows); }));
  allow = true;
  EXPECT_FALSE(send(frame, "End").asLogical()) << "the frame's bValid refuses";
  EXPECT_EQ(childCount(), 2u);
  frameAllows = true;
  HWND h = windowOf(frame);
  EXPECT_TRUE(send(frame, "End").asLogical());
  EXPECT_EQ(childCount(), 0u);
  XB_WAIT_UNTIL(!IsWindow(h));
}

// The frame's edit commands reach the active child's main control; a child
// without one does nothing.
TEST_F(Mdi, EditCommandsReachTheActiveChildsControl) {
  makeFrame(menuBar({"&File", "&Window"}));
  const Value bare = childNew();
  const Value doc = childNew();
  std::vector<std::string> got;
  const Value ctrl = xbtest::pixelButton(doc, 5, 5, "Doc", Value());
  for (const char* name : {"Copy", "Cut", "Paste", "UnDo", "SelectAll"})
    send(ctrl, std::string("_b") + name, block([&got, name](Args&) {
           got.push_back(name);
           return Value();
         }));
  send(doc, "SetControl", ctrl);
  EXPECT_EQ(send(doc, "oClient").asObject(), ctrl.asObject());
  for (const char* name : {"Copy", "Cut", "Paste", "UnDo", "SelectAll"}) send(frame, name);
  EXPECT_EQ(got, (std::vector<std::string>{"Copy", "Cut", "Paste", "UnDo", "SelectAll"}));

  send(client, "ChildActivate", bare);
  SetFocus(windowOf(bare));
  EXPECT_EQ(send(frame, "oWndActive").asObject(), bare.asObject());
  send(frame, "Copy");
  EXPECT_EQ(got.size(), 5u);
}

// The client lies between the button bar above and the message bar below.
TEST_F(Mdi, TheClientLiesBetweenTheBars) {
  makeFrame(menuBar({"&File", "&Window"}));
  HWND h = windowOf(frame);
  const Value msgBar = newObject("TMSGBAR", {frame, "Ready"});
  send(frame, "_oMsgBar", msgBar);
  const Value bar = newObject("TBAR", {frame});
  RECT br{};
  GetWindowRect(windowOf(bar), &br);
  const int barHeight = br.bottom - br.top;
  SetWindowPos(h, nullptr, 0, 0, 560, 420, SWP_NOMOVE | SWP_NOZORDER);
  xbtest::pumpFor(std::chrono::milliseconds(0));
  RECT fc{}, mb{};
  GetClientRect(h, &fc);
  GetWindowRect(windowOf(msgBar), &mb);
  const RECT place = placeOf(clientWindow());
  EXPECT_EQ(place.top, barHeight);
  EXPECT_EQ(place.bottom, fc.bottom - (mb.bottom - mb.top));
  EXPECT_EQ(place.right, fc.right);
}

namespace {

std::vector<std::string> g_helpCalls;
Value recordHelp(Args& a) {
  std::string s;
  for (size_t i = 2; i <= a.count(); ++i) s += (i > 2 ? "|" : "") + call("CVALTOCHAR", a[i]).asString();
  g_helpCalls.push_back(s);
  return Value();
}

// The items of the frame menu's popup at a position.
std::vector<Value> popupItems(const Value& frame, size_t pos) {
  const Value popup = send(send(send(frame, "oMenu"), "aMenuItems").asArray()->items[pos], "bAction");
  return send(popup, "aMenuItems").asArray()->items;
}

Value itemOf(const std::vector<Value>& items, const std::string& start) {
  for (const Value& it : items)
    if (send(it, "cPrompt").asString().starts_with(start)) return it;
  ADD_FAILURE() << "no item " << start;
  return Value();
}

}  // namespace

// The default menu's standard popups: the window items are enabled while
// the client has children ("&Next Window" while it has two) and reach the
// client, from commands and from the keyboard; the help items reach the
// help front end and the about box. The frame's objects go with it.
TEST_F(Mdi, TheDefaultMenusWindowAndHelpPopups) {
  const int64_t before = xbtest::liveObjects();
  makeFrame();
  HWND fw = windowOf(frame);
  HMENU bar = GetMenu(fw);
  EXPECT_EQ(menuText(bar, 1), "&Window");
  EXPECT_EQ(menuText(bar, 2), "&Help");
  std::vector<Value> window = popupItems(frame, 1), help = popupItems(frame, 2);
  HMENU windowMenu = GetSubMenu(bar, 1);
  auto opened = [&] {
    SendMessageA(fw, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(windowMenu), 1);
    std::string states;
    for (const Value& it : window)
      if (send(it, "cPrompt").isString()) states += send(it, "lActive").asLogical() ? '+' : '-';
    return states;
  };
  auto choose = [&](const std::vector<Value>& items, const std::string& start) {
    SendMessageA(fw, WM_COMMAND, static_cast<WPARAM>(send(itemOf(items, start), "nId").asInt()), 0);
  };
  EXPECT_EQ(opened(), "-------");
  childNew();
  EXPECT_EQ(opened(), "+++-+++");
  childNew();
  EXPECT_EQ(opened(), "+++++++");

  HWND a = windowOf(child(0)), b = windowOf(child(1));
  choose(window, "&Tile Vertical");
  EXPECT_EQ(placeOf(a).top, placeOf(b).top);
  EXPECT_NE(placeOf(a).left, placeOf(b).left);
  choose(window, "&Tile Horizontal");
  EXPECT_EQ(placeOf(a).left, placeOf(b).left);
  EXPECT_NE(placeOf(a).top, placeOf(b).top);
  const HWND wasActive = active();
  choose(window, "&Next Window");
  EXPECT_NE(active(), wasActive);

  // Cascade from the keyboard: Alt+W, C.
  const RECT tiled = placeOf(a);
  ASSERT_TRUE(xbtest::focus(active()));  // the keys reach the frame's menu from the active child
  bool done = false;
  xbtest::playSteps({[&] { xbtest::input::key('W', {VK_MENU}); }, [&] { xbtest::input::key('C'); },
                     [&] { done = true; }},
                    [&] { xbtest::waitUntil([&] { return done; }, "the keyboard steps"); }, 200);
  EXPECT_FALSE(samePlace(placeOf(a), tiled));
  EXPECT_NE(placeOf(a).left, placeOf(b).left);
  EXPECT_NE(placeOf(a).top, placeOf(b).top);

  choose(window, "&Iconize All");
  EXPECT_TRUE(IsIconic(a) && IsIconic(b));
  SetWindowPos(a, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  const RECT moved = placeOf(a);
  choose(window, "&Arrange Icons");
  EXPECT_FALSE(samePlace(placeOf(a), moved));
  choose(window, "C&lose All");
  EXPECT_EQ(childCount(), 0u);
  EXPECT_EQ(opened(), "-------");

  // Help: the contents and the search through the help front end, and the
  // library's about box.
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  const std::string helpFile = std::string(temp) + "mdi_test.hlp";
  CloseHandle(CreateFileA(helpFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  const HelpViewers saved = helpViewers();
  helpViewers().winHelp = helpViewers().winHelpText = &recordHelp;
  const Value savedFile = call("GETHELPFILE");
  call("SETHELPFILE", helpFile);
  g_helpCalls.clear();
  choose(help, "&Contents");
  choose(help, "&Search");
  EXPECT_EQ(g_helpCalls, (std::vector<std::string>{helpFile + "|11|0", helpFile + "|261|"}));
  call("SETHELPFILE", savedFile);
  helpViewers() = saved;
  DeleteFileA(helpFile.c_str());
  {
    xbtest::DialogAnswerer about(L"About Torvane", IDOK);
    choose(help, "&About");
    EXPECT_EQ(about.answered().size(), 1u);
  }

  DestroyWindow(fw);
  frame = client = Value();
  window.clear();
  help.clear();
  xbtest::pumpFor(std::chrono::milliseconds(0));
  EXPECT_EQ(HBObject::liveCount(), before);
}
