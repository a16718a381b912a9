// The environment's object inspector seen from a scenario test: a row of
// its grid chosen by keys, and a row's value typed in.
//
//   xbtest::inspector::typeInRow(app, 0, L"&Go");
#pragma once

#include <windows.h>

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/ambrel_app.h"
#include "tests/support/input.h"
#include "tests/support/pump.h"

namespace xbtest::inspector {

// The inspector's grid with its row `row` (0 the first) chosen by keys.
inline HWND chooseRow(const AmbrelApp& app, int row) {
  const HWND grid = AmbrelApp::control(app.window("TINSPECTOR"), "TXBROWSE");
  EXPECT_NE(grid, nullptr);
  if (!grid) return nullptr;
  AmbrelApp::click(grid, {130, 30});
  AmbrelApp::key(VK_HOME);
  for (int i = 0; i < row; ++i) AmbrelApp::key(VK_DOWN);
  pumpFor(std::chrono::milliseconds(100));
  return grid;
}

// Row `row`'s value opened with Enter, replaced by `text` and stored with
// Enter.
inline void typeInRow(const AmbrelApp& app, int row, const std::wstring& text) {
  ASSERT_NE(chooseRow(app, row), nullptr);
  AmbrelApp::key(VK_RETURN);
  pumpFor(std::chrono::milliseconds(200));
  AmbrelApp::key(VK_HOME);
  AmbrelApp::key(VK_END, {VK_SHIFT});
  input::text(text);
  pumpFor(std::chrono::milliseconds(100));
  AmbrelApp::key(VK_RETURN);
  pumpFor(std::chrono::milliseconds(200));
}

}  // namespace xbtest::inspector
