// The message loop and its state: the running flag, the application's main
// window, the single accelerator table, the last typed character and the
// table of modeless dialogs that get keyboard navigation.
#pragma once
#include <windows.h>

#include <array>
#include <cstdint>
#include "runtime/functions.h"

namespace xb::native {

constexpr size_t kModelessSlots = 1500;

struct LoopState {
  int running = 0;          // 1 while WINRUN or a modal dialog call runs
  HWND mainWindow = nullptr;
  HACCEL accelTable = nullptr;
  uint16_t lastChar = 0;    // wParam of the last WM_CHAR taken from the queue
  std::array<HWND, kModelessSlots> modeless{};
  uint16_t highest = 0;     // highest slot ever filled and not yet shrunk
  HWND accepting = nullptr; // the dialog that took the last message
};

LoopState& loopState() noexcept;

// Sets the loop's accelerator table and answers the previous one.
HACCEL exchangeAccelTable(HACCEL table) noexcept;

// Offers a message to the registered modeless dialogs; true when one took it.
bool isModelessDlgMsg(MSG& msg) noexcept;
bool regDialog(HWND hDlg) noexcept;
bool deregDialog(HWND hDlg) noexcept;

// Runs the loop until WM_QUIT; while it runs, hWnd (when not 0) is the main
// window.
void winRun(HWND hWnd);
// Processes the queued messages without waiting; false when it took WM_QUIT.
// With `keepInput`, the mouse and keyboard input stays queued for later.
bool sysRefresh(bool keepInput = false);

}  // namespace xb::native

// Functions of this module that C++ code calls directly (xb::fn::NAME).
XB_FUNC_DECL(CANREGDIALOG)
XB_FUNC_DECL(LWRUNNING)
XB_FUNC_DECL(SYSREFRESH)
