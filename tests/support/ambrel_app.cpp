/*
 * Starts the environment's executable as a child process and drives its windows for tests. The
 * constructor passes XB_PROBE to the child, naming a temporary file. It then waits for the main
 * and designer windows and for the splash to go, and hooks the program's keyboard with
 * inputprobe.dll. Windows and controls are found by enumeration and driven by posted messages or
 * by input sent after toFront. Menus and pixels are read by loading menuprobe.dll into the
 * program: a request goes into a ".req" file and the answer comes back in menuFile_. The
 * destructor ends a program still running and releases the hook, the library, the handles and both
 * files.
 */
#include "tests/support/ambrel_app.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/support/child.h"
#include "tests/support/dialogsteps.h"
#include "tests/support/fixtures.h"
#include "tests/support/pump.h"

namespace fs = std::filesystem;

namespace xbtest {

namespace {

// Quotes each text after a space, so {"a", "b"} gives ` "a" "b"`, for failure messages.
std::string joined(const std::vector<std::string>& texts) {
  std::ostringstream out;
  for (const std::string& t : texts) out << " \"" << t << "\"";
  return out.str();
}

// Brings hwnd's top-level window to the front and waits until it is there.
void toFront(HWND hwnd) {
  // Input and activation concern the top-level window, so a child window is traced to its root.
  const HWND top = GetAncestor(hwnd, GA_ROOT);
  // A window of another process is raised explicitly: without a window
  // manager, becoming the foreground window does not raise it.
  SetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Already in front: there is no activation whose focus changes would need to settle.
  if (GetForegroundWindow() == top) return;
  SetForegroundWindow(top);
  // The activation's own focus changes arrive after it: they are let land
  // before the input that follows.
  const auto settle = [] { pumpFor(std::chrono::milliseconds(300)); };
  // A first try waits 300 ms for the plain activation request to take effect.
  if (waitUntil([&] { return GetForegroundWindow() == top; }, "the window in front", std::chrono::milliseconds(300)))
    return settle();
  // A window of another process is activated as a user activates it, by a
  // click on its caption: a click into it would be taken for that.
  RECT r{};
  GetWindowRect(top, &r);
  // The caption's middle, e.g. a window spanning x 100 to 500 gives x 300; y is one frame plus
  // half a caption below the top edge.
  POINT caption{(r.left + r.right) / 2, r.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2};
  // input::click takes client coordinates; the caption lies above the client area, so y comes out
  // negative.
  ScreenToClient(top, &caption);
  input::click(top, caption);
  // The outcome is not checked: the settle pause follows whether or not the window came to the
  // front.
  waitUntil([&] { return GetForegroundWindow() == top; }, "the window in front", std::chrono::milliseconds(1000));
  settle();
}

}  // namespace

std::string windowText(HWND hwnd) {
  // GetWindowText answers only the caption the system keeps for a window
  // of another process; WM_GETTEXT asks the control for its text.
  DWORD_PTR length = 0;
  // A hung window, or one that does not answer within five seconds, gives an empty text.
  if (!SendMessageTimeoutA(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) return {};
  // One byte more than the length, for the terminating zero that WM_GETTEXT writes.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutA(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG, 5000,
                      &copied);
  // Kept to what was copied, never beyond the reported length, so the terminator is dropped.
  text.resize(std::min<size_t>(static_cast<size_t>(copied), static_cast<size_t>(length)));
  return text;
}

std::string windowClass(HWND hwnd) {
  char cls[128] = {};
  // A class name longer than the buffer comes back cut to 127 characters.
  GetClassNameA(hwnd, cls, sizeof cls);
  return cls;
}

// Compares captions as they read. Each is cut at its first tab, stripped of '&' marks and of
// trailing spaces and dots. So "&Open...\tCtrl+O" matches "Open".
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
  // The executable is looked for in the ide folder one level above the folder that besideTests
  // names, with the path made canonical.
  return fs::weakly_canonical(fs::path(besideTests("")) / ".." / "ide" / "ambrel.exe");
}

AmbrelApp::AmbrelApp(const fs::path& folder, std::string arguments, std::chrono::seconds timeout)
    : folder_(folder) {
  // The folder is created first because it becomes the program's working directory.
  fs::create_directories(folder_);
  const std::string exe = program().string();
  // Without the executable the test fails and no process starts; started_ stays unset.
  if (!fs::exists(exe)) {
    ADD_FAILURE() << "the environment's program is missing: " << exe;
    return;
  }
  // The program inherits where the probe writes what it reads.
  menuFile_ = fs::temp_directory_path() / ("xbmenu_" + std::to_string(GetCurrentProcessId()) + "_" +
                                           std::to_string(GetTickCount64()) + ".txt");
  // Set only around CreateProcess: the child copies the environment when it is created, and the
  // variable is removed from the test's own environment right after.
  SetEnvironmentVariableA("XB_PROBE", menuFile_.string().c_str());
  STARTUPINFOA si{};
  si.cb = sizeof si;
  // The executable is quoted as the first token so that a path with spaces parses as one argument.
  std::string command = "\"" + exe + "\"";
  if (!arguments.empty()) command += " " + arguments;
  const bool created = CreateProcessA(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                     folder_.string().c_str(), &si, &process_);
  SetEnvironmentVariableA("XB_PROBE", nullptr);
  if (!created) {
    ADD_FAILURE() << "cannot start " << exe << " (error " << GetLastError() << ")";
    process_ = {};
    return;
  }
  // The wait also ends if the program exits; that case is turned into a failure just below.
  started_ = static_cast<bool>(waitUntil(
      [&] { return !running() || (mainWindow() && window("TDESIGNER")); }, "the environment's windows", timeout));
  if (started_ && !running()) {
    ADD_FAILURE() << "the environment ended before its windows came up";
    started_ = false;
  }
  // The splash (an untitled dialog) goes by itself; input before that
  // would reach it.
  if (started_)
    started_ = static_cast<bool>(waitUntil([&] { return !window("#32770", ""); }, "the splash to go", timeout));
  if (started_) {
    // An auto-reset event named after the program's process id; letInputLand waits on it.
    const std::string landed = "xbtest_input_" + std::to_string(process_.dwProcessId);
    inputLanded_ = CreateEventA(nullptr, FALSE, FALSE, landed.c_str());
    inputProbe_ = LoadLibraryW(fs::path(besideTests("inputprobe.dll")).wstring().c_str());
    const FARPROC hook = inputProbe_ ? GetProcAddress(inputProbe_, "inputLandedHook") : nullptr;
    HOOKPROC proc = nullptr;
    static_assert(sizeof hook == sizeof proc);
    // The hook's address is copied bit for bit from FARPROC to HOOKPROC; the static_assert makes
    // sure both are the same size.
    std::memcpy(&proc, &hook, sizeof hook);
    // A keyboard hook on the program's main thread makes the system load the probe library into
    // that process.
    if (proc) inputHook_ = SetWindowsHookExW(WH_KEYBOARD, proc, inputProbe_, process_.dwThreadId);
    // This also reports a missing library or export, because proc then stays null.
    if (!inputHook_) ADD_FAILURE() << "cannot hook the program's input (error " << GetLastError() << ")";
  }
}

AmbrelApp::~AmbrelApp() {
  // Nothing was started, so there is nothing to release.
  if (!process_.hProcess) return;
  if (running()) {
    ADD_FAILURE() << "the environment was still running at the end of the test: ended";
    // A program left running fails the test, is killed, and is waited on for up to ten seconds
    // before its handles close.
    TerminateProcess(process_.hProcess, 1);
    WaitForSingleObject(process_.hProcess, 10000);
  }
  if (inputHook_) UnhookWindowsHookEx(inputHook_);
  if (inputProbe_) FreeLibrary(inputProbe_);
  if (inputLanded_) CloseHandle(inputLanded_);
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
  std::error_code ignored;
  // Both the answer file and the request file of probe are removed; failures are ignored.
  fs::remove(menuFile_, ignored);
  fs::remove(menuFile_.string() + ".req", ignored);
}

void AmbrelApp::letInputLand() const {
  DWORD owner = 0;
  GetWindowThreadProcessId(GetForegroundWindow(), &owner);
  // Works only when the hook exists, the program owns the foreground window and is still running;
  // otherwise it returns at once.
  if (!inputHook_ || owner != process_.dwProcessId || !running()) return;
  // Cleared first, so only a signal after this F24 ends the wait.
  ResetEvent(inputLanded_);
  // F24 is sent after any input already queued, so its arrival in the program shows that the
  // earlier input was taken.
  input::key(VK_F24);
  // A program busy for long takes it later: the command then goes at the
  // end of the wait, as it went before.
  waitUntil([&] { return WaitForSingleObject(inputLanded_, 0) == WAIT_OBJECT_0 || !running(); },
            "the input sent to the program to land", std::chrono::milliseconds(10000));
}

bool AmbrelApp::splashClosed() const {
  const auto splash = [&]() -> HWND {
    for (const AppWindow& w : windows())
      if (w.visible && w.className == "#32770" && w.title.empty()) return w.hwnd;
    return nullptr;
  };
  // Without a started program it answers false before looking for a splash.
  if (!started()) return false;
  if (const HWND logo = splash()) {
    RECT r{};
    GetClientRect(logo, &r);
    // Any visible untitled dialog counts as the splash and is clicked at the middle of its client
    // area; then the wait is up to 15 seconds.
    click(logo, {r.right / 2, r.bottom / 2});
  }
  return waitUntil([&] { return !splash(); }, "the splash to close", std::chrono::milliseconds(15000));
}

bool AmbrelApp::running() const {
  // An unsignalled process handle means the program still runs; a null handle counts as not
  // running.
  return process_.hProcess && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
}

// Lists every top-level window of the program, hidden ones included, with its class, text and
// visibility.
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
        // windowText uses timed messages, so a hung window cannot stall the enumeration.
        if (owner == s->pid) s->found.push_back({h, windowClass(h), windowText(h), IsWindowVisible(h) != FALSE});
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// An empty title matches any title, so window("#32770", "") finds any visible dialog.
HWND AmbrelApp::window(std::string_view className, std::string_view title) const {
  for (const AppWindow& w : windows())
    if (w.visible && w.className == className && (title.empty() || w.title == title)) return w.hwnd;
  return nullptr;
}

HWND AmbrelApp::waitWindow(std::string_view className, std::string_view title,
                           std::chrono::milliseconds timeout) const {
  HWND found = nullptr;
  // found is set inside the predicate and keeps the last search's result; after a timeout it is
  // null.
  waitUntil([&] { return (found = window(className, title)) != nullptr; },
            "the window " + std::string(className) + " \"" + std::string(title) + "\"", timeout);
  return found;
}

HWND AmbrelApp::mainWindow() const {
  for (const AppWindow& w : windows())
    if (w.visible && w.className == "TWINDOW" && w.title.rfind("Ambrel", 0) == 0) return w.hwnd;
  return nullptr;
}

// Clicks the TTABS bar at x 125, then the second button of the 14-button command bar, then the
// form at (40, 40), and waits for the form to get a menu. It answers false as soon as any step
// fails.
bool AmbrelApp::placePulldownMenu(HWND form) const {
  const std::vector<HWND> tabs = controls(mainWindow(), "TTABS");
  if (tabs.empty()) return false;
  RECT r{};
  GetClientRect(tabs.front(), &r);
  click(tabs.front(), {125, r.bottom / 2});
  pumpFor(std::chrono::milliseconds(300));
  const std::vector<HWND> palette = barButtons(14);
  if (palette.size() < 2) return false;
  click(palette[1], centreOf(palette[1]));
  pumpFor(std::chrono::milliseconds(100));
  click(form, {40, 40});
  if (!waitUntil([&] { return GetMenu(form) != nullptr; }, "the form's menu bar")) return false;
  pumpFor(std::chrono::milliseconds(300));
  return true;
}

std::vector<HWND> AmbrelApp::barButtons(size_t count) const {
  // Picks the first TBAR whose direct TBTNBMP children number exactly count; GetParent leaves out
  // buttons nested deeper.
  for (HWND bar : controls(mainWindow(), "TBAR")) {
    std::vector<HWND> buttons;
    for (HWND b : controls(bar, "TBTNBMP"))
      if (GetParent(b) == bar) buttons.push_back(b);
    if (buttons.size() == count) return buttons;
  }
  ADD_FAILURE() << "no command bar of " << count << " buttons";
  return {};
}

// EnumChildWindows visits all descendants, not only direct children. An empty class or text
// matches any, and text is compared with sameCaption.
std::vector<HWND> AmbrelApp::controls(HWND parent, std::string_view className, std::string_view text) {
  struct Search {
    std::string_view cls, text;
    std::vector<HWND> found;
  } search{className, text, {}};
  EnumChildWindows(
      parent,
      [](HWND h, LPARAM p) {
        auto* s = reinterpret_cast<Search*>(p);
        if ((s->cls.empty() || windowClass(h) == s->cls) && (s->text.empty() || sameCaption(windowText(h), s->text)))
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

std::vector<std::string> AmbrelApp::itemTexts(HWND control) const {
  std::vector<std::string> texts;
  const std::string cls = windowClass(control);
  constexpr size_t kText = 1024;
  if (cls == "ListBox" || cls == "ComboBox") {
    // The system carries these texts between processes itself (as wide
    // text: a narrow request of a wide window comes back cut).
    const bool listBox = cls == "ListBox";
    const auto count = static_cast<int>(SendMessageW(control, listBox ? LB_GETCOUNT : CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      wchar_t wide[kText] = {};
      // An item of kText characters or more is not read and comes out empty, so it cannot overrun
      // wide.
      if (SendMessageW(control, listBox ? LB_GETTEXTLEN : CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) <
          static_cast<LRESULT>(kText))
        SendMessageW(control, listBox ? LB_GETTEXT : CB_GETLBTEXT, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(wide));
      char text[kText] = {};
      // The text is converted to the ANSI code page and cut to fit 1024 bytes with the terminator.
      WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
      texts.emplace_back(text);
    }
    return texts;
  }
  if (cls != "SysListView32") {
    ADD_FAILURE() << "no items to read in a window of the class " << cls;
    return texts;
  }
  // A list view's item record and text travel through a buffer inside the
  // program: the addresses its messages carry are the program's own.
  char* remote = static_cast<char*>(
      VirtualAllocEx(process_.hProcess, nullptr, sizeof(LVITEMA) + kText, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  if (!remote) {
    ADD_FAILURE() << "no buffer in the program (error " << GetLastError() << ")";
    return texts;
  }
  // The text buffer follows the item record within the same remote allocation.
  char* remoteText = remote + sizeof(LVITEMA);
  const auto count = static_cast<int>(SendMessageA(control, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[kText] = {};
    LVITEMA item{};
    item.pszText = remoteText;
    item.cchTextMax = static_cast<int>(kText);
    // The remote text is zeroed for each item, so an item that fails to read gives an empty text,
    // not the previous one.
    WriteProcessMemory(process_.hProcess, remoteText, text, kText, nullptr);
    WriteProcessMemory(process_.hProcess, remote, &item, sizeof item, nullptr);
    SendMessageA(control, LVM_GETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(remote));
    // kText - 1 bytes are read, so the local buffer keeps its final zero.
    ReadProcessMemory(process_.hProcess, remoteText, text, kText - 1, nullptr);
    texts.emplace_back(text);
  }
  VirtualFreeEx(process_.hProcess, remote, 0, MEM_RELEASE);
  return texts;
}

std::string AmbrelApp::probe(const std::string& request) const {
  const std::wstring dll = fs::path(besideTests("menuprobe.dll")).wstring();
  const size_t bytes = (dll.size() + 1) * sizeof(wchar_t);
  std::error_code ignored;
  // The old answer is removed first, so a probe that writes nothing yields an empty result rather
  // than a stale one.
  fs::remove(menuFile_, ignored);
  std::ofstream(menuFile_.string() + ".req", std::ios::binary) << request;
  // The probe is loaded by a thread of the program's own, started at the
  // system's LoadLibraryW (at the same address in every process).
  void* remote = VirtualAllocEx(process_.hProcess, nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  // The library's wide name, terminator included, is written into the program because the remote
  // thread's argument must be an address inside that process.
  if (!remote || !WriteProcessMemory(process_.hProcess, remote, dll.c_str(), bytes, nullptr)) {
    ADD_FAILURE() << "cannot hand the probe's name to the program (error " << GetLastError() << ")";
    return {};
  }
  LPTHREAD_START_ROUTINE loadLibrary = nullptr;
  const FARPROC address = GetProcAddress(GetModuleHandleA("kernel32.dll"), "LoadLibraryW");
  static_assert(sizeof address == sizeof loadLibrary);
  std::memcpy(&loadLibrary, &address, sizeof address);
  HANDLE thread = CreateRemoteThread(process_.hProcess, nullptr, 0, loadLibrary, remote, 0, nullptr);
  if (thread) {
    // The thread gets up to ten seconds; the answer file is read whatever the outcome.
    WaitForSingleObject(thread, 10000);
    CloseHandle(thread);
  }
  VirtualFreeEx(process_.hProcess, remote, 0, MEM_RELEASE);
  return readFile(menuFile_);
}

std::vector<AmbrelApp::MenuEntry> AmbrelApp::menu() const {
  std::vector<MenuEntry> entries;
  std::istringstream in(probe("menu"));
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    MenuEntry e;
    std::string depth, id, state;
    // Each line holds depth, id, state and text, separated by tabs; a line with fewer than three
    // tabs is skipped. E.g. "1\t-1\t0\tEdit" is a depth-1 entry with id -1.
    if (!std::getline(fields, depth, '\t') || !std::getline(fields, id, '\t') || !std::getline(fields, state, '\t'))
      continue;
    std::getline(fields, e.text);
    e.depth = std::stoi(depth);
    e.id = std::stoll(id);
    e.state = static_cast<unsigned>(std::stoul(state));
    entries.push_back(std::move(e));
  }
  // A probe that failed or answered nothing shows up here as an empty menu.
  if (entries.empty()) ADD_FAILURE() << "the menu probe read no menu from the program";
  return entries;
}

// For path {"File", "Open"}: at depth 0 it finds "File", which must have id -1. The depth-1 search
// then starts after it and stops at the first shallower entry. "Open" must have a real id and not
// be disabled; its id is then posted to the main window as a WM_COMMAND.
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
    // A scan stops at the first entry shallower than depth, which ends the current menu; deeper
    // entries are skipped.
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
      // Every step but the last must be an entry with id -1, one that opens a further menu.
      if (item.id != -1) break;
      first = found + 1;
      continue;
    }
    if (item.id == -1) break;
    if (item.state & MFS_DISABLED) {
      ADD_FAILURE() << "the menu item \"" << *step << "\" is disabled";
      return false;
    }
    // Queued input is let land first, so the command does not overtake it.
    letInputLand();
    PostMessageA(mainWindow(), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(item.id), 0), 0);
    return true;
  }
  std::ostringstream where;
  for (std::string_view step : path) where << " \"" << step << "\"";
  // seen holds the captions of the level where the path failed, to show what was there.
  ADD_FAILURE() << "no menu item at" << where.str() << "; the menu there holds" << joined(seen);
  return false;
}

HWND AmbrelApp::waitDialog(std::string_view title, std::chrono::milliseconds timeout) const {
  return waitWindow("#32770", title, timeout);
}

// Reads the text of the box's child whose id is 0xFFFF.
std::string AmbrelApp::messageText(HWND box) { return windowText(GetDlgItem(box, 0xFFFF)); }

bool AmbrelApp::answer(std::string_view title, std::string_view button, std::string* message,
                       std::chrono::milliseconds timeout) const {
  const HWND box = waitDialog(title, timeout);
  if (!box) return false;
  if (message) *message = messageText(box);
  // The first visible button with a matching caption is clicked by posting BN_CLICKED to the
  // dialog, not by mouse input.
  for (HWND h : controls(box, "Button", button)) {
    if (!IsWindowVisible(h)) continue;
    letInputLand();
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(h), BN_CLICKED), reinterpret_cast<LPARAM>(h));
    // Success means the dialog was destroyed or hidden within waitUntil's default time.
    return static_cast<bool>(waitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); },
                                       "the dialog \"" + std::string(title) + "\" to close"));
  }
  std::vector<std::string> buttons;
  for (HWND h : controls(box, "Button")) buttons.push_back(windowText(h));
  ADD_FAILURE() << "the dialog \"" << title << "\" (" << messageText(box) << ") has no button \"" << button
                << "\"; it has" << joined(buttons);
  return false;
}

bool AmbrelApp::chooseFile(std::string_view title, const std::string& file, std::chrono::milliseconds timeout) const {
  const HWND dialog = waitDialog(title, timeout);
  if (!dialog) return false;
  // The file-name field: the edit control of the combo box cmb13, or the
  // edit control edt1, wherever in the dialog's windows; else its first
  // visible edit control.
  HWND edit = nullptr;
  for (HWND h : controls(dialog, "Edit")) {
    const int id = GetDlgCtrlID(h), parentId = GetDlgCtrlID(GetParent(h));
    // Either known id wins over the fallback and over earlier matches; otherwise the first visible
    // edit stays.
    if (parentId == 0x47C || id == 0x480) edit = h;
    if (!edit && IsWindowVisible(h)) edit = h;
  }
  if (!edit) {
    ADD_FAILURE() << "the file dialog \"" << title << "\" has no file-name field";
    return false;
  }
  // The name is set directly, without typing, so focus and the foreground window do not matter.
  SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(file.c_str()));
  HWND ok = nullptr;
  for (HWND h : controls(dialog, "Button"))
    if (GetDlgCtrlID(h) == IDOK) ok = h;
  // The OK button is clicked if the dialog has one; otherwise IDOK goes to the dialog itself.
  if (ok)
    PostMessageA(ok, BM_CLICK, 0, 0);
  else
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  return static_cast<bool>(waitUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); },
                                     "the file dialog \"" + std::string(title) + "\" to close"));
}

void AmbrelApp::click(HWND hwnd, POINT client, Button button) {
  toFront(hwnd);
  input::click(hwnd, client, button);
  // The 50 ms pause lets the program handle the click before the next step.
  pumpFor(std::chrono::milliseconds(50));
}

void AmbrelApp::doubleClick(HWND hwnd, POINT client) {
  toFront(hwnd);
  input::doubleClick(hwnd, client);
  pumpFor(std::chrono::milliseconds(50));
}

HWND AmbrelApp::focusOf(HWND hwnd) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  // Answers the keyboard focus of the thread owning hwnd, or null when the system gives no
  // information.
  return GetGUIThreadInfo(GetWindowThreadProcessId(hwnd, nullptr), &info) ? info.hwndFocus : nullptr;
}

void AmbrelApp::type(HWND hwnd, std::wstring_view text) {
  toFront(hwnd);
  // A control without focus is clicked at its centre, and the focus is awaited for up to two
  // seconds.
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

Capture AmbrelApp::capture(HWND hwnd, RECT area, bool repaint) const {
  // An empty area means the whole client area.
  if (IsRectEmpty(&area)) GetClientRect(hwnd, &area);
  // A repaint is forced through all children so the capture shows the current state.
  if (repaint) RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  pumpFor(std::chrono::milliseconds(100));
  std::ostringstream request;
  // The request reads "capture <hwnd> <left> <top> <right> <bottom>", with the handle as a decimal
  // number.
  request << "capture " << reinterpret_cast<uintptr_t>(hwnd) << ' ' << area.left << ' ' << area.top << ' '
          << area.right << ' ' << area.bottom;
  return pixelsOf(probe(request.str()));
}

Capture AmbrelApp::captureMenuBar(HWND hwnd) const {
  DrawMenuBar(hwnd);
  pumpFor(std::chrono::milliseconds(100));
  return pixelsOf(probe("menubar " + std::to_string(reinterpret_cast<uintptr_t>(hwnd))));
}

// The answer is two 32-bit numbers, width and height, followed by four bytes per pixel, so 2 x 1
// pixels need 16 bytes. Each 0x00RRGGBB value is repacked with RGB.
Capture AmbrelApp::pixelsOf(const std::string& bytes) {
  uint32_t size[2] = {};
  if (bytes.size() < sizeof size) {
    ADD_FAILURE() << "the probe captured nothing of the window";
    return Capture(0, 0, {});
  }
  std::memcpy(size, bytes.data(), sizeof size);
  const size_t count = static_cast<size_t>(size[0]) * size[1];
  // A truncated answer fails the test and gives an empty capture rather than partial pixels.
  if (bytes.size() < sizeof size + count * 4) {
    ADD_FAILURE() << "the probe's capture is short";
    return Capture(0, 0, {});
  }
  std::vector<COLORREF> pixels(count);
  for (size_t i = 0; i < count; ++i) {
    uint32_t p = 0;
    std::memcpy(&p, bytes.data() + sizeof size + i * 4, 4);
    pixels[i] = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  return Capture(static_cast<int>(size[0]), static_cast<int>(size[1]), std::move(pixels));
}

bool AmbrelApp::quit(const std::function<void()>& whileEnding) {
  const HWND main = mainWindow();
  if (!main) {
    ADD_FAILURE() << "the environment has no main window to close";
    return false;
  }
  // The close request asks the program to confirm; "Yes" must be answered before it ends.
  PostMessageA(main, WM_SYSCOMMAND, SC_CLOSE, 0);
  std::string asked;
  if (!answer("Select an option", "Yes", &asked)) return false;
  EXPECT_EQ(asked, "Want to end ?");
  const bool ended = static_cast<bool>(waitUntil(
      [&] {
        // whileEnding runs on each poll of the up to 30-second wait, e.g. to answer dialogs shown
        // while ending.
        if (whileEnding) whileEnding();
        return !running();
      },
      "the environment to end", std::chrono::milliseconds(30000)));
  if (!ended) return false;
  // Starts as 1 so that a failed GetExitCodeProcess still counts as a bad exit.
  DWORD code = 1;
  GetExitCodeProcess(process_.hProcess, &code);
  EXPECT_EQ(code, 0u) << "the environment's exit code";
  return code == 0;
}

bool AmbrelApp::waitForExit(std::chrono::milliseconds timeout, DWORD* exitCode) {
  if (!waitUntil([&] { return !running(); }, "the environment to end", timeout)) return false;
  // exitCode is written only once the program has ended within the timeout.
  if (exitCode) GetExitCodeProcess(process_.hProcess, exitCode);
  return true;
}

}  // namespace xbtest
