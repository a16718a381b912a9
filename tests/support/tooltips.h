// The text that a tooltip window holds for a tool window, and a wait for
// a tooltip of this program that shows a given text over it.
//
//   xbtest::input::mouseMove(button, {10, 10});
//   EXPECT_TRUE(xbtest::tooltipShows(button, "Red button"));
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <string>

#include "tests/support/pump.h"

namespace xbtest {

// The text the tooltip window `tip` holds for the tool window `tool`.
inline std::string tooltipText(HWND tip, HWND tool) {
  char text[80] = {};
  TTTOOLINFOA info{};
  info.cbSize = TTTOOLINFOA_V2_SIZE;
  info.hwnd = tool;
  info.lpszText = text;
  SendMessageA(tip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&info));
  return text;
}

// Whether one of the program's tooltip windows comes to hold `text` for
// `tool` within the time given.
inline bool tooltipShows(HWND tool, const std::string& text,
                         std::chrono::milliseconds timeout = std::chrono::milliseconds(3000)) {
  return static_cast<bool>(waitUntil(
      [&] {
        for (HWND w = FindWindowExA(nullptr, nullptr, TOOLTIPS_CLASSA, nullptr); w;
             w = FindWindowExA(nullptr, w, TOOLTIPS_CLASSA, nullptr))
          if (tooltipText(w, tool) == text) return true;
        return false;
      },
      "the tooltip \"" + text + "\"", timeout));
}

}  // namespace xbtest
