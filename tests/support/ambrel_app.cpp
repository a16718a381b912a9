#include "tests/support/ambrel_app.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/support/child.h"
#include "tests/support/fixtures.h"
#include "tests/support/pump.h"

namespace fs = std::filesystem;

namespace xbtest {

namespace {

std::string joined(const std::vector<std::string>& texts) {
  std::ostringstream out;
  for (const std::string& t : texts) out << " \"" << t << "\"";
  return out.str();
}

// The thread's window that has the keyboard focus.
HWND focusOf(HWND hwnd) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(GetWindowThreadProcessId(hwnd, nullptr), &info) ? info.hwndFocus : nullptr;
}

// Brings hwnd's top-level window to the front and waits until it is there.
void toFront(HWND hwnd) {
  const HWND top = GetAncestor(hwnd, GA_ROOT);
  if (GetForegroundWindow() == top) return;
  SetForegroundWindow(top);
  waitUntil([&] { return GetForegroundWindow() == top; }, "the window in front", std::chrono::milliseconds(1000));
}

}  // namespace

std::string windowText(HWND hwnd) {
  const int length = GetWindowTextLengthA(hwnd);
  std::string text(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(hwnd, text.data(), length + 1)));
  return text;
}

std::string windowClass(HWND hwnd) {
  char cls[128] = {};
  GetClassNameA(hwnd, cls, sizeof cls);
  return cls;
}

bool sameCaption(std::string_view shown, std::string_view wanted) {
  const auto plain = [](std::string_view s) {
    std::string out;
    for (char c : s.substr(0, s.find('\t')))
      if (c != '&') out += c;
    while (!out.empty() && (out.back() == ' ' || out.back() == '.')) out.pop_back();
    return out;
  };
  return plain(shown) == plain(wanted);
}

fs::path AmbrelApp::program() {
  return fs::weakly_canonical(fs::path(besideTests("")) / ".." / "ide" / "ambrel.exe");
}

AmbrelApp::AmbrelApp(const fs::path& folder, std::string arguments, std::chrono::seconds timeout)
    : folder_(folder) {
  fs::create_directories(folder_);
  const std::string exe = program().string();
  if (!fs::exists(exe)) {
    ADD_FAILURE() << "the environment's program is missing: " << exe;
    return;
  }
  // The program inherits where the menu probe writes what it reads.
  menuFile_ = fs::temp_directory_path() / ("xbmenu_" + std::to_string(GetCurrentProcessId()) + "_" +
                                           std::to_string(GetTickCount64()) + ".txt");
  SetEnvironmentVariableA("XB_MENU_PROBE", menuFile_.string().c_str());
  STARTUPINFOA si{};
  si.cb = sizeof si;
  std::string command = "\"" + exe + "\"";
  if (!arguments.empty()) command += " " + arguments;
  const bool created = CreateProcessA(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                     folder_.string().c_str(), &si, &process_);
  SetEnvironmentVariableA("XB_MENU_PROBE", nullptr);
  if (!created) {
    ADD_FAILURE() << "cannot start " << exe << " (error " << GetLastError() << ")";
    process_ = {};
    return;
  }
  started_ = static_cast<bool>(waitUntil(
      [&] { return !running() || (mainWindow() && window("TDESIGNER")); }, "the environment's windows", timeout));
  if (started_ && !running()) {
    ADD_FAILURE() << "the environment ended before its windows came up";
    started_ = false;
  }
}

AmbrelApp::~AmbrelApp() {
  if (!process_.hProcess) return;
  if (running()) {
    ADD_FAILURE() << "the environment was still running at the end of the test: ended";
    TerminateProcess(process_.hProcess, 1);
    WaitForSingleObject(process_.hProcess, 10000);
  }
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
  std::error_code ignored;
  fs::remove(menuFile_, ignored);
}

bool AmbrelApp::running() const {
  return process_.hProcess && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
}

std::vector<AppWindow> AmbrelApp::windows() const {
  struct Search {
    DWORD pid;
    std::vector<AppWindow> found;
  } search{process_.dwProcessId, {}};
  EnumWindows(
      [](HWND h, LPARAM p) {
        auto* s = reinterpret_cast<Search*>(p);
        DWORD owner = 0;
        GetWindowThreadProcessId(h, &owner);
        if (owner == s->pid) s->found.push_back({h, windowClass(h), windowText(h), IsWindowVisible(h) != FALSE});
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND AmbrelApp::window(std::string_view className, std::string_view title) const {
  for (const AppWindow& w : windows())
    if (w.visible && w.className == className && (title.empty() || w.title == title)) return w.hwnd;
  return nullptr;
}

HWND AmbrelApp::waitWindow(std::string_view className, std::string_view title,
                           std::chrono::milliseconds timeout) const {
  HWND found = nullptr;
  waitUntil([&] { return (found = window(className, title)) != nullptr; },
            "the window " + std::string(className) + " \"" + std::string(title) + "\"", timeout);
  return found;
}

HWND AmbrelApp::mainWindow() const {
  for (const AppWindow& w : windows())
    if (w.visible && w.className == "TWINDOW" && w.title.rfind("Ambrel", 0) == 0) return w.hwnd;
  return nullptr;
}

std::vector<HWND> AmbrelApp::controls(HWND parent, std::string_view className, std::string_view text) {
  struct Search {
    std::string_view cls, text;
    std::vector<HWND> found;
  } search{className, text, {}};
  EnumChildWindows(
      parent,
      [](HWND h, LPARAM p) {
        auto* s = reinterpret_cast<Search*>(p);
        if (windowClass(h) == s->cls && (s->text.empty() || sameCaption(windowText(h), s->text)))
          s->found.push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND AmbrelApp::control(HWND parent, std::string_view className, std::string_view text) {
  for (HWND h : controls(parent, className, text))
    if (IsWindowVisible(h)) return h;
  return nullptr;
}

std::vector<AmbrelApp::MenuEntry> AmbrelApp::menu() const {
  std::vector<MenuEntry> entries;
  const std::wstring dll = fs::path(besideTests("menuprobe.dll")).wstring();
  const size_t bytes = (dll.size() + 1) * sizeof(wchar_t);
  std::error_code ignored;
  fs::remove(menuFile_, ignored);
  // The probe is loaded by a thread of the program's own, started at the
  // system's LoadLibraryW (at the same address in every process).
  void* remote = VirtualAllocEx(process_.hProcess, nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (!remote || !WriteProcessMemory(process_.hProcess, remote, dll.c_str(), bytes, nullptr)) {
    ADD_FAILURE() << "cannot hand the menu probe's name to the program (error " << GetLastError() << ")";
    return entries;
  }
  LPTHREAD_START_ROUTINE loadLibrary = nullptr;
  const FARPROC address = GetProcAddress(GetModuleHandleA("kernel32.dll"), "LoadLibraryW");
  static_assert(sizeof address == sizeof loadLibrary);
  std::memcpy(&loadLibrary, &address, sizeof address);
  HANDLE thread = CreateRemoteThread(process_.hProcess, nullptr, 0, loadLibrary, remote, 0, nullptr);
  if (thread) {
    WaitForSingleObject(thread, 10000);
    CloseHandle(thread);
  }
  VirtualFreeEx(process_.hProcess, remote, 0, MEM_RELEASE);
  std::istringstream in(readFile(menuFile_));
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    MenuEntry e;
    std::string depth, id, state;
    if (!std::getline(fields, depth, '\t') || !std::getline(fields, id, '\t') || !std::getline(fields, state, '\t'))
      continue;
    std::getline(fields, e.text);
    e.depth = std::stoi(depth);
    e.id = std::stoll(id);
    e.state = static_cast<unsigned>(std::stoul(state));
    entries.push_back(std::move(e));
  }
  if (entries.empty()) ADD_FAILURE() << "the menu probe read no menu from the program";
  return entries;
}

bool AmbrelApp::chooseMenu(std::initializer_list<std::string_view> path) const {
  const std::vector<MenuEntry> entries = menu();
  // The items of one menu: from `first`, those of `depth` until the menu's
  // end (an entry less deep).
  size_t first = 0;
  int depth = 0;
  std::vector<std::string> seen;
  for (auto step = path.begin(); step != path.end(); ++step, ++depth) {
    seen.clear();
    size_t found = entries.size();
    for (size_t i = first; i < entries.size() && entries[i].depth >= depth; ++i) {
      if (entries[i].depth != depth) continue;
      seen.push_back(entries[i].text);
      if (sameCaption(entries[i].text, *step)) {
        found = i;
        break;
      }
    }
    if (found == entries.size()) break;
    const MenuEntry& item = entries[found];
    if (step + 1 != path.end()) {
      if (item.id != -1) break;
      first = found + 1;
      continue;
    }
    if (item.id == -1) break;
    if (item.state & MFS_DISABLED) {
      ADD_FAILURE() << "the menu item \"" << *step << "\" is disabled";
      return false;
    }
    PostMessageA(mainWindow(), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(item.id), 0), 0);
    return true;
  }
  std::ostringstream where;
  for (std::string_view step : path) where << " \"" << step << "\"";
  ADD_FAILURE() << "no menu item at" << where.str() << "; the menu there holds" << joined(seen);
  return false;
}

HWND AmbrelApp::waitDialog(std::string_view title, std::chrono::milliseconds timeout) const {
  return waitWindow("#32770", title, timeout);
}

std::string AmbrelApp::messageText(HWND box) { return windowText(GetDlgItem(box, 0xFFFF)); }

bool AmbrelApp::answer(std::string_view title, std::string_view button, std::string* message,
                       std::chrono::milliseconds timeout) const {
  const HWND box = waitDialog(title, timeout);
  if (!box) return false;
  if (message) *message = messageText(box);
  for (HWND h : controls(box, "Button", button)) {
    if (!IsWindowVisible(h)) continue;
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(h), BN_CLICKED), reinterpret_cast<LPARAM>(h));
    return static_cast<bool>(waitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); },
                                       "the dialog \"" + std::string(title) + "\" to close"));
  }
  std::vector<std::string> buttons;
  for (HWND h : controls(box, "Button")) buttons.push_back(windowText(h));
  ADD_FAILURE() << "the dialog \"" << title << "\" (" << messageText(box) << ") has no button \"" << button
                << "\"; it has" << joined(buttons);
  return false;
}

void AmbrelApp::click(HWND hwnd, POINT client, Button button) {
  toFront(hwnd);
  input::click(hwnd, client, button);
  pumpFor(std::chrono::milliseconds(50));
}

void AmbrelApp::doubleClick(HWND hwnd, POINT client) {
  toFront(hwnd);
  input::doubleClick(hwnd, client);
  pumpFor(std::chrono::milliseconds(50));
}

void AmbrelApp::type(HWND hwnd, std::wstring_view text) {
  toFront(hwnd);
  if (focusOf(hwnd) != hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    input::click(hwnd, {r.right / 2, r.bottom / 2});
    waitUntil([&] { return focusOf(hwnd) == hwnd; }, "the keyboard focus on " + windowClass(hwnd),
              std::chrono::milliseconds(2000));
  }
  input::text(text);
  pumpFor(std::chrono::milliseconds(50));
}

void AmbrelApp::key(WORD vk, std::initializer_list<WORD> modifiers) {
  input::key(vk, modifiers);
  pumpFor(std::chrono::milliseconds(30));
}

Capture AmbrelApp::capture(HWND hwnd, RECT area) {
  if (IsRectEmpty(&area)) GetClientRect(hwnd, &area);
  toFront(hwnd);
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  pumpFor(std::chrono::milliseconds(100));
  POINT origin{area.left, area.top};
  ClientToScreen(hwnd, &origin);
  return captureScreen({origin.x, origin.y, origin.x + area.right - area.left, origin.y + area.bottom - area.top});
}

bool AmbrelApp::quit(const std::function<void()>& whileEnding) {
  const HWND main = mainWindow();
  if (!main) {
    ADD_FAILURE() << "the environment has no main window to close";
    return false;
  }
  PostMessageA(main, WM_SYSCOMMAND, SC_CLOSE, 0);
  std::string asked;
  if (!answer("Select an option", "Yes", &asked)) return false;
  EXPECT_EQ(asked, "Want to end ?");
  const bool ended = static_cast<bool>(waitUntil(
      [&] {
        if (whileEnding) whileEnding();
        return !running();
      },
      "the environment to end", std::chrono::milliseconds(30000)));
  if (!ended) return false;
  DWORD code = 1;
  GetExitCodeProcess(process_.hProcess, &code);
  EXPECT_EQ(code, 0u) << "the environment's exit code";
  return code == 0;
}

bool AmbrelApp::waitForExit(std::chrono::milliseconds timeout, DWORD* exitCode) {
  if (!waitUntil([&] { return !running(); }, "the environment to end", timeout)) return false;
  if (exitCode) GetExitCodeProcess(process_.hProcess, exitCode);
  return true;
}

}  // namespace xbtest
