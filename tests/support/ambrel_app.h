// The environment's own program, ambrel.exe, started and driven from a test
// as a user drives it: started in a scratch folder, its windows and
// controls found, menu items chosen by their text, clicks and keys sent as
// real input, message boxes answered by their buttons' text, parts of its
// windows captured, and ended through "Want to end ?". What only the
// program itself can read (its menu, its windows' pixels) is read by a
// probe DLL loaded into it (menuprobe.cpp).
//
//   xbtest::AmbrelApp app(folder);             // started; its windows are up
//   ASSERT_TRUE(app.started());
//   app.chooseMenu({"Projects", "Save"});
//   app.answer("Select an option", "&Yes");
//   HWND form = app.window("TDESIGNER", "Form1");
//   xbtest::AmbrelApp::click(form, {40, 40});
//   xbtest::Capture shot = app.capture(form);
//   EXPECT_TRUE(app.quit());                   // asked, answered, ended
//
// Every wait pumps the test thread's messages (pump.h) and fails the test
// with what it waited for. The program is ended (and the test failed) when
// the object goes while the program still runs.
#pragma once

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/capture.h"
#include "tests/support/input.h"

namespace xbtest {

// A top-level window of the program.
struct AppWindow {
  HWND hwnd = nullptr;
  std::string className, title;
  bool visible = false;
};

// A window's text (asked with WM_GETTEXT, so a control of another process
// answers its own text) and class name.
std::string windowText(HWND hwnd);
std::string windowClass(HWND hwnd);

// A menu or button text compared as a user reads it: the '&' that marks
// the mnemonic and a tab-separated accelerator are left out, and trailing
// blanks and dots ("Open...") do not count.
bool sameCaption(std::string_view shown, std::string_view wanted);

class AmbrelApp {
 public:
  // The program of this build (build/<preset>/ide/ambrel.exe, found from
  // the running test program's folder).
  static std::filesystem::path program();

  // Starts the program with `folder` (made when missing) as its current
  // folder, with `arguments` on its command line, and waits (`timeout`) for
  // its main window and its first form to show and its splash to go.
  explicit AmbrelApp(const std::filesystem::path& folder, std::string arguments = {},
                     std::chrono::seconds timeout = std::chrono::seconds(60));
  ~AmbrelApp();
  AmbrelApp(const AmbrelApp&) = delete;
  AmbrelApp& operator=(const AmbrelApp&) = delete;

  // Whether the program was started and its windows came up.
  bool started() const { return started_; }
  // The program started, with its splash clicked away as a user would (a
  // click meant for a window under the splash would only close the
  // splash); false when it did not start or the splash stays.
  bool splashClosed() const;
  bool running() const;
  DWORD processId() const { return process_.dwProcessId; }
  const std::filesystem::path& folder() const { return folder_; }

  // The program's top-level windows, hidden ones too.
  std::vector<AppWindow> windows() const;
  // The first visible top-level window of that class (and title, when one
  // is given), else null.
  HWND window(std::string_view className, std::string_view title = {}) const;
  // The same, waited for.
  HWND waitWindow(std::string_view className, std::string_view title = {},
                  std::chrono::milliseconds timeout = std::chrono::milliseconds(10000)) const;
  // The main window (class "TWINDOW", titled "Ambrel ...").
  HWND mainWindow() const;
  // The buttons of the main window's command bar that holds `count` of
  // them (the palette holds 14), in window order; none, with a failure,
  // when no bar holds so many.
  std::vector<HWND> barButtons(size_t count) const;
  // The palette's pulldown menu (the first kind of its second tab) placed
  // by a click on the form; whether the form shows a menu bar then.
  bool placePulldownMenu(HWND form) const;

  // The descendants of `parent` of that class (any class when empty) and
  // text (when given), visible or not, in window order.
  static std::vector<HWND> controls(HWND parent, std::string_view className, std::string_view text = {});
  // The first visible one, else null.
  static HWND control(HWND parent, std::string_view className, std::string_view text = {});

  // The item texts of one of the program's list views, list boxes or
  // combo boxes, in order (a list view's through a buffer inside the
  // program: its messages carry addresses that only the program can use).
  std::vector<std::string> itemTexts(HWND control) const;

  // The main window's menu as it is now, read inside the program (a menu
  // cannot be read from another process): the bar's items at depth 0, each
  // followed by its submenu's items one level deeper; id -1 for an item
  // that opens a submenu, state the item's MFS_ flags.
  struct MenuEntry {
    int depth = 0;
    long long id = 0;
    unsigned state = 0;
    std::string text;
  };
  std::vector<MenuEntry> menu() const;
  // Chooses the item of the main window's menu at the path of texts given
  // (compared by sameCaption), e.g. {"Projects", "Save"}: the command of
  // the item read from the real menu is posted as choosing it posts it,
  // once the input sent before has landed (letInputLand). False (with a
  // failure naming what the menu holds there) when the path names no
  // enabled item.
  bool chooseMenu(std::initializer_list<std::string_view> path) const;

  // A visible dialog (class "#32770") of the program titled so, waited for.
  HWND waitDialog(std::string_view title, std::chrono::milliseconds timeout = std::chrono::milliseconds(10000)) const;
  // The text of a message box's message (its static text, id 0xFFFF).
  static std::string messageText(HWND box);
  // Waits for the dialog titled so and presses its button of that text
  // (sameCaption) as a click does, once the input sent before has landed,
  // with the box's message in *message when asked; false, with a failure,
  // when the dialog or the button is missing.
  bool answer(std::string_view title, std::string_view button, std::string* message = nullptr,
              std::chrono::milliseconds timeout = std::chrono::milliseconds(10000)) const;

  // Waits for the file dialog titled so, types `file` (a name or a path)
  // into its file-name field and presses its OK button; false, with a
  // failure, when the dialog does not come.
  bool chooseFile(std::string_view title, const std::string& file,
                  std::chrono::milliseconds timeout = std::chrono::milliseconds(10000)) const;

  // Brings the window's top-level window to the front and clicks it at a
  // point of its client area with real input.
  static void click(HWND hwnd, POINT client, Button button = Button::Left);
  static void doubleClick(HWND hwnd, POINT client);
  // The window of hwnd's thread that has the keyboard focus.
  static HWND focusOf(HWND hwnd);
  // Gives the window the keyboard focus with a click at its client area's
  // centre (unless it has it), then types the text as key input.
  static void type(HWND hwnd, std::wstring_view text);
  // Key input to the window that has the focus, with modifiers held.
  static void key(WORD vk, std::initializer_list<WORD> modifiers = {});

  // The pixels of `area` of the window's client area (its whole client
  // area when area is empty), as the window has painted them, read inside
  // the program; repainted first unless `repaint` is false (to see what a
  // window still shows that a repaint would change).
  Capture capture(HWND hwnd, RECT area = {}, bool repaint = true) const;
  // The pixels of the window's menu bar, read inside the program.
  Capture captureMenuBar(HWND hwnd) const;

  // Closes the main window from its system menu, answers "Want to end ?"
  // with Yes and waits for the process to end with exit code 0; false
  // (with a failure) otherwise. `whileEnding` is called every few
  // milliseconds while it waits, to answer further questions (answer()).
  bool quit(const std::function<void()>& whileEnding = {});
  // Waits for the process to end by itself; its exit code when it did.
  bool waitForExit(std::chrono::milliseconds timeout, DWORD* exitCode = nullptr);

  // Waits until the program has taken the keys and clicks sent to it so
  // far. It takes posted messages before input, so a command posted right
  // after typing would otherwise run before what was typed: a key it never
  // sees is sent behind the input, and its hook (inputprobe.cpp) says when
  // the key is taken. Nothing is waited for while the program is not in
  // front (the input went elsewhere).
  void letInputLand() const;

 private:
  std::filesystem::path folder_;
  // Loads the probe into the program with `request`; what it answered.
  std::string probe(const std::string& request) const;
  // The pixels the probe answered a capture with.
  static Capture pixelsOf(const std::string& bytes);

  std::filesystem::path menuFile_;  // where the probe writes its answers
  PROCESS_INFORMATION process_{};
  bool started_ = false;
  HMODULE inputProbe_ = nullptr;  // its hook on the program's thread
  HHOOK inputHook_ = nullptr;
  HANDLE inputLanded_ = nullptr;  // set by the hook
};

}  // namespace xbtest
