// The message loop (WINRUN), SYSREFRESH and the modeless-dialog table.
#include "native/loop.h"

#include "native/native.h"
#include "runtime/error.h"
#include "runtime/functions.h"

namespace xb::native {

namespace {

// Runs after each message, so lastChar holds the latest WM_CHAR either loop took.
void noteChar(const MSG& msg) noexcept {
  if (msg.message == WM_CHAR) loopState().lastChar = static_cast<uint16_t>(msg.wParam);
}

void translateAndDispatch(MSG& msg) {
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
}

}  // namespace

// One static, built on first use, shared by both loops and the dialog table.
LoopState& loopState() noexcept {
  static LoopState state;
  return state;
}

HACCEL exchangeAccelTable(HACCEL table) noexcept {
  HACCEL previous = loopState().accelTable;
  loopState().accelTable = table;
  return previous;
}

// The dialog that took the previous message is tried first, then slots 0 to highest; whichever
// accepts is tried first next time.
bool isModelessDlgMsg(MSG& msg) noexcept {
  LoopState& s = loopState();
  if (s.accepting && IsDialogMessageA(s.accepting, &msg)) return true;
  for (size_t i = 0; i <= s.highest; ++i) {
    if (HWND dlg = s.modeless[i]; dlg && IsDialogMessageA(dlg, &msg)) {
      s.accepting = dlg;
      return true;
    }
  }
  return false;
}

// Fills the lowest empty slot, raising highest when needed; false when every slot is taken. A
// handle registered twice takes two slots.
bool regDialog(HWND hDlg) noexcept {
  LoopState& s = loopState();
  for (size_t i = 0; i < kModelessSlots; ++i) {
    if (!s.modeless[i]) {
      s.modeless[i] = hDlg;
      if (i > s.highest) s.highest = static_cast<uint16_t>(i);
      return true;
    }
  }
  return false;
}

// Clears the first slot holding hDlg; if that was highest, highest drops to the nearest lower
// filled slot, e.g. with slots 0 and 3 filled, removing 3 leaves highest 0.
bool deregDialog(HWND hDlg) noexcept {
  LoopState& s = loopState();
  for (size_t i = 0; i < kModelessSlots; ++i) {
    if (s.modeless[i] != hDlg) continue;
    s.modeless[i] = nullptr;
    if (s.accepting == hDlg) s.accepting = nullptr;
    if (i == s.highest) {
      for (size_t j = i; j-- > 0;) {
        if (s.modeless[j]) {
          s.highest = static_cast<uint16_t>(j);
          break;
        }
      }
    }
    return true;
  }
  return false;
}

void winRun(HWND hWnd) {
  LoopState& s = loopState();
  // The main window from before the loop comes back after it, unless it
  // was destroyed meanwhile (it may be the very window the loop ran).
  const HWND before = s.mainWindow;
  // Its destructor runs on the normal end and when QuitRequest is thrown, restoring the main
  // window either way.
  struct Restore {
    HWND before;
    ~Restore() { loopState().mainWindow = before && IsWindow(before) ? before : nullptr; }
  } restore{before};
  s.running = 1;
  if (hWnd) s.mainWindow = hWnd;
  MSG msg{};
  while (msg.message != WM_QUIT) {
    // WaitMessage sleeps until something new is queued rather than spinning.
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      WaitMessage();
      continue;
    }
    if (!isModelessDlgMsg(msg)) {
      if (!(s.accelTable && msg.message != WM_QUIT && TranslateAcceleratorA(s.mainWindow, s.accelTable, &msg)))
        translateAndDispatch(msg);
    }
    noteChar(msg);
    // A QUIT requested inside an event handler was stopped at the window
    // procedure; it ends the loop here and goes on to the runtime.
    if (pendingQuit() >= 0) {
      // Cleared here because the throw skips the normal end.
      s.running = 0;
      throw QuitRequest{pendingQuit()};
    }
  }
  s.running = 0;
}

bool sysRefresh(bool keepInput) {
  LoopState& s = loopState();
  // The table is set aside for the pass and restored after it, overwriting any table a handler set
  // meanwhile.
  HACCEL table = exchangeAccelTable(nullptr);
  bool quit = false;
  MSG msg;
  const UINT which = PM_REMOVE | (keepInput ? PM_QS_POSTMESSAGE | PM_QS_PAINT | PM_QS_SENDMESSAGE : 0);
  while (PeekMessageA(&msg, nullptr, 0, 0, which)) {
    if (msg.message == WM_QUIT) {
      quit = true;
      break;
    }
    if (!isModelessDlgMsg(msg)) {
      if (!(table && s.mainWindow && TranslateAcceleratorA(s.mainWindow, table, &msg))) translateAndDispatch(msg);
    }
    noteChar(msg);
  }
  // The removed WM_QUIT is posted again while running is set, so the running loop still ends;
  // otherwise only the false answer reports it.
  if (quit && s.running) PostQuitMessage(0);
  exchangeAccelTable(table);
  return !quit;
}

}  // namespace xb::native

using namespace xb;
using namespace xb::native;

XB_FUNC(WINRUN) {
  winRun(handleArg<HWND>(args, 1));
  return Value();
}

XB_FUNC(SYSREFRESH) { return Value(sysRefresh()); }

XB_FUNC(LWRUNNING) { return Value(loopState().running != 0); }

XB_FUNC(GETWNDAPP) { return handleValue(loopState().mainWindow); }

XB_FUNC(SETWNDAPP) {
  // Only the first window is kept while one is set.
  if (!loopState().mainWindow) loopState().mainWindow = handleArg<HWND>(args, 1);
  return Value();
}

XB_FUNC(REGDIALOG) { return Value(regDialog(handleArg<HWND>(args, 1))); }

XB_FUNC(CANREGDIALOG) {
  for (HWND h : loopState().modeless)
    if (!h) return Value(true);
  return Value(false);
}

XB_FUNC(DEREGDIALOG) { return Value(deregDialog(handleArg<HWND>(args, 1))); }
