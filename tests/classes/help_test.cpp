// Help: the file and topic store, the F1 hook in an open menu, and the
// front ends choosing WinHelp or HTML Help and reaching the viewer calls
// with file and topic (the viewer functions are replaced by recorders).
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "native/libmessages.h"
#include "runtime/functions.h"
#include "source/function/helpfront.h"
#include "tests/support/gui.h"

using namespace xb;

namespace {

std::vector<std::string> g_calls;

Value record(const char* name, Args& a) {
  std::string s = name;
  for (size_t i = 2; i <= a.count(); ++i) s += "|" + call("CVALTOCHAR", a[i]).asString();
  g_calls.push_back(s);
  return Value();
}
Value recWin(Args& a) { return record("WINHELP", a); }
Value recWinC(Args& a) { return record("WINHELPC", a); }
Value recHtml(Args& a) { return record("HTML_HELP", a); }
Value recPop(Args& a) { return record("HTMLPOP", a); }

// Replaces the viewer calls while it lives.
struct Recorders {
  HelpViewers saved = helpViewers();
  Recorders() {
    HelpViewers& v = helpViewers();
    v.winHelp = &recWin, v.winHelpText = &recWinC, v.htmlHelp = &recHtml, v.htmlPopup = &recPop;
    g_calls.clear();
  }
  ~Recorders() { helpViewers() = saved; }
};

int g_menuHelps = 0;
LRESULT CALLBACK countMenuHelp(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == native::WM_QX_MENUHELP) ++g_menuHelps;
  return DefWindowProcA(h, m, w, l);
}

}  // namespace

TEST(Help, NamesAndTopics) {
  EXPECT_TRUE(call("ISCHM", "Guide.CHM").asLogical());
  EXPECT_FALSE(call("ISCHM", "guide.hlp").asLogical());
  EXPECT_EQ(call("EXTHTM", "intro").asString(), "intro.htm");
  EXPECT_EQ(call("EXTHTM", "intro.HTM").asString(), "intro.HTM");
  EXPECT_EQ(call("STRIP_HTM", "start.htm#x").asString(), "start");
  EXPECT_EQ(call("HELPCTRLHWND", 0).asInt(), 0);
  call("SETHELPFILE");
  const std::string before = call("GETHELPFILE").asString();
  call("SETHELPFILE");
  EXPECT_EQ(call("GETHELPFILE").asString(), before);
}

// The front ends: HTML Help for ".chm", WinHelp otherwise, with the file
// and the topic; a missing file gives the message and no viewer call.
TEST(Help, FrontEnds) {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  const std::string chm = std::string(temp) + "Guide.CHM", hlp = std::string(temp) + "guide.hlp";
  for (const std::string& f : {chm, hlp})
    CloseHandle(CreateFileA(f.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  Recorders rec;
  call("SETHELPFILE", chm);
  call("CHMHELPTOPIC", "intro");
  call("CHMHELPTOPIC", "intro.HTM");
  call("CHMHELPTOPIC", 12);
  call("CHMHELPTOPIC");
  call("SETHELPFILE", hlp);
  call("SETHELPTOPIC", "start.htm#x");
  call("HELPTOPIC");
  call("HELPTOPIC", 7);
  call("HELPSEARCH", "abc");
  call("SETHELPTOPIC");
  EXPECT_EQ(g_calls, (std::vector<std::string>{
                         "HTML_HELP|" + chm + "|0|intro.htm", "HTML_HELP|" + chm + "|0|intro.HTM",
                         "HTML_HELP|" + chm + "|15|12", "HTML_HELP|" + chm + "|1", "WINHELPC|" + hlp + "|257|start",
                         "WINHELP|" + hlp + "|1|7", "WINHELPC|" + hlp + "|261|abc"}));

  g_calls.clear();
  xbtest::DialogAnswerer answer(L" Attention", IDOK);
  call("SETHELPFILE", std::string(temp) + "missing.hlp");
  EXPECT_FALSE(call("HELPTOPIC").asLogical());
  EXPECT_TRUE(g_calls.empty());
  ASSERT_EQ(answer.answered().size(), 1u);
  EXPECT_NE(answer.answered()[0].text.find(L"are not exist"), std::wstring::npos);
  DeleteFileA(chm.c_str());
  DeleteFileA(hlp.c_str());
}

// F1 pressed while a pull-down menu is open posts the menu-help message to
// the active window once.
TEST(Help, F1InAMenu) {
  call("SETHELPFILE", "docs\\Ambrel.hlp");
  g_menuHelps = 0;
  WNDCLASSA wc{};
  wc.lpfnWndProc = &countMenuHelp;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "HelpF1Test";
  RegisterClassA(&wc);
  HMENU bar = CreateMenu(), pop = CreatePopupMenu();
  AppendMenuA(pop, MF_STRING, 101, "&Item");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(pop), "&File");
  HWND h = CreateWindowA("HelpF1Test", "F1", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, nullptr, bar,
                         wc.hInstance, nullptr);
  SetForegroundWindow(h);
  xbtest::pumpFor(std::chrono::milliseconds(50));
  // Opens the menu (a modal menu loop) with keys; F1 then Escape twice.
  xbtest::focus(h);
  xbtest::input::key(VK_F10);
  xbtest::input::key(VK_DOWN);
  xbtest::input::key(VK_F1);
  xbtest::input::key(VK_ESCAPE);
  xbtest::input::key(VK_ESCAPE);
  xbtest::pumpFor(std::chrono::milliseconds(300));
  EXPECT_EQ(g_menuHelps, 1);
  DestroyWindow(h);
  UnregisterClassA("HelpF1Test", wc.hInstance);
}
