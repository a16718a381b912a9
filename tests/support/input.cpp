/*
 * Builds synthetic input in two ways from one table of button messages. The post functions put
 * messages with hand-made wParam and lParam straight into one window's queue. The input functions
 * turn client points into screen points and hand absolute mouse or keyboard INPUT records to
 * SendInput in one batch. drag and focus pump messages through pumpFor and waitUntil between steps
 * so each step is delivered before the next.
 */
#include "tests/support/input.h"

#include <vector>

#include "tests/support/pump.h"

namespace xbtest {

namespace {

struct ButtonMessages {
  UINT down, up, dblclk;
  WPARAM mk;
  DWORD inputDown, inputUp;
};

// Left, and any value not listed, share the final return.
ButtonMessages messagesOf(Button button) {
  switch (button) {
    case Button::Right:
      return {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, MK_RBUTTON, MOUSEEVENTF_RIGHTDOWN,
              MOUSEEVENTF_RIGHTUP};
    case Button::Middle:
      return {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK, MK_MBUTTON, MOUSEEVENTF_MIDDLEDOWN,
              MOUSEEVENTF_MIDDLEUP};
    case Button::Left:
      break;
  }
  return {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, MK_LBUTTON, MOUSEEVENTF_LEFTDOWN,
          MOUSEEVENTF_LEFTUP};
}

LPARAM pointParam(POINT p) {
  // Each coordinate is narrowed through short to 16 bits, so a point left of or above the client
  // area keeps its sign for GET_X_LPARAM: x = -5 travels as 0xFFFB.
  return MAKELPARAM(static_cast<WORD>(static_cast<short>(p.x)), static_cast<WORD>(static_cast<short>(p.y)));
}

// Keys whose scan code carries the extended prefix (the grey cursor block and
// the right-hand modifiers): the flag tells them apart from the keypad.
bool isExtendedKey(UINT vk) {
  switch (vk) {
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN:
    case VK_PRIOR: case VK_NEXT: case VK_HOME: case VK_END:
    case VK_INSERT: case VK_DELETE: case VK_DIVIDE: case VK_NUMLOCK:
    case VK_RCONTROL: case VK_RMENU: case VK_LWIN: case VK_RWIN: case VK_APPS:
      return true;
    default:
      return false;
  }
}

LPARAM keyParam(UINT vk, bool up) {
  // Repeat count 1 goes in bits 0-15 and the scan code in bits 16-23, where a real key message
  // carries them.
  LPARAM lp = 1 | (static_cast<LPARAM>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC) & 0xFF) << 16);
  if (isExtendedKey(vk)) lp |= LPARAM{1} << 24;
  // A release also sets bits 30 and 31, the previous-state and transition bits.
  if (up) lp |= (LPARAM{1} << 30) | (LPARAM{1} << 31);
  return lp;
}

INPUT mouseEvent(POINT screen, DWORD flags) {
  // Absolute coordinates run 0..65535 over the primary screen; rounding up
  // makes the system's mapping back land on the intended pixel.
  const LONG cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
  INPUT in{};
  in.type = INPUT_MOUSE;
  // With cx = 1920 and x = 100, (6553600 + 1919) / 1920 gives 3414, which maps back as 3414 * 1920
  // / 65536 = 100.02, pixel 100; plain division gives 3413 and pixel 99.
  in.mi.dx = static_cast<LONG>((static_cast<long long>(screen.x) * 65536 + cx - 1) / cx);
  in.mi.dy = static_cast<LONG>((static_cast<long long>(screen.y) * 65536 + cy - 1) / cy);
  // MOVE rides on every event, so each press or release also puts the cursor on the point.
  in.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  return in;
}

INPUT keyEvent(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (isExtendedKey(vk) ? KEYEVENTF_EXTENDEDKEY : 0);
  return in;
}

void send(std::vector<INPUT> events) {
  SendInput(static_cast<UINT>(events.size()), events.data(), sizeof(INPUT));
}

POINT toScreen(HWND hwnd, POINT client) {
  ClientToScreen(hwnd, &client);
  return client;
}

}  // namespace

namespace post {

void mouseMove(HWND hwnd, POINT client, WPARAM keys) {
  PostMessageW(hwnd, WM_MOUSEMOVE, keys, pointParam(client));
}

void mouseDown(HWND hwnd, POINT client, Button button, WPARAM keys) {
  const auto m = messagesOf(button);
  // The pressed button's MK_ flag joins the caller's modifiers, as in a real press. The release
  // leaves it out because the button is up by then.
  PostMessageW(hwnd, m.down, keys | m.mk, pointParam(client));
}

void mouseUp(HWND hwnd, POINT client, Button button, WPARAM keys) {
  PostMessageW(hwnd, messagesOf(button).up, keys, pointParam(client));
}

void click(HWND hwnd, POINT client, Button button, WPARAM keys) {
  mouseDown(hwnd, client, button, keys);
  mouseUp(hwnd, client, button, keys);
}

void doubleClick(HWND hwnd, POINT client, Button button, WPARAM keys) {
  const auto m = messagesOf(button);
  click(hwnd, client, button, keys);
  // The second press goes as the double-click message, which a CS_DBLCLKS window gets in place of
  // a second down.
  PostMessageW(hwnd, m.dblclk, keys | m.mk, pointParam(client));
  mouseUp(hwnd, client, button, keys);
}

void keyDown(HWND hwnd, UINT vk) { PostMessageW(hwnd, WM_KEYDOWN, vk, keyParam(vk, false)); }

void keyUp(HWND hwnd, UINT vk) { PostMessageW(hwnd, WM_KEYUP, vk, keyParam(vk, true)); }

void key(HWND hwnd, UINT vk) {
  keyDown(hwnd, vk);
  keyUp(hwnd, vk);
}

void text(HWND hwnd, std::wstring_view chars) {
  // lParam 1 is a repeat count of one; these characters do not come from key messages.
  for (wchar_t c : chars) PostMessageW(hwnd, WM_CHAR, c, 1);
}

}  // namespace post

namespace input {

void mouseMove(HWND hwnd, POINT client) { send({mouseEvent(toScreen(hwnd, client), 0)}); }

void mouseDown(HWND hwnd, POINT client, Button button) {
  const POINT p = toScreen(hwnd, client);
  // A plain move comes first, so the cursor is on the point before the press arrives.
  send({mouseEvent(p, 0), mouseEvent(p, messagesOf(button).inputDown)});
}

void mouseUp(HWND hwnd, POINT client, Button button) {
  send({mouseEvent(toScreen(hwnd, client), messagesOf(button).inputUp)});
}

void click(HWND hwnd, POINT client, Button button) {
  const POINT p = toScreen(hwnd, client);
  const auto m = messagesOf(button);
  send({mouseEvent(p, 0), mouseEvent(p, m.inputDown), mouseEvent(p, m.inputUp)});
}

void doubleClick(HWND hwnd, POINT client, Button button) {
  const POINT p = toScreen(hwnd, client);
  const auto m = messagesOf(button);
  send({mouseEvent(p, 0), mouseEvent(p, m.inputDown), mouseEvent(p, m.inputUp),
        mouseEvent(p, m.inputDown), mouseEvent(p, m.inputUp)});
}

void drag(HWND hwnd, POINT from, POINT to) {
  const auto land = [] { pumpFor(std::chrono::milliseconds(80)); };
  mouseDown(hwnd, from);
  land();
  // The midpoint: a drag from (10,10) to (50,30) passes (30,20).
  mouseMove(hwnd, {(from.x + to.x) / 2, (from.y + to.y) / 2});
  land();
  mouseMove(hwnd, to);
  land();
  mouseUp(hwnd, to);
  land();
}

void keyDown(WORD vk) { send({keyEvent(vk, false)}); }

void keyUp(WORD vk) { send({keyEvent(vk, true)}); }

void key(WORD vk, std::initializer_list<WORD> modifiers) {
  std::vector<INPUT> events;
  // Modifiers go down in the given order and come up in reverse around the key. With {VK_CONTROL,
  // VK_SHIFT} and VK_END: Ctrl, Shift, End down, End up, Shift up, Ctrl up.
  for (WORD m : modifiers) events.push_back(keyEvent(m, false));
  events.push_back(keyEvent(vk, false));
  events.push_back(keyEvent(vk, true));
  for (auto m = std::rbegin(modifiers); m != std::rend(modifiers); ++m)
    events.push_back(keyEvent(*m, true));
  send(std::move(events));
}

void text(std::wstring_view chars) {
  std::vector<INPUT> events;
  for (wchar_t c : chars) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    // With KEYEVENTF_UNICODE and no virtual key, the UTF-16 unit travels in wScan. A character
    // outside the Basic Multilingual Plane goes as its two surrogates.
    in.ki.wScan = c;
    in.ki.dwFlags = KEYEVENTF_UNICODE;
    events.push_back(in);
    in.ki.dwFlags |= KEYEVENTF_KEYUP;
    events.push_back(in);
  }
  send(std::move(events));
}

}  // namespace input

bool focus(HWND hwnd) {
  // The foreground belongs to the top-level window, the focus to the control inside it.
  const HWND top = GetAncestor(hwnd, GA_ROOT);
  SetForegroundWindow(top);
  SetFocus(hwnd);
  // Activation may come late, so both conditions are polled for up to 2 s while messages are
  // pumped; the result says whether they held in time.
  return waitUntil([&] { return GetForegroundWindow() == top && GetFocus() == hwnd; },
                   "keyboard focus", std::chrono::milliseconds(2000));
}

}  // namespace xbtest
