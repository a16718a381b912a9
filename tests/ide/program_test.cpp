// The program ambrel itself, started as a user starts it: its windows come
// up (the main window with its title, the inspector, the code window and
// the first form shown, the project window hidden); closing the main window
// from its system menu asks "Want to end ?", Yes ends the process with exit
// code 0 and an untouched new project leaves no project file behind.
#include <windows.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/child.h"
#include "tests/support/gui.h"

namespace fs = std::filesystem;

namespace {

struct Shown {
  HWND hwnd;
  std::string className, title;
  bool visible;
};

std::vector<Shown> windowsOf(DWORD pid) {
  struct Search {
    DWORD pid;
    std::vector<Shown> found;
  } search{pid, {}};
  EnumWindows(
      [](HWND h, LPARAM p) {
        auto* s = reinterpret_cast<Search*>(p);
        DWORD owner = 0;
        GetWindowThreadProcessId(h, &owner);
        if (owner != s->pid) return TRUE;
        char cls[64] = {}, title[256] = {};
        GetClassNameA(h, cls, sizeof cls);
        GetWindowTextA(h, title, sizeof title);
        s->found.push_back({h, cls, title, IsWindowVisible(h) != FALSE});
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

const Shown* find(const std::vector<Shown>& all, const std::string& cls) {
  for (const Shown& w : all)
    if (w.className == cls) return &w;
  return nullptr;
}

TEST(Program, StartsWithItsWindowsAndEndsAsked) {
  const fs::path work = fs::temp_directory_path() / ("ambrel program " + std::to_string(GetTickCount64()));
  fs::create_directories(work);
  const std::string exe = fs::weakly_canonical(fs::path(xbtest::besideTests("")) / ".." / "ide" / "ambrel.exe").string();
  ASSERT_TRUE(fs::exists(exe)) << exe;

  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::string cmd = "\"" + exe + "\"";
  ASSERT_TRUE(CreateProcessA(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, work.string().c_str(), &si,
                             &pi));

  std::vector<Shown> all;
  const bool up = xbtest::waitUntil(
      [&] {
        all = windowsOf(pi.dwProcessId);
        const Shown* main = find(all, "TWINDOW");
        const Shown* form = find(all, "TDESIGNER");
        return main && main->visible && form && form->visible;
      },
      "the environment's windows", std::chrono::seconds(60));
  EXPECT_TRUE(up);
  if (up) {
    const Shown* main = find(all, "TWINDOW");
    EXPECT_EQ(main->title, "Ambrel Torvane for Harbour - project1.fpr");
    EXPECT_TRUE(IsZoomed(main->hwnd));
    EXPECT_NE(GetMenu(main->hwnd), nullptr);
    for (const char* cls : {"TINSPECTOR", "TWNDCODE", "TDESIGNER"}) {
      const Shown* w = find(all, cls);
      ASSERT_NE(w, nullptr) << cls;
      EXPECT_TRUE(w->visible) << cls;
    }
    EXPECT_EQ(find(all, "TDESIGNER")->title, "Form1");
    ASSERT_NE(find(all, "TWNDPRJ"), nullptr);
    EXPECT_FALSE(find(all, "TWNDPRJ")->visible);

    // The system menu's Close, then Yes in the box it asks with.
    PostMessageA(main->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    HWND box = nullptr;
    EXPECT_TRUE(xbtest::waitUntil(
        [&] {
          for (const Shown& w : windowsOf(pi.dwProcessId))
            if (w.className == "#32770" && w.visible && w.title == "Select an option") box = w.hwnd;
          return box != nullptr;
        },
        "the question"));
    if (box) {
      char text[64] = {};
      GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
      EXPECT_STREQ(text, "Want to end ?");
      PostMessageA(box, WM_COMMAND, IDYES, 0);
    }
  }
  const bool ended = WaitForSingleObject(pi.hProcess, 30000) == WAIT_OBJECT_0;
  EXPECT_TRUE(ended);
  if (!ended) TerminateProcess(pi.hProcess, 1);
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  EXPECT_EQ(code, 0u);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  EXPECT_FALSE(fs::exists(work / "project1.fpr"));
  EXPECT_FALSE(fs::exists(work / "form1.prg"));
  std::error_code ignored;
  fs::remove_all(work, ignored);
}

}  // namespace
