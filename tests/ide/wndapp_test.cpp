// The application window under Wine: over a folder of the test's own, a
// window titled with the mask, with its bar of three buttons and a tab per
// entry (files and folders, lower case, in order; "." and ".." not), the
// tabs across the bottom of the client area however the window is sized;
// APPLICATION's folder, missing here, gives a window without tabs.
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ide/wndapp.h"
#include "native/native.h"
#include "runtime/object.h"
#include "source/classes/bar.h"
#include "source/classes/members.h"
#include "source/classes/tabs.h"
#include "tests/support/fixtures.h"
#include "tests/support/gui.h"
#include "tests/support/steps.h"

using namespace xb;
namespace fs = std::filesystem;

namespace {

std::string textOf(HWND h) {
  char text[MAX_PATH] = {};
  GetWindowTextA(h, text, sizeof text);
  return text;
}

std::vector<std::string> texts(const Value& list) {
  std::vector<std::string> out;
  for (const Value& v : list.asArray()->items) out.push_back(v.asString());
  return out;
}

// The tabs' place in the window's client area.
RECT placeOf(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  MapWindowPoints(nullptr, GetParent(h), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace

TEST(ApplicationWindow, TabsTheFolderEntriesAlongTheBottom) {
  const xbtest::ScratchFolder scratch{xbtest::tempFolder(), "xb_wndapp"};
  const fs::path folder = scratch.path();
  fs::create_directories(folder / "Sub");
  std::ofstream(folder / "Beta.TXT") << "b";
  std::ofstream(folder / "alpha.prg") << "a";
  std::ofstream(folder / "Gamma") << "";
  const std::string mask = (folder / "*.*").string();

  const Value wnd = create<TWndApp>(mask);
  auto* window = as<TWndApp>(wnd);
  ASSERT_NE(window, nullptr);
  HWND h = hwndOf(window->hWnd);
  ShowWindow(h, SW_SHOWNORMAL);
  UpdateWindow(h);
  EXPECT_EQ(textOf(h), mask);
  EXPECT_EQ(as<TBar>(window->oBar)->aControls.asArray()->items.size(), 3u);
  auto* tabs = as<TTabs>(window->oTabs);
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(texts(tabs->aPrompts), (std::vector<std::string>{"alpha.prg", "beta.txt", "gamma", "sub"}));

  for (const SIZE size : {SIZE{500, 300}, SIZE{320, 420}}) {
    SCOPED_TRACE(size.cx);
    SetWindowPos(h, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    xbtest::pumpFor(std::chrono::milliseconds(0));
    RECT client{};
    GetClientRect(h, &client);
    const RECT at = placeOf(hwndOf(tabs->hWnd));
    EXPECT_EQ(at.top, client.bottom - 20);
    EXPECT_EQ(at.left, 0);
    EXPECT_EQ(at.bottom - at.top, 20);
    EXPECT_EQ(at.right - at.left, client.right + 1);
    EXPECT_TRUE(IsWindowVisible(hwndOf(tabs->hWnd)));
  }
  xbtest::captureClient(h).saveArtifact("application_window");
  DestroyWindow(h);
  xbtest::pumpFor(std::chrono::milliseconds(0));
}

TEST(ApplicationWindow, AMissingFolderGivesNoTabs) {
  ASSERT_EQ(GetFileAttributesA("c:\\Test"), INVALID_FILE_ATTRIBUTES) << "the test needs no folder c:\\Test";
  HWND h = nullptr;
  xbtest::driveSteps({[&] { return (h = FindWindowA(nullptr, "c:\\Test\\*.*")) != nullptr; },
                      [&] {
                        auto* window = as<TWndApp>(fn::OWNDFROMHWND(native::handleValue(h)));
                        EXPECT_NE(window, nullptr);
                        EXPECT_TRUE(window && window->oTabs.isNil());
                        PostMessageA(h, WM_CLOSE, 0, 0);
                        return true;
                      }},
                     [] { fn::APPLICATION(); }, 200, [&] { PostMessageA(h, WM_CLOSE, 0, 0); });
}
