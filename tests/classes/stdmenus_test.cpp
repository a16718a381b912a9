// The standard File, Edit and Help submenus on a real window: their items,
// messages, accelerators and bitmaps (resources/test_stdmenus.rc has a
// "Copy" bitmap and no "Cut" one), the window commands their items send,
// Paste enabled with the clipboard, Exit closing the window, and the help
// items reaching the help front end (its viewer calls recorded).
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "native/loop.h"
#include "runtime/block.h"
#include "runtime/functions.h"
#include "source/classes/window.h"
#include "source/function/helpfront.h"
#include "tests/classes/text_controls.h"
#include "tests/support/gui.h"

using namespace xb;
using xbtest::hwndOf;
using xbtest::windowOf;

namespace {

// A window class of an application that has the Open and Print the File
// menu asks for.
class TDocWindow : public TWindow {
  XB_OBJECT(TDocWindow)
public:
  // Records, in order, which of the two methods a command reached. Open and Print fill two
  // entries, and the Ctrl+O step expects a third.
  std::vector<std::string> done;
  Value Open() {
    done.push_back("Open");
    return Value();
  }
  Value Print(Args&) override {
    done.push_back("Print");
    return Value();
  }
};

// Open is registered as a new method and Print as an override of TWindow's Print, so the File
// items named after them find this class's code.
XB_CLASS(TDocWindow, TWindow) { c.method<&TDocWindow::Open>("Open").overrides<&TDocWindow::Print>("Print"); }

// A shown window made by New in pixels.
void makeWindow(TWindow& w) {
  std::vector<Value> a = {60,    40,    359,     439,     "Document", 0,      Value(), Value(), Value(), Value(), false,
                          false, Value(), Value(), Value(), Value(),    Value(), Value(), Value(), Value(), true};
  Args args(a.data(), a.size());
  sendArgs(Value(&w), "New", args);
  // The window is shown and painted before any menu is set on it or any command is sent to it.
  ShowWindow(hwndOf(w.hWnd), SW_SHOWNORMAL);
  UpdateWindow(hwndOf(w.hWnd));
}

// Returns the menu's item list by value, so callers can loop over it while sending messages that
// may change the menu.
std::vector<Value> items(const Value& menu) { return send(menu, "aMenuItems").asArray()->items; }

std::vector<std::string> prompts(const Value& menu) {
  std::vector<std::string> list;
  for (const Value& it : items(menu)) {
    const Value p = send(it, "cPrompt");
    // A separator has no string prompt and is listed as "-", the same way the expected lists below
    // mark it.
    list.push_back(p.isString() ? p.asString() : "-");
  }
  return list;
}

// The item of a menu whose prompt starts so.
Value itemNamed(const Value& menu, const std::string& start) {
  // Matches on the start of the prompt so the expected text can leave out the accelerator after
  // the tab. The first item that matches wins.
  for (const Value& it : items(menu))
    if (send(it, "cPrompt").asString().starts_with(start)) return it;
  // When no prompt matches, this records a non-fatal failure and answers nil, so the test keeps
  // running.
  ADD_FAILURE() << "no item " << start;
  return Value();
}

void choose(HWND h, const Value& item) {
  // Sends the item's nId as a WM_COMMAND, the same message a menu click produces. The high word of
  // wParam is 0 and lParam is 0, which mark it as coming from a menu.
  SendMessageA(h, WM_COMMAND, static_cast<WPARAM>(send(item, "nId").asInt()), 0);
}

std::vector<std::string> g_viewer;
Value recordViewer(Args& a) {
  std::string s = "WINHELP";
  for (size_t i = 2; i <= a.count(); ++i) s += "|" + call("CVALTOCHAR", a[i]).asString();
  g_viewer.push_back(s);
  return Value();
}

class StdMenus : public ::testing::Test {
protected:
  void SetUp() override {
    // SetUp clears the loop's main window and keeps the old value, which TearDown puts back. The
    // Ctrl+O step sets it to this window only for the key press.
    savedMain = std::exchange(native::loopState().mainWindow, nullptr);
    makeWindow(*wnd);
  }
  void TearDown() override {
    // The Exit step may already have closed the window, so only a non-null handle is destroyed.
    // The zero-length pump then handles the messages that follow before the main window is
    // restored.
    if (HWND h = hwndOf(wnd->hWnd)) DestroyWindow(h);
    xbtest::pumpFor(std::chrono::milliseconds(0));
    native::loopState().mainWindow = savedMain;
  }
  HWND h() const { return hwndOf(wnd->hWnd); }

  // The object is made when the fixture is built, before SetUp, and SetUp's makeWindow gives it
  // its native window.
  Ref<TDocWindow> wnd = make<TDocWindow>();
  HWND savedMain = nullptr;
};

}  // namespace

TEST_F(StdMenus, FileAndEditItemsSendTheWindowsCommands) {
  // AddFile and AddEdit add to the build that MENUBEGIN opens and MENUEND closes. The help test
  // shows that AddHelp with no build open answers nil.
  Value bar = call("MENUBEGIN");
  const Value fileItem = send(bar, "AddFile");
  const Value editItem = send(bar, "AddEdit");
  call("MENUEND");
  ASSERT_TRUE(fileItem.isObject() && editItem.isObject());
  EXPECT_EQ(send(fileItem, "cPrompt").asString(), "&File");
  // A top-level item's bAction holds its submenu, and the item lists below are read from that
  // submenu.
  const Value file = send(fileItem, "bAction"), edit = send(editItem, "bAction");

  EXPECT_EQ(prompts(file),
            (std::vector<std::string>{"&New...\tCtrl+N", "&Open...\tCtrl+O", "&Save\tCtrl+S", "Save &as...\tAlt+A",
                                      "Save al&l", "-", "&Print...\tCtrl+P", "P&rinter Setup...\tAlt+P", "-",
                                      "&Exit...\tAlt+F4"}));
  EXPECT_EQ(prompts(edit), (std::vector<std::string>{"&Undo\tCtrl+Z", "&Redo\tCtrl+A", "-", "Cu&t\tCtrl+X",
                                                     "&Copy\tCtrl+C", "&Paste\tCtrl+V", "&Delete\tDel", "&Select All",
                                                     "-", "&Find...\tCtrl+F", "Find &Next\tF3", "R&eplace...\tCtrl+H",
                                                     "-", "Pr&operties\tAlt+Enter"}));
  EXPECT_EQ(send(itemNamed(file, "Save &as"), "cMsg").asString(), "Saves the active file under a new name");
  EXPECT_EQ(send(itemNamed(edit, "&Paste"), "cMsg").asString(), "Insert Clipboard contents at the insertion point");

  // The keys of the build's accelerator table: (key, state, command).
  std::vector<std::vector<int64_t>> keys;
  // Each accelerator entry is an array of key, state and command id. Matched with the prompts,
  // state 8 goes with the Ctrl+ items and 16 with the Alt+ ones. Only these seven items get an
  // entry, and Edit contributes only Find.
  for (const Value& k : send(send(bar, "oAccTable"), "aItems").asArray()->items) {
    const auto& e = k.asArray()->items;
    keys.push_back({e[0].asInt(), e[1].asInt(), e[2].asInt()});
  }
  auto id = [](const Value& item) { return send(item, "nId").asInt(); };
  EXPECT_EQ(keys, (std::vector<std::vector<int64_t>>{{'N', 8, id(itemNamed(file, "&New"))},
                                                     {'O', 8, id(itemNamed(file, "&Open"))},
                                                     {'S', 8, id(itemNamed(file, "&Save"))},
                                                     {'A', 16, id(itemNamed(file, "Save &as"))},
                                                     {'P', 8, id(itemNamed(file, "&Print"))},
                                                     {'P', 16, id(itemNamed(file, "P&rinter Setup"))},
                                                     {'F', 8, id(itemNamed(edit, "&Find"))}}));

  // A bitmap only where the resource module has one.
  EXPECT_NE(send(itemNamed(edit, "&Copy"), "hBitmap").asInt(), 0);
  // The resource module has no "Cut" bitmap, so this item's hBitmap stays 0.
  EXPECT_EQ(send(itemNamed(edit, "Cu&t"), "hBitmap").asInt(), 0);

  wnd->SetMenu(bar);
  std::vector<std::string> ran;
  // Each "_b..." assignment gives the window a block that records its own name. The Edit items run
  // these blocks.
  for (const char* data : {"bUnDo", "bReDo", "bCut", "bCopy", "bPaste", "bDelete", "bSelectAll", "bFind", "bFindNext",
                           "bReplace", "bProperties"})
    send(Value(wnd), std::string("_") + data, block([&ran, data](Args&) {
           ran.push_back(data);
           return Value();
         }));
  // Emptying the clipboard leaves Paste with nothing to insert.
  OpenClipboard(h());
  EmptyClipboard();
  CloseClipboard();
  HMENU editMenu = GetSubMenu(GetMenu(h()), 1);
  // WM_INITMENUPOPUP for submenu 1, the Edit menu after File, makes the window update the item
  // states before they are read.
  SendMessageA(h(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(editMenu), 1);
  const Value paste = itemNamed(edit, "&Paste");
  EXPECT_FALSE(send(paste, "lActive").asLogical());
  EXPECT_TRUE(GetMenuState(editMenu, static_cast<UINT>(id(paste)), MF_BYCOMMAND) & MF_GRAYED);
  // Every Edit item is chosen, but the grayed Paste runs no block. That is why the expected list
  // skips bPaste.
  for (const Value& item : items(edit)) choose(h(), item);
  EXPECT_EQ(ran, (std::vector<std::string>{"bUnDo", "bReDo", "bCut", "bCopy", "bDelete", "bSelectAll", "bFind",
                                           "bFindNext", "bReplace", "bProperties"}))
      << "Paste waits for the clipboard";
  // Once the clipboard holds text, the same WM_INITMENUPOPUP turns Paste active.
  send(call("TCLIPBOARD"), "SetText", "some text");
  SendMessageA(h(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(editMenu), 1);
  EXPECT_TRUE(send(paste, "lActive").asLogical());
  ran.clear();
  choose(h(), paste);
  EXPECT_EQ(ran, std::vector<std::string>{"bPaste"});

  // Open and Print go to the window's own class; New has no action.
  for (const char* p : {"&New", "&Open", "&Save", "&Print"}) choose(h(), itemNamed(file, p));
  EXPECT_EQ(wnd->done, (std::vector<std::string>{"Open", "Print"}));
  // Ctrl+O through the program's loop.
  native::loopState().mainWindow = h();
  ASSERT_TRUE(xbtest::focus(h()));
  xbtest::input::key('O', {VK_CONTROL});
  // Polls at most 200 times, 10 ms apart (about two seconds), until Ctrl+O has added the third
  // entry.
  for (int i = 0; i < 200 && wnd->done.size() < 3; ++i) {
    native::sysRefresh();
    Sleep(10);
  }
  native::loopState().mainWindow = nullptr;
  EXPECT_EQ(wnd->done.size(), 3u);

  // A window whose class has no Open: nothing happens, no error.
  {
    // This window's File menu is built separately, and ErrorCatcher checks that choosing Open on
    // it raises no error.
    const Value plain = xbtest::newObject("TWINDOW", {});
    Value other = call("MENUBEGIN");
    const Value otherFile = send(send(other, "AddFile"), "bAction");
    call("MENUEND");
    send(plain, "SetMenu", other);
    xbtest::ErrorCatcher errors;
    choose(windowOf(plain), itemNamed(otherFile, "&Open"));
    EXPECT_TRUE(errors.errors().empty());
    DestroyWindow(windowOf(plain));
  }

  // Exit ends the window.
  choose(h(), itemNamed(file, "&Exit"));
  // Exit closes the window through the message loop, so the test waits until the handle is no
  // longer a window.
  XB_WAIT_UNTIL(!IsWindow(h()));
}

TEST_F(StdMenus, HelpItemsReachTheHelpFrontEnd) {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  const std::string helpFile = std::string(temp) + "stdmenus.hlp";
  // Creates an empty .hlp file in the temp folder so that SETHELPFILE names a file that exists.
  CloseHandle(CreateFileA(helpFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  const HelpViewers saved = helpViewers();
  // Both viewer entries are replaced by the recorder and put back from saved at the end.
  helpViewers().winHelp = helpViewers().winHelpText = &recordViewer;
  g_viewer.clear();
  const Value savedFile = call("GETHELPFILE");
  call("SETHELPFILE", helpFile);

  int abouts = 0;
  EXPECT_TRUE(send(call("TMENU"), "AddHelp").isNil()) << "no build is open";
  Value bar = call("MENUBEGIN");
  // The block given to AddHelp is what About runs, and it counts its calls in abouts.
  const Value help = send(send(bar, "AddHelp", block([&](Args&) {
                                 ++abouts;
                                 return Value();
                               })),
                          "bAction");
  call("MENUEND");
  EXPECT_EQ(prompts(help), (std::vector<std::string>{"&Contents", "&Search for Help on...\tF1", "Using &help", "-",
                                                     "&About..."}));
  wnd->SetMenu(bar);
  // Choosing all five items gives three viewer calls (Contents, Search and Using help, the second
  // one with an empty last field) and one About.
  for (const Value& item : items(help)) choose(h(), item);
  EXPECT_EQ(g_viewer, (std::vector<std::string>{"WINHELP|" + helpFile + "|11|0", "WINHELP|" + helpFile + "|261|",
                                                "WINHELP|" + helpFile + "|11|0"}));
  EXPECT_EQ(abouts, 1);

  call("SETHELPFILE", savedFile);
  helpViewers() = saved;
  DeleteFileA(helpFile.c_str());
}
