// The Tools menu under Wine: the menu built from the ini file's [Tools]
// lines, the dialog "Tools Settings" driven with the mouse and keys as a
// user drives it (adding a program through the file dialog, deleting,
// moving and renaming tools, a refused comma, cancelling), the lines it
// saves and the menu it rebuilds, and a tool's program started quoted.
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ide/tools.h"
#include "runtime/functions.h"
#include "runtime/object.h"
#include "source/classes/menu.h"
#include "source/classes/window.h"
#include "tests/support/child.h"
#include "tests/support/dialogsteps.h"
#include "tests/support/fixtures.h"
#include "tests/support/gui.h"
#include "tests/support/live.h"
#include "tests/support/steps.h"

using namespace xb;
namespace fs = std::filesystem;

namespace {

constexpr int kList = 110, kUp = 120, kAdd = 140, kDelete = 150, kMenuText = 180;

HWND handleOf(const Value& v) { return reinterpret_cast<HWND>(static_cast<intptr_t>(v.asInt())); }

constexpr const char* kTools = "Tools Settings";
HWND toolsDialog() { return xbtest::visibleDialog(kTools); }

void clickControl(int id) {
  HWND h = GetDlgItem(toolsDialog(), id);
  xbtest::post::click(h, xbtest::centreOf(h));
}

void clickRow(int row) {
  HWND list = GetDlgItem(toolsDialog(), kList);
  RECT r{};
  SendMessageA(list, LB_GETITEMRECT, row - 1, reinterpret_cast<LPARAM>(&r));
  xbtest::post::click(list, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

// Types a whole menu text into its field: from its start, as many
// characters as the field holds, so the field is left at its end.
void typeMenuText(const std::wstring& text) {
  HWND edit = GetDlgItem(toolsDialog(), kMenuText);
  xbtest::post::click(edit, {2, 4});
  xbtest::post::key(edit, VK_HOME);
  std::wstring full = text;
  full.resize(20, L' ');
  xbtest::post::text(edit, full);
}

void closeWith(int id) { PostMessageA(toolsDialog(), WM_COMMAND, id, 0); }

std::vector<std::string> listRows() {
  HWND list = GetDlgItem(toolsDialog(), kList);
  std::vector<std::string> rows;
  const int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[256] = {};
    SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    rows.push_back(text);
  }
  return rows;
}

// Steps run from a thread timer while the dialog's loop runs; a step that
// answers false is tried again at the next tick (a window it waits for is
// not up yet). The loop is ended when the steps do not finish in time.
void drive(std::vector<std::function<bool()>> steps, const std::function<void()>& loop) {
  xbtest::driveSteps(std::move(steps), loop, 400, xbtest::cancelDialog(kTools));
}

// Waits for the dialog, then acts.
std::function<bool()> whenUp(std::function<void()> act) {
  return xbtest::whenDialog(kTools, [act = std::move(act)](HWND) { act(); });
}

class ToolsMenu : public ::testing::Test {
protected:
  void TearDown() override {
    if (HWND h = handleOf(send(window, "hWnd"))) DestroyWindow(h);
    window = popup = Value();
    xbtest::pumpFor(std::chrono::milliseconds(0));
  }

  void writeTools(const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size(); ++i)
      WritePrivateProfileStringA("Tools", std::to_string(i + 1).c_str(), lines[i].c_str(), ini.c_str());
  }
  std::string key(int n) {
    char value[512] = {};
    GetPrivateProfileStringA("Tools", std::to_string(n).c_str(), "(missing)", value, sizeof value, ini.c_str());
    return value;
  }

  // A window whose menu bar holds the Tools popup, named to the ini file
  // as the environment names it: relative to the current folder.
  void buildMenu(const char* iniName = ".\\ambrel.ini") {
    fn::MENUBEGIN(false);
    popup = fn::MENUADDTOOLS(iniName);
    const Value bar = fn::MENUEND();
    std::vector<Value> a = {10,      10,      200,     400,     "Tools host", Value(), bar,     Value(),
                            Value(), Value(), false,   false,   Value(),      Value(), Value(), Value(),
                            Value(), Value(), Value(), Value(), true};
    window = call("TWINDOW");
    Args args(a.data(), a.size());
    sendArgs(window, "New", args);
    ShowWindow(handleOf(send(window, "hWnd")), SW_SHOWNORMAL);
  }
  // The prompts of the Tools popup's items ("" a separator), which are as
  // many as the entries of its Windows menu.
  std::vector<std::string> menuPrompts() {
    HMENU h = reinterpret_cast<HMENU>(static_cast<intptr_t>(send(popup, "hMenu").asInt()));
    std::vector<std::string> prompts;
    for (const Value& item : send(popup, "aItems").asArray()->items) prompts.push_back(send(item, "cPrompt").asString());
    EXPECT_EQ(GetMenuItemCount(h), static_cast<int>(prompts.size()));
    return prompts;
  }
  void runDialog(std::vector<std::function<bool()>> steps) {
    drive(std::move(steps), [] { fn::TOOLSSETUP(); });
  }

  xbtest::ScratchFolder scratch{xbtest::tempFolder(), "xb_tools"};
  const fs::path folder = scratch.path();
  const std::string ini = (folder / "ambrel.ini").string();
  Value window, popup;
};

}  // namespace

// A bare ini name is the current folder's file too, not the Windows
// folder's.
TEST_F(ToolsMenu, MenuListsTheLinesUpToTheFirstEmptyKey) {
  writeTools({"Notepad,c:\\windows\\notepad.exe", "Calc,calc.exe,/x", ""});
  WritePrivateProfileStringA("Tools", "4", "Hidden,hidden.exe", ini.c_str());
  buildMenu("ambrel.ini");
  EXPECT_EQ(menuPrompts(), (std::vector<std::string>{"Notepad", "Calc", "", "&Settings..."}));
  const std::vector<Value>& items = send(popup, "aItems").asArray()->items;
  EXPECT_EQ(send(items[0], "cMsg").asString(), "c:\\windows\\notepad.exe");
  EXPECT_EQ(send(items.back(), "cMsg").asString(), "User defined tools");
  EXPECT_NE(send(items.back(), "hBitmap").asInt(), 0) << "the bitmap \"Tools\"";
}

// With no [Tools] section, opening the dialog writes the first line, and
// Ok puts it into the menu above the separator.
TEST_F(ToolsMenu, FirstOpeningWritesNotDefined) {
  buildMenu();
  EXPECT_EQ(menuPrompts(), (std::vector<std::string>{"", "&Settings..."}));
  std::string written, rows;
  runDialog({whenUp([&] {
               written = key(1);
               rows = listRows().empty() ? "" : listRows()[0];
             }),
             whenUp([] { clickControl(IDOK); })});
  EXPECT_EQ(written, "Not defined,,,,");
  EXPECT_EQ(rows, "Not defined");
  EXPECT_EQ(menuPrompts(), (std::vector<std::string>{"Not defined", "", "&Settings..."}));
}

// Add: the program chosen in the file dialog becomes a tool named after
// its file. A path with a comma would split the line: it is refused with a
// message and nothing is added.
TEST_F(ToolsMenu, AddingAProgramThroughTheFileDialog) {
  struct Case {
    const char* file;
    std::vector<std::string> rows, menu;
    std::wstring message;
  };
  const std::vector<Case> cases = {
      {"NotePad.exe", {"Calc", "Notepad"}, {"Calc", "Notepad", "", "&Settings..."}, L""},
      {"Note,Pad.exe", {"Calc"}, {"Calc", "", "&Settings..."}, L"A program path cannot hold a comma"},
  };
  fs::create_directories(folder / "My Tools");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    fs::remove(ini);
    writeTools({"Calc,calc.exe"});
    const fs::path program = folder / "My Tools" / c.file;
    std::ofstream(program.string()) << "x";
    buildMenu();
    xbtest::DialogAnswerer stop(L"Stop", IDOK);
    std::vector<std::string> rows;
    runDialog({whenUp([] { clickControl(kAdd); }),
               [&] { return xbtest::chooseFile("Select a tool", program.string()); },
               xbtest::whenGone({"Select a tool", "Stop"}, [&] { rows = listRows(); }),
               whenUp([] { clickControl(IDOK); })});
    EXPECT_EQ(rows, c.rows);
    std::string lower = program.string();
    CharLowerA(lower.data());
    EXPECT_EQ(key(2), c.message.empty() ? "Notepad," + lower : "") << "key 2 is emptied, one past the line read";
    EXPECT_EQ(menuPrompts(), c.menu);
    const std::vector<xbtest::AnsweredDialog> told = stop.answered();
    EXPECT_EQ(told.empty() ? L"" : told[0].text, c.message);
    DestroyWindow(handleOf(send(window, "hWnd")));
  }
}

struct Edit {
  const char* what;
  std::vector<std::function<bool()>> steps;
  std::vector<std::string> keys;  // keys 1 to 4 afterwards (4 emptied: one past the lines read)
  std::vector<std::string> menu;
};

TEST_F(ToolsMenu, DeleteMoveAndRenameAreSavedByOk) {
  const std::vector<Edit> cases = {
      {"delete the second",
       {whenUp([] { clickRow(2); }), xbtest::pauseStep(), whenUp([] { clickControl(kDelete); }), xbtest::pauseStep(),
        whenUp([] { clickControl(IDOK); })},
       {"A,a.exe", "C,c.exe", "", ""},
       {"A", "C", "", "&Settings..."}},
      {"move the third up",
       {whenUp([] { clickRow(3); }), xbtest::pauseStep(), whenUp([] { clickControl(kUp); }), xbtest::pauseStep(),
        whenUp([] { clickControl(IDOK); })},
       {"A,a.exe", "C,c.exe", "B,b.exe,-b", ""},
       {"A", "C", "B", "", "&Settings..."}},
      {"rename the second",
       {whenUp([] { clickRow(2); }), xbtest::pauseStep(), whenUp([] { typeMenuText(L"Edit"); }), xbtest::pauseStep(),
        whenUp([] { clickControl(IDOK); })},
       {"A,a.exe", "Edit,b.exe,-b", "C,c.exe", ""},
       {"A", "Edit", "C", "", "&Settings..."}},
  };
  for (const Edit& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(ini);
    writeTools({"A,a.exe", "B,b.exe,-b", "C,c.exe"});
    buildMenu();
    runDialog(c.steps);
    EXPECT_EQ((std::vector<std::string>{key(1), key(2), key(3), key(4)}), c.keys);
    EXPECT_EQ(menuPrompts(), c.menu);
    DestroyWindow(handleOf(send(window, "hWnd")));
  }
}

// A menu text with a comma would split into other fields: leaving the field
// with one is refused with a message, the field keeps the focus, and
// closing without Ok writes nothing. The dialog leaves no object behind.
TEST_F(ToolsMenu, CommaInMenuTextIsRefusedAndCancelWritesNothing) {
  writeTools({"A,a.exe", "B,b.exe"});
  buildMenu();
  const int64_t objects = xbtest::liveObjects();
  xbtest::DialogAnswerer stop(L"Stop", IDOK);
  bool keptFocus = false;
  std::vector<std::string> rows;
  runDialog({whenUp([] { clickRow(1); }), xbtest::pauseStep(), whenUp([] { typeMenuText(L"Ed,it"); }),
             [&] { return !stop.answered().empty(); }, xbtest::pauseStep(),
             whenUp([&] {
               keptFocus = GetFocus() == GetDlgItem(toolsDialog(), kMenuText);
               rows = listRows();
               closeWith(IDCANCEL);
             })});
  ASSERT_EQ(stop.answered().size(), 1u);
  EXPECT_EQ(stop.answered()[0].text, L"A menu text cannot hold a comma");
  EXPECT_TRUE(keptFocus);
  EXPECT_EQ(rows, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(key(1), "A,a.exe");
  EXPECT_EQ(key(3), "(missing)");
  EXPECT_EQ(menuPrompts(), (std::vector<std::string>{"A", "B", "", "&Settings..."}));
  xbtest::pumpFor(std::chrono::milliseconds(0));
  EXPECT_EQ(xbtest::liveObjects(), objects);
}

// The item starts its program by its full path, quoted: a folder with a
// blank does not cut it. An entry without program starts nothing.
TEST_F(ToolsMenu, ChoosingAToolStartsItsProgramQuoted) {
  fs::create_directories(folder / "my tools");
  const fs::path program = folder / "my tools" / "xbchild.exe";
  fs::copy_file(xbtest::besideTests("xbchild.exe"), program);
  writeTools({"Not defined,,,,", "Child," + program.string() + ",ignored"});
  buildMenu();
  xbtest::ChildRecord record;
  HMENU h = reinterpret_cast<HMENU>(static_cast<intptr_t>(send(popup, "hMenu").asInt()));
  HWND wnd = handleOf(send(window, "hWnd"));
  PostMessageA(wnd, WM_COMMAND, GetMenuItemID(h, 0), 0);
  PostMessageA(wnd, WM_COMMAND, GetMenuItemID(h, 1), 0);
  XB_WAIT_UNTIL(!record.lines().empty());
  xbtest::pumpFor(std::chrono::milliseconds(300));
  const std::vector<xbtest::ChildStart> starts = record.lines();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(lstrcmpiA(starts[0].program.c_str(), program.string().c_str()), 0) << starts[0].program;
  EXPECT_EQ(starts[0].commandLine, "\"" + program.string() + "\"");
}
