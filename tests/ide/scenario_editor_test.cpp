// The code window and the build as a user meets them in the real program:
// a line typed with every punctuation mark shows every character readably
// in a fixed face, Ctrl+Z and the Edit menu take it back and do it again,
// the saved source holds what the page shows, Ctrl+X, Ctrl+V and the Edit
// menu cut, copy and paste lines, the Find prompt shows its
// controls whole, Find goes round the page and says when nothing is found,
// and a build without the tools names the one missing and where it was
// looked for, its log shown from each line's first character. Started
// with a program on its command line, Exit asks and saves everything.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/ambrel_app.h"
#include "tests/support/cliptext.h"
#include "tests/support/fixtures.h"
#include "tests/support/layout.h"
#include "tests/support/pump.h"

namespace fs = std::filesystem;
using xbtest::AmbrelApp;

namespace {

// The text of a control of the program, read through WM_GETTEXT (which
// crosses the process boundary).
std::string controlText(HWND control) {
  std::string text(static_cast<size_t>(SendMessageA(control, WM_GETTEXTLENGTH, 0, 0)) + 1, '\0');
  text.resize(static_cast<size_t>(
      SendMessageA(control, WM_GETTEXT, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

// The width and height of a character of the code window's face, the same
// font made in this process under the same system.
SIZE cellOfTheCodeFace() {
  HFONT font = CreateFontA(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FIXED_PITCH | FF_MODERN,
                           "Courier New");
  HDC dc = GetDC(nullptr);
  const HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32A(dc, "MMMMMMMMMM", 10, &size);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  return {size.cx / 10, tm.tmHeight};
}

// Ink on the page's white: a pixel a good deal darker than the page (pale
// yellow or cyan on white is not ink a reader can use).
bool ink(COLORREF c) { return (GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114) / 1000 <= 170; }

// Whether character cell i of a page row holds ink (the text starts after
// the 15-pixel margin).
bool inkAt(const xbtest::Capture& shot, int row, SIZE cell, size_t i) {
  for (int y = row * cell.cy; y < (row + 1) * cell.cy && y < shot.height(); ++y)
    for (int x = 15 + static_cast<int>(i) * cell.cx; x < 15 + static_cast<int>(i + 1) * cell.cx; ++x)
      if (x < shot.width() && ink(shot.at(x, y))) return true;
  return false;
}

// The cells of a row from `first` on that hold ink (cell 0 of an empty
// line may hold the caret).
size_t cellsWithInk(const xbtest::Capture& shot, int row, SIZE cell, size_t cells, size_t first = 0) {
  size_t inked = 0;
  for (size_t i = first; i < cells; ++i) inked += inkAt(shot, row, cell, i) ? 1 : 0;
  return inked;
}

class ScenarioEditor : public ::testing::Test {
protected:
  // The program started in a fresh folder.
  void start(const std::string& name) {
    scratch_ = std::make_unique<xbtest::ScratchFolder>(xbtest::tempFolder(), name);
    app_ = std::make_unique<AmbrelApp>(scratch_->path());
    ASSERT_TRUE(app_->started());
  }
  // The program started, its code window shown and the caret at the top
  // of its page (the form's source).
  void startOnThePage(const std::string& name) {
    ASSERT_NO_FATAL_FAILURE(start(name));
    ASSERT_TRUE(app_->chooseMenu({"Views", "Source code editor"}));
    code_ = app_->waitWindow("TWNDCODE");
    ASSERT_NE(code_, nullptr);
    page_ = AmbrelApp::control(code_, "TTXTEDIT");
    ASSERT_NE(page_, nullptr);
    cell_ = cellOfTheCodeFace();
    AmbrelApp::click(page_, {200, cell_.cy / 2});
    AmbrelApp::key(VK_HOME, {VK_CONTROL});
  }
  AmbrelApp& app() const { return *app_; }
  const fs::path& folder() const { return scratch_->path(); }

  // A click on the code window's bar button n (0-based, in bar order).
  void clickBarButton(size_t n) const {
    const auto buttons = AmbrelApp::controls(code_, "TBTNBMP");
    ASSERT_GT(buttons.size(), n);
    RECT r{};
    GetClientRect(buttons[n], &r);
    AmbrelApp::click(buttons[n], {r.right / 2, r.bottom / 2});
  }
  xbtest::Capture page() const { return app_->capture(page_); }
  static void pressOk(HWND dialog) {
    HWND ok = AmbrelApp::control(dialog, "Button", "&Ok");
    ASSERT_NE(ok, nullptr);
    RECT r{};
    GetClientRect(ok, &r);
    AmbrelApp::click(ok, {r.right / 2, r.bottom / 2});
  }

  std::unique_ptr<xbtest::ScratchFolder> scratch_;
  std::unique_ptr<AmbrelApp> app_;  // goes before its folder
  HWND code_ = nullptr, page_ = nullptr;
  SIZE cell_{};
};

TEST_F(ScenarioEditor, TypedPunctuationShowsUndoesAndIsSaved) {
  ASSERT_NO_FATAL_FAILURE(startOnThePage("ambrel_editor"));
  const SIZE cell = cell_;

  // A new first line, typed with every punctuation mark, a number and nil.
  AmbrelApp::key(VK_RETURN);
  AmbrelApp::key(VK_UP);
  const std::wstring typed = L"a!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~ oApp = TApp():New( 12, nil )";
  AmbrelApp::type(page_, typed);
  size_t blanks = 0;
  for (wchar_t c : typed) blanks += c == L' ';
  EXPECT_TRUE(xbtest::waitUntil([&] { return cellsWithInk(page(), 0, cell, typed.size()) == typed.size() - blanks; },
                                "ink under every character of the typed line"));
  // Each cell alone: the blanks stay blank, every other one carries ink.
  const xbtest::Capture shot = page();
  for (size_t i = 0; i < typed.size(); ++i)
    EXPECT_EQ(inkAt(shot, 0, cell, i), typed[i] != L' ') << "character " << i << " '" << static_cast<char>(typed[i])
                                                          << "'";
  if (HasFailure()) shot.saveArtifact("typed");

  // Ctrl+Z takes the typing back; the Edit menu does it again and takes it
  // back once more.
  AmbrelApp::key('Z', {VK_CONTROL});
  EXPECT_TRUE(xbtest::waitUntil([&] { return cellsWithInk(page(), 0, cell, typed.size(), 1) == 0; },
                                "the typing undone by Ctrl+Z"));
  ASSERT_TRUE(app().chooseMenu({"Edit", "Redo"}));
  EXPECT_TRUE(xbtest::waitUntil([&] { return cellsWithInk(page(), 0, cell, typed.size()) > 40; },
                                "the typing redone by Edit > Redo"));
  ASSERT_TRUE(app().chooseMenu({"Edit", "Undo"}));
  EXPECT_TRUE(xbtest::waitUntil([&] { return cellsWithInk(page(), 0, cell, typed.size(), 1) == 0; },
                                "the typing undone by Edit > Undo"));
  // The menu shows the keys that do it.
  bool undoShown = false, redoShown = false;
  for (const auto& entry : app().menu()) {
    undoShown = undoShown || entry.text == "&Undo\tCtrl+Z";
    redoShown = redoShown || entry.text == "&Redo\tCtrl+A";
  }
  EXPECT_TRUE(undoShown && redoShown);

  // Typed once more and saved: the source on disk starts with the line.
  AmbrelApp::type(page_, L"// kept");
  ASSERT_TRUE(app().chooseMenu({"Projects", "Save"}));
  ASSERT_TRUE(xbtest::waitUntil([&] { return xbtest::readFile(folder() / "form1.prg").rfind("// kept\r\n", 0) == 0; },
                                "the typed line saved"))
      << xbtest::readFile(folder() / "form1.prg");
  EXPECT_TRUE(app().quit());
}

// Started with a program on its command line: the program editor opens on
// it beside the whole environment, whose band is laid out across the
// screen; the form's source page stays while the form is open (its close
// is refused with the reason); Exit asks "Want to end ?", then the program
// editor asks about what was typed in it (Escape keeps everything
// running), and Yes saves the program and the project, and the process
// ends.
TEST_F(ScenarioEditor, StartedWithAProgramExitAsksAndSavesEverything) {
  scratch_ = std::make_unique<xbtest::ScratchFolder>(xbtest::tempFolder(), "ambrel_argument");
  std::ofstream(folder() / "long.prg", std::ios::binary) << "function Main()\r\nreturn nil\r\n";
  app_ = std::make_unique<AmbrelApp>(folder(), "long.prg");
  ASSERT_TRUE(app().started());
  const HWND program = app().waitWindow("TWINDOW", "Program: LONG");
  ASSERT_NE(program, nullptr);
  const HWND main = app().mainWindow();
  ASSERT_TRUE(xbtest::waitUntil([&] { return IsZoomed(main) != FALSE; }, "the main window maximised"));
  // The palette's tabs reach the band's right end.
  const HWND tabs = AmbrelApp::control(main, "TTABS");
  ASSERT_NE(tabs, nullptr);
  RECT band{}, strip{};
  GetClientRect(main, &band);
  MapWindowPoints(main, nullptr, reinterpret_cast<POINT*>(&band), 2);
  GetWindowRect(tabs, &strip);
  EXPECT_TRUE(xbtest::waitUntil([&] {
    GetWindowRect(tabs, &strip);
    return strip.right >= band.right - 16;
  }, "the palette laid out across the band")) << strip.right << " of " << band.right;

  // The form's page refuses to close.
  ASSERT_TRUE(app().chooseMenu({"Views", "Source code editor"}));
  code_ = app().waitWindow("TWNDCODE");
  ASSERT_NE(code_, nullptr);
  EXPECT_EQ(xbtest::windowText(code_), "Source editor: form1.prg");
  clickBarButton(0);
  std::string said;
  ASSERT_TRUE(app().answer("Close this file", "OK", &said));
  EXPECT_EQ(said, "form1.prg is the source of the form oForm1 and stays open while the form is open.");
  EXPECT_EQ(xbtest::windowText(code_), "Source editor: form1.prg");

  // The user's work: a line typed in the program editor, a program added
  // to the project.
  const HWND edit = AmbrelApp::control(program, "TTXTEDIT");
  ASSERT_NE(edit, nullptr);
  AmbrelApp::type(edit, L"");
  AmbrelApp::key(VK_HOME, {VK_CONTROL});
  xbtest::input::text(L"// typed");
  AmbrelApp::key(VK_RETURN);
  ASSERT_TRUE(app().chooseMenu({"Projects", "New Program..."}));
  ASSERT_TRUE(xbtest::waitUntil([&] { return xbtest::windowText(code_) == "Source editor: noname1.prg"; },
                                "the new program's page"));

  const std::string changed = (folder() / "long.prg").string() + " has changed";
  const auto exitAsked = [&] {
    ASSERT_TRUE(app().chooseMenu({"Projects", "Exit..."}));
    std::string asked;
    ASSERT_TRUE(app().answer("Select an option", "Yes", &asked));
    EXPECT_EQ(asked, "Want to end ?");
  };
  ASSERT_NO_FATAL_FAILURE(exitAsked());
  const HWND box = app().waitDialog(changed);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(AmbrelApp::messageText(box), "Save changes ?");
  // The box is wide enough for its whole title beside its close button.
  {
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    const HFONT font = CreateFontIndirectA(&metrics.lfCaptionFont);
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE title{};
    GetTextExtentPoint32A(dc, changed.c_str(), static_cast<int>(changed.size()), &title);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    RECT frame{};
    GetWindowRect(box, &frame);
    EXPECT_GE(frame.right - frame.left, title.cx + 2 * GetSystemMetrics(SM_CXSIZE)) << changed;
  }
  SetForegroundWindow(box);
  xbtest::waitUntil([&] { return GetForegroundWindow() == box; }, "the box in front", std::chrono::milliseconds(2000));
  AmbrelApp::key(VK_ESCAPE);
  ASSERT_TRUE(xbtest::waitUntil([&] { return !IsWindow(box); }, "Escape to close the box"));
  xbtest::pumpFor(std::chrono::milliseconds(300));
  EXPECT_TRUE(app().running());
  EXPECT_TRUE(IsWindowVisible(main) && IsWindowVisible(program));
  EXPECT_FALSE(fs::exists(folder() / "project1.fpr"));

  ASSERT_NO_FATAL_FAILURE(exitAsked());
  ASSERT_TRUE(app().answer(changed, "Yes"));
  DWORD code = 1;
  ASSERT_TRUE(app().waitForExit(std::chrono::milliseconds(30000), &code));
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(xbtest::readFile(folder() / "long.prg").rfind("// typed\r\nfunction Main()", 0), 0u)
      << xbtest::readFile(folder() / "long.prg");
  EXPECT_NE(xbtest::readFile(folder() / "project1.fpr").find("=noname1.prg"), std::string::npos);
  EXPECT_TRUE(fs::exists(folder() / "noname1.prg"));
  EXPECT_TRUE(fs::exists(folder() / "form1.ffm"));
}

// A text put on the clipboard, waited for while the program holds the
// clipboard open.
bool onTheClipboard(const std::string& text) {
  return static_cast<bool>(
      xbtest::waitUntil([&] { return xbtest::putTextOnClipboard(text); }, "the clipboard free"));
}

// Whether the control has the keyboard focus of its thread.
bool focused(HWND control) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(GetWindowThreadProcessId(control, nullptr), &info) && info.hwndFocus == control;
}

// Typed into a prompt's field as a user types once it has the focus: the
// first key replaces the text it shows.
void typeIntoPrompt(HWND prompt, const std::wstring& text) {
  const HWND field = AmbrelApp::control(prompt, "Edit");
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(xbtest::waitUntil([&] { return focused(field); }, "the prompt's field focused"));
  xbtest::input::text(text);
}

// The lines chosen with Shift+Down are cut and pasted back by Ctrl+X and
// Ctrl+V, and by the Edit menu's Cut, Copy and Paste, through the
// clipboard the system shares.
TEST_F(ScenarioEditor, CutCopyAndPasteByKeysAndByTheEditMenu) {
  ASSERT_NO_FATAL_FAILURE(startOnThePage("ambrel_clipboard"));
  AmbrelApp::key(VK_RETURN);
  AmbrelApp::key(VK_UP);
  xbtest::input::text(L"// first line");
  ASSERT_TRUE(onTheClipboard("nothing yet"));
  const std::string twoLines = "// first line\r\n#include \"Torvane.ch\"\r\n";
  // The first two lines chosen: a click on the first, as after a menu
  // command, then Shift+Down.
  const auto chosen = [&] {
    AmbrelApp::click(page_, {200, cell_.cy / 2});
    AmbrelApp::key(VK_HOME, {VK_CONTROL});
    AmbrelApp::key(VK_DOWN, {VK_SHIFT});
    xbtest::pumpFor(std::chrono::milliseconds(100));
  };
  // Read once the program is done with it (a read holds the clipboard
  // open, and the program's own open fails meanwhile).
  const auto onClipboard = [&](const std::string& text, const char* what) {
    xbtest::pumpFor(std::chrono::milliseconds(500));
    std::string held;
    EXPECT_TRUE(xbtest::waitUntil([&] { return (held = xbtest::textOnClipboard()) == text; }, what)) << held;
  };
  // Saved, the source begins with the first line or not.
  const auto saved = [&](bool first, const char* what) {
    EXPECT_TRUE(app().chooseMenu({"Projects", "Save"}));
    EXPECT_TRUE(xbtest::waitUntil(
        [&] { return (xbtest::readFile(folder() / "form1.prg").rfind("// first line", 0) == 0) == first; }, what))
        << xbtest::readFile(folder() / "form1.prg").substr(0, 40);
  };

  saved(true, "the typed line saved");
  chosen();
  AmbrelApp::key('X', {VK_CONTROL});
  onClipboard(twoLines, "the lines cut by Ctrl+X");
  saved(false, "the page without the lines cut");
  AmbrelApp::key(VK_HOME, {VK_CONTROL});
  AmbrelApp::key('V', {VK_CONTROL});
  saved(true, "the lines pasted back by Ctrl+V");

  chosen();
  ASSERT_TRUE(app().chooseMenu({"Edit", "Cut"}));
  onClipboard(twoLines, "the lines cut by Edit > Cut");
  saved(false, "the page without the lines cut by the menu");
  chosen();
  ASSERT_TRUE(app().chooseMenu({"Edit", "Copy"}));
  std::string rest;
  xbtest::pumpFor(std::chrono::milliseconds(500));
  EXPECT_TRUE(xbtest::waitUntil([&] { return (rest = xbtest::textOnClipboard()) != twoLines; }, "the next lines copied"));
  EXPECT_EQ(rest.find("// first line"), std::string::npos) << rest;
  ASSERT_TRUE(onTheClipboard(twoLines));
  AmbrelApp::click(page_, {200, cell_.cy / 2});
  AmbrelApp::key(VK_HOME, {VK_CONTROL});
  ASSERT_TRUE(app().chooseMenu({"Edit", "Paste"}));
  saved(true, "the lines pasted back by Edit > Paste");
  EXPECT_TRUE(app().quit());
}

// Find from a later line for a word on an earlier one goes round the page
// and shows the line found as the block; a text the page does not hold is
// said so.
TEST_F(ScenarioEditor, FindGoesRoundThePageAndSaysWhenNothingIsFound) {
  enum { kFind = 5 };
  ASSERT_NO_FATAL_FAILURE(startOnThePage("ambrel_find"));
  const SIZE cell = cell_;

  // The caret on line 14, below "ENDCLASS" on line 9.
  for (int i = 0; i < 13; ++i) AmbrelApp::key(VK_DOWN);
  clickBarButton(kFind);
  HWND find = app().waitDialog("Find");
  ASSERT_NE(find, nullptr);
  // Its label, field and buttons apart, each text whole.
  for (const std::string& fault : xbtest::layoutFaults(find)) ADD_FAILURE() << "Find: " << fault;
  AmbrelApp::type(AmbrelApp::control(find, "Edit"), L"ENDCLASS");
  pressOk(find);
  // The block's colour behind line 9, on page row 8 (the whole text fits
  // the page, so it does not scroll).
  const RECT row8{0, 8 * cell.cy, 300, 9 * cell.cy};
  EXPECT_TRUE(xbtest::waitUntil([&] { return page().count(RGB(0, 0, 0x80), row8) > 1000; },
                                "the line found shown as the block"));

  clickBarButton(kFind);
  find = app().waitDialog("Find");
  ASSERT_NE(find, nullptr);
  HWND field = AmbrelApp::control(find, "Edit");
  SendMessageA(field, EM_SETSEL, 0, -1);
  AmbrelApp::type(field, L"nowhere");
  pressOk(find);
  std::string message;
  EXPECT_TRUE(app().answer("Find", "OK", &message));
  EXPECT_EQ(message, "Can't find: nowhere");
  EXPECT_TRUE(app().quit());
}

// The Edit menu reaches the code window's page: Select All chooses the
// whole page (Copy then holds it), Find... and Ctrl+F ask for a text that
// one Enter finds, Replace... replaces it throughout the page, and
// Properties shows the inspector.
TEST_F(ScenarioEditor, TheEditMenusSearchAndSelectionReachThePage) {
  ASSERT_NO_FATAL_FAILURE(startOnThePage("ambrel_editmenu"));
  const SIZE cell = cell_;
  ASSERT_TRUE(onTheClipboard("nothing yet"));
  ASSERT_TRUE(app().chooseMenu({"Edit", "Select All"}));
  ASSERT_TRUE(app().chooseMenu({"Edit", "Copy"}));
  xbtest::pumpFor(std::chrono::milliseconds(500));
  std::string held;
  EXPECT_TRUE(xbtest::waitUntil([&] { return (held = xbtest::textOnClipboard()).find("ENDCLASS") != std::string::npos; },
                                "the whole page copied"))
      << held;
  EXPECT_EQ(held.rfind("#include", 0), 0u) << held;

  // Find from the menu, and by Ctrl+F on the page: the text typed and one
  // Enter find the line (ENDCLASS), shown as the block on the row the
  // caret was on, the first.
  const RECT row0{0, 0, 300, cell.cy};
  const auto findByEnter = [&](const char* how) {
    SCOPED_TRACE(how);
    const HWND find = app().waitDialog("Find");
    ASSERT_NE(find, nullptr);
    ASSERT_NO_FATAL_FAILURE(typeIntoPrompt(find, L"ENDCLASS"));
    AmbrelApp::key(VK_RETURN);
    EXPECT_TRUE(xbtest::waitUntil([&] { return !IsWindow(find); }, "one Enter to close the prompt"));
    EXPECT_TRUE(xbtest::waitUntil([&] { return page().count(RGB(0, 0, 0x80), row0) > 1000; },
                                  "the line found shown as the block"));
  };
  AmbrelApp::click(page_, {200, cell.cy / 2});
  AmbrelApp::key(VK_HOME, {VK_CONTROL});
  ASSERT_TRUE(app().chooseMenu({"Edit", "Find..."}));
  ASSERT_NO_FATAL_FAILURE(findByEnter("Edit > Find"));
  // A click off the block ends it.
  AmbrelApp::click(page_, {200, cell.cy * 5 / 2});
  AmbrelApp::key(VK_HOME, {VK_CONTROL});
  xbtest::pumpFor(std::chrono::milliseconds(300));
  EXPECT_EQ(page().count(RGB(0, 0, 0x80)), 0);
  AmbrelApp::key('F', {VK_CONTROL});
  ASSERT_NO_FATAL_FAILURE(findByEnter("Ctrl+F"));

  // Replace: the text, then what replaces it; every occurrence replaced,
  // said, and saved.
  ASSERT_TRUE(app().chooseMenu({"Edit", "Replace..."}));
  HWND asked = app().waitDialog("Replace");
  ASSERT_NE(asked, nullptr);
  ASSERT_NO_FATAL_FAILURE(typeIntoPrompt(asked, L"Super:New()"));
  AmbrelApp::key(VK_RETURN);
  ASSERT_TRUE(xbtest::waitUntil([&] { return !IsWindow(asked); }, "the text asked"));
  asked = app().waitDialog("Replace");
  ASSERT_NE(asked, nullptr);
  ASSERT_NO_FATAL_FAILURE(typeIntoPrompt(asked, L"Super:New( nil )"));
  AmbrelApp::key(VK_RETURN);
  ASSERT_TRUE(xbtest::waitUntil([&] { return !IsWindow(asked); }, "what replaces it asked"));
  std::string said;
  ASSERT_TRUE(app().answer("Replace", "OK", &said));
  EXPECT_EQ(said, "1 occurrence of Super:New() replaced");
  ASSERT_TRUE(app().chooseMenu({"Projects", "Save"}));
  EXPECT_TRUE(xbtest::waitUntil([&] {
    const std::string saved = xbtest::readFile(folder() / "form1.prg");
    return saved.find("Super:New( nil )") != std::string::npos && saved.find("Super:New()") == std::string::npos;
  }, "the replaced text saved")) << xbtest::readFile(folder() / "form1.prg");
  // Undone in one step.
  AmbrelApp::click(page_, {200, cell.cy / 2});
  AmbrelApp::key('Z', {VK_CONTROL});
  ASSERT_TRUE(app().chooseMenu({"Projects", "Save"}));
  EXPECT_TRUE(xbtest::waitUntil(
      [&] { return xbtest::readFile(folder() / "form1.prg").find("Super:New()") != std::string::npos; },
      "the replacement undone"));

  // Properties: the inspector comes forward.
  const HWND inspector = app().window("TINSPECTOR");
  ASSERT_NE(inspector, nullptr);
  ShowWindow(inspector, SW_HIDE);
  ASSERT_TRUE(xbtest::waitUntil([&] { return !IsWindowVisible(inspector); }, "the inspector hidden"));
  ASSERT_TRUE(app().chooseMenu({"Edit", "Properties"}));
  EXPECT_TRUE(xbtest::waitUntil([&] { return IsWindowVisible(inspector) != FALSE; }, "the inspector shown"));
  EXPECT_TRUE(app().quit());
}

// On a line wider than the page the view follows the caret: typed to 320
// characters, the caret and what was typed last show; End on it after
// Home shows its end again; Home shows its start.
TEST_F(ScenarioEditor, TheViewFollowsTheCaretAlongALongLine) {
  ASSERT_NO_FATAL_FAILURE(startOnThePage("ambrel_longline"));
  const SIZE cell = cell_;
  AmbrelApp::key(VK_RETURN);
  AmbrelApp::key(VK_UP);
  xbtest::input::text(std::wstring(316, L'a') + L"//zz");
  RECT client{};
  GetClientRect(page_, &client);
  const auto caret = [&] {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(page_, nullptr), &info);
    return info.rcCaret;
  };
  const auto caretShown = [&](const char* what) {
    EXPECT_TRUE(xbtest::waitUntil([&] {
      const RECT c = caret();
      return c.left > 15 && c.left < client.right;
    }, what)) << caret().left << " of " << client.right;
  };
  caretShown("the caret in sight after typing");
  // Ink in the four cells before the caret: "//zz" shows (once typed).
  const auto inkBeforeCaret = [&] {
    const xbtest::Capture shot = app().capture(page_);
    const int x = caret().left;
    int inked = 0;
    for (int cx = x - 4 * cell.cx; cx < x; ++cx)
      for (int y = 0; y < cell.cy; ++y) inked += cx >= 0 && ink(shot.at(cx, y)) ? 1 : 0;
    return inked;
  };
  EXPECT_TRUE(xbtest::waitUntil([&] { return inkBeforeCaret() > 10; }, "the text typed last shown"));
  AmbrelApp::key(VK_HOME);
  EXPECT_TRUE(xbtest::waitUntil([&] { return caret().left == 15; }, "the caret at the line's start"));
  EXPECT_TRUE(xbtest::waitUntil([&] { return cellsWithInk(page(), 0, cell, 4) == 4; }, "the line's start shown"));
  AmbrelApp::key(VK_END);
  caretShown("the caret in sight after End");
  EXPECT_TRUE(xbtest::waitUntil([&] { return inkBeforeCaret() > 10; }, "the line's end shown"));
  EXPECT_TRUE(app().quit());
}

// Without the tools the build names the one missing and where it was
// looked for, and Run says why it starts nothing.
TEST_F(ScenarioEditor, BuildWithoutToolsNamesTheMissingOne) {
  ASSERT_NO_FATAL_FAILURE(start("ambrel_build"));
  ASSERT_TRUE(app().chooseMenu({"Projects", "Build"}));
  HWND building = app().waitDialog("Building");
  ASSERT_NE(building, nullptr);
  HWND step = GetDlgItem(building, 120), log = GetDlgItem(building, 102);
  EXPECT_TRUE(xbtest::waitUntil([&] { return controlText(step) == "Missing the xBase compiler"; },
                                "the step line naming the missing tool"))
      << controlText(step);
  EXPECT_NE(controlText(log).find("The xBase compiler was not found: "), std::string::npos) << controlText(log);
  EXPECT_NE(controlText(log).find("(looked for "), std::string::npos) << controlText(log);
  EXPECT_EQ(controlText(GetDlgItem(building, IDCANCEL)), "&Close");
  // The log shows its lines from their first character.
  const LRESULT shown = SendMessageA(log, EM_LINEINDEX, SendMessageA(log, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  EXPECT_LT(static_cast<short>(LOWORD(SendMessageA(log, EM_POSFROMCHAR, static_cast<WPARAM>(shown), 0))), 8);
  EXPECT_GE(static_cast<short>(LOWORD(SendMessageA(log, EM_POSFROMCHAR, static_cast<WPARAM>(shown), 0))), 0);

  ASSERT_TRUE(app().chooseMenu({"Projects", "Run"}));
  std::string message;
  EXPECT_TRUE(app().answer("Run", "OK", &message));
  EXPECT_NE(message.find("The xBase compiler was not found"), std::string::npos) << message;
  EXPECT_NE(message.find("The program is not run."), std::string::npos) << message;
  EXPECT_TRUE(app().quit([&] { app().answer("Select an option", "&No", nullptr, std::chrono::milliseconds(0)); }));
}

}  // namespace
