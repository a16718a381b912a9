/*
 * Answers and guards the test process's own dialogs from one background thread. Each
 * DialogAnswerer registers a shared Rule (title, button id, optional file name) with the single
 * Watcher. Every 20 ms the Watcher lists this process's visible "#32770" windows, presses the
 * button of the newest rule whose title matches, and records the title, the message text and the
 * button in that rule. A dialog that no rule matches is left up until the unanswered timeout has
 * passed since it was first seen; then the test fails and the dialog is closed with its default
 * button or IDCANCEL. A gtest global environment starts the watcher before the tests and joins it
 * after; rules and answers are guarded by one mutex.
 */
#include "tests/support/dialogs.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

namespace xbtest {

// Shared by its DialogAnswerer and the watcher's list; answered is written by the watcher thread
// and read through Watcher::answered, both under the watcher's mutex.
struct DialogAnswerer::Rule {
  std::wstring title;
  int button;
  std::vector<AnsweredDialog> answered;
  std::wstring fileName;  // typed into a file dialog's name field first
};

namespace {

using Clock = std::chrono::steady_clock;

// Atomic because a test thread sets it while the watcher reads it on each visit.
std::atomic<long long> unansweredTimeoutMs{20000};

// A message box shows its message in the static control with this id.
constexpr int kMessageBoxTextId = 0xFFFF;

// Reads a window's text through the thread that owns it, giving up if that
// thread does not answer, so the watcher never blocks on a hung test.
std::wstring windowText(HWND hwnd) {
  wchar_t buf[1024] = {};
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(hwnd, WM_GETTEXT, std::size(buf), reinterpret_cast<LPARAM>(buf),
                           SMTO_BLOCK | SMTO_ABORTIFHUNG, 1000, &copied))
    return {};
  // copied is the character count WM_GETTEXT returned; the min keeps it within the buffer, so
  // longer texts come back cut to 1023 characters.
  return std::wstring(buf, std::min<size_t>(copied, std::size(buf) - 1));
}

// A file dialog's file-name field: the combo box of the Explorer look, the
// edit field of the old one.
constexpr int kFileNameCombo = 0x47c, kFileNameEdit = 0x480;

// Tries the combo first, then the edit; with neither, nothing is typed and the caller still
// presses the button.
void typeFileName(HWND dialog, const std::wstring& name) {
  HWND field = GetDlgItem(dialog, kFileNameCombo);
  if (!field) field = GetDlgItem(dialog, kFileNameEdit);
  DWORD_PTR ignored = 0;
  // Sent, not posted, so the name is in place before the button's posted command is handled
  // (unless the 1000 ms wait ran out).
  if (field)
    SendMessageTimeoutW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()), SMTO_BLOCK | SMTO_ABORTIFHUNG,
                        1000, &ignored);
}

// Posted so the watcher never waits while the dialog's thread runs the command; lParam carries the
// button window as a real click's notification does.
void pressButton(HWND dialog, int id) {
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// The 16-character buffer holds "#32770"; longer class names are cut and so never match.
BOOL CALLBACK collectDialog(HWND hwnd, LPARAM param) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  wchar_t cls[16] = {};
  if (pid == GetCurrentProcessId() && IsWindowVisible(hwnd) && GetClassNameW(hwnd, cls, 16) &&
      std::wstring_view(cls) == L"#32770")
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
  return TRUE;
}

// One thread per process that answers and guards the process's dialogs.
class Watcher {
 public:
  static Watcher& instance() {
    static Watcher* watcher = new Watcher;  // lives until the process ends
    return *watcher;
  }

  // A second start while running does nothing, so every DialogAnswerer can call it safely.
  void start() {
    std::lock_guard lock(mutex_);
    if (thread_.joinable()) return;
    stop_ = false;
    thread_ = std::thread([this] { run(); });
  }

  // The join happens outside the lock, since visit takes the same mutex and would otherwise never
  // let the thread finish.
  void stop() {
    {
      std::lock_guard lock(mutex_);
      if (!thread_.joinable()) return;
      stop_ = true;
    }
    thread_.join();
  }

  void add(std::shared_ptr<DialogAnswerer::Rule> rule) {
    std::lock_guard lock(mutex_);
    rules_.push_back(std::move(rule));
  }

  void remove(const std::shared_ptr<DialogAnswerer::Rule>& rule) {
    std::lock_guard lock(mutex_);
    rules_.erase(std::remove(rules_.begin(), rules_.end(), rule), rules_.end());
  }

  std::vector<AnsweredDialog> answered(const DialogAnswerer::Rule& rule) {
    std::lock_guard lock(mutex_);
    return rule.answered;
  }

 private:
  // handled marks a dialog as answered or closed, so it is pressed only once although it stays
  // listed until it goes away.
  struct Seen {
    Clock::time_point since;
    bool handled = false;
  };

  void run() {
    while (!stop_) {
      std::vector<HWND> dialogs;
      EnumWindows(collectDialog, reinterpret_cast<LPARAM>(&dialogs));
      for (HWND dialog : dialogs) visit(dialog);
      // Entries of dialogs that have gone are dropped, so a later dialog with a reused handle gets
      // a fresh timer.
      std::erase_if(seen_, [&](const auto& entry) {
        return std::find(dialogs.begin(), dialogs.end(), entry.first) == dialogs.end();
      });
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  void visit(HWND dialog) {
    // For a dialog already in the map, try_emplace keeps the time it was first seen.
    auto [entry, isNew] = seen_.try_emplace(dialog, Seen{Clock::now()});
    Seen& seen = entry->second;
    if (seen.handled) return;

    const std::wstring title = windowText(dialog);
    const HWND textControl = GetDlgItem(dialog, kMessageBoxTextId);
    const std::wstring text = textControl ? windowText(textControl) : std::wstring();
    {
      std::lock_guard lock(mutex_);
      // The newest rule comes first, so a later rule for the same title overrides an older one
      // until it is removed; titles must match exactly.
      for (auto it = rules_.rbegin(); it != rules_.rend(); ++it) {
        if ((*it)->title != title) continue;
        if (!(*it)->fileName.empty()) typeFileName(dialog, (*it)->fileName);
        pressButton(dialog, (*it)->button);
        (*it)->answered.push_back({title, text, (*it)->button});
        seen.handled = true;
        return;
      }
    }
    const auto timeout = std::chrono::milliseconds(unansweredTimeoutMs.load());
    if (Clock::now() - seen.since < timeout) return;

    ADD_FAILURE() << "a dialog nobody answered was up for " << timeout.count()
                  << " ms and was closed: title \"" << title << "\", text \"" << text << "\"";
    // If the wait fails, def stays 0 and IDCANCEL is pressed.
    DWORD_PTR def = 0;
    SendMessageTimeoutW(dialog, DM_GETDEFID, 0, 0, SMTO_BLOCK | SMTO_ABORTIFHUNG, 1000, &def);
    pressButton(dialog, HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDCANCEL);
    seen.handled = true;
  }

  std::mutex mutex_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::vector<std::shared_ptr<DialogAnswerer::Rule>> rules_;
  std::map<HWND, Seen> seen_;  // watcher thread only
};

// Runs the watcher for the whole test program.
class DialogGuard : public ::testing::Environment {
 public:
  void SetUp() override { Watcher::instance().start(); }
  void TearDown() override { Watcher::instance().stop(); }
};

// Registered during static initialisation, so the watcher is running before the first test; gtest
// owns the environment.
[[maybe_unused]] const auto* const guard = ::testing::AddGlobalTestEnvironment(new DialogGuard);

}  // namespace

// Dialogs that are already up are affected too, because each visit reads the value afresh.
void setUnansweredDialogTimeout(std::chrono::milliseconds timeout) {
  unansweredTimeoutMs = timeout.count();
}

// The rule is added before start, so the watcher's first pass already sees it.
DialogAnswerer::DialogAnswerer(std::wstring title, int buttonId)
    : rule_(std::make_shared<Rule>(Rule{std::move(title), buttonId, {}, {}})) {
  Watcher::instance().add(rule_);
  Watcher::instance().start();
}

DialogAnswerer::DialogAnswerer(std::wstring title, int buttonId, std::wstring fileName)
    : rule_(std::make_shared<Rule>(Rule{std::move(title), buttonId, {}, std::move(fileName)})) {
  Watcher::instance().add(rule_);
  Watcher::instance().start();
}

// Only the rule goes; the watcher keeps running and keeps guarding.
DialogAnswerer::~DialogAnswerer() { Watcher::instance().remove(rule_); }

// A copy taken under the watcher's mutex.
std::vector<AnsweredDialog> DialogAnswerer::answered() const {
  return Watcher::instance().answered(*rule_);
}

}  // namespace xbtest
