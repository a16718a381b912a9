// The task list (titles of the top-level windows), the task-manager switch
// and the alert of a DLL function whose DLL cannot be loaded.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/functions.h"
#include "source/function/dllfunction.h"
#include "tests/support/gui.h"

using namespace xb;

namespace {

// Makes a visible popup with no owner or parent, so it counts as a top-level window whose title is
// the given text.
HWND topLevel(const char* title) {
  return CreateWindowExA(0, "STATIC", title, WS_POPUP | WS_VISIBLE, 10, 10, 60, 40, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

// Collects an array Value's items as strings, in order; the argument must hold an array.
std::vector<std::string> texts(const Value& a) {
  std::vector<std::string> v;
  for (const Value& x : a.asArray()->items) v.push_back(x.asString());
  return v;
}

}  // namespace

TEST(TaskList, GivesEachTopLevelTitleOnce) {
  // Two windows share one title and two have empty titles, so the counts below check that repeated
  // titles, empty ones included, appear once each.
  HWND a = topLevel("Xb task one"), b = topLevel("Xb task two"), c = topLevel("Xb task two");
  HWND d = topLevel(""), e = topLevel("");
  SetActiveWindow(a);
  // Processes pending messages so the new windows are fully set up before the titles are read.
  xbtest::pumpFor(std::chrono::milliseconds(20));
  const std::vector<std::string> titles = texts(call("GETTASKS"));
  EXPECT_EQ(std::count(titles.begin(), titles.end(), "Xb task one"), 1);
  EXPECT_EQ(std::count(titles.begin(), titles.end(), "Xb task two"), 1);
  EXPECT_EQ(std::count(titles.begin(), titles.end(), ""), 1);
  for (HWND w : {a, b, c, d, e}) DestroyWindow(w);
}

TEST(TaskList, TaskManagerSwitch) {
  const char* path = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";
  // SETTASKMANAGER with false should store DisableTaskMgr as 1 under the current user's policy
  // key, and with true should store 0.
  for (const auto& [enable, expected] : {std::pair{false, 1u}, {true, 0u}}) {
    call("SETTASKMANAGER", enable);
    // 99 is a sentinel that neither case expects, so a value that was never written fails the
    // check; size must hold the buffer size on entry.
    DWORD v = 99, size = sizeof v;
    ASSERT_EQ(RegGetValueA(HKEY_CURRENT_USER, path, "DisableTaskMgr", RRF_RT_REG_DWORD, nullptr, &v, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(v, expected) << enable;
  }
  HKEY key;
  // Removes the value the test wrote.
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
    RegDeleteValueA(key, "DisableTaskMgr");
    RegCloseKey(key);
  }
}

TEST(DllFunction, CallsByNameAndAlertsWhenTheDllIsMissing) {
  // MulDiv(10, 3, 2) computes 10 * 3 / 2 = 15; the braced list gives one type entry per argument.
  EXPECT_EQ(dllCall("kernel32.dll", "MulDiv", native::kDllLong, {3, 3, 3}, 10, 3, 2).asInt(), 15);
  // a module handle is used as it is, and stays loaded
  HMODULE k = GetModuleHandleA("kernel32.dll");
  const Value h(static_cast<int64_t>(reinterpret_cast<intptr_t>(k)));
  // lstrlenA("abcd") returns 4, with the string passed as a buffer argument.
  EXPECT_EQ(dllCall(h, "lstrlenA", native::kDllLong, {native::kDllBuffer}, "abcd").asInt(), 4);
  EXPECT_EQ(GetModuleHandleA("kernel32.dll"), k);
  // A DLL that loads but lacks the named export yields nil.
  EXPECT_TRUE(dllCall("kernel32.dll", "NoSuchExportXb", native::kDllLong, {}).isNil());

  // Answers the "Alert" dialog with OK and records its text, so the failed load below does not
  // block the test.
  xbtest::DialogAnswerer alert(L"Alert", IDOK);
  EXPECT_TRUE(dllCall("no_such_library_xb.dll", "Anything", native::kDllLong, {}).isNil());
  ASSERT_EQ(alert.answered().size(), 1u);
  EXPECT_EQ(alert.answered()[0].text, L"Error code: 0 loading no_such_library_xb.dll");
}
